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
        e.TakeValueAtClose();
        return true;
    });
}

// ---- TTypedValue

TTypedValue::TTypedValue(QWidget* edit, Hooks hooks) : m_edit(edit), m_hooks(std::move(hooks)) {
    OnFocusMovedOn(edit, [this] { Left(); });
}

bool TTypedValue::TakeValue() {
    // What leaving the edit refused is told by its own message: whatever waits for the value
    // stops there.
    if (m_refusal.Pending()) return false;
    return endTyping(true);
}

bool TTypedValue::endTyping(bool tellAtOnce) {
    if (!std::exchange(m_typing, false)) return true;
    const QString why = m_hooks.refusal();
    if (why.isEmpty()) {
        m_hooks.take();
        return true;
    }
    m_hooks.restore();
    if (tellAtOnce)
        ShowWarning(QLatin1Char('!') + why);
    else
        m_refusal.Tell(m_edit, why);
    return false;
}

void TTypedValue::TakeValueAtClose() {
    if (m_refusal.Pending()) return m_refusal.TellNow();
    TakeValue();
}

bool TTypedValue::EnterRefused(QKeyEvent* e) {
    if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter) return false;
    if (TakeValue()) return false;
    e->accept();
    return true;
}

bool TTypedValue::EndsTyping(const QFocusEvent* e) {
    return e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason;
}

void TTypedValue::Left() { endTyping(false); }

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

NumberShape ShapeOfNumber(QStringView text, bool pointToo) {
    NumberShape shape;
    bool separator = false;
    for (qsizetype i = text.startsWith(u'-') ? 1 : 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.unicode() >= u'0' && c.unicode() <= u'9')
            ++(separator ? shape.places : shape.digits);
        else if ((c == u',' || (pointToo && c == u'.')) && !separator)
            separator = true;
        else
            return shape;
    }
    shape.number = true;
    return shape;
}

QString RefusalOfPlaces(int places) {
    if (places <= 0) return QStringLiteral("Wpisz liczbę całkowitą.");
    return QStringLiteral("Wpisz liczbę z najwyżej %1 %2 po przecinku.")
        .arg(places)
        .arg(places == 1 ? QStringLiteral("miejscem") : QStringLiteral("miejscami"));
}

QString NumberInMessage(QString number) { return number.replace(u' ', QChar(0x00A0)); }

// ---- TTypedSpin

