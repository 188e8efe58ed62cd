// The reports window's view without the window: periods, keys, merging, totals, the
// summary, the chart's days, deleting and the rows to print.
#include <gtest/gtest.h>

#include "TaryfyFixture.h"
#include "base/DsystemDates.h"
#include "base/QmvWarning.h"
#include "common/PdfTools.h"
#include "costmeter/DialupItems.h"
#include "costmeter/RaportyKosztomierza.h"
#include "costmeter/chart/ChartModel.h"
#include "costmeter/dm_kosztomat.h"
#include "documents/dprinter.h"
#include "documents/dprinter_opcje.h"

using namespace kosztomierz;

namespace {

// A TDateTime counts days, so a minute is 1/1440 of one.
constexpr TDateTime kMinuta = 1.0 / 1440;

// Reports are put into the global list by hand and a view is built over them. The view takes its
// settings from plain fields (Okres, Rodzaj, Scalaj), and a change to them shows after the next
// Odswiez.
class RaportyTest : public TaryfyTest {
protected:
    void SetUp() override {
        TaryfyTest::SetUp();
        InicjujDaneKosztomierza();
        warnings.clear();
        // Periods are counted from this moment, so the dates in the tests below are chosen around
        // it.
        clock.set(Chwila(2024, 3, 15, 12, 0));  // a Friday
    }
    // Adds a report at the end of the list, so the order of the calls is the order that ItemAs(0),
    // ItemAs(1) and the positions refer to. The cost is in 1/10000 zł: 10000 is 1,00 zł. The other
    // defaults suit tests that do not care about traffic or length.
    TRaportItem* raport(TDateTime start, TMoney koszt, const QString& polaczenie = QStringLiteral("Dom"),
                        int64_t odebrano = 0, int64_t wyslano = 0, double minut = 3) {
        auto* r = new TRaportItem;
        r->SetStart(start);
        r->SetCzasTrwania(minut * kMinuta);
        r->SetCzasTaryfowy(minut * kMinuta);
        r->SetImpulsy(1);
        r->SetKoszt(koszt);
        r->SetPolaczenie(polaczenie);
        r->SetTelefon(QStringLiteral("0202122"));
        r->SetTaryfa(QStringLiteral("Wzorcowa"));
        r->SetOdebrano(odebrano);
        r->SetWyslano(wyslano);
        ListaRaportow->Add(r);
        return r;
    }
    // The texts of one column without row 0, which holds the titles, and without the last row,
    // which holds the totals.
    QStringList kolumna(const TWidokRaportow& w, int k) const {
        QStringList out;
        for (int i = 1; i < w.LiczbaWierszy() - 1; ++i) out << w.Komorka(i, k);
        return out;
    }
};

TOkres okres(int y1, int m1, int d1, int y2, int m2, int d2) { return {EncodeDate(y1, m1, d1), EncodeDate(y2, m2, d2)}; }

TEST(OkresyRaportow, TableOfPeriods) {
    const TDateTime piatek = EncodeDate(2024, 3, 15);
    // A year and a month here are 365 and 30 days back from today, not calendar units; the
    // calendar month is a kind of its own.
    EXPECT_EQ(OkresRaportow(orRok, piatek, 1), TOkres({piatek - 365, piatek}));
    EXPECT_EQ(OkresRaportow(orMiesiac, piatek, 1), TOkres({piatek - 30, piatek}));
    // Runs to the end of the month, so the period may reach past today.
    EXPECT_EQ(OkresRaportow(orMiesiacKalendarzowy, piatek, 1), okres(2024, 3, 1, 2024, 3, 31));
    // Weeks go from Monday to Sunday. The Sunday case below shows that the 17th closes this week
    // and does not open the next.
    EXPECT_EQ(OkresRaportow(orTydzien, piatek, 1), okres(2024, 3, 11, 2024, 3, 17));
    EXPECT_EQ(OkresRaportow(orTydzien, EncodeDate(2024, 3, 17), 1), okres(2024, 3, 11, 2024, 3, 17));  // a Sunday
    // The time of day is dropped: 0.7 of a day later still gives whole days.
    EXPECT_EQ(OkresRaportow(orWczorajIDzis, piatek + 0.7, 1), TOkres({piatek - 1, piatek}));
    EXPECT_EQ(OkresRaportow(orDzis, piatek, 1), TOkres({piatek, piatek}));
    EXPECT_EQ(OkresRaportow(orWszystkie, piatek, 1), TOkres({0, piatek}));
    // Kinds outside the table, too large or negative, fall back to all reports, from day 0 until
    // today.
    EXPECT_EQ(OkresRaportow(99, piatek, 1), TOkres({0, piatek}));
    EXPECT_EQ(OkresRaportow(-1, piatek, 1), TOkres({0, piatek}));
}

TEST(OkresyRaportow, BillingMonths) {
    // ten is the billing month that holds dzis, poprzedni the one before. A boundary is the day
    // before the billing day, cut to the length of its month: for day 31 that is 30 March and 30
    // April, but 29 February.
    struct Przypadek {
        TDateTime dzis;
        int dzien;
        TOkres ten, poprzedni;
    } przypadki[] = {
        // Day 15 as the text gives it: the boundary day belongs to both months.
        {EncodeDate(2024, 3, 20), 15, okres(2024, 3, 14, 2024, 4, 14), okres(2024, 2, 14, 2024, 3, 14)},
        {EncodeDate(2024, 3, 10), 15, okres(2024, 2, 14, 2024, 3, 14), okres(2024, 1, 14, 2024, 2, 14)},
        {EncodeDate(2024, 3, 15), 15, okres(2024, 3, 14, 2024, 4, 14), okres(2024, 2, 14, 2024, 3, 14)},
        // Day 1 ends with the last day of each month (not on the 28th or 30th).
        {EncodeDate(2024, 3, 30), 1, okres(2024, 2, 29, 2024, 3, 31), okres(2024, 1, 31, 2024, 2, 29)},
        {EncodeDate(2024, 5, 31), 1, okres(2024, 4, 30, 2024, 5, 31), okres(2024, 3, 31, 2024, 4, 30)},
        // Day 31 in a month of 30 days: the bill begins on the first of the next one.
        {EncodeDate(2024, 4, 10), 31, okres(2024, 3, 30, 2024, 4, 30), okres(2024, 2, 29, 2024, 3, 30)},
        // No day at all: as day 1.
        {EncodeDate(2024, 3, 30), 0, okres(2024, 2, 29, 2024, 3, 31), okres(2024, 1, 31, 2024, 2, 29)},
        {EncodeDate(2024, 3, 30), 70000, okres(2024, 2, 29, 2024, 3, 31), okres(2024, 1, 31, 2024, 2, 29)},
    };
    for (const Przypadek& p : przypadki) {
        EXPECT_EQ(OkresRaportow(orOkresRachunku, p.dzis, p.dzien), p.ten) << FormatDateTime(u"d-mm", p.dzis).toStdString() << p.dzien;
        EXPECT_EQ(OkresRaportow(orPoprzedniOkresRachunku, p.dzis, p.dzien), p.poprzedni) << p.dzien;
    }
}

TEST(OkresyRaportow, EveryDayLiesInTheBillingMonthThatFollowsTheLastOne) {
    // Besides two plain days, these are the ones that meet the ends of short months, where the
    // boundary has to be cut.
    for (int dzien : {1, 10, 28, 29, 30, 31}) {
        // Fourteen months, so that the 29th of February 2024 and two turns of the year are passed.
        for (TDateTime t = EncodeDate(2023, 12, 1); t < EncodeDate(2025, 2, 1); t += 1) {
            const TOkres ten = OkresRaportow(orOkresRachunku, t, dzien);
            const TOkres jutro = OkresRaportow(orOkresRachunku, t + 1, dzien);
            // Od is left out and Do included. Read that way, the shared boundary day belongs to
            // the month it ends, and no day falls into two months.
            ASSERT_TRUE(ten.Od < t && t <= ten.Do) << dzien << ' ' << FormatDateTime(u"d-mm-yyyy", t).toStdString();
            // From one day to the next the period either stays or starts where the last one ended,
            // so there is neither a gap nor an overlap.
            ASSERT_TRUE(jutro == ten || jutro.Od == ten.Do) << dzien << ' ' << FormatDateTime(u"d-mm-yyyy", t).toStdString();
            ASSERT_EQ(OkresRaportow(orPoprzedniOkresRachunku, t, dzien).Do, ten.Od);
        }
    }
}

// By length, a connection of a day and more keeps its hours: never grouped with one of an hour.
TEST_F(RaportyTest, ALengthOfADayAndMoreKeepsItsHoursAsAKey) {
    raport(Chwila(2024, 3, 3, 8, 0), 5000, QStringLiteral("Dom"), 0, 0, 60);
    raport(Chwila(2024, 3, 4, 8, 0), 6000, QStringLiteral("Dom"), 0, 0, 25 * 60);
    EXPECT_EQ(KluczGrupowania(rrCzasTrwania, *ListaRaportow->ItemAs<TRaportItem>(0), 0), QStringLiteral("01:00:00"));
    // Formatted as a time of day, 25 hours would also read 01:00:00 and join the report of one
    // hour.
    EXPECT_EQ(KluczGrupowania(rrCzasTrwania, *ListaRaportow->ItemAs<TRaportItem>(1), 0), QStringLiteral("25:00:00"));
}

TEST_F(RaportyTest, KeysSortAsTextAndEqualKeysKeepTheirOrder) {
    // The four costs differ, so the cost column tells which report stands in which row.
    raport(Chwila(2024, 3, 2, 10, 0), 1000);
    raport(Chwila(2024, 3, 15, 9, 0), 2000);
    raport(Chwila(2024, 3, 2, 8, 0), 3000);
    raport(Chwila(2024, 3, 10, 8, 0), 4000);
    // No zero before the day, which is why the 2nd sorts after the 10th as text.
    EXPECT_EQ(KluczGrupowania(rrDzien, *ListaRaportow->ItemAs<TRaportItem>(0), 0), QStringLiteral("2-03-2024"));
    // A week's key is its Monday: 2 March 2024 is a Saturday and its week began on 26 February.
    EXPECT_EQ(KluczGrupowania(rrTydzien, *ListaRaportow->ItemAs<TRaportItem>(0), 0), QStringLiteral("26-02-2024"));
    EXPECT_EQ(KluczGrupowania(rrMiesiac, *ListaRaportow->ItemAs<TRaportItem>(1), 0), QStringLiteral("1-03-2024"));
    // Padded with spaces to twelve characters, so that costs sort by size although they are
    // compared as text.
    EXPECT_EQ(KluczGrupowania(rrKoszt, *ListaRaportow->ItemAs<TRaportItem>(1), 0), QStringLiteral("        0,20"));
    // The position comes from the last argument, not from the report: the second report with 7
    // gives "7".
    EXPECT_EQ(KluczGrupowania(rrPozycja, *ListaRaportow->ItemAs<TRaportItem>(1), 7), QStringLiteral("7"));

    TWidokRaportow w;
    w.Okres = orMiesiacKalendarzowy;
    w.Rodzaj = rrDzien;
    w.Odswiez(clock.now());
    // "10-03" before "15-03" before "2-03" (text order); the two of 2 March as listed.
    EXPECT_EQ(kolumna(w, 3), (QStringList{QStringLiteral("0,40 zł"), QStringLiteral("0,20 zł"),
                                          QStringLiteral("0,10 zł"), QStringLiteral("0,30 zł")}));

    // Positions: "10" before "2".
    for (int i = 4; i < 11; ++i) raport(Chwila(2024, 3, 1, 7, i), 10000 + i);
    w.Rodzaj = rrPozycja;
    w.Odswiez(clock.now());
    EXPECT_EQ(w.Komorka(1, 3), QStringLiteral("0,10 zł"));
    // The eleven reports have positions 0 to 10, and as text they go 0, 1, 10, 2. The last report
    // is therefore in the third row; its 10010 shows as 1,00 zł.
    EXPECT_EQ(w.Komorka(3, 3), QStringLiteral("1,00 zł"));  // position 10
}

TEST_F(RaportyTest, MergingByMonthGivesOneRowPerMonthInReverseKeyOrder) {
    raport(Chwila(2024, 1, 20, 10, 0), 10000, QStringLiteral("Dom"), 1000, 500, 61);
    raport(Chwila(2024, 3, 1, 10, 0), 20000, QStringLiteral("Praca"), 2000000000, 0);
    raport(Chwila(2024, 3, 2, 10, 0), 30000, QStringLiteral("Dom"), 2000000000, 100, 1500);
    TWidokRaportow w;
    w.Okres = orRok;
    w.Rodzaj = rrMiesiac;
    w.Scalaj = true;
    w.Odswiez(clock.now());
    // The titles, two months and the totals.
    ASSERT_EQ(w.LiczbaWierszy(), 4);
    EXPECT_EQ(kolumna(w, 0), (QStringList{QStringLiteral("(marzec 2024)"), QStringLiteral("(styczeń 2024)")}));
    EXPECT_EQ(kolumna(w, 1), (QStringList{QStringLiteral("(2)"), QStringLiteral("(1)")}));
    EXPECT_EQ(kolumna(w, 3), (QStringList{QStringLiteral("5,00 zł"), QStringLiteral("1,00 zł")}));
    // A group's duration past a day keeps counting hours; its bytes are summed in 64 bits.
    EXPECT_EQ(w.Komorka(1, 2), QStringLiteral("25:03:00"));
    // Two times 2000000000, more than a signed 32-bit number can hold. The 100 bytes sent are not
    // part of it.
    EXPECT_EQ(w.Wiersze()[0].Odebrano, 4000000000);
    EXPECT_EQ(w.Odebrano, 4000001000);
    EXPECT_TRUE(w.Wiersze()[0].Raport->Scalony());
    EXPECT_EQ(w.Wiersze()[0].Raport->Polaczenie(), QStringLiteral("Praca"));  // its first report's
    EXPECT_EQ(w.Polaczen, 3);
    // The totals row counts the rows shown, two groups, while Polaczen and the summary count the
    // three connections.
    EXPECT_EQ(w.Sumy()[1], QStringLiteral("(2)"));
    EXPECT_EQ(w.Sumy()[3], QStringLiteral("6,00 zł"));
    EXPECT_TRUE(w.Podsumowanie.contains(QStringLiteral("<b>3</b> połączenia, w sumie <b>6,00 zł</b>")))
        << w.Podsumowanie.toStdString();
    // A group is no report of the list; deleting it deletes its reports, after the question.
    EXPECT_EQ(w.RaportWiersza(1), nullptr);
    EXPECT_EQ(w.RaportyWiersza(1).size(), 2u);
    warnings.answerNo();
    // The number in the question comes from the reports in the group, and after a no they must all
    // still be there.
    EXPECT_FALSE(w.UsunRaport(1, clock.now()));
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Usunąć 2 raporty tej grupy z listy?"));
    EXPECT_TRUE(warnings.shown.back().destructive);
    EXPECT_EQ(ListaRaportow->Count(), 3);

    // By day the group keeps its date; with kind 0 every report is a group of one.
    w.Rodzaj = rrDzien;
    w.Odswiez(clock.now());
    // The order is reversed here too. As text the day keys go "1-03", "2-03", "20-01", so 20
    // January comes first.
    EXPECT_EQ(w.Komorka(1, 0), QStringLiteral("20 sty 2024"));
    w.Rodzaj = rrPozycja;
    w.Odswiez(clock.now());
    EXPECT_EQ(kolumna(w, 1), (QStringList{QStringLiteral("(1)"), QStringLiteral("(1)"), QStringLiteral("(1)")}));
    EXPECT_EQ(w.Komorka(1, 0), QStringLiteral("(marzec 2024)"));
}

TEST_F(RaportyTest, EmptyPeriodAndOneDay) {
    raport(Chwila(2024, 3, 14, 10, 0), 10000);
    TWidokRaportow w;
    w.Okres = orDzis;
    w.Odswiez(clock.now());
    // Just the titles and the totals: yesterday's report is outside the period.
    EXPECT_EQ(w.LiczbaWierszy(), 2);
    EXPECT_EQ(w.Komorka(0, 5), QStringLiteral("Połączenie"));
    EXPECT_EQ(w.Sumy()[0], QStringLiteral("Pt, 15 mar"));
    EXPECT_EQ(w.Sumy()[1], QStringLiteral("(0)"));
    // Zero is written as "0 gr", not as "0,00 zł".
    EXPECT_EQ(w.Sumy()[3], QStringLiteral("0 gr"));
    EXPECT_EQ(w.Podsumowanie, QStringLiteral("w dniu <b>15 mar (piątek)</b>: <b>0</b> połączeń, w sumie <b>0 gr</b>"));
    EXPECT_FALSE(w.WykresWidoczny());

    w.Okres = orWczorajIDzis;
    w.Odswiez(clock.now());
    EXPECT_EQ(w.Sumy()[0], QStringLiteral("Cz, 14 mar-Pt, 15 mar"));
    EXPECT_EQ(w.Sumy()[3], QStringLiteral("1,00 zł"));
    EXPECT_TRUE(w.Podsumowanie.startsWith(QStringLiteral("między <b>14 mar</b> (Cz) a <b>15 mar</b> (Pt): <b>1</b> połączenie")));
    EXPECT_TRUE(w.WykresWidoczny());
    // One entry a day, in zł, with 0 for a day without reports, so that the place in the vector
    // gives the date.
    EXPECT_EQ(w.KosztyDni, (std::vector<double>{1.0, 0.0}));
}

TEST_F(RaportyTest, CostPerMegabyteLeavesOutReportsWithoutTraffic) {
    raport(Chwila(2024, 3, 15, 8, 0), 5000, QStringLiteral("Dom"), 1048576, 0);
    raport(Chwila(2024, 3, 15, 9, 0), 30000, QStringLiteral("Dom"), 1000, 23);  // below 1024 bytes
    raport(Chwila(2024, 3, 15, 10, 0), 0, QStringLiteral("Dom"), 1048576, 1048576);  // no cost
    TWidokRaportow w;
    w.Okres = orDzis;
    w.Odswiez(clock.now());
    EXPECT_EQ(kolumna(w, 4), (QStringList{QStringLiteral("0,50 zł/MB"), QString(), QString()}));
    // Exactly 1048576 bytes still show in kB, and twice as many show in MB.
    EXPECT_EQ(kolumna(w, 7), (QStringList{QStringLiteral("1024,0 kB"), QStringLiteral("1023 B"), QStringLiteral("2,0 MB")}));
    // 0,50 zł over the 1 MB of the first report. The second has too little traffic and the third
    // no cost, so both stay out; counted in, they would make it 3,50 zł over about 3 MB.
    EXPECT_EQ(w.Sumy()[4], QStringLiteral("0,50 zł/MB"));
    EXPECT_TRUE(w.Podsumowanie.endsWith(QStringLiteral(", średnio <b>0,50 zł</b>/MB"))) << w.Podsumowanie.toStdString();
}

TEST_F(RaportyTest, ChartOfAllReportsShowsTheLastDaysThePointLimitAllows) {
    raport(Chwila(2024, 3, 15, 8, 0), 25000);
    raport(Chwila(2024, 3, 15, 9, 0), 5000);
    raport(Chwila(2024, 3, 13, 9, 0), 10000);
    raport(Chwila(1990, 1, 1, 9, 0), 10000);  // long before the days shown
    TWidokRaportow w;
    w.Okres = orWszystkie;
    w.Odswiez(clock.now());
    // The span from 1990 is far longer than the chart can hold, so it is cut to the limit by
    // dropping the oldest days.
    ASSERT_EQ(int(w.KosztyDni.size()), ChartModel::MaxCount);
    EXPECT_EQ(w.PierwszyDzienWykresu + ChartModel::MaxCount - 1, EncodeDate(2024, 3, 15));
    // The two reports of the 15th added up: 2,50 + 0,50.
    EXPECT_EQ(w.KosztyDni.back(), 3.0);
    // The 13th is two days before the last entry, hence MaxCount - 3 when counting from 0.
    EXPECT_EQ(w.KosztyDni[size_t(ChartModel::MaxCount - 3)], 1.0);
    EXPECT_EQ(w.Sumy()[3], QStringLiteral("5,00 zł"));  // the grid has every report

    ChartModel ch;
    // A wrong size on purpose: filling the chart has to set the number of points itself.
    ch.SetNPoint(5);
    w.WypelnijWykres(ch, clRed);
    EXPECT_EQ(ch.NPoint(), ChartModel::MaxCount);
    // The chart counts its points from 1, while KosztyDni counts from 0, so the last day is point
    // MaxCount.
    EXPECT_EQ(ch.GetPointLabel(ChartModel::MaxCount), QStringLiteral("15 mar 24"));
    EXPECT_EQ(ch.GetValue(1, ChartModel::MaxCount), 3.0);
    UstawRodzajWykresu(ch, 0, clBlue);
    EXPECT_EQ(ch.Kind(), ckLine);
    EXPECT_EQ(ch.LineWidth(), 3);
    UstawRodzajWykresu(ch, 2, clBlue);
    EXPECT_TRUE(ch.Options().Contains(coLineStair));
    UstawRodzajWykresu(ch, 4, clBlue);
    EXPECT_EQ(ch.Kind(), ckPie);
    EXPECT_EQ(ch.LineWidth(), 1);
    UstawRodzajWykresu(ch, 9, clGreen);
    // 9 is no known kind: the pie set before stays, but the new colour is still taken.
    EXPECT_EQ(ch.Kind(), ckPie);
    EXPECT_EQ(ch.GetSeriesColor(1), clGreen);

    QString hint = QStringLiteral("bez zmian");
    // With 0 as the first number the hint keeps whatever text it had; in the last case below, with
    // point -1, it is emptied.
    PodpowiedzWykresu(ch, 0, 0, 0, hint);
    EXPECT_EQ(hint, QStringLiteral("bez zmian"));
    PodpowiedzWykresu(ch, 1, ChartModel::MaxCount, 0, hint);
    EXPECT_EQ(hint, QStringLiteral("koszt dzienny\r\n15 mar 24: 3,00 zł"));
    PodpowiedzWykresu(ch, 1, -1, 0, hint);
    EXPECT_EQ(hint, QString());
}

TEST_F(RaportyTest, DeletingAsksAndOnlyAnExplicitYesDeletes) {
    TRaportItem* a = raport(Chwila(2024, 3, 15, 8, 0), 10000);
    TRaportItem* b = raport(Chwila(2024, 3, 15, 9, 0), 20000);
    TWidokRaportow w;
    w.Okres = orDzis;
    w.Rodzaj = rrPozycja;
    w.Odswiez(clock.now());
    // Without merging, a row leads to the very object in the list, which is what UsunRaport
    // removes.
    ASSERT_EQ(w.RaportWiersza(1), a);
    EXPECT_EQ(w.RaportWiersza(0), nullptr);
    EXPECT_EQ(w.RaportWiersza(3), nullptr);  // the totals

    warnings.answerTimeout();
    // An unanswered question counts as a no.
    EXPECT_FALSE(w.UsunRaport(1, clock.now()));
    EXPECT_TRUE(warnings.shown.back().destructive);
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Usunąć ten raport z listy?"));
    EXPECT_EQ(ListaRaportow->Count(), 2);

    // The report of a running connection is taken out of the list but stays usable.
    auto* item = new TDialupItem;
    // The item keeps pointing at b while the connection runs, so deleting the row must not free
    // the report. Reading its cost after the deletion checks that.
    item->BiezacyRaport = b;
    ListaDialup->Add(item);
    warnings.answerYes();
    EXPECT_TRUE(w.UsunRaport(2, clock.now()));
    EXPECT_EQ(ListaRaportow->Count(), 1);
    // UsunRaport refreshes the view itself: titles, one report and totals, without a call to
    // Odswiez.
    EXPECT_EQ(w.LiczbaWierszy(), 3);
    EXPECT_EQ(b->Koszt(), 20000);
    // Totals, summary and chart as they are now.
    EXPECT_EQ(w.Sumy()[3], QStringLiteral("1,00 zł"));
    EXPECT_TRUE(w.Podsumowanie.contains(QStringLiteral("<b>1</b> połączenie, w sumie <b>1,00 zł</b>")))
        << w.Podsumowanie.toStdString();
    EXPECT_EQ(w.KosztyDni, std::vector<double>{1.0});

    warnings.answerNo();
    EXPECT_FALSE(w.UsunWszystkie(clock.now()));
    EXPECT_EQ(ListaRaportow->Count(), 1);
    warnings.defaultAnswer = mrOK;
    // Given mrOK as the answer, the deletion goes through and the view is refreshed along with it.
    EXPECT_TRUE(w.UsunWszystkie(clock.now()));
    EXPECT_EQ(ListaRaportow->Count(), 0);
    EXPECT_EQ(w.LiczbaWierszy(), 2);
    // Opening the data again shows that the emptied list was stored and the reports do not come
    // back.
    ZamknijDaneKosztomierza();
    InicjujDaneKosztomierza();
    EXPECT_EQ(ListaRaportow->Count(), 0);  // saved
}

TEST_F(RaportyTest, DeletingAGroupDeletesItsReportsAndTheTotalsFollow) {
    raport(Chwila(2024, 3, 14, 8, 0), 10000, QStringLiteral("Dom"), 1048576, 1048576);
    raport(Chwila(2024, 3, 15, 8, 0), 20000, QStringLiteral("Praca"), 1000, 24);
    raport(Chwila(2024, 3, 15, 9, 0), 40000, QStringLiteral("Praca"), 1048576, 0);
    TWidokRaportow w;
    w.Okres = orTydzien;
    w.Rodzaj = rrPolaczenie;
    w.Scalaj = true;
    w.Odswiez(clock.now());
    // Received and sent under "Transfer", nothing under "Taryfa".
    EXPECT_EQ(TytulyKolumnRaportu()[7], QStringLiteral("Transfer"));
    // 2 MB, 1024 bytes and 1 MB: the small one disappears in the rounding.
    EXPECT_EQ(w.Sumy()[7], QStringLiteral("3,0 MB"));
    EXPECT_EQ(w.Sumy()[8], QString());
    // Merged rows come in reverse key order, so "Praca" stands before "Dom".
    ASSERT_EQ(kolumna(w, 5), (QStringList{QStringLiteral("Praca"), QStringLiteral("Dom")}));
    // The week starts on Monday the 11th, so index 3 is Thursday the 14th with 1,00 zł and index 4
    // is Friday with 2,00 + 4,00.
    EXPECT_EQ(w.KosztyDni, (std::vector<double>{0, 0, 0, 1.0, 6.0, 0, 0}));

    warnings.answerYes();
    EXPECT_TRUE(w.UsunRaport(1, clock.now()));
    EXPECT_EQ(warnings.lastText(), QStringLiteral("Usunąć 2 raporty tej grupy z listy?"));
    ASSERT_EQ(ListaRaportow->Count(), 1);
    EXPECT_EQ(ListaRaportow->ItemAs<TRaportItem>(0)->Polaczenie(), QStringLiteral("Dom"));
    EXPECT_EQ(kolumna(w, 5), QStringList{QStringLiteral("Dom")});
    EXPECT_EQ(w.Sumy()[3], QStringLiteral("1,00 zł"));
    EXPECT_EQ(w.Sumy()[7], QStringLiteral("2,0 MB"));
    EXPECT_EQ(w.KosztyDni, (std::vector<double>{0, 0, 0, 1.0, 0, 0, 0}));
    EXPECT_TRUE(w.Podsumowanie.contains(QStringLiteral("<b>1</b> połączenie, w sumie <b>1,00 zł</b>")));
    // Nothing left for a row that is gone.
    EXPECT_FALSE(w.UsunRaport(2, clock.now()));
}

// "na" takes the accusative of the weekday.
TEST_F(RaportyTest, ThePrintCaptionNamesTheDayInTheAccusative) {
    // Środa, sobota and niedziela change their ending after "na", while poniedziałek and piątek
    // look the same in both cases. The table holds both sorts, so a rule that changed every name
    // would fail too.
    const struct {
        int dzien;
        const char* tekst;
    } cases[] = {
        {11, "poniedziałek, 11 marca 2024"}, {13, "środę, 13 marca 2024"}, {15, "piątek, 15 marca 2024"},
        {16, "sobotę, 16 marca 2024"},       {17, "niedzielę, 17 marca 2024"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TWidokRaportow::NaglowekWydruku(Chwila(2024, 3, c.dzien, 9, 0), QStringLiteral("dziś"),
                                                  QStringLiteral("według dni")),
                  QStringLiteral("Raport Kosztomierza na %1 (dziś, według dni)").arg(QString::fromUtf8(c.tekst)));
}

TEST_F(RaportyTest, PrintRowsKeepTheirColumnsWhateverTheNames) {
    // The name holds the column separator and markup, the two things that could break a printed
    // row.
    raport(Chwila(2024, 3, 15, 8, 0), 10000, QStringLiteral("Dom|<b>x</b>"));
    TWidokRaportow w;
    w.Okres = orDzis;
    w.Odswiez(clock.now());
    const TWydrukRaportu p = WydrukRaportu(w, clock.now(), QStringLiteral("dziś"), QStringLiteral("według dni"));
    ASSERT_EQ(p.Wiersze.size(), 3);
    // A separator inside a name would push the columns after it to the right. It is replaced by a
    // similar sign, and the angle brackets are escaped so that they print as text.
    for (const QString& r : p.Wiersze) EXPECT_EQ(r.count(u'|'), LiczbaKolumnRaportu - 1) << r.toStdString();
    EXPECT_TRUE(p.Wiersze[0].startsWith(QStringLiteral("Data|Godz.|")));
    EXPECT_TRUE(p.Wiersze[1].contains(QStringLiteral("Dom¦&lt;b&gt;x&lt;/b&gt;")));
    EXPECT_EQ(p.Caption, QStringLiteral("Raport Kosztomierza na piątek, 15 marca 2024 (dziś, według dni)"));
    EXPECT_EQ(p.Header, QStringLiteral("<titlefont>Raport Kosztomierza"));
    // Column 5 is the connection's name, the one whose length the program does not control.
    EXPECT_EQ(p.StretchColumn, 5);
    EXPECT_EQ(p.KeepColumns, (QList<int>{1, 2, 3, 6}));
    EXPECT_TRUE(p.Footer.startsWith(QStringLiteral("Kosztomierz Internetowy - http")));
    EXPECT_TRUE(DrukowanieRaportowDostepne());
}

TEST_F(RaportyTest, TheReportTablePrintsAsATable) {
    raport(Chwila(2024, 3, 15, 8, 0), 12500, QStringLiteral("Dom"));
    raport(Chwila(2024, 3, 15, 9, 30), 2500, QStringLiteral("Praca"));
    TWidokRaportow w;
    w.Okres = orDzis;
    w.Odswiez(clock.now());
    // Takes over the printer in use before, so that it can be put back at the end.
    std::unique_ptr<qmvprint::IPrinter> poprzednia;
    const QString pdf = TestOutputDir() + QStringLiteral("/raport-kosztomierza.pdf");
    UsePdfPrinter(pdf, &poprzednia);
    DrukujRaport(WydrukRaportu(w, clock.now(), QStringLiteral("dziś"), QStringLiteral("według dni")));
    // Printing is reset and released before the earlier printer returns, and the PDF is read after
    // that.
    dokumenty::ResetujDrukowanie();
    dokumenty::ZwolnijDrukowanie();
    qmvprint::SetPrinter(std::move(poprzednia));
    const QString tekst = PdfText(pdf);
    EXPECT_TRUE(tekst.contains(QStringLiteral("Raport Kosztomierza na piątek, 15 marca 2024 (dziś, według dni)")))
        << tekst.toStdString();
    EXPECT_TRUE(tekst.contains(QStringLiteral("Praca"))) << tekst.toStdString();
    // The sum 1,25 + 0,25, so the totals row was printed as well; neither report costs 1,50 by
    // itself.
    EXPECT_TRUE(tekst.contains(QStringLiteral("1,50"))) << tekst.toStdString();
    EXPECT_EQ(PdfPages(pdf), 1);
    // A picture for looking at by eye; nothing checks it.
    PdfToPng(pdf, TestOutputDir() + QStringLiteral("/raport-kosztomierza"), 50);
}

}  // namespace
