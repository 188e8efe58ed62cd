// The day plan: base day, periods, day order, headings, kind filters and the plan's texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TerminarzFixture.h"
#include "base/DsystemDates.h"
#include "base/SysFormat.h"
#include "scheduler/PlanDnia.h"

using namespace zapamietak;

namespace {

// 2002-01-03 is a Thursday.
const TDateTime kCzwartek = EncodeDate(2002, 1, 3);

// Turns a date into text for comparing: a time fraction drops out and a failed check prints a
// readable day instead of a floating point number.
QString day(TDateTime d) { return FormatDateTime(u"yyyy-mm-dd", d); }

// Picks the rows without an entry. The single line of an empty plan has no entry either, so it
// would be counted as a heading too.
std::vector<TWierszPlanu> headings(const std::vector<TWierszPlanu>& rows) {
    std::vector<TWierszPlanu> out;
    for (const auto& r : rows)
        if (!r.Wpis) out.push_back(r);
    return out;
}

// Gives each test its own empty planner list and a set of options, plain, whose headings hold just
// the date and the weekday. Options not set here keep their defaults, and several tests rely on
// those.
class PlanDniaTest : public TerminarzTest {
protected:
    void SetUp() override {
        TerminarzTest::SetUp();
        Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
        plain.Imieniny = plain.OpisySwiat = plain.TerminyPodatkowe = false;
    }
    TOpcjePlanu plain;
};

// The limit lies at 19:55:12, which is 71712 of 86400 seconds or 0.83 of a day. That moment still
// belongs to today and one second later gives tomorrow; with the option off even 23:59:59 stays
// today.
TEST_F(PlanDniaTest, LateInTheEveningThePlanStartsTomorrow) {
    struct Case {
        TDateTime now;
        bool option;
        TDateTime base;
    } cases[] = {
        {kCzwartek + EncodeTime(19, 55, 0, 0), true, kCzwartek},
        {kCzwartek + EncodeTime(19, 55, 12, 0), true, kCzwartek},
        {kCzwartek + EncodeTime(19, 55, 13, 0), true, kCzwartek + 1},
        {kCzwartek + EncodeTime(19, 56, 0, 0), true, kCzwartek + 1},
        {kCzwartek + EncodeTime(19, 56, 0, 0), false, kCzwartek},
        {kCzwartek + EncodeTime(23, 59, 59, 0), false, kCzwartek},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DzienBazowyPlanu(c.now, c.option), c.base) << FormatDateTime(u"hh:nn:ss", c.now).toStdString();

    // "dziś" at 19:56 shows tomorrow's heading.
    plain.Okres = TOkresPlanu::Dzis;
    // plain leaves the evening option at its default, so this also shows that it is on by default.
    // The list is empty, hence the heading is the one row.
    auto rows = PlanOkresu(kCzwartek + EncodeTime(19, 56, 0, 0), plain);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(rows[0].Html.contains(QStringLiteral("<b>04 stycznia</b>, piątek")));
    rows = PlanOkresu(kCzwartek + EncodeTime(19, 55, 0, 0), plain);
    EXPECT_TRUE(rows[0].Html.contains(QStringLiteral("<b>03 stycznia</b>, czwartek")));
}

TEST_F(PlanDniaTest, PeriodBounds) {
    struct Case {
        TOkresPlanu okres;
        TDateTime base, from, to;
    } cases[] = {
        {TOkresPlanu::Dzis, kCzwartek, kCzwartek, kCzwartek},
        {TOkresPlanu::Brak, kCzwartek, kCzwartek, kCzwartek},
        {TOkresPlanu::Jutro, kCzwartek, kCzwartek, kCzwartek + 1},
        {TOkresPlanu::Pojutrze, kCzwartek, kCzwartek, kCzwartek + 2},
        {TOkresPlanu::Wczoraj, kCzwartek, kCzwartek - 90, kCzwartek - 1},
        // A Thursday ends on the coming Sunday, a Friday on the Sunday of the next week.
        {TOkresPlanu::Tydzien, kCzwartek, kCzwartek, EncodeDate(2002, 1, 6)},
        {TOkresPlanu::Tydzien, kCzwartek + 1, kCzwartek + 1, EncodeDate(2002, 1, 13)},
        {TOkresPlanu::Tydzien, EncodeDate(2002, 1, 7), EncodeDate(2002, 1, 7), EncodeDate(2002, 1, 13)},
        // The 10th ends with this month, the 20th with the next.
        {TOkresPlanu::Miesiac, EncodeDate(2002, 1, 10), EncodeDate(2002, 1, 10), EncodeDate(2002, 1, 31)},
        {TOkresPlanu::Miesiac, EncodeDate(2002, 1, 20), EncodeDate(2002, 1, 20), EncodeDate(2002, 2, 28)},
        {TOkresPlanu::Miesiac, EncodeDate(2001, 12, 20), EncodeDate(2001, 12, 20), EncodeDate(2002, 1, 31)},
    };
    for (const Case& c : cases) {
        // Both start at -1, a day no case expects, so a bound that ZakresPlanu left unset would
        // fail the comparison.
        TDateTime from = -1, to = -1;
        ZakresPlanu(c.okres, c.base, from, to);
        EXPECT_EQ(day(from), day(c.from)) << int(c.okres) << " " << day(c.base).toStdString();
        EXPECT_EQ(day(to), day(c.to)) << int(c.okres) << " " << day(c.base).toStdString();
    }
}

TEST_F(PlanDniaTest, PastDaysNewestFirstOrOldestFirst) {
    plain.Okres = TOkresPlanu::Wczoraj;
    const TDateTime now = kCzwartek + 0.5;
    // The period runs from 90 days back to yesterday, 5 October to 2 January, both ends included.
    // The list is empty, so the 90 rows are 90 headings.
    auto rows = PlanOkresu(now, plain);
    ASSERT_EQ(rows.size(), 90u);
    EXPECT_TRUE(rows.front().Html.contains(QStringLiteral("<b>02 stycznia</b>")));
    // The tags stand in double quotes inside the pattern, so they are copied as they are and their
    // letters are not read as date fields.
    EXPECT_TRUE(rows.back().Html.contains(FormatujDate(QStringLiteral("\"<b>\"dd mmmmm\"</b>\""), kCzwartek - 90)));
    // Newest first is the default; with the flag down the same days come in calendar order and 2
    // January moves from the first row to the last.
    plain.MinioneWstecz = false;
    rows = PlanOkresu(now, plain);
    EXPECT_TRUE(rows.back().Html.contains(QStringLiteral("<b>02 stycznia</b>")));
}

TEST_F(PlanDniaTest, HeadingsWithNameDaysHolidaysAndTaxDeadlines) {
    // Default options have name days, holidays and tax deadlines switched on, unlike plain.
    TOpcjePlanu all;
    EXPECT_EQ(NaglowekDniaPlanu(EncodeDate(2002, 1, 1), all),
              QStringLiteral("<br><P align=\"left\" bgcolor=\"#F0F2E3\"><b>01 stycznia</b>, wtorek,    Mieczysława"
                             "<br>Nowy Rok"));
    // Deadlines joined with blanks after a bullet, never a line break.
    const QString d15 = NaglowekDniaPlanu(EncodeDate(2002, 1, 15), all);
    EXPECT_TRUE(d15.contains(QStringLiteral(" • Składka na ZUS"))) << d15.toStdString();
    EXPECT_FALSE(d15.contains(u'\r'));
    // The same day without the three extras ends right after the weekday, with no trailing blanks
    // or break.
    EXPECT_EQ(NaglowekDniaPlanu(EncodeDate(2002, 1, 15), plain),
              QStringLiteral("<br><P align=\"left\" bgcolor=\"#F0F2E3\"><b>15 stycznia</b>, wtorek"));
}

TEST_F(PlanDniaTest, EntryLinesFollowTheirHeadingAndCarryTheEntry) {
    // The 18:00 entry goes in before the 6:00 one, and the list is sorted with PorownajWpisy
    // before the plan is made.
    auto* late = add(rwZadanie, kCzwartek + 0.75);
    late->SetCo(QStringLiteral("Kino"));
    auto* early = add(rwNotatka, kCzwartek + 0.25);
    early->SetCo(QStringLiteral("Chleb"));
    add(rwZadanie, kCzwartek + 5);  // outside the period
    Terminarz().ListaTerminarza->Sort([](QmvPersistent* a, QmvPersistent* b) { return PorownajWpisy(a, b); });
    plain.Okres = TOkresPlanu::Jutro;
    const auto rows = PlanOkresu(kCzwartek + 0.5, plain);
    // The rows are the heading of 3 January, its two entries by time and the heading of 4 January,
    // which has no entries. The entry of 8 January lies past the period.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].Wpis, nullptr);
    EXPECT_EQ(rows[1].Wpis, early);
    // An entry's row is its HTML description, made with a limit of 120, behind an indent. The row
    // also points at the entry itself, not at a copy.
    EXPECT_EQ(rows[1].Html, QStringLiteral("   ") + OpisWpisuHtml(*early, 120));
    EXPECT_EQ(rows[2].Wpis, late);
    EXPECT_EQ(rows[3].Wpis, nullptr);
    EXPECT_TRUE(rows[3].Html.contains(QStringLiteral("<b>04 stycznia</b>")));
}

TEST_F(PlanDniaTest, QuietDaysLoseTheirHeadingOnlyWhereTheBoxCounts) {
    add(rwZadanie, kCzwartek + 2 + 0.5);  // Saturday
    plain.TylkoGdyCosSieDzieje = true;
    plain.Okres = TOkresPlanu::Tydzien;
    // The week from Thursday covers 3 to 6 January. Three of the four days are empty and lose
    // their headings, which leaves Saturday's heading and its entry.
    auto rows = PlanOkresu(kCzwartek + 0.5, plain);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0].Html.contains(QStringLiteral("<b>05 stycznia</b>")));
    // Disabled for "i jutro": every day keeps its heading.
    plain.Okres = TOkresPlanu::Jutro;
    // TylkoGdyCosSieDzieje is still true here, but the period does not allow it, so the empty 3
    // and 4 January are both shown.
    EXPECT_EQ(headings(PlanOkresu(kCzwartek + 0.5, plain)).size(), 2u);
    for (TOkresPlanu o : {TOkresPlanu::Dzis, TOkresPlanu::Jutro, TOkresPlanu::Pojutrze})
        EXPECT_FALSE(TylkoGdyCosSieDziejeDostepne(o));
    for (TOkresPlanu o : {TOkresPlanu::Wczoraj, TOkresPlanu::Tydzien, TOkresPlanu::Miesiac})
        EXPECT_TRUE(TylkoGdyCosSieDziejeDostepne(o));
    // Nothing at all: the one line "żadnych planów...".
    plain.Okres = TOkresPlanu::Wczoraj;
    // The one entry is on 5 January, after this period's end on 2 January. Every heading drops out
    // and a single line stands in, with no entry behind it.
    rows = PlanOkresu(kCzwartek + 0.5, plain);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Html, QStringLiteral("żadnych planów..."));
    EXPECT_EQ(rows[0].Wpis, nullptr);
}

