// Which visualization of a view is shown, superseded, retired or left behind, without a window.
#include "ZEVAVisualizationRoster.h"

#include "TestEnvironment.h"
#include "TestLogCapture.h"

#include <QMap>
#include <QSet>
#include <QStringList>

#include <boost/weak_ptr.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Stands in for the workers: records the aborts begun; a worker has ended only once the test says so.
class FakeWorkersRoster : public ZEVAVisualizationRoster
{
public:
    QSet<ZEVAVisualization*> aborted;
    QSet<ZEVAVisualization*> ended;

protected:
    void beginAbort(ZEVAVisualization& visualization) override { aborted.insert(&visualization); }
    bool endAbort(ZEVAVisualization& visualization, QDeadlineTimer const&) override
    {
        return ended.contains(&visualization);
    }
};

// The main window's use of the roster over named visualizations that build nothing: "A+" requests
// A, "A!" is A's report, which shows A when it is the latest request. Each report's verdict is
// recorded: "shown", "superseded" or "unlisted".
class View
{
public:
    explicit View(FakeWorkersRoster& roster)
        : _roster(roster)
    {
    }

    void run(QStringList const& steps)
    {
        for (QString const& step : steps) {
            ZEVAVisualization::Ptr const visualization = named(step.left(1));
            if (step.endsWith('+'))
                _roster.request(visualization);
            else
                report(visualization);
        }
    }

    ZEVAVisualization::Ptr named(QString const& name)
    {
        if (!_visualizations.contains(name))
            _visualizations.insert(name, ZEVAVisualization::Ptr(new ZEVAVisualization(nullptr)));
        return _visualizations.value(name);
    }

    QString nameOf(ZEVAVisualization const* visualization) const
    {
        for (auto it = _visualizations.begin(); it != _visualizations.end(); ++it) {
            if (it.value().get() == visualization)
                return it.key();
        }
        return QString();
    }

    QString aborted() const
    {
        QStringList names;
        for (ZEVAVisualization const* visualization : _roster.aborted)
            names << nameOf(visualization);
        names.sort();
        return names.join("");
    }

    QString shown() const { return nameOf(_roster.activeVisualization().get()); }

    QStringList verdicts;

private:
    void report(ZEVAVisualization::Ptr const& visualization)
    {
        ZEVAVisualization::Ptr const found = _roster.finished(visualization.get());
        if (!found) {
            verdicts << "unlisted";
        } else if (!_roster.isLatest(found)) {
            verdicts << "superseded";
        } else {
            verdicts << "shown";
            _roster.show(found);
        }
    }

    FakeWorkersRoster& _roster;
    QMap<QString, ZEVAVisualization::Ptr> _visualizations;
};

}

TEST(ZEVAVisualizationRosterTest, OnlyTheLatestRequestIsShown)
{
    struct Case {
        char const* name;
        QStringList steps;
        QStringList verdicts;
        char const* shown;
        int inProgress;
        int retiring;
        char const* aborted;
    };
    const Case cases[] = {
        { "a newer request supersedes the one in progress",
          { "A+", "B+", "A!", "B!" }, { "unlisted", "shown" }, "B", 0, 1, "A" },
        { "requests that reach a running visualization report once",
          { "A+", "A+", "A!", "A!" }, { "shown", "unlisted" }, "A", 0, 0, "" },
        { "the shown one's re-run outlives a newer request and its report is superseded",
          { "A+", "A!", "A+", "B+", "A!", "B!" }, { "shown", "superseded", "shown" }, "B", 0, 1, "A" },
        { "a superseded re-run reporting after the newest is no longer listed",
          { "A+", "A!", "A+", "B+", "B!", "A!" }, { "shown", "shown", "unlisted" }, "B", 0, 1, "A" },
        { "a re-run of the shown one supersedes a newer frame still building",
          { "A+", "A!", "B+", "A+", "B!", "A!" }, { "shown", "unlisted", "shown" }, "A", 0, 1, "B" },
        { "a request still running keeps the view busy",
          { "A+", "A!", "B+" }, { "shown" }, "A", 1, 0, "" },
        { "showing the next one retires the one shown before",
          { "A+", "A!", "B+", "B!", "C+", "C!" }, { "shown", "shown", "shown" }, "C", 0, 2, "AB" },
    };
    for (Case const& c : cases) {
        FakeWorkersRoster roster;
        View view(roster);
        view.run(c.steps);
        EXPECT_EQ(view.verdicts, c.verdicts) << c.name;
        EXPECT_EQ(view.shown(), c.shown) << c.name;
        EXPECT_EQ(roster.visualizationsInProgress(), c.inProgress) << c.name;
        EXPECT_EQ(roster.retiringVisualizations(), c.retiring) << c.name;
        EXPECT_EQ(view.aborted(), c.aborted) << c.name;
    }
}

