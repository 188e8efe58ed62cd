// The cost meter's data unit: reading its six lists and the period totals.
//
// A list file holds at most 32767 items (its count is an int16), so 50,000 reports cannot be
// one reports file. They are read here as the unit reads its lists: the start reads the six
// lists with a reports file of 32,767 reports (the most a real file holds), and a second
// reports file of the remaining 17,233 is read into the same list by the same code (a list
// read appends its items). The data folder, settings store and clock are temporary ones.
//
//   StartWith50000Reports:  the six lists (50,000 reports, 20 dial-up entries, 2 mail
//                           accounts, 3 applications, the settings record, 12 tariffs), then
//                           Podsumowanie (today, last 7 days and this month, and the text)
//   StartWithFullReportsFile: the same with one reports file of 32,767 reports alone
//   PeriodTotal/<days>:     one StatystykaOkresu over 50,000 reports in memory, for a day, a
//                           week and a month
#include <benchmark/benchmark.h>

#include <QDir>

#include "base/QmvClock.h"
#include "base/QmvStream.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "common/ScriptedWarnings.h"
#include "costmeter/TaryfyInternetowe.h"
#include "costmeter/dm_kosztomat.h"

using namespace kosztomierz;

namespace {

constexpr int kRaportow = 50000;
constexpr int kNajwiecejWPliku = 32767;
constexpr int kRaportowDziennie = 40;  // 50,000 reports reach back about 3 years and 5 months

const TDateTime kDzis = EncodeDate(2024, 1, 16);

// A temporary home, a silent message service and a fixed clock for the whole run.
struct Otoczenie {
    TempHome dom;
    ScriptedWarnings komunikaty;
    FakeClock zegar{kDzis + EncodeTime(12, 0, 0, 0), 1000};
    Otoczenie() {
        SetWarningService(&komunikaty);
        SetClock(&zegar);
        QDir().mkpath(dom.dataDir());
        RegisterDmKosztomatTypes();
    }
};

Otoczenie& otoczenie() {
    static Otoczenie o;
    return o;
}

// Report i: the newest first in time order from the end, 40 a day.
TRaportItem* raport(int i) {
    auto* r = new TRaportItem;
    const int wstecz = (kRaportow - 1 - i) / kRaportowDziennie;
    r->SetStart(kDzis - wstecz + EncodeTime(8 + i % 14, (i * 7) % 60, 0, 0));
    r->SetTelefon(QStringLiteral("0202122"));
    r->SetPolaczenie(QStringLiteral("Połączenie %1").arg(i % 20));
    r->SetTaryfa(QStringLiteral("Taryfa %1").arg(i % 12));
    r->SetOdebrano(200000 + i);
    r->SetWyslano(30000 + i);
    r->SetImpulsy(1 + i % 9);
    r->SetKoszt(3000 * (1 + i % 9));
    r->SetCzasTrwania(EncodeTime(0, 1 + i % 25, i % 60, 0));
    r->SetCzasTaryfowy(EncodeTime(0, 3 * (1 + i % 9), 0, 0));
    return r;
}

void zapisz(tQmvList& lista, const QString& plik) {
    tQmvStream s;
    lista.Store(s);
    s.SaveToFile(plik);
}

// The data files: the six lists, the reports split at kNajwiecejWPliku.
QString przygotujPliki() {
    static QString drugi;
    if (!drugi.isEmpty()) return drugi;
    Otoczenie& o = otoczenie();
    const QString dane = o.dom.dataDir();
    tQmvList r1, r2, d, k, a, u, t;
    for (int i = 0; i < kRaportow; ++i) (i < kNajwiecejWPliku ? r1 : r2).Add(raport(i));
    for (int i = 0; i < 20; ++i) {
        auto* item = new TDialupItem;
        item->SetNazwa(QStringLiteral("Połączenie %1").arg(i));
        item->SetTaryfa(QStringLiteral("Taryfa %1").arg(i % 12));
        d.Add(item);
    }
    for (int i = 0; i < 2; ++i) k.Add(new TKontoPocztowe);
    for (int i = 0; i < 3; ++i) a.Add(new TAplikacjaInternetowa);
    u.Add(new TUstawieniaKosztomierza);
    for (int i = 0; i < 12; ++i) {
        auto* taryfa = new TTaryfaInternetowa;
        taryfa->SetNazwa(QStringLiteral("Taryfa %1").arg(i));
        t.Add(taryfa);
    }
    zapisz(r1, dane + DataFileDefaultName(tts_Dziennik_Kosztomierza));
    zapisz(d, dane + DataFileDefaultName(tts_Nowy_DialupItems));
    zapisz(k, dane + DataFileDefaultName(tts_Konta_Pocztowe));
    zapisz(a, dane + DataFileDefaultName(tts_Aplikacje_Internetowe));
    zapisz(u, dane + DataFileDefaultName(ttsUstawieniaKosztomierza));
    zapisz(t, dane + DataFileDefaultName(tts_TaryfyInternetowe));
    drugi = dane + QStringLiteral("Raporty Kosztomierza 2.dat");
    zapisz(r2, drugi);
    return drugi;
}

void StartWith50000Reports(benchmark::State& state) {
    const QString drugi = przygotujPliki();
    for (auto _ : state) {
        InicjujDaneKosztomierza();
        if (!ListaRaportow->LoadFromFile(drugi, false)) state.SkipWithError("second file not read");
        benchmark::DoNotOptimize(Podsumowanie());
        state.PauseTiming();
        if (ListaRaportow->Count() != kRaportow || otoczenie().komunikaty.count() != 0)
            state.SkipWithError("lists not read as made");
        state.counters["reports"] = ListaRaportow->Count();
        state.counters["month_connections"] = StatystykaMiesiac.Polaczen;
        ZamknijDaneKosztomierza();
        state.ResumeTiming();
    }
}

void StartWithFullReportsFile(benchmark::State& state) {
    przygotujPliki();
    for (auto _ : state) {
        InicjujDaneKosztomierza();
        benchmark::DoNotOptimize(Podsumowanie());
        state.PauseTiming();
        state.counters["reports"] = ListaRaportow->Count();
        ZamknijDaneKosztomierza();
        state.ResumeTiming();
    }
}

void PeriodTotal(benchmark::State& state) {
    otoczenie();
    tQmvList lista;
    for (int i = 0; i < kRaportow; ++i) lista.Add(raport(i));
    const int dni = int(state.range(0));
    TStatystykaOkresu w;
    for (auto _ : state) {
        w = StatystykaRaportow(lista, kDzis - (dni - 1), kDzis);
        benchmark::DoNotOptimize(w);
    }
    state.counters["connections"] = w.Polaczen;
}

}  // namespace

BENCHMARK(StartWith50000Reports)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartWithFullReportsFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PeriodTotal)->Arg(1)->Arg(7)->Arg(31)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
