#include <gtest/gtest.h>

#include <limits>

#include "base/QmvError.h"
#include "costmeter/DialupItems.h"
#include "costmeter/dm_kosztomat.h"
#include "TaryfyFixture.h"

using namespace kosztomierz;

namespace {

constexpr TDateTime kMinuta = 1.0 / 1440;
constexpr TDateTime kSekunda = 1.0 / 86400;

TDateTime Minuty(double m) { return MSecsToDateTime(int64_t(m * 60000)); }

class DialupItemsTest : public TaryfyTest {
protected:
    void SetUp() override {
        TaryfyTest::SetUp();
        WzorcowaTaryfa(taryfa);
        // The special package: 22:00 to 6:00.
        taryfa.SetRyczaltSpecjalnyOd(2200 * 10000);
        taryfa.SetRyczaltSpecjalnyDo(600 * 10000);
    }

    // One priced update of a running connection as the main window makes it: the whole
    // connection priced by the tariff, the packages, the booking.
    TKosztPolaczenia aktualizuj(TDialupItem& item, TDateTime start, TDateTime czas) {
        clock.set(MSecsToDateTime(DateTimeToMSecs(start) + DateTimeToMSecs(czas)));
        TKosztPolaczenia k;
        ObliczKosztPolaczenia(taryfa, k, start, start + czas);
        ZastosujRyczalt(&item, &taryfa, czas, k);
        DodajKoszt(&item, k);
        return k;
    }
    // Updates every `co` minutes up to `do_` minutes, then the end of the connection.
    TKosztPolaczenia polaczenie(TDialupItem& item, TDateTime start, double co, double do_) {
        TKosztPolaczenia k;
        for (double m = co; m <= do_ + 1e-9; m += co) k = aktualizuj(item, start, Minuty(m));
        item.KosztBiezacy = {};  // the main window's end of a connection
        return k;
    }

    TTaryfaInternetowa taryfa;
};

int64_t Ms(TDateTime t) { return DateTimeToMSecs(t); }

}  // namespace

