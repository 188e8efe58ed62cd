#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSysInfo>
#include <QDir>
#include <QWidget>
#include <csignal>
#include <functional>
#include <unistd.h>
#include <sys/stat.h>
#include <memory>
#include <vector>

#include "base/DsystemStartup.h"
#include "base/QmvApp.h"
#include "base/QmvCursorTable.h"
#include "base/QmvRegistry.h"
#include "base/SysFormat.h"
#include "base/DsystemShell.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvInstanceMarker.h"
#include "platform/QmvUrlOpener.h"

namespace {

const QString kHelper = QStringLiteral(QMV_PROGRAM_HELPER);

// Another running copy: a process that holds the marker of a program path.
class OtherCopy {
public:
    // withRuntime false: started without XDG_RUNTIME_DIR (from su or ssh).
    explicit OtherCopy(const QString& programPath, bool withRuntime = true) {
        if (!withRuntime) {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            e.remove(QStringLiteral("XDG_RUNTIME_DIR"));
            m_p.setProcessEnvironment(e);
        }
        m_p.start(kHelper, {QStringLiteral("lock"), programPath});
        m_p.waitForReadyRead(10000);
        state = QString::fromUtf8(m_p.readLine()).trimmed();
    }
    ~OtherCopy() {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.closeWriteChannel();
        m_p.waitForFinished(10000);
    }
    void crash() {
        ::kill(pid_t(m_p.processId()), SIGKILL);
        m_p.waitForFinished(10000);
    }
    QString state;

private:
    QProcess m_p;
};

class Startup : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        SetProgramFilePath(kHelper);
        SetCommandLineArguments({});
        SetScreenBitsPerPixel(24);
        m_oldOpener = SetUrlOpener([](const QUrl&) { return true; });
    }
    void TearDown() override {
        DsystemShutdown();
        SetUrlOpener(m_oldOpener);
        SetInstallerHook({});
        SetUninstallerHook({});
        ResetCommandLineArguments();
        SetProgramFilePath(QString());
        SetScreenBitsPerPixel(0);
        QmvTest::TearDown();
    }

    // A program whose every hook writes to the log.
    TQmvProgram recordingProgram() {
        TQmvProgram p;
        p.splash = [this] { log << "splash"; };
        p.splashText = [this](const QString& s) { log << "status: " + s; };
        p.splashPreparing = [this] { log << "preparing"; };
        p.splashFini = [this] { log << "splash end"; };
        p.fonts = [this] { log << "fonts"; };
        p.fontsFini = [this] { log << "fonts end"; };
        p.registrations.push_back({QStringLiteral("klasy"), {}, [this] { log << "classes"; }, {}});
        p.dataUnits.push_back({QStringLiteral("listy"), QStringLiteral("Odczytuję dane..."),
                               [this] {
                                   log << "lists";
                                   cursorWhileLoading = CurrentScreenCursor();
                               },
                               [this] { log << "lists end"; }});
        return p;
    }

    QStringList log;
    int cursorWhileLoading = 0;

private:
    UrlOpener m_oldOpener;
};

}  // namespace

TEST_F(Startup, SwitchesAreLookedForInTheArgumentsOnly) {
    SetCommandLineArguments({QStringLiteral("/auto"), QStringLiteral("-o"), QStringLiteral("c:\\qmv")});
    EXPECT_EQ(CommandLineText(), QStringLiteral(" /auto -o c:\\qmv"));
    EXPECT_TRUE(CommandLineHas(QStringLiteral(" -o ")));

    struct Case {
        QStringList args;
        const char* sw;
        bool found;
    } cases[] = {
        {{"/INSTALUJ"}, "/instaluj", true},
        {{"x/instalujx"}, "/instaluj", true},
        {{"/pierwszyraz", "/kolorystandardowe"}, "/kolorystandardowe", true},
        {{"/Sprzatator"}, "/sprzatator", true},
        {{"/instaluj"}, "/sprzatator", false},
        {{}, "/pierwszyraz", false},
    };
    for (const Case& c : cases) {
        SetCommandLineArguments(c.args);
        EXPECT_EQ(CommandLineHas(QString::fromUtf8(c.sw)), c.found) << c.sw << " in " << CommandLineText().toStdString();
    }
    // A program path that reads like a switch is not one.
    SetProgramFilePath(QStringLiteral("/opt/sprzatator/automaty/zapamiat"));
    SetCommandLineArguments({});
    EXPECT_FALSE(CommandLineHas(SwSprzatator));
}

