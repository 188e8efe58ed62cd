#pragma once
// The planner's options page as it is kept in the settings store (section "Zapamietak",
// values named after the control and its property, "cbAutoChowaj.Checked"), the autostart
// value with its desktop mirror, and the small decisions of the main window: the clock text,
// the first reminder pass at showing and what a close does.
#include <QString>

#include "base/DsystemShell.h"
#include "base/SysDate.h"
#include "scheduler/PlanDnia.h"
#include "scheduler/Przypomnienia.h"

namespace zapamietak {

inline const QString SekcjaZapamietaka = QStringLiteral("Zapamietak");

struct TOpcjeZapamietaka {
    bool AutoChowaj = true;                       // cbAutoChowaj
    bool Autostart = false;                       // cbAutostart
    bool IkonkawTrayu = true;                     // cbIkonkawTrayu
    bool JakoIkonke = false;                      // cbJakoIkonke
    bool Imieniny = true;                         // cbImieniny
    bool OpisySwiat = true;                       // cbOpisySwiat
    bool TerminyPodatkowe = true;                 // cbTerminyPodatkowe
    bool PoPoludniuJuzJutro = true;               // cbPoPoludniuJuzJutro
    bool TylkoGdyCosSieDzieje = false;            // cbTYlkoGdyCosSieDzieje
    bool PrzypominajKomunikatem = true;           // cbPrzypominajKomunikatem
    QString PlikMuzyki;                           // ePrzypominajWAV
    int PrzypomnijKiedy = 0;                      // cePrzypomnijKiedy, minutes
    bool PrzypominajWAV = true;                   // cbPrzypominajWAV
    bool PrzypomnienieGdyAutostartIkona = true;   // cbPrzypomnienieGdyAutostartIkona
    bool PrzypomnienieJuzNaStarcie = false;       // cbPrzypomnienieJuzNaStarcie
    bool MinioneWstecz = true;                    // cbMinioneWstecz
    TOkresPlanu Okres = TOkresPlanu::Jutro;       // rbDzis .. rbWczoraj
    TRodzajePlanu Rodzaje = TRodzajePlanu::Wszystkie;  // rbNieZrobione .. rbWszystkie
    // The window's place on the screen; unset (-1) at first: centred.
    int Left = -1;
    int Top = -1;
};

// Reads the options; a value that is missing (or empty) keeps its default.
TOpcjeZapamietaka WczytajOpcjeZapamietaka();
// Writes the options; with the options stored before, only the values that differ.
void ZapiszOpcjeZapamietaka(const TOpcjeZapamietaka& opcje, const TOpcjeZapamietaka* zapisane = nullptr);

TOpcjePlanu OpcjePlanu(const TOpcjeZapamietaka& opcje);
TOpcjePrzypomnien OpcjePrzypomnien(const TOpcjeZapamietaka& opcje);

// "0\" min. wcześniej\"": the lead as the options page shows it ("15 min. wcześniej").
QString TekstPrzypomnijKiedy(int minuty);

// ---- autostart ----------------------------------------------------------------------------

// The planner's Run value "Zapamietak Auto" and its entry zapamiat.desktop.
inline const TAutostart AutostartZapamietaka{QStringLiteral("zapamiat"), QStringLiteral("Zapamiętak Plus"),
                                             QStringLiteral("Zapamietak Auto")};

// ---- the main window's small decisions -----------------------------------------------------

// The clock label: "hh.mm" for tag 0, "hh:mm" for tag 1.
QString TekstZegara(TDateTime now, int tag);
// Whether a showing runs a reminder pass at once: at every showing when JuzNaStarcie, else
// when the arguments hold "auto" (any case) and GdyAutostartIkona.
bool PrzypomnijPrzyPokazaniu(const TOpcjeZapamietaka& opcje, const QString& argumenty);

enum class TZamkniecie {
    Ukryj,                // hide to the tray instead
    Zamknij,              // close for good
    ZamknijIZapytaj,      // close for good, after the autostart question
};
// The window's tag that "Zamknij" of the menu sets before it closes the window.
inline constexpr int TagZamknij = 555;
// How the main window is closed.
struct TOkolicznosciZamkniecia {
    bool ZMenu = false;     // "Zamknij" from the menu (the tag TagZamknij)
    bool ZNadawca = false;  // the close came from the user (the frame, a menu), not from the system
    bool Widoczne = false;  // the window is shown and not minimised
    bool Aktywne = false;   // the window is the active one
};
// What a close of the main window does.
TZamkniecie DecyzjaZamkniecia(const TOkolicznosciZamkniecia& zamkniecie, const TOpcjeZapamietaka& opcje);
// The autostart question at a close from the tray.
inline const QString PytanieAutostartu =
    QStringLiteral("Kazałeś zamknąć Zapamietaka. Czy chcesz, aby Zapamietak uruchomił się automatycznie przy "
                   "następnym uruchomieniu komputera?\r\nTo bardzo wygodne i zalecane rozwiązanie.");

}  // namespace zapamietak
