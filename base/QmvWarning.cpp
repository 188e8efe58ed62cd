/*
 * Turns a message into a modal question or notice and brings back the answer. The ShowWarning
 * variants split the text into header and body, then pass through ShowWarningDialog, which resets
 * the shared WarningTimedOut and DontShowKey, may answer mrOK without a dialog and otherwise asks
 * CurrentWarningService. Explicit questions and plain information build their own request and
 * reset that state themselves. The service is looked up for each message, so a change of service
 * or an end signal takes effect from the next one. RaiseWarning and RaiseInternalError throw
 * instead of showing anything.
 */
#include "base/QmvWarning.h"

#include <cstdio>

#include "base/QmvApp.h"
#include "base/QmvEndpoints.h"
#include "base/QmvError.h"
#include "base/QmvWarningModel.h"
#include "platform/QmvSignals.h"

bool WarningTimedOut = false;
QString DontShowKey = QStringLiteral("-");

namespace {

class StderrWarnings : public IWarningService {
public:
    int showDialog(const WarningRequest& r) override {
        std::fprintf(stderr, "[%s] %s\n%s\n", qPrintable(r.caption), qPrintable(r.header),
                     qPrintable(r.body));
        // Nobody is there to click "Tak" or "Nie".
        return r.explicitAnswer ? mrCancel : mrOK;
    }
    bool showMessageList(const QString& caption, const QString& titleHtml,
                         const QString& lines) override {
        std::fprintf(stderr, "[%s] %s\n%s\n", qPrintable(caption), qPrintable(titleHtml),
                     qPrintable(lines));
        return true;
    }
};

StderrWarnings g_stderr;
IWarningService* g_service = nullptr;
bool g_nobodyAnswers = false;
DontShowAgainReader g_dontShowReader = nullptr;

// The class library's Trim: blanks and control characters at both ends.
QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b].unicode() <= 32) ++b;
    while (e > b && s[e - 1].unicode() <= 32) --e;
    return s.mid(b, e - b);
}

}  // namespace

// The pointer is kept as it is and not deleted here, so the caller has to keep the service alive
// while it is installed.
IWarningService* SetWarningService(IWarningService* service) {
    IWarningService* old = g_service;
    g_service = service;
    return old;
}

IWarningService* CurrentWarningService() {
    // Comes before the installed service, so once nobody answers even a real dialog is bypassed.
    if (NobodyAnswers()) return &UnansweredWarnings();
    return g_service ? g_service : &g_stderr;
}

// An end signal counts at once, before the program's own end has begun: a start-up unit may
// ask before the event loop hears of it.
bool NobodyAnswers() { return g_nobodyAnswers || EndSignalCaught() != 0; }
void SetNobodyAnswers(bool nobody) { g_nobodyAnswers = nobody; }

void SetDontShowAgainReader(DontShowAgainReader reader) { g_dontShowReader = reader; }

int ShowWarningDialog(const QString& caption, const QString& header, const QString& body, int seconds,
                      bool useDontShowAgain, const QString& key, bool destructive) {
    // Reset ahead of the early returns, so that a message answered without a dialog does not leave
    // the previous dialog's state behind.
    WarningTimedOut = false;
    DontShowKey = useDontShowAgain ? key : QStringLiteral("-");
    if (seconds == 0) return mrOK;
    // A held key counts as the confirmation itself: mrOK with no dialog. The reader is not asked
    // when the message does not offer the box.
    if (useDontShowAgain && g_dontShowReader && g_dontShowReader(key)) return mrOK;
    WarningRequest r{caption, header, body, seconds, useDontShowAgain, key};
    // Set by name because systemBox, which stays false, lies between key and destructive in the
    // struct.
    r.destructive = destructive;
    return CurrentWarningService()->showDialog(r);
}

void SplitWarning(const QString& msg, QString& header, QString& body) {
    const qsizetype cr = msg.indexOf(u'\r');
    if (cr < 0) {
        header = trimSpaces(msg);
        body.clear();
        return;
    }
    header = trimSpaces(msg.left(cr));
    // Skips two characters, CR and LF: in "Go?\r\nNow" cr is 3 and the body starts at 5. A message
    // that ends at the CR gives an empty body. The header is already assigned here, so msg must
    // not be the same string object as header.
    body = trimSpaces(msg.mid(cr + 2));
}

bool ShowWarning(const QString& msg) {
    QString header, body;
    SplitWarning(msg, header, body);
    return ShowWarningParts(header, body);
}

bool ShowWarningParts(const QString& header, const QString& body) {
    return ShowWarningDialog(ApplicationTitle(), header, body, 122, false, QString()) == mrOK;
}

bool ShowWarningOnce(const QString& msg, const QString& key, bool useDontShowAgain) {
    QString header, body;
    SplitWarning(msg, header, body);
    return ShowWarningDialog(ApplicationTitle(), header, body, 122, useDontShowAgain, key) == mrOK;
}

bool ShowWarningDestructive(const QString& msg) {
    QString header, body;
    SplitWarning(msg, header, body);
    return ShowWarningPartsDestructive(header, body);
}

bool ShowWarningPartsDestructive(const QString& header, const QString& body) {
    return ShowWarningDialog(ApplicationTitle(), header, body, 122, false, QString(), true) == mrOK;
}

TExplicitAnswer ShowWarningPartsExplicit(const QString& header, const QString& body) {
    WarningTimedOut = false;
    DontShowKey = QStringLiteral("-");
    WarningRequest r;
    r.caption = ApplicationTitle();
    r.header = header;
    r.body = body;
    r.destructive = true;
    r.explicitAnswer = true;
    switch (CurrentWarningService()->showDialog(r)) {
        case mrOK: return TExplicitAnswer::Yes;
        case mrNo: return TExplicitAnswer::No;
        // None covers every result but the two clicks; callers have to keep it apart from No,
        // which throws something away.
        default: return TExplicitAnswer::None;
    }
}

void ShowInformation(const QString& msg) {
    QString header, body;
    SplitWarning(msg, header, body);
    ShowInformationParts(header, body);
}

void ShowInformationParts(const QString& header, const QString& body) {
    ShowInformationDialog(ApplicationTitle(), header, body, 122);
}

void ShowInformationDialog(const QString& caption, const QString& header, const QString& body, int seconds) {
    WarningTimedOut = false;
    DontShowKey = QStringLiteral("-");
    if (seconds == 0) return;
    WarningRequest r;
    r.caption = caption;
    r.header = header;
    r.body = body;
    r.seconds = seconds;
    r.information = true;
    CurrentWarningService()->showDialog(r);
}

bool ShowMessageList(const QString& caption, const QString& titleHtml, const QString& lines) {
    return CurrentWarningService()->showMessageList(caption, titleHtml, lines);
}

void RaiseWarning(const QString& msg) {
    // An empty text or a single character passes unchanged; "Brak" becomes "!Brak", and "!Brak"
    // stays as it is.
    if (msg.size() <= 1 || msg.startsWith(u'!')) throw QmvError(msg);
    throw QmvError(u'!' + msg);
}

void RaiseInternalError(const QString& msg) {
    // Does not go through RaiseWarning, so no '!' is put in front.
    throw QmvError(QStringLiteral("Błąd wewnętrzny ") + msg + u'!' + CRLF +
                   QStringLiteral("Pobierz jak najszybciej aktualizację, a jeśli nie rozwiąże problemu, "
                                  "skorzystaj z funkcji kontaktu technicznego w programie.") +
                   CRLF + QStringLiteral("Wszelkie informacje znajdziesz na ") + AdresWWWProducenta);
}
