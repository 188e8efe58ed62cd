// Zapamietak Plus: the units start in order, the planner's entries and contacts are read,
// the main window runs until "Zamknij".
#include "base/DsystemStartup.h"
#include "controls/QmvProgramControls.h"
#include "controls/Splash.h"
#include "documents/Qmv_dm.h"
#include "scheduler/Terminarz_dm.h"
#include "scheduler/ZapamietakMain.h"

int main(int argc, char** argv) {
    TQmvProgram program;
    program.name = QStringLiteral("Zapamiętak Plus");
    program.title = program.name;
    // The message dialog, the splash window and the colour rules of the controls.
    UseQmvControls(program);
    program.registrations = {
        {QStringLiteral("Qmv_dm classes"), {}, &dokumenty::RegisterQmvDmTypes, {}},
        {QStringLiteral("Terminarz_dm classes"), {}, &zapamietak::RegisterTerminarzTypes, {}},
    };
    program.dataUnits = {
        {QStringLiteral("Terminarz_dm"), {}, [] { zapamietak::InicjujTerminarz(&SetSplashText); }, &zapamietak::ZwolnijTerminarz},
    };
    program.mainWindow = []() -> QWidget* { return new zapamietak::TeMain(); };
    return QmvMain(argc, argv, program);
}
