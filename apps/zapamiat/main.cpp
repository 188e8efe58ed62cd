// The program block of zapamiat: the common start-up with the planner's units, the title,
// the main window and the message loop.
#include "base/DsystemStartup.h"
#include "documents/Qmv_dm.h"
#include "scheduler/Terminarz_dm.h"
#include "scheduler/ZapamietakMain.h"

int main(int argc, char** argv) {
    TQmvProgram program;
    program.title = QStringLiteral("Zapamietak Plus");
    program.registrations.push_back({QStringLiteral("Qmv_dm"), {}, [] { RegisterQmvDmTypes(); }, {}});
    program.dataUnits.push_back({QStringLiteral("Terminarz_dm"), {},
                                 [&program] { InicjujTerminarz(program.splashText); }, [] { ZwolnijTerminarz(); }});
    program.mainWindow = [&program] {
        auto* okno = new zapamiat::TeMain;
        okno->SetSplashText = program.splashText;
        okno->SplashPreparing = program.splashPreparing;
        return okno;
    };
    return QmvMain(argc, argv, program);
}
