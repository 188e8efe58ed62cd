#pragma once
// Sample planner entries for the benchmarks: the same pseudo-random mix on every run.
#include <QString>
#include <cstdint>

#include "scheduler/Terminarz_dm.h"

namespace bench {

class TWpisyProbne {
public:
    // Entry number i, on the day dzien at a random minute; utworzono is its creation moment.
    zapamietak::TTerminarzItem* wpis(int i, TDateTime dzien, TDateTime utworzono) {
        using namespace zapamietak;
        auto* w = new TTerminarzItem(int32_t(next() % 3));
        w->SetDataCzas(dzien + (next() % 1440) / 1440.0);
        w->SetCo(QStringLiteral("Wpis numer %1").arg(i));
        w->SetKto(QStringLiteral("Osoba %1").arg(next() % 500));
        w->SetGdzie(QStringLiteral("Miejsce"));
        w->SetKwota(w->Rodzaj() == rwKasa ? int64_t(next() % 20001) - 10000 : 0);
        w->SetWazne(next() & 1);
        w->SetPilne(next() & 1);
        w->SetZrobione(next() % 4 == 0);
        w->SetPrzypomnij(next() & 1);
        w->SetUtworzono(utworzono);
        return w;
    }

private:
    uint32_t next() {
        m_seed = m_seed * 1103515245u + 12345u;
        return m_seed >> 8;
    }
    uint32_t m_seed = 12345;
};

}  // namespace bench
