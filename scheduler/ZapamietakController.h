#pragma once
// What the planner's main window does, without the window: the options page (what a change
// stores, switches and refills), the plan, the entry commands and what follows every change of
// the entries that their owner reports (show the plan, re-arm the reminders), reading the
// entries file again on activation (held back while a command, a reminder or a modal window
// runs), the clock and the reminder pass at a given moment, the tray, the autostart value and
// what a close does. The window (TeMain) builds the controls, hands its events over and shows
// the texts and states kept here; tests drive this class with a window of their own.
#include <QObject>
#include <QPoint>
#include <QString>
#include <exception>
#include <functional>
#include <vector>

#include "base/SysDate.h"
#include "scheduler/OpcjeZapamietaka.h"
#include "scheduler/PlanDnia.h"
#include "scheduler/Przypomnienia.h"

namespace zapamietak {

inline const QString TekstUstawiamPlany = QStringLiteral("Ustawiam plany na dziś");
inline const QString TekstWybierzWpis = QStringLiteral("Wybierz i zaznacz jakiś wpis!");
inline const QString TekstWybierzWpisTerminarza = QStringLiteral("Wybierz i zaznacz jakiś wpis Terminarza!");
inline const QString TekstCzyUsunac = QStringLiteral("Czy usunąć ten wpis?");

// What the controller asks of its window. Every method has a harmless default, so tests
// implement only what they look at.
class IOknoZapamietaka {
public:
    virtual ~IOknoZapamietaka() = default;
    // The clock, today's heading or the tray icon changed.
    virtual void Odswiez() {}
    // The plan was made anew: the list is filled again (the selection goes).
    virtual void OdswiezPlan() {}
    // The options changed other than from their controls: the page shows them again.
    virtual void PokazOpcje() {}
    // The entry of the selected line (nullptr for a heading or no selection).
    virtual TTerminarzItem* WybranyWpis() const { return nullptr; }
    // The entry editor (modal), for a new entry of that kind on that day, or for an entry. An
    // accepted edit goes to the entries' owner (Terminarz()), which saves it; true then. A
    // cancelled one changes and saves nothing.
    virtual bool NowyWpis(int /*rodzaj*/, TDateTime /*dzien*/) { return false; }
    virtual bool EdytujWpis(TTerminarzItem* /*wpis*/) { return false; }
    // The sound file dialog, starting from the current file; empty: none picked.
    virtual QString ZnajdzPlikMuzyki(const QString& /*biezacy*/) { return {}; }

    // Whether the desktop has a notification area for the tray icon.
    virtual bool TrayDostepny() const { return false; }
    virtual bool Widoczne() const { return true; }
    virtual bool Zminimalizowane() const { return false; }
    virtual bool Aktywne() const { return true; }
    // Whether a modal window (an editor, a question) is open.
    virtual bool OknoModalneOtwarte() const { return false; }
    // The window's place on the screen.
    virtual QPoint Polozenie() const { return {-1, -1}; }

    // Shown (restored from the task bar when minimised), raised and activated.
    virtual void PokazOkno() {}
    virtual void UkryjOkno() {}
    virtual void MinimalizujOkno() {}
    // Closes the window; its close event asks FormCloseQuery.
    virtual void Zamknij() {}
    // The plan page "Terminarz" becomes the active page (the start-up is then nearly done).
    virtual void PokazStroneTerminarza() {}
    // The start-up splash window's status line, only while that window is up.
    virtual void TekstPowitalny(const QString& /*tekst*/) {}
    // One reminder pass as soon as the event loop runs.
    virtual void PrzypomnijZaChwile() {}
};

class TeMainController {
public:
    // okno: the window's side (may be null). Reads the stored options.
    explicit TeMainController(IOknoZapamietaka* okno = nullptr);
    ~TeMainController();
    TeMainController(const TeMainController&) = delete;
    TeMainController& operator=(const TeMainController&) = delete;

    // ---- what the window shows -----------------------------------------------------------
    QString lbCzas;   // the clock
    QString lbDzis;   // today's heading
    // The plan's lines and whether "tylko dni, gdy coś się dzieje" counts for its period.
    std::vector<TWierszPlanu> lbTerminarz;
    bool cbTYlkoGdyCosSieDziejeEnabled = false;
    // Whether the tray icon is on (when the desktop has a tray).
    bool trayVisible = false;
    // The clock's tag: 0 or 1.
    int Timer1Tag = 0;
    // TagZamknij while "Zamknij" of the menu closes the window, else 0.
    int Tag = 0;
    // Plays a sound file (default GrajDzwiek).
    std::function<void(const QString&)> Graj;

    const TOpcjeZapamietaka& Opcje() const { return m_opcje; }
    TPrzypomnienia& Przypomnienia() { return m_przypomnienia; }
    // Whether the window is hidden to the tray (or to the task bar where there is no tray).
    bool WIkonce() const { return m_wIkonce; }
    // Whether the entries file waits to be read again.
    bool PrzeladowanieOdlozone() const { return m_przeladuj; }

