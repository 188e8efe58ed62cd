// The real programs sent SIGTERM, SIGHUP or SIGINT: each ends as its own close ends it, with
// nobody there to answer: what it had is written, its locks go, no message waits, and a
// question open at the signal is logged as one nobody answered.
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>

#include "KonserwacjaTestEnv.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarningModel.h"
#include "costmeter/OpcjeKosztomierza.h"
#include "costmeter/TaryfyInternetowe.h"
#include "costmeter/dm_kosztomat.h"
#include "scheduler/OpcjeZapamietaka.h"
#include "scheduler/Terminarz_dm.h"

namespace {

// Long enough for a loaded machine, far below the 122 s a message waits for its answer.
constexpr int kStartMs = 60000;
constexpr int kEndMs = 30000;

// One run of a real program in the test's home, offscreen, its error output gathered (or sent
// to errorOutput). It starts with the signals' defaults and none blocked, whatever runs the
// test (nohup ignores SIGHUP).
class Program {
public:
    explicit Program(const QString& path, const QStringList& variables = {}, int errorOutput = -1) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // The lines waited for: the main window shown, a message shown, a report begun.
        e.insert(QStringLiteral("QT_LOGGING_RULES"),
                 QStringLiteral("qmv.base.debug=true;qmv.controls.debug=true;qmv.kosztomierz.debug=true"));
        for (const QString& v : variables) e.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
        m_process.setProcessEnvironment(e);
        m_process.setChildProcessModifier([errorOutput] {
            for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGPIPE}) std::signal(sig, SIG_DFL);
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            if (errorOutput >= 0) ::dup2(errorOutput, STDERR_FILENO);
        });
        m_process.start(path, {});
    }
    ~Program() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    bool started() { return m_process.waitForStarted(10000); }
    // Waits until the error output holds text (false at the time limit or the program's end).
    bool waitFor(const QString& text, int ms = kStartMs) {
        return WaitUntil(
            [&] {
                read();
                return m_errors.contains(text) || m_process.state() == QProcess::NotRunning;
            },
            ms) &&
               m_errors.contains(text);
    }
    void signal(int sig) { ::kill(pid_t(m_process.processId()), sig); }
    // Waits for the end; true when the program ended by itself (not killed by a signal).
    bool endedByItself(int ms = kEndMs) {
        if (!WaitUntil([&] { return m_process.state() == QProcess::NotRunning; }, ms)) return false;
        read();
        return m_process.exitStatus() == QProcess::NormalExit;
    }
    // Waits for the end; the signal that killed the program, 0 when it ended by itself or -1
    // when it still runs.
    int killedBy(int ms) {
        if (!WaitUntil([&] { return m_process.state() == QProcess::NotRunning; }, ms)) return -1;
        read();
        return m_process.exitStatus() == QProcess::CrashExit ? m_process.exitCode() : 0;
    }
    int exitCode() const { return m_process.exitCode(); }
    const QString& errors() {
        read();
        return m_errors;
    }

private:
    void read() { m_errors += QString::fromUtf8(m_process.readAllStandardError()); }

    QProcess m_process;
    QString m_errors;
};

const QString kOknoPokazane = QStringLiteral("The main window is shown");