TEST_F(DialupItemsTest, ReportBytesAreKeptWithinTheirSlots) {
    TRaportItem r;
    r.SetOdebrano(int64_t(5) << 32);
    r.SetWyslano(-3);
    EXPECT_EQ(r.Odebrano(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(r.Wyslano(), 0);
    r.SetWyslano(123456);
    EXPECT_EQ(r.Numbers[2], 123456);
}

TEST_F(DialupItemsTest, SettingsDefaultsOnlyInANewRecord) {
    TUstawieniaKosztomierza u;
    EXPECT_FALSE(u._Ustawione());
    EXPECT_TRUE(u.ImpulsBeep());
    EXPECT_EQ(u.GorkaPolaczenia(), 12);
    EXPECT_EQ(u.SprawdzajPoczteCoMinut(), 8);
    EXPECT_EQ(u.RozlaczGdyBrakRuchuPrzez(), 4);
    EXPECT_EQ(u.RozlaczPrzedUplywemIlu(), 2);
    EXPECT_EQ(u.PoczatekMiesiaca(), 1);
    EXPECT_EQ(u.TimerCoIleSekund(), 0);
    EXPECT_FALSE(u.NiePokazujKolorowychProstokatow());
    EXPECT_FALSE(u.UruchomGdyCzekaPocztaNajpierwZapytaj());  // flag 19, next to number 19
    u.SetTimerCoIleSekund(30);
    EXPECT_FALSE(u.UruchomGdyCzekaPocztaNajpierwZapytaj());

    // What a stream read makes holds only what the file holds.
    std::unique_ptr<QmvPersistent> blank(TUstawieniaKosztomierza::StaticClass().makeBlank());
    auto* b = dynamic_cast<TUstawieniaKosztomierza*>(blank.get());
    ASSERT_TRUE(b);
    EXPECT_EQ(b->GorkaPolaczenia(), 0);
    EXPECT_FALSE(b->ImpulsBeep());
}

TEST_F(DialupItemsTest, PeriodTotalsTakeWholeDaysAndCountMergedConnections) {
    tQmvList lista;
    auto raport = [&](TDateTime start, int scalonych, int impulsy, int64_t odebrano, int64_t wyslano, TMoney koszt) {
        auto* r = new TRaportItem;
        r->SetStart(start);
        r->SetScalonych(scalonych);
        r->SetImpulsy(impulsy);
        r->SetOdebrano(odebrano);
        r->SetWyslano(wyslano);
        r->SetKoszt(koszt);
        r->SetCzasTrwania(10 * kMinuta);
        r->SetCzasTaryfowy(12 * kMinuta);
        lista.Add(r);
    };
    const int32_t duzo = std::numeric_limits<int32_t>::max();
    raport(Chwila(2024, 1, 15, 23, 59, 59, 999), 0, 1, duzo, duzo, 3000);  // the day before
    raport(Chwila(2024, 1, 16, 0, 0), 1, 2, duzo, 1, 6000);                // counts as 2
    // 23:59:59.9996 is midnight once rounded to the millisecond, as every date is shown.
    raport(EncodeDate(2024, 1, 16) + (MSecsPerDay - 0.4) / MSecsPerDay, 0, 4, 10, 20, 500);
    lista.Add(nullptr);             // empty entries
    lista.Add(new TDialupItem);     // and items of another class are passed over

    const TStatystykaOkresu dzien = StatystykaRaportow(lista, Chwila(2024, 1, 16, 12, 0), Chwila(2024, 1, 16, 8, 0));
    EXPECT_EQ(dzien.Polaczen, 2);
    EXPECT_EQ(dzien.Impulsow, 2);
    EXPECT_EQ(dzien.Koszt, 6000);

    const TStatystykaOkresu dwa = StatystykaRaportow(lista, EncodeDate(2024, 1, 15), EncodeDate(2024, 1, 17));
    EXPECT_EQ(dwa.Polaczen, 4);
    EXPECT_EQ(dwa.Impulsow, 7);
    EXPECT_EQ(dwa.Odebrano, 2 * int64_t(duzo) + 10);  // past 32 bits
    EXPECT_EQ(dwa.Wyslano, int64_t(duzo) + 21);
    EXPECT_EQ(dwa.Razem, dwa.Odebrano + dwa.Wyslano);
    EXPECT_EQ(Ms(dwa.CzasTrwania), 30 * 60000);
    EXPECT_EQ(Ms(dwa.CzasTaryfowy), 36 * 60000);
    EXPECT_EQ(dwa.Koszt, 9500);

    EXPECT_EQ(StatystykaRaportow(lista, EncodeDate(2024, 1, 18), EncodeDate(2024, 1, 20)), TStatystykaOkresu{});

    // Units past 32 bits are an error.
    lista.ItemAs<TRaportItem>(0)->SetImpulsy(duzo);
    EXPECT_EQ(RaisedText([&] { StatystykaRaportow(lista, EncodeDate(2024, 1, 15), EncodeDate(2024, 1, 16)); }),
              QStringLiteral("Integer overflow"));
}

TEST_F(DialupItemsTest, UsedShareOfThePackages) {
    struct Przypadek {
        bool std;
        double stdCzas, stdZostalo;
        bool ulg;
        double ulgCzas, ulgZostalo;
        int wynik;
    };
    const Przypadek przypadki[] = {
        {true, 60, 15, false, 0, 0, 75},    // 15 of 60 minutes left
        {false, 60, 15, false, 0, 0, 100},  // no package active
        {true, 60, 60, true, 30, 30, 0},    // the sum is kept to 100
        {true, 60, 30, true, 60, 0, 50},
        {true, 60, -10, false, 0, 0, 100},  // overdrawn
        {true, 0, 10, false, 0, 0, 100},    // no size
        {true, 60, 0.6, false, 0, 0, 99},   // 1 % left
    };
    for (const Przypadek& p : przypadki) {
        TDialupItem item;
        item.SetRyczaltStd(p.std);
        item.SetRyczaltStdCzas(p.stdCzas * kMinuta);
        item.SetZRyczaltuStdZostalo(p.stdZostalo * kMinuta);
        item.SetRyczaltUlg(p.ulg);
        item.SetRyczaltUlgCzas(p.ulgCzas * kMinuta);
        item.SetZRyczaltuUlgZostalo(p.ulgZostalo * kMinuta);
        EXPECT_EQ(ProcentRyczaltuWykorzystany(&item), p.wynik)
            << p.stdCzas << " " << p.stdZostalo << " " << p.ulgCzas << " " << p.ulgZostalo;
    }
}

TEST_F(DialupItemsTest, CostPerMebibyte) {
    TRaportItem r;
    r.SetKoszt(5000);
    r.SetOdebrano(1023);
    EXPECT_EQ(KosztZaMB(&r), 0);
    r.SetOdebrano(1048576 - 1000);
    r.SetWyslano(1000);
    EXPECT_EQ(KosztZaMB(&r), 5000);
    EXPECT_EQ(KosztRaportuTekst(&r), QStringLiteral("0,50 zł"));
    r.SetWyslano(1048576 + 1000);  // 2 MiB
    EXPECT_EQ(KosztZaMB(&r), 2500);
    r.SetKoszt(0);
    EXPECT_EQ(KosztZaMB(&r), 0);
}

TEST_F(DialupItemsTest, DisplayNameOfTheDefaultConnection) {
    TDialupItem item;
    item.SetNazwa(QStringLiteral("Dom"));
    EXPECT_EQ(NazwaWyswietlana(&item), QStringLiteral("Dom"));
    item.SetDomyslne(true);
    EXPECT_EQ(NazwaWyswietlana(&item), QStringLiteral("<b>Dom</b>"));
}

TEST_F(DialupItemsTest, BookingAddsTheIncrementsOfEachUpdate) {
    TDialupItem item;
    item.SetTenRachKoszt(100000);
    item.SetTenRachImpulsow(10);
    item.SetTenRachCzas(60 * kMinuta);

    // Working day, day zone: 3 minutes for 0,30 zł.
    const TDateTime start1 = Chwila(2024, 1, 16, 10, 0);
    polaczenie(item, start1, 0.5, 7);  // units at 10:00, 10:03, 10:06
    EXPECT_EQ(item.TenRachKoszt(), 100000 + 9000);
    EXPECT_EQ(item.TenRachImpulsow(), 13);
    EXPECT_EQ(Ms(item.TenRachCzas()), 69 * 60000);
    EXPECT_EQ(item.KosztPoprzedni.Impulsy, 3);

    // A second connection of the same run starts its increments from zero.
    polaczenie(item, Chwila(2024, 1, 16, 11, 0), 0.5, 1);  // 11:00
    EXPECT_EQ(item.TenRachKoszt(), 100000 + 9000 + 3000);
    EXPECT_EQ(item.TenRachImpulsow(), 14);
    EXPECT_EQ(Ms(item.TenRachCzas()), 72 * 60000);

    // An update that would pass 32 bits of units leaves the bill as it was.
    item.SetTenRachImpulsow(std::numeric_limits<int32_t>::max());
    const TMoney koszt = item.TenRachKoszt();
    TKosztPolaczenia k;
    k.Impulsy = 1;
    k.Koszt = 3000;
    EXPECT_EQ(RaisedText([&] { DodajKoszt(&item, k); }), QStringLiteral("Integer overflow"));
    EXPECT_EQ(item.TenRachKoszt(), koszt);
    EXPECT_EQ(item.KosztBiezacy, TKosztPolaczenia{});
}

TEST_F(DialupItemsTest, BasicPackageCoversAWholeConnection) {
    TDialupItem item;
    item.SetRyczaltStd(true);
    item.SetZRyczaltuStdZostalo(60 * kMinuta);
    const TDateTime start = Chwila(2024, 1, 16, 10, 0);

    TKosztPolaczenia k = aktualizuj(item, start, Minuty(4));
    EXPECT_EQ(k.Impulsy, 0);
    EXPECT_EQ(k.Koszt, 0);
    EXPECT_EQ(k.CzasTaryfowy, Minuty(4));  // the duration itself: nothing is left to pay
    EXPECT_EQ(k.NazwaTaryfy, QStringLiteral("Wzorcowa"));
    EXPECT_EQ(Ms(item.ZRyczaltuStdZostalo()), 56 * 60000);
    k = aktualizuj(item, start, Minuty(10));
    EXPECT_EQ(Ms(k.CzasTaryfowy), 10 * 60000);
    EXPECT_EQ(Ms(item.ZRyczaltuStdZostalo()), 50 * 60000);
    EXPECT_EQ(item.TenRachKoszt(), 0);
    EXPECT_EQ(item.TenRachImpulsow(), 0);
    EXPECT_EQ(Ms(item.TenRachCzas()), 10 * 60000);

    // Nothing active: the priced update is left as it is.
    TDialupItem bez;
    TKosztPolaczenia t;
    ObliczKosztPolaczenia(taryfa, t, start, start + Minuty(4));
    TKosztPolaczenia kopia = t;
    clock.set(start + Minuty(4));
    EXPECT_FALSE(ZastosujRyczalt(&bez, &taryfa, Minuty(4), kopia, start));
    EXPECT_EQ(kopia, t);
}

TEST_F(DialupItemsTest, SpecialPackageOnlyInsideItsWindow) {
    TDialupItem item;
    item.SetRyczaltUlg(true);
    item.SetZRyczaltuUlgZostalo(60 * kMinuta);
    item.SetRyczaltStd(true);
    item.SetZRyczaltuStdZostalo(30 * kMinuta);

    // 21:00, outside the window: the basic package takes it.
    aktualizuj(item, Chwila(2024, 1, 16, 21, 0), Minuty(5));
    EXPECT_EQ(Ms(item.ZRyczaltuStdZostalo()), 25 * 60000);
    EXPECT_EQ(Ms(item.ZRyczaltuUlgZostalo()), 60 * 60000);
    item.KosztBiezacy = {};

    // 23:00, inside: the special one.
    aktualizuj(item, Chwila(2024, 1, 16, 23, 0), Minuty(5));
    EXPECT_EQ(Ms(item.ZRyczaltuStdZostalo()), 25 * 60000);
    EXPECT_EQ(Ms(item.ZRyczaltuUlgZostalo()), 55 * 60000);
    item.KosztBiezacy = {};

    // Outside the window with the basic package spent: the tariff.
    item.SetZRyczaltuStdZostalo(0);
    TKosztPolaczenia k = aktualizuj(item, Chwila(2024, 1, 16, 12, 0), Minuty(5));
    EXPECT_EQ(k.Impulsy, 2);
    EXPECT_EQ(k.Koszt, 6000);
    EXPECT_EQ(Ms(item.ZRyczaltuUlgZostalo()), 55 * 60000);
}

// A package that runs out in the middle of a connection: the rest of the connection is priced
// by the tariff from the moment the package stopped, not the whole connection again.
TEST_F(DialupItemsTest, PackageRunningOutHandsTheRestToTheTariff) {
    TDialupItem item;
    item.SetRyczaltStd(true);
    item.SetZRyczaltuStdZostalo(5 * kMinuta);
    const TDateTime start = Chwila(2024, 1, 16, 10, 0);

    TKosztPolaczenia k;
    for (int s = 30; s <= 5 * 60; s += 30) k = aktualizuj(item, start, s * kSekunda);
    EXPECT_EQ(k.Koszt, 0);
    EXPECT_EQ(Ms(item.ZRyczaltuStdZostalo()), 0);

    k = aktualizuj(item, start, Minuty(5.5));  // 10:05 to 10:05:30: one unit
    EXPECT_EQ(k.Impulsy, 1);
    EXPECT_EQ(k.Koszt, 3000);
    EXPECT_EQ(Ms(k.CzasTaryfowy), 8 * 60000);  // 5 minutes of package, 3 of the unit
    k = aktualizuj(item, start, Minuty(12));    // units at 10:05, 10:08, 10:11
    EXPECT_EQ(k.Impulsy, 3);
    EXPECT_EQ(k.Koszt, 9000);
    EXPECT_EQ(Ms(k.CzasTaryfowy), 14 * 60000);
    EXPECT_EQ(item.TenRachKoszt(), 9000);
    EXPECT_EQ(item.TenRachImpulsow(), 3);
    EXPECT_EQ(Ms(item.ZRyczaltuStdZostalo()), 0);
}

// The special window opening during a connection: what the tariff charged so far stays
// charged, and the package covers the rest.
TEST_F(DialupItemsTest, SpecialWindowOpeningKeepsWhatWasCharged) {
    TDialupItem item;
    item.SetRyczaltUlg(true);
    item.SetZRyczaltuUlgZostalo(60 * kMinuta);
    const TDateTime start = Chwila(2024, 1, 16, 21, 50);  // evening: 6 minutes for 0,30 zł

    TKosztPolaczenia k;
    for (int m = 1; m <= 9; ++m) k = aktualizuj(item, start, Minuty(m));
    EXPECT_EQ(k.Impulsy, 2);  // 21:50, 21:56
    EXPECT_EQ(k.Koszt, 6000);
    for (int m = 10; m <= 20; ++m) k = aktualizuj(item, start, Minuty(m));  // 22:00 on
    EXPECT_EQ(k.Impulsy, 2);
    EXPECT_EQ(k.Koszt, 6000);
    EXPECT_EQ(Ms(k.CzasTaryfowy), (12 + 11) * 60000);
    EXPECT_EQ(item.TenRachKoszt(), 6000);
    EXPECT_EQ(item.TenRachImpulsow(), 2);
    EXPECT_EQ(Ms(item.ZRyczaltuUlgZostalo()), 49 * 60000);
}

TEST_F(DialupItemsTest, SpecialWindowClosingHandsTheRestToTheTariff) {
    TDialupItem item;
    item.SetRyczaltUlg(true);
    item.SetZRyczaltuUlgZostalo(60 * kMinuta);
    const TDateTime start = Chwila(2024, 1, 17, 5, 50);  // night: 6 minutes for 0,15 zł

    TKosztPolaczenia k;
    for (int m = 1; m <= 9; ++m) k = aktualizuj(item, start, Minuty(m));
    EXPECT_EQ(k.Koszt, 0);
    for (int m = 10; m <= 20; ++m) k = aktualizuj(item, start, Minuty(m));  // 6:00 on
    // The tariff from the last update inside the window (5:59): units at 5:59 and 6:05.
    EXPECT_EQ(k.Impulsy, 2);
    EXPECT_EQ(k.Koszt, 3000);
    EXPECT_EQ(Ms(k.CzasTaryfowy), (9 + 12) * 60000);
    EXPECT_EQ(item.TenRachKoszt(), 3000);
    EXPECT_EQ(Ms(item.ZRyczaltuUlgZostalo()), 51 * 60000);

    // The next connection starts its bookkeeping afresh.
    item.KosztBiezacy = {};
    k = aktualizuj(item, Chwila(2024, 1, 17, 23, 0), Minuty(2));
    EXPECT_EQ(k.Koszt, 0);
    EXPECT_EQ(Ms(k.CzasTaryfowy), 2 * 60000);
    EXPECT_EQ(Ms(item.ZRyczaltuUlgZostalo()), 49 * 60000);
}

TEST_F(DialupItemsTest, BillForecastCountsTheBilledDays) {
    struct Przypadek {
        int dzien;         // DzienRozliczenia
        int y, m, d;       // today
        TMoney ten, stary;
        TMoney wynik;
    };
    const Przypadek przypadki[] = {
        {10, 2024, 1, 25, 160000, 0, 304200},      // 16 days: 16 zł -> 30,4166 -> 30,42 zł
        {10, 2024, 1, 12, 30000, 500000, 402100},  // 3 days: (30,4166 + 50) / 2 -> 40,21 zł
        {10, 2024, 1, 12, 30000, 0, 304200},       // no previous bill: no blend
        {10, 2024, 1, 5, 270000, 0, 304200},       // 27 days since 10 December
        {31, 2024, 3, 1, 20000, 0, 304200},        // billing day 31 is 29 February: 2 days
        {0, 2024, 1, 1, 0, 0, 0},
        {0, 2024, 1, 16, 160000, 0, 304200},       // no billing day: from the 1st
    };
    for (const Przypadek& p : przypadki) {
        clock.set(Chwila(p.y, p.m, p.d, 15, 0));
        TDialupItem item;
        item.SetDzienRozliczenia(p.dzien);
        item.SetTenRachKoszt(p.ten);
        item.SetStaryRachKoszt(p.stary);
        EXPECT_EQ(PrognozaRachunku(&item), p.wynik) << p.dzien << " " << p.y << "-" << p.m << "-" << p.d;
    }
}
