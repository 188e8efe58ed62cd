/*
 * Checks the date helpers: steps by months, weeks, HHMM numbers, durations, phrases, HTTP dates
 * and formatted texts. A TDateTime counts days, with the time of day as the fraction, so the cases
 * build moments by adding D and T. Sums of such fractions carry tiny rounding errors; where these
 * could matter, the results are compared as text through Txt. A date of 0 stands for "no date" in
 * the phrases, the formatted texts and the HTTP results. Only the relative phrases depend on the
 * current day and need the fixture's clock.
 */
#include <gtest/gtest.h>

#include "base/DsystemDates.h"
#include "common/QmvTestEnv.h"

namespace {

// T gives a fraction of a day: T(12, 0) is 0.5, and 1 + T(1, 0) is a day and an hour.
TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }
TDateTime T(int h, int m, int s = 0, int ms = 0) { return EncodeTime(h, m, s, ms); }

// Decoding to whole milliseconds makes two values equal that differ only in the last bits, and a
// failure prints a readable date.
std::string Txt(TDateTime dt) {
    int y, m, d, h, mi, s, ms;
    DecodeDateTime(dt, y, m, d, h, mi, s, ms);
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d.%03d", y, m, d, h, mi, s, ms).toStdString();
}

}  // namespace

TEST(DsystemDates, AddMonthsKeepsTheDayClampedToTheMonth) {
    struct Case { int n; TDateTime from; TDateTime to; };
    const Case cases[] = {
        {-1, D(2004, 3, 31), D(2004, 2, 29)},
        {-1, D(2003, 3, 31), D(2003, 2, 28)},
        {1, D(2003, 1, 31), D(2003, 2, 28)},
        {1, D(2004, 1, 31), D(2004, 2, 29)},
        {12, D(2003, 5, 17), D(2004, 5, 17)},
        {12, D(2003, 1, 31), D(2004, 1, 31)},  // the day of the start, not of each step
        {2, D(2003, 12, 31), D(2004, 2, 29)},
        {-13, D(2004, 1, 15), D(2002, 12, 15)},
        {1, D(2003, 5, 17) + T(13, 30), D(2003, 6, 17)},  // the time of day is dropped
        {0, D(2003, 5, 17) + T(13, 30), D(2003, 5, 17) + T(13, 30)},
        {3, D(9999, 11, 30), D(9999, 12, 30)},  // the walk stops at the last month there is
        {-3, D(1, 2, 15), D(1, 1, 15)},
    };
    // A step of 0 is the one case that keeps the time of day. At the ends of the calendar the walk
    // stops early and does not fail: three months from 30 November 9999 give 30 December, one step
    // only.
    for (const Case& c : cases) EXPECT_EQ(Txt(DodajMiesiace(c.n, c.from)), Txt(c.to)) << c.n << " " << Txt(c.from);
}

TEST(DsystemDates, MonthAndWeekBounds) {
    EXPECT_EQ(PierwszyDzienMiesiaca(D(2004, 2, 17) + T(8, 0)), D(2004, 2, 1));
    EXPECT_EQ(OstatniDzienMiesiaca(D(2004, 2, 17) + T(8, 0)), D(2004, 2, 29));
    EXPECT_EQ(OstatniDzienMiesiaca(D(2003, 12, 1)), D(2003, 12, 31));
    // December 9999 has no following month in the calendar, so its last day cannot be found by
    // going back from the next first day.
    EXPECT_EQ(OstatniDzienMiesiaca(D(9999, 12, 5)), D(9999, 12, 31));
    // 2026-03-09 is a Monday.
    const TDateTime mon = D(2026, 3, 9);
    // All seven days from Monday to Sunday lead to the same Monday. Unlike the month bounds above,
    // the start of the week keeps the time of day.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Txt(PoczatekTygodnia(mon + i + T(10, 15))), Txt(mon + T(10, 15))) << i;
    EXPECT_EQ(Txt(PoczatekTygodnia(mon - 1)), Txt(mon - 7));  // a Sunday ends the week before
}

