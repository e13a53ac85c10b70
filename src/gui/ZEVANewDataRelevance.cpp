/*
 * Counts how many added or removed product files matter to the viewer. Added paths are looked up
 * by bare file name in the 3D or 2D index of the store. The entries are copied out under a single
 * index reader and then compared with the selected site and product. Removed paths are made
 * absolute, and each counts once for every animation frame whose file of that kind has the same
 * absolute path.
 */
#include "ZEVANewDataRelevance.h"

#include "ZEVALog.h"
#include "ZEVASelectionLists.h"

#include <QFileInfo>

namespace {

void logDebug(QString const& line)
{
    ZEVALog::Instance()->logDebug(line);
}

QString absolutePath(QString const& path)
{
    return QFileInfo(path).absoluteFilePath();
}

// The entry of the bare file name in the index; a null index finds nothing.
template <class Top>
QVector<ZEVAFileLeaf::Ptr> findEntries(ZEVADataStore const& store, QStringList const& paths)
{
    QVector<ZEVAFileLeaf::Ptr> entries;
    ZEVADataStore::IndexReader<Top> reader(store);
    for (QString const& path : paths)
        entries << (reader.index() ? reader.index()->findLeaf(QFileInfo(path).fileName()) : ZEVAFileLeaf::Ptr());
    return entries;
}

}

ZEVANewDataRelevance::ZEVANewDataRelevance(ZEVADataStore::Ptr store, ZEVAAnimation const& animation)
    : _store(store),
      _animation(animation)
{
}

int ZEVANewDataRelevance::countAdded(Kind kind, QStringList const& added, QString const& site,
                                     QString const& product) const
{
    QVector<ZEVAFileLeaf::Ptr> const entries = indexEntries(kind, added);
    int count = 0;
    for (int i = 0; i < added.size(); ++i) {
        logDebug("added file #" + QString::number(i) + ": " + added.at(i));
        ZEVAFileLeaf::Ptr const& leaf = entries.at(i);
        // A null entry is skipped, so a file that has no index entry adds nothing.
        if (leaf && matchesSelection(kind, *leaf, site, product)) {
            logDebug(" -> added meaningful!");
            ++count;
        }
    }
    return count;
}

int ZEVANewDataRelevance::countRemoved(Kind kind, QStringList const& removed) const
{
    int count = 0;
    for (int j = 0; j < removed.size(); ++j) {
        logDebug("removed file #" + QString::number(j) + ": " + removed.at(j));
        // One removed path can count several times: a file used by three frames adds 3.
        count += framesUsing(kind, absolutePath(removed.at(j)));
    }
    return count;
}

// Copied out of the index inside one reader, judged after it is released.
QVector<ZEVAFileLeaf::Ptr> ZEVANewDataRelevance::indexEntries(Kind kind, QStringList const& paths) const
{
    if (!_store)
        return QVector<ZEVAFileLeaf::Ptr>(paths.size());
    return kind == DATA_3D ? findEntries<ZEVA3DTop>(*_store, paths) : findEntries<ZEVA2DTop>(*_store, paths);
}

bool ZEVANewDataRelevance::matchesSelection(Kind kind, ZEVAFileLeaf const& leaf, QString const& site,
                                            QString const& product)
{
    if (leaf.getSite() != site)
        return false;
    if (kind == DATA_3D)
        return ZEVASelectionLists::productString(leaf.getProduct(), leaf.getConfiguration()) == product;
    return leaf.getProduct() == product;
}

bool ZEVANewDataRelevance::usesFile(Kind kind, ZEVADataFrame const& frame, QString const& absoluteFilePath)
{
    ZEVAFileLeaf::CPtr const leaf = kind == DATA_3D ? frame.getData3d() : frame.getData2d();
    // Both sides are absolute paths, so a relative and an absolute spelling of the same file still
    // match. A frame without data of this kind never matches.
    return leaf && absolutePath(leaf->getPath()) == absoluteFilePath;
}

bool ZEVANewDataRelevance::usesAny(Kind kind, ZEVADataFrame const& frame, QStringList const& paths)
{
    for (QString const& path : paths) {
        // Each path is made absolute here because usesFile compares against an absolute path.
        if (usesFile(kind, frame, absolutePath(path)))
            return true;
    }
    return false;
}

int ZEVANewDataRelevance::framesUsing(Kind kind, QString const& path) const
{
    int count = 0;
    // Every frame is visited, even after a match, so each frame that uses the file is counted.
    for (int i = 0; i < _animation.getFrameCount(); ++i) {
        ZEVADataFrame::Ptr const dataFrame = _animation.getDataFrameByIndex(i);
        if (dataFrame && usesFile(kind, *dataFrame, path)) {
            logDebug(" -> removed meaningful!");
            ++count;
        }
    }
    return count;
}
