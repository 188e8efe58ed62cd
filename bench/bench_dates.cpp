// Calendar look-ups the pricing engine makes for every charged unit.
#include <benchmark/benchmark.h>

#include "base/DsystemDates.h"

namespace {

// One call per charged unit: instants a minute apart over a year.
void BM_DzienRoboczy(benchmark::State& state) {
    const TDateTime start = EncodeDate(2026, 1, 1);
    TDateTime t = start;
    const TDateTime step = 1.0 / 1440;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DzienRoboczy(t));
        t += step;
        if (t > start + 365) t = start;
    }
}
BENCHMARK(BM_DzienRoboczy);

// Dates spread over two centuries (no locality).
void BM_DzienRoboczyRozrzucone(benchmark::State& state) {
    uint32_t x = 12345;
    const TDateTime start = EncodeDate(1950, 1, 1);
    for (auto _ : state) {
        x = x * 1664525u + 1013904223u;
        benchmark::DoNotOptimize(DzienRoboczy(start + (x >> 8) % 73000 + 0.5));
    }
}
BENCHMARK(BM_DzienRoboczyRozrzucone);

// Beyond the cached years every call computes Easter.
void BM_DzienRoboczyPozaTablica(benchmark::State& state) {
    TDateTime t = EncodeDate(2400, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(DzienRoboczy(t));
        t += 0.37;
    }
}
BENCHMARK(BM_DzienRoboczyPozaTablica);

void BM_NazwaSwieta(benchmark::State& state) {
    TDateTime t = EncodeDate(2026, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(NazwaSwieta(t));
        t += 1;
    }
}
BENCHMARK(BM_NazwaSwieta);

}  // namespace

BENCHMARK_MAIN();
