// Kosztomierz Plus: the units start in order, the cost meter's lists are read, the main
// window runs until it is closed.
#include <QApplication>

#include "base/DsystemStartup.h"
#include "base/QmvWarning.h"
#include "controls/QmvProgramControls.h"
#include "controls/Splash.h"
#include "documents/dprinter_okna.h"
#include "documents/dprinter_opcje.h"
#include "costmeter/TeMain.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/mjras.h"

int main(int argc, char** argv) {
    TQmvProgram program;
    program.title = QStringLiteral("Kosztomierz Internetowy");
    // The message dialog, the splash window and the colour rules of the controls.
    UseQmvControls(program);
    program.registrations = {
        {QStringLiteral("dm_kosztomat classes"), {}, &kosztomierz::RegisterDmKosztomatTypes, {}},
    };
    program.dataUnits = {
        {QStringLiteral("dprinter"), {}, [] {
             dokumenty::InicjujDrukowanie();
             dokumenty::UzyjOkienDrukowania();
         }, &dokumenty::ZwolnijDrukowanie},
        {QStringLiteral("dm_kosztomat"), {}, [] { kosztomierz::InicjujDaneKosztomierza(&SetSplashText); }, &kosztomierz::ZamknijDaneKosztomierza},
        {QStringLiteral("mjras"), {}, [] {
             // A connection script named by QMV_RAS_SCRIPT runs the simulated Remote Access.
             const QString problem = kosztomierz::InstallRasBackend();
             if (!problem.isEmpty()) ShowWarning(problem);
         }, {}},
    };
    program.mainWindow = []() -> QWidget* {
        // Hidden in the tray, the window is not the last one open: the program ends when it closes.
        QApplication::setQuitOnLastWindowClosed(false);
        auto* w = new kosztomierz::TeMain();
        w->SplashText = &SetSplashText;
        return w;
    };
    return QmvMain(argc, argv, program);
}
