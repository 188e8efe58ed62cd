#include "controls/TypedValueEdit.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>

#include "base/QmvWarning.h"
#include "base/SysFormat.h"

namespace {

// The edits of the window that holds `widget`, not of the windows over it.
template <class F>
bool eachEdit(QWidget* widget, F f) {
    QWidget* okno = widget ? widget->window() : nullptr;
    if (!okno) return true;
    for (QWidget* w : okno->findChildren<QWidget*>()) {
        auto* e = dynamic_cast<ITypedValueEdit*>(w);
        if (e && w->window() == okno && !f(*e)) return false;
    }
    return true;
}

}  // namespace

bool TakeTypedValues(QWidget* widget) {
    return eachEdit(widget, [](ITypedValueEdit& e) { return e.TakeValue(); });
}

void TakeTypedValuesAtClose(QWidget* widget) {
    eachEdit(widget, [](ITypedValueEdit& e) {
        e.TakeValue();
        return true;
    });
}

QString RefusalInField(const QString& field, const QString& why) {
    if (field.isEmpty() || why.isEmpty()) return why;
    QString reszta = why;
    reszta[0] = reszta[0].toLower();
    return QStringLiteral("W polu „") + field + QStringLiteral("” ") + reszta;
}

// ---- TTypedSpinBox

TTypedSpinBox::TTypedSpinBox(QWidget* parent) : QSpinBox(parent) {
    // The value stays as it was until the typing ends.
    setKeyboardTracking(false);
    setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] { m_typing = true; });
}

QString TTypedSpinBox::number(const QString& text) const {
    QString t = text;
    if (!prefix().isEmpty() && t.startsWith(prefix())) t.remove(0, prefix().size());
    if (!suffix().isEmpty() && t.endsWith(suffix())) t.chop(suffix().size());
    return t.trimmed();
}

QString TTypedSpinBox::Refusal(const QString& text) const {
    bool ok = false;
    const int v = number(text).toInt(&ok);
    if (ok && v >= minimum() && v <= maximum()) return {};
    const auto liczba = [](int n) { return FormatFloat(u",0", n); };
    return RefusalInField(m_field,
                          QStringLiteral("Wpisz wartość od %1 do %2.").arg(liczba(minimum()), liczba(maximum())));
}

QValidator::State TTypedSpinBox::validate(QString& input, int&) const {
    const QString n = number(input);
    qsizetype i = minimum() < 0 && n.startsWith(u'-') ? 1 : 0;
    if (n.size() == i) return QValidator::Intermediate;
    if (n.size() - i > 9) return QValidator::Invalid;
    for (; i < n.size(); ++i)
        if (!n[i].isDigit() || n[i].unicode() >= 128) return QValidator::Invalid;
    // A number out of the range stays on view, to be refused when the typing ends.
    return Refusal(input).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

int TTypedSpinBox::valueFromText(const QString& text) const { return number(text).toInt(); }

bool TTypedSpinBox::TakeValue() {
    // What leaving the box refused is told by its own message: whatever waits for the value
    // stops there.
    if (m_refusalPending) return false;
    if (!std::exchange(m_typing, false)) return true;
    const QString why = Refusal(text());
    if (why.isEmpty()) {
        interpretText();
        return true;
    }
    setValue(value());  // the text of the value before the typing
    ShowWarning(QLatin1Char('!') + why);
    return false;
}

void TTypedSpinBox::stepBy(int steps) {
    if (m_typing && !TakeValue()) return;
    QSpinBox::stepBy(steps);
}

void TTypedSpinBox::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !TakeValue()) {
        e->accept();
        return;
    }
    QSpinBox::keyPressEvent(e);
}

void TTypedSpinBox::focusOutEvent(QFocusEvent* e) {
    if (!m_typing) {
        QSpinBox::focusOutEvent(e);
        return;
    }
    // Another window or a menu took the focus for a while: the typing goes on afterwards.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) {
        QCoreApplication::sendEvent(lineEdit(), e);
        QWidget::focusOutEvent(e);
        return;
    }
    m_typing = false;
    const QString why = Refusal(text());
    if (!why.isEmpty()) setValue(value());
    QSpinBox::focusOutEvent(e);
    if (why.isEmpty()) return;
    // Told once the focus has settled, then the box takes the focus back to be mended.
    m_refusalPending = true;
    QPointer<TTypedSpinBox> self(this);
    QTimer::singleShot(0, this, [self, why] {
        struct Told {
            QPointer<TTypedSpinBox> box;
            ~Told() {
                if (box) box->m_refusalPending = false;
            }
        } told{self};
        ShowWarning(QLatin1Char('!') + why);
        if (!self || !self->isVisible()) return;
        self->setFocus(Qt::OtherFocusReason);
        self->selectAll();
    });
}
