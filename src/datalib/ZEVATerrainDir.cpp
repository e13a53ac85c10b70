/*
 * Indexes the terrain tiles of a source directory by the location string of their south-west
 * corner, builds terrain sets for a projection and box, and names each tile's converted files in
 * the shared cache. scanFiles must run after construction to fill the index. getTerrainSet rounds
 * the box outward to whole degrees and reuses the previous set while projection reference and
 * rounded box match, under a mutex. Cells without a tile become empty tiles only when at least one
 * real tile lies in the box.
 */
#include "ZEVATerrainDir.h"

#include "ZEVALog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <vector>

// Part of every cache key, so files written under another prefix are never looked up.
const QString ZEVATerrainDir::CACHE_KEY_PREFIX = "TC04";

// E.g. (60.0, 24.0) gives N60E24 and (-0.5, -78.25) gives S0.5W78.25; zero counts as N or E, and
// 12.3456789 prints as 12.3457, so coordinates closer than six significant digits share a string.
QString getLocString(ZEVACoordinate const& location)
{
    double const lat = location.getLat();
    double const lon = location.getLon();
    return QString(lat >= 0 ? "N" : "S") + QString::number(std::fabs(lat), 'g', 6) + (lon >= 0 ? "E" : "W")
        + QString::number(std::fabs(lon), 'g', 6);
}

ZEVATerrainDir::ZEVATerrainDir(QString const& sourcePath, QString cachePath)
{
    ZEVALog::Instance()->logDebug("ZEVATerrainDir::ZEVATerrainDir() called.");
    setPath(sourcePath, cachePath);
    ZEVALog::Instance()->logDebug("ZEVATerrainDir::ZEVATerrainDir() finished.");
}

ZEVATerrainDir::~ZEVATerrainDir()
{
    // Drops the tiles, then the last set under its mutex; the cache object lives on while other
    // holders keep it.
    resetFiles();
    std::lock_guard<std::mutex> guard(_lastSetMutex);
    _lastSet.reset();
}

void ZEVATerrainDir::setPath(QString const& sourcePath, QString cachePath)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVATerrainDir::setPath() called.");
    // When the path starts with a tilde, every tilde in it is replaced by the home directory.
    if (cachePath.startsWith("~"))
        cachePath.replace("~", QDir::homePath());
    _cachePath = cachePath;
    _sourcePath = sourcePath;
    // Tiles created later get this same object, so their writes and clears go through one lock.
    _cache = ZEVATerrainCache::forPath(_cachePath);
    log->logDebug("srcPath=" + _sourcePath);
    log->logDebug("dstPath=" + _cachePath);
    createCache();
    log->logDebug("ZEVATerrainDir::setPath() finished.");
}

void ZEVATerrainDir::createCache()
{
    _cache->create();
}

void ZEVATerrainDir::resetFiles()
{
    ZEVALog::Instance()->logDebug("void ZEVATerrainDir::resetFiles() called.");
    _tiles.clear();
    ZEVALog::Instance()->logDebug("void ZEVATerrainDir::resetFiles() finished.");
}

void ZEVATerrainDir::scanFiles()
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVATerrainDir::scanFiles() called.");
    resetFiles();
    QDir const dir(_sourcePath);
    if (!dir.exists()) {
        log->logDebug("Path does not exist: " + _sourcePath);
    } else {
        QFileInfoList const entries = dir.entryInfoList(QStringList() << "*.dt1" << "*.hgt");
        QElapsedTimer timer;
        timer.start();
        log->logDebug("Scanning " + QString::number(entries.size()) + " terrain files..");
        for (QFileInfo const& entry : entries) {
            QString const canonical = entry.canonicalFilePath();
            // The canonical path resolves links and is empty for a file that has gone; the
            // absolute path is used then.
            QString const path = canonical.isEmpty() ? entry.absoluteFilePath() : canonical;
            ZEVATerrainFile::Ptr tile(new ZEVATerrainFile(path, _cache));
            // Tiles are keyed by corner string, so of two files for one cell only the one scanned
            // last stays.
            if (tile->loadFileInfo())
                _tiles.insert(getLocString(tile->getCorner()), tile);
            else
                log->logError("Skipped terrain file: " + path);
        }
        double const seconds = timer.nsecsElapsed() / 1e9;
        // Guards the division for a directory without terrain files.
        double const perFile = entries.isEmpty() ? 0.0 : seconds / entries.size();
        log->logDebug(QString::number(entries.size()) + " files scanned in " + QString::number(seconds, 'f', 2)
                      + "s (" + QString::number(perFile, 'g', 6) + " s/file)");
    }
    log->logDebug("ZEVATerrainDir::scanFiles() finished.");
}

