#pragma once
// The rate floor of one transfer (TMinimalnaPredkosc) on the transfer's own clock: instants
// come in as milliseconds of a monotonic clock, and the time in which the program held the
// transfer (its callbacks ran: the pump, and a modal window's loop inside it) is left out,
// as the transfer could take nothing the server sent meanwhile.
#include <cstdint>
#include <deque>
#include <utility>

#include "maintenance/KlientSieci.h"

namespace konserwacja {

class TPomiarPredkosci {
public:
    TPomiarPredkosci(const TMinimalnaPredkosc& podloga, int64_t start);
    // The program held the transfer from poczatek to koniec.
    void Wstrzymanie(int64_t poczatek, int64_t koniec);
    // At teraz, with otrzymano bytes received in all: whether the transfer brought fewer
    // bytes than the floor over the last stretch of its own time.
    bool ZaWolno(int64_t teraz, int64_t otrzymano);

private:
    TMinimalnaPredkosc m_podloga;
    int64_t m_start;
    int64_t m_wstrzymany = 0;  // all the holds so far
    // (the transfer's own time, bytes by then), oldest first.
    std::deque<std::pair<int64_t, int64_t>> m_probki{{0, 0}};
};

}  // namespace konserwacja
