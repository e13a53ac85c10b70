/* Compact date-and-time records, conversions, the system clock and a millisecond clock. */
#ifndef VRX_TIME_H
#define VRX_TIME_H

#include <stdint.h>
#include <sys/time.h>
#include <time.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Bits of ymds_time.ms above the milliseconds (bits 0-9). */
#define VRX_YMDS_MS_MASK 0x3ff
#define VRX_YMDS_DST 0x400       /* daylight-saving time in effect (local time) */
#define VRX_YMDS_UTC 0x800       /* the time is UTC */
#define VRX_YMDS_ZONE_DST 0x1000 /* the local zone is in daylight-saving time */
#define VRX_YMDS_FLAGS 0xfc00

/* 12 bytes, native byte order. */
typedef struct {
    uint32_t seconds; /* since midnight, 0-86399 */
    uint16_t ms;      /* milliseconds and flags */
    uint16_t year;
    uint16_t month; /* 1-12 */
    uint16_t day;   /* 1-31 */
} ymds_time;

/* 20 bytes, native byte order. */
typedef struct {
    int32_t year;
    int32_t month;
    int32_t day;
    int32_t seconds;
    int32_t usec; /* bits 0-19 microseconds, bits 20-25 the ymds flags */
} serv_ymds;

/* 48 bytes, native byte order. */
typedef struct {
    ymds_time ymds;
    char local_zone[8];   /* local zone name at that moment */
    char zone[8];         /* zone name of the ymds part */
    uint32_t tv_sec;      /* seconds since the epoch */
    int32_t tv_usec;
    int32_t day_number;   /* days since 1970-01-01 plus 17 */
    int16_t zone_minutes; /* zone of the ymds part, minutes west of UTC */
    int16_t standard_minutes; /* standard offset of the local zone, minutes west */
    uint16_t yday;        /* day of the year of the ymds part, 0-365 */
    uint16_t reserved;
} time_full;

/* Comparisons: -1, 0, 1. */
int iymds_compare(const ymds_time *a, const ymds_time *b);
int iYmdsCompareMs(const ymds_time *a, const ymds_time *b);
int iymds_compare_serv(const serv_ymds *a, const serv_ymds *b);

void ServFromYmds(serv_ymds *serv, const ymds_time *ymds);
void YmdsFromServ(ymds_time *ymds, const serv_ymds *serv);
int iPackTime(short hours, short minutes, short seconds);
void unpacktime(unsigned int packed, unsigned short *days, unsigned short *hours, unsigned short *minutes,
                unsigned short *seconds);
int iYearFromFile(int year);
void YmdsFromTm(ymds_time *ymds, const struct tm *tm, unsigned short milliseconds, int utc);
void YmdsFromTime_t(ymds_time *ymds, time_t time, unsigned short milliseconds, int utc);

/* a - b in seconds (clamped to 366 days) and in milliseconds (clamped to 21 days). */
int iymds_subtract(const ymds_time *a, const ymds_time *b);
int iYmdsSubtractMs(const ymds_time *a, const ymds_time *b);
/* Local records keep wall-clock arithmetic across daylight-saving changes; UTC records are plain calendar arithmetic. */
void ymds_add_seconds(int seconds, ymds_time *ymds);
void YmdsAddMs(int milliseconds, ymds_time *ymds);
void UtcFromYmds(ymds_time *utc, const ymds_time *local, int zone_minutes);
void MonthDayFromJulian(int year, int day_of_year, int *month, int *day);

time_t TmFromYmds(const ymds_time *ymds, struct tm *tm);
/* A record marked UTC is converted as UTC; zone_seconds is not needed for it. */
time_t time_tAndTmFromYmds(const ymds_time *ymds, struct tm *tm, int zone_seconds);
/* *status is 1, or a message code for an invalid record or a failed conversion. */
time_t time_tFromYmds(const ymds_time *ymds, int *status);
/* Sets the system clock; leaves it alone when the record does not convert. */
int SetTimeYmds(const ymds_time *ymds);

void TimeFullFromTimeval(time_full *full, const struct timeval *time, int utc);
void GetTimeFull(time_full *full, int utc);
void GetTimeYmds(ymds_time *ymds, int utc);

/* Milliseconds clock that holds its value while the system clock steps back by less than a minute. */
uint32_t iGetBtimeTVal(struct timeval *time);
uint32_t getbtime(uint32_t *value);
int btimeGrace(int difference);

/* Test seams: the clock read by the library and the clock setter of SetTimeYmds (NULL: the system's). */
typedef int (*vrx_clock_reader)(struct timeval *now);
typedef int (*vrx_clock_setter)(const struct timeval *time);
void vrx_set_clock_reader(vrx_clock_reader reader);
void vrx_set_clock_setter(vrx_clock_setter setter);

#ifdef __cplusplus
}
#endif

#endif