boost::shared_ptr<ZEVATerrainSet> ZEVATerrainDir::getTerrainSet(boost::shared_ptr<const ZEVAGeoProjection> projection,
                                                                ZEVACoordinate const& min, ZEVACoordinate const& max)
{
    ZEVALog* log = ZEVALog::Instance();
    log->logDebug("ZEVATerrainDir::getTerrainSet() called.");
    // Rounds outward, e.g. a box from (60.2, 24.7) to (61.1, 25.0) becomes (60, 24) to (62, 25),
    // two one-degree cells.
    ZEVACoordinate const southWest(std::floor(min.getLat()), std::floor(min.getLon()));
    ZEVACoordinate const northEast(std::ceil(max.getLat()), std::ceil(max.getLon()));
    // The lock covers both the check and the rebuild, so concurrent callers with the same box get
    // the same set.
    std::lock_guard<std::mutex> guard(_lastSetMutex);
    if (!isLastSet(projection, southWest, northEast)) {
        _lastSet.reset(new ZEVATerrainSet(projection, southWest, northEast));
        addBlocks(*_lastSet, projection, southWest, northEast);
    }
    log->logDebug("ZEVATerrainDir::getTerrainSet() finished.");
    return _lastSet;
}

bool ZEVATerrainDir::isLastSet(boost::shared_ptr<const ZEVAGeoProjection> const& projection,
                               ZEVACoordinate const& southWest, ZEVACoordinate const& northEast) const
{
    // Without a projection on either side nothing can match, so a new set is built.
    if (!_lastSet || !projection || !_lastSet->getProjection())
        return false;
    ZEVACoordinate const lastReference = _lastSet->getProjection()->getRefLocation();
    ZEVACoordinate const reference = projection->getRefLocation();
    ZEVACoordinate const& lastMin = _lastSet->getMinCorner();
    ZEVACoordinate const& lastMax = _lastSet->getMaxCorner();
    // Exact comparison suits the corners, which are whole degrees after floor and ceil.
    return lastReference.getLat() == reference.getLat() && lastReference.getLon() == reference.getLon()
        && lastMin.getLat() == southWest.getLat() && lastMin.getLon() == southWest.getLon()
        && lastMax.getLat() == northEast.getLat() && lastMax.getLon() == northEast.getLon();
}

// The known tiles of the box first, then an empty tile for every other cell when any was known;
// both passes south to north, west to east.
void ZEVATerrainDir::addBlocks(ZEVATerrainSet& set, boost::shared_ptr<const ZEVAGeoProjection> const& projection,
                               ZEVACoordinate const& southWest, ZEVACoordinate const& northEast) const
{
    if (!projection)
        return;
    std::vector<ZEVACoordinate> missing;
    int found = 0;
    // Steps one degree from the south-west corner; the bound is exclusive, so the rounded
    // north-east corner is the far edge of the last cell.
    for (double lat = southWest.getLat(); lat < northEast.getLat(); lat += 1.0) {
        for (double lon = southWest.getLon(); lon < northEast.getLon(); lon += 1.0) {
            ZEVACoordinate const corner(lat, lon);
            ZEVATerrainFile::Ptr const tile = _tiles.value(getLocString(corner));
            if (tile) {
                set.addBlock(tile, getCachedFilename(projection, tile));
                ++found;
            } else {
                missing.push_back(corner);
            }
        }
    }
    // A box with no real tile gets an empty set rather than only flat placeholders.
    if (found == 0)
        return;
    for (ZEVACoordinate const& corner : missing) {
        // An empty tile has no source path; its EMPTY type in the cache name keeps its files apart
        // from a real tile's at the same corner.
        ZEVATerrainFile::Ptr const empty(new ZEVATerrainFile(corner, _cache));
        set.addBlock(empty, getCachedFilename(projection, empty));
    }
}

QString ZEVATerrainDir::getCacheKey(boost::shared_ptr<const ZEVAGeoProjection> projection,
                                    ZEVACoordinate const& location, QString const& typeName) const
{
    // The projection must not be null. E.g. a SRTM3 tile at N61E25 gives TC04_SRTM3_, the
    // projection name, _, its reference string, _N61E25; a new projection name or reference gives
    // new names, and older files stay until cleared.
    return CACHE_KEY_PREFIX + "_" + typeName + "_" + projection->getName() + "_"
        + getLocString(projection->getRefLocation()) + "_" + getLocString(location);
}

QString ZEVATerrainDir::getCachedFilename(boost::shared_ptr<const ZEVAGeoProjection> projection,
                                          boost::shared_ptr<ZEVATerrainFile> tile) const
{
    QString const name = getCacheKey(projection, tile->getCorner(), tile->getTypeAsString()) + ".vtk";
    // Joined to the stored cache path, in which a leading tilde has already been expanded.
    return QDir(_cachePath).absoluteFilePath(name);
}

QString ZEVATerrainDir::getFileKey(ZEVACoordinate const& location) const
{
    return getLocString(location);
}

void ZEVATerrainDir::clearCache()
{
    _cache->clear();
}

void ZEVATerrainDir::printDebug() const
{
    int number = 0;
    // Iterates in key order, so numbers follow the sorted corner strings.
    for (auto it = _tiles.constBegin(); it != _tiles.constEnd(); ++it, ++number) {
        ZEVALog::Instance()->logDebug("* File #" + QString::number(number) + ": key=" + it.key());
        it.value()->printDebug();
    }
}