TEST(DsystemDates, HhmmConversions) {
    // HHMM parts are limited one by one: 2575 has hour 25, cut to 23, and minute 75, cut to 59. A
    // minus sign is ignored, so -130 is 1:30.
    EXPECT_EQ(Txt(GGMMNaCzas(2575)), Txt(T(23, 59)));
    EXPECT_EQ(Txt(GGMMNaCzas(905)), Txt(T(9, 5)));
    EXPECT_EQ(Txt(GGMMNaCzas(0)), Txt(0));
    EXPECT_EQ(Txt(GGMMNaCzas(-130)), Txt(T(1, 30)));
    // The version with seconds follows other rules: hours are not cut, so 25 hours become a day
    // and an hour, and a negative number gives 0. In 13075 the 75 seconds become 15 without adding
    // a minute.
    EXPECT_EQ(Txt(GGMMSSNaCzas(250000)), Txt(1 + T(1, 0)));
    EXPECT_EQ(Txt(GGMMSSNaCzas(13075)), Txt(T(1, 30, 15)));  // minutes and seconds modulo 60
    EXPECT_EQ(GGMMSSNaCzas(-1), 0.0);
    EXPECT_EQ(CzasNaGGMM(D(2001, 1, 1) + T(21, 59, 59)), 2159);
    EXPECT_EQ(CzasNaGGMMSS(D(2001, 1, 1) + T(21, 59, 59)), 215959);
    // Decoding rounds to the millisecond: 10:01 less 10:00 plus 9:59 is 10:00, not 9:59.
    EXPECT_EQ(CzasNaGGMM(T(10, 1) - T(10, 0) + T(9, 59)), 1000);
    // The 0.4 ms added here must not round the time up to midnight, which would give 0 instead of
    // 235959.
    EXPECT_EQ(CzasNaGGMMSS(T(23, 59, 59, 999) + 0.4 / 86400000), 235959);
    for (int v : {0, 1, 959, 1200, 2359}) EXPECT_EQ(CzasNaGGMM(GGMMNaCzas(v)), v);
}

TEST(DsystemDates, DurationsInWords) {
    struct Case { TDateTime t; const char* full; const char* shortText; };
    // The full form writes zero minutes between hours and seconds, while the short form leaves out
    // each zero part. For a zero duration that leaves the short form empty, but the full one still
    // says "0 sek.".
    const Case cases[] = {
        {T(2, 0), "2 godz.", "2 godz."},
        {T(2, 0, 5), "2 godz. 0 min. 5 sek.", "2 godz. 5 sek."},
        {T(2, 7, 5), "2 godz. 7 min. 5 sek.", "2 godz. 7 min. 5 sek."},
        {T(2, 7), "2 godz. 7 min.", "2 godz. 7 min."},
        {0, "0 sek.", ""},
        {T(0, 0, 42), "42 sek.", "42 sek."},
        {T(0, 3, 42), "3 min. 42 sek.", "3 min. 42 sek."},
        {T(0, 3), "3 min.", "3 min."},
        {1 + T(1, 0), "1 godz.", "1 godz."},  // whole days are not counted
        {T(0, 1) - T(0, 0, 1) + T(0, 0, 1), "1 min.", "1 min."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CzasSlownie(c.t), QString::fromUtf8(c.full));
        EXPECT_EQ(CzasSlownieKrotko(c.t), QString::fromUtf8(c.shortText));
    }
}

