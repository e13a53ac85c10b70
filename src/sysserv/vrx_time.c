/*
 * Converts between a 12-byte date record and its 20-byte microsecond form, struct tm, time_t and
 * timeval, and compares, subtracts and adds records. The 12-byte record holds year, month, day,
 * seconds since midnight, and milliseconds sharing a 16-bit word with zone flags. Records flagged
 * UTC go through timegm and gmtime_r. Local records go through mktime and localtime_r, with a
 * second pass when the daylight flag disagrees with the zone rules. The clock is read and set
 * through replaceable function pointers, and a process-wide last value lets the 32-bit millisecond
 * clock ride out small backward steps.
 */
#include "vrx_time.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "vrx_internal.h"
#include "vrx_message.h"

/* The record layouts must keep these exact sizes; a field change that alters one stops the build. */
_Static_assert(sizeof(ymds_time) == 12, "ymds_time is 12 bytes");
_Static_assert(sizeof(serv_ymds) == 20, "serv_ymds is 20 bytes");
_Static_assert(sizeof(time_full) == 48, "time_full is 48 bytes");

#define SECONDS_PER_DAY 86400
#define DIFFERENCE_LIMIT_SECONDS 31622400     /* 366 days */
/* Clamping at 21 days keeps 1814400000 ms below INT_MAX, 2147483647. */
#define DIFFERENCE_LIMIT_MS 1814400000        /* 21 days */
/* The largest whole-second count below the limit: 1814399 * 1000 + 999 = 1814399999. */
#define DIFFERENCE_LIMIT_MS_SECONDS 1814399
#define SERV_USEC_MASK 0xfffff
/* Flag bits 10-15 move to bits 20-25, above the 20 bits of microseconds. */
#define SERV_FLAGS_SHIFT 10
#define BTIME_GRACE_MS 59999
#define ZONE_NAME_SIZE 8

static int system_clock_reader(struct timeval *now) { return gettimeofday(now, NULL); }
static int system_clock_setter(const struct timeval *time) { return settimeofday(time, NULL); }

static vrx_clock_reader clock_reader = system_clock_reader;
static vrx_clock_setter clock_setter = system_clock_setter;

/* Shared by every call of iGetBtimeTVal; the first call adopts the clock value without comparison. */
static uint32_t last_btime = 0;
static int btime_first_call = 1;

void vrx_set_clock_reader(vrx_clock_reader reader) { clock_reader = reader ? reader : system_clock_reader; }
void vrx_set_clock_setter(vrx_clock_setter setter) { clock_setter = setter ? setter : system_clock_setter; }
int vrx_read_clock(struct timeval *now) { return clock_reader(now); }

static int sign_of(long long difference) { return (difference > 0) - (difference < 0); }

static int compare_fields(long long a0, long long b0, long long a1, long long b1, long long a2, long long b2,
                          long long a3, long long b3)
{
    if (a0 != b0)
        return sign_of(a0 - b0);
    if (a1 != b1)
        return sign_of(a1 - b1);
    if (a2 != b2)
        return sign_of(a2 - b2);
    return sign_of(a3 - b3);
}

int iymds_compare(const ymds_time *a, const ymds_time *b)
{
    return compare_fields(a->year, b->year, a->month, b->month, a->day, b->day, a->seconds, b->seconds);
}

int iYmdsCompareMs(const ymds_time *a, const ymds_time *b)
{
    int result = iymds_compare(a, b);
    /* Flag bits are masked off, so records differing only in UTC or DST flags compare equal. */
    return result ? result : sign_of((a->ms & VRX_YMDS_MS_MASK) - (b->ms & VRX_YMDS_MS_MASK));
}

int iymds_compare_serv(const serv_ymds *a, const serv_ymds *b)
{
    int result = compare_fields(a->year, b->year, a->month, b->month, a->day, b->day, a->seconds, b->seconds);
    /* Only the 20 microsecond bits take part; the flags are ignored. */
    return result ? result : sign_of((a->usec & SERV_USEC_MASK) - (b->usec & SERV_USEC_MASK));
}

