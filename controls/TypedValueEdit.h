#pragma once
// Edits that refuse some typed values. A value is taken when the typing ends: on leaving the
// edit, on Enter in it, or at once when a button that takes the window's values (OK,
// "Zastosuj") is clicked first. A refusal made on leaving the edit is told a moment later;
// until it has been told and closed, the edit holds such a button back too, whichever came
// first, the leaving or the click.
#include <QSpinBox>
#include <QString>

class QWidget;

class ITypedValueEdit {
public:
    // Ends the typing as leaving the edit does, with the reason told at once: false when the
    // typed value cannot be taken (the edit then holds the value it had before), and while
    // the refusal of a value typed before leaving the edit is still to be told or open.
    virtual bool TakeValue() = 0;

protected:
    ~ITypedValueEdit() = default;
};

// Every such edit of the window that holds `widget` (not of the windows over it) takes its
// typed value; false at the first that cannot, its reason told.
bool TakeTypedValues(QWidget* widget);
// The same for a window that goes on closing whatever its edits say: every edit is asked,
// each refusal told, and a refused edit keeps the value it had before the typing.
void TakeTypedValuesAtClose(QWidget* widget);

// A refusal ("Wpisz wartość od 1 do 31.") naming the field it is about: "W polu „dziennie”
// wpisz wartość od 1 do 31."; the refusal alone for an edit without a name.
QString RefusalInField(const QString& field, const QString& why);

// A whole number with the spin box's prefix and suffix ("co 14 dni"). Any number can be
// typed; the value changes only when the typing ends, and a number out of the range is not
// taken: the box tells why (naming its field) and shows the value it had before.
class TTypedSpinBox : public QSpinBox, public ITypedValueEdit {
    Q_OBJECT
public:
    explicit TTypedSpinBox(QWidget* parent = nullptr);

    // The field named in a refusal.
    void SetFieldName(const QString& name) { m_field = name; }
    QString FieldName() const { return m_field; }
    // Why a typed text cannot be taken ("" when it can).
    QString Refusal(const QString& text) const;
    bool TakeValue() override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // The number of a text, without the prefix and the suffix.
    QString number(const QString& text) const;

    QString m_field;
    bool m_typing = false;
    bool m_refusalPending = false;  // refused on leaving the box, not yet told and closed
};
