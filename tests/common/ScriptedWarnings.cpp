/*
 * Answers messages from a queue instead of showing them. showDialog records the request, runs
 * whileOpen and then picks the answer; showMessageList takes the same path.
 */
#include "common/ScriptedWarnings.h"

#include <algorithm>

int ScriptedWarnings::showDialog(const WarningRequest& request) {
    shown.push_back(request);
    // whileOpen may raise another message: that nested call takes its answer from the queue first,
    // and open reaches 2. The guard's destructor lowers open even when whileOpen throws.
    if (whileOpen) {
        struct Open {
            ScriptedWarnings& w;
            ~Open() { --w.open; }
        } o{*this};
        mostOpen = std::max(mostOpen, ++open);
        whileOpen(request);
    }
    int a = defaultAnswer;
    if (!answers.empty()) {
        a = answers.front();
        answers.pop_front();
    }
    if (a == kTimeout) {
        WarningTimedOut = true;
        return request.destructive || request.explicitAnswer ? mrCancel : mrOK;
    }
    if (a == kClickNo) return request.explicitAnswer ? mrNo : mrCancel;
    return a;
}

bool ScriptedWarnings::showMessageList(const QString& caption, const QString& titleHtml,
                                       const QString& lines) {
    WarningRequest r;
    r.caption = caption;
    r.header = titleHtml;
    r.body = lines;
    return showDialog(r) == mrOK;
}

QStringList ScriptedWarnings::texts() const {
    QStringList out;
    for (const WarningRequest& r : shown)
        out << (r.body.isEmpty() ? r.header : r.header + QStringLiteral("\r\n") + r.body);
    return out;
}