class KoniecNaSygnalTest : public KonserwacjaTest {
protected:
    QString lostMessages() { return QString::fromUtf8(readFile(env->dataDir() + LostMessagesLog)); }
    // The markers of running programs left in the runtime folder.
    QStringList markers() {
        return QDir(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/qmv"))
            .entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden);
    }
    // The names of the connections "Raporty Kosztomierza.dat" holds, read as the cost meter reads it.
    QStringList reportedConnections() {
        kosztomierz::RegisterDmKosztomatTypes();
        QString path = env->dataDir() + QStringLiteral("Raporty Kosztomierza.dat");
        QStringList names;
        const auto list = CreateFromFile<tQmvList>(tts_Dziennik_Kosztomierza, path);
        for (QmvPersistent* p : list->Entries())
            if (auto* r = dynamic_cast<kosztomierz::TRaportItem*>(p)) names << r->Polaczenie();
        return names;
    }
    // A connection "Dom" that runs from the cost meter's start (its entry has no tariff yet).
    QString unpricedConnectionScript() {
        return writeFile(env->root() + QStringLiteral("/polaczenie.ras"),
                         "entry Dom phone=0202122 speed=56000\n"
                         "at 0 Dom state connected\n"
                         "at 0 Dom ip 10.0.0.2 10.0.0.1\n"
                         "at 0 Dom rate 200 2000\n");
    }
    // The same, its entry priced by a tariff that has a price at every moment.
    QString connectionScript() {
        kosztomierz::RegisterDmKosztomatTypes();
        kosztomierz::InicjujDaneKosztomierza();
        auto* taryfa = new kosztomierz::TTaryfaInternetowa;
        taryfa->SetNazwa(QStringLiteral("Stała"));
        // The day zones of working days and of the other days take the whole day.
        for (int strefa = 0; strefa < 6; ++strefa) {
            taryfa->SetOd(strefa, 0);
            taryfa->SetDo(strefa, 0);
            taryfa->SetCoSekund(strefa, 600000);
            taryfa->SetCena(strefa, 1000);
            taryfa->SetStrefaWlaczona(
                strefa, strefa == kosztomierz::PonPtDzien || strefa == kosztomierz::SobNiedzDzien);
        }
        kosztomierz::ListaTaryf->Add(taryfa);
        auto* dom = new kosztomierz::TDialupItem;
        dom->SetNazwa(QStringLiteral("Dom"));
        dom->SetTaryfa(QStringLiteral("Stała"));
        kosztomierz::ListaDialup->Add(dom);
        kosztomierz::ZapiszWszystko();
        kosztomierz::ZamknijDaneKosztomierza();
        EXPECT_EQ(warnings.count(), 0) << warnings.texts().join(u'\n').toStdString();
        return unpricedConnectionScript();
    }
};

}  // namespace

// SIGTERM (a shutdown) while a connection runs: the cost meter ends as "Wyjście" ends it, at
// once: the running connection's report, the options and the window's place written, its
// marker gone, nothing shown.
TEST_F(KoniecNaSygnalTest, CostMeterWritesTheRunningConnectionOnSigterm) {
    Program kosztomat(QStringLiteral(QMV_KOSZTOMAT), {QStringLiteral("QMV_RAS_SCRIPT=") + connectionScript()});
    ASSERT_TRUE(kosztomat.started());
    ASSERT_TRUE(kosztomat.waitFor(QStringLiteral("A report begins for the connection of \"Dom\"")))
        << kosztomat.errors().toStdString();
    kosztomat.signal(SIGTERM);
    EXPECT_TRUE(kosztomat.endedByItself()) << kosztomat.errors().toStdString();

    EXPECT_EQ(reportedConnections(), QStringList{QStringLiteral("Dom")});
    QRect placement;
    bool maximised = false;
    EXPECT_TRUE(kosztomierz::WczytajPolozenieOkna(placement, maximised));
    EXPECT_EQ(markers(), QStringList());
}

