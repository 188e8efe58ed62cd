#include "maintenance/PomiarPredkosci.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace konserwacja;

namespace {

// One progress call: the instant it ended, the bytes received; a hold when the caller kept
// it from wstrzymanyOd to teraz.
struct Krok {
    int64_t teraz, otrzymano;
    std::optional<int64_t> wstrzymanyOd;
};

// Calls every 100 ms from od (excluded) to doChwili, na bytes more each.
void Co100(std::vector<Krok>& kroki, int64_t od, int64_t doChwili, int64_t na) {
    for (int64_t t = od + 100; t <= doChwili; t += 100)
        kroki.push_back({t, (kroki.empty() ? 0 : kroki.back().otrzymano) + na, std::nullopt});
}

// A hold from od to doChwili ending in a call that still sees the bytes from before it.
void Wstrzymanie(std::vector<Krok>& kroki, int64_t od, int64_t doChwili) {
    kroki.push_back({doChwili, kroki.empty() ? 0 : kroki.back().otrzymano, od});
}

// The instant of the first call found too slow, if any.
std::optional<int64_t> PierwszyZaWolno(const TMinimalnaPredkosc& podloga, const std::vector<Krok>& kroki) {
    const int64_t start = 7000;  // any instant of the monotonic clock
    TPomiarPredkosci p(podloga, start);
    for (const Krok& k : kroki) {
        if (k.wstrzymanyOd) p.Wstrzymanie(start + *k.wstrzymanyOd, start + k.teraz);
        if (p.ZaWolno(start + k.teraz, k.otrzymano)) return k.teraz;
    }
    return std::nullopt;
}

}  // namespace

// The floor is 100 B/s over a second of the transfer's own time: time the caller held the
// transfer (a modal window over its pump) is left out, time the server was silent is not.
TEST(PomiarPredkosci, TimeTheCallerHeldTheTransferIsNotTheServers) {
    struct Case {
        std::string co;
        std::vector<Krok> kroki;
        std::optional<int64_t> zaWolno;
        TMinimalnaPredkosc podloga{100, 1000};
    };
    std::vector<Case> cases;
    {
        Case c{"200 B/s throughout", {}, std::nullopt};
        Co100(c.kroki, 0, 5000, 20);
        cases.push_back(c);
    }
    {
        Case c{"nothing from the start, connecting included", {}, 1000};
        Co100(c.kroki, 0, 3000, 0);
        cases.push_back(c);
    }
    {
        Case c{"silent after a second", {}, 1600};
        Co100(c.kroki, 0, 1000, 20);
        Co100(c.kroki, 1000, 3000, 0);
        cases.push_back(c);
    }
    {
        Case c{"held three stretches, then on as before", {}, std::nullopt};
        Co100(c.kroki, 0, 1000, 20);
        Wstrzymanie(c.kroki, 1000, 4000);
        Co100(c.kroki, 4000, 6000, 20);
        cases.push_back(c);
    }
    {
        Case c{"held before the first byte", {}, std::nullopt};
        Co100(c.kroki, 0, 200, 0);
        Wstrzymanie(c.kroki, 200, 5000);
        Co100(c.kroki, 5000, 7000, 20);
        cases.push_back(c);
    }
    {
        // The silence before and after the hold adds up to the stretch.
        Case c{"silent around a hold", {}, 4600};
        Co100(c.kroki, 0, 1000, 20);
        Co100(c.kroki, 1000, 1500, 0);
        Wstrzymanie(c.kroki, 1500, 4500);
        Co100(c.kroki, 4500, 6000, 0);
        cases.push_back(c);
    }
    {
        Case c{"no floor", {}, std::nullopt, {0, 1000}};
        Co100(c.kroki, 0, 3000, 0);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.co);
        EXPECT_EQ(PierwszyZaWolno(c.podloga, c.kroki), c.zaWolno);
    }
}
