// Kosztomierz Plus: the units start in order, the document lists and directories and the cost
// meter's lists are read, the main window runs until it is closed.
#include <QApplication>

#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "base/QmvWarning.h"
#include "controls/QmvProgramControls.h"
#include "controls/Splash.h"
#include "maintenance/InstalujSiebieSamego.h"
#include "documents/JednostkiDokumentow.h"
#include "documents/dprinter_okna.h"
#include "documents/dprinter_opcje.h"
#include "base/QmvApp.h"
#include "maintenance/DuzaKopiaZapasowa.h"
#include "maintenance/OpcjeKopiiZapasowych.h"
#include "costmeter/TeMain.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/mjras.h"
#include "maintenance/KontaktTechniczny.h"
#include "maintenance/TeAutoAktualizacja.h"
#include "maintenance/qmvMapi.h"

int main(int argc, char** argv) {
    TQmvProgram program;
    program.name = QStringLiteral("Kosztomierz Plus");
    program.title = QStringLiteral("Kosztomierz Internetowy");
    // The message dialog, the splash window and the colour rules of the controls.
    UseQmvControls(program);
    program.registrations = {
        {QStringLiteral("dokumenty classes"), {}, &dokumenty::RegisterDokumentyTypes, {}},
        {QStringLiteral("dm_kosztomat classes"), {}, &kosztomierz::RegisterDmKosztomatTypes, {}},
    };
    program.dataUnits = {
        // A data file restored from a backup takes its place before any list is read.
        {QStringLiteral("odtwarzanie"), {}, &konserwacja::DokonczOdtwarzanie, {}},
        {QStringLiteral("dprinter"), {}, [] {
             dokumenty::InicjujDrukowanie();
             dokumenty::UzyjOkienDrukowania();
         }, &dokumenty::ZwolnijDrukowanie},
    };
    // The document lists, the bank, tax-office and postal-code directories and the form
    // templates, as the planner has them.
    for (TStartupUnit& u : dokumenty::JednostkiDokumentow(&SetSplashText)) program.dataUnits.push_back(std::move(u));
    program.dataUnits.insert(program.dataUnits.end(), {
        {QStringLiteral("dm_kosztomat"), {}, [] { kosztomierz::InicjujDaneKosztomierza(&SetSplashText); }, &kosztomierz::ZamknijDaneKosztomierza},
        {QStringLiteral("mjras"), {}, [] {
             // A connection script named by QMV_RAS_SCRIPT runs the simulated Remote Access.
             const QString problem = kosztomierz::InstallRasBackend();
             if (!problem.isEmpty()) ShowWarning(problem);
         }, {}},
        // The big backup when its days have passed, after the data files are found.
        {QStringLiteral("kopia planowana"), {}, [] { konserwacja::PlanowanaDuzaKopia(ApplicationTitle()); }, {}},
    });
    program.mainWindow = []() -> QWidget* {
        // Hidden in the tray, the window is not the last one open: the program ends when it closes.
        QApplication::setQuitOnLastWindowClosed(false);
        // A run-once start after an update: its autostart entry goes.
        konserwacja::UsunUruchomienieRaz(ProgramFilePath());
        auto* w = new kosztomierz::TeMain();
        w->SplashText = &SetSplashText;
        w->Kontroler().Okna.OpcjeKopiiZapasowych = [w] { konserwacja::PokazOpcjeKopii(w); };
        auto& okna = w->Kontroler().Okna;
        okna.AutomatycznaAktualizacja = [](const QString& p) { konserwacja::AutomatycznaAktualizacja(p); };
        okna.PokazKontaktTechniczny = [](const QString& p) { konserwacja::PokazKontaktTechniczny(p); };
        okna.RozszyfrujAdresIP = [](const QString& adres) {
            QString nazwa;
            konserwacja::RozszyfrujAdresIP(adres, true, nazwa);
        };
        return w;
    };
    // "/instaluj" and "/sprzatator" run the installer and the uninstaller.
    konserwacja::ZarejestrujInstalator();
    return QmvMain(argc, argv, program);
}