    // ---- the window's events -------------------------------------------------------------
    // Every showing of the window (also back from the tray).
    void FormShow(TDateTime now);
    // The 1 s clock and the 20 s reminder pass.
    void Timer1Timer(TDateTime now);
    void TimerZapamietakTimer(TDateTime now);
    // The application became active: the entries file is read again, at once or as soon as
    // no command, reminder or modal window runs.
    void AplikacjaAktywna();

    // The plan for that moment; today's reminders for that moment.
    void PokazPlan(TDateTime now);
    void UstawPrzypomnienia(TDateTime now);

    // The entry commands. Each change is saved once, by the entries' owner (Terminarz()),
    // which then tells the plan and the reminders; a cancelled edit saves nothing.
    void bNowyWpisClick();
    void bZmienWpisClick();
    void bUsunWpisClick();
    void lbTerminarzDblClick();
    // "Drukuj plan dnia...": the plan's lines printed as the job "Plan dnia"; the plan is
    // shown again afterwards, also when printing failed (the error goes on to the caller).
    void Drukujplandnia1Click();
    // "Wyślij plan dnia mailem...": the plan's plain text through the mail program to the
    // typed address (nothing for an empty one), and the outcome shown.
    void mailem1Click(const QString& adres);
    // The maintenance routines the menu reaches, set by the program; a command whose routine
    // is not set is shown disabled.
    std::function<bool(const QString& Naglowek, const QString& Tresc, const QString& Temat,
                       const QString& NazwaOdbiorcy, const QString& AdresOdbiorcy, bool BezPolskichLiter)>
        WyslijMapi;
    std::function<void(const QString& program)> AutomatycznaAktualizacja;
    std::function<void(const QString& program)> PokazKontaktTechniczny;
    // "Opcje drukowania...": the print settings chooser.
    void Opcjedrukowania1Click();
    // A change of the entries made elsewhere: the owner saves the entries file, then (told
    // of the change) the plan is shown and the reminders re-armed, in that order (so a
    // failing step loses no entry).
    void PoZmianieWpisow();

    // The options page: the options as the controls show them (the window's place is kept
    // here). Stores what differs, hands the reminder settings over, switches the tray icon
    // and refills the plan when its settings changed.
    void ZmienOpcje(const TOpcjeZapamietaka& opcje);
    // A period or kind radio or the days box: as ZmienOpcje, and the plan is always refilled.
    void ZmienWyborPlanu(const TOpcjeZapamietaka& opcje);
    // "uruchom na starcie Windows" and "...jako ikonkę": the Run value per Opcje().Autostart.
    void cbAutostartClick();
    // The play button: plays the chosen file, or opens the file dialog when there is none.
    void bZapiszClick();
    // The "..." button: the file dialog.
    void WybierzPlikMuzyki();
    // A file dropped on the sound box; false (nothing changes) when it is not a file.
    bool UpuszczonyPlikMuzyki(const QString& plik);

    // ---- tray and closing ----------------------------------------------------------------
    void Schowajdoikonkikoozegara1Click();
    void Pokaoknoprogramu1Click();
    void trayDblClick();
    void Zamknij1Click();
    // The close event; zNadawca: the user closed it (the frame), not the system. False: the
    // window stays (hidden to the tray). True: it closes for good, its place and the options
    // stored.
    bool FormCloseQuery(bool zNadawca);
    // The same in two steps: what the close meets, taken when it begins (before anything it
    // tells takes the activation away), then what it does.
    TOkolicznosciZamkniecia OkolicznosciZamkniecia(bool zNadawca);
    bool FormCloseQuery(const TOkolicznosciZamkniecia& z);

private:
    template <class F>
    void komenda(F f);
    // Runs a change through the owner; an error of the views it told is raised afterwards.
    template <class F>
    void zmien(F f);
    // What the owner's signals start: the plan and the reminders. widok keeps an error of f
    // for zmien, or shows it when no change of this controller runs.
    template <class F>
    void widok(F f) noexcept;
    void wpisyZmienione();
    void wpisyWczytane();
    void odswiez();
    void ustawIkonke(bool on);
    // Stores the options and hands them over; true when the plan was refilled.
    bool zmienOpcje(const TOpcjeZapamietaka& opcje);
    void zapiszOpcje();
    void sprobujPrzeladowac(TDateTime now);
    void przeladuj(TDateTime now);

    IOknoZapamietaka* m_okno = nullptr;
    // The entries, and the receiver of their signals (gone with the controller).
    TTerminarz& m_terminarz;
    QObject m_odbiorca;
    // Set while this controller runs a change; the error of a view it told.
    bool m_wZmianie = false;
    std::exception_ptr m_bladWidoku;
    // The moment of the reading again in progress.
    TDateTime m_chwilaPrzeladowania = 0;
    TPrzypomnienia m_przypomnienia;
    TOpcjeZapamietaka m_opcje;
    TOpcjeZapamietaka m_zapisane;  // as stored
    int m_komendy = 0;
    bool m_przeladuj = false;
    bool m_wIkonce = false;
};

// Whether a file may be dropped on the sound box (an existing file).
bool PlikMuzykiDoPrzyjecia(const QString& plik);

}  // namespace zapamietak