TEST_F(Startup, UnitsStartInOrderAndEndInReverse) {
    TQmvProgram p = recordingProgram();
    auto startup = std::make_unique<TQmvStartup>(p);
    ASSERT_TRUE(startup->start());
    EXPECT_EQ(startup->started(),
              (QStringList{"splash", "fonts", "Dsystem", "backup settings", "base classes", "klasy", "listy"}));
    EXPECT_EQ(log, (QStringList{"splash", "fonts", "classes", "status: Odczytuję dane...", "lists", "preparing"}));
    EXPECT_TRUE(ApplicationShowMainForm());
    EXPECT_EQ(cursorWhileLoading, crHourGlass);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
    log.clear();
    startup.reset();
    EXPECT_EQ(log, (QStringList{"lists end", "fonts end", "splash end"}));
    // The base unit has ended as well: it starts again.
    EXPECT_TRUE(DsystemStartup());
}

TEST_F(Startup, BaseUnitRunsOnceAndRecordsTheProgram) {
    ASSERT_TRUE(DsystemStartup());
    EXPECT_TRUE(DsystemStartup());
    EXPECT_EQ(ReadRegValue(HKLM, QmvPathsRegKey, QStringLiteral("Program Próbny"), QString()), kHelper);
    // The formats every date and money text relies on.
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy", EncodeDate(2001, 3, 5)), QStringLiteral("05-03-2001"));
    EXPECT_EQ(ApplicationHelpFile(), QString());
    EXPECT_EQ(warnings.count(), 0);
}

TEST_F(Startup, ProgramWithoutNamesAndWithAHelpFile) {
    const QString program = writeFile(env->programDir() + QStringLiteral("zapamiat"), "#!/bin/sh\n");
    writeFile(env->programDir() + QStringLiteral("zapamiat.hlp"), "pomoc");
    SetProgramFilePath(program);
    ASSERT_TRUE(DsystemStartup());
    // No version block: the path is the key's default value.
    EXPECT_EQ(ReadRegValue(HKLM, QmvPathsRegKey, QString(), QString()), program);
    EXPECT_EQ(ApplicationHelpFile(), env->programDir() + QStringLiteral("zapamiat.hlp"));
}

TEST_F(Startup, CursorTable) {
    ASSERT_TRUE(DsystemStartup());
    struct Case {
        int id;
        const char* name;
    } cases[] = {{3, "HAND"},     {4, "ITEM"},       {111, "CRD_01"},   {120, "CRD_10"}, {121, "PAP_01"},
                 {131, "HP01"},   {140, "HP10"},     {141, "KELN01"},   {149, "KELN09"}, {150, "DRAGSONG"},
                 {151, "DRAGSONGS"}, {159, "GLOSNIK"}, {161, "HELP"},   {171, "MONITOR"}, {181, "SAVE"},
                 {191, "READ"},   {211, "DUPEK01"},  {230, "SKEJT10"}};
    for (const Case& c : cases) EXPECT_EQ(CursorResourceName(c.id), QString::fromUtf8(c.name)) << c.id;
    EXPECT_EQ(CursorResourceName(152), QString());
    EXPECT_EQ(CursorById(crSAVE).shape(), Qt::WaitCursor);
    EXPECT_EQ(CursorById(crHand).shape(), Qt::PointingHandCursor);
    EXPECT_EQ(CursorById(152).shape(), Qt::ArrowCursor);

    // On the screen, through the override cursor.
    InstallScreenCursorService();
    SetScreenCursor(crREAD);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    SetScreenCursor(crCRD);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    SetScreenCursor(crDefault);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    SetCursorService(nullptr);
}

