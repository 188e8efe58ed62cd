/*
 * Checks the link between the program's start and its controls: UseQmvControls prepares a
 * TQmvProgram so that TQmvStartup shows the splash and sends warnings to the dialog service. A
 * second test checks the colours that the registered rules give to a window's controls.
 */
#include <gtest/gtest.h>

#include "base/DsystemShell.h"
#include "base/QmvWarning.h"
#include "common/QmvTestEnv.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvProgramControls.h"
#include "controls/QmvWarningDialog.h"
#include "controls/Splash.h"
#include "platform/QmvUrlOpener.h"

namespace {
class ProgramControls : public QmvTest {};
}  // namespace

TEST_F(ProgramControls, StartupUsesTheDialogAndTheSplash) {
    // The opener, arguments and program path are global, so they are set back at the end for later
    // tests.
    const UrlOpener oldOpener = SetUrlOpener([](const QUrl&) { return true; });
    SetCommandLineArguments({});
    SetProgramFilePath(env->programDir() + QStringLiteral("zapamiat"));
    QString seen;
    TQmvProgram p;
    p.services = [&] { seen = QStringLiteral("own services"); };
    p.fonts = [] {};
    // Runs inside start(), the moment when the splash must show this unit's own text.
    p.dataUnits.push_back({QStringLiteral("kursy"), QStringLiteral("Odczytuję kursy walut..."), [&] {
                               ASSERT_NE(SplashWindow(), nullptr);
                               EXPECT_TRUE(SplashWindow()->isVisible());
                               EXPECT_EQ(SplashWindow()->lbCo->text(), QStringLiteral("Odczytuję kursy walut..."));
                               EXPECT_NE(dynamic_cast<TQmvWarningDialogService*>(CurrentWarningService()), nullptr);
                           },
                           {}});
    // Called after the hooks are set and must keep them: seen proves that the program's own
    // services ran.
    UseQmvControls(p);
    {
        TQmvStartup startup(p);
        EXPECT_TRUE(startup.start());
        EXPECT_EQ(seen, QStringLiteral("own services"));
        EXPECT_EQ(SplashWindow()->lbCo->text(), QStringLiteral("Przygotowuję program..."));
        // Puts the fixture's service back in place of the dialog service seen during the start.
        SetWarningService(&warnings);
    }
    EXPECT_EQ(SplashWindow(), nullptr);
    ResetCommandLineArguments();
    SetProgramFilePath(QString());
    SetUrlOpener(oldOpener);
}

TEST_F(ProgramControls, ColourRulesForTheMakersControls) {
    RegisterControlsRecolourRules();
    QWidget window;
    auto* button = new TqmvColorButton(QStringLiteral("Przycisk"), &window);
    auto* list = new TqmvHTMListbox(&window);
    // Yellow makes the change visible: the rule must replace it.
    list->SetColor(clYellow);
    RecolourWindow(&window);
    EXPECT_EQ(button->Color(), clBtnShadow);
    EXPECT_EQ(list->Color(), ColorToRGB(clWindow));
    EXPECT_EQ(list->URLColor(), clWindowText);
}
