/*
 * Turns window events and timer ticks into changes of the options, the plan, the entries and the
 * window's state. Entry commands run inside komenda, which holds back reading the file again, and
 * change entries inside zmien. The owner then saves and signals, and the receivers refresh the
 * plan and the reminders inside widok. An error in that refresh travels back to zmien through
 * m_bladWidoku, so it surfaces after the save. Activation only sets m_przeladuj; the reading
 * itself happens at the first attempt that finds nothing in progress. The window may be null, so
 * its calls are guarded.
 */
#include "scheduler/ZapamietakController.h"

#include <QFileInfo>
#include <cmath>
#include <utility>

#include "base/DsystemDates.h"
#include "base/DsystemShell.h"
#include "base/DsystemStartup.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvCursors.h"
#include "base/QmvWarning.h"
#include "documents/ustawieniadrukowania.h"
#include "scheduler/DsystemPlanner.h"
#include "scheduler/Terminarz_dm.h"

namespace zapamietak {

// A folder fails isFile(), and so does a path that does not exist.
bool PlikMuzykiDoPrzyjecia(const QString& plik) { return !plik.isEmpty() && QFileInfo(plik).isFile(); }

TeMainController::TeMainController(IOknoZapamietaka* okno)
    : Graj(GrajDzwiek), m_okno(okno), m_terminarz(Terminarz()) {
    m_opcje = WczytajOpcjeZapamietaka();
    // The copy is what zapiszOpcje later compares against, so it has to match what was just read.
    m_zapisane = m_opcje;
    m_przypomnienia.SetOpcje(OpcjePrzypomnien(m_opcje));
    // m_odbiorca is the context object of both connections, so they end when the controller is
    // destroyed and the captured this is not used after that.
    QObject::connect(&m_terminarz, &TTerminarz::WpisyZmienione, &m_odbiorca, [this] { wpisyZmienione(); });
    QObject::connect(&m_terminarz, &TTerminarz::WpisyWczytane, &m_odbiorca, [this] { wpisyWczytane(); });
}

TeMainController::~TeMainController() = default;

void TeMainController::odswiez() {
    if (m_okno) m_okno->Odswiez();
}

// Runs a command with m_komendy raised. The guard lowers it on return and on an exception alike,
// then tries a reload that was asked for meanwhile. It is a counter and not a flag, so one command
// ending inside another does not release the hold.
template <class F>
void TeMainController::komenda(F f) {
    // The reload waits while the command runs (its editor or question may be up).
    struct Koniec {
        TeMainController* self;
        ~Koniec() {
            // Lowered before the attempt, which would otherwise see m_komendy above 0 and give up.
            --self->m_komendy;
            self->sprobujPrzeladowac(Now());
        }
    };
    ++m_komendy;
    Koniec koniec{this};
    f();
}

// ---- showing, clock, reminders

void TeMainController::FormShow(TDateTime now) {
    m_wIkonce = false;
    ustawIkonke(m_opcje.IkonkawTrayu);
    lbDzis = NaglowekDnia(std::floor(now));
    if (m_okno) m_okno->TekstPowitalny(TekstUstawiamPlany);
    PokazPlan(now);
    try {
        UstawPrzypomnienia(now);
    } catch (...) {
        // A negative lead: told, and the showing goes on.
        HandleException(std::current_exception());
    }
    if (m_okno) m_okno->PokazStroneTerminarza();
    if (PrzypomnijPrzyPokazaniu(m_opcje, CommandLineText()) && m_okno) m_okno->PrzypomnijZaChwile();
    odswiez();
}

void TeMainController::Timer1Timer(TDateTime now) {
    lbCzas = TekstZegara(now, Timer1Tag);
    // Flips between 0 and 1 on each tick, so TekstZegara gets the two values in turn.
    Timer1Tag = 1 - Timer1Tag;
    odswiez();
    // The clock also serves as the retry: a reload held back by a modal window runs on the first
    // tick after it closes.
    sprobujPrzeladowac(now);
}

void TeMainController::TimerZapamietakTimer(TDateTime now) {
    m_przypomnienia.tick(now);
    sprobujPrzeladowac(now);
}

void TeMainController::UstawPrzypomnienia(TDateTime now) { m_przypomnienia.UstawPrzypomnienia(now); }

void TeMainController::PokazPlan(TDateTime now) {
    // The lines and the enabled state are set before the window is told, because it fills its list
    // from them.
    lbTerminarz = PlanOkresu(now, OpcjePlanu(m_opcje));
    cbTYlkoGdyCosSieDziejeEnabled = TylkoGdyCosSieDziejeDostepne(m_opcje.Okres);
    if (m_okno) m_okno->OdswiezPlan();
}

// ---- the entry commands

void TeMainController::Drukujplandnia1Click() {
    komenda([this] {
        // This guard lives inside the command, so the plan is shown again before komenda's own
        // guard may start a reload.
        struct Odswiez {
            TeMainController* self;
            ~Odswiez() { self->PokazPlan(Now()); }
        } odswiezPlan{this};
        DrukujPlan(lbTerminarz);
    });
}

void TeMainController::mailem1Click(const QString& adres) {
    // An unset WyslijMapi would throw when called, so the command ends here without a message.
    if (adres.isEmpty() || !WyslijMapi) return;
    komenda([this, &adres] {
        QStringList linie;
        for (const TWierszPlanu& w : lbTerminarz) linie << w.Html;
        if (WyslijMapi(TekstPlanuDoMaila(linie), QString(), QStringLiteral("Plan dnia"), adres, adres, true))
            ShowWarning(QStringLiteral("Przekazałem wiadomość do wysłania przez Twój program poczty elektronicznej."));
        else
            ShowWarning(QStringLiteral("Niestety nie udało się wysłać..."));
    });
}

void TeMainController::Opcjedrukowania1Click() {
    komenda([] { dokumenty::PokazUstawieniaDrukowania(); });
}

// Runs f, during which the owner saves and signals. widok stores an error of the refresh instead
// of letting it pass through the signal, and it is thrown again here once f has returned. If f
// itself throws, that error goes out directly and the guard still restores the flag.
template <class F>
void TeMainController::zmien(F f) {
    // Nothing may throw through the owner's signal: the error of a view it told is kept and
    // raised here, after the change was saved (a change made elsewhere shows it at once).
    struct Koniec {
        TeMainController* self;
        // The earlier value is restored, not false, so a nested change leaves the outer one still
        // marked as running.
        bool bylo;
        ~Koniec() { self->m_wZmianie = bylo; }
    } koniec{this, m_wZmianie};
    m_wZmianie = true;
    // Clears an error left from an earlier change, which would otherwise be raised for this one.
    m_bladWidoku = nullptr;
    f();
    // The member is emptied before the throw, so the same error cannot be raised twice.
    if (m_bladWidoku) std::rethrow_exception(std::exchange(m_bladWidoku, nullptr));
}

template <class F>
void TeMainController::widok(F f) noexcept {
    try {
        f();
    } catch (...) {
        // A later error replaces an earlier one, so zmien raises the last.
        if (m_wZmianie)
            m_bladWidoku = std::current_exception();
        else
            HandleException(std::current_exception());
    }
}

void TeMainController::wpisyZmienione() {
    widok([this] {
        // One moment serves both calls, so the plan and the reminders agree on the day even around
        // midnight.
        const TDateTime now = Now();
        PokazPlan(now);
        UstawPrzypomnienia(now);
    });
}

void TeMainController::wpisyWczytane() {
    // During this controller's own reload the plan uses the moment passed to przeladuj; a value of
    // 0 means the reading was started elsewhere, and the current time is taken.
    widok([this] { PokazPlan(m_chwilaPrzeladowania != 0 ? m_chwilaPrzeladowania : Now()); });
}

void TeMainController::PoZmianieWpisow() {
    zmien([this] { m_terminarz.ZapiszZmiane(); });
}

void TeMainController::bNowyWpisClick() {
    komenda([this] {
        TDateTime dzien = Date();
        // A new entry starts on the day of the selected one, or today without a selection. The
        // floor drops the time: 45000.625 gives 45000.
        if (TTerminarzItem* w = m_okno ? m_okno->WybranyWpis() : nullptr) dzien = std::floor(w->DataCzas());
        if (m_okno) zmien([&] { m_okno->NowyWpis(rwZadanie, dzien); });
    });
}

void TeMainController::bZmienWpisClick() {
    komenda([this] {
        TTerminarzItem* w = m_okno ? m_okno->WybranyWpis() : nullptr;
        if (!w) RaiseWarning(TekstWybierzWpis);
        zmien([&] { m_okno->EdytujWpis(w); });
    });
}

void TeMainController::bUsunWpisClick() {
    komenda([this] {
        TTerminarzItem* w = m_okno ? m_okno->WybranyWpis() : nullptr;
        if (!w) RaiseWarning(TekstWybierzWpisTerminarza);
        // Asked inside komenda, so an activation while the question is up cannot reload the list
        // and take w out of it. The description is cut to 150 characters per shortened field and
        // turned into plain text for the message.
        const bool usun = ShowWarningDestructive(TekstCzyUsunac + CRLF + HtmlNaTekst(OpisWpisuHtml(*w, 150)));
        // The list is saved whatever the answer.
        zmien([&] {
            if (usun) {
                if (m_terminarz.ListaTerminarza) m_terminarz.ListaTerminarza->NoteUserDelete(w);
                UsunWpisZTerminarza(m_przypomnienia, w, m_terminarz);
            }
            // Called without the entry, so the signal carries nullptr and receivers get no pointer
            // to a removed one.
            m_terminarz.ZapiszZmiane();
        });
    });
}

void TeMainController::lbTerminarzDblClick() {
    if (m_okno && m_okno->WybranyWpis())
        bZmienWpisClick();
    else
        bNowyWpisClick();
}

// ---- activation

void TeMainController::AplikacjaAktywna() {
    // Several activations before the reload merge into one, since they set the same flag.
    m_przeladuj = true;
    sprobujPrzeladowac(Now());
}

void TeMainController::sprobujPrzeladowac(TDateTime now) {
    if (!m_przeladuj) return;
    // An open editor or question, a running command or reminder: their entries stay as they
    // are until they end.
    if (m_komendy > 0 || m_przypomnienia.WPrzebiegu() || (m_okno && m_okno->OknoModalneOtwarte())) return;
    // Cleared before the reading, so a failing file is not tried again on each tick but waits for
    // the next activation, and an attempt made during the reading returns at once.
    m_przeladuj = false;
    przeladuj(now);
}

void TeMainController::przeladuj(TDateTime now) {
    CursorGuard kursor(crREAD);
    // Puts the moment back to 0 even when the reading throws; otherwise later readings started
    // elsewhere would show the plan for this old moment.
    struct Koniec {
        TDateTime& chwila;
        ~Koniec() { chwila = 0; }
    } koniec{m_chwilaPrzeladowania};
    m_chwilaPrzeladowania = now;
    // The plan is shown again when the owner tells of the reading.
    zmien([this] { WczytajTerminarzPonownie(m_przypomnienia, m_terminarz); });
}

// ---- options

void TeMainController::zapiszOpcje() {
    // m_zapisane is updated after the save, so if the save throws, the next one still sees the
    // same differences.
    ZapiszOpcjeZapamietaka(m_opcje, &m_zapisane);
    m_zapisane = m_opcje;
}

// The window's place comes from m_opcje, because the options page does not know it. The return
// value tells the caller whether the plan has already been refilled.
bool TeMainController::zmienOpcje(const TOpcjeZapamietaka& opcje) {
    TOpcjeZapamietaka o = opcje;
    o.Left = m_opcje.Left;
    o.Top = m_opcje.Top;
    // Both comparisons need the old options, so they come before m_opcje is overwritten.
    const bool ikonka = o.IkonkawTrayu != m_opcje.IkonkawTrayu;
    const bool plan = OpcjePlanu(o) != OpcjePlanu(m_opcje);
    m_opcje = o;
    zapiszOpcje();
    m_przypomnienia.SetOpcje(OpcjePrzypomnien(m_opcje));
    // While hidden to the tray the icon stays on.
    if (ikonka && !m_wIkonce) ustawIkonke(m_opcje.IkonkawTrayu);
    if (plan) PokazPlan(Now());
    return plan;
}

void TeMainController::ZmienOpcje(const TOpcjeZapamietaka& opcje) { zmienOpcje(opcje); }

void TeMainController::ZmienWyborPlanu(const TOpcjeZapamietaka& opcje) {
    // zmienOpcje returns true when it has refilled the plan, so the plan is filled once in either
    // case.
    if (!zmienOpcje(opcje)) PokazPlan(Now());
}

void TeMainController::cbAutostartClick() { UstawAutostart(AutostartZapamietaka, m_opcje.Autostart, ProgramFilePath()); }

void TeMainController::bZapiszClick() {
    QString plik = m_opcje.PlikMuzyki;
    // A path written in quotes would fail the file check, so the quotes are removed first. If the
    // rest is still no existing file, the dialog opens instead of playing.
    plik.remove(u'"');
    if (PlikMuzykiDoPrzyjecia(plik)) {
        if (Graj) Graj(plik);
        return;
    }
    WybierzPlikMuzyki();
}

void TeMainController::WybierzPlikMuzyki() {
    const QString plik = m_okno ? m_okno->ZnajdzPlikMuzyki(m_opcje.PlikMuzyki) : QString();
    if (!plik.isEmpty()) UpuszczonyPlikMuzyki(plik);
}

bool TeMainController::UpuszczonyPlikMuzyki(const QString& plik) {
    if (!PlikMuzykiDoPrzyjecia(plik)) return false;
    // Works on a copy, because zmienOpcje finds what changed by comparing with m_opcje. The page
    // is shown again afterwards, since this change did not come from its controls.
    TOpcjeZapamietaka o = m_opcje;
    o.PlikMuzyki = plik;
    zmienOpcje(o);
    if (m_okno) m_okno->PokazOpcje();
    return true;
}

// ---- tray and closing

void TeMainController::ustawIkonke(bool on) {
    trayVisible = on;
    odswiez();
}

void TeMainController::Schowajdoikonkikoozegara1Click() {
    // The icon is turned on whatever the option says, and before the window goes, because it is
    // the way back. m_wIkonce then keeps zmienOpcje from switching it off while the window is
    // hidden.
    ustawIkonke(true);
    m_wIkonce = true;
    if (!m_okno) return;
    if (m_okno->TrayDostepny())
        m_okno->UkryjOkno();
    else
        // No tray on this desktop: the window only goes to the task bar.
        m_okno->MinimalizujOkno();
}

void TeMainController::Pokaoknoprogramu1Click() {
    m_wIkonce = false;
    ustawIkonke(m_opcje.IkonkawTrayu);
    if (!m_okno) return;
    // Read before PokazOkno, which restores a minimised window and so would hide the answer.
    const bool zPaska = m_okno->Zminimalizowane();
    m_okno->PokazOkno();
    // Back from the task bar (a desktop without a tray): shown as from the tray. A hidden
    // window runs FormShow from its show event.
    if (zPaska) FormShow(Now());
}

void TeMainController::trayDblClick() {
    // A minimised window counts as not visible, so the double click brings it back instead of
    // hiding it.
    if (m_okno && m_okno->Widoczne() && !m_okno->Zminimalizowane())
        Schowajdoikonkikoozegara1Click();
    else
        Pokaoknoprogramu1Click();
}

void TeMainController::Zamknij1Click() {
    // Set before the window closes, because its close event leads to OkolicznosciZamkniecia, which
    // reads the tag.
    Tag = TagZamknij;
    if (m_okno) m_okno->Zamknij();
}

bool TeMainController::FormCloseQuery(bool zNadawca) { return FormCloseQuery(OkolicznosciZamkniecia(zNadawca)); }

TOkolicznosciZamkniecia TeMainController::OkolicznosciZamkniecia(bool zNadawca) {
    TOkolicznosciZamkniecia z;
    z.ZMenu = Tag == TagZamknij;
    // Reset as soon as it is read, so if this close ends with the window staying, a later one from
    // the frame is not taken for the menu's.
    Tag = 0;
    z.ZNadawca = z.ZMenu || zNadawca;
    z.Widoczne = m_okno && m_okno->Widoczne() && !m_okno->Zminimalizowane();
    z.Aktywne = m_okno && m_okno->Aktywne();
    return z;
}

// Hiding returns early, before the place is stored. The other two outcomes share the code below
// the switch, which records the place, saves the options and lets the window close.
bool TeMainController::FormCloseQuery(const TOkolicznosciZamkniecia& z) {
    switch (DecyzjaZamkniecia(z, m_opcje)) {
    case TZamkniecie::Ukryj:
        Schowajdoikonkikoozegara1Click();
        return false;
    case TZamkniecie::ZamknijIZapytaj:
        if (!ShowWarning(PytanieAutostartu)) {
            TOpcjeZapamietaka o = m_opcje;
            o.Autostart = false;
            // The option must be changed first, because cbAutostartClick writes whatever
            // m_opcje.Autostart holds.
            zmienOpcje(o);
            cbAutostartClick();
            if (m_okno) m_okno->PokazOpcje();
        }
        break;
    case TZamkniecie::Zamknij:
        break;
    }
    // Taken after the question, while the window still exists. Without a window the stored place
    // stays as it was.
    if (m_okno) {
        const QPoint p = m_okno->Polozenie();
        m_opcje.Left = p.x();
        m_opcje.Top = p.y();
    }
    zapiszOpcje();
    return true;
}

}  // namespace zapamietak
