// Terrain: conversion of one SRTM3 tile into its cached mesh and texture, and loading a set of
// six cached blocks (one SRTM3 tile and five empty cells) into an assembly. Reports seconds.
#include "ZEVATerrainDir.h"

#include "SampleTerrain.h"

#include <QTemporaryDir>

#include <vtkAssembly.h>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

double const SITE_LATITUDE = 60.1285;
double const SITE_LONGITUDE = 21.6434;

class TerrainFixture
{
public:
    TerrainFixture()
        : _projection(new ZEVAGeoProjection("aeqd", ZEVACoordinate(SITE_LATITUDE, SITE_LONGITUDE), 6378137.0, 298.257))
    {
        // The sample terrain is written into the source folder and indexed there; conversions go
        // into the separate cache folder.
        SampleTerrain::writeSampleTerrain(_source.path(), _source.path(), SITE_LATITUDE, SITE_LONGITUDE);
        _dir.reset(new ZEVATerrainDir(_source.path(), _cache.path()));
        _dir->scanFiles();
    }

    ZEVATerrainDir& dir() { return *_dir; }
    boost::shared_ptr<const ZEVAGeoProjection> projection() const { return _projection; }

    ZEVATerrainSet::Ptr sixBlocks()
    {
        // Corners span 60 to 62 degrees latitude and 20 to 23 degrees longitude around the site,
        // which yields the six blocks checked below.
        return _dir->getTerrainSet(_projection, ZEVACoordinate(60.0, 20.0), ZEVACoordinate(62.0, 23.0));
    }

private:
    QTemporaryDir _source;
    QTemporaryDir _cache;
    boost::shared_ptr<const ZEVAGeoProjection> _projection;
    ZEVATerrainDir::Ptr _dir;
};

TerrainFixture& fixture()
{
    // Static, so the terrain is written and scanned once per process and shared by both
    // benchmarks.
    static TerrainFixture terrain;
    return terrain;
}

void BM_ConvertSrtm3Tile(benchmark::State& state)
{
    TerrainFixture& terrain = fixture();
    // The tile is looked up by its "N60E21" key; without it the benchmark is skipped rather than
    // timed.
    ZEVATerrainFile::Ptr tile = terrain.dir().getTiles().value("N60E21");
    if (!tile) {
        state.SkipWithError("sample tile not indexed");
        return;
    }
    QString const mesh = terrain.dir().getCachedFilename(terrain.projection(), tile);
    for (auto _ : state) {
        // Each iteration converts again into the same cached file name, so every repetition does
        // the full conversion.
        if (!tile->convertData(terrain.projection(), mesh))
            state.SkipWithError("conversion failed");
    }
}

void BM_LoadSixCachedBlocks(benchmark::State& state)
{
    TerrainFixture& terrain = fixture();
    // The prototype is loaded once outside the timed loop; this fills the cache so that the loop
    // only reads cached files.
    ZEVATerrainSet::Ptr const prototype = terrain.sixBlocks();
    std::atomic<bool> abort(false);
    prototype->loadFiles(abort);  // converts what is missing
    if (prototype->getBlocks().size() != 6)
        state.SkipWithError("expected six blocks");
    for (auto _ : state) {
        // A fresh set gets the prototype's blocks and cache file names in the same order, so index
        // i of one list matches index i of the other.
        ZEVATerrainSet set(prototype->getProjection(), prototype->getMinCorner(), prototype->getMaxCorner());
        for (int i = 0; i < prototype->getBlocks().size(); ++i)
            set.addBlock(prototype->getBlocks().at(i), prototype->getCacheFileNames().at(i));
        set.loadFiles(abort);
        benchmark::DoNotOptimize(set.getAssembly().GetPointer());
    }
}

}

// One iteration per repetition, seven repetitions, reporting only mean, median and spread.
BENCHMARK(BM_ConvertSrtm3Tile)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_LoadSixCachedBlocks)->Unit(benchmark::kSecond)->Iterations(1)->Repetitions(7)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