template <class Box>
TTypedSpin<Box>::TTypedSpin(QWidget* parent)
    : Box(parent),
      m_typed(this, {.refusal = [this] { return Refusal(this->text()); },
                     .take = [this] { this->interpretText(); },
                     // the text of the value before the typing
                     .restore = [this] { this->setValue(this->value()); }}) {
    // The value stays as it was until the typing ends.
    this->setKeyboardTracking(false);
    this->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    QObject::connect(this->lineEdit(), &QLineEdit::textEdited, this, [this] { m_typed.Typed(); });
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
void TTypedSpin<Box>::stepBy(int steps) {
    if (m_typed.Typing() && !TakeValue()) return;
    Box::stepBy(steps);
}

template <class Box>
void TTypedSpin<Box>::keyPressEvent(QKeyEvent* e) {
    if (m_typed.EnterRefused(e)) return;
    Box::keyPressEvent(e);
}

template <class Box>
void TTypedSpin<Box>::focusOutEvent(QFocusEvent* e) {
    if (!m_typed.Typing()) {
        Box::focusOutEvent(e);
        return;
    }
    // Another window or a menu took the focus for a while: the typing goes on afterwards.
    if (!TTypedValue::EndsTyping(e)) {
        QCoreApplication::sendEvent(this->lineEdit(), e);
        QWidget::focusOutEvent(e);
        return;
    }
    // The text is taken or put back before the box corrects it.
    m_typed.Left();
    Box::focusOutEvent(e);
}

template class TTypedSpin<QSpinBox>;
template class TTypedSpin<QDoubleSpinBox>;

// ---- TTypedSpinBox

namespace {

// A typed number: an optional minus, at most 9 digits, a decimal comma (a point stands for
// it) with at most `places` digits after it; false when the text is none.
bool liczba(const QString& text, int places, double& value, bool& tooManyPlaces) {
    tooManyPlaces = false;
    const NumberShape shape = ShapeOfNumber(text, true);
    if (!shape.number || shape.digits + shape.places == 0 || shape.digits > 9) return false;
    if (shape.places > places) {
        tooManyPlaces = true;
        return false;
    }
    QString t = text;
    t.replace(u',', u'.');
    if (t.endsWith(u'.')) t.chop(1);
    if (t.startsWith(u'.') || t.startsWith(u"-.")) t.insert(t.indexOf(u'.'), u'0');
    bool ok = false;
    value = QLocale::c().toDouble(t, &ok);
    return ok;
}

}  // namespace

QString TTypedSpinBox::Refusal(const QString& text) const {
    double v = 0;
    bool tooManyPlaces = false;
    if (liczba(number(text), 0, v, tooManyPlaces) && v >= minimum() && v <= maximum()) return {};
    const auto napis = [](int n) { return FormatFloat(u",0", n); };
    return rangeRefusal(napis(minimum()), napis(maximum()));
}

QValidator::State TTypedSpinBox::validate(QString& input, int&) const {
    // A number out of the range, or a text that is none, stays on view, to be refused when
    // the typing ends.
    return Refusal(input).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

int TTypedSpinBox::valueFromText(const QString& text) const { return number(text).toInt(); }

// ---- TTypedDoubleSpinBox

TTypedDoubleSpinBox::TTypedDoubleSpinBox(QWidget* parent) : TTypedSpin<QDoubleSpinBox>(parent) {}

QString TTypedDoubleSpinBox::Refusal(const QString& text) const {
    double v = 0;
    bool tooManyPlaces = false;
    if (liczba(number(text), decimals(), v, tooManyPlaces)) {
        if (v >= minimum() && v <= maximum()) return {};
    } else if (tooManyPlaces) {
        return RefusalInField(FieldName(), RefusalOfPlaces(decimals()));
    }
    const QString format = QStringLiteral(",0.") + QString(decimals(), u'#');
    return rangeRefusal(FormatFloat(format, minimum()), FormatFloat(format, maximum()));
}

QValidator::State TTypedDoubleSpinBox::validate(QString& input, int&) const {
    // A point becomes a comma, where the prefix and the suffix do not take it.
    const qsizetype od = prefix().size(), koniec = input.size() - suffix().size();
    for (qsizetype i = od; i < koniec; ++i)
        if (input[i] == u'.') input[i] = u',';
    // A number out of the range, or a text that is none, stays on view, to be refused when
    // the typing ends.
    return Refusal(input).isEmpty() ? QValidator::Acceptable : QValidator::Intermediate;
}

double TTypedDoubleSpinBox::valueFromText(const QString& text) const {
    double v = 0;
    bool tooManyPlaces = false;
    return liczba(number(text), decimals(), v, tooManyPlaces) ? v : 0;
}

QString TTypedDoubleSpinBox::textFromValue(double value) const {
    if (value == 0) value = 0;  // no "-0,0"
    return FormatFloat(QStringLiteral("0.") + QString(decimals(), u'0'), value);
}

// ---- TTypedLineEdit

TTypedLineEdit::TTypedLineEdit(QWidget* parent)
    : QLineEdit(parent),
      m_typed(this, {.refusal = [this] { return Refusal(text()); },
                     .take = [this] { setText(Taken(text())); },
                     .restore = [this] { setText(m_before); }}) {
    // A text the program sets is the one held; a typed one waits for the typing to end
    // (textEdited comes before its textChanged).
    connect(this, &QLineEdit::textEdited, this, [this] { m_typed.Typed(); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!m_typed.Typing()) m_before = t;
    });
}

void TTypedLineEdit::keyPressEvent(QKeyEvent* e) {
    if (m_typed.EnterRefused(e)) return;
    QLineEdit::keyPressEvent(e);
}

void TTypedLineEdit::focusOutEvent(QFocusEvent* e) {
    QLineEdit::focusOutEvent(e);
    if (TTypedValue::EndsTyping(e)) m_typed.Left();
}
