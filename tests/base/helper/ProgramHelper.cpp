// A small program for the tests that need a process of their own.
//   qmv_program_helper lock <program path>
//       takes the running-copy marker of that path, prints "owned", "held" or "unavailable",
//       and keeps it until its input ends.
//   qmv_program_helper events
//       runs an event loop in which an event handler and a timer slot raise errors; prints
//       every message shown, ends the loop once both were shown (exit code 3 when they are
//       not within 10 s) and prints "survived" when it ended normally.
//   qmv_program_helper main [arguments...]
//       runs QmvMain with units that print their names; the main window ends the loop at once.
//       Its uninstaller ("/sprzatator") takes the maker's keys of both roots and the store's
//       file, as an uninstall of everything leaves them.
//   qmv_program_helper limit
//       runs QmvMain with a unit that writes 64 KiB to "duzy.dat" in the data folder under a
//       file size limit (ulimit -f) of 16 KiB; prints "refused" and the file layer's error
//       code, or "written".
//   qmv_program_helper settings <bytes>
//       runs QmvMain under a file size limit of <bytes> (set before it starts, as ulimit -f
//       does) with a unit that reads the value "Pytanie" of "Software\QMV\Pytania" and writes
//       two settings and a record of a kept copy; prints "read <value>", "written" and the
//       result of each write, and every message shown.
//   qmv_program_helper keep <folder>
//       for each line read (until its input ends, or it is killed) saves three growing lists in
//       turn as lista0.dat, lista1.dat and lista2.dat in <folder>, the folder read-only every
//       other round. Prints every message shown ("shown: " its header, " | ", its body on one
//       line) and after each save "saved <k> <n> <us>" or "refused <k> <n> <us>" (list k with
//       n entries, entry j of list k numbered 1000 k + j; the save took us microseconds).
//   qmv_program_helper temp
//       makes the session's private folder in the temporary folder, prints its path and keeps
//       it until its input ends (or it is killed).
//   qmv_program_helper keep <folder> recorded|removed
//       the same, held at the first moment a new copy's record is written and the copy is not
//       yet (recorded), or a copy is removed and its record is not yet (removed): prints
//       "held <copy>" and waits there to be killed.
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

#include "base/DsystemStartup.h"
#include "base/QmvApplication.h"
#include "base/QmvError.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SaveLedger.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvInstanceMarker.h"

namespace {

class PrintingWarnings : public IWarningService {
public:
    int showDialog(const WarningRequest& r) override {
        std::printf("shown: %s\n", qPrintable(r.header));
        std::fflush(stdout);
        if (onShown) onShown();
        return mrOK;
    }
    bool showMessageList(const QString&, const QString&, const QString&) override { return true; }
    std::function<void()> onShown;
};

class Thrower : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw QmvError(QStringLiteral("!Błąd w zdarzeniu"));
        return QObject::event(e);
    }
};

void say(const char* what) {
    std::printf("%s\n", what);
    std::fflush(stdout);
}

// Runs the program with a main window that ends it at once; says "end" after.
int runToTheEnd(int argc, char** argv, TQmvProgram& p) {
    p.mainWindow = [] {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return new QWidget;
    };
    const int rc = QmvMain(argc, argv, p);
    say("end");
    return rc;
}

int lockMode(const char* path) {
    qmvinstance::InstanceMarker marker(QString::fromLocal8Bit(path));
    const auto state = marker.acquire();
    say(state == qmvinstance::InstanceMarker::Owned           ? "owned"
        : state == qmvinstance::InstanceMarker::HeldElsewhere ? "held"
                                                              : "unavailable");
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int eventsMode(int argc, char** argv) {
    TQmvApplication app(argc, argv);
    PrintingWarnings warnings;
    SetWarningService(&warnings);
    Thrower thrower;
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &app, Guarded([] { throw QmvError(QStringLiteral("!Błąd zegara")); }));
    timer.start(10);
    int shown = 0;
    warnings.onShown = [&] {
        if (++shown == 2) QCoreApplication::exit(0);
    };
    QTimer::singleShot(10000, &app, [] { QCoreApplication::exit(3); });
    const int rc = app.exec();
    SetWarningService(nullptr);
    if (rc == 0) say("survived");
    return rc;
}

int mainMode(int argc, char** argv) {
    PrintingWarnings warnings;
    SetWarningService(&warnings);
    TQmvProgram p;
    p.title = QStringLiteral("Program próbny");
    p.splash = [] { say("splash"); };
    p.splashFini = [] { say("splash end"); };
    p.fonts = [] { say("fonts"); };
    p.fontsFini = [] { say("fonts end"); };
    p.registrations.push_back({QStringLiteral("classes"), {}, [] { say("classes"); }, {}});
    p.dataUnits.push_back({QStringLiteral("lists"), {}, [] { say("lists"); }, [] { say("lists end"); }});
    p.mainWindow = [] {
        say("main window");
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return new QWidget;
    };
    SetInstallerHook([] { say("installer"); });
    SetUninstallerHook([] {
        say("uninstaller");
        DeleteRegKey(HKCU, QmvRegKey);
        DeleteRegKey(HKLM, QmvRegKey);
        RemoveSettingsStoreIfEmpty();
    });
    const int rc = QmvMain(argc, argv, p);
    say("end");
    return rc;
}

