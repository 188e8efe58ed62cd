#include "controls/TypedValueEdit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <cmath>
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

void TRefusalOnLeaving::Tell(QWidget* edit, const QString& why) {
    m_edit = edit;
    m_waiting << why;
    QTimer::singleShot(0, edit, [this, guard = QPointer<QWidget>(edit)] {
        if (guard) showNext(true);
    });
}

void TRefusalOnLeaving::TellNow() {
    while (!m_waiting.isEmpty() && m_edit) showNext(false);
}

void TRefusalOnLeaving::showNext(bool focusBack) {
    if (m_waiting.isEmpty()) return;
    // The edit may go while its message is open (its window closed): nothing of it is touched then.
    const QPointer<QWidget> edit = m_edit;
    const QString why = m_waiting.takeFirst();
    ++m_open;
    struct Told {
        TRefusalOnLeaving* refusal;
        QPointer<QWidget> edit;
        ~Told() {
            if (edit) --refusal->m_open;
        }
    } told{this, edit};
    ShowWarning(QLatin1Char('!') + why);
    if (!focusBack || !edit || !edit->isVisible()) return;
    edit->setFocus(Qt::OtherFocusReason);
    QMetaObject::invokeMethod(edit, "selectAll");
}

bool TakeTypedValues(QWidget* widget) {
    return eachEdit(widget, [](ITypedValueEdit& e) { return e.TakeValue(); });
}

void TakeTypedValuesAtClose(QWidget* widget) {
    eachEdit(widget, [](ITypedValueEdit& e) {
        e.TakeValue();
        return true;
    });
}

void OnFocusMovedOn(QWidget* edit, std::function<void()> movedOn) {
    QObject::connect(qApp, &QApplication::focusChanged, edit, [edit, f = std::move(movedOn)](QWidget*, QWidget* now) {
        if (now && now != edit && !edit->isAncestorOf(now) && !edit->hasFocus() && now->window() == edit->window())
            f();
    });
}

QString RefusalInField(const QString& field, const QString& why) {
    if (field.isEmpty() || why.isEmpty()) return why;
    QString reszta = why;
    reszta[0] = reszta[0].toLower();
    return QStringLiteral("W polu „") + field + QStringLiteral("” ") + reszta;
}

QString NumberInMessage(QString number) { return number.replace(u' ', QChar(0x00A0)); }

// ---- TTypedSpin

template <class Box>
TTypedSpin<Box>::TTypedSpin(QWidget* parent) : Box(parent) {
    // The value stays as it was until the typing ends.
    this->setKeyboardTracking(false);
    this->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this, [this] { m_typing = true; });
    OnFocusMovedOn(this, [this] {
        if (m_typing) left();
    });
}

template <class Box>
QString TTypedSpin<Box>::number(const QString& text) const {
    QString t = text;
    if (!this->prefix().isEmpty() && t.startsWith(this->prefix())) t.remove(0, this->prefix().size());
    if (!this->suffix().isEmpty() && t.endsWith(this->suffix())) t.chop(this->suffix().size());
    return t.trimmed();
}

template <class Box>
QString TTypedSpin<Box>::rangeRefusal(const QString& min, const QString& max) const {
    return RefusalInField(m_field, QStringLiteral("Wpisz wartość od %1 do %2.")
                                            .arg(NumberInMessage(min), NumberInMessage(max)));
}

template <class Box>
bool TTypedSpin<Box>::TakeValue() {
    // What leaving the box refused is told by its own message: whatever waits for the value
    // stops there.
    if (m_refusal.Pending()) return false;
    if (!std::exchange(m_typing, false)) return true;
    const QString why = Refusal(this->text());
    if (why.isEmpty()) {
        this->interpretText();
        return true;
    }
    this->setValue(this->value());  // the text of the value before the typing
    ShowWarning(QLatin1Char('!') + why);
    return false;
}

template <class Box>
void TTypedSpin<Box>::stepBy(int steps) {
    if (m_typing && !TakeValue()) return;
    Box::stepBy(steps);
}

