/*
 * Checks the calendar functions against fixed dates: Easter and the days counted from it, public
 * holidays, working days, occasion names, name days, month lengths and zodiac signs. Small helpers
 * build a day from its numbers and turn it back into text, and a scan of a whole year collects its
 * holidays as a set that can be compared or counted. Dates are day numbers: adding 1 moves to the
 * next day, and a fraction is a time of day.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "base/DsystemDates.h"
#include "common/QtPrinters.h"

namespace {

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

// Zero-padded, so the text matches literals such as "2000-04-23" and a failed check prints a date
// instead of a day number.
std::string Txt(TDateTime d) {
    int y, m, dd;
    DecodeDate(d, y, m, dd);
    return QString::asprintf("%04d-%02d-%02d", y, m, dd).toStdString();
}

// Every public holiday of a year, as texts.
std::set<std::string> HolidaysOf(int year) {
    std::set<std::string> r;
    // Whole day numbers are exact in a double, so adding 1 does not drift past 31 December, which
    // is included.
    for (double d = D(year, 1, 1); d <= D(year, 12, 31); d += 1)
        if (DzienSwiateczny(d)) r.insert(Txt(d));
    return r;
}

}  // namespace

TEST(Kalendarz, EasterOnKnownDatesIncludingItsEarliestAndLatest) {
    struct Case { int year, month, day; };
    const Case cases[] = {
        {1818, 3, 22}, {2285, 3, 22},  // earliest possible
        {1943, 4, 25}, {2038, 4, 25},  // latest possible
        {1899, 4, 2},  {1900, 4, 15}, {2000, 4, 23}, {2001, 4, 15}, {2002, 3, 31}, {2003, 4, 20},
        {2004, 4, 11}, {2008, 3, 23}, {2011, 4, 24}, {2016, 3, 27}, {2019, 4, 21}, {2024, 3, 31},
        {2025, 4, 20}, {2026, 4, 5},  {2199, 4, 14}, {2200, 4, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(Txt(DataWielkanocy(c.year)), Txt(D(c.year, c.month, c.day)));
        // Built from the table, not from DataWielkanocy, so the checks below stand on their own.
        // For 2025, 20 April gives Easter Monday on 21 April, Pentecost on 8 June and Corpus
        // Christi on 19 June.
        const TDateTime e = D(c.year, c.month, c.day);
        EXPECT_TRUE(DzienSwiateczny(e));
        EXPECT_TRUE(DzienSwiateczny(e + 1));   // Easter Monday
        EXPECT_TRUE(DzienSwiateczny(e + 49));  // Pentecost
        EXPECT_TRUE(DzienSwiateczny(e + 60));  // Corpus Christi
        // Easter Monday and Corpus Christi, a Thursday, are weekdays, so only the holiday can make
        // them non-working. Pentecost is a Sunday and would prove nothing here.
        EXPECT_FALSE(DzienRoboczy(e + 1));
        EXPECT_FALSE(DzienRoboczy(e + 60));
        EXPECT_TRUE(DzienRoboczy(e + 2));      // the Tuesday after works
        EXPECT_EQ(NazwaSwieta(e), QStringLiteral("Wielkanoc"));
        EXPECT_EQ(NazwaSwieta(e + 1), QStringLiteral("Lany Poniedziałek"));
        EXPECT_EQ(NazwaSwieta(e + 49), QStringLiteral("Zielone Świątki"));
        EXPECT_EQ(NazwaSwieta(e + 60), QStringLiteral("Boże Ciało"));
    }
    EXPECT_EQ(DataWielkanocy(0), 0.0);
    EXPECT_EQ(DataWielkanocy(10000), 0.0);
}

TEST(Kalendarz, HolidaysOfTheOldYearsKeepTheirMovableDates) {
    // The movable dates of 2000-2003 as the old calendar listed them; the fixed days added
    // since (15 August) and Pentecost Sunday come on top.
    const std::vector<std::pair<int, std::vector<const char*>>> movable = {
        {2000, {"2000-04-23", "2000-04-24", "2000-06-22", "2000-06-11"}},
        {2001, {"2001-04-15", "2001-04-16", "2001-06-14", "2001-06-03"}},
        {2002, {"2002-03-31", "2002-04-01", "2002-05-30", "2002-05-19"}},
        {2003, {"2003-04-20", "2003-04-21", "2003-06-19", "2003-06-08"}},
    };
    for (const auto& [year, dates] : movable) {
        // Whole sets are compared: a missing day and a surplus one both fail, and the order of the
        // dates does not matter.
        std::set<std::string> expected(dates.begin(), dates.end());
        for (const char* md : {"01-01", "05-01", "05-03", "08-15", "11-01", "11-11", "12-25", "12-26"})
            expected.insert(std::to_string(year) + "-" + md);
        EXPECT_EQ(HolidaysOf(year), expected) << year;
    }
}

TEST(Kalendarz, HolidayCountsFollowTheYearsOfIntroduction) {
    // 8 fixed days and 4 movable ones; 6 January from 2011, 24 December from 2025. The years
    // around the edges of the cached range are computed the same way.
    const std::pair<int, size_t> counts[] = {{1850, 12}, {1899, 12}, {1900, 12}, {2010, 12},
                                             {2011, 13}, {2024, 13}, {2025, 14}, {2199, 14},
                                             {2200, 14}, {2500, 14}};
    // The movable days fall between 22 March and 24 June but never on 1 or 3 May, so no two
    // holidays share a date and the counts add up: 8 + 4 = 12, then 13, then 14.
    for (const auto& [year, n] : counts) EXPECT_EQ(HolidaysOf(year).size(), n) << year;

    // These dates are weekdays, so the weekend cannot decide the answer.
    EXPECT_TRUE(DzienRoboczy(D(2010, 1, 6)));    // Wednesday, before 2011
    EXPECT_FALSE(DzienRoboczy(D(2011, 1, 6)));   // Thursday
    EXPECT_TRUE(DzienRoboczy(D(2024, 12, 24)));  // Tuesday, before 2025
    EXPECT_FALSE(DzienRoboczy(D(2025, 12, 24))); // Wednesday
    EXPECT_FALSE(DzienRoboczy(D(2001, 8, 15)));  // Wednesday
    EXPECT_FALSE(DzienRoboczy(D(2004, 5, 3)));   // Monday
    EXPECT_FALSE(DzienRoboczy(D(2004, 4, 12)));  // Easter Monday
    EXPECT_FALSE(DzienRoboczy(D(2300, 4, 9)));   // Easter Monday beyond the cache
    EXPECT_TRUE(DzienRoboczy(D(2300, 4, 10)));
}

TEST(Kalendarz, WorkingDaysWeekendsAndTheTimeOfDay) {
    const TDateTime fri = D(2026, 3, 13), sat = D(2026, 3, 14), sun = D(2026, 3, 15);
    // Rounding to the nearest day would turn this into Saturday and fail.
    EXPECT_TRUE(DzienRoboczy(fri + 0.99));
    EXPECT_TRUE(JestSobota(sat + 0.5));
    EXPECT_FALSE(JestNiedziela(sat));
    EXPECT_TRUE(JestNiedziela(sun));
    EXPECT_FALSE(DzienRoboczy(sat));
    EXPECT_FALSE(DzienRoboczy(sun + 0.25));
    EXPECT_FALSE(DzienSwiateczny(sun));  // a Sunday is not a holiday by itself
    // 1 May 2026 is a Friday: a holiday at any time of the day, the Thursday before works.
    EXPECT_FALSE(DzienRoboczy(D(2026, 5, 1) + 0.999));
    EXPECT_TRUE(DzienRoboczy(D(2026, 4, 30) + 0.999));
    // Instants that are no dates at all are neither.
    for (double bad : {-1e9, 1e9, std::nan("")}) {
        // So a false answer here does not imply a holiday or a weekend. NaN makes ordered
        // comparisons false: a test for being below or above the limits would let it through.
        EXPECT_FALSE(DzienRoboczy(bad));
        EXPECT_FALSE(DzienSwiateczny(bad));
        EXPECT_FALSE(JestSobota(bad));
        EXPECT_TRUE(NazwaSwieta(bad).isEmpty());
    }
}

TEST(Kalendarz, OccasionNames) {
    // The name can depend on the year: 24 December changes its text in 2025. On 26 May 2016, 60
    // days after Easter on 27 March, two occasions meet and one name comes back.
    const std::pair<TDateTime, const char*> cases[] = {
        {D(2002, 4, 1), "Lany Poniedziałek"},
        {D(2001, 6, 11), ""},  // Pentecost 2001 was on 3 June
        {D(2001, 6, 3), "Zielone Świątki"},
        {D(2016, 5, 26), "Boże Ciało"},  // movable feasts win over Mother's Day
        {D(2017, 5, 26), "Dzień Matki"},
        {D(2005, 1, 1), "Nowy Rok"},
        {D(2005, 1, 6), "Trzech Króli"},
        {D(2005, 1, 21), "Dzień Babci"},
        {D(2005, 1, 22), "Dzień Dziadka"},
        {D(2005, 2, 14), "Dzień Zakochanych"},
        {D(2005, 3, 8), "Dzień Kobiet"},
        {D(2005, 5, 1), "św. Józefa Robotnika albo Święto Pracy"},
        {D(2005, 5, 3), "Święto Konstytucji"},
        {D(2005, 5, 8), "Dzień Zwycięstwa"},
        {D(2005, 6, 1), "Dzień Dziecka"},
        {D(2005, 6, 23), "Dzień Ojca"},
        {D(2005, 8, 15), "Wniebowzięcie Najświętszej Maryi Panny"},
        {D(2005, 11, 1), "Wszystkich Świętych albo Święto Zmarłych"},
        {D(2005, 11, 2), "Zaduszki"},
        {D(2005, 11, 11), "Święto Niepodległości"},
        {D(2005, 11, 29), "Andrzejki"},
        {D(2024, 12, 24), "Wigilia"},
        {D(2025, 12, 24), "Wigilia Bożego Narodzenia"},
        {D(2005, 12, 25), "Boże Narodzenie"},
        {D(2005, 12, 26), "św. Szczepana"},
        {D(2005, 12, 31), "Sylwester"},
        {D(2005, 7, 7) + 0.75, ""},
    };
    for (const auto& [date, name] : cases) EXPECT_EQ(NazwaSwieta(date), QString::fromUtf8(name)) << Txt(date);
}

TEST(Kalendarz, NameDayTable) {
    EXPECT_EQ(Imieniny(1, 1), QStringLiteral("Mieczysława"));
    EXPECT_EQ(Imieniny(1, 6), QStringLiteral("Kacpra, Melchiora, Baltazara"));
    EXPECT_EQ(Imieniny(2, 28), QStringLiteral("Romana, Prokopa"));
    EXPECT_EQ(Imieniny(4, 18), QStringLiteral("Bogusławy, Apoloniusza, Bogumiły"));
    EXPECT_EQ(Imieniny(12, 24), QStringLiteral("Adama, Ewy"));
    EXPECT_EQ(Imieniny(12, 31), QStringLiteral("Melanii, Sylwestra"));
    EXPECT_EQ(Imieniny(11, 30), QStringLiteral("Andrzeja, Maury, Konstantego"));
    // A month or day number out of range gives "-", while 30 February, with both numbers in range,
    // gives an empty text, as the loop below checks.
    EXPECT_EQ(Imieniny(13, 1), QStringLiteral("-"));
    EXPECT_EQ(Imieniny(0, 1), QStringLiteral("-"));
    EXPECT_EQ(Imieniny(1, 0), QStringLiteral("-"));
    EXPECT_EQ(Imieniny(1, 32), QStringLiteral("-"));

    // Empty exactly on 29 February and the days no month has; one to three names elsewhere,
    // none longer than the entry of 18 April.
    int filled = 0;
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 31; ++d) {
            const QString s = Imieniny(m, d);
            SCOPED_TRACE(QStringLiteral("%1-%2").arg(m).arg(d).toStdString());
            if (d > DaysInAMonth(2001, m) || (m == 2 && d == 29)) {
                EXPECT_TRUE(s.isEmpty());
                continue;
            }
            ++filled;
            const QStringList names = s.split(QStringLiteral(", "));
            EXPECT_GE(names.size(), 1);
            EXPECT_LE(names.size(), 3);
            for (const QString& n : names) EXPECT_TRUE(!n.isEmpty() && n[0].isUpper() && !n.contains(' '));
            // 18 April would be compared with itself; for the other days the strict comparison
            // rules out a tie.
            if (!(m == 4 && d == 18)) {
                EXPECT_LT(s.size(), Imieniny(4, 18).size());
            }
        }
    // 12 * 31 = 372 turns less the 7 skipped: 29, 30 and 31 February and the 31st of four months.
    EXPECT_EQ(filled, 365);
}

// DniWMiesiacu takes the month first, DaysInAMonth the year first. A month out of range gives 0.
// February 1900 has 28 days, as 1900 divides by 100 but not by 400; 2000 divides by both.
TEST(Kalendarz, DaysInAMonth) {
    EXPECT_EQ(DniWMiesiacu(0, 2001), 0);
    EXPECT_EQ(DniWMiesiacu(13, 2001), 0);
    EXPECT_EQ(DniWMiesiacu(4, 2001), 30);
    EXPECT_EQ(DniWMiesiacu(12, 2001), 31);
    EXPECT_EQ(DniWMiesiacu(2, 2001), 28);
    EXPECT_EQ(DniWMiesiacu(2, 2004), 29);
    EXPECT_EQ(DniWMiesiacu(2, 1900), 28);
    EXPECT_EQ(DniWMiesiacu(2, 2000), 29);
}

TEST(Kalendarz, ZodiacOnBothSidesOfEveryBoundary) {
    // Row m - 1 holds the signs at the start and at the end of month m; each second entry opens
    // the next row, and December leads back to January.
    const char* expected[12][2] = {
        {"Koziorożca", "Wodnika"}, {"Wodnika", "Ryb"},       {"Ryb", "Barana"},
        {"Barana", "Byka"},        {"Byka", "Bliźniąt"},     {"Bliźniąt", "Raka"},
        {"Raka", "Lwa"},           {"Lwa", "Panny"},         {"Panny", "Wagi"},
        {"Wagi", "Skorpiona"},     {"Skorpiona", "Strzelca"}, {"Strzelca", "Koziorożca"}};
    // The last day of each month's first sign: 20 January is still "Koziorożca" late in the day,
    // 21 January is "Wodnika".
    const int last[12] = {20, 20, 20, 20, 21, 21, 22, 22, 22, 23, 22, 21};
    for (int m = 1; m <= 12; ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(ZnakZodiaku(D(2003, m, 1)), QString::fromUtf8(expected[m - 1][0]));
        EXPECT_EQ(ZnakZodiaku(D(2003, m, last[m - 1]) + 0.9), QString::fromUtf8(expected[m - 1][0]));
        EXPECT_EQ(ZnakZodiaku(D(2003, m, last[m - 1] + 1)), QString::fromUtf8(expected[m - 1][1]));
        EXPECT_EQ(ZnakZodiaku(D(2003, m, DaysInAMonth(2003, m))), QString::fromUtf8(expected[m - 1][1]));
    }
}
