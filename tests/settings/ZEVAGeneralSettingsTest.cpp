/*
 * Tests that ZEVAGeneralSettings starts from fixed defaults, writes and reads its values through
 * QSettings under a per-test settings root, and handles hand-written, invalid and unwritable
 * files. Other tests cover reset, change detection with reasons, and the unit, time and coordinate
 * formatters. apply() and expectEqual() go through every setter and getter in the same field order
 * as Sample, so one table row can drive both writing and checking. The restart test starts this
 * same binary again as a child process. That process runs the disabled ZEVAGeneralSettingsChild
 * test, which learns its settings root and its action from two environment variables.
 */
#include "ZEVAGeneralSettings.h"

#include "ZEVAApplication.h"

#include "SettingsTestSupport.h"

#include <QLocale>

#include <functional>
#include <limits>

namespace {

// Names of the environment variables through which runChild() hands the settings root and the
// action to the child process.
const char* const CHILD_ROOT = "ZEVA_SETTINGS_CHILD_ROOT";
const char* const CHILD_ACTION = "ZEVA_SETTINGS_CHILD_ACTION";

// One value for each setting, in the order used by apply(), expectEqual() and the positional
// initialisers below, so a field added here must be added in the same place in all of them.
struct Sample {
    bool clock24h;
    bool metric;
    ZEVAGeneralSettings::LatLonFormat format;
    QString geoDir;
    QString dir3d;
    QString dir2d;
    double verticalScale;
    int shrinkH;
    int shrinkV;
    double smooth;
    bool liveMode;
    QString site;
    QString product3d;
    QString product2d;
    int timeWindow;
    int animTimeSpan;
    int animFrameInterval;
    int animLoopMode;
    int animSpeed;
};

// Two distinct value sets, both far from the defaults in most fields, so that reading one where
// the other was expected fails on several getters at once.
const Sample FIRST = { false, false, ZEVAGeneralSettings::DEGREES_MINUTES_SECONDS, "/data/geo", "/data/radar 3d",
                       "/data/2d", 2.5, 2, 3, 0.25, true, "VAN", "CAPPI", "SRI", 300, 1, 2, 3, 4 };
const Sample SECOND = { true, false, ZEVAGeneralSettings::DEGREES_DECIMAL_MINUTES, "/srv/terrain", "/srv/3d",
                        "/srv/2d", 7.75, 1, 2, 3.5, false, "KOR", "CAPPI", "MAX", 600, 4, 3, 2, 1 };

// Writes every field through its setter, in memory only; save() must be called for the values to
// reach the file.
void apply(Sample const& sample, ZEVAGeneralSettings& settings)
{
    settings.set24hClock(sample.clock24h);
    settings.setMetricUnits(sample.metric);
    settings.setLatLonFormat(sample.format);
    settings.setGeoDir(sample.geoDir);
    settings.set3DDir(sample.dir3d);
    settings.set2DDir(sample.dir2d);
    settings.setVerticalScale(sample.verticalScale);
    settings.setDataShrinkH(sample.shrinkH);
    settings.setDataShrinkV(sample.shrinkV);
    settings.setDataSmooth(sample.smooth);
    settings.setLiveMode(sample.liveMode);
    settings.setLiveSite(sample.site);
    settings.setLiveProduct3d(sample.product3d);
    settings.setLiveProduct2d(sample.product2d);
    settings.setTimeWindow(sample.timeWindow);
    settings.setAnimTimeSpan(sample.animTimeSpan);
    settings.setAnimFrameInterval(sample.animFrameInterval);
    settings.setAnimLoopMode(sample.animLoopMode);
    settings.setAnimSpeed(sample.animSpeed);
}

// Compares each getter with its field, so one mismatch reports just that field and the other
// checks still run.
void expectEqual(Sample const& sample, ZEVAGeneralSettings const& settings)
{
    EXPECT_EQ(settings.is24hClock(), sample.clock24h);
    EXPECT_EQ(settings.isMetricUnits(), sample.metric);
    EXPECT_EQ(settings.getLatLonFormat(), sample.format);
    EXPECT_EQ(settings.getGeoDir(), sample.geoDir);
    EXPECT_EQ(settings.get3DDir(), sample.dir3d);
    EXPECT_EQ(settings.get2DDir(), sample.dir2d);
    EXPECT_EQ(settings.getVerticalScale(), sample.verticalScale);
    EXPECT_EQ(settings.getDataShrinkH(), sample.shrinkH);
    EXPECT_EQ(settings.getDataShrinkV(), sample.shrinkV);
    EXPECT_EQ(settings.getDataSmooth(), sample.smooth);
    EXPECT_EQ(settings.isLiveMode(), sample.liveMode);
    EXPECT_EQ(settings.getLiveSite(), sample.site);
    EXPECT_EQ(settings.getLiveProduct3d(), sample.product3d);
    EXPECT_EQ(settings.getLiveProduct2d(), sample.product2d);
    EXPECT_EQ(settings.getTimeWindow(), sample.timeWindow);
    EXPECT_EQ(settings.getAnimTimeSpan(), sample.animTimeSpan);
    EXPECT_EQ(settings.getAnimFrameInterval(), sample.animFrameInterval);
    EXPECT_EQ(settings.getAnimLoopMode(), sample.animLoopMode);
    EXPECT_EQ(settings.getAnimSpeed(), sample.animSpeed);
}

void expectDefaults(ZEVAGeneralSettings const& settings)
{
    // Defaults in Sample order: 24-hour clock, metric units, decimal degrees, empty directories,
    // vertical scale 5.0, shrink 4 and 1, smoothing 1.0, live mode off with empty site and
    // products, time window 180, and all animation values 0.
    expectEqual({ true, true, ZEVAGeneralSettings::DECIMAL_DEGREES, "", "", "", 5.0, 4, 1, 1.0, false, "", "", "",
                  180, 0, 0, 0, 0 },
                settings);
}

class ZEVAGeneralSettingsTest : public SettingsTest
{
protected:
    // Runs the child test of this file in a new process on this test's settings root.
    void runChild(QString const& action) const
    {
        QString out;
        // Re-runs the current test binary with a filter that selects only the disabled child test,
        // and passes it the settings root and action through the environment.
        int code = TestEnvironment::runProgram(
            QCoreApplication::applicationFilePath(),
            { "--gtest_also_run_disabled_tests", "--gtest_filter=ZEVAGeneralSettingsChild.DISABLED_Run" }, &out,
            nullptr, 60000,
            { QString(CHILD_ROOT) + "=" + settingsRoot(), QString(CHILD_ACTION) + "=" + action });
        EXPECT_EQ(code, 0) << out.toStdString();
        // gtest also exits with 0 when the filter matches no test, so this line checks the output
        // to show that the child test really ran and passed.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
    }