void ServFromYmds(serv_ymds *serv, const ymds_time *ymds)
{
    serv->year = ymds->year;
    serv->month = ymds->month;
    serv->day = ymds->day;
    serv->seconds = (int32_t)ymds->seconds;
    /* Example: 250 ms with the UTC flag 0x800 gives 0x200000 | 250000. The largest field, 1023 ms,
       is 1023000 and still fits in 20 bits. */
    serv->usec = ((ymds->ms & VRX_YMDS_FLAGS) << SERV_FLAGS_SHIFT) | ((ymds->ms & VRX_YMDS_MS_MASK) * 1000);
}

void YmdsFromServ(ymds_time *ymds, const serv_ymds *serv)
{
    ymds->year = (uint16_t)serv->year;
    ymds->month = (uint16_t)serv->month;
    ymds->day = (uint16_t)serv->day;
    ymds->seconds = (uint32_t)serv->seconds;
    /* Microseconds become whole milliseconds by truncation, so 250999 gives 250. */
    unsigned int milliseconds = ((unsigned int)serv->usec & SERV_USEC_MASK) / 1000;
    unsigned int flags = ((unsigned int)serv->usec >> SERV_FLAGS_SHIFT) & VRX_YMDS_FLAGS;
    ymds->ms = (uint16_t)(flags | (milliseconds & VRX_YMDS_MS_MASK));
}

int iPackTime(short hours, short minutes, short seconds)
{
    /* No range check: 25, 0, 0 gives 90000, more than one day. */
    return hours * 3600 + minutes * 60 + seconds;
}

/* Example: 90061 gives 1 day, hours 25 - 24 = 1, 1 minute and 1 second. Hours stays below 24
   because whole days are taken off first. */
void unpacktime(unsigned int packed, unsigned short *days, unsigned short *hours, unsigned short *minutes,
                unsigned short *seconds)
{
    *days = (unsigned short)(packed / SECONDS_PER_DAY);
    *hours = (unsigned short)(packed / 3600 - 24 * *days);
    *minutes = (unsigned short)((packed / 60) % 60);
    *seconds = (unsigned short)(packed % 60);
}

int iYearFromFile(int year)
{
    /* Values above 100 are full years; 0-49 map to 2000-2049 and 50-100 to 1950-2000. */
    if (year > 100)
        return year;
    return year < 50 ? 2000 + year : 1900 + year;
}

void YmdsFromTm(ymds_time *ymds, const struct tm *tm, unsigned short milliseconds, int utc)
{
    memset(ymds, 0, sizeof *ymds);
    ymds->year = (uint16_t)(tm->tm_year + 1900);
    ymds->month = (uint16_t)(tm->tm_mon + 1);
    ymds->day = (uint16_t)tm->tm_mday;
    ymds->seconds = (uint32_t)((tm->tm_hour * 60 + tm->tm_min) * 60 + tm->tm_sec);
    /* UTC wins over daylight time. Local daylight time sets both DST flags, and a tm_isdst of 0 or
       below sets none. */
    unsigned int flags = utc ? VRX_YMDS_UTC : tm->tm_isdst > 0 ? VRX_YMDS_DST | VRX_YMDS_ZONE_DST : 0;
    ymds->ms = (uint16_t)(flags | (milliseconds & VRX_YMDS_MS_MASK));
}

void YmdsFromTime_t(ymds_time *ymds, time_t time, unsigned short milliseconds, int utc)
{
    struct tm tm;
    if (utc)
        gmtime_r(&time, &tm);
    else
        localtime_r(&time, &tm);
    YmdsFromTm(ymds, &tm, milliseconds, utc);
}

static int is_utc(const ymds_time *ymds) { return (ymds->ms & VRX_YMDS_UTC) != 0; }

