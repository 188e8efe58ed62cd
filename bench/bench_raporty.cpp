// The connection reports window over the largest reports file a list can hold (32,767
// reports over two years). Runs offscreen unless QT_QPA_PLATFORM says otherwise; the data
// folder and settings store are temporary ones.
//
//   OpenGroupedByDayToShown:  the window made on every report grouped by day, shown and
//                             painted once.
//   RegroupByMonth/<merged>:  the shown window switched from days to months (0: a row per
//                             report, 1: a row per month), repainted.
//   ViewByDay:                the view alone (selection, keys, sort, totals, chart days).
#include "BenchMain.h"
#include "DomKosztomierza.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include "base/QmvClock.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "common/ScriptedWarnings.h"
#include "controls/QmvHtmlList.h"
#include "costmeter/DialupItems.h"
#include "costmeter/RaportyKosztomierza.h"
#include "costmeter/TeRaporty.h"
#include "costmeter/dm_kosztomat.h"

using namespace kosztomierz;

namespace {

constexpr int kRaportow = 32767;

struct Otoczenie : bench::TDomKosztomierza {
    Otoczenie() {
        InicjujDaneKosztomierza();
        const TDateTime dzis = Date();
        for (int i = 0; i < kRaportow; ++i) {
            auto* r = new TRaportItem;
            r->SetStart(dzis - (kRaportow - 1 - i) / 45 + EncodeTime(7 + i % 15, (i * 7) % 60, 0, 0));
            r->SetTelefon(QStringLiteral("0202122"));
            r->SetPolaczenie(QStringLiteral("Połączenie %1").arg(i % 5));
            r->SetTaryfa(QStringLiteral("Taryfa %1").arg(i % 12));
            r->SetCzasTrwania((300 + i % 1800) / 86400.0);
            r->SetCzasTaryfowy((360 + i % 1800) / 86400.0);
            r->SetImpulsy(1 + i % 20);
            r->SetKoszt(3000 * (1 + i % 20));
            r->SetOdebrano(100000 + i);
            r->SetWyslano(10000 + i);
            ListaRaportow->Add(r);
        }
        // The window opens on every report, by day, a row per report.
        WriteSettingInt(QStringLiteral("Raporty"), QStringLiteral("cbJakiOkres.ItemIndex"), orWszystkie);
        WriteSettingInt(QStringLiteral("Raporty"), QStringLiteral("cbJakiRaport.ItemIndex"), rrDzien);
        WriteSettingInt(QStringLiteral("Raporty"), QStringLiteral("cbKompresuj.ItemIndex"), 0);
    }
};

Otoczenie& otoczenie() {
    static Otoczenie o;
    return o;
}

void OpenGroupedByDayToShown(benchmark::State& state) {
    otoczenie();
    int wierszy = 0;
    for (auto _ : state) {
        auto okno = std::make_unique<TeRaporty>();
        okno->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        wierszy = okno->Widok().LiczbaWierszy();
        okno.reset();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = wierszy;
}

void RegroupByMonth(benchmark::State& state) {
    otoczenie();
    TeRaporty okno;
    okno.cbKompresuj->setCurrentIndex(int(state.range(0)));
    okno.show();
    QCoreApplication::processEvents();
    int wierszy = 0;
    for (auto _ : state) {
        okno.cbJakiRaport->setCurrentIndex(rrMiesiac);
        QCoreApplication::processEvents();
        state.PauseTiming();
        wierszy = okno.Widok().LiczbaWierszy();
        okno.cbJakiRaport->setCurrentIndex(rrDzien);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = wierszy;
}

void ViewByDay(benchmark::State& state) {
    otoczenie();
    TWidokRaportow w;
    w.Okres = orWszystkie;
    w.Rodzaj = rrDzien;
    for (auto _ : state) {
        w.Odswiez(Now());
        benchmark::DoNotOptimize(w.Podsumowanie);
    }
    state.counters["rows"] = w.LiczbaWierszy();
}

}  // namespace

BENCHMARK(OpenGroupedByDayToShown)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(RegroupByMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(ViewByDay)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return bench::UruchomZQt(argc, argv); }
