#pragma once
// The planner's reminders: the list of today's tasks still to be reminded and the pass the
// 20-second timer runs over it. The class knows no window: the pass is given the moment, the
// reminder dialog and the sound are services the window (or a test) installs.
//
// The road of one reminder: a task of today with the remind flag, not done, is due at its time
// less the lead minutes. The first pass after that moment moves its next moment 10 minutes on
// and shows the message (when reminders by message are on), then plays the sound (when on and
// a sound is chosen). OK drops the reminder for the day; Anuluj, the countdown or the dialog
// losing focus let it come again 10 minutes later (10 minutes after now when it is overdue).
// With messages off the sound alone completes it. What the user answered holds for the day:
// a rebuild (a showing, a change of entries) or reading the file again neither brings back a
// completed reminder nor an earlier moment for a snoozed one.
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "base/QmvList.h"
#include "base/SysDate.h"
#include "scheduler/Terminarz_dm.h"

namespace zapamietak {

// How a reminder dialog ended.
enum class TOdpowiedzPrzypomnienia {
    OK,            // the user pressed OK
    Anuluj,        // Anuluj or the dialog's frame
    Odliczanie,    // closed by its countdown
    UtrataFokusu,  // closed because another window took the focus
};

// Shows one reminder and says how it ended. The built-in one uses the message dialog.
class IDialogPrzypomnienia {
public:
    virtual ~IDialogPrzypomnienia() = default;
    virtual TOdpowiedzPrzypomnienia pokaz(const QString& caption, const QString& header, const QString& body,
                                          int seconds) = 0;
};
// The message dialog (ShowWarningDialog) with this call's own outcome; only a plain OK that
// no countdown gave counts as OK.
IDialogPrzypomnienia& DialogPrzypomnieniaKomunikatem();

// The reminder settings of the options page.
struct TOpcjePrzypomnien {
    bool Komunikatem = true;  // "przypominaj komunikatem..."
    bool Muzyka = true;       // "przypominaj muzyką:"
    QString PlikMuzyki;       // the sound file box
    int MinutyWczesniej = 0;  // the lead, in minutes
};

// The texts of the reminder dialog.
inline const QString TytulPrzypomnienia = QStringLiteral("Przypomnienie:");
inline const QString TrescPrzypomnienia = QStringLiteral("Naciśnij Anuluj, aby powtórzyć przypomnienie za 10 minut.");
inline constexpr int SekundyPrzypomnienia = 120;
inline constexpr int MinutyPowtorzenia = 10;

class TPrzypomnienia {
public:
    TPrzypomnienia();
    ~TPrzypomnienia();
    TPrzypomnienia(const TPrzypomnienia&) = delete;
    TPrzypomnienia& operator=(const TPrzypomnienia&) = delete;

    void SetOpcje(const TOpcjePrzypomnien& opcje) { m_opcje = opcje; }
    const TOpcjePrzypomnien& Opcje() const { return m_opcje; }
    // nullptr: the message dialog.
    void SetDialog(IDialogPrzypomnienia* dialog) { m_dialog = dialog; }
    // Plays the sound file (default GrajDzwiek).
    void SetGraj(std::function<void(const QString&)> graj) { m_graj = std::move(graj); }

    // Rebuilds the list for the day of now from ListaTerminarza: every task of that day with
    // the remind flag, not done, due at its time less the lead. A negative lead raises
    // "Range check error" at the first entry that would be listed (those before it stay).
    void UstawPrzypomnienia(TDateTime now);
    // One reminder pass at that moment (the timer's tick). Rebuilds first when the day has
    // changed. An error inside one entry's reminder is swallowed; the others still run.
    void tick(TDateTime now);

    // The entries still to be reminded (borrowed; empty slots may stand among them while a
    // pass runs).
    const tQmvList& Przypomnienia() const { return m_lista; }
    TDateTime DataPrzypomnien() const { return m_data; }
    // Whether a pass is running (a reminder dialog is up).
    bool WPrzebiegu() const { return m_glebokosc > 0; }

    // Entries taken out of ListaTerminarza (deleted, or dropped by reading the file again):
    // this object frees them once the list no longer holds them and no pass runs.
    void Przejmij(QmvPersistent* wpis);
    // The number of such entries still kept.
    int Przechowane() const { return int(m_przechowane.size()); }

private:
    void oproznijSlot(const TTerminarzItem* wpis);
    void zwolnijPrzechowane();
    void przypomnij(TTerminarzItem* wpis, TDateTime now, bool& oprozniono);

    tQmvList m_lista;
    TDateTime m_data = -1;
    TOpcjePrzypomnien m_opcje;
    IDialogPrzypomnienia* m_dialog = nullptr;
    std::function<void(const QString&)> m_graj;
    int m_glebokosc = 0;
    std::vector<std::unique_ptr<QmvPersistent>> m_przechowane;
    // Reminders completed today and the next moments of those put off, by the entry's creation
    // moment and time: a reload of the file or a rebuild keeps what the user answered.
    std::set<std::pair<TDateTime, TDateTime>> m_zakonczone;
    std::map<std::pair<TDateTime, TDateTime>, TDateTime> m_odlozone;
};

// Empties ListaTerminarza and reads its file again. The entries it held go to the reminders
// (which free them once they no longer hold them). Errors are shown by the list's reading.
void WczytajTerminarzPonownie(TPrzypomnienia& przypomnienia, TTerminarz& terminarz = Terminarz());
// Takes one entry out of ListaTerminarza and hands it to the reminders; nothing is saved.
void UsunWpisZTerminarza(TPrzypomnienia& przypomnienia, TTerminarzItem* wpis, TTerminarz& terminarz = Terminarz());

}  // namespace zapamietak
