#pragma once
// The pricing loop as the text of the tariff engine gives it, one unit after another: the
// reference the engine's pricing by stretches is held against (tests and bench_pricing).
// Whole milliseconds, the time of day and the kind of day taken from the same value.
#include <limits>

#include "base/DsystemDates.h"
#include "base/QmvError.h"
#include "costmeter/TaryfyInternetowe.h"

namespace wzorzec {

using namespace kosztomierz;

// The zone holding an instant in milliseconds from 1899-12-30: night, evening, day of the
// kind of day; -1 when none does. The kind of day is asked once per day.
class StrefaKrokowo {
public:
    explicit StrefaKrokowo(const TTaryfaInternetowa& t) : m_t(t) {}
    int operator()(int64_t ms) {
        const int64_t dzien = ms >= 0 ? ms / MSecsPerDay : -(-ms / MSecsPerDay);
        const int64_t czasDnia = ms >= 0 ? ms % MSecsPerDay : -ms % MSecsPerDay;
        const int ggmm = int(czasDnia / 3600000 * 100 + czasDnia / 60000 % 60);
        if (!m_znany || dzien != m_dzien) {
            m_roboczy = DzienRoboczy(static_cast<TDateTime>(dzien));
            m_dzien = dzien;
            m_znany = true;
        }
        const int noc = m_roboczy ? PonPtNoc : SobNiedzNoc;
        for (int k = noc; k > noc - 3; --k)
            if (m_t.StrefaWlaczona(k) && CzasWOknieGGMM(m_t.Od(k), m_t.Do(k), ggmm)) return k;
        return -1;
    }

private:
    const TTaryfaInternetowa& m_t;
    int64_t m_dzien = 0;
    bool m_roboczy = false;
    bool m_znany = false;
};

// Charges the unit at Start, then every unit that begins by Koniec in a zone with a length.
inline void ObliczKrokowo(const TTaryfaInternetowa& Taryfa, TKosztPolaczenia& Koszt, TDateTime Start,
                          TDateTime Koniec) {
    TKosztPolaczenia wynik;
    wynik.NazwaTaryfy = Taryfa.Nazwa();
    const int64_t koniec = DateTimeToMSecs(Koniec);
    int64_t t = DateTimeToMSecs(Start);
    int64_t zaplacone = 0;
    StrefaKrokowo strefa(Taryfa);
    int k = strefa(t);
    int64_t d = k < 0 ? 0 : DlugoscImpulsuMs(Taryfa, k);
    for (;;) {
        if (wynik.Impulsy == std::numeric_limits<int32_t>::max()) throw EIntOverflow(kIntOverflowError);
        ++wynik.Impulsy;
        if (k >= 0 && __builtin_add_overflow(wynik.Koszt, Taryfa.Cena(k), &wynik.Koszt))
            throw EIntOverflow(kIntOverflowError);
        t += d;
        zaplacone += d;
        if (t > koniec) break;
        k = strefa(t);
        if (k < 0) break;
        d = DlugoscImpulsuMs(Taryfa, k);
        if (d == 0) break;
    }
    wynik.CzasTaryfowy = MSecsToDateTime(zaplacone);
    Koszt = std::move(wynik);
}

}  // namespace wzorzec
