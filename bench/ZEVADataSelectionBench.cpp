// Opening the 3D data selector over an index of 10,000 volumes (5 sites, 4 configurations, one
// volume every 5 minutes per combination) with the newest reflectivity volume of one site shown:
// the dialog is built, shown and painted once. Run with the offscreen Qt platform unless
// QT_QPA_PLATFORM says otherwise; the aggregate lines give the median of the repetitions.
#include "ZEVADataSelectionDialog.h"

#include "SampleData.h"
#include "ZEVAApplication.h"
#include "ZEVADataFrame.h"
#include "ZEVADataStore.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The archive is complete only when VOLUME_COUNT divides evenly by sites times raw types: 10000 /
// (5 * 4) = 500 steps of 20 files each.
int const VOLUME_COUNT = 10000;
// Five minutes between two volumes of one site and raw type; also passed to setMoment as the time
// step.
int const INTERVAL_SECS = 300;
QStringList const SITES = {"ANJALANKOSKI", "IKAALINEN", "KORPPOO", "KUOPIO", "VANTAA"};
QList<int> const RAW_TYPES = {SampleData::RAW_DBZ8, SampleData::RAW_VELOCITY8, SampleData::RAW_WIDTH8,
                              SampleData::RAW_RAINRATE16};
// Step 0 is written at this time and each later step INTERVAL_SECS earlier, so step 499 lies 499 *
// 300 s, about 41.6 hours, before it.
QDateTime const NEWEST = QDateTime(QDate(2024, 6, 15), QTime(14, 0), Qt::UTC);

class ArchiveDirectory
{
public:
    ArchiveDirectory()
    {
        // Small 4 x 4 x 3 grids keep the files small; only site, raw type and time change from one
        // write to the next.
        SampleData::SampleProduct sampleFile;
        sampleFile.xPoints = 4;
        sampleFile.yPoints = 4;
        sampleFile.zPoints = 3;
        int const steps = VOLUME_COUNT / (SITES.size() * RAW_TYPES.size());
        for (int step = 0; step < steps; ++step)
            for (QString const& site : SITES)
                for (int rawType : RAW_TYPES) {
                    sampleFile.site = site;
                    sampleFile.rawType = rawType;
                    sampleFile.time = NEWEST.addSecs(-INTERVAL_SECS * step);
                    // Only successful writes are counted, so a failed one leaves _count short of
                    // VOLUME_COUNT and BM_OpenSelector skips with an error.
                    if (SampleData::writeProductFile(_dir.filePath(SampleData::productFileName(sampleFile)), sampleFile))
                        ++_count;
                }
    }

    QString path() const { return _dir.path(); }
    // Paths beside the archive directory rather than inside it, used for the store's other
    // directories.
    QString sibling(QString const& name) const { return _dir.path() + "-" + name; }
    int count() const { return _count; }

private:
    QTemporaryDir _dir;
    int _count = 0;
};

// Archive, store and shown frame are set up once per repetition outside the loop; only building,
// showing and one event pass of the dialog are timed.
void BM_OpenSelector(benchmark::State& state)
{
    ArchiveDirectory const archive;
    ZEVADataStore::Ptr store(new ZEVADataStore(nullptr));
    store->setDirectories(archive.path(), archive.sibling("2d"), archive.sibling("geo"), archive.sibling("cache"));
    ZEVADataFrame::Ptr shown(new ZEVADataFrame(store));
    shown->setSite("KORPPOO");
    // The moment is NEWEST in yyMMddhhmmss form, the time of step 0, so the shown volume is the
    // newest one written for KORPPOO.
    shown->setMoment(NEWEST.toString("yyMMddhhmmss"), INTERVAL_SECS);
    shown->setDataParams3d("CAPPI", "Z");
    if (archive.count() != VOLUME_COUNT || !shown->updateData3d()) {
        state.SkipWithError("sample archive not written");
        return;
    }

    for (auto _ : state) {
        ZEVADataSelectionDialog dialog(store, shown, nullptr);
        dialog.show();
        // One event pass handles the events that show() posts, so each iteration includes the
        // dialog's first paint.
        QApplication::processEvents();
        // Reading the dialog's time keeps its construction from being optimised away as unused.
        benchmark::DoNotOptimize(dialog.getTime());
    }
    state.counters["volumes"] = archive.count();
}

}

// One iteration per repetition and nine repetitions timed by the wall clock; only the aggregate
// lines, among them the median, are printed.
BENCHMARK(BM_OpenSelector)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(9)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    // A temporary HOME and no XDG_CONFIG_HOME send any settings the dialog or store reads or
    // writes under the throwaway directory.
    QTemporaryDir home(QDir::tempPath() + "/zeva3d-bench-home-XXXXXX");
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The names are set before any benchmark runs, so settings resolve to this application under
    // the temporary home.
    QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
    QCoreApplication::setApplicationName("ZEVA3D");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
