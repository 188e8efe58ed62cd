// The cost meter's program: its start up to the main window shown, the memory it holds then,
// and the processor time it takes while a connection is up. Runs offscreen unless
// QT_QPA_PLATFORM says otherwise; the data folder and settings store are temporary ones.
//
//   StartToMainWindowShown/<d>: the start-up units (base unit, classes; with d=1 the document
//                           lists, directories and templates too, as the program has them),
//                           the six lists with 10,000 reports and 50 tariffs, the main window made and shown
//                           (its first show: entries, statistics, the first tick, the summary
//                           and the report page). Counter rss_MB: resident memory after it.
//   ConnectionUp/<s>:       the program's event loop for s seconds of real time while a
//                           simulated connection is up and priced (the watcher every 500 ms,
//                           the clock every 2 s). Counter cpu_percent: processor time of the
//                           process over the time passed, in % of one core.
//
//   bench_kosztomat prepare DIR: writes those data files into DIR, for the program's own start.
#include "BenchMain.h"
#include "DomKosztomierza.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <ctime>

#include "base/DsystemStartup.h"
#include "base/QmvClock.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "common/ScriptedWarnings.h"
#include "costmeter/DialupItems.h"
#include "costmeter/TaryfyInternetowe.h"
#include "costmeter/TeMain.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/mjras.h"
#include "documents/JednostkiDokumentow.h"
#include "platform/RasSimulated.h"

using namespace kosztomierz;

namespace {

constexpr int kRaportow = 10000;
constexpr int kTaryf = 50;

const QString kSkrypt = QStringLiteral(R"(
entry Dom phone=0202122 user=jan password=yes speed=50666
entry Praca phone=0209876 user=anna password=no speed=33600
at 1 Dom state opening
at 2 Dom state authenticating
at 3 Dom state connected
at 3 Dom ip 10.12.0.7 10.12.0.1
at 3 Dom rate 350 4800
)");

// A temporary home with the data files and a silent message service, for the whole run.
struct Otoczenie : bench::TDomKosztomierza {
    Otoczenie() {
        zapiszDane();
    }