// Each end signal ends the planner as "Zamknij" does: its options with the window's place
// written, its marker gone.
TEST_F(KoniecNaSygnalTest, PlannerClosesAsItsMenuDoesOnEachEndSignal) {
    const std::pair<const char*, int> signals_[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    for (const auto& [name, sig] : signals_) {
        SCOPED_TRACE(name);
        WriteSettingInt(zapamietak::SekcjaZapamietaka, QStringLiteral("Left"), -1);
        WriteSettingInt(zapamietak::SekcjaZapamietaka, QStringLiteral("Top"), -1);
        Program zapamiat(QStringLiteral(QMV_ZAPAMIAT));
        ASSERT_TRUE(zapamiat.started());
        ASSERT_TRUE(zapamiat.waitFor(kOknoPokazane)) << zapamiat.errors().toStdString();
        zapamiat.signal(sig);
        EXPECT_TRUE(zapamiat.endedByItself()) << zapamiat.errors().toStdString();
        const zapamietak::TOpcjeZapamietaka o = zapamietak::WczytajOpcjeZapamietaka();
        EXPECT_TRUE(o.Left >= 0 || o.Top >= 0) << o.Left << "," << o.Top;
        EXPECT_EQ(markers(), QStringList());
    }
}

// A second signal while the end runs, at once or once the end has begun, does not cut it
// short: the running connection still reaches its reports.
TEST_F(KoniecNaSygnalTest, ASecondSignalDoesNotCutTheEndShort) {
    const QString script = connectionScript();
    for (const bool afterTheEndBegan : {false, true}) {
        SCOPED_TRACE(afterTheEndBegan ? "after the end began" : "at once");
        QFile::remove(env->dataDir() + QStringLiteral("Raporty Kosztomierza.dat"));
        Program kosztomat(QStringLiteral(QMV_KOSZTOMAT), {QStringLiteral("QMV_RAS_SCRIPT=") + script});
        ASSERT_TRUE(kosztomat.started());
        ASSERT_TRUE(kosztomat.waitFor(QStringLiteral("A report begins for the connection of \"Dom\"")))
            << kosztomat.errors().toStdString();
        kosztomat.signal(SIGTERM);
        if (afterTheEndBegan) kosztomat.waitFor(QStringLiteral("the program ends as its close ends it"));
        kosztomat.signal(SIGINT);
        kosztomat.signal(SIGTERM);
        EXPECT_TRUE(kosztomat.endedByItself()) << kosztomat.errors().toStdString();
        EXPECT_EQ(reportedConnections(), QStringList{QStringLiteral("Dom")});
    }
}

// The question before a second copy, open when SIGTERM comes: it counts as unanswered, its
// text goes to the log of lost messages, and that copy ends; the first one runs on.
TEST_F(KoniecNaSygnalTest, AQuestionOpenAtTheSignalIsLoggedAsUnanswered) {
    Program first(QStringLiteral(QMV_ZAPAMIAT));
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(first.waitFor(kOknoPokazane)) << first.errors().toStdString();
    Program second(QStringLiteral(QMV_ZAPAMIAT));
    ASSERT_TRUE(second.started());
    ASSERT_TRUE(second.waitFor(QStringLiteral("Showing the message"))) << second.errors().toStdString();
    EXPECT_FALSE(lostMessages().contains(QStringLiteral("KOLEJNĄ kopię")));
    second.signal(SIGTERM);
    EXPECT_TRUE(second.endedByItself()) << second.errors().toStdString();
    EXPECT_TRUE(lostMessages().contains(QStringLiteral("Przynajmniej jedna kopia tego programu")))
        << lostMessages().toStdString();
    EXPECT_FALSE(second.errors().contains(kOknoPokazane));

    first.signal(SIGTERM);
    EXPECT_TRUE(first.endedByItself()) << first.errors().toStdString();
    EXPECT_EQ(markers(), QStringList());
}

// The cost meter's question for a connection without a tariff, asked as its window first
// shows, before its event loop runs: open at SIGTERM, it is logged as unanswered, and the
// program still ends as its close ends it.
TEST_F(KoniecNaSygnalTest, AQuestionOfTheFirstShowingIsLoggedAndTheProgramEnds) {
    Program kosztomat(QStringLiteral(QMV_KOSZTOMAT), {QStringLiteral("QMV_RAS_SCRIPT=") + unpricedConnectionScript()});
    ASSERT_TRUE(kosztomat.started());
    ASSERT_TRUE(kosztomat.waitFor(QStringLiteral("Showing the message"))) << kosztomat.errors().toStdString();
    kosztomat.signal(SIGTERM);
    EXPECT_TRUE(kosztomat.endedByItself()) << kosztomat.errors().toStdString();
    EXPECT_TRUE(lostMessages().contains(QStringLiteral("Dla połączenia Dom nie ma jeszcze ustawionej taryfy.")))
        << lostMessages().toStdString();
    QRect placement;
    bool maximised = false;
    EXPECT_TRUE(kosztomierz::WczytajPolozenieOkna(placement, maximised));
    EXPECT_EQ(markers(), QStringList());
}

namespace {

const QString kKrokiZrobione = QStringLiteral("The test steps are done");
const QString kEdytorZachowany = QStringLiteral("ends as its OK: what was typed is kept");
const QString kZamkniecie = QStringLiteral("Closing the main window on an end signal");
const QString kZapis = QStringLiteral("The list is written to");
const QString kPrzekazanie = QStringLiteral("The kept copies are handed over");

// The order of the end in a program's log: the editor's values are taken before the main
// window's close writes the lists, a list is written after that, and the kept copies are
// handed over after the last write.
void KolejnoscKonca(const QString& log, const QString& plik) {
    const qsizetype zachowany = log.indexOf(kEdytorZachowany);
    const qsizetype zamkniecie = log.indexOf(kZamkniecie);
    const qsizetype przekazanie = log.indexOf(kPrzekazanie);
    ASSERT_GE(zachowany, 0) << log.toStdString();
    EXPECT_LT(zachowany, zamkniecie) << log.toStdString();
    const QRegularExpression zapisTegoPliku(QRegularExpression::escape(kZapis) + QStringLiteral(".*") +
                                            QRegularExpression::escape(plik));
    const qsizetype zapisPliku = log.indexOf(zapisTegoPliku, zachowany);
    EXPECT_GT(zapisPliku, zachowany) << log.toStdString();
    EXPECT_GT(przekazanie, zamkniecie) << log.toStdString();
    EXPECT_LT(log.lastIndexOf(kZapis), przekazanie) << log.toStdString();
}

}  // namespace

// The entry editor open with text typed at SIGTERM: the planner ends as its close ends it, and
// the entry typed is in its data file, stored before the lists were written.
TEST_F(KoniecNaSygnalTest, PlannerKeepsTheEntryTypedInItsEditor) {
    Program zapamiat(QStringLiteral(QMV_ZAPAMIAT),
                     {QStringLiteral("QMV_TEST_STEPS=click:bNowyWpis|type:cbCo=NOTATKA")});
    ASSERT_TRUE(zapamiat.started());
    ASSERT_TRUE(zapamiat.waitFor(kKrokiZrobione)) << zapamiat.errors().toStdString();
    zapamiat.signal(SIGTERM);
    EXPECT_TRUE(zapamiat.endedByItself()) << zapamiat.errors().toStdString();

    zapamietak::RegisterTerminarzTypes();
    QString plik = env->dataDir() + QStringLiteral("Dane Terminarza.dat");
    const auto lista = CreateFromFile<tQmvGenericLIst>(tts_Dane_Terminarza, plik);
    QStringList co;
    for (QmvPersistent* p : lista->Entries())
        if (auto* w = dynamic_cast<zapamietak::TTerminarzItem*>(p)) co << w->Co();
    EXPECT_EQ(co, QStringList{QStringLiteral("NOTATKA")});
    KolejnoscKonca(zapamiat.errors(), QStringLiteral("Dane Terminarza.dat"));
    EXPECT_EQ(markers(), QStringList());
}

// The tariff editor, opened from the tariff list, open with a name typed at SIGTERM: the cost
// meter ends as "Wyjście" ends it, and the new tariff is in its file.
TEST_F(KoniecNaSygnalTest, CostMeterKeepsTheTariffTypedInItsEditor) {
    Program kosztomat(QStringLiteral(QMV_KOSZTOMAT), {QStringLiteral("QMV_TEST_STEPS=click:Ustawieniataryf1Click|"
                                                                     "click:bNowaTaryfa|type:eNazwa=NOTATKA")});
    ASSERT_TRUE(kosztomat.started());
    ASSERT_TRUE(kosztomat.waitFor(kKrokiZrobione)) << kosztomat.errors().toStdString();
    kosztomat.signal(SIGTERM);
    EXPECT_TRUE(kosztomat.endedByItself()) << kosztomat.errors().toStdString();

    kosztomierz::RegisterDmKosztomatTypes();
    kosztomierz::InicjujDaneKosztomierza();
    QStringList nazwy;
    for (QmvPersistent* p : kosztomierz::ListaTaryf->Entries())
        if (auto* t = dynamic_cast<kosztomierz::TTaryfaInternetowa*>(p)) nazwy << t->Nazwa();
    kosztomierz::ZamknijDaneKosztomierza();
    EXPECT_EQ(nazwy, QStringList{QStringLiteral("NOTATKA")});
    KolejnoscKonca(kosztomat.errors(), QFileInfo(kosztomierz::SciezkaTaryf).fileName());
    EXPECT_EQ(markers(), QStringList());
}

// Its error output piped to a "tee" that is gone (closed with its terminal): the cost meter
// still ends on SIGTERM as its close ends it, the running connection's report written, and
// exits with 0.
TEST_F(KoniecNaSygnalTest, CostMeterEndsInFullWithItsErrorOutputToAGonePipe) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    Program kosztomat(QStringLiteral(QMV_KOSZTOMAT), {QStringLiteral("QMV_RAS_SCRIPT=") + connectionScript()}, ends[1]);
    ::close(ends[1]);
    ASSERT_TRUE(kosztomat.started());
    // Read as the "tee" would, until the report begins.
    QByteArray told;
    const QByteArray begun = "A report begins for the connection of \"Dom\"";
    ASSERT_TRUE(WaitUntil(
        [&] {
            pollfd p{ends[0], POLLIN, 0};
            char buffer[4096];
            if (::poll(&p, 1, 10) > 0) {
                const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
                if (n > 0) told.append(buffer, n);
                if (n == 0) return true;
            }
            return told.contains(begun);
        },
        kStartMs));
    ASSERT_TRUE(told.contains(begun)) << told.toStdString();
    ::close(ends[0]);
    kosztomat.signal(SIGTERM);
    EXPECT_TRUE(kosztomat.endedByItself());
    EXPECT_EQ(kosztomat.exitCode(), 0);
    EXPECT_EQ(reportedConnections(), QStringList{QStringLiteral("Dom")});
}