TEST_F(Startup, SecondCopyAsksAndNieEndsIt) {
    OtherCopy first(kHelper);
    ASSERT_EQ(first.state, QStringLiteral("owned"));

    TQmvProgram p = recordingProgram();
    {
        warnings.answerNo();
        TQmvStartup startup(p);
        EXPECT_FALSE(startup.start());
        ASSERT_EQ(warnings.count(), 1);
        EXPECT_EQ(SecondCopyQuestion(kHelper, QStringLiteral("Program Próbny")),
                  QStringLiteral("<IMG src=\"lsys:") + kHelper +
                      QStringLiteral("\"><b> Program Próbny:<br>Przynajmniej jedna kopia tego programu jest lub była "
                                     "przed chwilą uruchomiona. Czy jesteś pewien, że chcesz uruchomić KOLEJNĄ kopię "
                                     "tego samego programu?\r\n\r\nZignoruj to ostrzeżenie, jeśli poprzednia kopia "
                                     "programu niespodziewanie zakończyła pracę."));
        const WarningRequest& q = warnings.shown.back();
        EXPECT_TRUE(q.header.endsWith(QStringLiteral("tego samego programu?")));
        EXPECT_EQ(q.body, QStringLiteral("Zignoruj to ostrzeżenie, jeśli poprzednia kopia programu niespodziewanie "
                                         "zakończyła pracę."));
    }
    // No data unit ran; the units that started ended.
    EXPECT_EQ(log, (QStringList{"splash", "fonts", "fonts end", "splash end"}));
    // The first copy keeps its marker.
    EXPECT_EQ(OtherCopy(kHelper).state, QStringLiteral("held"));

    // Tak lets it run; its end leaves the running copy's marker alone.
    warnings.answerYes();
    ASSERT_TRUE(DsystemStartup());
    DsystemShutdown();
    EXPECT_EQ(OtherCopy(kHelper).state, QStringLiteral("held"));
}

TEST_F(Startup, OnlyARunningCopyOfTheSameFileCounts) {
    {
        // A copy under another path is not warned about.
        OtherCopy other(env->programDir() + QStringLiteral("inny/zapamiat"));
        ASSERT_EQ(other.state, QStringLiteral("owned"));
        ASSERT_TRUE(DsystemStartup());
        EXPECT_EQ(warnings.count(), 0);
        // While this one runs, another start of the same file is warned about.
        EXPECT_EQ(OtherCopy(kHelper).state, QStringLiteral("held"));
        DsystemShutdown();
        EXPECT_EQ(OtherCopy(kHelper).state, QStringLiteral("owned"));
    }
    // A copy that crashed, even long ago, is not running any more.
    OtherCopy crashed(kHelper);
    ASSERT_EQ(crashed.state, QStringLiteral("owned"));
    crashed.crash();
    ASSERT_TRUE(QFile::exists(qmvinstance::markerPath(kHelper)));
    ASSERT_TRUE(DsystemStartup());
    EXPECT_EQ(warnings.count(), 0);
    DsystemShutdown();

    // A live copy stays live however old its marker is.
    OtherCopy live(kHelper);
    ASSERT_EQ(live.state, QStringLiteral("owned"));
    QFile f(qmvinstance::markerPath(kHelper));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime);
    f.close();
    warnings.answerNo();
    EXPECT_FALSE(DsystemStartup());
    EXPECT_EQ(warnings.count(), 1);
}

// A copy started without XDG_RUNTIME_DIR sees the running one, and the running one sees it.
TEST_F(Startup, ACopyStartedWithoutTheRuntimeFolderIsStillSeen) {
    ASSERT_TRUE(DsystemStartup());
    EXPECT_EQ(OtherCopy(kHelper, false).state, QStringLiteral("held"));
    DsystemShutdown();
    OtherCopy other(kHelper, false);
    ASSERT_EQ(other.state, QStringLiteral("owned"));
    warnings.answerNo();
    EXPECT_FALSE(DsystemStartup());
    EXPECT_EQ(warnings.count(), 1);
}