    static void zapiszDane() {
        InicjujDaneKosztomierza();
        const TDateTime dzis = Date();
        for (int i = 0; i < kRaportow; ++i) {
            auto* r = new TRaportItem;
            r->SetStart(dzis - (kRaportow - 1 - i) / 40 + EncodeTime(8 + i % 14, (i * 7) % 60, 0, 0));
            r->SetTelefon(QStringLiteral("0202122"));
            r->SetPolaczenie(QStringLiteral("Połączenie %1").arg(i % 5));
            r->SetTaryfa(QStringLiteral("Taryfa %1").arg(i % kTaryf));
            r->SetCzasTrwania((300 + i % 1800) / 86400.0);
            r->SetCzasTaryfowy((360 + i % 1800) / 86400.0);
            r->SetImpulsy(1 + i % 20);
            r->SetKoszt(3000 * (1 + i % 20));
            r->SetOdebrano(100000 + i);
            r->SetWyslano(10000 + i);
            ListaRaportow->Add(r);
        }
        for (int t = 0; t < kTaryf; ++t) {
            auto* taryfa = new TTaryfaInternetowa;
            taryfa->SetNazwa(QStringLiteral("Taryfa %1").arg(t));
            for (int k = 0; k < LiczbaStref; ++k) {
                taryfa->SetStrefaWlaczona(k, k == PonPtDzien || k == SobNiedzDzien);
                taryfa->SetCoSekund(k, (60 + t) * 10000);
                taryfa->SetCena(k, 2900);
            }
            ListaTaryf->Add(taryfa);
        }
        for (const char* n : {"Dom", "Praca", "Połączenie 2", "Połączenie 3", "Połączenie 4"}) {
            auto* i = new TDialupItem;
            i->SetNazwa(QString::fromUtf8(n));
            i->SetTaryfa(QStringLiteral("Taryfa 7"));
            ListaDialup->Add(i);
        }
        ZapiszWszystko();
        ZamknijDaneKosztomierza();
    }
};

Otoczenie& otoczenie() {
    static Otoczenie o;
    return o;
}

double rssMB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmRSS:")) return l.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Runs the event loop for that long.
void czekaj(int ms) {
    QEventLoop petla;
    QTimer::singleShot(ms, &petla, &QEventLoop::quit);
    petla.exec();
}

// The program's units; with documents, the document lists, directories and templates first,
// as the program reads them.
TQmvProgram program(bool documents = true) {
    TQmvProgram p;
    p.title = QStringLiteral("Kosztomierz Internetowy");
    p.fonts = [] {};
    p.fontsFini = [] {};
    if (documents) p.registrations = {{QStringLiteral("dokumenty classes"), {}, &dokumenty::RegisterDokumentyTypes, {}}};
    p.registrations.push_back({QStringLiteral("dm_kosztomat classes"), {}, &RegisterDmKosztomatTypes, {}});
    if (documents) p.dataUnits = dokumenty::JednostkiDokumentow({});
    p.dataUnits.push_back({QStringLiteral("dm_kosztomat"), {}, [] { InicjujDaneKosztomierza(); }, &ZamknijDaneKosztomierza});
    return p;
}

void StartToMainWindowShown(benchmark::State& state) {
    otoczenie();
    double rss = 0;
    int raportow = 0, taryf = 0;
    for (auto _ : state) {
        TQmvProgram p = program(state.range(0) != 0);
        auto startup = std::make_unique<TQmvStartup>(p);
        if (!startup->start()) {
            state.SkipWithError("start-up failed");
            break;
        }
        auto sim = std::make_shared<ras::SimulatedRas>();
        sim->parseScript(kSkrypt);
        auto okno = std::make_unique<TeMain>(sim);
        okno->show();
        QCoreApplication::processEvents();
        state.PauseTiming();
        rss = rssMB();
        raportow = ListaRaportow->Count();
        taryf = ListaTaryf->Count();
        okno.reset();
        startup.reset();
        state.ResumeTiming();
    }
    state.counters["rss_MB"] = rss;
    state.counters["reports"] = raportow;
    state.counters["tariffs"] = taryf;
}

void ConnectionUp(benchmark::State& state) {
    otoczenie();
    const int sekund = int(state.range(0));
    double procent = 0;
    for (auto _ : state) {
        TQmvProgram p = program();
        TQmvStartup startup(p);
        startup.start();
        auto sim = std::make_shared<ras::SimulatedRas>();
        sim->parseScript(kSkrypt);
        TeMain okno(sim);
        okno.show();
        // Until the connection is up and priced.
        czekaj(5000);
        if (!okno.Kontroler().qmvRasControl->IsAnyConnected()) {
            state.SkipWithError("no connection");
            break;
        }
        const double cpu0 = cpuSeconds();
        QElapsedTimer t;
        t.start();
        czekaj(sekund * 1000);
        procent = 100.0 * (cpuSeconds() - cpu0) / (double(t.elapsed()) / 1000.0);
        state.counters["reports_now"] = ListaRaportow->Count();
    }
    state.counters["cpu_percent"] = procent;
}

}  // namespace

// /0 without the documents' units, /1 with them, as the program starts.
BENCHMARK(StartToMainWindowShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ConnectionUp)->Arg(30)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv) {
    // "prepare DIR": the data files of these benchmarks (10,000 reports, 50 tariffs) copied into
    // DIR, for a start of the program itself over them (bench/start_and_idle.sh -d DIR).
    if (argc == 3 && QByteArray(argv[1]) == "prepare") {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const QString from = otoczenie().dom.dataDir(), to = QFile::decodeName(argv[2]);
        if (!QDir().mkpath(to)) return 1;
        for (const QString& name : QDir(from).entryList(QDir::Files))
            if (!QFile::copy(from + u'/' + name, to + u'/' + name)) return 1;
        return 0;
    }
    return bench::UruchomZQt(argc, argv);
}
