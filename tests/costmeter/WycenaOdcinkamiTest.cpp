// Pricing by stretches held against the loop unit by unit (WycenaKrokowa.h) over random
// tariffs and connections, and the pricing of a running connection as it grows.
#include <gtest/gtest.h>

#include <random>

#include "TaryfyFixture.h"
#include "WycenaKrokowa.h"

namespace {

struct Wynik {
    TKosztPolaczenia koszt;
    QString blad;  // the message of the error raised, if one was

    bool operator==(const Wynik&) const = default;
};

template <class F>
Wynik wynik(F&& wycena) {
    Wynik w;
    try {
        wycena(w.koszt);
    } catch (const QmvError& e) {
        w.blad = e.message();
        w.koszt = {};
    }
    return w;
}

void PrintTo(const Wynik& w, std::ostream* os) {
    *os << w.koszt.Impulsy << " units, cost " << w.koszt.Koszt << ", paid " << DateTimeToMSecs(w.koszt.CzasTaryfowy)
        << " ms" << (w.blad.isEmpty() ? "" : ", error ") << w.blad.toStdString();
}

class Losowe {
public:
    explicit Losowe(uint32_t ziarno) : m_r(ziarno) {}
    uint32_t operator()(uint32_t n) { return m_r() % n; }
    template <class T, size_t N>
    T z(const T (&tabela)[N]) {
        return tabela[(*this)(N)];
    }

    // A window bound (HHMM x 10000): as the editor stores them, and as a damaged or foreign
    // file may hold them (fractions of a minute, minutes past 59, past the day, negative).
    int64_t granica() {
        static const int minuty[] = {0, 0, 0, 1, 15, 30, 45, 59};
        switch ((*this)(10)) {
        case 0: return 0;
        case 1: return int64_t((*this)(2400)) * 10000 + (*this)(10000);
        case 2: return int64_t((*this)(24) * 100 + 60 + (*this)(40)) * 10000;
        case 3: return z({int64_t(-10000), int64_t(24000000), int64_t(99990000), int64_t(23590001), int64_t(1)});
        default: return int64_t((*this)(24) * 100 + z(minuty)) * 10000;
        }
    }
    // A unit length, seconds x 10000.
    int64_t dlugosc() {
        static const int64_t dlugosci[] = {0,      4,       5,       10,       100,      1000,     10000,
                                           12345,  25000,   600000,  1800000,  3600000,  36000000, 864000000,
                                           900000000, 10000, 1800000, 3600000, 100,    -6};
        return z(dlugosci);
    }
    TMoney cena() {
        switch ((*this)(20)) {
        case 0: return 0;
        case 1: return -int64_t((*this)(5000));
        case 2: return z({int64_t(4000000000000000000), int64_t(-4000000000000000000), int64_t(3074457345618258602)});
        default: return (*this)(100000);
        }
    }
    void taryfa(TTaryfaInternetowa& t) {
        t.SetNazwa(QStringLiteral("T%1").arg((*this)(1000)));
        for (int k = 0; k < LiczbaStref; ++k)
            UstawStrefe(t, k, 0, 0, dlugosc(), cena(), k == PonPtDzien || k == SobNiedzDzien || (*this)(3) != 0);
        for (int k = 0; k < LiczbaStref; ++k) {
            t.SetOd(k, granica());
            t.SetDo(k, granica());
        }
    }
    // An instant from 2023 to 2026 (holidays, weekends, daylight-saving days), now and then on
    // a minute, a zone bound or the last millisecond of a day.
    int64_t start(const TTaryfaInternetowa& t) {
        const int64_t dzien = int64_t(EncodeDate(2023, 1, 1)) + (*this)(4 * 366);
        int64_t czas = (*this)(int(MSecsPerDay));
        switch ((*this)(6)) {
        case 0: czas -= czas % 60000; break;
        case 1: {
            const int64_t g = t.Od((*this)(LiczbaStref)) / 10000;
            if (g >= 0 && g < 2400 && g % 100 < 60) czas = (g / 100 * 60 + g % 100) * 60000 - (*this)(3);
            break;
        }
        case 2: czas = MSecsPerDay - 1 - (*this)(2); break;
        default: break;
        }
        return dzien * MSecsPerDay + std::clamp<int64_t>(czas, 0, MSecsPerDay - 1);
    }
    // A length that keeps the loop unit by unit under about 4,000 units.
    int64_t trwanie(const TTaryfaInternetowa& t) {
        int64_t najkrotsza = MSecsPerDay;
        for (int k = 0; k < LiczbaStref; ++k) {
            const int64_t ms = t.CoSekund(k) / 10;
            if (t.StrefaWlaczona(k) && ms > 0) najkrotsza = std::min(najkrotsza, ms);
        }
        static const int64_t skale[] = {0, 1, 1000, 60000, 3600000, MSecsPerDay, 3 * MSecsPerDay};
        const int64_t skala = z(skale);
        const int64_t trwanie = skala == 0 ? 0 : int64_t((*this)(1000000)) * skala / 1000000 + (*this)(3);
        return std::min(trwanie, 4000 * najkrotsza);
    }

private:
    std::mt19937 m_r;
};

TDateTime chwila(int64_t ms) { return MSecsToDateTime(ms); }

}  // namespace

