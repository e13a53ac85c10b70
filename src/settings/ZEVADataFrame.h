#ifndef ZEVADATAFRAME_H
#define ZEVADATAFRAME_H

#include "ZEVACoordinate.h"
#include "ZEVADataStore.h"
#include "ZEVADirectory.h"
#include "ZEVAGeneralSettings.h"
#include "ZEVAGeoProjection.h"
#include "ZEVALandmarkSet.h"
#include "ZEVAProductSettings.h"
#include "ZEVATerrainSet.h"

#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

// Everything one picture of one moment needs: the 3D product file (as its index leaf) of a site,
// product, configuration and time key, the matching 2D product file, the 3D file's projection, the
// terrain and landmark sets around the site and the 3D product's rendering settings. Loaded objects
// are shared, never copied: leaves with the index, sets with other frames, the projection with the
// product file.
//
// A frame is built and updated by one thread at a time and read as const by the visualizations
// that take it; its owner updates it only while no visualization of it runs. Every update holds
// the store lock for reading, and each index search the index lock as well, so the frame may be
// updated on any thread while the store's watchers change the indexes.
class ZEVADataFrame
{
public:
    typedef boost::shared_ptr<ZEVADataFrame> Ptr;
    typedef boost::shared_ptr<ZEVADataFrame const> CPtr;

    // Builds and loads a whole frame; an empty 2D product takes the first 2D product of the site
    // within the window. The geographic range is half the volume's horizontal diagonal times the
    // range factor.
    ZEVADataFrame(ZEVADataStore::Ptr store, QString const& site, QString const& moment, QString const& product,
                  QString const& configuration, QString const& product2d, int timeWindow, double rangeFactor);
    // An empty frame of the store: the caller sets keys and range, then calls the updates.
    explicit ZEVADataFrame(ZEVADataStore::Ptr store);
    // Shares every loaded object of the other frame; its product settings stay empty until the
    // copy's own updateData3d() or updateProductSettings().
    explicit ZEVADataFrame(ZEVADataFrame::CPtr other);
    virtual ~ZEVADataFrame();

    ZEVADataFrame(ZEVADataFrame const&) = delete;
    ZEVADataFrame& operator=(ZEVADataFrame const&) = delete;

    void setSite(QString const& site) { _site = site; }
    void setMoment(QString const& moment, int timeWindow);
    void setDataParams3d(QString const& product, QString const& configuration);
    void setDataParams2d(QString const& product2d) { _product2d = product2d; }
    void setDataParamsTerrain(double range) { _geoRange = range; }

    // Looks the 3D leaf up again when a key changed, then reloads the product settings. False
    // when there is no 3D leaf for the keys.
    bool updateData3d();
    // With a 3D leaf: the 2D leaf when it is missing, of another product or more than a whole
    // window from the 3D data; the terrain and landmark sets when the area changed.
    void updateDataRest();
    void updateProductSettings();
    // Releases everything loaded and empties the keys; the store stays.
    void resetFrame();

    // "<site>: <data time>", or "(No data loaded)".
    QString getDataId(ZEVAGeneralSettings::CPtr settings) const;
    // Quantity, data time, volume extents and site, or the one line "Data not available".
    QStringList getLegend(ZEVAGeneralSettings::CPtr settings) const;

    ZEVADataStore::Ptr getDataStore() const { return _dataStore; }
    ZEVAFileLeaf::CPtr getData3d() const { return _activeData3d; }
    ZEVAFileLeaf::CPtr getData2d() const { return _activeData2d; }
    ZEVATerrainSet::Ptr getTerrainSet() const { return _terrainSet; }
    ZEVALandmarkSet::Ptr getLandmarkSet() const { return _landmarkSet; }
    QString const& getSite() const { return _site; }
    QString const& getMoment() const { return _moment; }
    int getTimeWindow() const { return _timeWindow; }
    QString const& getProduct() const { return _product; }
    QString const& getConfiguration() const { return _configuration; }
    QString const& getProduct2d() const { return _product2d; }
    ZEVAGeoProjection::CPtr getProjection() const { return _projection; }
    double getGeoRange() const { return _geoRange; }
    ZEVACoordinate const& getMinLocation() const { return _minLocation; }
    ZEVACoordinate const& getMaxLocation() const { return _maxLocation; }
    ZEVAProductSettings::Ptr getProductSettings() const { return _productSettings; }

private:
    bool data3dMatchesKeys() const;
    bool data2dUsable() const;
    void load2d();
    void loadGeoSets();
    QString firstMatching2dProduct() const;

    ZEVADataStore::Ptr _dataStore;
    ZEVAFileLeaf::CPtr _activeData3d;
    ZEVAFileLeaf::CPtr _activeData2d;
    ZEVATerrainSet::Ptr _terrainSet;
    ZEVALandmarkSet::Ptr _landmarkSet;
    QString _site;
    QString _moment;
    int _timeWindow;
    QString _product;
    QString _configuration;
    QString _product2d;
    ZEVAGeoProjection::CPtr _projection;
    double _geoRange;
    ZEVACoordinate _minLocation;
    ZEVACoordinate _maxLocation;
    ZEVAProductSettings::Ptr _productSettings;
};

#endif