// A session's private folder in the temporary folder, made by a program of its own that keeps
// it until killed or told to end.
class TempSession {
public:
    TempSession() {
        m_p.start(kHelper, {QStringLiteral("temp")});
        m_p.waitForReadyRead(10000);
        folder = QString::fromUtf8(m_p.readLine()).trimmed();
    }
    ~TempSession() {
        if (m_p.state() == QProcess::NotRunning) return;
        m_p.closeWriteChannel();
        m_p.waitForFinished(10000);
    }
    void kill() {
        ::kill(pid_t(m_p.processId()), SIGKILL);
        m_p.waitForFinished(10000);
    }
    QString folder;

private:
    QProcess m_p;
};

// A start removes the empty private folders killed sessions left in the temporary folder; a
// running session's folder stays, and so does what is none of a session's: a folder that holds
// a file, one open to others, a link, another name.
TEST_F(Startup, AStartRemovesTheEmptyFoldersOfKilledSessions) {
    const QString tmp = QDir::tempPath();
    TempSession killed, live;
    ASSERT_TRUE(killed.folder.startsWith(tmp + QStringLiteral("/QMV-"))) << killed.folder.toStdString();
    ASSERT_TRUE(live.folder.startsWith(tmp + QStringLiteral("/QMV-"))) << live.folder.toStdString();
    killed.kill();
    ASSERT_TRUE(QFileInfo(killed.folder).isDir());

    const auto folder = [&](const char* name, int mode) {
        const QString path = tmp + u'/' + QLatin1String(name);
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
        return path;
    };
    const QString abandoned = folder("QMV-stary1", 0700);  // as an older program left it
    const QString full = folder("QMV-pelny1", 0700);
    writeFile(full + QStringLiteral("/lista.dat.akz.20011231.110000"), "kopia");
    const QString open = folder("QMV-otwar1", 0755);
    const QString other = folder("QMV-inny", 0700);
    const QString target = folder("cel", 0700);
    const QString link = tmp + QStringLiteral("/QMV-link01");
    ASSERT_TRUE(QFile::link(target, link));

    ASSERT_TRUE(DsystemStartup());
    struct Case {
        QString path;
        bool stays;
    } cases[] = {{killed.folder, false}, {abandoned, false}, {live.folder, true}, {full, true},
                 {open, true},           {other, true},      {link, true},        {target, true}};
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo(c.path).exists() || QFileInfo(c.path).isSymLink(), c.stays) << c.path.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

