/*
 * Builds and refreshes a frame in stages. updateData3d() finds the 3D leaf for the site, product,
 * configuration and moment keys and takes its projection and product settings. updateDataRest()
 * then finds a 2D leaf near that leaf in time, and the terrain and landmark sets for a degree box
 * around the projection's reference point. Each stage keeps what it already holds while its own
 * test still passes, so changing only the moment reloads only what the new moment needs. The
 * stages must run in that order, because the 2D search, the time test and the box all depend on
 * the 3D leaf and its projection.
 */
#include "ZEVADataFrame.h"

#include "ZEVALog.h"

#include <QCoreApplication>
#include <QReadLocker>

#include <cmath>
#include <cstdlib>

namespace {

// The terrain and landmark box reaches at least this many degrees of latitude each way.
int const MIN_AREA_DEGREES = 4;

// Dereferences without a null test; every caller in this file checks the leaf first.
ZEVAFile const& fileOf(ZEVAFileLeaf::CPtr const& leaf)
{
    return *leaf->getFile();
}

// Exact comparison of both coordinates: any difference, however small, counts as a new location
// and reloads the sets.
bool sameLocation(ZEVACoordinate const& first, ZEVACoordinate const& second)
{
    return first.getLat() == second.getLat() && first.getLon() == second.getLon();
}

}

ZEVADataFrame::ZEVADataFrame(ZEVADataStore::Ptr store, QString const& site, QString const& moment,
                             QString const& product, QString const& configuration, QString const& product2d,
                             int timeWindow, double rangeFactor)
    : _dataStore(store),
      _site(site),
      _moment(moment),
      _timeWindow(timeWindow),
      _product(product),
      _configuration(configuration),
      _geoRange(0.0),
      _minLocation(0.0, 0.0),
      _maxLocation(0.0, 0.0)
{
    Q_ASSERT(store);
    ZEVALog::Instance()->logDebug("ZEVADataFrame::ZEVADataFrame() called.");
    // Holds the store lock for reading across the whole build, so the 3D, 2D and geographic
    // lookups all see one state of the store.
    QReadLocker storeLock(_dataStore->getStoreLock());
    // With no matching 3D leaf the frame keeps its keys, but the 2D product, geo range, 2D leaf
    // and geo sets stay empty, and getLegend() reports no data.
    if (!updateData3d()) {
        ZEVALog::Instance()->logDebug("Loading data frame failed.");
        ZEVALog::Instance()->logHistory(QCoreApplication::translate("Datalib", "Requested data not available."));
        ZEVALog::Instance()->logDebug("ZEVADataFrame::ZEVADataFrame() finished.");
        return;
    }
    _product2d = product2d;
    if (_product2d.isEmpty()) {
        ZEVALog::Instance()->logDebug("2d product not selected -> using default.");
        // The default is the first 2D product found for the 3D leaf within the window, or empty
        // when the 2D index is missing or has none. It is chosen before updateDataRest() so that
        // load2d() searches for it.
        _product2d = firstMatching2dProduct();
    }
    ZEVAFile const& file = fileOf(_activeData3d);
    // Half the horizontal diagonal, scaled. A volume of 200000 m by 150000 m has a diagonal of
    // 250000 m; half is 125000 m, and a range factor of 2 gives 250000 m.
    _geoRange = 0.5 * std::sqrt(file.getWidthM() * file.getWidthM() + file.getLengthM() * file.getLengthM())
        * rangeFactor;
    updateDataRest();
    ZEVALog::Instance()->logDebug("site: " + _site);
    ZEVALog::Instance()->logDebug("product: " + _product);
    ZEVALog::Instance()->logDebug("configuration: " + _configuration);
    ZEVALog::Instance()->logDebug("moment: " + _moment + " +/-" + QString::number(_timeWindow) + "s");
    ZEVALog::Instance()->logDebug("product2d: " + product2d);
    ZEVALog::Instance()->logDebug("ZEVADataFrame::ZEVADataFrame() finished.");
}