    // Number of lines of the settings file that open a section with this header.
    int sectionCount(QString const& header) const
    {
        // Counts lines equal to the header as a whole, so a section written with different case or
        // with a "%" is not counted under another spelling.
        return readSettingsFile().split('\n').count(header);
    }
};

// An object built with no settings file present reports every default, and its display-state and
// view-angle collections are empty.
TEST_F(ZEVAGeneralSettingsTest, FreshAccountHasDefaults)
{
    ZEVAGeneralSettings settings;
    expectDefaults(settings);
    EXPECT_TRUE(settings.getDisplayStates().isEmpty());
    EXPECT_TRUE(settings.getViewAngles().isEmpty());
}

// Checks persistence in both directions: this process writes FIRST, the child reads FIRST and
// writes SECOND, and a new object here must then read SECOND.
TEST_F(ZEVAGeneralSettingsTest, SurvivesRestartInBothDirections)
{
    ZEVAGeneralSettings settings;
    apply(FIRST, settings);
    ASSERT_TRUE(settings.save());
    // The child runs only after save() has returned true, so the file it reads is already
    // complete.
    runChild("expect-first-then-save-second");

    // A new object is needed because the one above still holds FIRST in memory.
    ZEVAGeneralSettings reloaded;
    expectEqual(SECOND, reloaded);
    // The file must keep one "[%General]" section and no plain "[General]" one after two saves
    // from two processes.
    EXPECT_EQ(sectionCount("[%General]"), 1) << readSettingsFile().toStdString();
    EXPECT_EQ(sectionCount("[General]"), 0);
}

// Started by the tests above as a separate process.
TEST(ZEVAGeneralSettingsChild, DISABLED_Run)
{
    // Entry point of the child process; in normal runs the DISABLED_ prefix keeps it from running.
    QString root = qEnvironmentVariable(CHILD_ROOT);
    // Stops before any settings are touched when it is started without a root, for example by
    // hand.
    ASSERT_FALSE(root.isEmpty());
    QCoreApplication::setOrganizationName(ZEVAApplication::ORGANIZATION_NAME);
    QCoreApplication::setApplicationName("ZEVA3D");
    // Organisation name, application name and path must all be set before the settings object
    // below is built, so that it resolves to the same file as the parent test.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root);

    ZEVAGeneralSettings settings;
    QString action = qEnvironmentVariable(CHILD_ACTION);
    // Unknown actions land in the else branch, where the ASSERT_EQ fails on them instead of
    // passing without checks.
    if (action == "expect-first-then-save-second") {
        expectEqual(FIRST, settings);
        apply(SECOND, settings);
        ASSERT_TRUE(settings.save());
    } else {
        ASSERT_EQ(action, "expect-second");
        expectEqual(SECOND, settings);
    }
}

TEST_F(ZEVAGeneralSettingsTest, ReadsHandWrittenGroupAndSavesOneSection)
{
    // A hand-written file with an upper-case group name and a second, unrelated section. Keys
    // missing from the group must keep their defaults.
    writeSettingsFile("[GENERAL]\nmetricunits=false\nlatlonunits=Dm\ndata3d=/radar/3d\nverticalscale=2\n"
                      "timewindow=240\n\n[EXPORT]\nwidth=800\n");
    ZEVAGeneralSettings settings;
    EXPECT_FALSE(settings.isMetricUnits());
    EXPECT_EQ(settings.getLatLonFormat(), ZEVAGeneralSettings::DEGREES_DECIMAL_MINUTES);
    EXPECT_EQ(settings.get3DDir(), "/radar/3d");
    EXPECT_EQ(settings.getVerticalScale(), 2.0);
    EXPECT_EQ(settings.getTimeWindow(), 240);
    // The clock key is not in the file, so the default stays.
    EXPECT_TRUE(settings.is24hClock());

    apply(SECOND, settings);
    ASSERT_TRUE(settings.save());
    // The upper-case group is written back as the single "[%General]" section.
    EXPECT_EQ(sectionCount("[%General]"), 1) << readSettingsFile().toStdString();
    EXPECT_EQ(sectionCount("[General]"), 0);
    // The unrelated section written by hand must survive the save.
    EXPECT_TRUE(readSettingsFile().contains("width=800"));
    // A second process must read back what this save wrote.
    runChild("expect-second");
}

TEST_F(ZEVAGeneralSettingsTest, UnknownLatLonFormatIsDecimalDegrees)
{
    // "DM" does not match any known spelling as written.
    writeSettingsFile("[%General]\nlatlonunits=DM\n");
    ZEVAGeneralSettings settings;
    // An unrecognised format string falls back to decimal degrees; save() then writes that format
    // back as "d".
    EXPECT_EQ(settings.getLatLonFormat(), ZEVAGeneralSettings::DECIMAL_DEGREES);
    ASSERT_TRUE(settings.save());
    EXPECT_TRUE(readSettingsFile().contains("latlonunits=d\n"));

    // Parsing depends on case: "DMs" maps to degrees-minutes-seconds, but "dm" is not known and
    // gives decimal degrees.
    EXPECT_EQ(ZEVAGeneralSettings::getLatLonFormatFromString("DMs"), ZEVAGeneralSettings::DEGREES_MINUTES_SECONDS);
    EXPECT_EQ(ZEVAGeneralSettings::getLatLonFormatFromString("dm"), ZEVAGeneralSettings::DECIMAL_DEGREES);
}

TEST_F(ZEVAGeneralSettingsTest, UnusableVerticalScaleFallsBackWithWarning)
{
    // Zero, negative, non-numeric and non-finite stored values must all be rejected.
    const char* const stored[] = { "0", "-2.5", "abc", "nan", "inf" };
    for (char const* value : stored) {
        SCOPED_TRACE(value);
        // A file of its own per case: Qt may keep a rewritten file of equal size and time cached.
        setSettingsRoot(path(QString("root-") + value + "/.config"));
        writeSettingsFile(QString("[%General]\nverticalscale=") + value + "\ndatashrink_h=2\n");
        TestLogCapture log;
        ZEVAGeneralSettings settings;
        // Each bad value gives the default scale 5.0. The shrink value from the same group is
        // still read, which shows that the fallback applies to that one key only.
        EXPECT_EQ(settings.getVerticalScale(), 5.0);
        EXPECT_EQ(settings.getDataShrinkH(), 2);
        EXPECT_TRUE(log.anyLineContains(QString("W: Invalid vertical scale '") + value + "'"))
            << log.lines().join('\n').toStdString();
    }
}

TEST_F(ZEVAGeneralSettingsTest, SaveReportsUnwritableFile)
{
    // A regular file takes the place of a directory, so no settings root can be created beneath it
    // and the write must fail.
    ASSERT_TRUE(TestEnvironment::writeTextFile(path("blocker"), "x"));
    setSettingsRoot(path("blocker") + "/.config");
    ZEVAGeneralSettings settings;
    TestLogCapture log;
    // save() must report the failure through its return value and through an error line in the
    // log.
    EXPECT_FALSE(settings.save());
    EXPECT_TRUE(log.anyLineContains("E: Could not save general settings")) << log.lines().join('\n').toStdString();
}

TEST_F(ZEVAGeneralSettingsTest, ResetKeepsDirectoriesAndOptionallyTheState)
{
    ZEVAGeneralSettings settings;
    apply(FIRST, settings);
    // reset(true) restores units, format, scale, shrink and smoothing, and keeps the directories
    // together with the live and animation state.
    settings.reset(true);
    expectEqual({ true, true, ZEVAGeneralSettings::DECIMAL_DEGREES, FIRST.geoDir, FIRST.dir3d, FIRST.dir2d, 5.0, 4, 1,
                  1.0, FIRST.liveMode, FIRST.site, FIRST.product3d, FIRST.product2d, FIRST.timeWindow,
                  FIRST.animTimeSpan, FIRST.animFrameInterval, FIRST.animLoopMode, FIRST.animSpeed },
                settings);
    // reset(false) also clears the live, time-window and animation state, but the directories
    // still keep FIRST's values.
    settings.reset(false);
    expectEqual({ true, true, ZEVAGeneralSettings::DECIMAL_DEGREES, FIRST.geoDir, FIRST.dir3d, FIRST.dir2d, 5.0, 4, 1,
                  1.0, false, "", "", "", 180, 0, 0, 0, 0 },
                settings);
}

TEST_F(ZEVAGeneralSettingsTest, HasChangedReasonsInOrder)
{
    struct Case {
        char const* name;
        std::function<void(ZEVAGeneralSettings&)> change;
        bool changed;
        QStringList reasons;
    };
    // Each case changes a fresh object and compares it with the same untouched default object. The
    // expected results are: time window and animation speed count as changes but give no reason;
    // live site and live mode do not count at all; reasons come in a fixed order that does not
    // depend on the order of the setter calls.
    const Case cases[] = {
        { "nothing", [](ZEVAGeneralSettings&) {}, false, {} },
        { "time window", [](ZEVAGeneralSettings& s) { s.setTimeWindow(60); }, true, {} },
        { "animation speed", [](ZEVAGeneralSettings& s) { s.setAnimSpeed(2); }, true, {} },
        { "live selection", [](ZEVAGeneralSettings& s) { s.setLiveSite("VAN"); s.setLiveMode(true); }, false, {} },
        { "metric and 3d path",
          [](ZEVAGeneralSettings& s) {
              s.set3DDir("/other");
              s.setMetricUnits(false);
          },
          true,
          { "- Unit settings changed", "- 3d data path changed" } },
        { "everything",
          [](ZEVAGeneralSettings& s) {
              s.set2DDir("/b");
              s.setGeoDir("/g");
              s.set3DDir("/a");
              s.setVerticalScale(3.0);
              s.setDataSmooth(2.0);
              s.setDataShrinkV(2);
              s.setLatLonFormat(ZEVAGeneralSettings::DEGREES_DECIMAL_MINUTES);
          },
          true,
          { "- Unit settings changed", "- Data resolution changed", "- Data smoothing changed",
            "- Vertical scaling changed", "- Geo data path changed", "- 3d data path changed",
            "- 2d data path changed" } },
    };
    ZEVAGeneralSettings previous;
    for (Case const& test : cases) {
        SCOPED_TRACE(test.name);
        // A new object for each case, so changes from one case never carry into the next.
        ZEVAGeneralSettings current;
        test.change(current);
        QStringList reasons;
        EXPECT_EQ(current.hasChanged(previous, &reasons), test.changed);
        EXPECT_EQ(reasons, test.reasons);
        // Leaving out the reasons list must not alter the result.
        EXPECT_EQ(current.hasChanged(previous, nullptr), test.changed);
    }
}

// NaN never compares equal to itself, so two NaN smoothing values are reported as a change with
// its reason.
TEST_F(ZEVAGeneralSettingsTest, NaNSmoothingCountsAsChange)
{
    ZEVAGeneralSettings first;
    ZEVAGeneralSettings second;
    first.setDataSmooth(std::numeric_limits<double>::quiet_NaN());
    second.setDataSmooth(std::numeric_limits<double>::quiet_NaN());
    QStringList reasons;
    EXPECT_TRUE(first.hasChanged(second, &reasons));
    EXPECT_EQ(reasons, QStringList("- Data smoothing changed"));
}

TEST_F(ZEVAGeneralSettingsTest, LengthsInMetricAndImperialUnits)
{
    ZEVAGeneralSettings settings;
    // With metric units, the conversion is the identity and values are formatted with the given
    // number of decimals.
    EXPECT_EQ(settings.getCorrectLengthSmall(1.0), 1.0);
    EXPECT_EQ(settings.formattedBigLength(1.5, 1), "1.5 km");
    EXPECT_EQ(settings.formattedSmallLength(1234.4, 0), "1234 m");

    settings.setMetricUnits(false);
    // Imperial uses feet for small lengths (1 m gives 3.2808399 ft) and nautical miles for big
    // lengths (1.853184 km gives 1 NM).
    EXPECT_DOUBLE_EQ(settings.getCorrectLengthSmall(1.0), 3.2808399);
    EXPECT_DOUBLE_EQ(settings.getCorrectLengthBig(1.853184), 1.0);
    // 1.5 km / 1.853184 = 0.809, which prints as "0.8" with one decimal.
    EXPECT_EQ(settings.formattedBigLength(1.5, 1), "0.8 NM");
    // 100 m × 3.2808399 = 328.08399, which prints as "328.08" with two decimals.
    EXPECT_EQ(settings.formattedSmallLength(100.0, 2), "328.08 ft");
    EXPECT_EQ(settings.getLengthUnitSmall(), "ft");
    EXPECT_EQ(settings.getLengthUnitBig(), "NM");
}

// Day names follow the language of the translation, whatever the system locale.
TEST_F(ZEVAGeneralSettingsTest, TimesWithBothClocksInTheChosenLanguage)
{
    QDateTime time(QDate(2009, 3, 5), QTime(14, 7), Qt::UTC);
    ZEVAGeneralSettings settings;
    // The long form puts the abbreviated day name before the date, and the short form leaves it
    // out.
    EXPECT_EQ(settings.formattedTime(time), "Thu 2009-03-05 14:07");
    EXPECT_EQ(settings.formattedTimeShort(time), "2009-03-05 14:07");
    settings.set24hClock(false);
    // The 12-hour clock shows 14:07 as 02:07 PM.
    EXPECT_EQ(settings.formattedTime(time), "Thu 2009-03-05 02:07 PM");
    EXPECT_EQ(settings.formattedTimeShort(time), "2009-03-05 02:07 PM");

    // The language locale is global application state, so it is saved here and set back after the
    // Finnish check.
    QLocale const english = ZEVAApplication::getLanguageLocale();
    ZEVAApplication::setLanguageLocale(QLocale(QLocale::Finnish, QLocale::Finland));
    settings.set24hClock(true);
    // The day abbreviation follows the language locale that was set.
    EXPECT_EQ(settings.formattedTime(time), "to 2009-03-05 14:07");
    // EXPECT failures do not abort the test, so the locale is always restored before later tests
    // run.
    ZEVAApplication::setLanguageLocale(english);
}

TEST_F(ZEVAGeneralSettingsTest, CoordinatesInEachFormat)
{
    // Symbol placed after each degree value in the expected strings.
    const QString deg(QChar(176));
    // A negative latitude must be shown with S and a positive longitude with E.
    ZEVACoordinate site(-60.5, 24.01);
    struct Case {
        ZEVAGeneralSettings::LatLonFormat format;
        QString both;
        QString longitude;
    };
    // Fractions are split from 0.5° and 0.01°: 0.5° is 30 minutes, 0.01° is 0.6 minutes, which is
    // 36 seconds. Decimal degrees use four decimals, decimal minutes three, and seconds two.
    const Case cases[] = {
        { ZEVAGeneralSettings::DECIMAL_DEGREES, "60.5000" + deg + " S, 24.0100" + deg + " E", "24.0100" + deg + " E" },
        { ZEVAGeneralSettings::DEGREES_DECIMAL_MINUTES, "60" + deg + " 30.000\" S, 24" + deg + " 0.600\" E",
          "24" + deg + " 0.600\" E" },
        { ZEVAGeneralSettings::DEGREES_MINUTES_SECONDS, "60" + deg + " 30' 0.00\" S, 24" + deg + " 0' 36.00\" E",
          "24" + deg + " 0' 36.00\" E" },
    };
    ZEVAGeneralSettings settings;
    for (Case const& test : cases) {
        SCOPED_TRACE(test.format);
        settings.setLatLonFormat(test.format);
        EXPECT_EQ(settings.formatCoordinates(site, ZEVACoordinate::LatLon), test.both);
        EXPECT_EQ(settings.formatLongitude(site), test.longitude);
        // The latitude string is expected to equal the part of the combined string before the ", "
        // separator.
        EXPECT_EQ(settings.formatLatitude(site), test.both.section(", ", 0, 0));
    }
}

} // namespace