template <class Box>
void TTypedSpin<Box>::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !TakeValue()) {
        e->accept();
        return;
    }
    Box::keyPressEvent(e);
}

template <class Box>
void TTypedSpin<Box>::focusOutEvent(QFocusEvent* e) {
    if (!m_typing) {
        Box::focusOutEvent(e);
        return;
    }
    // Another window or a menu took the focus for a while: the typing goes on afterwards.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) {
        QCoreApplication::sendEvent(this->lineEdit(), e);
        QWidget::focusOutEvent(e);
        return;
    }
    m_typing = false;
    const QString why = Refusal(this->text());
    if (!why.isEmpty()) this->setValue(this->value());
    Box::focusOutEvent(e);
    if (!why.isEmpty()) m_refusal.Tell(this, why);
}

template <class Box>
void TTypedSpin<Box>::left() {
    m_typing = false;
    const QString why = Refusal(this->text());
    if (why.isEmpty()) {
        this->interpretText();
        return;
    }
    this->setValue(this->value());
    m_refusal.Tell(this, why);
}

template class TTypedSpin<QSpinBox>;
template class TTypedSpin<QDoubleSpinBox>;

// ---- TTypedSpinBox

QString TTypedSpinBox::Refusal(const QString& text) const {
    bool ok = false;
    const int v = number(text).toInt(&ok);
    if (ok && v >= minimum() && v <= maximum()) return {};
    const auto liczba = [](int n) { return FormatFloat(u",0", n); };
    return rangeRefusal(liczba(minimum()), liczba(maximum()));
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

// ---- TTypedDoubleSpinBox

namespace {

// A typed number with a decimal comma ("-12,5", "3,", ",5"); false when it is none.
bool liczbaDziesietna(const QString& text, double& value) {
    QString t = text;
    t.replace(u',', u'.');
    if (t.endsWith(u'.')) t.chop(1);
    if (t.isEmpty() || t == u"-") return false;
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok;
}

}  // namespace

TTypedDoubleSpinBox::TTypedDoubleSpinBox(QWidget* parent) : TTypedSpin<QDoubleSpinBox>(parent) {}

QString TTypedDoubleSpinBox::Refusal(const QString& text) const {
    double v = 0;
    if (liczbaDziesietna(number(text), v)) {
        // The value as the box keeps it: rounded to its places.
        const double skala = std::pow(10.0, decimals());
        v = std::round(v * skala) / skala;
        if (v >= minimum() && v <= maximum()) return {};
    }
    const QString format = QStringLiteral(",0.") + QString(decimals(), u'#');
    return rangeRefusal(FormatFloat(format, minimum()), FormatFloat(format, maximum()));
}

QValidator::State TTypedDoubleSpinBox::validate(QString& input, int&) const {
    // A point becomes a comma, where the prefix and the suffix do not take it.
    const qsizetype od = prefix().size(), koniec = input.size() - suffix().size();
    for (qsizetype i = od; i < koniec; ++i)
        if (input[i] == u'.') input[i] = u',';
    const QString n = number(input);
    qsizetype i = minimum() < 0 && n.startsWith(u'-') ? 1 : 0;
    qsizetype cyfr = 0, miejsc = 0;
    bool przecinek = false;
    for (; i < n.size(); ++i) {
        const QChar c = n[i];
        if (c.isDigit() && c.unicode() < 128) {
            ++(przecinek ? miejsc : cyfr);
        } else if (c == u',' && !przecinek && decimals() > 0) {
            przecinek = true;
        } else {
            return QValidator::Invalid;
        }
    }
    if (cyfr > 9 || miejsc > decimals()) return QValidator::Invalid;
    // A number out of the range stays on view, to be refused when the typing ends.
    return Refusal(input).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

double TTypedDoubleSpinBox::valueFromText(const QString& text) const {
    double v = 0;
    return liczbaDziesietna(number(text), v) ? v : 0;
}

QString TTypedDoubleSpinBox::textFromValue(double value) const {
    if (value == 0) value = 0;  // no "-0,0"
    return FormatFloat(QStringLiteral("0.") + QString(decimals(), u'0'), value);
}
