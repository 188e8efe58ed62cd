// The planner's day job in a freshly started process: read the entries file, plan one day,
// build the reminder list; timed inside the process from the first read (its first run, so
// page faults and allocation count), in wall and processor time, with the memory the entries
// take.
//
//   bench_planner_day prepare DIR [N]   writes DIR/"Dane Terminarza.dat" with N entries
//                                       (default 32,767, the most a list file holds), an empty
//                                       contacts file, and DIR/entries.rem with the same items
//                                       as one-off timed reminders for `remind`; prints the day
//   bench_planner_day DIR               the day job on DIR; prints its figures on one line
//   bench_planner_day empty DIR         the empty data files of both programs in DIR (a start
//                                       without questions)
//
// The day is 3 January 2002; the entries spread over 1,000 days around it, about 33 a day, a
// third of them tasks, half of those to be reminded. bench/planner_day_vs_remind.sh runs it
// beside `remind`.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>

#include "base/QmvClock.h"
#include "base/QmvGenericList.h"
#include "base/PulaPamieci.h"
#include "base/QmvList.h"
#include "base/QmvRegistry.h"
#include "costmeter/dm_kosztomat.h"
#include "documents/Qmv_dm.h"
#include "scheduler/PlanDnia.h"
#include "scheduler/Przypomnienia.h"
#include "scheduler/Terminarz_dm.h"
#include "WpisyProbne.h"

using namespace zapamietak;

namespace {

const TDateTime kDzien = EncodeDate(2002, 1, 3);
constexpr int kDni = 1000;

// The heap's bytes in use and the blocks of the pool of small records.
size_t zajetaPamiec() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd + PulaWUzyciu();
}

double czasProcesora() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return (ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) * 1e3 + (ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e3;
}

void ustawSrodowisko(const QString& dir) {
    qputenv("QMV_DATA_DIR", QFile::encodeName(dir));
    qputenv("QMV_REGISTRY", QFile::encodeName(dir + QStringLiteral("/registry.sqlite")));
    qputenv("QMV_PROGRAM_DIR", QFile::encodeName(dir));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

int przygotuj(const QString& dir, int n) {
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    dokumenty::RegisterQmvDmTypes();
    RegisterTerminarzTypes();
    static const char* const miesiace[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    tQmvGenericLIst lista;
    QByteArray rem;
    bench::TWpisyProbne wpisy;
    const TDateTime pierwszy = kDzien - kDni / 2;
    for (int i = 0; i < n; ++i) {
        auto* w = wpisy.wpis(i, pierwszy + (int64_t(i) * kDni) / n, pierwszy + i / 1000.0);
        lista.Add(w);
        int y, mo, d, h, mi, s, ms;
        DecodeDateTime(w->DataCzas(), y, mo, d, h, mi, s, ms);
        rem += QStringLiteral("REM %1 %2 %3 AT %4:%5 MSG %6, %7, %8\n")
                   .arg(d)
                   .arg(QLatin1StringView(miesiace[mo - 1]))
                   .arg(y)
                   .arg(h)
                   .arg(mi, 2, 10, QLatin1Char('0'))
                   .arg(w->Co(), w->Kto(), w->Gdzie())
                   .toUtf8();
    }
    lista.Sort([](QmvPersistent* a, QmvPersistent* b) { return PorownajWpisy(a, b); });
    QDir().mkpath(dir);
    if (!lista.SaveToFile(dir + QStringLiteral("/Dane Terminarza.dat"), false)) return 1;
    if (!tQmvGenericLIst().SaveToFile(dir + QStringLiteral("/Kontakty Terminarza.dat"), false)) return 1;
    QFile f(dir + QStringLiteral("/entries.rem"));
    if (!f.open(QIODevice::WriteOnly) || f.write(rem) != rem.size()) return 1;
    std::printf("3 Jan 2002\n");
    return 0;
}

// The data units of both programs create their missing files (the built-in message service
// confirms the offers).
int puste(const QString& dir) {
    QDir().mkpath(dir);
    InicjujTerminarz();
    kosztomierz::InicjujDaneKosztomierza();
    kosztomierz::ZamknijDaneKosztomierza();
    ZwolnijTerminarz();
    return 0;
}

int dzien() {
    // The settings store opens with the program's start, before the day's work.
    ReadRegValue(HKCU, QmvRegKey, QStringLiteral("-"), QString());
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = czasProcesora();
    const size_t przed = zajetaPamiec();
    InicjujTerminarz();
    const size_t po = zajetaPamiec();
    TOpcjePlanu plan;
    plan.Okres = TOkresPlanu::Dzis;
    const std::vector<TWierszPlanu> wiersze = PlanOkresu(Now(), plan);
    TPrzypomnienia przypomnienia;
    TOpcjePrzypomnien opcje;
    opcje.Komunikatem = false;
    opcje.Muzyka = false;
    przypomnienia.SetOpcje(opcje);
    przypomnienia.UstawPrzypomnienia(Now());
    const auto t1 = std::chrono::steady_clock::now();
    const double cpu1 = czasProcesora();
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("day_ms=%.2f day_cpu_ms=%.2f entries=%d lines=%zu reminders=%d entries_MB=%.2f maxrss_MB=%.1f "
                "minflt=%ld\n",
                std::chrono::duration<double, std::milli>(t1 - t0).count(), cpu1 - cpu0,
                Terminarz().ListaTerminarza ? Terminarz().ListaTerminarza->Count() : 0, wiersze.size(),
                przypomnienia.Przypomnienia().Count(), double(po - przed) / 1e6, ru.ru_maxrss / 1024.0,
                ru.ru_minflt);
    ZwolnijTerminarz();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "use: %s prepare DIR [N] | DIR | empty DIR\n", argv[0]);
        return 2;
    }
    const QString tryb = QString::fromLocal8Bit(argv[1]);
    const bool przygotowanie = tryb == u"prepare" || tryb == u"empty";
    if (przygotowanie && argc < 3) return 2;
    const QString dir = QDir(QString::fromLocal8Bit(przygotowanie ? argv[2] : argv[1])).absolutePath();
    ustawSrodowisko(dir);
    QApplication app(argc, argv);
    FakeClock zegar(kDzien + 0.25);
    SetClock(&zegar);
    int wynik;
    if (tryb == u"prepare")
        wynik = przygotuj(dir, argc > 3 ? std::atoi(argv[3]) : 32767);
    else if (tryb == u"empty")
        wynik = puste(dir);
    else
        wynik = dzien();
    SetClock(nullptr);
    return wynik;
}
