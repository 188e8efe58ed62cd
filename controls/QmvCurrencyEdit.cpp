#include "controls/QmvCurrencyEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "base/DsystemFormat.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"

namespace {

// A typed number ("-12,345678") in units, rounded to `decimals` places (halves to the even
// neighbour); false when it is none.
bool RoundedUnits(const QString& text, int decimals, int64_t& units) {
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0) return TryStrToCurr(text, units);
    const QStringView fraction = QStringView(text).mid(comma + 1);
    const QStringView rest = fraction.mid(std::min<qsizetype>(decimals, fraction.size()));
    QString kept = text.left(comma);
    if (decimals > 0) kept += u',' + fraction.left(decimals).toString();
    if (!TryStrToCurr(kept, units)) return false;  // exact: at most four decimals
    if (rest.isEmpty()) return true;
    int64_t step = 1;  // one unit of the last kept place
    for (int i = decimals; i < 4; ++i) step *= 10;
    // The dropped digits against half a step: above it, or just half with an odd kept number.
    const bool pastFive = rest.mid(1).count(u'0') != rest.size() - 1;
    const bool up = rest[0] > u'5' || (rest[0] == u'5' && (pastFive || (units / step) % 2 != 0));
    if (up) units += text.startsWith(u'-') ? -step : step;
    return true;
}

}  // namespace

TCurrencyEdit::TCurrencyEdit(QWidget* parent)
    : QLineEdit(parent),
      m_typed(this, {.refusal =
                         [this] {
                             // A value set by the program and not typed over is left as it is.
                             if (!m_textRefusal.isEmpty()) return m_textRefusal;
                             return m_value == m_accepted ? QString() : Refusal(m_value);
                         },
                     .take = [this] { take(m_value); },
                     .restore = [this] { SetValue(m_accepted); }}) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &TCurrencyEdit::typed);
    // Left for another window and then for another field of its own: shown without the focus.
    OnFocusMovedOn(this, [this] {
        if (!m_editing) return;
        m_editing = false;
        showValue();
    });
    showValue();
}

void TCurrencyEdit::SetValue(int64_t units) {
    const bool changed = units != m_value;
    const bool taken = units != m_accepted;
    m_textRefusal.clear();
    m_value = units;
    m_accepted = units;
    showValue();
    if (changed) emit ValueChanged(m_value);
    if (taken) emit ValueTaken(units);
}

void TCurrencyEdit::take(int64_t units) {
    if (units == m_accepted) return;
    m_accepted = units;
    emit ValueTaken(units);
}

void TCurrencyEdit::SetDisplayFormat(const QString& format) {
    m_displayFormat = format;
    showValue();
}

void TCurrencyEdit::SetDecimalPlaces(int decimals) {
    m_decimals = std::clamp(decimals, 0, 4);
    showValue();
}

void TCurrencyEdit::SetRange(int64_t minUnits, int64_t maxUnits) {
    m_min = minUnits;
    m_max = maxUnits;
}

void TCurrencyEdit::SetUnitForms(const QString& form1, const QString& form2to4, const QString& form5plus) {
    m_unitForms = {form1, form2to4, form5plus};
    showValue();
}

QString TCurrencyEdit::DisplayText() const {
    const QString number =
        FormatCurr(m_displayFormat.isEmpty() ? QStringView(u",0.00") : QStringView(m_displayFormat), m_value);
    return number + unit(m_value);
}

QString TCurrencyEdit::unit(int64_t units) const {
    if (m_unitForms.size() != 3) return {};
    // A fraction takes the form of 2 to 4 ("1,5 minuty").
    const QString& form = units % 10000 != 0
                              ? m_unitForms[1]
                              : FormaRzeczownika(m_unitForms[0], m_unitForms[1], m_unitForms[2], units / 10000);
    return u' ' + form;
}

QString TCurrencyEdit::Refusal(int64_t units) const { return RefusalInField(m_field, refusal(units)); }

QString TCurrencyEdit::refusal(int64_t units) const {
    if (m_timeOfDay) {
        const int64_t hhmm = units / 10000;
        if (units % 10000 != 0 || hhmm < 0 || hhmm / 100 > 23 || hhmm % 100 > 59)
            return QStringLiteral("Wpisz godzinę od 00:00 do 23:59 jako liczbę, na przykład 830 dla 8:30.");
    }
    if (m_duration) {
        const int64_t hmmss = units / 10000;
        if (units % 10000 != 0 || hmmss < 0 || hmmss / 100 % 100 > 59 || hmmss % 100 > 59 ||
            (ranged() && (units < m_min || units > std::max(m_min, m_max))))
            return durationRefusal();
    }
    // A range names the values below zero it refuses too.
    if (ranged()) return units < m_min || units > std::max(m_min, m_max) ? rangeRefusal() : QString();
    if (m_notNegative && units < 0) return QStringLiteral("Wpisz wartość nie mniejszą od zera.");
    // A number rounded past what the edit reads.
    if (units > kNajwiecejJednostek || units < -kNajwiecejJednostek) return limitRefusal();
    return {};
}