TEST_F(TaryfyTest, PricingByStretchesGivesWhatTheLoopUnitByUnitGives) {
    Losowe los(20240116);
    int zBledem = 0, dluzszych = 0;
    for (int i = 0; i < 2000; ++i) {
        TTaryfaInternetowa t;
        los.taryfa(t);
        const int64_t start = los.start(t);
        const int64_t koniec = start + los.trwanie(t) - (los(20) == 0 ? los(100000) : 0);
        SCOPED_TRACE(testing::Message() << "case " << i << ": start " << start << " ms, end " << koniec << " ms");
        const Wynik wzor = wynik([&](TKosztPolaczenia& k) { wzorzec::ObliczKrokowo(t, k, chwila(start), chwila(koniec)); });
        const Wynik odcinkami =
            wynik([&](TKosztPolaczenia& k) { ObliczKosztPolaczenia(t, k, chwila(start), chwila(koniec)); });
        ASSERT_EQ(odcinkami, wzor);
        zBledem += !wzor.blad.isEmpty();
        dluzszych += wzor.koszt.Impulsy > 100;
    }
    // The table holds errors and long connections, not only one-unit ones.
    EXPECT_GT(zBledem, 30);
    EXPECT_GT(dluzszych, 200);
}

TEST_F(TaryfyTest, RunningConnectionPricedAsItGrowsGivesThePriceFromItsStart) {
    Losowe los(1899);
    for (int i = 0; i < 1000; ++i) {
        TTaryfaInternetowa t;
        los.taryfa(t);
        const int64_t start = los.start(t);
        const int64_t trwanie = los.trwanie(t);
        SCOPED_TRACE(testing::Message() << "case " << i << ": start " << start << " ms");
        TWycenaNarastajaca biezaca;
        // Growing ends, one repeated, one earlier (prices from the start again), and a change
        // of the tariff on the way.
        int64_t konce[] = {0, trwanie / 7, trwanie / 7, trwanie / 3, trwanie / 5, trwanie / 2, trwanie, trwanie};
        for (size_t j = 0; j < std::size(konce); ++j) {
            if (j == 6) t.SetCena(los(LiczbaStref), los.cena());
            const TDateTime koniec = chwila(start + konce[j]);
            const Wynik narastajaco = wynik([&](TKosztPolaczenia& k) { biezaca.Oblicz(t, k, chwila(start), koniec); });
            const Wynik odNowa = wynik([&](TKosztPolaczenia& k) { ObliczKosztPolaczenia(t, k, chwila(start), koniec); });
            ASSERT_EQ(narastajaco, odNowa) << "end " << j;
        }
        // Another connection.
        const Wynik inne = wynik([&](TKosztPolaczenia& k) { biezaca.Oblicz(t, k, chwila(start + 1), chwila(start + trwanie)); });
        ASSERT_EQ(inne, wynik([&](TKosztPolaczenia& k) {
                      ObliczKosztPolaczenia(t, k, chwila(start + 1), chwila(start + trwanie));
                  }));
    }
}

TEST_F(TaryfyTest, TenHoursOfHundredthSecondUnitsCountEveryUnit) {
    TTaryfaInternetowa t;
    WzorcowaTaryfa(t);
    for (int k = 0; k < LiczbaStref; ++k) t.SetCoSekund(k, 100);  // 0.01 s
    const TDateTime start = Chwila(2024, 1, 16, 12, 0, 0, 5);
    const TDateTime koniec = Chwila(2024, 1, 16, 22, 0, 0, 5);
    TKosztPolaczenia wzor, odcinkami;
    wzorzec::ObliczKrokowo(t, wzor, start, koniec);
    ObliczKosztPolaczenia(t, odcinkami, start, koniec);
    EXPECT_EQ(odcinkami, wzor);
    // 6 hours of day units and 4 of evening ones at 0,30 zł; the unit beginning at the end is
    // charged, at night's 0,15 zł.
    EXPECT_EQ(odcinkami.Impulsy, 3600001);
    EXPECT_EQ(odcinkami.Koszt, 3600000 * TMoney(3000) + 1500);
}

TEST_F(TaryfyTest, UnitsPastWhatThirtyTwoBitsHoldAreAnError) {
    TTaryfaInternetowa t;
    t.SetNazwa(QStringLiteral("Milisekundy"));
    UstawStrefe(t, PonPtDzien, 0, 0, 10, 0);  // 1 ms
    UstawStrefe(t, SobNiedzDzien, 0, 0, 10, 0);
    const TDateTime start = Chwila(2024, 1, 1, 0, 0);
    TKosztPolaczenia k;
    ObliczKosztPolaczenia(t, k, start, start + 24);  // 24 days: 2,073,600,001 units
    EXPECT_EQ(k.Impulsy, 2073600001);
    EXPECT_EQ(DateTimeToMSecs(k.CzasTaryfowy), 2073600001);
    k.Impulsy = 7;
    EXPECT_THROW(ObliczKosztPolaczenia(t, k, start, start + 25), EIntOverflow);
    EXPECT_EQ(k.Impulsy, 7);
    TWycenaNarastajaca biezaca;
    biezaca.Oblicz(t, k, start, start + 24);
    EXPECT_THROW(biezaca.Oblicz(t, k, start, start + 25), EIntOverflow);
    biezaca.Oblicz(t, k, start, start + 24.5);
    EXPECT_EQ(k.Impulsy, 2116800001);
}