TEST_F(PlanDniaTest, KindRadiosChooseWhatShows) {
    // Makes a task with the given flags. The four share one moment, so the comparison below also
    // requires entries of equal time to keep the order in which they were added.
    auto mk = [this](bool wazne, bool pilne, bool zrobione) {
        auto* w = add(rwZadanie, kCzwartek + 0.5);
        w->SetWazne(wazne);
        w->SetPilne(pilne);
        w->SetZrobione(zrobione);
        return w;
    };
    auto* plainTask = mk(false, false, false);
    auto* important = mk(true, false, false);
    auto* urgent = mk(false, true, false);
    auto* done = mk(false, false, true);
    struct Case {
        TRodzajePlanu r;
        std::vector<TTerminarzItem*> expected;
    } cases[] = {
        {TRodzajePlanu::Wszystkie, {plainTask, important, urgent, done}},
        {TRodzajePlanu::NieZrobione, {plainTask, important, urgent}},
        {TRodzajePlanu::Wazne, {important}},
        {TRodzajePlanu::Pilne, {urgent}},
    };
    plain.Okres = TOkresPlanu::Dzis;
    for (const Case& c : cases) {
        plain.Rodzaje = c.r;
        std::vector<TTerminarzItem*> got;
        // Headings have a null Wpis and are skipped, so got holds just the entries, in plan order.
        for (const auto& row : PlanOkresu(kCzwartek + 0.5, plain))
            if (row.Wpis) got.push_back(row.Wpis);
        EXPECT_EQ(got, c.expected) << int(c.r);
    }
}

