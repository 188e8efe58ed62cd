#pragma once
// Edits that refuse some typed values. A value is taken when the typing ends: on leaving the
// edit, on Enter in it, or at once when a button that takes the window's values (OK,
// "Zastosuj") is clicked first. A refusal made on leaving the edit is told a moment later;
// until it has been told and closed, the edit holds such a button back too, whichever came
// first, the leaving or the click.
#include <QDoubleSpinBox>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <functional>

class QFocusEvent;
class QKeyEvent;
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

// The refusal an edit made when it was left: told once the focus has settled (or at once when
// its window closes first), then the edit takes the focus back to be mended. Until the message
// is closed the edit holds back whatever waits for its value.
class TRefusalOnLeaving {
public:
    // Tells why ("Wpisz …") for edit a moment from now.
    void Tell(QWidget* edit, const QString& why);
    // Tells the refusals still waiting now, without giving the edit the focus back.
    void TellNow();
    // A refusal waits to be told, or its message is open.
    bool Pending() const { return !m_waiting.isEmpty() || m_open > 0; }

private:
    void showNext(bool focusBack);

    QPointer<QWidget> m_edit;
    QStringList m_waiting;
    int m_open = 0;
};

// Calls `movedOn` when the focus goes to another widget of the edit's window while the edit
// does not have it. An edit left for another window or a menu gets no focus-out when the
// focus moves on inside its window meanwhile (a message closed, the window active again): its
// typing ends there.
void OnFocusMovedOn(QWidget* edit, std::function<void()> movedOn);

// A refusal ("Wpisz wartość od 1 do 31.") naming the field it is about: "W polu „dziennie”
// wpisz wartość od 1 do 31."; the refusal alone for an edit without a name.
QString RefusalInField(const QString& field, const QString& why);

// A formatted number for a message: its thousands separated by no-break spaces, so that the
// message never breaks a line inside it ("999 999 999").
QString NumberInMessage(QString number);

// The rules of a typed spin box (QSpinBox or QDoubleSpinBox): any number can be typed with
// its prefix and suffix; the value changes only when the typing ends, and a number the box
// refuses is not taken: the box tells why (naming its field) and shows the value it had before.
template <class Box>
class TTypedSpin : public Box, public ITypedValueEdit {
public:
    explicit TTypedSpin(QWidget* parent = nullptr);

    // The field named in a refusal.
    void SetFieldName(const QString& name) { m_field = name; }
    QString FieldName() const { return m_field; }
    // Why a typed text cannot be taken ("" when it can).
    virtual QString Refusal(const QString& text) const = 0;
    bool TakeValue() override;

protected:
    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // The number of a text, without the prefix and the suffix.
    QString number(const QString& text) const;
    // "Wpisz wartość od min do max." naming the field.
    QString rangeRefusal(const QString& min, const QString& max) const;

private:
    // The typing ends as leaving the box ends it.
    void left();

    QString m_field;
    bool m_typing = false;
    TRefusalOnLeaving m_refusal;
};

extern template class TTypedSpin<QSpinBox>;
extern template class TTypedSpin<QDoubleSpinBox>;

// A whole number ("co 14 dni"); a number out of the range is refused.
class TTypedSpinBox : public TTypedSpin<QSpinBox> {
    Q_OBJECT
public:
    explicit TTypedSpinBox(QWidget* parent = nullptr) : TTypedSpin<QSpinBox>(parent) {}

    QString Refusal(const QString& text) const override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

// A number with decimals ("2,5 mm w prawo"), typed with a decimal comma (a point becomes a
// comma) and at most decimals() places; a number out of the range is refused.
class TTypedDoubleSpinBox : public TTypedSpin<QDoubleSpinBox> {
    Q_OBJECT
public:
    explicit TTypedDoubleSpinBox(QWidget* parent = nullptr);

    QString Refusal(const QString& text) const override;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
};
