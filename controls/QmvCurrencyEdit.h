#pragma once
// The number edit of the forms: it holds an exact value in 1/10000 (the money type), shows it
// through a display format ("00:00" shows 800 as "08:00", `0.00" zł"` shows 0,3 as "0,30 zł")
// and, while it has the focus, as a plain number to type over. Typing takes digits, a minus
// and one decimal comma (a point becomes a comma) with at most DecimalPlaces decimals, or
// with any number of them, rounded, when RoundTypedDecimals is on.
#include <QLineEdit>
#include <cstdint>

class TCurrencyEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget* parent = nullptr);

    // The value in 1/10000 (a value of 8 is 80000).
    int64_t Value() const { return m_value; }
    void SetValue(int64_t units);
    // The whole part of the value.
    int64_t AsInteger() const { return m_value / 10000; }
    void SetAsInteger(int64_t value) { SetValue(value * 10000); }

    // A format of the class library's FormatFloat; empty: ",0.00".
    QString DisplayFormat() const { return m_displayFormat; }
    void SetDisplayFormat(const QString& format);
    // Decimals that can be typed (0 to 4).
    int DecimalPlaces() const { return m_decimals; }
    void SetDecimalPlaces(int decimals);
    // Off: a decimal past DecimalPlaces cannot be typed. On: it can, and the typed number is
    // rounded to DecimalPlaces, halves to the even neighbour.
    bool RoundTypedDecimals() const { return m_round; }
    void SetRoundTypedDecimals(bool on) { m_round = on; }
    // The range a typed value is brought into when the edit is left; both 0: no range.
    void SetRange(int64_t minUnits, int64_t maxUnits);
    int64_t MinValue() const { return m_min; }
    int64_t MaxValue() const { return m_max; }

    // The text shown without the focus, and the one to type over.
    QString DisplayText() const;
    QString EditText() const;

signals:
    // The value changed: typed, set or brought into the range.
    void ValueChanged(int64_t units);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    void typed(const QString& text);
    void showValue();
    int64_t bounded(int64_t units) const;

    int64_t m_value = 0;
    int64_t m_min = 0;
    int64_t m_max = 0;
    QString m_displayFormat;
    int m_decimals = 2;
    bool m_round = false;
    bool m_editing = false;
};