// Checks PlanOkresu, which builds a whole period, against a plan put together day by day with
// DodajDzien. Both must give the same rows in the same order for 32 combinations of period, kind
// and the quiet days option.
TEST_F(PlanDniaTest, ThePeriodFromOnePassIsTheDaysOneByOne) {
    uint32_t seed = 7;
    // A linear congruential generator working modulo 2^32, with a fixed seed so that a failure can
    // be repeated. The low bits of such a generator repeat quickly (the lowest just alternates),
    // so eight are shifted out before next() & 1 is taken.
    const auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
    for (int i = 0; i < 600; ++i) {
        // Kinds run from 0 to 3 and days from 100 before to 59 after the base day, with a random
        // minute. Entries therefore fall on both sides of the 90 past days and of the month.
        auto* w = add(int32_t(next() % 4), kCzwartek - 100 + (next() % 160) + (next() % 1440) / 1440.0);
        // Gives -1, 0 or 1. The cast comes before the subtraction because an unsigned 0 - 1 would
        // wrap round to 4294967295.
        w->SetKwota(int64_t(next() % 3) - 1);
        w->SetWazne(next() & 1);
        w->SetPilne(next() & 1);
        w->SetZrobione(next() & 1);
    }
    Terminarz().ListaTerminarza->Add(new tQmvGenericItem);  // not an entry
    for (TOkresPlanu okres : {TOkresPlanu::Dzis, TOkresPlanu::Tydzien, TOkresPlanu::Miesiac, TOkresPlanu::Wczoraj})
        for (TRodzajePlanu r : {TRodzajePlanu::Wszystkie, TRodzajePlanu::NieZrobione, TRodzajePlanu::Wazne,
                                TRodzajePlanu::Pilne})
            for (bool tylko : {false, true}) {
                // A fresh copy for each combination keeps one round's settings out of the next.
                TOpcjePlanu o = plain;
                o.Okres = okres;
                o.Rodzaje = r;
                o.TylkoGdyCosSieDzieje = tylko;
                TDateTime od, do_;
                ZakresPlanu(okres, kCzwartek, od, do_);
                std::vector<TWierszPlanu> expected;
                // Past days are listed newest first by default, so the reference walks backwards
                // from the last day here and forwards for the other periods.
                if (okres == TOkresPlanu::Wczoraj)
                    for (TDateTime d = do_; d >= od; d -= 1) DodajDzien(d, o, expected);
                else
                    for (TDateTime d = od; d <= do_; d += 1) DodajDzien(d, o, expected);
                // Noon keeps the base day at kCzwartek, the same day that was given to ZakresPlanu
                // above.
                const auto got = PlanOkresu(kCzwartek + 0.5, o);
                // When no day gives a row, PlanOkresu still returns its one "no plans" line, so at
                // least one row is expected. The loop below then has nothing to compare.
                ASSERT_EQ(got.size(), std::max<size_t>(expected.size(), 1)) << int(okres) << int(r) << tylko;
                for (size_t i = 0; i < expected.size(); ++i) {
                    EXPECT_EQ(got[i].Html, expected[i].Html);
                    EXPECT_EQ(got[i].Wpis, expected[i].Wpis);
                }
            }
}

