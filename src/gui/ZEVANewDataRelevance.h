#ifndef ZEVANEWDATARELEVANCE_H
#define ZEVANEWDATARELEVANCE_H

#include "ZEVAAnimation.h"
#include "ZEVADataStore.h"
#include "ZEVADirectory.h"

#include <QString>
#include <QStringList>
#include <QVector>

// Whether product files that entered or left an index of the data store concern the viewer: an
// added file when it is of the selected site and product, a removed one when a frame of the
// sequence uses it. Added files are judged by their index entry, so no product header is read;
// a file that is no longer in the index cannot change what the index shows and does not count.
class ZEVANewDataRelevance
{
public:
    enum Kind { DATA_3D, DATA_2D };

    // The sequence is not owned and must outlive this object.
    ZEVANewDataRelevance(ZEVADataStore::Ptr store, ZEVAAnimation const& animation);

    // Added files of the kind's index whose site equals site exactly and whose product equals
    // product: the product string ("CAPPI - Z") for 3D, the product name for 2D.
    int countAdded(Kind kind, QStringList const& added, QString const& site, QString const& product) const;
    // Once per frame whose 3D (2D) file has one of the removed paths.
    int countRemoved(Kind kind, QStringList const& removed) const;
    // Whether the frame's 3D (2D) file has one of the paths.
    static bool usesAny(Kind kind, ZEVADataFrame const& frame, QStringList const& paths);

private:
    QVector<ZEVAFileLeaf::Ptr> indexEntries(Kind kind, QStringList const& paths) const;
    static bool matchesSelection(Kind kind, ZEVAFileLeaf const& leaf, QString const& site, QString const& product);
    int framesUsing(Kind kind, QString const& path) const;
    static bool usesFile(Kind kind, ZEVADataFrame const& frame, QString const& absoluteFilePath);

    ZEVADataStore::Ptr _store;
    ZEVAAnimation const& _animation;
};

#endif
