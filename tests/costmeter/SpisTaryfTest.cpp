/*
 * Checks the work behind the tariff list and its editor: moving a tariff into an editable form and
 * back, refusing bad input, warning of hours without a price, then listing, cloning, deleting and
 * sample pricing. Tests of the form start from the model tariff, change a few fields and look at
 * what the form functions return or raise. Tests of the list put tariffs into the global
 * ListaTaryf and read back the list, the lines in TempStrings or the file after closing and
 * reopening the data. The data must be open before a tariff is added, which SetUp sees to, and
 * answers to questions are queued before the call that asks them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TaryfyFixture.h"
#include "base/QmvError.h"
#include "costmeter/FormularzTaryfy.h"
#include "costmeter/SpisTaryf.h"

using namespace kosztomierz;

class SpisTaryfTest : public TaryfyTest {
protected:
    void SetUp() override {
        // The base closes the data and registers the tariff classes, so it has to run before the
        // data is opened; the other way round the lists would be closed again at once.
        TaryfyTest::SetUp();
        OtworzDaneKosztomierza();  // the missing file is created empty
        // Dropping whatever opening the data reported lets a test count warnings and index
        // warnings.shown from 0.
        warnings.clear();
    }
};

TEST_F(SpisTaryfTest, EditorValuesRoundTripThroughTheSlots) {
    TTaryfaInternetowa t;
    WzorcowaTaryfa(t, QStringLiteral("Nocna"));
    t.SetOpis(QStringLiteral("opis"));
    t.SetZaZainicjowanie(PonPtNoc, 5000);
    t.SetRyczaltStandardowy(true);
    t.SetRyczaltStandardowyMinut(60);
    t.SetRyczaltStandardowyCena(250000);
    t.SetRyczaltSpecjalnyOd(22000000);
    // The slot holds seconds times 10000, so 25 is 0.0025 s. The byte comparison below fails if
    // the form rounds it to what the edit displays.
    t.SetCoSekund(PonPtDzien, 25);  // 0.0025 s: more decimals than the edit shows, kept

    const TFormularzTaryfy f = FormularzTaryfy(t);
    EXPECT_EQ(f.Od[PonPtDzien], 8000000);  // shown as 800, "08:00"
    EXPECT_EQ(f.CoSekund[PonPtWieczor], 3600000);
    EXPECT_EQ(f.RyczaltStandardowyMinut, 600000);
    EXPECT_FALSE(f.StrefaWlaczona[SobNiedzWieczor]);

    // The copy starts as a blank tariff, so a value the form fails to carry stays at its default
    // there and shows up as a difference in the stored bytes.
    TTaryfaInternetowa kopia;
    ZapiszFormularzTaryfy(f, kopia);
    // Comparing whole streams covers slots that have no expectation of their own. A field can be
    // seen to get lost only if it differs from its default in t, hence the varied values set
    // above.
    tQmvStream a, b;
    t.Store(a);
    kopia.Store(b);
    EXPECT_EQ(a.Bytes(), b.Bytes());
}

TEST_F(SpisTaryfTest, EditorStoresWholeTimesExactAmountsAndAlwaysZonesZeroAndThree) {
    TFormularzTaryfy f;
    f.Nazwa = QStringLiteral("Nowa");
    // Times are cut to whole HHMM: 18009999 / 10000 is 1800, stored as 18000000.
    f.Od[PonPtWieczor] = 18009999;  // 1800,9999 typed into an HHMM edit
    // The cut goes toward zero for negative numbers too: -22005000 becomes -22000000, where
    // rounding down would give -22010000.
    f.Do[PonPtWieczor] = -22005000;
    f.CoSekund[PonPtWieczor] = 1234567;  // 123,4567 s
    f.Cena[SobNiedzNoc] = 3333;
    f.ZaZainicjowanie[SobNiedzWieczor] = 7000;  // zone off: stored anyway
    // Minutes lose their scale on the way: the form holds 309999 for 30.9999, the tariff gets the
    // plain integer 30.
    f.RyczaltSpecjalnyMinut = 309999;           // 30,9999 minutes
    f.RyczaltSpecjalnyDo = 60001;
    TTaryfaInternetowa t;
    // Switched on in the target but not in the form, so saving has to overwrite the old flag and
    // not merely add to it.
    t.SetStrefaWlaczona(PonPtNoc, true);
    ZapiszFormularzTaryfy(f, t);
    EXPECT_EQ(t.Od(PonPtWieczor), 18000000);
    EXPECT_EQ(t.Do(PonPtWieczor), -22000000);
    EXPECT_EQ(t.CoSekund(PonPtWieczor), 1234567);
    EXPECT_EQ(t.Cena(SobNiedzNoc), 3333);
    EXPECT_EQ(t.ZaZainicjowanie(SobNiedzWieczor), 7000);
    EXPECT_EQ(t.RyczaltSpecjalnyMinut(), 30);
    EXPECT_EQ(t.RyczaltSpecjalnyDo(), 60000);
    // Indexed by zone number. Zones 0 and 3 come out on although nothing here switches them on;
    // zone 2 loses the flag set on the target just before.
    const bool wlaczone[] = {true, false, false, true, false, false};
    for (int k = 0; k < LiczbaStref; ++k) EXPECT_EQ(t.StrefaWlaczona(k), wlaczone[k]) << k;

    // A tariff saved untouched prices every connection as one unit at the zone-0 or zone-3
    // price: whole-day windows, length 0.
    TFormularzTaryfy pusty;
    pusty.Nazwa = QStringLiteral("Pusta");
    pusty.Cena[PonPtDzien] = 3000;
    pusty.Cena[SobNiedzDzien] = 2000;
    TTaryfaInternetowa p;
    ZapiszFormularzTaryfy(pusty, p);
    TKosztPolaczenia k;
    // Four hours on a Tuesday still cost one unit, because a unit of length 0 ends the counting
    // after the first charge.
    ObliczKosztPolaczenia(p, k, Chwila(2024, 1, 16, 10, 0), Chwila(2024, 1, 16, 14, 0));
    EXPECT_EQ(k.Impulsy, 1);
    EXPECT_EQ(k.Koszt, 3000);
    // Saturday 23:00 to Sunday 1:00 stays in zone 3 across midnight. The same k is passed again
    // and gives 2000, not 5000, so a call replaces the earlier result.
    ObliczKosztPolaczenia(p, k, Chwila(2024, 1, 20, 23, 0), Chwila(2024, 1, 21, 1, 0));
    EXPECT_EQ(k.Koszt, 2000);
}

TEST_F(SpisTaryfTest, HoursWithoutAPriceAreFoundForEachKindOfDay) {
    TTaryfaInternetowa wzor;
    WzorcowaTaryfa(wzor);
    EXPECT_EQ(OstrzezenieOGodzinachBezCeny(FormularzTaryfy(wzor)), QString());  // every moment priced

    // Applies one change to the form of the model tariff and cuts the warning down to the part
    // naming the days and hours, so the cases need not repeat the full message. An empty warning
    // is returned as it is.
    const auto bezCeny = [](const std::function<void(TFormularzTaryfy&)>& zmien) {
        TTaryfaInternetowa t;
        WzorcowaTaryfa(t);
        TFormularzTaryfy f = FormularzTaryfy(t);
        zmien(f);
        const QString w = OstrzezenieOGodzinachBezCeny(f);
        const QString p = QStringLiteral("Żadna strefa nie podaje ceny ");
        return w.isEmpty() ? w : w.mid(w.indexOf(p) + p.size()).section(QStringLiteral(". Połączenia"), 0, 0);
    };
    // Evening off: a gap from 18:00 to 22:00.
    EXPECT_EQ(bezCeny([](auto& f) { f.StrefaWlaczona[PonPtWieczor] = false; }), QStringLiteral("w dni robocze od 18:00 do 22:00"));
    // The night zone left empty: a gap through midnight, told whole.
    EXPECT_EQ(bezCeny([](auto& f) {
                  // The zone stays switched on with its window 22:00 to 8:00; having neither price
                  // nor unit length is what makes its hours count as unpriced.
                  f.Cena[PonPtNoc] = 0;
                  f.CoSekund[PonPtNoc] = 0;
              }),
              QStringLiteral("w dni robocze od 22:00 do 8:00"));
    // A zone with only a set-up fee has a price; two gaps of the weekend.
    EXPECT_EQ(bezCeny([](auto& f) {
                  f.Cena[PonPtNoc] = 0;
                  f.CoSekund[PonPtNoc] = 0;
                  // The fee of 0.50 zł alone makes the working-day night count as priced, so the
                  // expected text speaks of the weekend only.
                  f.ZaZainicjowanie[PonPtNoc] = 5000;
                  f.StrefaWlaczona[SobNiedzNoc] = true;
                  // With the night at 0:00 to 6:00 and the day at 7:00 to 23:00, the hours 6:00 to
                  // 7:00 and 23:00 to 24:00 are left. The second gap ends at 24:00 because the
                  // night zone takes over at midnight.
                  f.Od[SobNiedzNoc] = 0;
                  f.Do[SobNiedzNoc] = 6000000;  // 6:00
                  f.Od[SobNiedzDzien] = 7000000;  // 7:00
                  f.Do[SobNiedzDzien] = 23000000;  // 23:00
              }),
              QStringLiteral("w soboty, niedziele i święta od 6:00 do 7:00, od 23:00 do 24:00"));
    // The day zone never open and nothing else: the whole day.
    EXPECT_EQ(bezCeny([](auto& f) {
                  // Equal bounds other than 0 make a window that never opens, while 0 and 0 mean
                  // the whole day. The evening zone is already off in the model tariff, so no
                  // weekend zone remains.
                  f.Od[SobNiedzDzien] = f.Do[SobNiedzDzien] = 10000000;
                  f.StrefaWlaczona[SobNiedzNoc] = false;
              }),
              QStringLiteral("w soboty, niedziele i święta przez całą dobę"));
}

// The zone the editor goes back to when the user declines to store hours without a price.
TEST_F(SpisTaryfTest, ZoneToMendForHoursWithoutAPrice) {
    const struct {
        const char* opis;
        std::function<void(TFormularzTaryfy&)> zmien;
        // Index of the zone expected back, or -1 when there is nothing to mend.
        int strefa;
    } tabela[] = {
        {"every moment priced", [](TFormularzTaryfy&) {}, -1},
        {"working-day night left empty", [](TFormularzTaryfy& f) { f.Cena[PonPtNoc] = f.CoSekund[PonPtNoc] = 0; }, PonPtNoc},
        {"working-day evening off: its hours in no zone",
         [](TFormularzTaryfy& f) { f.StrefaWlaczona[PonPtWieczor] = false; }, PonPtWieczor},
        {"an empty zone goes before hours in no zone",
         [](TFormularzTaryfy& f) {
             // Two faults at once: 18:00 to 22:00 lies in no zone and the night zone is empty. The
             // empty zone wins although the evening has the lower number.
             f.StrefaWlaczona[PonPtWieczor] = false;
             f.Cena[PonPtNoc] = f.CoSekund[PonPtNoc] = 0;
         },
         PonPtNoc},
        {"working days before the weekend",
         [](TFormularzTaryfy& f) {
             // The weekend has an empty zone, which would win within one kind of day, yet the
             // answer is the working-day night: the kind of day is decided first.
             f.Cena[SobNiedzDzien] = f.CoSekund[SobNiedzDzien] = 0;
             f.StrefaWlaczona[PonPtNoc] = false;
         },
         PonPtNoc},
        {"weekend day zone never open, night off",
         [](TFormularzTaryfy& f) {
             // The evening zone is also off in the model tariff, so two zones could fill the gap;
             // the evening, with the lower number, is chosen over the night.
             f.Od[SobNiedzDzien] = f.Do[SobNiedzDzien] = 10000000;
             f.StrefaWlaczona[SobNiedzNoc] = false;
         },
         SobNiedzWieczor},
        {"every weekend zone in use, a gap between them",
         [](TFormularzTaryfy& f) {
             // The windows are now 8:00 to 22:00, 22:00 to 23:00 and 23:00 to 6:00. With no zone
             // switched off to point at, the answer falls back to the day zone.
             f.StrefaWlaczona[SobNiedzWieczor] = true;
             f.Od[SobNiedzWieczor] = 22000000;
             f.Do[SobNiedzWieczor] = 23000000;
             f.Od[SobNiedzNoc] = 23000000;
             f.Do[SobNiedzNoc] = 6000000;  // 6:00 to 8:00 in no zone
         },
         SobNiedzDzien},
        {"an empty zone the night zone covers whole is not the one",
         [](TFormularzTaryfy& f) {
             // The night zone keeps 22:00 to 8:00 and goes before the day zone, so the empty day
             // window of 23:00 to 1:00 never sets a price. The empty evening, 8:00 to 22:00, is
             // what leaves hours unpriced.
             f.Od[SobNiedzDzien] = 23000000;
             f.Do[SobNiedzDzien] = 1000000;
             f.Cena[SobNiedzDzien] = f.CoSekund[SobNiedzDzien] = 0;
             f.StrefaWlaczona[SobNiedzWieczor] = true;
             f.Od[SobNiedzWieczor] = 8000000;
             f.Do[SobNiedzWieczor] = 22000000;
             f.Cena[SobNiedzWieczor] = f.CoSekund[SobNiedzWieczor] = 0;
         },
         SobNiedzWieczor},
    };
    for (const auto& c : tabela) {
        TTaryfaInternetowa t;
        WzorcowaTaryfa(t);
        TFormularzTaryfy f = FormularzTaryfy(t);
        c.zmien(f);
        EXPECT_EQ(StrefaBezCeny(f), c.strefa) << c.opis;
        // Both functions must agree: a zone to mend is named exactly when there is a warning to
        // show.
        EXPECT_EQ(OstrzezenieOGodzinachBezCeny(f).isEmpty(), c.strefa < 0) << c.opis;
    }
    // A new tariff: every zone empty, the working-day zone first.
    EXPECT_EQ(StrefaBezCeny(TFormularzTaryfy{}), PonPtDzien);
}

TEST_F(SpisTaryfTest, EditorRefusesTakenNamesAndNegativeUnits) {
    TTaryfaInternetowa* a = dodajTaryfe(QStringLiteral("Nocna"));
    TTaryfaInternetowa* b = dodajTaryfe(QStringLiteral("Dzienna"));
    TFormularzTaryfy f = FormularzTaryfy(*b);
    struct {
        const char* nazwa;
        // The tariff being edited, whose own name does not count as taken; nullptr stands for a
        // tariff not yet in the list.
        const TTaryfaInternetowa* edytowana;
        QString wynik;
    } tabela[] = {
        {"", b, kNazwaTaryfyNieUnikalna},
        {"NOCNA", b, kNazwaTaryfyNieUnikalna},  // another tariff's name in other letters
        {"nocna", a, ""},                       // its own name in other letters
        {"DZIENNA", b, ""},
        {"Dzienna", nullptr, kNazwaTaryfyNieUnikalna},  // a new tariff
        {"Weekendowa", nullptr, ""},
    };
    // The form's units are all valid here, so the name alone decides the outcome; an empty
    // expected text means that nothing was raised.
    for (const auto& c : tabela) {
        f.Nazwa = QString::fromUtf8(c.nazwa);
        EXPECT_EQ(RaisedText([&] { SprawdzFormularzTaryfy(f, c.edytowana); }), c.wynik) << c.nazwa;
    }

    // Back to the name b already has, so that the last check of this test can fail on the unit
    // length alone.
    f.Nazwa = QStringLiteral("Dzienna");
    f.CoSekund[PonPtNoc] = -1;  // zone off in this form: not checked
    f.StrefaWlaczona[PonPtNoc] = false;
    EXPECT_EQ(StrefaZUjemnymImpulsem(f), -1);
    f.StrefaWlaczona[PonPtNoc] = true;
    EXPECT_EQ(StrefaZUjemnymImpulsem(f), PonPtNoc);
    f.CoSekund[SobNiedzDzien] = -100;  // always in use
    // A length of 0 is accepted, which leaves the weekend day zone as the one reported.
    f.CoSekund[PonPtNoc] = 0;
    EXPECT_EQ(StrefaZUjemnymImpulsem(f), SobNiedzDzien);
    EXPECT_EQ(RaisedText([&] { SprawdzFormularzTaryfy(f, b); }), kUjemnaDlugoscImpulsu);
}

TEST_F(SpisTaryfTest, FilterChainAndOrderOfTheLines) {
    dodajTaryfe(QStringLiteral("zwykła"));
    dodajTaryfe(QStringLiteral("TP SA i Netia"));
    dodajTaryfe(QStringLiteral("Netia 2"));
    dodajTaryfe(QStringLiteral("Dialog"));
    dodajTaryfe(QStringLiteral("Abonament"));
    const auto spis = [] {
        QStringList nazwy;
        // Names come from the objects attached to the lines, since the strings themselves hold the
        // whole HTML description.
        for (int i = 0; i < TempStrings().Count(); ++i)
            nazwy << static_cast<TTaryfaInternetowa*>(TempStrings().Objects(i))->Nazwa();
        return nazwy;
    };
    // Sorted by the description: plain names ("<b>...") before the ones with an icon
    // ("<IMG..."), icons by index (the Netia one of "TP SA i Netia" first), without regard to
    // case.
    WypelnijSpisTaryf({});
    // The two Netia lines share their first icon; after it "<b>" sorts before "<IMG", so "Netia 2"
    // precedes "TP SA i Netia".
    EXPECT_EQ(spis(), QStringList({"Abonament", "zwykła", "Netia 2", "TP SA i Netia", "Dialog"}));
    EXPECT_EQ(TempStrings().Strings(0), OpisTaryfy(*ZnajdzTaryfe(QStringLiteral("Abonament")), true));

    TFiltrTaryf bezTpsa;
    // "TP SA i Netia" goes away although Netia is still allowed: for the filter it belongs to TP
    // SA.
    bezTpsa.TPSA = false;
    WypelnijSpisTaryf(bezTpsa);
    EXPECT_EQ(spis(), QStringList({"Abonament", "zwykła", "Netia 2", "Dialog"}));
    TFiltrTaryf tylkoInne{false, false, false, true};
    WypelnijSpisTaryf(tylkoInne);
    EXPECT_EQ(spis(), QStringList({"Abonament", "zwykła"}));
    // With every group off the lines of the previous call must be gone too, so filling starts from
    // an empty list.
    WypelnijSpisTaryf({false, false, false, false});
    EXPECT_EQ(TempStrings().Count(), 0);
}

TEST_F(SpisTaryfTest, SampleCost) {
    TTaryfaInternetowa t;
    WzorcowaTaryfa(t);
    const TDateTime wtorek = Chwila(2024, 1, 16, 3, 33);  // the time of day does not count
    // 17:58 for 7 minutes: a day unit until 18:01, then an evening unit until 18:07. Two units at
    // 0.30 zł make 0.60 zł and 3 + 6 = 9 minutes paid for.
    TPrzykladKosztu p = PrzykladowyKoszt(t, wtorek, 1758, 7);
    EXPECT_EQ(p.Koszt.Impulsy, 2);
    EXPECT_EQ(p.Opis, QStringLiteral("koszt <b>0,60 zł</b>, impulsów: <b>2</b>, czas taryfowy: <b>00:09:00</b>"
                                     "<br>taryfa: Wzorcowa"));
    EXPECT_EQ(p.Podpowiedz, QStringLiteral("koszt 0,60 zł\r\nimpulsów: 2\r\nczas taryfowy: 00:09:00\r\n"
                                           "taryfa: Wzorcowa\r\n"));
    // No length: one unit. Saturday: the weekend zones.
    p = PrzykladowyKoszt(t, Chwila(2024, 1, 20, 0, 0), 1200, 0);
    EXPECT_EQ(p.Koszt.Impulsy, 1);
    EXPECT_EQ(p.Koszt.Koszt, 2000);
    // A day and more is priced like any other length.
    p = PrzykladowyKoszt(t, wtorek, 800, 1440);
    // From 8:00 for 24 hours: 200 day units of 3 minutes, 40 evening and 100 night units of 6
    // minutes, and one more beginning exactly at the end, at 8:00. Its 3 minutes turn 24:00:00
    // into 24:03:00.
    EXPECT_EQ(p.Koszt.Impulsy, 200 + 40 + 100 + 1);
    EXPECT_EQ(p.Koszt.Koszt, 200 * 3000 + 40 * 3000 + 100 * 1500 + 3000);
    EXPECT_TRUE(p.Opis.contains(QStringLiteral("czas taryfowy: <b>24:03:00</b>"))) << p.Opis.toStdString();
}

// The time paid for counts every hour, a day and more too: a unit of 100 000 s is 27:46:40.
TEST_F(SpisTaryfTest, TimePaidForShowsEveryHour) {
    TTaryfaInternetowa t;
    WzorcowaTaryfa(t);
    t.SetCoSekund(PonPtDzien, int64_t(100000) * 10000);
    const TPrzykladKosztu p = PrzykladowyKoszt(t, Chwila(2024, 1, 16, 0, 0), 1200, 0);
    EXPECT_EQ(p.Opis, QStringLiteral("koszt <b>0,30 zł</b>, impulsów: <b>1</b>, czas taryfowy: <b>27:46:40</b>"
                                     "<br>taryfa: Wzorcowa"));
    // A TDateTime counts days, so 125 days are 3000 hours and 1:02:03 more reads 3001:02:03.
    // Milliseconds are dropped, not rounded up, and a negative time reads as zero.
    const struct {
        TDateTime czas;
        const char* tekst;
    } przypadki[] = {
        {0, "00:00:00"},
        {EncodeTime(0, 0, 59, 999), "00:00:59"},
        {EncodeTime(23, 59, 59, 0), "23:59:59"},
        {1, "24:00:00"},
        {2 + EncodeTime(0, 0, 1, 0), "48:00:01"},
        {125 + EncodeTime(1, 2, 3, 0), "3001:02:03"},
        {-EncodeTime(1, 0, 0, 0), "00:00:00"},
    };
    for (const auto& c : przypadki) EXPECT_EQ(CzasTaryfowyTekst(c.czas), QString::fromLatin1(c.tekst)) << c.tekst;
}

// A connection's duration on the main window and in the reports: past a day the hours go on.
TEST(CzasTrwania, PastADayTheHoursGoOnCounting) {
    // Unlike the time paid for, the hour has no leading zero. Whole days turn into hours: 3 days
    // and 7 seconds are 72:00:07.
    const struct {
        TDateTime czas;
        const char* tekst;
    } przypadki[] = {
        {0, "0:00:00"},
        {EncodeTime(1, 2, 3, 0), "1:02:03"},
        {EncodeTime(23, 59, 59, 0), "23:59:59"},
        {1, "24:00:00"},
        {1 + EncodeTime(1, 0, 0, 0), "25:00:00"},
        {3 + EncodeTime(0, 0, 7, 0), "72:00:07"},
    };
    for (const auto& c : przypadki) EXPECT_EQ(CzasTrwaniaTekst(c.czas), QString::fromLatin1(c.tekst)) << c.tekst;
}

TEST_F(SpisTaryfTest, CloneTakesTheNextFreeNameAndGoesRightAfterItsSource) {
    TTaryfaInternetowa* x = dodajTaryfe(QStringLiteral("X"));
    x->SetOpis(QStringLiteral("opis X"));
    dodajTaryfe(QStringLiteral("klon 1 x"));
    dodajTaryfe(QStringLiteral("Y"));
    // "klon 1 x" blocks "Klon 1 X", since names are compared without regard to case.
    EXPECT_EQ(NazwaKlonu(QStringLiteral("X")), QStringLiteral("Klon 2 X"));
    TTaryfaInternetowa* klon = SklonujTaryfe(x);
    EXPECT_EQ(klon->Nazwa(), QStringLiteral("Klon 2 X"));
    EXPECT_EQ(klon->Opis(), QStringLiteral("opis X"));
    EXPECT_EQ(klon->Cena(PonPtNoc), x->Cena(PonPtNoc));
    EXPECT_EQ(nazwyTaryf(), QStringList({"X", "Klon 2 X", "klon 1 x", "Y"}));
    // Closing and reopening builds the list anew from the file, so x and klon must not be used to
    // reach its entries after this line.
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList({"X", "Klon 2 X", "klon 1 x", "Y"}));
    EXPECT_EQ(RaisedText([] { SklonujTaryfe(nullptr); }), kZaznaczTaryfe);

    // When every name is taken the 1501st is used as it is.
    for (int i = 1; i <= 1501; ++i) dodajTaryfe(QStringLiteral("Klon %1 Z").arg(i));
    // No tariff named "Z" exists: the clone's name is worked out from the text alone.
    EXPECT_EQ(NazwaKlonu(QStringLiteral("Z")), QStringLiteral("Klon 1501 Z"));
}

TEST_F(SpisTaryfTest, DeleteOnlyOnAnAnswerGivenByTheUser) {
    TTaryfaInternetowa* a = dodajTaryfe(QStringLiteral("A"));
    dodajTaryfe(QStringLiteral("B"));
    // Puts both names in the file first, so that finding just "B" there at the end proves the
    // deletion was stored.
    ZapiszWszystko();

    warnings.answerNo();
    EXPECT_FALSE(UsunTaryfe(a));
    // A question that runs out of time counts as a refusal, the same as No.
    warnings.answerTimeout();
    EXPECT_FALSE(UsunTaryfe(a));
    EXPECT_EQ(nazwyTaryf(), QStringList({"A", "B"}));
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_EQ(warnings.shown[0].seconds, -1);  // no countdown
    EXPECT_EQ(warnings.shown[0].header, QStringLiteral("Czy na pewno usunąć tę taryfę?"));
    EXPECT_TRUE(warnings.shown[0].body.startsWith(QStringLiteral("A\r\npon-pt od 8:00 do 18:00 - 0,30 zł za 3 min.")))
        << warnings.shown[0].body.toStdString();

    warnings.answerYes();
    EXPECT_TRUE(UsunTaryfe(a));
    EXPECT_EQ(nazwyTaryf(), QStringList({"B"}));
    EXPECT_EQ(nazwyTaryfWPliku(), QStringList({"B"}));
    EXPECT_EQ(RaisedText([] { UsunTaryfe(nullptr); }), kZaznaczTaryfe);
}
