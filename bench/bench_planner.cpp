// The planner over 100,000 entries (1,000 days around today, about 100 a day, a third of them
// tasks, half of those to be reminded).
//
//   Przypomnienia/Tick:        a reminder pass with nothing due (the 20 s timer's usual work)
//   Przypomnienia/TickNowyDzien: a pass that first rebuilds the list for a new day
//   Przypomnienia/TickWszystkieNaRaz: a pass over a day's reminders all due (no message, no sound)
//   PlanOkresu/<period>:       the plan's lines of a period (Dzis: the plan of one day)
//   StartDoOkna:               reading the entries file (32,767 entries, the most its 16-bit count
//                              holds), the main window made and shown
//   WczytanieTerminarza:       reading that file alone
//   OknoZ100000:               the main window made and shown over 100,000 entries in memory
//   PokazPlanWczoraj:          the window's list refilled for "do wczoraj" (about 9,000 lines)
//
// Goals: a reminder pass under 5 ms, the plan of one day under 20 ms, start to the window shown
// under 1.5 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <cmath>
#include <memory>

#include "base/QmvClock.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "documents/Qmv_dm.h"
#include "scheduler/PlanDnia.h"
#include "scheduler/Przypomnienia.h"
#include "scheduler/Terminarz_dm.h"
#include "scheduler/ZapamietakMain.h"
#include "WpisyProbne.h"
#include "controls/QmvHtmlList.h"
#include <QRadioButton>

using namespace zapamietak;
using namespace dokumenty;

namespace {

constexpr int kEntries = 100000;
constexpr int kDays = 1000;
const TDateTime kToday = EncodeDate(2002, 1, 3);
const TDateTime kFirstDay = kToday - kDays / 2;

FakeClock g_clock(kToday + 0.25);

class Confirming : public IWarningService {
public:
    int showDialog(const WarningRequest&) override { return mrOK; }
    bool showMessageList(const QString&, const QString&, const QString&) override { return true; }
} g_warnings;

void fillEntries() {
    if (Terminarz().ListaTerminarza && Terminarz().ListaTerminarza->Count() == kEntries) return;
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterQmvDmTypes();
    RegisterTerminarzTypes();
    Terminarz().ListaTerminarza = std::make_unique<tQmvGenericLIst>();
    bench::TWpisyProbne wpisy;
    for (int i = 0; i < kEntries; ++i) {
        auto* w = wpisy.wpis(i, kFirstDay + (i * kDays) / kEntries, kFirstDay + i / 1000.0);
        Terminarz().ListaTerminarza->Add(w);
    }
    Terminarz().ListaTerminarza->Sort([](QmvPersistent* a, QmvPersistent* b) { return PorownajWpisy(a, b); });
}

TOpcjePrzypomnien silent() {
    TOpcjePrzypomnien o;
    o.Komunikatem = false;
    o.Muzyka = false;
    return o;
}

void BM_Przypomnienia_Tick(benchmark::State& state) {
    fillEntries();
    TPrzypomnienia r;
    r.SetOpcje(silent());
    r.UstawPrzypomnienia(kToday + 0.0001);
    for (auto _ : state) r.tick(kToday + 0.0002);
    state.counters["listed"] = r.Przypomnienia().Count();
}
BENCHMARK(BM_Przypomnienia_Tick)->Unit(benchmark::kMicrosecond);

void BM_Przypomnienia_TickNowyDzien(benchmark::State& state) {
    fillEntries();
    TPrzypomnienia r;
    r.SetOpcje(silent());
    int day = 0;
    for (auto _ : state) r.tick(kToday + (day++ % 2) + 0.0001);
    state.counters["listed"] = r.Przypomnienia().Count();
}
BENCHMARK(BM_Przypomnienia_TickNowyDzien)->Unit(benchmark::kMillisecond);

void BM_Przypomnienia_TickWszystkieNaRaz(benchmark::State& state) {
    fillEntries();
    TPrzypomnienia r;
    r.SetOpcje(silent());
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (QmvPersistent* p : Terminarz().ListaTerminarza->Entries()) {
            auto* w = static_cast<TTerminarzItem*>(p);
            if (std::floor(w->DataCzas()) == kToday && w->Rodzaj() == rwZadanie) w->SetPrzypomnij(true);
        }
        r.UstawPrzypomnienia(kToday + 0.0001);
        n = r.Przypomnienia().Count();
        state.ResumeTiming();
        r.tick(kToday + 0.9999);
    }
    state.counters["reminded"] = n;
}
BENCHMARK(BM_Przypomnienia_TickWszystkieNaRaz)->Unit(benchmark::kMicrosecond)->Iterations(100);