// Dates read from a damaged file (NaN, infinite, huge) and empty entries are passed over,
// however many of them the list holds.
TEST_F(PlanDniaTest, EntriesWithoutADateAndEmptyEntriesArePassedOver) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<TTerminarzItem*> good;
    for (int i = 0; i < 40; ++i) {
        // Every second round adds an empty entry, 20 in all, mixed in with 200 entries whose dates
        // are unusable.
        if (i % 2) Terminarz().ListaTerminarza->Add(nullptr);
        // NaN compares false with everything, so a plain range test may not reject it. 1e300 is
        // finite but far too large to convert to an integer day number.
        for (double bad : {nan, -nan, inf, -inf, 1e300})
            add(0, bad);
        // The 40 good entries are spread at 6:00 over 3, 4 and 5 January: 14, 13 and 13 of them.
        good.push_back(add(0, kCzwartek + 0.25 + i % 3));
    }
    // The result has one list for each day of the period, both ends included, also for days
    // without entries: 3 to 9 January makes seven.
    const auto dni = WpisyOkresu(kCzwartek, kCzwartek + 6, FiltrPlanu(0, TRodzajePlanu::Wszystkie));
    ASSERT_EQ(dni.size(), 7u);
    size_t found = 0;
    for (size_t d = 0; d < dni.size(); ++d) {
        // The index is the distance in days from the start. floor takes off the time, so an entry
        // at 6:00 on 4 January must stand in dni[1].
        for (TTerminarzItem* w : dni[d]) EXPECT_EQ(std::floor(w->DataCzas()), kCzwartek + double(d));
        found += dni[d].size();
    }
    EXPECT_EQ(found, good.size());
    TOpcjePlanu o = plain;
    o.Okres = TOkresPlanu::Tydzien;
    size_t rows = 0;
    // The comparison adds 1 for an entry and 0 for a heading. The week ends on Sunday 6 January,
    // so all three days with good entries are inside it.
    for (const TWierszPlanu& r : PlanOkresu(kCzwartek + 0.5, o)) rows += r.Wpis != nullptr;
    EXPECT_EQ(rows, good.size());
}