// An end held in a call that never returns (the close held in the opening of a FIFO nobody
// reads, a second signal restarting it): the planner is gone within 10 s of the first signal,
// killed by it.
TEST_F(KoniecNaSygnalTest, AnEndHeldInACallIsCutShortByTheFirstSignal) {
    const QString fifo = env->root() + QStringLiteral("/nikt-nie-czyta");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    Program zapamiat(QStringLiteral(QMV_ZAPAMIAT), {QStringLiteral("QMV_TEST_END_HOLD=") + fifo});
    ASSERT_TRUE(zapamiat.started());
    ASSERT_TRUE(zapamiat.waitFor(kOknoPokazane)) << zapamiat.errors().toStdString();
    zapamiat.signal(SIGTERM);
    ASSERT_TRUE(zapamiat.waitFor(QStringLiteral("The close is held"), kEndMs)) << zapamiat.errors().toStdString();
    zapamiat.signal(SIGINT);
    // 10 s and a margin for a loaded machine.
    EXPECT_EQ(zapamiat.killedBy(30000), SIGTERM) << zapamiat.errors().toStdString();
}

// A pipe nobody writes at the name of a list file or of the log of lost messages: the program
// never waits on it. The start goes on as with a damaged file, its refusal told as a message
// (left unanswered, it lands in the log of lost messages, or in the program's own log where
// that log is the pipe; answered, the start goes on to the main window); SIGTERM ends the
// program, and the pipe stays a pipe.
TEST_F(KoniecNaSygnalTest, APipeAtAFilesNameNeverHoldsTheProgram) {
    struct Case {
        const char* program;
        const char* file;
        bool unpriced;  // a connection whose question is the message left unanswered
    };
    const Case cases[] = {
        {QMV_ZAPAMIAT, "Dane Terminarza.dat", false},
        {QMV_KOSZTOMAT, "Taryfy Internetowe.dat", false},
        {QMV_KOSZTOMAT, "Raporty Kosztomierza.dat", false},
        {QMV_KOSZTOMAT, "!Stracone komunikaty.log", true},
    };
    const QString damaged = QStringLiteral("Plik istnieje, ale nie mogę go otworzyć!");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = env->dataDir() + QString::fromUtf8(c.file);
        const QByteArray native = QFile::encodeName(path);
        QDir().mkpath(env->dataDir());
        QFile::remove(env->dataDir() + LostMessagesLog);
        QFile::remove(path);  // made by an earlier program
        ASSERT_EQ(::mkfifo(native.constData(), 0600), 0);
        {
            Program program(QString::fromUtf8(c.program),
                            c.unpriced ? QStringList{QStringLiteral("QMV_RAS_SCRIPT=") + unpricedConnectionScript()}
                                       : QStringList{});
            ASSERT_TRUE(program.started());
            ASSERT_TRUE(program.waitFor(QStringLiteral("Showing the message"))) << program.errors().toStdString();
            program.signal(SIGTERM);
            EXPECT_TRUE(program.endedByItself()) << program.errors().toStdString();
            if (c.unpriced) {
                // The unanswered question, written to the program's log instead.
                const QString errors = program.errors();
                const qsizetype logged = errors.indexOf(QStringLiteral("- the message:"));
                ASSERT_GE(logged, 0) << errors.toStdString();
                EXPECT_TRUE(errors.mid(logged).contains(QStringLiteral("nie ma jeszcze ustawionej taryfy")))
                    << errors.toStdString();
            } else {
                EXPECT_TRUE(lostMessages().contains(damaged)) << lostMessages().toStdString();
                EXPECT_TRUE(lostMessages().contains(QStringLiteral("plik: ") + path)) << lostMessages().toStdString();
            }
        }
        struct stat st;
        ASSERT_EQ(::lstat(native.constData(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        EXPECT_EQ(markers(), QStringList());
        if (!c.unpriced) {
            // The refusal answered: the start goes on to the main window as after a damaged file.
            Program program(QString::fromUtf8(c.program), {QStringLiteral("QMV_TEST_STEPS=click:bOK")});
            ASSERT_TRUE(program.started());
            ASSERT_TRUE(program.waitFor(QStringLiteral("Showing the message"))) << program.errors().toStdString();
            ASSERT_TRUE(program.waitFor(kOknoPokazane)) << program.errors().toStdString();
            program.signal(SIGTERM);
            EXPECT_TRUE(program.endedByItself()) << program.errors().toStdString();
            ASSERT_EQ(::lstat(native.constData(), &st), 0);
            EXPECT_TRUE(S_ISFIFO(st.st_mode));
            EXPECT_EQ(markers(), QStringList());
        }
        ::unlink(native.constData());
    }
}
