/*
 * Runs dialogs through one replaceable runner, and keeps a click's pending result as a property on
 * the top-level window of the widget.
 */
#include "controls/QmvModal.h"

#include <QApplication>

#include "base/QmvWarning.h"

namespace {

ModalRunner& Runner() {
    static ModalRunner runner;
    return runner;
}

constexpr const char* kPending = "qmvPendingModalResult";

}  // namespace

ModalRunner SetModalRunner(ModalRunner runner) {
    // The old runner goes back to the caller, who can restore it later.
    ModalRunner old = std::move(Runner());
    Runner() = std::move(runner);
    return old;
}

int ExecModal(QDialog& dialog) {
    // Clears what an earlier run left in the same dialog.
    dialog.setResult(0);
    const int r = Runner() ? Runner()(dialog) : dialog.exec();
    return r == 0 ? int(mrCancel) : r;
}

QWidget* OknoNaWierzchu() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

void SetPendingModalResult(QWidget* widget, int result) {
    if (QWidget* w = widget ? widget->window() : nullptr) w->setProperty(kPending, result);
}

int PendingModalResult(QWidget* widget) {
    QWidget* w = widget ? widget->window() : nullptr;
    return w ? w->property(kPending).toInt() : 0;
}
