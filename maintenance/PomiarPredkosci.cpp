#include "maintenance/PomiarPredkosci.h"

#include <algorithm>

namespace konserwacja {

TPomiarPredkosci::TPomiarPredkosci(const TMinimalnaPredkosc& podloga, int64_t start)
    : m_podloga(podloga), m_start(start) {}

void TPomiarPredkosci::Wstrzymanie(int64_t poczatek, int64_t koniec) {
    if (koniec > poczatek) m_wstrzymany += koniec - poczatek;
}

// Measured from the newest sample at least a stretch old, so over a stretch at least that long.
bool TPomiarPredkosci::ZaWolno(int64_t teraz, int64_t otrzymano) {
    const TMinimalnaPredkosc& p = m_podloga;
    if (p.bajtowNaSekunde <= 0 || p.oknoMs <= 0) return false;
    const int64_t czas = std::max(teraz - m_start - m_wstrzymany, m_probki.back().first);
    // A sample every tenth of the stretch (at most every 100 ms) keeps the list short.
    if (czas - m_probki.back().first >= std::min<int64_t>(100, p.oknoMs / 10 + 1)) m_probki.emplace_back(czas, otrzymano);
    while (m_probki.size() > 1 && m_probki[1].first <= czas - p.oknoMs) m_probki.pop_front();
    const auto [od, bylo] = m_probki.front();
    if (czas - od < p.oknoMs) return false;
    // Fewer than bajtowNaSekunde × (czas − od) / 1000 bytes, without overflow for any stretch.
    const long double potrzeba = (long double)p.bajtowNaSekunde * (long double)(czas - od) / 1000.0L;
    return (long double)(otrzymano - bylo) < potrzeba;
}

}  // namespace konserwacja