ZEVADataFrame::ZEVADataFrame(ZEVADataStore::Ptr store)
    : _dataStore(store),
      _timeWindow(0),
      _geoRange(0.0),
      _minLocation(0.0, 0.0),
      _maxLocation(0.0, 0.0)
{
    // Leaves every key empty and every pointer except the store null, so the accessors return
    // empty values until the setters and updates run.
    Q_ASSERT(store);
    ZEVALog::Instance()->logDebug("ZEVADataFrame::ZEVADataFrame() called.");
    ZEVALog::Instance()->logDebug("ZEVADataFrame::ZEVADataFrame() finished.");
}

ZEVADataFrame::ZEVADataFrame(ZEVADataFrame::CPtr other)
    : _dataStore(other->_dataStore),
      _activeData3d(other->_activeData3d),
      _activeData2d(other->_activeData2d),
      _terrainSet(other->_terrainSet),
      _landmarkSet(other->_landmarkSet),
      _site(other->_site),
      _moment(other->_moment),
      _timeWindow(other->_timeWindow),
      _product(other->_product),
      _configuration(other->_configuration),
      _product2d(other->_product2d),
      _projection(other->_projection),
      _geoRange(other->_geoRange),
      _minLocation(other->_minLocation),
      _maxLocation(other->_maxLocation)
{
    ZEVALog::Instance()->logDebug("ZEVADataFrame::ZEVADataFrame() called.");
    ZEVALog::Instance()->logDebug("(copy)");
    ZEVALog::Instance()->logDebug("ZEVADataFrame::ZEVADataFrame() finished.");
}

ZEVADataFrame::~ZEVADataFrame()
{
    ZEVALog::Instance()->logDebug("ZEVADataFrame::~ZEVADataFrame() called.");
    // Drops only this frame's references; leaves, sets and the projection live on while other
    // frames still hold them.
    resetFrame();
    ZEVALog::Instance()->logDebug("ZEVADataFrame::~ZEVADataFrame() finished.");
}

void ZEVADataFrame::setMoment(QString const& moment, int timeWindow)
{
    // Only stores the keys; nothing is looked up until updateData3d() and updateDataRest() run.
    _moment = moment;
    _timeWindow = timeWindow;
}

void ZEVADataFrame::setDataParams3d(QString const& product, QString const& configuration)
{
    _product = product;
    _configuration = configuration;
}

bool ZEVADataFrame::updateData3d()
{
    ZEVALog::Instance()->logDebug("ZEVADataFrame::updateData3d() called.");
    QReadLocker storeLock(_dataStore->getStoreLock());
    // Unchanged keys keep the held leaf without a search. A missing 3D index, or no leaf for the
    // keys, sets _activeData3d to null, while the projection and product settings keep their
    // previous values.
    if (!data3dMatchesKeys()) {
        ZEVALog::Instance()->logDebug("3D data not available or parameters changed -> load new data.");
        // The reader lives only for this block, so it ends together with the search.
        ZEVADataStore::Dir3dReader dir3d(*_dataStore);
        _activeData3d = dir3d.index() ? dir3d.index()->findLeaf(_site, _product, _configuration, _moment)
                                      : ZEVAFileLeaf::Ptr();
    }
    bool const found = bool(_activeData3d);
    if (found) {
        _projection = fileOf(_activeData3d).getGeoProjection();
        updateProductSettings();
        ZEVALog::Instance()->logDebug("Loading 3d data succeeded.");
    } else {
        ZEVALog::Instance()->logDebug("Loading 3d data failed.");
    }
    ZEVALog::Instance()->logDebug("ZEVADataFrame::updateData3d() finished.");
    return found;
}

