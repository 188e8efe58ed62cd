// The end on a signal, without windows: nobody answers from then on (each message ends as its
// countdown would, logged, the scripted service never asked), and a start-up ends after the
// unit during which the end began, its started units shut down.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "base/EndOnSignal.h"
#include "base/KopieZapasowe.h"
#include "base/QmvApplication.h"
#include "base/QmvWarning.h"
#include "base/QmvWarningModel.h"
#include "common/QmvTestEnv.h"

namespace {

class EndOnSignal : public QmvTest {
protected:
    void TearDown() override {
        ResetProgramEnd();
        QmvTest::TearDown();
    }
    QString lostMessages() { return QString::fromUtf8(readFile(env->dataDir() + LostMessagesLog)); }
};

}  // namespace

TEST_F(EndOnSignal, NobodyAnswersAnyMessageAndEachIsLogged) {
    BeginProgramEnd();
    ASSERT_TRUE(NobodyAnswers());
    struct Case {
        const char* name;
        std::function<int()> ask;
        int unanswered;
        QString text;
    };
    const Case cases[] = {
        {"question", [] { return int(ShowWarning(QStringLiteral("Czy mam utworzyć ścieżkę?"))); }, 1,
         QStringLiteral("Czy mam utworzyć ścieżkę?")},
        {"destructive question",
         [] { return int(ShowWarningDestructive(QStringLiteral("Czy zapisać na pewno?\r\nPlik zniknie."))); }, 0,
         QStringLiteral("Plik zniknie.")},
        {"explicit question",
         [] {
             return int(ShowWarningPartsExplicit(QStringLiteral("Czy wziąć kopię?"), QStringLiteral("Kopia z wczoraj.")));
         },
         int(TExplicitAnswer::None), QStringLiteral("Kopia z wczoraj.")},
        {"information",
         [] {
             ShowInformationDialog(QStringLiteral("Do widzenia"), QStringLiteral("Podsumowanie"), QStringLiteral("12 zł"), 90);
             return 1;
         },
         1, QStringLiteral("Do widzenia: <b>Podsumowanie</b>")},
        {"system box question", [] { return int(PytajOkAnuluj(QStringLiteral("Nadpisać kopię zapasową?"))); }, 0,
         QStringLiteral("Nadpisać kopię zapasową?")},
        {"message list",
         [] { return int(ShowMessageList(QStringLiteral("Pliki"), QStringLiteral("Usunąć?"), QStringLiteral("a.dat"))); },
         0, QStringLiteral("a.dat")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.ask(), c.unanswered);
        EXPECT_TRUE(lostMessages().contains(c.text)) << lostMessages().toStdString();
    }
    EXPECT_TRUE(WarningTimedOut);
    EXPECT_EQ(warnings.count(), 0);

    ResetProgramEnd();
    EXPECT_FALSE(NobodyAnswers());
    EXPECT_TRUE(ShowWarning(QStringLiteral("Znowu ktoś odpowiada")));
    EXPECT_EQ(warnings.count(), 1);
}

TEST_F(EndOnSignal, TheStartUpEndsAfterTheUnitDuringWhichTheEndBegan) {
    SetProgramFilePath(writeFile(env->root() + QStringLiteral("/program/probny"), "program"));
    SetCommandLineArguments({});
    QStringList log;
    TQmvProgram p;
    p.fonts = [] {};
    p.dataUnits = {
        {QStringLiteral("pierwsza"), {}, [&] {
             log << "first";
             BeginProgramEnd();
             // Asked after the signal: answered at once, as nobody would.
             EXPECT_FALSE(ShowWarningDestructive(QStringLiteral("Czy usunąć kopię?")));
         }, [&] { log << "first end"; }},
        {QStringLiteral("druga"), {}, [&] { log << "second"; }, [&] { log << "second end"; }},
    };
    {
        TQmvStartup startup(p);
        EXPECT_FALSE(startup.start());
        EXPECT_EQ(startup.started().last(), QStringLiteral("pierwsza"));
    }
    DsystemShutdown();
    ResetCommandLineArguments();
    SetProgramFilePath(QString());
    EXPECT_EQ(log, (QStringList{"first", "first end"}));
    EXPECT_EQ(warnings.count(), 0);
    EXPECT_TRUE(lostMessages().contains(QStringLiteral("Czy usunąć kopię?")));
}

// A second end signal while the main window closes (its event loop runs on in the close) and
// another once it has closed: the main window is closed once, and the program's loop ends.
TEST_F(EndOnSignal, ASecondSignalDuringTheEndClosesTheMainWindowNoMore) {
    QWidget main;
    main.show();
    SetApplicationMainForm(&main);
    int closes = 0;
    WatchProgramEnd([&](QWidget* w) {
        // The second signal comes during the first close.
        if (++closes == 1) BeginProgramEnd();
        // Long enough for the end's next looks (every 20 ms).
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        w->close();
    });
    QTimer::singleShot(0, [] { BeginProgramEnd(); });
    // Should the loop not end, the test still does.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guard.start(20000);
    EXPECT_EQ(RunProgramLoop(), 0);
    guard.stop();
    BeginProgramEnd();
    QCoreApplication::processEvents();
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(main.isVisible());
    WatchProgramEnd({});
    SetApplicationMainForm(nullptr);
}