TEST(DsystemDates, GenitiveMonths) {
    EXPECT_EQ(NazwaMiesiacaDopelniacz(1), QStringLiteral("stycznia"));
    EXPECT_EQ(NazwaMiesiacaDopelniacz(9), QStringLiteral("września"));
    EXPECT_EQ(NazwaMiesiacaDopelniacz(10), QStringLiteral("października"));
    // A month number outside 1 to 12 gives an empty text and no error.
    EXPECT_TRUE(NazwaMiesiacaDopelniacz(0).isEmpty());
    EXPECT_TRUE(NazwaMiesiacaDopelniacz(13).isEmpty());
}

TEST(DsystemDates, SecondsAndHourRanges) {
    const int64_t zl = 10000;  // one whole unit of a money value
    EXPECT_EQ(SekundySlownie(0), QStringLiteral("0 sek."));
    EXPECT_EQ(SekundySlownie(59 * zl + 9999), QStringLiteral("59 sek."));  // truncated
    EXPECT_EQ(SekundySlownie(60 * zl), QStringLiteral("1 min."));
    EXPECT_EQ(SekundySlownie(125 * zl), QStringLiteral("2 min. 5 sek."));
    // Minutes are not gathered into hours: 3600 seconds stay "60 min.".
    EXPECT_EQ(SekundySlownie(3600 * zl), QStringLiteral("60 min."));
    // Two zeros mean the whole day, not an empty range. Otherwise the hours are HHMM in money
    // units: 705.5 loses its fraction and reads 7:05. The blank at the end belongs to the text.
    EXPECT_EQ(PrzedzialGodzin(0, 0), QStringLiteral("całą dobę"));
    EXPECT_EQ(PrzedzialGodzin(800 * zl, 1800 * zl), QStringLiteral("od 8:00 do 18:00 "));
    EXPECT_EQ(PrzedzialGodzin(0, 705 * zl + 5000), QStringLiteral("od 0:00 do 7:05 "));
}

TEST(DsystemDates, SpansInWholeUnits) {
    const int64_t zl = 10000;
    // 10:01:00 less 10:00:00 is a whole minute, not 59.999 seconds.
    const TDateTime minute = T(10, 1) - T(10, 0);
    EXPECT_EQ(CzasWSekundach(minute), 60 * zl);
    EXPECT_EQ(CzasWMinutach(minute), 1 * zl);
    EXPECT_EQ(CzasWGodzinach(minute), 0);
    const TDateTime span = 2 + T(3, 4, 5, 999);
    // Whole days count here, unlike in CzasSlownie: 2 days 3:04:05.999 are 183845 seconds, 3064
    // minutes or 51 hours. The rest below the unit is dropped before the scaling by 10,000.
    EXPECT_EQ(CzasWSekundach(span), (2 * 86400 + 3 * 3600 + 4 * 60 + 5) * zl);
    EXPECT_EQ(CzasWMinutach(span), (2 * 1440 + 3 * 60 + 4) * zl);
    EXPECT_EQ(CzasWGodzinach(span), (2 * 24 + 3) * zl);
    // A limit of 90 minutes is passed at 91 whole minutes.
    EXPECT_EQ(CzasWMinutach(T(1, 30, 59)), 90 * zl);
    // NaN is tried besides the negative spans because a test for "less than zero" lets it through,
    // and its conversion to an integer is undefined in C++.
    for (TDateTime neg : {-T(0, 0, 1), -1.5, std::nan("")}) {
        EXPECT_EQ(CzasWSekundach(neg), 0);
        EXPECT_EQ(CzasWMinutach(neg), 0);
        EXPECT_EQ(CzasWGodzinach(neg), 0);
    }
}