int limitMode(int argc, char** argv) {
    PrintingWarnings warnings;
    SetWarningService(&warnings);
    TQmvProgram p;
    p.title = QStringLiteral("Program próbny");
    p.dataUnits.push_back({QStringLiteral("limit"), {}, [] {
        rlimit old{};
        ::getrlimit(RLIMIT_FSIZE, &old);
        rlimit low = old;
        low.rlim_cur = 16 * 1024;
        ::setrlimit(RLIMIT_FSIZE, &low);
        const bool written = qmvfs::writeWholeFile(qEnvironmentVariable("QMV_DATA_DIR") + QStringLiteral("/duzy.dat"),
                                                   QByteArray(64 * 1024, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        if (written)
            say("written");
        else
            say(qPrintable(QStringLiteral("refused %1").arg(qmvfs::lastError())));
    }, {}});
    return runToTheEnd(argc, argv, p);
}

int settingsMode(int argc, char** argv) {
    rlimit low{};
    ::getrlimit(RLIMIT_FSIZE, &low);
    low.rlim_cur = rlim_t(std::stoll(argv[2]));
    if (::setrlimit(RLIMIT_FSIZE, &low) != 0) return 100;
    PrintingWarnings warnings;
    SetWarningService(&warnings);
    TQmvProgram p;
    p.title = QStringLiteral("Program próbny");
    p.dataUnits.push_back({QStringLiteral("settings"), {}, [] {
        const QString section = QmvRegKey + QStringLiteral("\\Pytania");
        const QString read = ReadRegValue(HKCU, section, QStringLiteral("Pytanie"), QStringLiteral("brak"));
        say(qPrintable(QStringLiteral("read ") + read));
        const bool first = WriteRegString(HKCU, section, QStringLiteral("Pytanie"), QStringLiteral("Nie"));
        const bool second = WriteRegInteger(HKCU, section, QStringLiteral("Inne"), 7);
        const bool record = WriteRegString(HKCU, QmvRegKey + QStringLiteral("\\Kopie awaryjne"),
                                           QStringLiteral("/tmp/kopia.akz"), QStringLiteral("/tmp/plik.dat"));
        say(qPrintable(QStringLiteral("written %1 %2 %3").arg(first).arg(second).arg(record)));
    }, {}});
    return runToTheEnd(argc, argv, p);
}

SaveLedger::Step g_holdAt = SaveLedger::Step::Recorded;

void holdThere(SaveLedger::Step step, const QString& copy) {
    if (step != g_holdAt) return;
    std::printf("held %s\n", qPrintable(copy));
    std::fflush(stdout);
    for (;;) ::pause();
}

int keepMode(const char* folderArg, const char* holdAt) {
    if (holdAt) {
        const std::string at = holdAt;
        if (at != "recorded" && at != "removed") return 100;
        g_holdAt = at == "recorded" ? SaveLedger::Step::Recorded : SaveLedger::Step::Removed;
        SaveLedger::setStepHook(holdThere);
    }
    class Printing : public IWarningService {
    public:
        int showDialog(const WarningRequest& r) override {
            QString body = r.body;
            body.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
            std::printf("shown: %s | %s\n", qPrintable(r.header), qPrintable(body));
            std::fflush(stdout);
            return mrOK;
        }
        bool showMessageList(const QString&, const QString&, const QString&) override { return true; }
    } warnings;
    SetWarningService(&warnings);
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    const QString folder = QString::fromLocal8Bit(folderArg);
    tQmvGenericLIst lists[3];
    std::string line;
    for (int round = 0; std::getline(std::cin, line); ++round) {
        qmvfs::setAttributes(folder, round % 2 ? qmvfs::faReadOnly : qmvfs::faNormal);
        for (int k = 0; k < 3; ++k) {
            auto* item = new tQmvGenericItem;
            item->Numbers[0] = 1000 * k + lists[k].Count();
            lists[k].Add(item);
            QElapsedTimer took;
            took.start();
            const bool saved = lists[k].SaveToFile(folder + QStringLiteral("/lista%1.dat").arg(k), true);
            std::printf("%s %d %d %lld\n", saved ? "saved" : "refused", k, lists[k].Count(),
                        took.nsecsElapsed() / 1000);
            std::fflush(stdout);
        }
    }
    return 0;
}

int tempMode() {
    say(qPrintable(EmergencyTempFolder()));
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "lock" && argc == 3) return lockMode(argv[2]);
    if (mode == "events") return eventsMode(argc, argv);
    if (mode == "main") return mainMode(argc, argv);
    if (mode == "limit") return limitMode(argc, argv);
    if (mode == "settings" && argc == 3) return settingsMode(argc, argv);
    if (mode == "temp" && argc == 2) return tempMode();
    if (mode == "keep" && (argc == 3 || argc == 4)) return keepMode(argv[2], argc == 4 ? argv[3] : nullptr);
    std::fprintf(stderr,
                 "usage: %s lock <path> | events | main [arguments] | limit | settings <bytes> | "
                 "temp | keep <folder> [recorded|removed]\n",
                 argv[0]);
    return 100;
}
