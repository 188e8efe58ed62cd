// The postal-code directory at the most a list file holds: 32,767 entries (its count is an
// int16), each a postal code record of 8 texts (code, town, street, house numbers, commune,
// district, province, post office) and its 16-byte block, or a generic code item.
//
//   Wczytaj/<class>:   the start-up's loading of "Kody.dat" (locator and list file) to the list
//   Indeks:            the look-up's index made over the loaded list (at the first look-up)
//   WczytajIZnajdz:    both, and one look-up: what the first look-up after start-up costs
//   Znajdz/<which>:    one look-up: the last code of the list, a code in the middle, a code no
//                      entry holds
//
// Goals: loading under 100 ms, a look-up under 1 µs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include "base/QmvClock.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "documents/defKody.h"

using namespace dokumenty;

namespace {

constexpr int kWpisy = 32767;

class Confirming : public IWarningService {
public:
    int showDialog(const WarningRequest&) override { return mrOK; }
    bool showMessageList(const QString&, const QString&, const QString&) override { return true; }
} g_warnings;

QString kod(int i) {
    const int n = (i * 3) % 100000;
    return QStringLiteral("%1-%2").arg(n / 1000, 2, 10, QChar(u'0')).arg(n % 1000, 3, 10, QChar(u'0'));
}

// Writes "Kody.dat" with entries of one class.
void zapiszKody(bool rekordy) {
    tQmvGenericLIst lista;
    for (int i = 0; i < kWpisy; ++i) {
        const QString texts[] = {kod(i),
                                 QStringLiteral("Miejscowość %1").arg(i % 4000),
                                 QStringLiteral("ul. Świętokrzyska %1").arg(i % 300),
                                 QStringLiteral("%1-%2 (nieparzyste)").arg(i % 50).arg(i % 50 + 40),
                                 QStringLiteral("Gmina %1").arg(i % 2500),
                                 QStringLiteral("Powiat %1").arg(i % 380),
                                 QStringLiteral("województwo łódzkie"),
                                 QStringLiteral("Poczta %1").arg(i % 7000)};
        if (rekordy) {
            auto* k = new TKodPocztowy;
            for (int t = 0; t < TKodPocztowy::TekstyCount; ++t) k->Teksty[t] = texts[t];
            lista.Add(k);
        } else {
            auto* k = new TKodItem;
            for (int t = 0; t < TKodPocztowy::TekstyCount; ++t) k->Texts[t] = texts[t];
            lista.Add(k);
        }
    }
    tQmvStream s;
    lista.Store(s);
    s.SaveToFile(DefaultDataDir() + QStringLiteral("Kody.dat"));
}

void BM_Wczytaj(benchmark::State& state) {
    const bool rekordy = state.range(0) == 1;
    zapiszKody(rekordy);
    for (auto _ : state) {
        InicjujKody();
        benchmark::DoNotOptimize(ListaKodow());
        state.PauseTiming();
        if (ListaKodow()->Count() != kWpisy) state.SkipWithError("not all entries read");
        ZwolnijKody();
        state.ResumeTiming();
    }
    state.SetLabel(rekordy ? "TKodPocztowy" : "TKodItem");
    state.counters["bajty"] = double(QFile(DefaultDataDir() + QStringLiteral("Kody.dat")).size());
}
BENCHMARK(BM_Wczytaj)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_Indeks(benchmark::State& state) {
    zapiszKody(true);
    InicjujKody();
    TIndeksKodow indeks;
    for (auto _ : state) {
        indeks.Zbuduj(*ListaKodow());
        benchmark::DoNotOptimize(indeks.Liczba());
    }
    state.counters["kody"] = indeks.Liczba();
    ZwolnijKody();
}
BENCHMARK(BM_Indeks)->Unit(benchmark::kMillisecond);

void BM_WczytajIZnajdz(benchmark::State& state) {
    zapiszKody(true);
    for (auto _ : state) {
        InicjujKody();
        benchmark::DoNotOptimize(ZnajdzKod(kod(kWpisy - 1)));
        state.PauseTiming();
        ZwolnijKody();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_WczytajIZnajdz)->Unit(benchmark::kMillisecond);

void BM_Znajdz(benchmark::State& state) {
    zapiszKody(true);
    InicjujKody();
    const QString szukany = state.range(0) == 0 ? kod(kWpisy - 1) : state.range(0) == 1 ? kod(kWpisy / 2)
                                                                                          : QStringLiteral("99-999");
    ZnajdzKod(szukany);  // the index
    for (auto _ : state) benchmark::DoNotOptimize(ZnajdzKod(szukany));
    state.SetLabel(state.range(0) == 0 ? "ostatni" : state.range(0) == 1 ? "srodkowy" : "brak");
    ZwolnijKody();
}
BENCHMARK(BM_Znajdz)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    TempHome dom;  // settings and files in a throw-away folder
    QApplication app(argc, argv);
    SetWarningService(&g_warnings);
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterDefKodyTypes();
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    SetWarningService(nullptr);
    return 0;
}