// Only a live marker of another copy of the same program asks the second-copy question, and
// nothing else at a marker's name hangs a start or asks it: a FIFO, a link, a folder (empty or
// not), a file of another user, or a marker that names a live process without holding it (as a
// killed copy leaves it). What stood there is set aside; what a link points to stays.
TEST_F(Startup, NothingButALiveCopysMarkerAsksOrHangs) {
    const QString target = writeFile(env->root() + QStringLiteral("/dokument.txt"), "dokument");
    const QByteArray named = QByteArray::number(::getpid()) + '\n' + QCoreApplication::applicationName().toUtf8() +
                             '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n';
    const struct {
        const char* what;
        std::function<void(const QString&)> put;
    } cases[] = {
        {"a FIFO", [](const QString& p) { ASSERT_EQ(::mkfifo(QFile::encodeName(p).constData(), 0600), 0); }},
        {"a link", [&](const QString& p) { ASSERT_TRUE(QFile::link(target, p)); }},
        {"an empty folder", [](const QString& p) { ASSERT_TRUE(QDir().mkdir(p)); }},
        {"a folder holding a file",
         [this](const QString& p) {
             ASSERT_TRUE(QDir().mkdir(p));
             writeFile(p + QStringLiteral("/plik"), "x");
         }},
        {"a file of another user",
         [this](const QString& p) {
             writeFile(p, "");
             if (::geteuid() == 0) {
                 ASSERT_EQ(::chown(QFile::encodeName(p).constData(), 65534, 65534), 0);
             }
         }},
        {"a marker naming a live process", [&](const QString& p) { writeFile(p, named); }},
    };
    for (const bool state : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (state ? " in the state folder" : " in the runtime folder"));
            const QString marker = state ? qmvinstance::stateMarkerPath(kHelper) : qmvinstance::markerPath(kHelper);
            ASSERT_FALSE(marker.isEmpty());
            c.put(marker);
            {
                OtherCopy copy(kHelper);
                EXPECT_EQ(copy.state, QStringLiteral("owned"));
                // While it runs, its marker is a live one.
                EXPECT_EQ(OtherCopy(kHelper).state, QStringLiteral("held"));
            }
            EXPECT_FALSE(QFileInfo::exists(marker) || QFileInfo(marker).isSymLink());
            EXPECT_EQ(readFile(target), "dokument");
            const QFileInfo folder(QFileInfo(marker).absolutePath());
            const QDir dir(folder.absoluteFilePath());
            if (folder.isDir())
                for (const QString& aside : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
                    QDir(dir.absoluteFilePath(aside)).removeRecursively();
        }
    }
    // The start itself asks nothing.
    ASSERT_TRUE(QDir().mkdir(qmvinstance::stateMarkerPath(kHelper)));
    writeFile(qmvinstance::markerPath(kHelper), named);
    EXPECT_TRUE(DsystemStartup());
    EXPECT_EQ(warnings.count(), 0);
    DsystemShutdown();
}

// A relative XDG_RUNTIME_DIR or XDG_STATE_HOME is ignored: no marker is ever kept under the
// current folder.
TEST_F(Startup, ARelativeXdgFolderHoldsNoMarker) {
    const QString work = env->root() + QStringLiteral("/praca");
    ASSERT_TRUE(QDir().mkpath(work));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work));
    qputenv("XDG_RUNTIME_DIR", "wzgledny");
    qputenv("XDG_STATE_HOME", "stan");
    const QString runtime = qmvinstance::markerPath(kHelper), state = qmvinstance::stateMarkerPath(kHelper);
    QDir::setCurrent(before);
    for (const QString& marker : {runtime, state}) {
        EXPECT_TRUE(marker.isEmpty() || QDir::isAbsolutePath(marker)) << marker.toStdString();
        EXPECT_FALSE(marker.startsWith(work)) << marker.toStdString();
    }
    EXPECT_EQ(state, env->home() + QStringLiteral("/.local/state/QMV/") + QFileInfo(state).fileName());
    EXPECT_TRUE(QDir(work).isEmpty());
}

