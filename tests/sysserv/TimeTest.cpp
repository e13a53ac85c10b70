/*
 * Tests the vrx time conversions between ymds_time records, serv_ymds, time_t, timeval and
 * time_full, and the clock hooks used to set and read the time. A ymds_time holds year, month,
 * day, seconds of the day, and a 16-bit ms field whose bits from 10 up carry the DST, UTC and
 * ZONE_DST flags. record ORs the flags into ms, and describe prints every field and flag so that
 * records are compared as strings. The fixture pins TZ to a central European rule string so local
 * results hold on any machine, and restores TZ and both clock hooks afterwards.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

#include "SysservTestSupport.h"
#include "vrx_message.h"
#include "vrx_time.h"

using namespace sysserv_test;

namespace {

// Central European time with its daylight-saving rules, independent of installed zone files.
const char* kZone = "CET-1CEST,M3.5.0,M10.5.0/3";

ymds_time record(int year, int month, int day, int hour, int minute, int second, int ms = 0, int flags = 0)
{
    ymds_time r{};
    r.year = static_cast<uint16_t>(year);
    r.month = static_cast<uint16_t>(month);
    r.day = static_cast<uint16_t>(day);
    // For example, 13:14:15 gives (13*60+14)*60+15 = 47655.
    r.seconds = static_cast<uint32_t>((hour * 60 + minute) * 60 + second);
    // The flags sit above the millisecond bits, so ms must stay within VRX_YMDS_MS_MASK.
    r.ms = static_cast<uint16_t>(ms | flags);
    return r;
}

std::string describe(const ymds_time& r)
{
    char text[64];
    // For example, 12:00 and 500 ms print as "2024-07-01 43200.500 flags", followed by the flags
    // in hex. A difference in any field or flag shows in the failing string.
    snprintf(text, sizeof text, "%04d-%02d-%02d %05u.%03d flags %x", r.year, r.month, r.day, r.seconds,
             r.ms & VRX_YMDS_MS_MASK, r.ms & VRX_YMDS_FLAGS);
    return text;
}

class TimeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* zone = getenv("TZ");
        hadZone_ = zone != nullptr;
        previousZone_ = zone ? zone : "";
        // The rule puts CET one hour east of UTC, with CEST from the last Sunday of March to the
        // last Sunday of October ending at 03:00. Every expected offset below rests on this rule.
        setenv("TZ", kZone, 1);
        tzset();
    }
    void TearDown() override
    {
        if (hadZone_)
            setenv("TZ", previousZone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        // Clears the hooks so that a fake reader or recording setter from one test does not reach
        // the next.
        vrx_set_clock_reader(nullptr);
        vrx_set_clock_setter(nullptr);
    }

private:
    bool hadZone_ = false;
    std::string previousZone_;
};

TEST_F(TimeTest, SmallConversions)
{
    struct {
        int in, out;
    } years[] = {{49, 2049}, {50, 1950}, {100, 2000}, {101, 101}, {2024, 2024}, {0, 2000}};
    for (const auto& y : years)
        EXPECT_EQ(iYearFromFile(y.in), y.out) << y.in;

    unsigned short d, h, m, s;
    // 90061 = 86400 + 3600 + 60 + 1, one each of day, hour, minute and second.
    unpacktime(90061, &d, &h, &m, &s);
    EXPECT_EQ(std::vector<int>({d, h, m, s}), std::vector<int>({1, 1, 1, 1}));
    unpacktime(86399, &d, &h, &m, &s);
    EXPECT_EQ(std::vector<int>({d, h, m, s}), std::vector<int>({0, 23, 59, 59}));
    // Inverse of unpacktime without the day: 3600 + 60 + 1 = 3661.
    EXPECT_EQ(iPackTime(1, 1, 1), 3661);
    EXPECT_EQ(iPackTime(23, 59, 59), 86399);
}

TEST_F(TimeTest, Comparisons)
{
    struct {
        ymds_time a, b;
        // seconds is the expected iymds_compare sign, which ignores milliseconds; withMs includes
        // them. Flags play no part: 00:00:00.500 local against 00:00:00.020 UTC gives 0, then 1
        // with ms, and the DST flag alone makes no difference.
        int seconds, withMs;
    } cases[] = {
        {record(2024, 3, 1, 0, 0, 10), record(2024, 3, 1, 0, 0, 5), 1, 1},
        {record(2023, 12, 31, 23, 0, 0), record(2024, 1, 1, 0, 0, 0), -1, -1},
        {record(2024, 2, 1, 0, 0, 0), record(2024, 1, 31, 0, 0, 0), 1, 1},
        {record(2024, 1, 2, 0, 0, 0), record(2024, 1, 1, 23, 0, 0), 1, 1},
        {record(2024, 1, 1, 0, 0, 0, 500), record(2024, 1, 1, 0, 0, 0, 20, VRX_YMDS_UTC), 0, 1},
        {record(2024, 1, 1, 0, 0, 0, 5, VRX_YMDS_DST), record(2024, 1, 1, 0, 0, 0, 5), 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(iymds_compare(&c.a, &c.b), c.seconds) << describe(c.a);
        EXPECT_EQ(iYmdsCompareMs(&c.a, &c.b), c.withMs) << describe(c.a);
        // Swapping the arguments must flip the sign.
        EXPECT_EQ(iymds_compare(&c.b, &c.a), -c.seconds) << describe(c.a);
        serv_ymds sa, sb;
        ServFromYmds(&sa, &c.a);
        ServFromYmds(&sb, &c.b);
        // The serv_ymds comparison keeps milliseconds, so it follows withMs.
        EXPECT_EQ(iymds_compare_serv(&sa, &sb), c.withMs) << describe(c.a);
    }
}

TEST_F(TimeTest, ServRoundTripKeepsMillisecondsAndFlags)
{
    for (int flags : {0, VRX_YMDS_DST, VRX_YMDS_UTC, VRX_YMDS_DST | VRX_YMDS_ZONE_DST, VRX_YMDS_FLAGS}) {
        for (int ms : {0, 1, 499, 999}) {
            ymds_time original = record(2024, 7, 15, 13, 14, 15, ms, flags);
            serv_ymds serv;
            ServFromYmds(&serv, &original);
            // The low 20 bits hold microseconds, up to 999000 for 999 ms. Bits 20 to 25 hold the
            // six flag bits shifted down by 10.
            EXPECT_EQ(serv.usec & 0xfffff, ms * 1000);
            EXPECT_EQ((serv.usec >> 20) & 0x3f, flags >> 10);
            ymds_time back;
            YmdsFromServ(&back, &serv);
            // The trip back must reproduce every byte, flags and milliseconds included.
            EXPECT_EQ(memcmp(&back, &original, sizeof back), 0) << describe(original);
        }
    }
}

TEST_F(TimeTest, Differences)
{
    struct {
        ymds_time a, b;
        // Differences beyond a year are expected as ±31622400 s (366 days), as the 2020 and 2023
        // cases show.
        int seconds;
    } cases[] = {
        {record(2024, 3, 1, 0, 0, 10), record(2024, 3, 1, 0, 0, 5), 5},
        {record(2024, 3, 1, 0, 0, 0), record(2020, 3, 1, 0, 0, 0), 31622400},
        {record(2020, 3, 1, 0, 0, 0), record(2024, 3, 1, 0, 0, 0), -31622400},
        {record(2024, 3, 2, 0, 0, 0), record(2024, 3, 1, 23, 59, 0), 60},
        {record(2023, 1, 1, 0, 0, 0), record(2024, 12, 31, 0, 0, 0), -31622400},
        // The daylight flag says which offset the wall-clock time has.
        {record(2024, 3, 31, 12, 0, 0, 0, VRX_YMDS_DST), record(2024, 3, 30, 12, 0, 0), 82800},
        // UTC records are UTC, also next to local ones.
        {record(2024, 1, 2, 0, 0, 0, 0, VRX_YMDS_UTC), record(2024, 1, 1, 1, 0, 0), 86400},
    };
    // For example, 2024-03-31 12:00 with DST against 2024-03-30 12:00 without it is 86400 - 3600 =
    // 82800. In the UTC case, 01:00 CET is 00:00 UTC, so the difference is one full day.
    for (const auto& c : cases)
        EXPECT_EQ(iymds_subtract(&c.a, &c.b), c.seconds) << describe(c.a) << " - " << describe(c.b);

    struct {
        ymds_time a, b;
        // Millisecond differences are expected to stop at ±1814400000 (21 days), so 30 days gives
        // that limit. 21 days less 1 ms is still exact at 1814399999.
        int ms;
    } msCases[] = {
        {record(2024, 3, 1, 0, 0, 10, 100), record(2024, 3, 1, 0, 0, 9, 900), 200},
        {record(2024, 3, 1, 0, 0, 9, 900), record(2024, 3, 1, 0, 0, 10, 100), -200},
        {record(2024, 3, 1, 0, 0, 10, 0), record(2024, 3, 1, 0, 0, 10, 999), -999},
        {record(2024, 3, 31, 0, 0, 0), record(2024, 3, 1, 0, 0, 0), 1814400000},
        {record(2024, 3, 1, 0, 0, 0), record(2024, 3, 31, 0, 0, 0), -1814400000},
        {record(2024, 3, 22, 0, 0, 0, 0), record(2024, 3, 1, 0, 0, 0, 1), 1814399999},
    };
    for (const auto& c : msCases)
        EXPECT_EQ(iYmdsSubtractMs(&c.a, &c.b), c.ms) << describe(c.a) << " - " << describe(c.b);
}

TEST_F(TimeTest, AddingSeconds)
{
    struct {
        ymds_time start;
        int seconds;
        // Milliseconds and flags carry through unchanged, such as the 7 ms of the first case.
        ymds_time expected;
    } cases[] = {
        {record(2024, 5, 1, 23, 30, 0, 7), 3600, record(2024, 5, 2, 0, 30, 0, 7)},
        {record(2023, 12, 31, 23, 30, 0), 3600, record(2024, 1, 1, 0, 30, 0)},
        {record(2024, 5, 2, 0, 30, 0), -3600, record(2024, 5, 1, 23, 30, 0)},
        {record(2024, 2, 28, 12, 0, 0), 86400, record(2024, 2, 29, 12, 0, 0)},
        // Whole days across the change to daylight-saving time keep the wall clock and the flags.
        {record(2024, 3, 30, 12, 0, 0), 86400, record(2024, 3, 31, 12, 0, 0)},
        {record(2024, 10, 26, 12, 0, 0, 0, VRX_YMDS_DST | VRX_YMDS_ZONE_DST), 86400,
         record(2024, 10, 27, 12, 0, 0, 0, VRX_YMDS_DST | VRX_YMDS_ZONE_DST)},
        // UTC records are plain calendar arithmetic, also across the local change.
        {record(2024, 3, 31, 0, 30, 0, 0, VRX_YMDS_UTC), 7200, record(2024, 3, 31, 2, 30, 0, 0, VRX_YMDS_UTC)},
        {record(2024, 3, 30, 23, 30, 0, 0, VRX_YMDS_UTC), 3 * 3600,
         record(2024, 3, 31, 2, 30, 0, 0, VRX_YMDS_UTC)},
    };
    for (const auto& c : cases) {
        ymds_time r = c.start;
        ymds_add_seconds(c.seconds, &r);
        EXPECT_EQ(describe(r), describe(c.expected)) << describe(c.start) << " + " << c.seconds;
    }

    struct {
        ymds_time start;
        int ms;
        // For example, 5.600 s less 1500 ms borrows a second to give 4.100, and 23:59:59.999 plus
        // 1 ms rolls into the next day.
        ymds_time expected;
    } msCases[] = {
        {record(2024, 5, 1, 0, 0, 5, 0), -1, record(2024, 5, 1, 0, 0, 4, 999)},
        {record(2024, 5, 1, 0, 0, 5, 600), 1500, record(2024, 5, 1, 0, 0, 7, 100)},
        {record(2024, 5, 1, 0, 0, 5, 600), -1500, record(2024, 5, 1, 0, 0, 4, 100)},
        {record(2024, 5, 1, 0, 0, 5, 600, VRX_YMDS_UTC), -2600, record(2024, 5, 1, 0, 0, 3, 0, VRX_YMDS_UTC)},
        {record(2024, 5, 1, 23, 59, 59, 999), 1, record(2024, 5, 2, 0, 0, 0, 0)},
    };
    for (const auto& c : msCases) {
        ymds_time r = c.start;
        YmdsAddMs(c.ms, &r);
        EXPECT_EQ(describe(r), describe(c.expected)) << describe(c.start) << " + " << c.ms << " ms";
    }
}

TEST_F(TimeTest, UtcFromLocalRecords)
{
    struct {
        ymds_time local;
        // Minutes added to the local time to reach UTC, with the DST flag taking off one more
        // hour. So 12:00 with DST and -120 gives 12:00 - 2 h - 1 h = 09:00, and 22:00 with +300
        // gives 03:00 the next day.
        int zoneMinutes;
        ymds_time expected;
    } cases[] = {
        {record(2024, 7, 1, 12, 0, 0, 0, VRX_YMDS_DST | VRX_YMDS_ZONE_DST), -120,
         record(2024, 7, 1, 9, 0, 0, 0, VRX_YMDS_UTC | VRX_YMDS_ZONE_DST)},
        {record(2024, 1, 1, 0, 30, 0, 250), -60, record(2023, 12, 31, 23, 30, 0, 250, VRX_YMDS_UTC)},
        {record(2024, 1, 1, 22, 0, 0), 300, record(2024, 1, 2, 3, 0, 0, 0, VRX_YMDS_UTC)},
        // Right after the local change to daylight-saving time.
        {record(2024, 3, 31, 4, 0, 0, 0, VRX_YMDS_DST), -60, record(2024, 3, 31, 2, 0, 0, 0, VRX_YMDS_UTC)},
        {record(2024, 5, 5, 5, 5, 5, 0, VRX_YMDS_UTC | VRX_YMDS_DST), -60,
         record(2024, 5, 5, 5, 5, 5, 0, VRX_YMDS_UTC | VRX_YMDS_DST)},
    };
    for (const auto& c : cases) {
        ymds_time utc;
        // The result gains the UTC flag, loses DST and keeps ZONE_DST and the milliseconds. A
        // record already marked UTC comes back unchanged.
        UtcFromYmds(&utc, &c.local, c.zoneMinutes);
        EXPECT_EQ(describe(utc), describe(c.expected)) << describe(c.local);
    }
}

TEST_F(TimeTest, MonthAndDayOfTheYear)
{
    struct {
        // month and yday both count from 0. Day 59 is March 1 in 2023 and 1900, but February 29 in
        // 2024 and 2000. Days past the year's end give December 31, and negative days give January
        // 1.
        int year, yday, month, day;
    } cases[] = {
        {2023, 0, 0, 1},    {2023, 59, 2, 1},    {2024, 59, 1, 29},  {2023, 364, 11, 31},
        {2023, 334, 11, 1}, {2024, 365, 11, 31}, {2000, 59, 1, 29},  {1900, 59, 2, 1},
        {2023, 400, 11, 31}, {2023, -3, 0, 1},
    };
    for (const auto& c : cases) {
        // Set to -1 so that an output the call never writes fails the check.
        int month = -1, day = -1;
        MonthDayFromJulian(c.year, c.yday, &month, &day);
        EXPECT_EQ(month, c.month) << c.year << " day " << c.yday;
        EXPECT_EQ(day, c.day) << c.year << " day " << c.yday;
    }
}

TEST_F(TimeTest, RecordsToTimeT)
{
    struct {
        ymds_time r;
        // 2024-01-01 01:00 CET and 2024-07-01 12:00 CEST are 00:00 and 10:00 UTC, giving
        // 1704067200 and 1719828000. 12:00 UTC is 7200 s later, at 1719835200.
        time_t expected;
    } cases[] = {
        {record(1970, 1, 1, 0, 0, 0, 0, VRX_YMDS_UTC), 0},
        // UTC records are converted once, never shifted by the zone.
        {record(2024, 1, 1, 0, 0, 0, 0, VRX_YMDS_UTC), 1704067200},
        {record(2024, 7, 1, 12, 0, 0, 0, VRX_YMDS_UTC | VRX_YMDS_ZONE_DST), 1719835200},
        {record(2024, 1, 1, 1, 0, 0), 1704067200},
        {record(2024, 7, 1, 12, 0, 0, 0, VRX_YMDS_DST), 1719828000},
        // A wrong daylight flag is corrected by the conversion.
        {record(2024, 7, 1, 12, 0, 0), 1719828000},
        {record(2024, 1, 1, 1, 0, 0, 0, VRX_YMDS_DST), 1704067200},
    };
    for (const auto& c : cases) {
        int status = 0;
        EXPECT_EQ(time_tFromYmds(&c.r, &status), c.expected) << describe(c.r);
        EXPECT_EQ(status, VRX_SUCCESS);
        struct tm tm;
        EXPECT_EQ(time_tAndTmFromYmds(&c.r, &tm, -3600), c.expected) << describe(c.r);
        // The filled tm must hold the record's own time of day, for example 43200 s for 12:00.
        EXPECT_EQ(tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec, static_cast<int>(c.r.seconds));
    }
    ymds_time made;
    // Only the low bits of 1234 ms survive (1234 & 0x3ff), and the local July record gets DST and
    // ZONE_DST. With the last argument 1, the same instant becomes 10:00 with the UTC flag alone.
    YmdsFromTime_t(&made, 1719828000, 1234, 0);
    EXPECT_EQ(describe(made), describe(record(2024, 7, 1, 12, 0, 0, 1234 & 0x3ff, VRX_YMDS_DST | VRX_YMDS_ZONE_DST)));
    YmdsFromTime_t(&made, 1719828000, 5, 1);
    EXPECT_EQ(describe(made), describe(record(2024, 7, 1, 10, 0, 0, 5, VRX_YMDS_UTC)));
}

TEST_F(TimeTest, InvalidRecordsDoNotConvert)
{
    const ymds_time invalid[] = {
        record(2024, 13, 1, 0, 0, 0), record(2024, 0, 1, 0, 0, 0),  record(2024, 2, 30, 0, 0, 0),
        record(2023, 2, 29, 0, 0, 0), record(2024, 4, 0, 0, 0, 0),  record(2024, 4, 31, 0, 0, 0),
        record(2024, 4, 1, 24, 0, 0), record(2024, 4, 1, 0, 0, 0, 1000),
    };
    for (const auto& r : invalid) {
        int status = VRX_SUCCESS;
        EXPECT_EQ(time_tFromYmds(&r, &status), static_cast<time_t>(-1)) << describe(r);
        EXPECT_TRUE(is_message_errno(status, EINVAL)) << describe(r);
    }
}

std::vector<timeval> settings;
// Number of calls that recordingSetter still refuses with EPERM before it starts recording.
int clockFailures = 0;

int recordingSetter(const timeval* time)
{
    if (clockFailures > 0) {
        --clockFailures;
        errno = EPERM;
        return -1;
    }
    // Each accepted setting is kept so that the tests can check the instant that was passed.
    settings.push_back(*time);
    return 0;
}

// Refuses any effective user but root, like the system clock.
int rootOnlySetter(const timeval* time)
{
    if (geteuid() != 0) {
        errno = EPERM;
        return -1;
    }
    settings.push_back(*time);
    return 0;
}

TEST_F(TimeTest, SetTimeUsesTheConvertedInstant)
{
    settings.clear();
    clockFailures = 0;
    vrx_set_clock_setter(recordingSetter);
    ymds_time utc = record(2024, 1, 1, 0, 0, 0, 250, VRX_YMDS_UTC);
    EXPECT_EQ(SetTimeYmds(&utc), VRX_SUCCESS);
    ymds_time local = record(2024, 7, 1, 12, 0, 0, 0, VRX_YMDS_DST);
    EXPECT_EQ(SetTimeYmds(&local), VRX_SUCCESS);
    // 250 ms becomes tv_usec 250000, and the local July record with DST is set as 10:00 UTC,
    // 1719828000.
    ASSERT_EQ(settings.size(), 2u);
    EXPECT_EQ(settings[0].tv_sec, 1704067200);
    EXPECT_EQ(settings[0].tv_usec, 250000);
    EXPECT_EQ(settings[1].tv_sec, 1719828000);

    ymds_time invalid = record(2024, 2, 30, 0, 0, 0);
    // The invalid record returns EINVAL before the setter is called, so no third setting appears.
    EXPECT_TRUE(is_message_errno(SetTimeYmds(&invalid), EINVAL));
    EXPECT_EQ(settings.size(), 2u) << "the clock was set from an invalid record";
}

TEST_F(TimeTest, SetTimeRetriesAsRootAndRestoresTheIds)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to switch effective ids";
    ChildResult child = runInChild([] {
        settings.clear();
        vrx_set_clock_setter(rootOnlySetter);
        // The group is set first, while still root. The effective ids become non-root and the
        // saved ids stay 0, so switching back to root remains possible.
        if (setresgid(static_cast<gid_t>(-1), 65534, 0) != 0 || setresuid(static_cast<uid_t>(-1), 65534, 0) != 0)
            return 10;
        ymds_time utc = record(2024, 1, 1, 0, 0, 0, 0, VRX_YMDS_UTC);
        // rootOnlySetter refuses the first try. The output "1 1 65534 65534" shows one setting
        // recorded after the retry and both effective ids back to non-root.
        int result = SetTimeYmds(&utc);
        printf("%d %zu %d %d", result, settings.size(), static_cast<int>(geteuid()), static_cast<int>(getegid()));
        return 0;
    });
    EXPECT_EQ(child.exitCode, 0) << child.err;
    EXPECT_EQ(child.out, "1 1 65534 65534");

    ChildResult refused = runInChild([] {
        vrx_set_clock_setter(rootOnlySetter);
        // With all three ids non-root there is no way back to root, so the call must fail with
        // EPERM and keep the effective user.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            return 10;
        ymds_time utc = record(2024, 1, 1, 0, 0, 0, 0, VRX_YMDS_UTC);
        int result = SetTimeYmds(&utc);
        return is_message_errno(result, EPERM) && geteuid() == 65534 ? 0 : 1;
    });
    EXPECT_EQ(refused.exitCode, 0) << refused.err;
}

TEST_F(TimeTest, FullRecords)
{
    struct {
        timeval time;
        int utc;
        ymds_time ymds;
        const char* localZone;
        const char* zone;
        int zoneMinutes;
        int yday;
        // day_number counts days since 1970-01-01 plus 17: it is 17 at the epoch and 10957 + 17 =
        // 10974 on 2000-01-01.
        int dayNumber;
    } cases[] = {
        {{0, 0}, 1, record(1970, 1, 1, 0, 0, 0, 0, VRX_YMDS_UTC), "CET", "UTC", 0, 0, 17},
        {{0, 0}, 0, record(1970, 1, 1, 1, 0, 0), "CET", "CET", -60, 0, 17},
        {{946684800, 123456}, 1, record(2000, 1, 1, 0, 0, 0, 123, VRX_YMDS_UTC), "CET", "UTC", 0, 0, 10974},
        {{1719828000, 999999}, 0, record(2024, 7, 1, 12, 0, 0, 999, VRX_YMDS_DST | VRX_YMDS_ZONE_DST), "CEST",
         "CEST", -60, 182, 19905 + 17},
        {{1719828000, 0}, 1, record(2024, 7, 1, 10, 0, 0, 0, VRX_YMDS_UTC | VRX_YMDS_ZONE_DST), "CEST", "UTC", 0,
         182, 19905 + 17},
        {{1735689599, 0}, 1, record(2024, 12, 31, 23, 59, 59, 0, VRX_YMDS_UTC), "CET", "UTC", 0, 365,
         20088 + 17},
    };
    for (const auto& c : cases) {
        time_full full;
        // Filled with 0x77 so that any field the conversion leaves unwritten, such as reserved,
        // shows up as wrong.
        memset(&full, 0x77, sizeof full);
        TimeFullFromTimeval(&full, &c.time, c.utc);
        // Microseconds are cut, not rounded: 123456 gives 123 ms and 999999 gives 999 ms.
        EXPECT_EQ(describe(full.ymds), describe(c.ymds)) << c.time.tv_sec;
        // local_zone names the zone in force locally even for UTC records; zone names the zone the
        // record is in.
        EXPECT_STREQ(full.local_zone, c.localZone);
        EXPECT_STREQ(full.zone, c.zone);
        EXPECT_EQ(full.tv_sec, static_cast<uint32_t>(c.time.tv_sec));
        EXPECT_EQ(full.tv_usec, c.time.tv_usec);
        // zone_minutes is -60 for every local record here, summer included, and 0 for UTC.
        EXPECT_EQ(full.zone_minutes, c.zoneMinutes);
        EXPECT_EQ(full.standard_minutes, -60);
        EXPECT_EQ(full.yday, c.yday);
        EXPECT_EQ(full.day_number, c.dayNumber) << c.time.tv_sec;
        EXPECT_EQ(full.reserved, 0);
    }
}

timeval fakeNow{};

// Returns whatever fakeNow holds and reports success, so each test sets the instant it needs.
int readFakeClock(timeval* now)
{
    *now = fakeNow;
    return 0;
}

TEST_F(TimeTest, ClockReadingsFollowTheReader)
{
    vrx_set_clock_reader(readFakeClock);
    fakeNow = {1719828000, 500000};
    ymds_time now;
    // With 0 the record comes out local and with 1 as UTC, per the expected flags. 500000 µs
    // appears as 500 ms.
    GetTimeYmds(&now, 0);
    EXPECT_EQ(describe(now), describe(record(2024, 7, 1, 12, 0, 0, 500, VRX_YMDS_DST | VRX_YMDS_ZONE_DST)));
    time_full full;
    GetTimeFull(&full, 1);
    EXPECT_EQ(describe(full.ymds), describe(record(2024, 7, 1, 10, 0, 0, 500, VRX_YMDS_UTC | VRX_YMDS_ZONE_DST)));
}

TEST_F(TimeTest, MillisecondClockIgnoresSmallBackwardSteps)
{
    vrx_set_clock_reader(readFakeClock);
    fakeNow = {1719828000, 250000};
    // Milliseconds since 1970 cut to 32 bits by the uint32_t cast. getbtime both returns this
    // value and stores it.
    const uint32_t start = static_cast<uint32_t>(1719828000ull * 1000 + 250);
    uint32_t value = 0;
    EXPECT_EQ(getbtime(&value), start);
    EXPECT_EQ(value, start);

    fakeNow = {1719828000 - 30, 250000};
    timeval read{};
    // 30 s back lies within btimeGrace's 60 s, so the previous value is held while read still gets
    // the raw reading.
    EXPECT_EQ(iGetBtimeTVal(&read), start) << "30 s back holds the value";
    EXPECT_EQ(read.tv_sec, 1719828000 - 30);
    fakeNow = {1719828000 + 1, 0};
    // From .250 s to the next whole second is 750 ms after start.
    EXPECT_EQ(iGetBtimeTVal(nullptr), start + 750);
    fakeNow = {1719828000 - 120, 0};
    // 120 s back from .250 is -120250 ms, beyond the grace, so the value drops: start + 750 -
    // 121000.
    EXPECT_EQ(iGetBtimeTVal(nullptr), start + 750 - 121000) << "2 minutes back is passed on";

    struct {
        int in, out;
    } grace[] = {{-1, 0}, {-59999, 0}, {-60000, -60000}, {0, 0}, {5, 5}, {-100000, -100000}};
    for (const auto& g : grace)
        EXPECT_EQ(btimeGrace(g.in), g.out) << g.in;
}

}  // namespace