// The shown A re-runs, then B and C are requested: whatever order the three report in, C is shown
// at the end, nothing stays in progress, and A and B are retired.
TEST(ZEVAVisualizationRosterTest, TheNewestIsShownWhateverOrderTheyReportIn)
{
    QStringList order = { "A!", "B!", "C!" };
    do {
        FakeWorkersRoster roster;
        View view(roster);
        view.run({ "A+", "A!", "A+", "B+", "C+" });
        view.run(order);
        std::string const name = order.join(' ').toStdString();
        EXPECT_EQ(view.shown(), "C") << name;
        EXPECT_EQ(view.verdicts.count("shown"), 2) << name;
        EXPECT_EQ(view.verdicts.count("unlisted"), order.indexOf("A!") > order.indexOf("C!") ? 2 : 1) << name;
        EXPECT_EQ(roster.visualizationsInProgress(), 0) << name;
        EXPECT_EQ(roster.retiringVisualizations(), 2) << name;
        EXPECT_EQ(view.aborted(), "AB") << name;
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST(ZEVAVisualizationRosterTest, RetiredOnesAreLetGoOnceTheirWorkerHasEnded)
{
    FakeWorkersRoster roster;
    boost::weak_ptr<ZEVAVisualization> retired;
    {
        View view(roster);
        view.run({ "A+", "A!", "B+", "B!" });
        retired = view.named("A");
    }
    roster.releaseRetired();
    EXPECT_EQ(roster.retiringVisualizations(), 1);
    EXPECT_FALSE(retired.expired());

    roster.ended.insert(retired.lock().get());
    roster.releaseRetired();
    EXPECT_EQ(roster.retiringVisualizations(), 0);
    EXPECT_TRUE(retired.expired());
}

// Closing the view: nothing is shown or latest any more, and everything still running goes.
TEST(ZEVAVisualizationRosterTest, RetiringAllLeavesNothingShownOrRequested)
{
    FakeWorkersRoster roster;
    View view(roster);
    view.run({ "A+", "A!", "A+", "B+" });
    roster.retireAll();
    EXPECT_FALSE(roster.activeVisualization());
    EXPECT_FALSE(roster.isLatest(view.named("A")));
    EXPECT_FALSE(roster.isLatest(view.named("B")));
    EXPECT_EQ(roster.visualizationsInProgress(), 0);
    EXPECT_EQ(roster.retiringVisualizations(), 2);
    EXPECT_EQ(view.aborted(), "AB");
    view.run({ "B!" });
    EXPECT_EQ(view.verdicts.last(), "unlisted");
}

// A quit while the shown A re-runs, B builds and C, superseded by A's re-run, retires: B's worker
// ends in time, A's and C's do not. Those two are left behind alive, since letting them go would
// wait for their workers.
TEST(ZEVAVisualizationRosterTest, AQuitAbandonsWhatDoesNotEndByTheDeadline)
{
    boost::weak_ptr<ZEVAVisualization> rerun, ended, retiring;
    {
        FakeWorkersRoster roster;
        View view(roster);
        view.run({ "A+", "A!", "C+", "A+", "B+" });
        rerun = view.named("A");
        ended = view.named("B");
        retiring = view.named("C");
        roster.ended.insert(ended.lock().get());
        EXPECT_EQ(roster.visualizationsInProgress(), 2);
        EXPECT_EQ(roster.retiringVisualizations(), 1);

        EXPECT_EQ(roster.abandonAll(QDeadlineTimer(0)), 2);
        EXPECT_EQ(view.aborted(), "ABC");
        // The aborted ones never report; they stay listed.
        EXPECT_EQ(roster.visualizationsInProgress(), 2);
    }
    EXPECT_TRUE(ended.expired());
    EXPECT_FALSE(rerun.expired());
    EXPECT_FALSE(retiring.expired());
}

// With real workers: a superseded visualization is asked to stop, nobody waits for it, and the end of
// its worker lets it go; its abort is written once.
TEST(ZEVAVisualizationRosterTest, ASupersededWorkerIsLetGoWhenItEnds)
{
    TestLogCapture log;
    ZEVAVisualizationRoster roster;
    boost::weak_ptr<ZEVAVisualization> superseded;
    {
        ZEVAVisualization::Ptr const first(new ZEVAVisualization(nullptr));
        superseded = first;
        roster.request(first);
    }
    roster.request(ZEVAVisualization::Ptr(new ZEVAVisualization(nullptr)));
    EXPECT_EQ(roster.visualizationsInProgress(), 1);
    ASSERT_TRUE(TestEnvironment::waitFor([&] { return roster.retiringVisualizations() == 0; }));
    EXPECT_TRUE(superseded.expired());
    for (QString const& line :
         QStringList{ "D: ZEVAVisualization::abort() called.", "D: ZEVAVisualization::abort() finished." })
        EXPECT_EQ(log.lines().count(line), 1) << line.toStdString();
}
