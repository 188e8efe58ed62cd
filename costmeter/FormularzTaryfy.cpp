/*
 * Carries a tariff's fields into a plain record for the editor and back, and judges that record in
 * between. FormularzTaryfy fills it, SprawdzFormularzTaryfy raises on what must not be stored, and
 * ZapiszFormularzTaryfy writes it to the tariff. Between check and store the editor can ask for
 * the hours without a price: a table of the zone in force at each minute of the day yields both
 * the warning text and the zone to mend. Numbers in the record are fixed-point, in 1/10000.
 */
#include "costmeter/FormularzTaryfy.h"

#include <QStringList>
#include <limits>

#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvError.h"

namespace kosztomierz {

namespace {

constexpr int64_t kJednostka = 10000;

// The whole part of an edit's value, again in 1/10000.
int64_t calkowite(int64_t wartosc) { return wartosc / kJednostka * kJednostka; }

// The fraction is cut off: 12.5 minutes, held as 125000, become 12. A result outside 32 bits
// raises instead of wrapping round.
int32_t minuty(int64_t wartosc) {
    const int64_t m = wartosc / kJednostka;
    if (m < std::numeric_limits<int32_t>::min() || m > std::numeric_limits<int32_t>::max())
        throw ERangeError(kRangeCheckError);
    return int32_t(m);
}

// The day zones cannot be switched off, so their flag in the record is disregarded wherever zones
// are judged or stored.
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
    // The tariff keeps package minutes as whole numbers, unlike its prices and hours, which are
    // copied unscaled. Widening comes first because 300000 minutes times 10000 would already
    // exceed 32 bits.
    f.RyczaltStandardowyMinut = int64_t(t.RyczaltStandardowyMinut()) * kJednostka;
    f.RyczaltStandardowyCena = t.RyczaltStandardowyCena();
    f.RyczaltSpecjalny = t.RyczaltSpecjalny();
    f.RyczaltSpecjalnyMinut = int64_t(t.RyczaltSpecjalnyMinut()) * kJednostka;
    f.RyczaltSpecjalnyCena = t.RyczaltSpecjalnyCena();
    f.RyczaltSpecjalnyOd = t.RyczaltSpecjalnyOd();
    f.RyczaltSpecjalnyDo = t.RyczaltSpecjalnyDo();
    return f;
}

// Gives the first such zone, or -1. A zone that is switched off may hold a negative unit without
// being reported.
int StrefaZUjemnymImpulsem(const TFormularzTaryfy& f) {
    for (int k = 0; k < LiczbaStref; ++k)
        if ((zawszeWlaczona(k) || f.StrefaWlaczona[k]) && f.CoSekund[k] < 0) return k;
    return -1;
}

void SprawdzFormularzTaryfy(const TFormularzTaryfy& f, const TTaryfaInternetowa* edytowana) {
    // Finding the edited tariff itself is no clash, so it can keep its name. With edytowana null,
    // any tariff found under the name is one.
    const TTaryfaInternetowa* t = ZnajdzTaryfe(f.Nazwa);
    BladGdy(f.Nazwa.isEmpty() || (t && t != edytowana), kNazwaTaryfyNieUnikalna);
    BladGdy(StrefaZUjemnymImpulsem(f) >= 0, kUjemnaDlugoscImpulsu);
}

namespace {

constexpr int kMinutDoby = 24 * 60;

QString godzina(int minuta) { return QStringLiteral("%1:%2").arg(minuta / 60).arg(minuta % 60, 2, 10, QLatin1Char('0')); }

bool wlaczona(const TFormularzTaryfy& f, int k) { return zawszeWlaczona(k) || f.StrefaWlaczona[k]; }

// A zone counts as unpriced only when all three figures are 0; a connection fee alone makes it
// priced.
bool pusta(const TFormularzTaryfy& f, int k) { return f.Cena[k] == 0 && f.CoSekund[k] == 0 && f.ZaZainicjowanie[k] == 0; }

// The zone pricing takes at each minute of a day kind (its three zones from pierwsza): night,
// then evening, then day; -1 where none holds the minute.
void strefyMinut(const TFormularzTaryfy& f, int pierwsza, int (&strefa)[kMinutDoby]) {
    for (int m = 0; m < kMinutDoby; ++m) {
        // Hours and minutes as one decimal number: minute 1050 gives 17 * 100 + 30 = 1730.
        const int ggmm = m / 60 * 100 + m % 60;
        strefa[m] = -1;
        // Counting down lets the later zone win where windows overlap: if day runs to 20:00 and
        // evening starts at 18:00, 19:00 belongs to the evening. The hours are cut to whole values
        // as the store does, so the table fits what will be saved.
        for (int k = pierwsza + 2; k >= pierwsza && strefa[m] < 0; --k)
            if (wlaczona(f, k) && CzasWOknieGGMM(calkowite(f.Od[k]), calkowite(f.Do[k]), ggmm)) strefa[m] = k;
    }
}

// The stretches of a day kind (its three zones from pierwsza) without a price, as text.
QString bezCeny(const TFormularzTaryfy& f, int pierwsza) {
    int strefa[kMinutDoby];
    strefyMinut(f, pierwsza, strefa);
    bool wolna[kMinutDoby];
    int start = -1;  // a minute with a price
    for (int m = 0; m < kMinutDoby; ++m) {
        wolna[m] = strefa[m] < 0 || pusta(f, strefa[m]);
        if (!wolna[m] && start < 0) start = m;
    }
    if (start < 0) return QStringLiteral("przez całą dobę");
    // From a minute with a price round the clock, so a stretch through midnight stays whole.
    QStringList odcinki;
    // i and j are distances from start, not minutes of the day. If only 8:00 to 21:59 is priced,
    // start is 480; i stops at 840, which is 22:00, and j runs to 1440, so the result is one
    // stretch "od 22:00 do 8:00" instead of two split at midnight.
    for (int i = 0; i < kMinutDoby;) {
        if (!wolna[(start + i) % kMinutDoby]) {
            ++i;
            continue;
        }
        int j = i;
        while (j < kMinutDoby && wolna[(start + j) % kMinutDoby]) ++j;
        // The end is the first minute after the stretch; midnight is written as 24:00 because 0:00
        // would read as the start of the day.
        const int koniec = (start + j) % kMinutDoby;
        odcinki << QStringLiteral("od %1 do %2").arg(godzina((start + i) % kMinutDoby),
                                                     koniec == 0 ? QStringLiteral("24:00") : godzina(koniec));
        i = j;
    }
    return odcinki.join(QStringLiteral(", "));
}

}  // namespace

QString OstrzezenieOGodzinachBezCeny(const TFormularzTaryfy& f) {
    QStringList dni;
    if (const QString r = bezCeny(f, PonPtDzien); !r.isEmpty()) dni << QStringLiteral("w dni robocze ") + r;
    if (const QString s = bezCeny(f, SobNiedzDzien); !s.isEmpty()) dni << QStringLiteral("w soboty, niedziele i święta ") + s;
    // An empty result means that each minute of both day kinds has a price, and the editor then
    // asks nothing.
    if (dni.isEmpty()) return {};
    return QStringLiteral("Ta taryfa nie ma ceny na każdą porę!") + CRLF + QStringLiteral("Żadna strefa nie podaje ceny ") +
           dni.join(QStringLiteral(" ani ")) +
           QStringLiteral(". Połączenia w tym czasie nie zostaną wycenione. Uzupełnij strefy, jeśli to pomyłka.");
}

// Weekdays are looked at before weekends. Within a day kind, a zone in use without a price comes
// first, then a switched-off zone that could fill the gap: with evening on and priced, night off
// and minutes uncovered, the answer is the night zone.
int StrefaBezCeny(const TFormularzTaryfy& f) {
    for (int pierwsza : {PonPtDzien, SobNiedzDzien}) {
        int strefa[kMinutDoby];
        strefyMinut(f, pierwsza, strefa);
        int pustaWUzyciu = -1;
        bool poza = false;  // a minute no zone holds
        for (int m = 0; m < kMinutDoby; ++m) {
            if (strefa[m] < 0)
                poza = true;
            else if (pusta(f, strefa[m]) && (pustaWUzyciu < 0 || strefa[m] < pustaWUzyciu))
                pustaWUzyciu = strefa[m];
        }
        if (pustaWUzyciu >= 0) return pustaWUzyciu;
        if (!poza) continue;
        for (int k = pierwsza; k < pierwsza + 3; ++k)
            if (!wlaczona(f, k)) return k;
        // All three zones are on and yet leave a gap, so no box is left to tick; the day zone
        // stands for the whole group.
        return pierwsza;
    }
    return -1;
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
    // Zones that are off are stored with their figures too, so these reappear when the zone is
    // switched on again. Hours lose any fraction, while units and prices keep theirs.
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