TEST_F(Startup, MarkersLiveInAFolderOfTheUsersOwn) {
    const QString folder = qmvinstance::markerFolder();
    ASSERT_EQ(folder, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/qmv"));
    auto mode = [&] {
        struct stat st;
        ::stat(QFile::encodeName(folder).constData(), &st);
        return st.st_mode & 07777;
    };
    EXPECT_EQ(mode(), 0700u);
    // A folder opened to others is closed again.
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(qmvinstance::markerFolder(), folder);
    EXPECT_EQ(mode(), 0700u);
    // The marker's name tells nothing of the path.
    EXPECT_FALSE(qmvinstance::markerPath(kHelper).contains(QStringLiteral("helper")));
}

TEST_F(Startup, InstallerAndUninstallerEndTheProgramBeforeTheLists) {
    struct Case {
        const char* sw;
        const char* ran;
    } cases[] = {{"/instaluj", "installer"}, {"xx/SPRZATATORxx", "uninstaller"}};
    for (const Case& c : cases) {
        log.clear();
        SetCommandLineArguments({QString::fromUtf8(c.sw)});
        SetInstallerHook([this] { log << "installer"; });
        SetUninstallerHook([this] {
            log << "uninstaller";
            throw QmvError(QStringLiteral("!Błąd sprzątania"));
        });
        TQmvProgram p = recordingProgram();
        {
            TQmvStartup startup(p);
            EXPECT_FALSE(startup.start()) << c.sw;
            EXPECT_FALSE(ApplicationShowMainForm());
        }
        EXPECT_EQ(log, (QStringList{"splash", "fonts", QString::fromUtf8(c.ran), "fonts end", "splash end"})) << c.sw;
    }
    // The uninstaller's error was shown.
    EXPECT_EQ(warnings.lastText(), QStringLiteral("!Błąd sprzątania"));

    // Without an installer the program still ends.
    SetInstallerHook({});
    SetCommandLineArguments({SwInstaluj});
    EXPECT_FALSE(DsystemStartup());
}

TEST_F(Startup, FirstRunChecksTheShortcutsAndGoesOn) {
    SetCommandLineArguments({SwPierwszyRaz});
    warnings.defaultAnswer = mrCancel;
    TQmvProgram p = recordingProgram();
    TQmvStartup startup(p);
    EXPECT_TRUE(startup.start());
    ASSERT_EQ(warnings.count(), 2);
    EXPECT_TRUE(warnings.texts()[0].startsWith(QStringLiteral("Czy stworzyć automatycznie skrót do programu?")));
    EXPECT_TRUE(warnings.texts()[1].contains(QStringLiteral("/.local/share/applications/")));
    EXPECT_TRUE(log.contains(QStringLiteral("lists")));
    EXPECT_EQ(ReadRegValue(HKCU, LnkRegKey, QStringLiteral("Program Próbny"), QString()),
              env->home() + QStringLiteral("/.local/share/applications/Program Próbny.desktop"));
}

TEST_F(Startup, AUnitThatFailsEndsTheProgramWithItsMessage) {
    TQmvProgram p = recordingProgram();
    p.name = QStringLiteral("Program Próbny Plus");
    p.dataUnits.insert(p.dataUnits.begin(), {QStringLiteral("zepsuty"), {}, [] {
                                                 throw QmvError(QStringLiteral("!Nie mogę odczytać listy"));
                                             }, {}});
    {
        TQmvStartup startup(p);
        EXPECT_FALSE(startup.start());
    }
    EXPECT_EQ(warnings.lastText(), QStringLiteral("!Nie mogę odczytać listy"));
    // Told under the program's Polish name, not the executable's.
    EXPECT_EQ(warnings.shown.back().caption, QStringLiteral("Program Próbny Plus"));
    EXPECT_FALSE(log.contains(QStringLiteral("lists")));
    EXPECT_EQ(log.last(), QStringLiteral("splash end"));
    SetApplicationTitle(QString());
}

TEST_F(Startup, ColourHookRecoloursAtActivation) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* label = new QLabel(QStringLiteral("Etykieta"), &window);
    label->setAutoFillBackground(true);
    auto* transparent = new QLabel(QStringLiteral("Przezroczysta"), &window);
    const QColor odd(12, 34, 56);
    for (QWidget* w : {static_cast<QWidget*>(&window), static_cast<QWidget*>(edit), static_cast<QWidget*>(label),
                       static_cast<QWidget*>(transparent)}) {
        QPalette pal = w->palette();
        for (auto role : {QPalette::Window, QPalette::Base, QPalette::Text, QPalette::WindowText}) pal.setColor(role, odd);
        w->setPalette(pal);
    }
    const QPalette sys = QApplication::palette();
    auto activate = [&] {
        QEvent e(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&window, &e);
    };

    ASSERT_TRUE(DsystemStartup());
    activate();
    EXPECT_EQ(window.palette().color(QPalette::Window), odd) << "a 24-bit screen keeps the colours";

    SetScreenBitsPerPixel(8);
    activate();
    EXPECT_EQ(window.palette().color(QPalette::Window), sys.color(QPalette::Button));
    EXPECT_EQ(edit->palette().color(QPalette::Base), sys.color(QPalette::Base));
    EXPECT_EQ(edit->palette().color(QPalette::Text), sys.color(QPalette::Text));
    EXPECT_EQ(label->palette().color(QPalette::Window), sys.color(QPalette::Dark));
    EXPECT_EQ(label->palette().color(QPalette::WindowText), sys.color(QPalette::Base));
    EXPECT_EQ(transparent->palette().color(QPalette::WindowText), odd);

    // On a deep screen only with the switch.
    SetScreenBitsPerPixel(16);
    EXPECT_FALSE(RecolourNeeded());
    SetCommandLineArguments({SwKoloryStandardowe});
    EXPECT_TRUE(RecolourNeeded());

    // A rule registered by another library applies to its class and the ones derived.
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Highlight, odd);
    edit->setPalette(pal);
    RegisterRecolourRule(&QLineEdit::staticMetaObject, [](QWidget* w) {
        QPalette p = w->palette();
        p.setColor(QPalette::Highlight, Qt::red);
        w->setPalette(p);
    });
    activate();
    EXPECT_EQ(edit->palette().color(QPalette::Highlight), QColor(Qt::red));

    // Once the base unit has ended, nothing is recoloured.
    DsystemShutdown();
    window.setPalette(pal);
    activate();
    EXPECT_EQ(window.palette().color(QPalette::Window), pal.color(QPalette::Window));
}

