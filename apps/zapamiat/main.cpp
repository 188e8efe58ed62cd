// Zapamietak Plus: the units start in order, the document lists and directories, the planner's
// entries and contacts, the currency rates and the finance program's dictionaries are read, the
// main window runs until "Zamknij".
#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "controls/QmvProgramControls.h"
#include "controls/Splash.h"
#include "documents/JednostkiDokumentow.h"
#include "documents/dprinter_okna.h"
#include "documents/dprinter_opcje.h"
#include "documents/Qmv_dm.h"
#include "base/QmvApp.h"
#include "maintenance/DuzaKopiaZapasowa.h"
#include "maintenance/InstalujSiebieSamego.h"
#include "maintenance/KontaktTechniczny.h"
#include "maintenance/OpcjeKopiiZapasowych.h"
#include "maintenance/TeAutoAktualizacja.h"
#include "maintenance/qmvMapi.h"
#include "finance/Newdefi98.h"
#include "scheduler/Terminarz_dm.h"
#include "scheduler/ZapamietakMain.h"
#include "scheduler/edycjanotatki.h"
#include "finance/qmv_dm_Groszownik.h"
#include "finance/waluty.h"

int main(int argc, char** argv) {
    TQmvProgram program;
    program.name = QStringLiteral("Zapamiętak Plus");
    program.title = program.name;
    // The message dialog, the splash window and the colour rules of the controls.
    UseQmvControls(program);
    program.registrations = {
        {QStringLiteral("dokumenty classes"), {}, &dokumenty::RegisterDokumentyTypes, {}},
        {QStringLiteral("Terminarz_dm classes"), {}, &zapamietak::RegisterTerminarzTypes, {}},
        {QStringLiteral("Newdefi98 classes"), {}, &groszownik::RegisterNewdefi98Types, {}},
        {QStringLiteral("waluty classes"), {}, &groszownik::RegisterWalutyTypes, {}},
        {QStringLiteral("qmv_dm_Groszownik classes"), {}, &groszownik::RegisterGroszownikTypes, {}},
    };
    program.dataUnits = {
        // A data file restored from a backup takes its place before any list is read.
        {QStringLiteral("odtwarzanie"), {}, &konserwacja::DokonczOdtwarzanie, {}},
        {QStringLiteral("dprinter"), {}, [] {
             dokumenty::InicjujDrukowanie();
             dokumenty::UzyjOkienDrukowania();
         }, &dokumenty::ZwolnijDrukowanie},
    };
    // The document lists (users and contractors for the entry editor), the bank, tax-office and
    // postal-code directories and the form templates.
    for (TStartupUnit& u : dokumenty::JednostkiDokumentow(&SetSplashText)) program.dataUnits.push_back(std::move(u));
    program.dataUnits.insert(program.dataUnits.end(), {
        {QStringLiteral("Terminarz_dm"), {}, [] { zapamietak::InicjujTerminarz(&SetSplashText); }, &zapamietak::ZwolnijTerminarz},
        {QStringLiteral("waluty"), {}, [] { groszownik::InicjujWaluty(&SetSplashText); }, &groszownik::ZwolnijWaluty},
        {QStringLiteral("qmv_dm_Groszownik"), {},
         [] {
             groszownik::InicjujGroszownik(&SetSplashText);
             // The entry editor offers the dictionaries and parties loaded so far.
             zapamietak::ZrodlaNotatki() = zapamietak::ZrodlaZapamietaka(&groszownik::SlownikGroszownika);
         },
         [] {
             zapamietak::ZrodlaNotatki() = {};
             groszownik::ZwolnijGroszownik();
         }},
        // The big backup when its days have passed, after the data files are found.
        {QStringLiteral("kopia planowana"), {}, [] { konserwacja::PlanowanaDuzaKopia(ApplicationTitle()); }, {}},
    });
    zapamietak::TeMain::OpcjeKopiiZapasowych = [](QWidget* parent) { konserwacja::PokazOpcjeKopii(parent); };
    program.mainWindow = []() -> QWidget* {
        // A run-once start after an update: its autostart entry goes.
        konserwacja::UsunUruchomienieRaz(ProgramFilePath());
        auto* w = new zapamietak::TeMain();
        w->Kontroler().WyslijMapi = &konserwacja::WyslijMapi;
        w->Kontroler().AutomatycznaAktualizacja = [](const QString& p) { konserwacja::AutomatycznaAktualizacja(p); };
        w->Kontroler().PokazKontaktTechniczny = [](const QString& p) { konserwacja::PokazKontaktTechniczny(p); };
        return w;
    };
    // An end signal closes the window as "Zamknij" does (its title-bar X only hides it).
    program.closeMainWindow = [](QWidget* w) {
        if (auto* planner = qobject_cast<zapamietak::TeMain*>(w))
            planner->Zamknij1Click();
        else
            w->close();
    };
    // "/instaluj" and "/sprzatator" run the installer and the uninstaller.
    konserwacja::ZarejestrujInstalator();
    return QmvMain(argc, argv, program);
}