TEST(DsystemDates, LastModifiedHeader) {
    const TDateTime full = D(2001, 3, 5) + T(10, 20, 30);
    struct Case { const char* header; TDateTime expected; };
    // The header's name is optional and letter case does not matter. A bad time costs only the
    // time, while a bad date, such as 31 February, gives 0. The number of twenty nines is too big
    // for 64 bits and must not upset the reading.
    const Case cases[] = {
        {"Last-Modified: Mon, 05 Mar 2001 10:20:30 GMT", full},
        {"last-modified: mon, 05 mar 2001 10:20:30 gmt", full},
        {"Mon, 05 Mar 2001 10:20:30 GMT", full},
        {"Mon, 05 Mar 2001 10:20:30 GMT\r\n", full},
        {"Last-Modified: Mon, 05 Mar 01 10:20:30 GMT", 0},  // two-digit year
        {"Mon, 05 Mar 2001 10:20:30", D(2001, 3, 5)},       // time after the last blank
        {"Last-Modified: Mon, 05 Mar 2001 25:20:30 GMT", D(2001, 3, 5)},  // invalid time left out
        {"Last-Modified: Fri, 31 Feb 2001 10:20:30 GMT", 0},
        {"Last-Modified: Mon, 05 Mar 1998 10:20:30 GMT", 0},
        {"Last-Modified:", 0},
        {"", 0},
        {"::::: ,,,, GMT gmt 99999999999999999999 mar x:y:z ", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(Txt(DataHttp(QString::fromUtf8(c.header))), Txt(c.expected)) << c.header;
    // A long run of garbage is read in one pass.
    EXPECT_EQ(DataHttp(QString(200000, u' ') + QStringLiteral("05 Mar 2001 ") + QString(100000, u'x')),
              D(2001, 3, 5));
}

class DsystemDatesToday : public QmvTest {};

TEST_F(DsystemDatesToday, RelativeDatePhrases) {
    const TDateTime today = D(2026, 3, 10);
    // One minute past midnight shows that calendar days are counted, not hours: 23:59 yesterday is
    // two minutes ago yet "wczoraj", and 23:59 today is almost a day ahead yet "dzisiaj".
    clock.set(today + T(0, 1));
    EXPECT_EQ(DataWzgledna(0), QStringLiteral("-"));
    EXPECT_EQ(DataWzgledna(today - 1 + T(23, 59)), QStringLiteral("wczoraj"));
    EXPECT_EQ(DataWzgledna(today + T(23, 59)), QStringLiteral("dzisiaj"));
    // Past and future are worded differently: 8 days ahead are counted, 8 days ago are "ponad
    // tydzień temu". From 60 days on, the rows fit whole months of 31 days with the rest dropped:
    // 60 gives 1, 62 gives 2, 400 gives 12.
    const std::pair<int, const char*> cases[] = {
        {1, "jutro"},
        {2, "pojutrze"},
        {3, "za 3 dni"},
        {7, "za tydzień"},
        {8, "za 8 dni"},
        {14, "za dwa tygodnie"},
        {21, "za trzy tygodnie"},
        {28, "za cztery tygodnie"},
        {29, "za 29 dni"},
        {30, "za miesiąc"},
        {31, "za miesiąc"},
        {59, "za 59 dni"},
        {60, "za 1 miesiąc"},
        {62, "za 2 miesiące"},
        {155, "za 5 miesięcy"},
        {-2, "przedwczoraj"},
        {-3, "3 dni temu"},
        {-4, "4 dni temu"},
        {-5, "prawie tydzień temu"},
        {-6, "prawie tydzień temu"},
        {-7, "tydzień temu"},
        {-8, "ponad tydzień temu"},
        {-10, "ponad tydzień temu"},
        {-11, "prawie dwa tygodnie temu"},
        {-13, "prawie dwa tygodnie temu"},
        {-14, "dwa tygodnie temu"},
        {-15, "ponad dwa tygodnie temu"},
        {-17, "ponad dwa tygodnie temu"},
        {-18, "prawie trzy tygodnie temu"},
        {-20, "prawie trzy tygodnie temu"},
        {-21, "trzy tygodnie temu"},
        {-22, "22 dni temu"},
        {-28, "cztery tygodnie temu"},
        {-29, "ponad cztery tygodnie temu"},
        {-30, "miesiąc temu"},
        {-31, "miesiąc temu"},
        {-45, "45 dni temu"},
        {-59, "59 dni temu"},
        {-60, "1 miesiąc temu"},
        {-93, "3 miesiące temu"},
        {-400, "12 miesięcy temu"},
    };
    for (const auto& [d, phrase] : cases)
        EXPECT_EQ(DataWzgledna(today + d + T(12, 0)), QString::fromUtf8(phrase)) << d;
}

TEST(DsystemDates, DateTexts) {
    const TDateTime mon = D(2001, 3, 5) + T(14, 7, 9);
    EXPECT_EQ(FormatujDate(QStringLiteral("d mmmmm yyyy"), mon), QStringLiteral("5 marca 2001"));
    EXPECT_EQ(FormatujDate(QStringLiteral("d.%r.yyyy"), mon), QStringLiteral("5.iii.2001"));
    // Only the first %R becomes the Roman month; a second one stays as typed.
    EXPECT_EQ(FormatujDate(QStringLiteral("d %R yyyy, %R"), D(2001, 12, 1)), QStringLiteral("1 XII 2001, %R"));
    // # stands for a double quote and ` for an apostrophe in the pattern.
    EXPECT_EQ(FormatujDate(QStringLiteral("#dd#, `yyyy`"), mon), QStringLiteral("\"05\", '2001'"));
    // The slash is the date separator and comes out as "-"; minutes are nn, since mm is the month.
    EXPECT_EQ(FormatujDate(QStringLiteral("dd/mm/yyyy hh:nn"), mon), QStringLiteral("05-03-2001 14:07"));
    EXPECT_EQ(FormatujDate(QStringLiteral("d mmmmm"), 0), QStringLiteral("-"));
    EXPECT_EQ(DataDlugaZDniem(mon), QStringLiteral("poniedziałek, 5 marca 2001"));
    EXPECT_EQ(DataDlugaZDniem(D(2003, 10, 19)), QStringLiteral("niedziela, 19 października 2003"));
    EXPECT_EQ(DataDluga(mon), QStringLiteral("5 marca 2001"));
    EXPECT_EQ(DataKrotka(mon), QStringLiteral("5-03-2001"));
    EXPECT_EQ(DataKrotka(D(2001, 11, 25)), QStringLiteral("25-11-2001"));
    for (auto f : {DataDlugaZDniem, DataDluga, DataKrotka, NaglowekDnia}) EXPECT_EQ(f(0), QStringLiteral("-"));
}

TEST(DsystemDates, DayHeader) {
    // The day number follows the year: 11 November 2002 is 304 + 11 = 315.
    EXPECT_EQ(NaglowekDnia(D(2002, 11, 11) + T(9, 0)),
              QStringLiteral("<b>poniedziałek</b>, 11 listopada 2002<br>imieniny Marcina, Bartłomieja, Anny"
                             "<br><b>Święto Niepodległości</b>, 315. dzień roku, słońce w znaku Skorpiona"));
    EXPECT_EQ(NaglowekDnia(D(2001, 3, 5)),
              QStringLiteral("<b>poniedziałek</b>, 5 marca 2001<br>imieniny Adriana, Fryderyka, Teofila"
                             ", 64. dzień roku, słońce w znaku Ryb"));
    // Name days and holidays are left out with their line breaks when a day has none, so the day
    // number follows the date directly. 29 February is day 31 + 29 = 60.
    EXPECT_EQ(NaglowekDnia(D(2004, 2, 29)),
              QStringLiteral("<b>niedziela</b>, 29 lutego 2004, 60. dzień roku, słońce w znaku Ryb"));
    EXPECT_EQ(NaglowekDnia(D(2004, 12, 31)),
              QStringLiteral("<b>piątek</b>, 31 grudnia 2004<br>imieniny Melanii, Sylwestra"
                             "<br><b>Sylwester</b>, 366. dzień roku, słońce w znaku Koziorożca"));
}