void BM_PlanOkresu(benchmark::State& state, TOkresPlanu okres) {
    fillEntries();
    TOpcjePlanu o;
    o.Okres = okres;
    size_t n = 0;
    for (auto _ : state) {
        const auto rows = PlanOkresu(kToday + 0.5, o);
        n = rows.size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["lines"] = double(n);
}
BENCHMARK_CAPTURE(BM_PlanOkresu, Dzis, TOkresPlanu::Dzis)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanOkresu, Jutro, TOkresPlanu::Jutro)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanOkresu, Tydzien, TOkresPlanu::Tydzien)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanOkresu, Miesiac, TOkresPlanu::Miesiac)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PlanOkresu, Wczoraj, TOkresPlanu::Wczoraj)->Unit(benchmark::kMillisecond);

// The list file counts its items in 16 bits: 32,767 entries is the most a file holds.
constexpr int kMostInAFile = 32767;

void BM_StartDoOkna(benchmark::State& state) {
    fillEntries();
    const QString data = QString::fromLocal8Bit(qgetenv("QMV_DATA_DIR"));
    {
        tQmvGenericLIst file;
        file.SetOwnsItems(false);
        for (int i = 0; i < kMostInAFile; ++i) file.Add(Terminarz().ListaTerminarza->Items(i * 3));
        if (!file.SaveToFile(data + QStringLiteral("/Dane Terminarza.dat"), false)) state.SkipWithError("save");
        file.Clear();
    }
    tQmvGenericLIst().SaveToFile(data + QStringLiteral("/Kontakty Terminarza.dat"), false);
    auto all = std::move(Terminarz().ListaTerminarza);
    int read = 0;
    for (auto _ : state) {
        ZwolnijTerminarz();
        InicjujTerminarz();
        TeMain w;
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.isVisible());
        state.PauseTiming();
        read = Terminarz().ListaTerminarza ? Terminarz().ListaTerminarza->Count() : 0;
        w.hide();
        state.ResumeTiming();
    }
    state.counters["entries"] = read;
    ZwolnijTerminarz();
    Terminarz().ListaTerminarza = std::move(all);
}
BENCHMARK(BM_StartDoOkna)->Unit(benchmark::kMillisecond)->Iterations(3);

// Reading the file alone.
void BM_WczytanieTerminarza(benchmark::State& state) {
    const QString data = QString::fromLocal8Bit(qgetenv("QMV_DATA_DIR"));
    int read = 0;
    for (auto _ : state) {
        tQmvGenericLIst list;
        list.LoadFromFile(data + QStringLiteral("/Dane Terminarza.dat"), false);
        read = list.Count();
    }
    state.counters["entries"] = read;
}
BENCHMARK(BM_WczytanieTerminarza)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window made and shown over 100,000 entries in memory (its showing fills the plan and
// the reminders; the activation that follows, which reads the file again, is left out).
void BM_OknoZ100000(benchmark::State& state) {
    int entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        fillEntries();
        entries = Terminarz().ListaTerminarza->Count();
        state.ResumeTiming();
        auto w = std::make_unique<TeMain>();
        w->show();
        benchmark::DoNotOptimize(w->isVisible());
        state.PauseTiming();
        QApplication::processEvents();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_OknoZ100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The window's list refilled for "do wczoraj" (90 days, about 9,000 lines).
void BM_PokazPlanWczoraj(benchmark::State& state) {
    TeMain w;
    w.show();
    QApplication::processEvents();
    w.rbWczoraj->click();
    fillEntries();
    for (auto _ : state) {
        w.PokazPlan();
        QApplication::processEvents();
    }
    state.counters["lines"] = w.lbTerminarz->Count();
}
BENCHMARK(BM_PokazPlanWczoraj)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings and files in a throw-away folder.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + "/.local/share"));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    qputenv("QMV_REGISTRY", QFile::encodeName(home.path() + "/registry.sqlite"));
    qputenv("QMV_DATA_DIR", QFile::encodeName(home.path() + "/data"));
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(home.path() + "/program"));
    QDir().mkpath(home.path() + "/data");
    QDir().mkpath(home.path() + "/program");
    QApplication app(argc, argv);
    SetClock(&g_clock);
    SetWarningService(&g_warnings);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    ::benchmark::Shutdown();
    ZwolnijTerminarz();
    SetWarningService(nullptr);
    SetClock(nullptr);
    return 0;
}
