#pragma once
// What the message dialog shows and does, apart from its window: the '!' and '?' rules of the
// header, the label's text, the buttons, the countdown with its gauge and texts, and the log
// of messages nobody answered. The window (controls/QmvWarningDialog.h) only mirrors it.
#include <QString>
#include <cstdint>

#include "base/QmvWarning.h"

// The log of messages closed by their countdown (in the program's folder, or the data folder
// when that is not writable).
inline const QString LostMessagesLog = QStringLiteral("!Stracone komunikaty.log");
// The texts of the countdown label.
inline const QString WarningPressOkText = QStringLiteral("Naciśnij OK lub Anuluj, aby zakończyć.");
inline const QString WarningPressYesText = QStringLiteral("Naciśnij Tak lub Nie, aby zakończyć.");
inline const QString WarningCountdownFormat = QStringLiteral("okienko zniknie za %1 sek.\r\n(możesz zamknąć je sam)");
// The gauge's hint for a question that needs an explicit answer.
inline const QString WarningGaugeUnansweredHint =
    QStringLiteral("Ten wskaźnik pokazuje, za kiedy okienko zamknie się samo bez odpowiedzi.");

class TWarningDialogModel {
public:
    static constexpr int TimerInterval = 200;  // ms

    explicit TWarningDialogModel(const WarningRequest& request);

    // What the window shows.
    QString Caption;
    QString LabelText;
    bool StopVisible = false;
    QString OkCaption = QStringLiteral("&OK");
    QString CancelCaption = QStringLiteral("&Anuluj");
    bool CancelVisible = false;
    bool DontShowVisible = false;
    // The countdown's length in timer ticks; negative for none.
    int Ticks = 0;
    // A question needing an explicit answer is destructive too; it has no default button.
    bool Destructive = false;
    bool Explicit = false;

    // The countdown as it stands.
    int Tag = 0;
    int Progress = 0;
    bool GaugeVisible = true;
    bool StojVisible = true;
    bool CzasVisible = true;
    QString CzasText = WarningPressOkText;
    bool TimerEnabled = false;
    // The countdown label once it stopped, and the gauge's hint: they name the buttons shown.
    QString PressText = WarningPressOkText;
    QString GaugeHint;

    // How it ended: the modal result (mrNone while open) and whether nobody answered (the
    // countdown, or another window of the program taking the focus).
    int Result = mrNone;
    bool TimedOut = false;

    // The dialog appears: the gauge hides, the countdown starts at that instant (when there
    // is one) and its first tick runs at once.
    void Show(int64_t nowMs);
    // A tick of the timer at an instant: the ticks done are the whole intervals since Show.
    // True when the dialog closes now (the countdown ran out: the message is logged, and the
    // result is OK, or Cancel for a destructive question).
    bool Tick(int64_t nowMs);
    // The user stops the countdown (the "?" button, the countdown label, the form).
    void Stop();
    // Another window of the program took the focus: closes unanswered, as OK (Cancel for a
    // destructive question).
    void Deactivated();
    // Nobody will answer (the program ends): closes as its countdown would, the message
    // logged; with no countdown too.
    void Abandon();
    // The log entry: caption, ": ", the label's text and a line break.
    QString LogText() const;

private:
    void update(int tag);
    int64_t m_startMs = 0;
    bool m_stopped = false;
};

// Adds text (ending with a line break) to the log of lost messages in the data folder; a
// failing write is only logged, the message ends all the same.
void LogLostMessage(const QString& text);

// The program ends and nobody is there to answer (an end signal came): from then on every
// message and question ends at once as one nobody answered would, its countdown's way, and
// its text goes to the log of lost messages; nothing is shown. Meanwhile CurrentWarningService
// gives UnansweredWarnings, whatever service is installed.
bool NobodyAnswers();
void SetNobodyAnswers(bool nobody);

// The service that answers nothing, while nobody answers (NobodyAnswers): each message is
// logged as one nobody answered and ends as its countdown would end it (OK, or Cancel for a
// destructive question and one that needs an explicit answer); the system's box ends as its
// frame closes it, the message list as not confirmed.
IWarningService& UnansweredWarnings();
