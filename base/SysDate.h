#pragma once
// The class library's date-time type: a double count of days from 1899-12-30 whose fraction
// is the time of day. Decoding rounds to the whole millisecond first.
#include <cstdint>

using TDateTime = double;

inline constexpr int64_t MSecsPerDay = 86400000;
// Days from 0001-01-01 (day 1) to 1899-12-30.
inline constexpr int DateDelta = 693594;

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);

bool TryEncodeDate(int year, int month, int day, TDateTime& out);
// Raises EConvertError "Invalid argument to date encode" on a date that does not exist.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
// Raises EConvertError "Invalid argument to time encode".
TDateTime EncodeTime(int hour, int min, int sec, int msec);

// Whether an instant lies in the years 1 to 9999 (after rounding to the millisecond). The
// decoders give zeros for any other value, NaN and the infinities included.
bool InDateRange(TDateTime dt);
void DecodeDate(TDateTime dt, int& year, int& month, int& day);
void DecodeTime(TDateTime dt, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime dt, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);
// 1 = Sunday .. 7 = Saturday; 0 outside the years 1 to 9999.
int DayOfWeek(TDateTime dt);

// The whole days of a date-time (its date part, as the class library truncates it); 0 for
// NaN, and held within the range of int.
int DateOf(TDateTime dt);

// An instant as whole milliseconds from 1899-12-30 00:00 (date part plus rounded time of
// day, as the class library decodes it), and back. NaN gives 0; an instant is held within
// 5e10 days either way.
int64_t DateTimeToMSecs(TDateTime dt);
TDateTime MSecsToDateTime(int64_t ms);
