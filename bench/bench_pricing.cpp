// Pricing a connection from its start, and pricing a running one as it grows, as the main
// window does on every change event of a running connection (every 500 ms).
//
//   BM_Wycena/N:          a connection of N one-second units on a working day, crossing the
//                         day/evening border (two zones)
//   BM_WycenaPrzezNoc/N:  the same length from Friday 20:00, crossing midnight into Saturday
//   BM_WycenaKrotkie/N:   0.1-second units (N units)
//   BM_WycenaSetne/N:     0.01-second units (N units; 3,600,000 is 10 hours), the smallest the
//                         tariff editor takes
//   BM_WycenaKrokowo/N:   the loop unit by unit the pricing is checked against, 0.01-second
//                         units: the cost of a charged unit
//   BM_WycenaBiezaca/N:   a running connection of N 0.01-second units priced again 500 ms later
//
// Goals: 10 hours of 0.01-second units under 50 us; 36,000 one-second units under 20 us.
#include <benchmark/benchmark.h>

#include "costmeter/TaryfyInternetowe.h"
#include "costmeter/WycenaKrokowa.h"

using namespace kosztomierz;

namespace {

void strefa(TTaryfaInternetowa& t, int k, int od, int do_, int64_t sekundy10000, TMoney cena) {
    t.SetOd(k, int64_t(od) * 10000);
    t.SetDo(k, int64_t(do_) * 10000);
    t.SetCoSekund(k, sekundy10000);
    t.SetCena(k, cena);
    t.SetStrefaWlaczona(k, true);
}

void taryfa(TTaryfaInternetowa& t, int64_t sekundy10000) {
    t.SetNazwa(QStringLiteral("Sekundowa"));
    strefa(t, PonPtDzien, 800, 1800, sekundy10000, 30);
    strefa(t, PonPtWieczor, 1800, 2200, sekundy10000, 20);
    strefa(t, PonPtNoc, 2200, 800, sekundy10000, 10);
    strefa(t, SobNiedzDzien, 800, 2200, sekundy10000, 15);
    strefa(t, SobNiedzNoc, 2200, 800, sekundy10000, 5);
}

template <class F>
void wycena(benchmark::State& state, TDateTime start, int64_t sekundy10000, F oblicz) {
    TTaryfaInternetowa t;
    taryfa(t, sekundy10000);
    const int64_t jednostki = state.range(0);
    const TDateTime koniec = MSecsToDateTime(DateTimeToMSecs(start) + (jednostki - 1) * sekundy10000 / 10);
    TKosztPolaczenia k;
    for (auto _ : state) {
        oblicz(t, k, start, koniec);
        benchmark::DoNotOptimize(k.Koszt);
    }
    if (k.Impulsy != jednostki) state.SkipWithError("unexpected unit count");
    state.SetComplexityN(jednostki);
    state.counters["units"] = double(k.Impulsy);
    state.counters["per_unit"] = benchmark::Counter(
        double(jednostki), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

const TDateTime kWtorekPoludnie = EncodeDate(2024, 1, 16) + EncodeTime(12, 0, 0, 0);

void BM_Wycena(benchmark::State& state) { wycena(state, kWtorekPoludnie, 10000, ObliczKosztPolaczenia); }
BENCHMARK(BM_Wycena)->Arg(3600)->Arg(9000)->Arg(18000)->Arg(36000)->Arg(72000)->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

void BM_WycenaPrzezNoc(benchmark::State& state) {
    wycena(state, EncodeDate(2024, 1, 19) + EncodeTime(20, 0, 0, 0), 10000, ObliczKosztPolaczenia);
}
BENCHMARK(BM_WycenaPrzezNoc)->Arg(36000)->Unit(benchmark::kMicrosecond);

void BM_WycenaKrotkie(benchmark::State& state) { wycena(state, kWtorekPoludnie, 1000, ObliczKosztPolaczenia); }
BENCHMARK(BM_WycenaKrotkie)->Arg(36000)->Arg(360000)->Unit(benchmark::kMicrosecond);

void BM_WycenaSetne(benchmark::State& state) { wycena(state, kWtorekPoludnie, 100, ObliczKosztPolaczenia); }
BENCHMARK(BM_WycenaSetne)->Arg(3600000)->Unit(benchmark::kMicrosecond);

void BM_WycenaKrokowo(benchmark::State& state) { wycena(state, kWtorekPoludnie, 100, wzorzec::ObliczKrokowo); }
BENCHMARK(BM_WycenaKrokowo)->Arg(36000)->Arg(3600000)->Unit(benchmark::kMicrosecond);

void BM_WycenaBiezaca(benchmark::State& state) {
    TTaryfaInternetowa t;
    taryfa(t, 100);
    const int64_t start = DateTimeToMSecs(kWtorekPoludnie);
    int64_t koniec = start + (state.range(0) - 1) * 10;
    TWycenaNarastajaca biezaca;
    TKosztPolaczenia k;
    biezaca.Oblicz(t, k, MSecsToDateTime(start), MSecsToDateTime(koniec));
    for (auto _ : state) {
        koniec += 500;
        biezaca.Oblicz(t, k, MSecsToDateTime(start), MSecsToDateTime(koniec));
        benchmark::DoNotOptimize(k.Koszt);
    }
    state.counters["units"] = double(k.Impulsy);
}
BENCHMARK(BM_WycenaBiezaca)->Arg(3600000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