/* The record's fields in a struct tm, seconds past a whole day dropped. */
static void fill_tm(struct tm *tm, const ymds_time *ymds, int isdst)
{
    unsigned short days, hours, minutes, seconds;
    /* Only the hours past whole days are kept, so seconds beyond 86399 lose their days here. */
    unpacktime(ymds->seconds, &days, &hours, &minutes, &seconds);
    memset(tm, 0, sizeof *tm);
    tm->tm_year = ymds->year - 1900;
    tm->tm_mon = ymds->month - 1;
    tm->tm_mday = ymds->day;
    tm->tm_hour = hours;
    tm->tm_min = minutes;
    tm->tm_sec = seconds;
    tm->tm_isdst = isdst;
}

static void store_date_and_seconds(ymds_time *ymds, const struct tm *tm)
{
    ymds->year = (uint16_t)(tm->tm_year + 1900);
    ymds->month = (uint16_t)(tm->tm_mon + 1);
    ymds->day = (uint16_t)tm->tm_mday;
    ymds->seconds = (uint32_t)((tm->tm_hour * 60 + tm->tm_min) * 60 + tm->tm_sec);
}

/* The instant of a record taking its daylight flag as given: UTC records through timegm. */
static time_t instant_with_flag(const ymds_time *ymds)
{
    struct tm tm;
    fill_tm(&tm, ymds, (ymds->ms & VRX_YMDS_DST) ? 1 : 0);
    /* tm_isdst comes from the flag rather than -1, so mktime follows the record's daylight flag. */
    return is_utc(ymds) ? timegm(&tm) : mktime(&tm);
}

int iymds_subtract(const ymds_time *a, const ymds_time *b)
{
    /* Same date: the seconds fields subtract directly, without any zone lookup. */
    if (a->year == b->year && a->month == b->month && a->day == b->day)
        return (int)a->seconds - (int)b->seconds;
    /* More than two years apart is beyond the clamp anyway, so the conversions are skipped. */
    if (a->year + 2 < b->year)
        return -DIFFERENCE_LIMIT_SECONDS;
    if (a->year > b->year + 2)
        return DIFFERENCE_LIMIT_SECONDS;
    long long difference = (long long)instant_with_flag(a) - (long long)instant_with_flag(b);
    if (difference > DIFFERENCE_LIMIT_SECONDS)
        return DIFFERENCE_LIMIT_SECONDS;
    if (difference < -DIFFERENCE_LIMIT_SECONDS)
        return -DIFFERENCE_LIMIT_SECONDS;
    return (int)difference;
}

int iYmdsSubtractMs(const ymds_time *a, const ymds_time *b)
{
    int seconds = iymds_subtract(a, b);
    /* Borrowing aligns the signs: a = 10:00:00.200 and b = 09:59:59.900 give 1 s and -700 ms,
       hence 0 s and 300 ms, 300 in all. */
    int milliseconds = (a->ms & VRX_YMDS_MS_MASK) - (b->ms & VRX_YMDS_MS_MASK);
    if (seconds > 0 && milliseconds < 0) {
        seconds -= 1;
        milliseconds += 1000;
    }
    /* Mirror case: -1 s and +700 ms become 0 s and -300 ms. This branch returns at once and checks
       only the negative limit. */
    if (milliseconds > 0 && seconds < 0) {
        seconds += 1;
        milliseconds -= 1000;
        return seconds < -DIFFERENCE_LIMIT_MS_SECONDS ? -DIFFERENCE_LIMIT_MS : seconds * 1000 + milliseconds;
    }
    if (seconds > DIFFERENCE_LIMIT_MS_SECONDS)
        return DIFFERENCE_LIMIT_MS;
    if (seconds < -DIFFERENCE_LIMIT_MS_SECONDS)
        return -DIFFERENCE_LIMIT_MS;
    return seconds * 1000 + milliseconds;
}

