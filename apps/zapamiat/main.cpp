// Zapamietak Plus: the units start in order, the planner's entries and contacts, the currency
// rates and the finance program's dictionaries are read, the main window runs until "Zamknij".
#include "base/DsystemStartup.h"
#include "controls/QmvProgramControls.h"
#include "controls/Splash.h"
#include "documents/dprinter_okna.h"
#include "documents/dprinter_opcje.h"
#include "documents/Qmv_dm.h"
#include "scheduler/Newdefi98.h"
#include "scheduler/Terminarz_dm.h"
#include "scheduler/ZapamietakMain.h"
#include "scheduler/edycjanotatki.h"
#include "scheduler/qmv_dm_Groszownik.h"
#include "scheduler/waluty.h"

int main(int argc, char** argv) {
    TQmvProgram program;
    program.title = QStringLiteral("Zapamietak Plus");
    // The message dialog, the splash window and the colour rules of the controls.
    UseQmvControls(program);
    program.registrations = {
        {QStringLiteral("Qmv_dm classes"), {}, &dokumenty::RegisterQmvDmTypes, {}},
        {QStringLiteral("Terminarz_dm classes"), {}, &zapamietak::RegisterTerminarzTypes, {}},
        {QStringLiteral("Newdefi98 classes"), {}, &zapamietak::RegisterNewdefi98Types, {}},
        {QStringLiteral("waluty classes"), {}, &zapamietak::RegisterWalutyTypes, {}},
        {QStringLiteral("qmv_dm_Groszownik classes"), {}, &zapamietak::RegisterGroszownikTypes, {}},
    };
    program.dataUnits = {
        {QStringLiteral("dprinter"), {}, [] {
             dokumenty::InicjujDrukowanie();
             dokumenty::UzyjOkienDrukowania();
         }, &dokumenty::ZwolnijDrukowanie},
        {QStringLiteral("Terminarz_dm"), {}, [] { zapamietak::InicjujTerminarz(&SetSplashText); }, &zapamietak::ZwolnijTerminarz},
        {QStringLiteral("waluty"), {}, [] { zapamietak::InicjujWaluty(&SetSplashText); }, &zapamietak::ZwolnijWaluty},
        {QStringLiteral("qmv_dm_Groszownik"), {},
         [] {
             zapamietak::InicjujGroszownik(&SetSplashText);
             zapamietak::ZrodlaNotatki().Slownik = &zapamietak::SlownikGroszownika;
         },
         [] {
             zapamietak::ZrodlaNotatki().Slownik = nullptr;
             zapamietak::ZwolnijGroszownik();
         }},
    };
    program.mainWindow = []() -> QWidget* { return new zapamietak::TeMain(); };
    return QmvMain(argc, argv, program);
}
