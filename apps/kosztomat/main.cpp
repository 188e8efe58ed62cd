// Kosztomierz Plus: the units start in order, the cost meter's lists are read, the main
// window runs until it is closed.
#include <QApplication>

#include "base/DsystemStartup.h"
#include "base/QmvWarning.h"
#include "controls/QmvWarningDialog.h"
#include "costmeter/TeMain.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/mjras.h"

namespace {

std::function<void(const QString&)> g_splashText;

void splashText(const QString& text) {
    if (g_splashText) g_splashText(text);
}

}  // namespace

int main(int argc, char** argv) {
    TQmvProgram program;
    program.title = QStringLiteral("Kosztomierz Internetowy");
    program.services = [] { InstallWarningDialog(); };
    program.splashText = splashText;
    program.registrations = {
        {QStringLiteral("dm_kosztomat classes"), {}, &RegisterDmKosztomatTypes, {}},
    };
    program.dataUnits = {
        {QStringLiteral("dm_kosztomat"), {}, [] { InicjujDaneKosztomierza(splashText); }, &ZamknijDaneKosztomierza},
        {QStringLiteral("mjras"), {}, [] {
             // A connection script named by QMV_RAS_SCRIPT runs the simulated Remote Access.
             const QString problem = InstallRasBackend();
             if (!problem.isEmpty()) ShowWarning(problem);
         }, {}},
    };
    program.mainWindow = []() -> QWidget* {
        // Hidden in the tray, the window is not the last one open: the program ends when it closes.
        QApplication::setQuitOnLastWindowClosed(false);
        auto* w = new TeMain();
        w->SplashText = splashText;
        return w;
    };
    return QmvMain(argc, argv, program);
}