bool ZEVADataFrame::data3dMatchesKeys() const
{
    // All four keys must equal the leaf's own: a changed moment alone forces a new search, even
    // when site, product and configuration stay the same.
    return _activeData3d && _activeData3d->getSite() == _site && _activeData3d->getTime() == _moment
        && _activeData3d->getProduct() == _product && _activeData3d->getConfiguration() == _configuration;
}

void ZEVADataFrame::updateProductSettings()
{
    if (!_activeData3d)
        return;
    ZEVALog::Instance()->logDebug("ZEVADataFrame::updateProductSettings() called.");
    ZEVALog::Instance()->logDebug("Loading product settings..");
    // A new settings object is built from the leaf's product, configuration and file data type.
    // Anyone holding the previous object keeps that one unchanged.
    _productSettings.reset(new ZEVAProductSettings(_activeData3d->getProduct(), _activeData3d->getConfiguration(),
                                                   fileOf(_activeData3d).getDataType()));
    ZEVALog::Instance()->logDebug("ZEVADataFrame::updateProductSettings() finished.");
}

void ZEVADataFrame::updateDataRest()
{
    ZEVALog::Instance()->logDebug("ZEVADataFrame::updateDataRest() called.");
    // Nothing happens without a 3D leaf, since both the 2D search and the geographic box are
    // anchored on it. Without a projection the old geo sets stay.
    if (_activeData3d) {
        QReadLocker storeLock(_dataStore->getStoreLock());
        if (!data2dUsable()) {
            ZEVALog::Instance()->logDebug("2D data not available or parameters changed -> load new data.");
            load2d();
        }
        if (_projection)
            loadGeoSets();
    }
    ZEVALog::Instance()->logDebug("ZEVADataFrame::updateDataRest() finished.");
}

// A 2D file found for one volume serves later volumes up to a whole window away from it.
bool ZEVADataFrame::data2dUsable() const
{
    if (!_activeData2d || _activeData2d->getProduct() != _product2d)
        return false;
    // secsTo gives signed seconds from the 3D time to the 2D time. With a 300 s window, a 2D file
    // 240 s before the volume (-240) is kept, and one 360 s away triggers a new search.
    qint64 const distance = fileOf(_activeData3d).getDataTime().secsTo(fileOf(_activeData2d).getDataTime());
    return std::llabs(distance) <= _timeWindow;
}

void ZEVADataFrame::load2d()
{
    ZEVADataStore::Dir2dReader dir2d(*_dataStore);
    // A missing 2D index, or no match within the window, leaves _activeData2d null, so the next
    // updateDataRest() searches again.
    _activeData2d = dir2d.index() ? dir2d.index()->findBestMatching2DFile(_activeData3d, _product2d, _timeWindow)
                                  : ZEVAFileLeaf::Ptr();
}

QString ZEVADataFrame::firstMatching2dProduct() const
{
    ZEVADataStore::Dir2dReader dir2d(*_dataStore);
    if (!dir2d.index())
        return QString();
    // Only the first product of the returned list is used; a missing index or an empty list gives
    // an empty product name.
    QStringList const products = dir2d.index()->findAllMatchingProducts(_activeData3d, _timeWindow, false);
    return products.isEmpty() ? QString() : products.first();
}

