// Product index over a flat directory of 10,000 product files (3 sites, 4 products, 4
// configurations, one file every 5 minutes per combination): building the 3D and 2D index, and the
// searches the viewer and the service run against it.
#include "ZEVADirectory.h"

#include "SampleData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The constructor stops at exactly FILE_COUNT successful writes; with 3 * 4 * 4 = 48 files per
// step, 10000 files take 208 full steps and 16 files of step 208.
int const FILE_COUNT = 10000;
int const INTERVAL_SECS = 300;
// Seconds in an hour; the searches below look back 3 * HOURS = 10800 s, which is 36 steps of
// INTERVAL_SECS.
int const HOURS = 3600;

QStringList const SITES = {"KORPPOO", "VANTAA", "KUOPIO"};
QList<int> const PRODUCTS = {SampleData::PRODUCT_CAPPI, SampleData::PRODUCT_MAX, SampleData::PRODUCT_VIL,
                             SampleData::PRODUCT_SRI};
QList<int> const RAW_TYPES = {SampleData::RAW_DBZ8, SampleData::RAW_VELOCITY8, SampleData::RAW_WIDTH8,
                              SampleData::RAW_RAINRATE16};

// The newest files are from the current five minutes, the oldest about 17 hours back.
class ProductDirectory
{
public:
    ProductDirectory()
    {
        // Rounding down to a multiple of INTERVAL_SECS puts the newest step on a five-minute
        // boundary, e.g. now = 1234 gives 1234 - 34 = 1200.
        qint64 const now = QDateTime::currentSecsSinceEpoch();
        QDateTime const newest = QDateTime::fromSecsSinceEpoch(now - now % INTERVAL_SECS, Qt::UTC);
        SampleData::SampleProduct sampleFile;
        sampleFile.xPoints = 4;
        sampleFile.yPoints = 4;
        // The loop condition is only checked between steps, so the inner test returns in the
        // middle of a step once FILE_COUNT is reached; failed writes do not count and are made up
        // by further steps.
        for (int step = 0; _count < FILE_COUNT; ++step)
            for (QString const& site : SITES)
                for (int product : PRODUCTS)
                    for (int rawType : RAW_TYPES) {
                        if (_count == FILE_COUNT)
                            return;
                        sampleFile.site = site;
                        sampleFile.productType = product;
                        sampleFile.rawType = rawType;
                        // CAPPI files are volumes with four levels, every other product a single
                        // level.
                        sampleFile.zPoints = product == SampleData::PRODUCT_CAPPI ? 4 : 1;
                        sampleFile.time = newest.addSecs(-INTERVAL_SECS * step);
                        if (SampleData::writeProductFile(_dir.filePath(SampleData::productFileName(sampleFile)), sampleFile))
                            ++_count;
                    }
    }

    QString path() const { return _dir.path(); }
    int count() const { return _count; }

private:
    QTemporaryDir _dir;
    int _count = 0;
};

ProductDirectory const& productDirectory()
{
    // Function-local statics write the directory once, on first use, and share it among all
    // benchmarks; the temporary directory lives until the program exits.
    static ProductDirectory const directory;
    return directory;
}

ZEVA3DTop const& top3d()
{
    // The shared 3D and 2D indexes are built once here; only BM_BuildIndex times a build.
    static ZEVA3DTop const top(productDirectory().path());
    return top;
}

ZEVA2DTop const& top2d()
{
    static ZEVA2DTop const top(productDirectory().path());
    return top;
}

// The newest reflectivity volume of the first site.
ZEVAFileLeaf::Ptr newestVolume()
{
    // The last entry of the leaves found for KORPPOO, CAPPI and Z, cast down to a file leaf.
    ZEVADirectory::NodeMap const volumes = top3d().findLeaves("KORPPOO", "CAPPI", "Z", "*");
    return boost::dynamic_pointer_cast<ZEVAFileLeaf>(volumes.last());
}

template <typename Top>
void BM_BuildIndex(benchmark::State& state)
{
    ProductDirectory const& directory = productDirectory();
    // Each iteration builds a fresh index over the same files, so every iteration is a full scan;
    // items and files/s count directory.count() files per iteration.
    for (auto _ : state) {
        Top const top(directory.path());
        benchmark::DoNotOptimize(top.getChildren().size());
    }
    state.SetItemsProcessed(state.iterations() * directory.count());
    state.counters["files/s"] = benchmark::Counter(directory.count() * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}

void BM_FindLatestLeaves(benchmark::State& state)
{
    ZEVA2DTop const& top = top2d();
    int found = 0;
    for (auto _ : state)
        found = top.findLatestLeaves("KORPPOO", "MAX", "Z", 3 * HOURS).size();
    state.counters["leaves"] = found;
}

void BM_FindLatestLeavesAllSites(benchmark::State& state)
{
    ZEVA2DTop const& top = top2d();
    int found = 0;
    for (auto _ : state)
        found = top.findLatestLeaves("*", "*", "*", 3 * HOURS).size();
    state.counters["leaves"] = found;
}

void BM_FindBestMatching2DFile(benchmark::State& state)
{
    ZEVA2DTop const& top = top2d();
    ZEVAFileLeaf::Ptr const volume = newestVolume();
    for (auto _ : state) {
        // The same newest volume is matched against MAX files on every iteration; a null result
        // marks the benchmark with an error.
        ZEVAFileLeaf::Ptr const match = top.findBestMatching2DFile(volume, "MAX", 600);
        if (!match)
            state.SkipWithError("no 2D match");
        benchmark::DoNotOptimize(match.get());
    }
}

void BM_Find3DFileMatching2DFile(benchmark::State& state)
{
    ZEVA3DTop const& top = top3d();
    // A 2D leaf from VANTAA is the input and the 3D index is searched for a volume that matches
    // it.
    ZEVAFileLeaf::Ptr const max = boost::dynamic_pointer_cast<ZEVAFileLeaf>(
        top2d().findLeaves("VANTAA", "MAX", "Z", "*").first());
    for (auto _ : state) {
        ZEVAFileLeaf::Ptr const match = top.find3DFileMatching2DFile(max, "Z", 600);
        if (!match)
            state.SkipWithError("no 3D match");
        benchmark::DoNotOptimize(match.get());
    }
}

// The walk removeFile makes: the last leaf in key order of the 2D index.
void BM_FindLeafByFileName(benchmark::State& state)
{
    ZEVA2DTop const& top = top2d();
    ZEVADirectory::NodeMap const all = top.findLeaves("*", "*", "*", "*");
    // The name is looked up once before timing; each iteration then searches the index for it by
    // name alone.
    QString const name = boost::dynamic_pointer_cast<ZEVAFileLeaf>(all.last())->getFile()->getName();
    for (auto _ : state) {
        ZEVAFileLeaf::Ptr const leaf = top.findLeaf(name);
        if (!leaf)
            state.SkipWithError("leaf not found");
        benchmark::DoNotOptimize(leaf.get());
    }
}

void BM_ListProductsForSite(benchmark::State& state)
{
    ZEVA2DTop const& top = top2d();
    for (auto _ : state)
        benchmark::DoNotOptimize(top.listProductsForSite("KORPPOO", true).size());
}

}

// The same template is registered for both index types so their build times can be compared.
BENCHMARK_TEMPLATE(BM_BuildIndex, ZEVA3DTop)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_BuildIndex, ZEVA2DTop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindLatestLeaves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLatestLeavesAllSites)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindBestMatching2DFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Find3DFileMatching2DFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindLeafByFileName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ListProductsForSite)->Unit(benchmark::kMicrosecond);

// The benchmark library supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