namespace {

QStringList runHelper(const QStringList& args, int* rc = nullptr) {
    QProcess p;
    p.start(kHelper, args);
    EXPECT_TRUE(p.waitForFinished(30000));
    if (rc) *rc = p.exitCode();
    QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return lines;
}

}  // namespace

TEST_F(Startup, WholeProgramRunsItsStartupAndShutdown) {
    int rc = -1;
    EXPECT_EQ(runHelper({QStringLiteral("main")}, &rc),
              (QStringList{"splash", "fonts", "classes", "lists", "main window", "lists end", "fonts end", "splash end",
                           "end"}));
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(runHelper({QStringLiteral("main"), QStringLiteral("/instaluj")}),
              (QStringList{"splash", "fonts", "installer", "fonts end", "splash end", "end"}));
}

// What the program's end does after its uninstaller took the settings and the store's file
// writes no setting back: the backup settings' unit never started, and no other unit's end
// writes one.
TEST_F(Startup, NothingAfterTheUninstallerWritesTheSettingsBack) {
    WriteSettingString(QStringLiteral("Kopie zapasowe"), QStringLiteral("Wykonuj duże kopie"), QStringLiteral("TAK"));
    WriteSettingInt(QStringLiteral("Zapamietak"), QStringLiteral("Left"), 43);
    ASSERT_TRUE(QFileInfo::exists(env->registryFile()));
    EXPECT_EQ(runHelper({QStringLiteral("main"), QStringLiteral("/sprzatator")}),
              (QStringList{"splash", "fonts", "uninstaller", "fonts end", "splash end", "end"}));
    EXPECT_FALSE(QFileInfo::exists(env->registryFile()));
}

// A write past the file size limit (ulimit -f) is refused as a file too large; the program
// lives on.
TEST_F(Startup, AWritePastTheFileSizeLimitIsRefusedNotFatal) {
    int rc = -1;
    const QStringList out = runHelper({QStringLiteral("limit")}, &rc);
    EXPECT_TRUE(out.contains(QStringLiteral("refused 223"))) << out.join(u'|').toStdString();
    EXPECT_EQ(out.value(out.size() - 1), QStringLiteral("end"));
    EXPECT_EQ(rc, 0);
    EXPECT_FALSE(QFileInfo::exists(env->dataDir() + QStringLiteral("duzy.dat")));
}

TEST_F(Startup, NoExceptionCrossesTheEventLoop) {
    int rc = -1;
    const QStringList out = runHelper({QStringLiteral("events")}, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_TRUE(out.contains(QStringLiteral("shown: !Błąd w zdarzeniu"))) << out.join(u'|').toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("shown: !Błąd zegara"))) << out.join(u'|').toStdString();
    EXPECT_EQ(out.last(), QStringLiteral("survived"));
}
