// Speed of the formatter: money amounts and dates are formatted for every row of every list.
#include <benchmark/benchmark.h>

#include "base/DsystemFormat.h"
#include "base/SysFormat.h"

namespace {

// Each benchmark formats one kind of value per round and hands the text to DoNotOptimize, so the
// call cannot be dropped. All but the mixed one change their input every round, starting from this
// instant or a fixed amount.
const TDateTime kWhen = EncodeDate(2001, 3, 5) + EncodeTime(14, 7, 9, 45);

void BM_FormatujMoney(benchmark::State& state) {
    TMoney amount = 12345678900;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Formatuj(u"%m", {Curr(amount)}));
        ++amount;
    }
}
BENCHMARK(BM_FormatujMoney);

void BM_KwotaZl(benchmark::State& state) {
    TMoney amount = 12345678900;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KwotaZl(amount));
        ++amount;
    }
}
BENCHMARK(BM_KwotaZl);

void BM_FormatujDate(benchmark::State& state) {
    TDateTime when = kWhen;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Formatuj(u"dnia %s", {FormatDateTime(u"dd/mm/yyyy hh:nn", when)}));
        // One minute, as a TDateTime counts days: 14:07 is followed by 14:08.
        when += 1.0 / 1440;
    }
}
BENCHMARK(BM_FormatujDate);

void BM_FormatDateTimeLong(benchmark::State& state) {
    TDateTime when = kWhen;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FormatDateTime(u"dddd, d mmmm yyyy", when));
        // A whole day, so the weekday name changes every round: Monday, 5 March is followed by
        // Tuesday, 6 March.
        when += 1;
    }
}
BENCHMARK(BM_FormatDateTimeLong);

void BM_FormatujMixed(benchmark::State& state) {
    const QString name = QStringLiteral("Połączenie");
    for (auto _ : state)
        benchmark::DoNotOptimize(Formatuj(u"%s: %d imp., %.1f kB, %m", {name, 42, 1234.56, Curr(98765)}));
}
BENCHMARK(BM_FormatujMixed);

void BM_KwotaSlownie(benchmark::State& state) {
    TMoney amount = 12345678900;
    for (auto _ : state) {
        benchmark::DoNotOptimize(KwotaSlownie(amount));
        // Changes several digits at once: 12345678900 becomes 12345679913.
        amount += 1013;
    }
}
BENCHMARK(BM_KwotaSlownie);

}  // namespace

BENCHMARK_MAIN();