namespace {

// The units of one step of the last of `places` decimal places (0 places: 10000).
int64_t unitOfPlace(int places) {
    int64_t step = 1;
    for (int i = places; i < 4; ++i) step *= 10;
    return step;
}

// A number of units as a refusal names it.
QString numberInRefusal(int64_t units) { return NumberInMessage(FormatCurr(u",0.####", units)); }

}  // namespace

QString TCurrencyEdit::durationRefusal() const {
    const QString jak = QStringLiteral("jako godziny, minuty i sekundy (minuty i sekundy od 0 do 59), "
                                       "na przykład 13005 dla 1:30:05.");
    if (!ranged()) return QStringLiteral("Wpisz czas ") + jak;
    // The ends as the edit shows them ("0:00:00", "99999:59:59").
    const QString format = m_displayFormat.isEmpty() ? QStringLiteral("0:00:00") : m_displayFormat;
    const QString od = NumberInMessage(FormatCurr(format, m_min));
    const QString doCzasu = NumberInMessage(FormatCurr(format, std::max(m_min, m_max)));
    return QStringLiteral("Wpisz czas od %1 do %2 ").arg(od, doCzasu) + jak;
}

QString TCurrencyEdit::rangeRefusal() const {
    const int64_t max = std::max(m_min, m_max);
    return QStringLiteral("Wpisz wartość od %1 do %2.").arg(numberInRefusal(m_min), numberInRefusal(max) + unit(max));
}

QString TCurrencyEdit::limitRefusal() const {
    // The largest number of 14 digits and the places that can be typed.
    const int64_t step = unitOfPlace(m_decimals);
    const int64_t max = kNajwiecejJednostek / step * step;
    return QStringLiteral("Wpisz wartość od %1 do %2.")
        .arg(m_notNegative ? QStringLiteral("0") : numberInRefusal(-max), numberInRefusal(max) + unit(max));
}

QString TCurrencyEdit::EditText() const {
    // A value set with more places than can be typed shows them all: the figure, not a rounding.
    int places = m_decimals;
    while (places < 4 && m_value % unitOfPlace(places) != 0) ++places;
    return FormatCurr(QStringLiteral("0.") + QString(places, u'#'), m_value);
}

void TCurrencyEdit::focusInEvent(QFocusEvent* e) {
    if (!m_editing) take(m_value);
    m_editing = true;
    showValue();
    QLineEdit::focusInEvent(e);
    selectAll();
}

void TCurrencyEdit::focusOutEvent(QFocusEvent* e) {
    // Another window or a menu took the focus for a while: the typing goes on afterwards.
    if (TTypedValue::EndsTyping(e)) {
        m_editing = false;
        m_typed.Left();
        showValue();
    }
    QLineEdit::focusOutEvent(e);
}

void TCurrencyEdit::keyPressEvent(QKeyEvent* e) {
    // Enter ends the typing; a value refused keeps the key from the window's default button.
    if (m_typed.EnterRefused(e)) return;
    QLineEdit::keyPressEvent(e);
}

QString TCurrencyEdit::textRefusal(const QString& text, int64_t& units) const {
    units = 0;
    const NumberShape shape = ShapeOfNumber(text, false);
    // Parts of a number count as what they have so far: "-" and "" as 0, "5," as 5, ",5" as 0,5.
    QString t = text;
    if (t.endsWith(u',')) t.chop(1);
    if (t.startsWith(u',') || t.startsWith(u"-,")) t.insert(t.indexOf(u','), u'0');
    if (shape.number && shape.digits <= 14 && (shape.places <= m_decimals || m_round)) {
        // A minus alone, where no value below zero is taken, is refused as one would be.
        if (t == u"-") return Refusal(-1);
        if (t.isEmpty() || (m_round ? RoundedUnits(t, m_decimals, units) : TryStrToCurr(t, units))) return {};
    }
    units = 0;
    // The field's own words where it has them; what a number is, where it has none.
    QString why;
    if (m_timeOfDay || m_duration)
        why = refusal(-1);
    else if (shape.number && shape.digits <= 14 && shape.places > m_decimals && !m_round)
        why = RefusalOfPlaces(m_decimals);
    else if (ranged())
        why = rangeRefusal();
    else if (shape.number)
        why = limitRefusal();  // a number too big for the edit
    else if (m_notNegative)
        why = QStringLiteral("Wpisz liczbę nie mniejszą od zera.");
    else
        why = QStringLiteral("Wpisz liczbę.");
    return RefusalInField(m_field, why);
}

void TCurrencyEdit::typed(const QString& typedText) {
    m_typed.Typed();
    // A point typed or pasted becomes a comma; any other key stays as it is typed, to be
    // refused when the typing ends.
    QString text = typedText;
    if (text.contains(u'.')) {
        const int cursor = cursorPosition();
        text.replace(u'.', u',');
        setText(text);
        setCursorPosition(cursor);
    }
    int64_t units = 0;
    m_textRefusal = textRefusal(text, units);
    // A text that is no number the edit takes leaves the value as it was.
    if (m_textRefusal.isEmpty() && units != m_value) {
        m_value = units;
        emit ValueChanged(m_value);
    }
}

void TCurrencyEdit::showValue() {
    // A figure that cannot be typed over shows as it does without the focus.
    const QString t = m_editing && !isReadOnly() ? EditText() : DisplayText();
    if (t != text()) setText(t);
}

