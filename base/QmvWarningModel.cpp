/*
 * Keeps the state of a message dialog without drawing it: texts, visible buttons, countdown and
 * result. The constructor derives the texts and buttons from the request, Show fixes the starting
 * time, and Tick moves the gauge until the time runs out. Tick, Deactivated and Abandon leave
 * Result alone once it is set, so the first ending wins. The service for when nobody can answer
 * builds a model just to log the message and take its unattended result.
 */
#include "base/QmvWarningModel.h"

#include <algorithm>
#include <cmath>

#include "base/BaseLog.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvFiles.h"

TWarningDialogModel::TWarningDialogModel(const WarningRequest& r)
    : Caption(r.caption),
      DontShowVisible(r.useDontShowAgain),
      Destructive(r.destructive || r.explicitAnswer),
      Explicit(r.explicitAnswer) {
    QString header = r.header;
    // Looked up before the loop below removes the leading marks: "!!Stop" shows as "Stop" and
    // still has StopVisible set. A lone "!" stays as the text.
    StopVisible = r.caption.contains(u'!') || header.contains(u'!');
    while (header.size() >= 2 && header.startsWith(u'!')) header.remove(0, 1);
    const QString h = TekstNaHtml(header), b = TekstNaHtml(r.body);
    LabelText = b.isEmpty() ? h : QStringLiteral("<b>") + h + QStringLiteral("</b><br>   ") + b;
    const bool question = Explicit || header.contains(u'?');
    if (question) {
        OkCaption = QStringLiteral("&Tak");
        CancelCaption = QStringLiteral("&Nie");
    }
    // A destructive question always offers its "Nie".
    CancelVisible = !r.information && (question || !r.body.isEmpty() || Destructive);
    if (question) PressText = CzasText = WarningPressYesText;
    // The countdown ends as the default button would, or as its other one for a destructive
    // question.
    const QString przycisk = Destructive ? CancelCaption : OkCaption;
    GaugeHint = Explicit ? WarningGaugeUnansweredHint
                         : QStringLiteral("Ten wskaźnik pokazuje, za kiedy okienko zamknie się samo tak, jakbyś "
                                          "nacisnął przycisk ") +
                               QString(przycisk).remove(u'&') + u'.';
    Ticks = r.seconds < 0 ? r.seconds : r.seconds * (1000 / TimerInterval);
}

void TWarningDialogModel::Show(int64_t nowMs) {
    GaugeVisible = false;
    m_startMs = nowMs;
    TimerEnabled = Ticks > 0;
    Tick(nowMs);
}

bool TWarningDialogModel::Tick(int64_t nowMs) {
    if (Ticks < 0 || Result != mrNone || m_stopped) return false;
    // The timer's ticks may come late; the countdown keeps to the clock.
    const int64_t elapsed = std::max<int64_t>(0, nowMs - m_startMs) / TimerInterval;
    // Never falls behind Tag, even if the clock was set back, and catches up after late ticks:
    // with Ticks 10, Tag 3 and 7 intervals gone, tag is 7. The cap of Ticks + 1 is just enough to
    // end the countdown.
    const int tag = int(std::max<int64_t>(Tag, std::min<int64_t>(elapsed, int64_t(Ticks) + 1)));
    update(tag);
    if (tag > Ticks) {
        Abandon();
        return true;
    }
    Tag = tag + 1;
    return false;
}

void TWarningDialogModel::update(int tag) {
    // With Ticks 10, tag 3 gives 30 and shows nothing yet; tag 4 gives 40, which shows the gauge
    // and the text, with 6 / 5 + 1 = 2 as its number.
    Progress = Ticks > 0 ? int(std::nearbyint(tag * 100.0 / Ticks)) : 100;
    GaugeVisible = Progress > 35;
    StojVisible = CzasVisible = Progress > 30;
    CzasText = WarningCountdownFormat.arg((Ticks - tag) / 5 + 1);
}

void TWarningDialogModel::Stop() {
    // Result stays mrNone: the dialog waits on without a countdown, but Deactivated can still end
    // it.
    m_stopped = true;
    TimerEnabled = false;
    GaugeVisible = false;
    StojVisible = false;
    CzasText = PressText;
}

void TWarningDialogModel::Deactivated() {
    // Ends with the same result as Abandon, but logs nothing.
    if (Result != mrNone) return;
    TimerEnabled = false;
    Result = Destructive ? mrCancel : mrOK;
    TimedOut = true;
}

void TWarningDialogModel::Abandon() {
    if (Result != mrNone) return;
    LogLostMessage(LogText());
    TimerEnabled = false;
    Result = Destructive ? mrCancel : mrOK;
    TimedOut = true;
}

void LogLostMessage(const QString& text) {
    try {
        LogToFile(LostMessagesLog, text);
    } catch (const std::exception& e) {
        // The log is extra: the message still ends, and goes to the program's log instead.
        qCWarning(lcBase) << "Writing to" << LostMessagesLog << "failed:" << e.what() << "- the message:" << text;
    }
}

QString TWarningDialogModel::LogText() const { return Caption + QStringLiteral(": ") + LabelText + CRLF; }

namespace {

class Unanswered : public IWarningService {
public:
    int showDialog(const WarningRequest& request) override {
        TWarningDialogModel model(request);
        model.Abandon();
        WarningTimedOut = true;
        // Decided apart from the model, which would give mrOK for a system question not marked
        // destructive.
        if (request.systemBox) return request.information ? mrOK : mrCancel;
        return model.Result;
    }
    bool showMessageList(const QString& caption, const QString& titleHtml, const QString& lines) override {
        LogLostMessage(caption + QStringLiteral(": ") + titleHtml + CRLF + lines + CRLF);
        return false;
    }
};

}  // namespace

IWarningService& UnansweredWarnings() {
    static Unanswered service;
    return service;
}
