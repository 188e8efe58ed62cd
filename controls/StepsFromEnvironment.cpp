/*
 * Drives the running program from a list of scripted steps, using a timer that lives on the
 * application object. Each tick looks up the step's target by object name among the windows open
 * at that moment and tries the first step in the list; one whose target is not there yet is tried
 * again at the next tick, with no limit on the attempts.
 */
#include "controls/StepsFromEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "controls/ControlsLog.h"

namespace {

constexpr int kStepMs = 50;

// A visible widget of that name in any window.
QWidget* widgetNamed(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        // A window matched by its own name is returned even when disabled; widgets inside it must
        // be enabled as well as visible.
        if (top->objectName() == name) return top;
        for (QWidget* w : top->findChildren<QWidget*>(name))
            if (w->isVisible() && w->isEnabled()) return w;
    }
    return nullptr;
}

QAction* actionNamed(const QString& name) {
    for (QWidget* top : QApplication::topLevelWidgets())
        for (QAction* a : top->findChildren<QAction*>(name))
            if (a->isEnabled()) return a;
    return nullptr;
}

// Runs the step when it can (false: not yet). What a click opens runs in its own loop, so the
// click is queued and the next step waits inside that loop.
bool runStep(const QString& step) {
    const QString kind = step.section(u':', 0, 0);
    // Keeps later colons as part of the step. In the same way "type:NAME=a=b" types "a=b", as only
    // the first equals sign separates.
    const QString rest = step.section(u':', 1);
    if (kind == QLatin1String("click")) {
        if (auto* b = qobject_cast<QAbstractButton*>(widgetNamed(rest))) {
            QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
            return true;
        }
        // Reached when no usable button has the name, so a button wins over a command of the same
        // name.
        if (QAction* a = actionNamed(rest)) {
            QMetaObject::invokeMethod(a, &QAction::trigger, Qt::QueuedConnection);
            return true;
        }
        return false;
    }
    if (kind == QLatin1String("type")) {
        QWidget* field = widgetNamed(rest.section(u'=', 0, 0));
        if (!field) return false;
        // An editable combo box takes its text in the inner line edit, so focus and keys go there.
        if (auto* c = qobject_cast<QComboBox*>(field); c && c->lineEdit()) field = c->lineEdit();
        field->setFocus(Qt::OtherFocusReason);
        for (QChar ch : rest.section(u'=', 1)) {
            // The character travels as the event's text with no real key code, so a step can enter
            // text but not press keys such as Enter.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(field, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(field, &release);
        }
        return true;
    }
    qCWarning(lcControls) << "Unknown test step" << step;
    // True reports the step as done; with false a misspelt step would be tried for ever.
    return true;
}

}  // namespace

void RunStepsFromEnvironment() {
#ifndef QMV_TEST_HOOKS
    return;
#endif
    const QString steps = qEnvironmentVariable("QMV_TEST_STEPS");
    // The timer needs the application object as its parent, so a call made before that exists
    // starts nothing.
    if (steps.isEmpty() || !QCoreApplication::instance()) return;
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(kStepMs);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, left = steps.split(u'|')]() mutable {
        if (!left.isEmpty() && runStep(left.first())) qCDebug(lcControls) << "Test step done:" << left.takeFirst();
        if (!left.isEmpty()) return;
        qCDebug(lcControls) << "The test steps are done";
        // Deferred because this code runs inside the timer's own signal.
        timer->deleteLater();
    });
    timer->start();
}