/* Plain calendar arithmetic, without any zone. */
static void shift_calendar(int seconds, ymds_time *ymds)
{
    struct tm tm;
    fill_tm(&tm, ymds, 0);
    /* Through timegm and gmtime_r, so no zone or daylight rule touches the result. */
    time_t shifted = timegm(&tm) + seconds;
    gmtime_r(&shifted, &tm);
    store_date_and_seconds(ymds, &tm);
}

/* Local wall-clock arithmetic: whole days across a daylight-saving change keep the time of day. */
static void shift_local(int seconds, ymds_time *ymds)
{
    int isdst = (ymds->ms & VRX_YMDS_DST) ? 1 : 0;
    struct tm tm;
    fill_tm(&tm, ymds, isdst);
    time_t shifted = mktime(&tm) + seconds;
    struct tm result;
    localtime_r(&shifted, &result);
    /* When the result lies on the other side of a change, the start is read again with the
       opposite flag, shifting the instant by that hour. Example: 12:00 standard plus 86400 gives
       13:00 daylight. Reread as 12:00 daylight, the same sum gives 12:00 the next day. */
    if ((result.tm_isdst > 0) != isdst) {
        fill_tm(&tm, ymds, !isdst);
        shifted = mktime(&tm) + seconds;
        localtime_r(&shifted, &result);
    }
    /* Only date and seconds are written; the ms word and its flags stay as they were. */
    store_date_and_seconds(ymds, &result);
}

void ymds_add_seconds(int seconds, ymds_time *ymds)
{
    /* Unsigned addition makes a negative step below midnight wrap past 86400. For example, 100 +
       (-200) gives 4294967196, so it takes the full conversion too. */
    uint32_t sum = ymds->seconds + (uint32_t)seconds;
    if (sum < SECONDS_PER_DAY) {
        ymds->seconds = sum;
        return;
    }
    if (is_utc(ymds))
        shift_calendar(seconds, ymds);
    else
        shift_local(seconds, ymds);
}

void YmdsAddMs(int milliseconds, ymds_time *ymds)
{
    /* C division truncates toward zero, so the remainder is folded into 0-999 below. Examples: 800
       ms plus 1500 gives 1 s and 1300, then 2 s and 300. 100 ms minus 250 gives 0 s and -150, then
       -1 s and 850. */
    int whole_seconds = milliseconds / 1000;
    int rest = (ymds->ms & VRX_YMDS_MS_MASK) + milliseconds - 1000 * whole_seconds;
    if (rest < 0) {
        rest += 1000;
        whole_seconds -= 1;
    } else if (rest > 999) {
        rest -= 1000;
        whole_seconds += 1;
    }
    /* Flag bits are kept; only the milliseconds change. */
    ymds->ms = (uint16_t)((ymds->ms & VRX_YMDS_FLAGS) | rest);
    ymds_add_seconds(whole_seconds, ymds);
}

void UtcFromYmds(ymds_time *utc, const ymds_time *local, int zone_minutes)
{
    *utc = *local;
    if (is_utc(local))
        return;
    /* zone_minutes counts west of UTC, so it is added, and daylight time takes 60 minutes off.
       Example: 300 west with DST set turns 10:00 into 14:00 UTC. */
    int minutes = zone_minutes;
    if (utc->ms & VRX_YMDS_DST) {
        minutes -= 60;
        utc->ms &= (uint16_t)~VRX_YMDS_DST;
    }
    shift_calendar(minutes * 60, utc);
    /* DST is cleared and UTC set; other flag bits such as ZONE_DST stay. */
    utc->ms |= VRX_YMDS_UTC;
}

