/*
 * Pins day-number dates: whole days from 30 December 1899, with the time of day as the fraction.
 * Known dates go through encoding, decoding, weekday and millisecond conversion, then come values
 * at and beyond both ends of the years 1 to 9999. Bad calendar input must throw, while an
 * out-of-range instant decodes quietly to zeros.
 */
#include <gtest/gtest.h>
#include "common/QtPrinters.h"

#include "base/QmvError.h"
#include "base/SysDate.h"

#include <climits>
#include <limits>

TEST(SysDate, EncodeMatchesTheClassLibrary) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2000, 1, 1), 36526.0);
    EXPECT_EQ(EncodeDate(2001, 12, 31), 37256.0);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593.0);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465.0);
    // 2001 is no leap year, so 29 February is refused instead of rolling into March; 2000 divides
    // by 400 and has that day.
    EXPECT_THROW(EncodeDate(2001, 2, 29), EConvertError);
    EXPECT_NO_THROW(EncodeDate(2000, 2, 29));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_DOUBLE_EQ(EncodeTime(12, 0, 0, 0), 0.5);
}

TEST(SysDate, DecodeRoundsToTheMillisecond) {
    int h, m, s, ms;
    // 10:01:00 less 10:00:00 is a minute, not 59.999 s.
    const double d = EncodeTime(10, 1, 0, 0) - EncodeTime(10, 0, 0, 0);
    DecodeTime(d, h, m, s, ms);
    // Folding the fields into milliseconds makes a minute decoded as 59.999 s show up as 59999.
    EXPECT_EQ(h * 3600000 + m * 60000 + s * 1000 + ms, 60000);
    EXPECT_EQ(DateTimeToMSecs(EncodeDate(2001, 3, 15) + EncodeTime(10, 1, 0, 0)) -
                  DateTimeToMSecs(EncodeDate(2001, 3, 15) + EncodeTime(10, 0, 0, 0)),
              60000);
    // Just below midnight rounds into the next day.
    int y, mo, da;
    // The value is 8.64 microseconds short of midnight, so the rounding must carry through day,
    // month and year.
    DecodeDateTime(EncodeDate(2001, 12, 31) + 0.9999999999, y, mo, da, h, m, s, ms);
    EXPECT_EQ(y, 2002);
    EXPECT_EQ(mo, 1);
    EXPECT_EQ(da, 1);
    EXPECT_EQ(h + m + s + ms, 0);
}

TEST(SysDate, DecodeEveryDayOfFourCenturies) {
    for (int y = 1900; y <= 2300; ++y)
        for (int mo = 1; mo <= 12; ++mo)
            for (int d = 1; d <= DaysInAMonth(y, mo); ++d) {
                int yy, mm, dd;
                // The added 0.75 is 18:00; rounding the day instead of cutting the fraction off
                // would give the next date.
                DecodeDate(EncodeDate(y, mo, d) + 0.75, yy, mm, dd);
                ASSERT_TRUE(yy == y && mm == mo && dd == d) << y << "-" << mo << "-" << d;
            }
}

TEST(SysDate, DayOfWeekAndMilliseconds) {
    EXPECT_EQ(DayOfWeek(EncodeDate(2001, 12, 31)), 2);  // Monday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 20)), 1);  // Sunday
    EXPECT_EQ(DayOfWeek(EncodeDate(2026, 12, 19)), 7);  // Saturday
    const double t = EncodeDate(2026, 12, 16) + EncodeTime(9, 30, 15, 250);
    // Exact equality: the millisecond count must lead back to the very same double.
    EXPECT_EQ(MSecsToDateTime(DateTimeToMSecs(t)), t);
    EXPECT_EQ(DateOf(t), int(EncodeDate(2026, 12, 16)));
}

// The type decodes the years 1 to 9999. Anything else, however large, NaN or infinite, gives
// zeros at once and never reaches an integer cast.
TEST(SysDate, InstantsOutsideTheYearsOneTo9999DecodeAsZeros) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(EncodeDate(1, 1, 1), y, mo, d, h, mi, s, ms);
    EXPECT_EQ(y * 10000 + mo * 100 + d, 10101);
    DecodeDateTime(EncodeDate(9999, 12, 31) + EncodeTime(23, 59, 59, 999), y, mo, d, h, mi, s, ms);
    EXPECT_EQ(y * 10000 + mo * 100 + d, 99991231);
    EXPECT_EQ(h * 10000 + mi * 100 + s, 235959);
    // Below zero the whole part still names the day and the fraction still runs forward as its
    // time, so -693593.5 is day -693593 at 12:00.
    EXPECT_TRUE(InDateRange(EncodeDate(1, 1, 1) - 0.5));  // noon of the first day, counted back
    for (double out : {EncodeDate(1, 1, 1) - 1, EncodeDate(9999, 12, 31) + 1,
                       EncodeDate(9999, 12, 31) + 0.9999999999,  // rounds into the year 10000
                       1e15, -1e15, 1e17, 1e300, -1e300, nan, inf, -inf}) {
        EXPECT_FALSE(InDateRange(out)) << out;
        DecodeDateTime(out, y, mo, d, h, mi, s, ms);
        // The OR is zero only if all seven fields are.
        EXPECT_EQ(y | mo | d | h | mi | s | ms, 0) << out;
        EXPECT_EQ(DayOfWeek(out), 0) << out;
    }
    EXPECT_EQ(DateOf(nan), 0);
    // Values too large or too small stop at the int limits, and NaN gives 0.
    EXPECT_EQ(DateOf(1e300), INT_MAX);
    EXPECT_EQ(DateOf(-inf), INT_MIN);
    EXPECT_EQ(DateTimeToMSecs(nan), 0);
    EXPECT_GT(DateTimeToMSecs(inf), int64_t(4e18));
    EXPECT_LT(DateTimeToMSecs(-1e300), int64_t(-4e18));
    EXPECT_LT(MSecsToDateTime(INT64_MIN), -1e8);
}
