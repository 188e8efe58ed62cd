#pragma once
// The number edit of the forms: it holds an exact value in 1/10000 (the money type), shows it
// through a display format ("00:00" shows 800 as "08:00", `0.00" zł"` shows 0,3 as "0,30 zł")
// and, while it has the focus, as a plain number to type over: a minus, digits and one
// decimal comma (a point becomes a comma) with at most DecimalPlaces decimals, or with any
// number of them, rounded, when RoundTypedDecimals is on. Any key stays in the text; a typed
// value is taken when the typing ends (leaving the edit, Enter in it, TakeValue, the focus
// moving on in its window while it was away), and then shown through the display format. A
// text that is no such number, a value outside the edit's range or an hour that is none is
// not taken: the edit tells why, naming its field (and the range's unit, when it has unit
// forms), and goes back to the value it had.
#include <QLineEdit>
#include <QStringList>
#include <cstdint>

#include "controls/TypedValueEdit.h"

class TCurrencyEdit : public QLineEdit, public ITypedValueEdit {
    Q_OBJECT
public:
    explicit TCurrencyEdit(QWidget* parent = nullptr);

    // The value in 1/10000 (a value of 8 is 80000), as typed so far (the last text typed
    // that was a number the edit takes).
    int64_t Value() const { return m_value; }
    // The value last taken: set, or typed and taken when the typing ended. While a value is
    // typed, the one it would replace.
    int64_t TakenValue() const { return m_accepted; }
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
    // The largest value of 14 digits and four places, in units: what the edit reads at most.
    static constexpr int64_t kNajwiecejJednostek = int64_t(999999999999999999);
    // The units of a whole number (8 is 80000).
    static constexpr int64_t Jednostki(int64_t whole) { return whole * 10000; }

    // The range a typed value must keep; both 0: no range. A refusal of a value out of the
    // range, a value below zero among them, names it ("Wpisz wartość od 0 do 31."); without a
    // range, a number beyond what the edit reads is refused naming that.
    void SetRange(int64_t minUnits, int64_t maxUnits);
    int64_t MinValue() const { return m_min; }
    int64_t MaxValue() const { return m_max; }
    // The value is a time of day typed as HHMM (hours 0 to 23, minutes 0 to 59).
    void SetTimeOfDay(bool on) { m_timeOfDay = on; }
    bool TimeOfDay() const { return m_timeOfDay; }
    // The value is a duration typed as HMMSS (hours as the range takes them, minutes and
    // seconds 0 to 59).
    void SetDuration(bool on) { m_duration = on; }
    bool Duration() const { return m_duration; }
    // A value below zero is not taken (money and counts that cannot be negative).
    void SetNotNegative(bool on) { m_notNegative = on; }
    bool NotNegative() const { return m_notNegative; }
    // The unit after the number in its Polish number forms (for 1, 2 to 4, 5 and more): the
    // display format then gives the number alone ("1 minuta", "2 minuty", "5 minut").
    void SetUnitForms(const QString& form1, const QString& form2to4, const QString& form5plus);

    // The field a refusal names ("" for none).
    void SetFieldName(const QString& name) { m_field = name; }
    QString FieldName() const { return m_field; }

    // Why a value cannot be taken ("" when it can).
    QString Refusal(int64_t units) const;
    // Ends the typing as leaving the edit does, with the reason told at once: false when the
    // typed value could not be taken (the edit then holds the value it had before), and
    // while the refusal of a value typed before leaving the edit is still to be told or open.
    bool TakeValue() override { return m_typed.TakeValue(); }
    void TakeValueAtClose() override { m_typed.TakeValueAtClose(); }

    // The text shown without the focus, and the one to type over.
    QString DisplayText() const;
    QString EditText() const;

signals:
    // The value changed: typed, set, or put back after a value that could not be taken.
    void ValueChanged(int64_t units);
    // The value taken changed: set, or typed and taken when the typing ended.
    void ValueTaken(int64_t units);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void take(int64_t units);
    QString refusal(int64_t units) const;
    bool ranged() const { return m_min != 0 || m_max != 0; }
    // "Wpisz wartość od … do …."
    QString rangeRefusal() const;
    // The same for the most the edit reads, where it has no range.
    QString limitRefusal() const;
    // "Wpisz czas od … do … jako godziny, minuty i sekundy …" (without "od … do" where the
    // edit has no range).
    QString durationRefusal() const;
    // Why a typed text is no number the edit takes as it is, the field named ("" when it is
    // one); its value in units.
    QString textRefusal(const QString& text, int64_t& units) const;
    // " minut" of a value, as the unit forms give it; "" without them.
    QString unit(int64_t units) const;
    void typed(const QString& text);
    void showValue();

    int64_t m_value = 0;
    int64_t m_accepted = 0;  // the value before typing began
    int64_t m_min = 0;
    int64_t m_max = 0;
    QString m_displayFormat;
    QString m_field;
    QString m_textRefusal;  // the typed text is no number the edit takes
    QStringList m_unitForms;
    int m_decimals = 2;
    bool m_round = false;
    bool m_editing = false;
    bool m_timeOfDay = false;
    bool m_duration = false;
    bool m_notNegative = false;
    TTypedValue m_typed;
};
