#include "costmeter/FormularzTaryfy.h"

#include <limits>

#include "base/DsystemText.h"
#include "base/QmvError.h"

namespace kosztomierz {

namespace {

constexpr int64_t kJednostka = 10000;

// The whole part of an edit's value, again in 1/10000.
int64_t calkowite(int64_t wartosc) { return wartosc / kJednostka * kJednostka; }

int32_t minuty(int64_t wartosc) {
    const int64_t m = wartosc / kJednostka;
    if (m < std::numeric_limits<int32_t>::min() || m > std::numeric_limits<int32_t>::max())
        throw ERangeError(kRangeCheckError);
    return int32_t(m);
}

bool zawszeWlaczona(int k) { return k == PonPtDzien || k == SobNiedzDzien; }

}  // namespace

TFormularzTaryfy FormularzTaryfy(const TTaryfaInternetowa& t) {
    TFormularzTaryfy f;
    f.Nazwa = t.Nazwa();
    f.Opis = t.Opis();
    for (int k = 0; k < LiczbaStref; ++k) {
        f.StrefaWlaczona[k] = t.StrefaWlaczona(k);
        f.Od[k] = t.Od(k);
        f.Do[k] = t.Do(k);
        f.CoSekund[k] = t.CoSekund(k);
        f.Cena[k] = t.Cena(k);
        f.ZaZainicjowanie[k] = t.ZaZainicjowanie(k);
    }
    f.RyczaltStandardowy = t.RyczaltStandardowy();
    f.RyczaltStandardowyPowtarzany = t.RyczaltStandardowyPowtarzany();
    f.RyczaltStandardowyMinut = int64_t(t.RyczaltStandardowyMinut()) * kJednostka;
    f.RyczaltStandardowyCena = t.RyczaltStandardowyCena();
    f.RyczaltSpecjalny = t.RyczaltSpecjalny();
    f.RyczaltSpecjalnyMinut = int64_t(t.RyczaltSpecjalnyMinut()) * kJednostka;
    f.RyczaltSpecjalnyCena = t.RyczaltSpecjalnyCena();
    f.RyczaltSpecjalnyOd = t.RyczaltSpecjalnyOd();
    f.RyczaltSpecjalnyDo = t.RyczaltSpecjalnyDo();
    return f;
}

int StrefaZUjemnymImpulsem(const TFormularzTaryfy& f) {
    for (int k = 0; k < LiczbaStref; ++k)
        if ((zawszeWlaczona(k) || f.StrefaWlaczona[k]) && f.CoSekund[k] < 0) return k;
    return -1;
}

void SprawdzFormularzTaryfy(const TFormularzTaryfy& f, const TTaryfaInternetowa* edytowana) {
    const TTaryfaInternetowa* t = ZnajdzTaryfe(f.Nazwa);
    BladGdy(f.Nazwa.isEmpty() || (t && t != edytowana), kNazwaTaryfyNieUnikalna);
    BladGdy(StrefaZUjemnymImpulsem(f) >= 0, kUjemnaDlugoscImpulsu);
}

void ZapiszFormularzTaryfy(const TFormularzTaryfy& f, TTaryfaInternetowa& t) {
    // Everything that can fail first, so a failure stores nothing.
    const int32_t minutStandardowy = minuty(f.RyczaltStandardowyMinut);
    const int32_t minutSpecjalny = minuty(f.RyczaltSpecjalnyMinut);

    t.SetNazwa(f.Nazwa);
    t.SetOpis(f.Opis);
    t.SetRyczaltStandardowy(f.RyczaltStandardowy);
    t.SetRyczaltStandardowyPowtarzany(f.RyczaltStandardowyPowtarzany);
    t.SetRyczaltSpecjalny(f.RyczaltSpecjalny);
    t.SetRyczaltStandardowyMinut(minutStandardowy);
    t.SetRyczaltSpecjalnyMinut(minutSpecjalny);
    t.SetRyczaltStandardowyCena(f.RyczaltStandardowyCena);
    t.SetRyczaltSpecjalnyCena(f.RyczaltSpecjalnyCena);
    t.SetRyczaltSpecjalnyOd(calkowite(f.RyczaltSpecjalnyOd));
    t.SetRyczaltSpecjalnyDo(calkowite(f.RyczaltSpecjalnyDo));
    for (int k = 0; k < LiczbaStref; ++k) {
        t.SetStrefaWlaczona(k, zawszeWlaczona(k) || f.StrefaWlaczona[k]);
        t.SetCoSekund(k, f.CoSekund[k]);
        t.SetCena(k, f.Cena[k]);
        t.SetZaZainicjowanie(k, f.ZaZainicjowanie[k]);
        t.SetOd(k, calkowite(f.Od[k]));
        t.SetDo(k, calkowite(f.Do[k]));
    }
}

}  // namespace kosztomierz