static int is_leap_year(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

static int days_in_month(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

void MonthDayFromJulian(int year, int day_of_year, int *month, int *day)
{
    int days_in_year = is_leap_year(year) ? 366 : 365;
    /* day_of_year counts from 0 and is clamped into the year: -5 gives day 0, 400 the last day. */
    int remaining = day_of_year < 0 ? 0 : day_of_year >= days_in_year ? days_in_year - 1 : day_of_year;
    int current = 1;
    /* Months are counted from 1 and the result is one less, so months come out from 0. Example:
       day 31 of 2023 takes off January's 31 and stops, giving month 1 and day 1, that is 1
       February. */
    while (remaining >= days_in_month(year, current)) {
        remaining -= days_in_month(year, current);
        ++current;
    }
    *month = current - 1;
    *day = remaining + 1;
}

time_t TmFromYmds(const ymds_time *ymds, struct tm *tm)
{
    fill_tm(tm, ymds, (ymds->ms & VRX_YMDS_DST) ? 1 : 0);
    /* UTC records need one pass, since timegm applies no daylight rule. */
    if (is_utc(ymds))
        return timegm(tm);
    int hour = tm->tm_hour;
    time_t result = mktime(tm);
    /* A changed hour means mktime found the daylight flag wrong for that date and shifted the
       time. The fields are refilled with the flag mktime chose, so the wall-clock time is kept.
       Example: 12:00 flagged standard in summer comes back as 13:00; the second pass gives 12:00
       daylight. */
    if (result == (time_t)-1 || tm->tm_hour == hour)
        return result;
    fill_tm(tm, ymds, tm->tm_isdst);
    return mktime(tm);
}

time_t time_tAndTmFromYmds(const ymds_time *ymds, struct tm *tm, int zone_seconds)
{
    /* TmFromYmds works on a copy, so the caller's record is untouched; on failure tm is zeroed. */
    ymds_time copy = *ymds;
    time_t result = TmFromYmds(&copy, tm);
    if (result == (time_t)-1)
        memset(tm, 0, sizeof *tm);
    return result;
}

static int is_valid_record(const ymds_time *ymds)
{
    return ymds->month >= 1 && ymds->month <= 12 && ymds->day >= 1 &&
           ymds->day <= days_in_month(ymds->year, ymds->month) && ymds->seconds < SECONDS_PER_DAY &&
           (ymds->ms & VRX_YMDS_MS_MASK) <= 999;
}

time_t time_tFromYmds(const ymds_time *ymds, int *status)
{
    /* tzset loads the zone rules and timezone before any local conversion. */
    tzset();
    int result = VRX_SUCCESS;
    time_t time = (time_t)-1;
    /* Checks the calendar: 29 February passes only in a leap year, and seconds and milliseconds
       must lie within a day and a second. */
    if (!is_valid_record(ymds)) {
        result = errno_to_message_va(EINVAL, 1, "time_tFromYmds()");
    } else {
        struct tm tm;
        /* errno is cleared because -1 is also a valid instant, one second before the epoch. Only
           -1 with errno set counts as failure. */
        errno = 0;
        time = time_tAndTmFromYmds(ymds, &tm, (int)timezone);
        if (time == (time_t)-1 && errno != 0)
            result = errno_to_message_va(errno, 1, "time_tFromYmds()");
    }
    if (status)
        *status = result;
    return time;
}

static int apply_clock(void *time)
{
    /* Adapts the setter to the void-pointer callback that vrx_retry_as_root takes. */
    return clock_setter(time);
}

int SetTimeYmds(const ymds_time *ymds)
{
    int status;
    time_t time = time_tFromYmds(ymds, &status);
    if (status != VRX_SUCCESS)
        return status;
    /* The record's milliseconds become the microseconds of the new clock value. */
    struct timeval value = {time, (ymds->ms & VRX_YMDS_MS_MASK) * 1000};
    return vrx_retry_as_root(apply_clock, &value, "SetTimeYmds()");
}

static void copy_zone_name(char *destination, const char *name)
{
    snprintf(destination, ZONE_NAME_SIZE, "%s", name ? name : "");
}

/* Days since 1970-01-01 plus the 17 leap days of 1901-1969. */
static int32_t day_number_of(const struct tm *tm)
{
    int years = tm->tm_year;
    /* tm_year counts from 1900; the year terms count leap days before the year. Example:
       1970-01-01 gives 0 + 69/4 = 17. 2000-01-01 gives 365 * 30 + 99/4 = 10950 + 24 = 10974. */
    return tm->tm_yday + 365 * (years - 70) + (years - 1) / 4 - (years - 1) / 100 + (years + 299) / 400;
}

void TimeFullFromTimeval(time_full *full, const struct timeval *time, int utc)
{
    memset(full, 0, sizeof *full);
    full->tv_sec = (uint32_t)time->tv_sec;
    full->tv_usec = (int32_t)time->tv_usec;
    tzset();
    time_t seconds = time->tv_sec;
    struct tm local;
    localtime_r(&seconds, &local);

    /* The local zone name follows whether daylight time is in effect at that instant. */
    int daylight_now = local.tm_isdst > 0;
    copy_zone_name(full->local_zone, tzname[daylight_now ? 1 : 0]);
    full->standard_minutes = (int16_t)(timezone / 60);
    unsigned int flags = daylight_now ? VRX_YMDS_ZONE_DST : 0;

    struct tm chosen;
    if (utc) {
        gmtime_r(&seconds, &chosen);
        full->zone_minutes = 0;
        copy_zone_name(full->zone, "UTC");
        flags |= VRX_YMDS_UTC;
    } else {
        chosen = local;
        /* timezone is the standard offset, so zone_minutes stays standard even in daylight time;
           the DST flag carries the difference. */
        full->zone_minutes = full->standard_minutes;
        copy_zone_name(full->zone, full->local_zone);
        if (daylight_now)
            flags |= VRX_YMDS_DST;
    }
    store_date_and_seconds(&full->ymds, &chosen);
    /* Milliseconds are truncated from microseconds; ZONE_DST is set for UTC records too. */
    full->ymds.ms = (uint16_t)(flags | ((time->tv_usec / 1000) & VRX_YMDS_MS_MASK));
    full->yday = (uint16_t)chosen.tm_yday;
    full->day_number = day_number_of(&chosen);
}

void GetTimeFull(time_full *full, int utc)
{
    struct timeval now;
    vrx_read_clock(&now);
    TimeFullFromTimeval(full, &now, utc);
}

void GetTimeYmds(ymds_time *ymds, int utc)
{
    time_full full;
    GetTimeFull(&full, utc);
    *ymds = full.ymds;
}

uint32_t iGetBtimeTVal(struct timeval *time)
{
    struct timeval now;
    vrx_read_clock(&now);
    uint32_t value = (uint32_t)((uint64_t)now.tv_sec * 1000u + (uint64_t)(now.tv_usec / 1000));
    /* The value is milliseconds since the epoch cut to 32 bits, so it wraps. A step back of 1 to
       59999 ms makes last - value small, and the last value is kept: last 100000 and now 99000
       give 100000. A forward step or a step back of a minute or more makes the difference large,
       and the new value is taken. */
    if (!btime_first_call && (uint32_t)(last_btime - value) <= BTIME_GRACE_MS && value != last_btime)
        value = last_btime;
    /* Storing the held value keeps the clock flat until real time passes it again. */
    last_btime = value;
    btime_first_call = 0;
    if (time)
        *time = now;
    return value;
}

uint32_t getbtime(uint32_t *value)
{
    *value = iGetBtimeTVal(NULL);
    return *value;
}

int btimeGrace(int difference)
{
    /* Differences from -59999 to -1 ms, the range iGetBtimeTVal hides, count as 0: -500 gives 0,
       -60000 stays. */
    return difference >= -BTIME_GRACE_MS && difference <= -1 ? 0 : difference;
}
