#include "controls/QmvCurrencyEdit.h"

#include <QFocusEvent>
#include <QValidator>
#include <algorithm>

#include "base/SysFormat.h"

namespace {

// A minus, digits and one decimal comma with at most `decimals` digits after it (any number
// of them when `round` is on).
class NumberValidator : public QValidator {
public:
    NumberValidator(const int& decimals, const bool& round, QObject* parent)
        : QValidator(parent), m_decimals(decimals), m_round(round) {}

    State validate(QString& input, int&) const override {
        input.replace(u'.', u',');
        qsizetype i = 0;
        if (i < input.size() && input[i] == u'-') ++i;
        qsizetype digits = 0, decimals = 0;
        bool comma = false;
        for (; i < input.size(); ++i) {
            const QChar c = input[i];
            if (c.isDigit() && c.unicode() < 128) {
                if (comma)
                    ++decimals;
                else
                    ++digits;
            } else if (c == u',' && !comma && (m_decimals > 0 || m_round)) {
                comma = true;
            } else {
                return Invalid;
            }
        }
        if ((decimals > m_decimals && !m_round) || digits > 14) return Invalid;
        return digits + decimals > 0 ? Acceptable : Intermediate;
    }

private:
    const int& m_decimals;
    const bool& m_round;
};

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

TCurrencyEdit::TCurrencyEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValidator(new NumberValidator(m_decimals, m_round, this));
    connect(this, &QLineEdit::textEdited, this, &TCurrencyEdit::typed);
    showValue();
}

void TCurrencyEdit::SetValue(int64_t units) {
    const bool changed = units != m_value;
    m_value = units;
    showValue();
    if (changed) emit ValueChanged(m_value);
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

QString TCurrencyEdit::DisplayText() const {
    return FormatCurr(m_displayFormat.isEmpty() ? QStringView(u",0.00") : QStringView(m_displayFormat), m_value);
}

QString TCurrencyEdit::EditText() const {
    return FormatCurr(QStringLiteral("0.") + QString(m_decimals, u'#'), m_value);
}

void TCurrencyEdit::focusInEvent(QFocusEvent* e) {
    m_editing = true;
    showValue();
    QLineEdit::focusInEvent(e);
    selectAll();
}

void TCurrencyEdit::focusOutEvent(QFocusEvent* e) {
    m_editing = false;
    SetValue(bounded(m_value));
    showValue();
    QLineEdit::focusOutEvent(e);
}

void TCurrencyEdit::typed(const QString& text) {
    // Parts of a number count as what they have so far: "-" and "" as 0, "5," as 5, ",5" as 0,5.
    QString t = text;
    if (t.endsWith(u',')) t.chop(1);
    if (t.startsWith(u',') || t.startsWith(u"-,")) t.insert(t.indexOf(u','), u'0');
    int64_t units = 0;
    if (t.isEmpty() || t == u"-" || !(m_round ? RoundedUnits(t, m_decimals, units) : TryStrToCurr(t, units))) units = 0;
    if (units != m_value) {
        m_value = units;
        emit ValueChanged(m_value);
    }
}

void TCurrencyEdit::showValue() {
    const QString t = m_editing ? EditText() : DisplayText();
    if (t != text()) setText(t);
}

int64_t TCurrencyEdit::bounded(int64_t units) const {
    if (m_min == 0 && m_max == 0) return units;
    return std::clamp(units, m_min, std::max(m_min, m_max));
}
