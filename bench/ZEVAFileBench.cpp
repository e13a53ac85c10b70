// Examining product files: ZEVAFile construction (header read, validation, projection) for a
// directory of 10,000 files. Reports files per second.
#include "ZEVAFile.h"

#include "SampleData.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

int const FILE_COUNT = 10000;

// Writes FILE_COUNT product files of 40 x 40 x 10 points, one minute apart, each the sample header
// followed by 16,000 bytes of value 1. A file that fails to open is still listed, so the benchmark
// then reports an invalid sample.
class ProductDirectory
{
public:
    ProductDirectory()
    {
        SampleData::SampleProduct sampleFile;
        sampleFile.xPoints = 40;
        sampleFile.yPoints = 40;
        sampleFile.zPoints = 10;
        QDateTime const start(QDate(2024, 6, 15), QTime(0, 0), Qt::UTC);
        for (int n = 0; n < FILE_COUNT; ++n) {
            sampleFile.time = start.addSecs(60 * n);
            QString const path = _dir.filePath(SampleData::productFileName(sampleFile));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(SampleData::productHeader(sampleFile) + QByteArray(40 * 40 * 10, '\1'));
            _paths << path;
        }
    }

    QStringList const& paths() const { return _paths; }

private:
    QTemporaryDir _dir;
    QStringList _paths;
};

ProductDirectory const& productDirectory()
{
    // Built on first use and shared by every repetition, so writing the 10,000 files is never
    // timed.
    static ProductDirectory const directory;
    return directory;
}

void BM_ZEVAFileConstruction(benchmark::State& state)
{
    QStringList const& paths = productDirectory().paths();
    for (auto _ : state) {
        int valid = 0;
        for (QString const& path : paths) {
            ZEVAFile const file(path);
            valid += file.isValid() ? 1 : 0;
        }
        // Every listed file must validate; one invalid file marks the run as an error.
        if (valid != paths.size())
            state.SkipWithError("invalid sample file");
        benchmark::DoNotOptimize(valid);
    }
    // Items are iterations times the file count, so the report shows files per second.
    state.SetItemsProcessed(state.iterations() * paths.size());
    state.counters["files"] = paths.size();
}

}

BENCHMARK(BM_ZEVAFileConstruction)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
