#pragma once
// The one way to tell or ask the user. Routines call ShowWarning and its kin; what shows
// the message is a service: the real dialog in the programs, a scripted stand-in in tests.
#include <QString>

// Modal results with the class library's numbers.
enum TModalResult { mrNone = 0, mrOK = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7, mrAll = 8 };

struct WarningRequest {
    QString caption;
    QString header;
    QString body;
    int seconds = 122;
    bool useDontShowAgain = false;
    QString key;
    // The system's plain OK/Cancel box (no countdown, no log), not the message dialog; OK
    // alone when it only informs.
    bool systemBox = false;
    // A question whose confirmation deletes or overwrites the user's data: the countdown and
    // the dialog losing focus count as No (mrCancel), never as confirmation.
    bool destructive = false;
    // A message that only informs: OK alone, whatever its parts.
    bool information = false;
    // A question whose "Nie" throws something away (marked destructive too): only a click on
    // "Tak" (mrOK) or on "Nie" (mrNo) answers it; Enter does nothing, and Esc, the close
    // button, the countdown and a loss of focus leave it unanswered (mrCancel).
    bool explicitAnswer = false;
};

class IWarningService {
public:
    virtual ~IWarningService() = default;
    // Shows the message; returns mrOK or mrCancel (mrNo too for a question that needs an
    // explicit answer). Sets WarningTimedOut when a countdown closed it.
    virtual int showDialog(const WarningRequest& request) = 0;
    // The list dialog: a title and one line per text line; true on OK.
    virtual bool showMessageList(const QString& caption, const QString& titleHtml,
                                 const QString& lines) = 0;
};

// Installs a service (nullptr: the built-in one, which writes to stderr and confirms, but
// leaves a question that needs an explicit answer unanswered).
// Returns the previous one.
IWarningService* SetWarningService(IWarningService* service);
IWarningService* CurrentWarningService();

// Whether a don't-show-again key holds (the box was ticked). Installed by the settings
// layer; without it no key holds.
using DontShowAgainReader = bool (*)(const QString& key);
void SetDontShowAgainReader(DontShowAgainReader reader);

// State of the last dialog, written by ShowWarningDialog alone. WarningTimedOut: it closed
// unanswered, by its countdown or because another window of the program took the focus.
extern bool WarningTimedOut;
// Its don't-show-again key ("-" when it had none); written by ShowWarningDialog alone.
extern QString DontShowKey;

int ShowWarningDialog(const QString& caption, const QString& header, const QString& body, int seconds,
                      bool useDontShowAgain, const QString& key, bool destructive = false);
bool ShowWarning(const QString& msg);
bool ShowWarningParts(const QString& header, const QString& body);
bool ShowWarningOnce(const QString& msg, const QString& key, bool useDontShowAgain = true);
// ShowWarning and ShowWarningParts for a question whose Tak deletes or overwrites the user's
// data: true only when the user confirmed it (the countdown and a loss of focus give false).
bool ShowWarningDestructive(const QString& msg);
bool ShowWarningPartsDestructive(const QString& header, const QString& body);
// How a question that needs an explicit answer ended.
enum class TExplicitAnswer { Yes, No, None };
// A question whose "Nie" throws something away: only a click on "Nie" (or its Alt+N) answers No;
// Enter, Esc, the title bar's close button, the countdown and the dialog losing focus leave it
// unanswered (None). "Tak" must be clicked too. Buttons "Tak" and "Nie".
TExplicitAnswer ShowWarningPartsExplicit(const QString& header, const QString& body);
// A message that only informs (OK alone, even with a body); the countdown closes it as OK.
void ShowInformation(const QString& msg);
void ShowInformationParts(const QString& header, const QString& body);
// The same with its own caption and countdown (seconds as ShowWarningDialog takes them).
void ShowInformationDialog(const QString& caption, const QString& header, const QString& body, int seconds);
bool ShowMessageList(const QString& caption, const QString& titleHtml, const QString& lines);

// Splits a message into its header (up to the first CR) and body (after the line break),
// both trimmed of blanks and control characters.
void SplitWarning(const QString& msg, QString& header, QString& body);

// Raises the general exception with a '!' in front (unless there is one or the text is at
// most one character long).
[[noreturn]] void RaiseWarning(const QString& msg);
// Raises "Błąd wewnętrzny <msg>!" with the advice to update and the maker's web address (the
// cost meter's internal errors).
[[noreturn]] void RaiseInternalError(const QString& msg);
