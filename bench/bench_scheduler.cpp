// The planner's day filter over a large entries list.
//
//   FiltrujWpisyDnia/OneDay:   100,000 entries over 1,000 days, every group and attribute on,
//                              one day chosen (about 100 entries pass)
//   FiltrujWpisyDnia/EveryDay: the same list with date 0 (every entry but the 0 zł ones passes)
#include <benchmark/benchmark.h>

#include "base/QmvList.h"
#include "base/SysDate.h"
#include "scheduler/Terminarz_dm.h"

using namespace zapamietak;

namespace {

constexpr int kEntries = 100000;
constexpr int kDays = 1000;
const TDateTime kFirstDay = EncodeDate(2001, 1, 1);

// Both benchmarks share one list: a list that already has kEntries entries is kept, so the filling
// is paid for once.
void fillEntries() {
    if (Terminarz().ListaTerminarza && Terminarz().ListaTerminarza->Count() == kEntries) return;
    Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
    // The fixed seed gives the same entries on every run. The unsigned arithmetic wraps at 32
    // bits, and the shift drops the low bits, which repeat with short periods in such a generator.
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (int i = 0; i < kEntries; ++i) {
        auto* w = new TTerminarzItem(int32_t(next() % 3));
        // The integer division puts 100 entries in a row on each day: i = 250 gives day 2. The
        // largest product, 99,999,000, fits an int. The fraction is a minute of the day: 720 gives
        // 0.5, noon.
        w->SetDataCzas(kFirstDay + (i * kDays) / kEntries + (next() % 1440) / 1440.0);
        w->SetCo(QStringLiteral("Wpis %1").arg(i));
        // Only cash entries draw an amount, from -10000 to 10000 with 0 possible; the others get
        // 0.
        w->SetKwota(w->Rodzaj() == rwKasa ? int64_t(next() % 20001) - 10000 : 0);
        w->SetWazne(next() & 1);
        w->SetPilne(next() & 1);
        w->SetZrobione(next() & 1);
        Terminarz().ListaTerminarza->Add(w);
    }
}

TFiltrWpisow everything(TDateTime day) {
    TFiltrWpisow f;
    f.Notatki = f.Zadania = f.KasaZaplacona = f.Wplywy = f.DoZaplaty = true;
    f.Wazne = f.NieWazne = f.Pilne = f.NiePilne = f.Zrobione = f.NieZrobione = true;
    f.Data = day;
    return f;
}

void BM_FiltrujWpisyDnia_OneDay(benchmark::State& state) {
    fillEntries();
    // Noon of day 500, the day that entries 50,000 to 50,099 fall on.
    const TFiltrWpisow f = everything(kFirstDay + 500 + 0.5);
    int n = 0;
    for (auto _ : state) {
        n = FiltrujWpisyDnia(f);
        benchmark::DoNotOptimize(n);
    }
    state.counters["passed"] = n;
    // The filter's result is emptied so that it does not stay behind for the next benchmark.
    TempList().Clear();
}
BENCHMARK(BM_FiltrujWpisyDnia_OneDay)->Unit(benchmark::kMillisecond);

void BM_FiltrujWpisyDnia_EveryDay(benchmark::State& state) {
    fillEntries();
    const TFiltrWpisow f = everything(0);
    int n = 0;
    for (auto _ : state) {
        n = FiltrujWpisyDnia(f);
        benchmark::DoNotOptimize(n);
    }
    state.counters["passed"] = n;
    TempList().Clear();
}
BENCHMARK(BM_FiltrujWpisyDnia_EveryDay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
