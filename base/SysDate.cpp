/*
 * Converts between calendar fields, whole milliseconds and a double that counts days from
 * 1899-12-30. Decoding runs through split, which rounds to the millisecond, then toStamp, which
 * keeps only years 1 to 9999, and decodeDays, which turns the day number into a date. DateOf and
 * DateTimeToMSecs call split directly on a clamped value, so they also work beyond those years.
 * The only shared data is constant.
 */
#include "base/SysDate.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/QmvError.h"

namespace {

constexpr int kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                   {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// The days of 0001-01-01 (day 1) .. 9999-12-31, the dates the type decodes.
constexpr int64_t kLastDay = 3652059;
// Instants beyond this many days are never split: no cast sees a value past int64 (NaN and
// the infinities fail the test too).
constexpr double kMaxSplitDays = 1e11;

// Splits an instant into days since 0001-01-01 (day 1) and milliseconds of the day; false
// (and zeros) for NaN, the infinities and instants too far out to split.
bool split(TDateTime dt, int64_t& date, int64_t& time) {
    date = time = 0;
    if (!(std::fabs(dt) < kMaxSplitDays)) return false;
    const double whole = std::trunc(dt);
    date = DateDelta + static_cast<int64_t>(whole);
    // The fraction counts forward within the day even below zero: -1.25 gives whole -1 and
    // 21600000 ms, which is 06:00 on 1899-12-29.
    time = std::llround(std::fabs(dt - whole) * MSecsPerDay);
    if (time >= MSecsPerDay) {  // rounding reached the next midnight
        time -= MSecsPerDay;
        // The step follows the sign of dt, away from zero, so a value a hair above -2.0 decodes
        // like -2.0 itself.
        date += dt < 0 ? -1 : 1;
    }
    return true;
}

// The same for the instants of years 1 to 9999 only: false (and zeros) outside.
bool toStamp(TDateTime dt, int64_t& date, int64_t& time) {
    if (split(dt, date, time) && date >= 1 && date <= kLastDay) return true;
    date = time = 0;
    return false;
}

// Days 1 .. kLastDay; anything else gives zeros.
void decodeDays(int64_t days, int& year, int& month, int& day) {
    if (days < 1 || days > kLastDay) {
        year = month = day = 0;
        return;
    }
    constexpr int D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
    int64_t t = days - 1;
    int y = 1 + int(t / D400) * 400;
    t %= D400;
    int64_t i = t / D100, d = t % D100;
    // The last day of a 400-year cycle, t = 146096, divides to a fifth century. Stepping back
    // gives i = 3 and d = 36524, which ends as 31 December of year 400.
    if (i == 4) { --i; d += D100; }
    y += int(i) * 100;
    i = d / D4; d = d % D4;
    y += int(i) * 4;
    i = d / D1; d = d % D1;
    // The same correction for day 366 of a leap year, where d / D1 gives 4.
    if (i == 4) { --i; d += D1; }
    y += int(i);
    const int leap = IsLeapYear(y) ? 1 : 0;
    int m = 1;
    while (d >= kMonthDays[leap][m - 1]) { d -= kMonthDays[leap][m - 1]; ++m; }
    year = y;
    month = m;
    day = int(d) + 1;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
    // out stays untouched on failure. The month is tested before DaysInAMonth sets the last valid
    // day.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    const int leap = IsLeapYear(year) ? 1 : 0;
    int64_t d = day;
    for (int m = 1; m < month; ++m) d += kMonthDays[leap][m - 1];
    const int64_t i = year - 1;
    // For 1899-12-30, d is 364 and i is 1898: 692770 + 474 - 18 + 4 + 364 = 693594, so subtracting
    // DateDelta gives day 0.
    d += i * 365 + i / 4 - i / 100 + i / 400 - DateDelta;
    out = static_cast<double>(d);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return r;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
    if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
        return false;
    out = static_cast<double>(((hour * 60 + min) * 60 + sec) * 1000LL + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return r;
}

void DecodeDate(TDateTime dt, int& year, int& month, int& day) {
    int64_t date, time;
    // The result needs no test: on failure date is 0, and decodeDays turns that into zeros.
    toStamp(dt, date, time);
    decodeDays(date, year, month, day);
}

void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec) {
    int64_t date, time;
    toStamp(dt, date, time);
    hour = int(time / 3600000);
    min = int(time / 60000 % 60);
    sec = int(time / 1000 % 60);
    msec = int(time % 1000);
}

void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
}

int DayOfWeek(TDateTime dt) {
    int64_t date, time;
    if (!toStamp(dt, date, time)) return 0;
    // Day 1 is a Monday and gives 2. Day 693594 leaves 6 and gives 7, Saturday.
    return int(date % 7) + 1;
}

bool InDateRange(TDateTime dt) {
    int64_t date, time;
    return toStamp(dt, date, time);
}

int DateOf(TDateTime dt) {
    // NaN must go first because clamp would pass it through; after the clamp split cannot fail,
    // even for an infinity.
    if (std::isnan(dt)) return 0;
    int64_t date, time;
    split(std::clamp(dt, -kMaxSplitDays / 2, kMaxSplitDays / 2), date, time);
    return int(std::clamp<int64_t>(date - DateDelta, INT_MIN, INT_MAX));
}

int64_t DateTimeToMSecs(TDateTime dt) {
    if (std::isnan(dt)) return 0;
    int64_t date, time;
    split(std::clamp(dt, -kMaxSplitDays / 2, kMaxSplitDays / 2), date, time);
    const int64_t days = date - DateDelta;
    // Below zero the time is subtracted, mirroring split: -1.25 gives -86400000 - 21600000.
    return days >= 0 ? days * MSecsPerDay + time : days * MSecsPerDay - time;
}

TDateTime MSecsToDateTime(int64_t ms) {
    if (ms >= 0) return static_cast<double>(ms / MSecsPerDay) + static_cast<double>(ms % MSecsPerDay) / MSecsPerDay;
    // INT64_MIN has no positive counterpart, so it is taken one millisecond short.
    const int64_t a = ms == INT64_MIN ? INT64_MAX : -ms;
    return -(static_cast<double>(a / MSecsPerDay) + static_cast<double>(a % MSecsPerDay) / MSecsPerDay);
}
