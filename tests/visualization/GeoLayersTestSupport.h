#ifndef GEOLAYERSTESTSUPPORT_H
#define GEOLAYERSTESTSUPPORT_H

// Shared by the tests of the terrain and place-name elements: the sample radar site, its
// projections, landmark sets and readable log lines in failure messages.
#include "SampleData.h"
#include "SampleTerrain.h"
#include "ZEVACoordinate.h"
#include "ZEVAGeoProjection.h"
#include "ZEVALandmarkSet.h"
#include "ZEVALayerParametersGeoLabels.h"
#include "ZEVALayerParametersTerrain.h"
#include "ZEVATerrainDir.h"

#include <QString>
#include <QTemporaryDir>
#include <QVector>

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkProp3DCollection.h>

#include <ostream>
#include <vector>

inline void PrintTo(QString const& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace GeoLayersTest {

inline ZEVACoordinate site()
{
    SampleData::SampleProduct const sampleFile;
    return ZEVACoordinate(sampleFile.siteLatitude, sampleFile.siteLongitude);
}

// "aeqd" or "merc" with its reference at the site.
inline ZEVAGeoProjection::CPtr siteProjection(QString const& name = "aeqd")
{
    return ZEVAGeoProjection::CPtr(new ZEVAGeoProjection(name, site(), 6378137.0, 298.257));
}

inline ZEVALandmark::Ptr landmark(QString const& label, double lat, double lon, double altitude, int priority,
                                  double r = 1.0, double g = 1.0, double b = 1.0)
{
    return ZEVALandmark::Ptr(new ZEVALandmark(label, ZEVACoordinate(lat, lon), altitude, r, g, b, priority));
}

inline ZEVALandmarkSet::Ptr setOf(QVector<ZEVALandmark::Ptr> const& landmarks)
{
    ZEVALandmarkSet::Ptr set(new ZEVALandmarkSet(site(), ZEVACoordinate(59.0, 20.0), ZEVACoordinate(62.0, 24.0)));
    for (ZEVALandmark::Ptr const& landmark : landmarks)
        set->addLandmark(landmark);
    return set;
}

inline boost::shared_ptr<ZEVALayerParametersGeoLabels> labelParameters(ZEVALandmarkSet::Ptr const& set,
                                                                      double verticalScale,
                                                                      ZEVAGeoProjection::CPtr const& projection,
                                                                      double offsetX = 0.0, double offsetY = 0.0)
{
    boost::shared_ptr<ZEVALayerParametersGeoLabels> params(new ZEVALayerParametersGeoLabels);
    params->setGeoProjection(projection);
    params->setLandmarkSet(set);
    params->setVerticalScale(verticalScale);
    params->setSceneOffset(offsetX, offsetY);
    return params;
}

// The actors of a terrain prop, in the order of its parts; none for another prop.
inline std::vector<vtkActor*> actorsOf(vtkProp* prop)
{
    std::vector<vtkActor*> actors;
    vtkAssembly* assembly = vtkAssembly::SafeDownCast(prop);
    if (!assembly)
        return actors;
    vtkProp3DCollection* parts = assembly->GetParts();
    for (int i = 0; i < parts->GetNumberOfItems(); ++i)
        actors.push_back(vtkActor::SafeDownCast(parts->GetItemAsObject(i)));
    return actors;
}

inline boost::shared_ptr<ZEVALayerParametersTerrain> terrainParameters(ZEVATerrainSet::Ptr const& set)
{
    boost::shared_ptr<ZEVALayerParametersTerrain> params(new ZEVALayerParametersTerrain);
    params->setTerrainSet(set);
    return params;
}

// The sample SRTM3 tile of the site's cell and the sample landmark file, written into a temporary
// directory, with one terrain cache for every terrain set made from them (the first load converts).
class SampleTerrainFiles
{
public:
    SampleTerrainFiles()
    {
        _written = SampleTerrain::writeSampleTerrain(_dir.filePath("geo"), _dir.filePath("landmarks"), site().getLat(),
                                                     site().getLon(), nullptr, &_error);
    }

    bool written() const { return _written; }
    QString const& error() const { return _error; }

    // A new, unloaded set over the site's cell and the empty cells east of it, cells wide.
    ZEVATerrainSet::Ptr newSet(QString const& projection = "aeqd", int cells = 2)
    {
        ZEVATerrainDir::Ptr dir(new ZEVATerrainDir(_dir.filePath("geo"), _dir.filePath("cache")));
        dir->scanFiles();
        _dirs.push_back(dir);
        return dir->getTerrainSet(siteProjection(projection), ZEVACoordinate(60.0, 21.0),
                                  ZEVACoordinate(61.0, 21.0 + cells));
    }

private:
    QTemporaryDir _dir;
    bool _written = false;
    QString _error;
    std::vector<ZEVATerrainDir::Ptr> _dirs;
};

}

#endif
