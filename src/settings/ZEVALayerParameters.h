#ifndef ZEVALAYERPARAMETERS_H
#define ZEVALAYERPARAMETERS_H

#include "ZEVACoordinate.h"
#include "ZEVAFile.h"

#include <QString>

#include <boost/shared_ptr.hpp>

// The values one layer of a scene is built from. A plain object of this class means "no data";
// each layer kind has its own subclass. A visual element keeps its graphics while the record it
// was built from reports no change against the new one (hasChanged) and rebuilds them otherwise.
// Records are values: copies share the file, terrain set, projection and landmark set they hold.
class ZEVALayerParameters
{
public:
    typedef boost::shared_ptr<ZEVALayerParameters> Ptr;
    typedef boost::shared_ptr<ZEVALayerParameters const> CPtr;

    ZEVALayerParameters();
    virtual ~ZEVALayerParameters();

    // False when other is of another class; the base record never changes.
    virtual bool hasChanged(ZEVALayerParameters const& other) const;
    virtual void printDebug() const;

protected:
    // Files are compared by their keys, not by identity; one missing file differs from any file.
    static bool filesDiffer(ZEVAFile::CPtr const& first, ZEVAFile::CPtr const& second, bool withConfiguration);

    static void printHeading(QString const& className);
    static void printField(QString const& name, QString const& value);
    static void printField(QString const& name, double value);
    static void printField(QString const& name, int value);
    static void printField(QString const& name, bool value);
    static void printField(QString const& name, ZEVACoordinate const& value);
    static void printFileField(ZEVAFile::CPtr const& file);
    static QString const NONE_TEXT;
};

#endif
