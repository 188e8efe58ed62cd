// Loading and saving generic lists of short items.
//
// A list holds at most 32767 items (its count is an int16), so larger amounts are measured in
// the form the format allows for them: one generic list whose entries are generic lists of at
// most 25,000 items each. Every item is read and written by the same code as in a flat list;
// the nesting adds 8 bytes per 25,000 items.
//
//   Store / Load:            the list to and from a memory stream
//   SaveToFile / LoadFromFile: the list to and from a file (atomic write, the file's checks)
//   Flat*:                   one plain list of up to 32767 items, for comparison
#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvStream.h"

namespace {

constexpr int kChunk = 25000;

void registerOnce() {
    static const bool done = [] {
        RegisterQmvListTypes();
        RegisterQmvGenericListTypes();
        return true;
    }();
    (void)done;
}

tQmvGenericItem* makeItem(int i) {
    auto* it = new tQmvGenericItem;
    it->Texts[0] = QStringLiteral("Pozycja %1").arg(i);
    it->Texts[1] = QStringLiteral("Kowalski");
    it->Texts[2] = QStringLiteral("ul. Długa 5");
    it->Numbers[0] = i;
    it->Amounts[0] = int64_t(i) * 100;
    it->Flags[0] = uint8_t(i & 1);
    it->Dates[0] = 37256.0 + i / 100.0;
    return it;
}

// n items: flat when n fits one list, else in sub-lists of kChunk.
std::unique_ptr<tQmvGenericLIst> makeList(int n, bool flat) {
    auto list = std::make_unique<tQmvGenericLIst>();
    if (flat) {
        for (int i = 0; i < n; ++i) list->Add(makeItem(i));
        return list;
    }
    for (int done = 0; done < n;) {
        auto* sub = new tQmvGenericLIst;
        const int m = std::min(kChunk, n - done);
        for (int i = 0; i < m; ++i) sub->Add(makeItem(done + i));
        list->Add(sub);
        done += m;
    }
    return list;
}

void report(benchmark::State& state, qint64 bytes) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["file_MB"] = double(bytes) / 1e6;
}

void Store(benchmark::State& state, bool flat) {
    registerOnce();
    auto list = makeList(int(state.range(0)), flat);
    qint64 size = 0;
    for (auto _ : state) {
        tQmvStream s;
        list->Store(s);
        size = s.Size();
        benchmark::DoNotOptimize(s.Memory());
    }
    report(state, size);
}

void Load(benchmark::State& state, bool flat) {
    registerOnce();
    tQmvStream s;
    makeList(int(state.range(0)), flat)->Store(s);
    for (auto _ : state) {
        s.SetPosition(0);
        auto list = std::make_unique<tQmvGenericLIst>(QmvBlank);
        list->Load(s);
        benchmark::DoNotOptimize(list->Count());
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    report(state, s.Size());
}

void SaveToFile(benchmark::State& state, bool flat) {
    registerOnce();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/lista.dat");
    auto list = makeList(int(state.range(0)), flat);
    for (auto _ : state) {
        if (!list->SaveToFile(path, false)) state.SkipWithError("save failed");
    }
    report(state, list->FileSize);
}

void LoadFromFile(benchmark::State& state, bool flat) {
    registerOnce();
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/lista.dat");
    auto made = makeList(int(state.range(0)), flat);
    made->SaveToFile(path, false);
    const qint64 size = made->FileSize;
    made.reset();
    for (auto _ : state) {
        auto list = std::make_unique<tQmvGenericLIst>(QmvBlank);
        if (!list->LoadFromFile(path, false)) state.SkipWithError("load failed");
        state.PauseTiming();
        list.reset();
        state.ResumeTiming();
    }
    report(state, size);
}

void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
}
void flatSizes(benchmark::internal::Benchmark* b) {
    b->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond)->UseRealTime();
}

}  // namespace

BENCHMARK_CAPTURE(Store, nested, false)->Apply(sizes);
BENCHMARK_CAPTURE(Load, nested, false)->Apply(sizes);
BENCHMARK_CAPTURE(SaveToFile, nested, false)->Apply(sizes);
BENCHMARK_CAPTURE(LoadFromFile, nested, false)->Apply(sizes);
BENCHMARK_CAPTURE(Store, flat, true)->Apply(flatSizes);
BENCHMARK_CAPTURE(Load, flat, true)->Apply(flatSizes);
BENCHMARK_CAPTURE(SaveToFile, flat, true)->Apply(flatSizes);
BENCHMARK_CAPTURE(LoadFromFile, flat, true)->Apply(flatSizes);

BENCHMARK_MAIN();
