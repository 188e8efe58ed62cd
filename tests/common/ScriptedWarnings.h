#pragma once
// A message service for tests: records every message and gives the answers the test sets.
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <vector>

#include "base/QmvWarning.h"

class ScriptedWarnings : public IWarningService {
public:
    int showDialog(const WarningRequest& request) override;
    bool showMessageList(const QString& caption, const QString& titleHtml, const QString& lines) override;

    // The next answers, in order; when they run out, defaultAnswer.
    void answer(int modalResult) { answers.push_back(modalResult); }
    void answerYes() { answer(mrOK); }
    // A click on "Nie" (or "Anuluj"): mrCancel, or mrNo for a question that needs an explicit
    // answer.
    void answerNo() { answer(kClickNo); }
    // Closed by Esc or the title bar's close button: mrCancel, not timed out.
    void answerEscape() { answer(mrCancel); }
    // The next message closes by its countdown (WarningTimedOut; mrOK, or mrCancel for a
    // destructive question or one that needs an explicit answer, as the dialog does).
    void answerTimeout() { answer(kTimeout); }

    // Header and body joined by CR LF, as ShowWarning would have been given them.
    QStringList texts() const;
    QString lastText() const { return shown.empty() ? QString() : texts().last(); }
    int count() const { return int(shown.size()); }
    void clear() { shown.clear(); answers.clear(); }

    std::vector<WarningRequest> shown;
    static constexpr int kTimeout = -1;
    static constexpr int kClickNo = -2;
    std::deque<int> answers;
    int defaultAnswer = mrOK;
    // Runs while a message is "open", before it is answered (the time a user takes to read
    // it: the test may move the clock and let the timers run meanwhile).
    std::function<void(const WarningRequest&)> whileOpen;
    // How many messages are open at this moment, and the most there ever were at once.
    int open = 0;
    int mostOpen = 0;
};
