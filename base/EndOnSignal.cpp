#include "base/EndOnSignal.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include "base/BaseLog.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvWarning.h"
#include "base/QmvWarningModel.h"
#include "platform/QmvSignals.h"

namespace {

// How often the end looks again for a modal window that opened since and for the event
// loop back at its top.
constexpr int kStepMs = 20;
// A window that will not close (its own question keeps it) holds the close no longer.
constexpr int kWaitForWindowsMs = 3000;

struct EndState {
    std::function<void(QWidget*)> closeMain;
    QPointer<QObject> watcher;
    QPointer<QTimer> timer;
    bool ending = false;
    bool closed = false;
    QElapsedTimer since;
    // The level of the program's event loop while RunProgramLoop runs it, else 0.
    int mainLevel = 0;
};
EndState g;

#ifdef QMV_TEST_HOOKS
// Tests of the real programs: QMV_TEST_END_HOLD names a FIFO nobody reads, whose opening holds
// the close as a hung file system would.
void holdTheCloseForTests() {
    const QByteArray fifo = qgetenv("QMV_TEST_END_HOLD");
    if (fifo.isEmpty()) return;
    qCInfo(lcBase) << "The close is held in the opening of" << fifo;
    const int fd = ::open(fifo.constData(), O_WRONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
}
#endif

// Closes the main window once no modal window or nested loop is left above the event loop's
// top; until then the windows that open are left unanswered.
void step() {
    LeaveModalWindowsUnanswered();
    if (g.closed) return;
    // No main window yet: the start-up stops after its unit.
    QWidget* main = ApplicationMainForm();
    if (!main) return;
    // Before the program's event loop runs (in a question of the main window's first
    // showing), a close could not end it: the loop is waited for.
    if (g.mainLevel == 0) return;
    const bool above = QApplication::activeModalWidget() || QApplication::activePopupWidget() ||
                       QThread::currentThread()->loopLevel() > g.mainLevel;
    if (above && g.since.elapsed() < kWaitForWindowsMs) return;
    if (above) qCWarning(lcBase) << "A window stayed open on an end signal: the main window closes above it";
    g.closed = true;
    qCInfo(lcBase) << "Closing the main window on an end signal";
#ifdef QMV_TEST_HOOKS
    holdTheCloseForTests();
#endif
    try {
        if (g.closeMain)
            g.closeMain(main);
        else
            main->close();
    } catch (...) {
        HandleException(std::current_exception());
    }
    // A close that kept the window open (hidden to the tray) ends the program all the same;
    // no quit event closes the windows a second time.
    QCoreApplication::exit(0);
}

}  // namespace

void WatchProgramEnd(std::function<void(QWidget*)> closeMain) {
    g.closeMain = std::move(closeMain);
    if (g.watcher || !QCoreApplication::instance()) return;
    g.watcher = WatchEndSignals(QCoreApplication::instance(), [](int signal) {
        if (g.ending) {
            qCInfo(lcBase) << "Signal" << signal << "during the end: the end goes on";
            return;
        }
        qCInfo(lcBase) << "Signal" << signal << ": the program ends as its close ends it";
        BeginProgramEnd();
    });
}

void BeginProgramEnd() {
    if (g.ending) return;
    g.ending = true;
    g.closed = false;
    g.since.start();
    SetNobodyAnswers(true);
    if (QCoreApplication::instance()) {
        g.timer = new QTimer(QCoreApplication::instance());
        g.timer->setInterval(kStepMs);
        QObject::connect(g.timer, &QTimer::timeout, g.timer, [] { step(); });
        g.timer->start();
    }
    step();
}

int RunProgramLoop() {
    g.mainLevel = QThread::currentThread()->loopLevel() + 1;
    const int rc = QApplication::exec();
    g.mainLevel = 0;
    return rc;
}

bool ProgramEnding() { return g.ending || EndSignalCaught() != 0; }

void ResetProgramEnd() {
    delete g.timer;
    g.ending = false;
    g.closed = false;
    SetNobodyAnswers(false);
}

void LeaveModalWindowsUnanswered() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (int i = 0; i < 16; ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup || !popup->close()) break;
    }
    const auto openModal = [](QWidget* w) -> QDialog* {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible()) return nullptr;
        if (!dialog->isModal() && dialog->windowModality() == Qt::NonModal) return nullptr;
        return dialog;
    };
    // The editors first, before a window below one closes: each keeps what was typed in it
    // as its OK would, or ends unanswered (see controls/EditorAtEnd.h).
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QDialog* dialog = openModal(w);
        if (dialog && dialog->metaObject()->indexOfMethod("endKeepingTyped()") >= 0) {
            try {
                QMetaObject::invokeMethod(dialog, "endKeepingTyped");
            } catch (...) {
                HandleException(std::current_exception());
            }
            // One that did not end is closed as any other window.
            if (dialog->isVisible()) dialog->reject();
        }
    }
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QDialog* dialog = openModal(w);
        if (!dialog) continue;
        if (dialog->metaObject()->indexOfMethod("leaveUnanswered()") >= 0) {
            QMetaObject::invokeMethod(dialog, "leaveUnanswered");
            continue;
        }
        // What a box of the system says is logged as the message dialog's is.
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            LogLostMessage(box->windowTitle() + QStringLiteral(": ") + box->text() + CRLF);
        dialog->reject();
    }
}