TEST_F(PlanDniaTest, PrintedPlanHasARuleBeforeEveryDayAndMailIsPlainText) {
    TOpcjePlanu o = plain;
    const QStringList lines = {NaglowekDniaPlanu(kCzwartek, o), QStringLiteral("   <b>10:00: Jan</b>, Biuro"),
                               NaglowekDniaPlanu(kCzwartek + 1, o), QStringLiteral("   <S>kasa<br>druga linia")};
    // The heading's opening break and paragraph tag turn into a rule, the entry's indent shrinks
    // to one blank and <S> is dropped. A <br> inside an entry becomes a line end, while <b> stays
    // for the printer.
    const QString print = TekstPlanuDoDruku(lines);
    EXPECT_EQ(print, QStringLiteral("<hr><b>03 stycznia</b>, czwartek\r\n <b>10:00: Jan</b>, Biuro\r\n"
                                    "<hr><b>04 stycznia</b>, piątek\r\n kasa\r\ndruga linia\r\n"));
    // The mail text has the same lines as the printed one, but the rule and the bold tags are gone
    // as well.
    EXPECT_EQ(TekstPlanuDoMaila(lines), QStringLiteral("03 stycznia, czwartek\r\n 10:00: Jan, Biuro\r\n"
                                                       "04 stycznia, piątek\r\n kasa\r\ndruga linia\r\n"));
}

}  // namespace
