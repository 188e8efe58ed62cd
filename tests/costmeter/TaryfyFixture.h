#pragma once
// A fresh class registry with the cost meter's classes, no lists open, and tariffs to price.
#include "common/QmvObjectsFixture.h"
#include "costmeter/TaryfyInternetowe.h"
#include "costmeter/dm_kosztomat.h"

using namespace kosztomierz;

// Sets zone k: window od..do as HHMM, unit in seconds x 10000, price in 1/10000 zł.
inline void UstawStrefe(TTaryfaInternetowa& t, int k, int od, int do_, int64_t sekundy10000, TMoney cena,
                        bool wlaczona = true) {
    t.SetOd(k, int64_t(od) * 10000);
    t.SetDo(k, int64_t(do_) * 10000);
    t.SetCoSekund(k, sekundy10000);
    t.SetCena(k, cena);
    t.SetStrefaWlaczona(k, wlaczona);
}

// The tariff most tests price by:
//   working days: day 8-18 every 3 min. 0,30 zł, evening 18-22 every 6 min. 0,30 zł,
//                 night 22-8 every 6 min. 0,15 zł;
//   other days:   day 8-22 every 6 min. 0,20 zł, night 22-8 every 12 min. 0,10 zł; the evening
//                 zone is off although its window (the whole day) would hold every moment.
inline void WzorcowaTaryfa(TTaryfaInternetowa& t, const QString& nazwa = QStringLiteral("Wzorcowa")) {
    t.SetNazwa(nazwa);
    UstawStrefe(t, PonPtDzien, 800, 1800, 1800000, 3000);
    UstawStrefe(t, PonPtWieczor, 1800, 2200, 3600000, 3000);
    UstawStrefe(t, PonPtNoc, 2200, 800, 3600000, 1500);
    UstawStrefe(t, SobNiedzDzien, 800, 2200, 3600000, 2000);
    UstawStrefe(t, SobNiedzWieczor, 0, 0, 600000, 99900, false);
    UstawStrefe(t, SobNiedzNoc, 2200, 800, 7200000, 1000);
}

inline TDateTime Chwila(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0) {
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s, ms);
}

class TaryfyTest : public QmvObjectsTest {
protected:
    void SetUp() override {
        QmvObjectsTest::SetUp();
        ZamknijDaneKosztomierza();
        RegisterDmKosztomatTypes();
    }
    void TearDown() override {
        ZamknijDaneKosztomierza();
        QmvObjectsTest::TearDown();
    }

    // The tariff "Wzorcowa" (see above) under a name, in the tariff list.
    TTaryfaInternetowa* dodajTaryfe(const QString& nazwa = QStringLiteral("Wzorcowa")) {
        auto* t = new TTaryfaInternetowa;
        WzorcowaTaryfa(*t, nazwa);
        ListaTaryf->Add(t);
        return t;
    }
    // The names in the tariff list.
    static QStringList nazwyTaryf() {
        QStringList out;
        for (int i = 0; i < ListaTaryf->Count(); ++i) out << ListaTaryf->ItemAs<TTaryfaInternetowa>(i)->Nazwa();
        return out;
    }
    // The names in the tariff file: the data closed and read again.
    static QStringList nazwyTaryfWPliku() {
        ZamknijDaneKosztomierza();
        OtworzDaneKosztomierza();
        return nazwyTaryf();
    }
};