// The sets are kept while the projection's reference point and the degree box of the range stay.
void ZEVADataFrame::loadGeoSets()
{
    ZEVACoordinate const reference = _projection->getRefLocation();
    int minLat = 0;
    int maxLat = 0;
    int minLon = 0;
    int maxLon = 0;
    // The range in metres around the reference becomes whole-degree bounds, which are then used as
    // the corners of both sets.
    reference.calcLatLonBounds(_geoRange, minLat, maxLat, minLon, maxLon, MIN_AREA_DEGREES);
    ZEVACoordinate const minLocation(static_cast<double>(minLat), static_cast<double>(minLon));
    ZEVACoordinate const maxLocation(static_cast<double>(maxLat), static_cast<double>(maxLon));

    // Reuse needs the same reference point as well as the same corners, because the terrain set
    // carries the projection it was built with. A null terrain set fails this test on every call,
    // so both sets are looked up again each time.
    if (_terrainSet && _terrainSet->getProjection()
        && sameLocation(_terrainSet->getProjection()->getRefLocation(), reference)
        && sameLocation(_terrainSet->getMinCorner(), minLocation)
        && sameLocation(_terrainSet->getMaxCorner(), maxLocation))
        return;

    ZEVALog::Instance()->logDebug("Terrain data not available or parameters changed -> load new data.");
    _minLocation = minLocation;
    _maxLocation = maxLocation;
    ZEVATerrainDir::Ptr const terrainDir = _dataStore->getTerrainDir();
    // The landmark set is reloaded only together with the terrain set. A missing terrain directory
    // or landmark list leaves its set null.
    _terrainSet = terrainDir ? terrainDir->getTerrainSet(_projection, _minLocation, _maxLocation)
                             : ZEVATerrainSet::Ptr();
    ZEVALandmarkList::Ptr const landmarks = _dataStore->getLandmarkList();
    _landmarkSet = landmarks ? landmarks->getLandmarkSet(reference, _minLocation, _maxLocation)
                             : ZEVALandmarkSet::Ptr();
}

void ZEVADataFrame::resetFrame()
{
    _activeData3d.reset();
    _activeData2d.reset();
    _terrainSet.reset();
    _landmarkSet.reset();
    _projection.reset();
    _productSettings.reset();
    _site.clear();
    _moment.clear();
    _product.clear();
    _configuration.clear();
    _product2d.clear();
    _timeWindow = 0;
    _geoRange = 0.0;
    _minLocation = ZEVACoordinate(0.0, 0.0);
    _maxLocation = ZEVACoordinate(0.0, 0.0);
}

QString ZEVADataFrame::getDataId(ZEVAGeneralSettings::CPtr settings) const
{
    Q_ASSERT(settings);
    // The time text comes from the given settings object, so callers with different settings get
    // different text for the same frame.
    if (!_activeData3d)
        return QCoreApplication::translate("Datalib", "(No data loaded)");
    return _activeData3d->getSite() + ": " + settings->formattedTime(fileOf(_activeData3d).getDataTime());
}

QStringList ZEVADataFrame::getLegend(ZEVAGeneralSettings::CPtr settings) const
{
    Q_ASSERT(settings);
    ZEVALog::Instance()->logDebug("ZEVADataFrame::getLegend() called.");
    QStringList lines;
    // An invalid file is treated like a missing one. Extents are divided from metres by 1000
    // before conversion and shown with one decimal, so a width of 240000 m is passed on as 240.
    // Elevation goes in as metres and is shown with no decimals.
    if (_activeData3d && fileOf(_activeData3d).isValid()) {
        ZEVAFile const& file = fileOf(_activeData3d);
        ZEVADataType const type = file.getDataType();
        auto extent = [&settings](double metres) {
            return QString::number(settings->getCorrectLengthBig(metres / 1000.0), 'f', 1);
        };
        lines << type.getQuantityName() + ", " + type.getQuantityUnit();
        lines << settings->formattedTime(file.getDataTime());
        lines << extent(file.getWidthM()) + " x " + extent(file.getLengthM()) + " x " + extent(file.getHeightM())
                + " " + settings->getLengthUnitBig();
        lines << file.getSite() + " " + settings->formatCoordinates(file.getSiteCoordinates(), ZEVACoordinate::LatLon)
                + ", " + QString::number(settings->getCorrectLengthSmall(file.getRadarElevation()), 'f', 0) + " "
                + settings->getLengthUnitSmall() + " ASL";
    } else {
        lines << "Data not available";
    }
    ZEVALog::Instance()->logDebug("ZEVADataFrame::getLegend() finished");
    return lines;
}
