#pragma once
// Edits that refuse some typed values. Every key typed stays in the edit's text; a value is
// taken, or refused and the value before it kept, when the typing ends: on leaving the
// edit, on Enter in it, or at once when a button that takes the window's values (OK,
// "Zastosuj") is clicked first. A refusal made on leaving the edit is told a moment later;
// until it has been told and closed, the edit holds such a button back too, whichever came
// first, the leaving or the click.
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

class QFocusEvent;
class QKeyEvent;
class QWidget;

class ITypedValueEdit {
public:
    // Ends the typing as leaving the edit does, with the reason told at once: false when the
    // typed value cannot be taken (the edit then holds the value it had before), and while
    // the refusal of a value typed before leaving the edit is still to be told or open.
    virtual bool TakeValue() = 0;
    // Its window closes: a refusal still to be told is told now, once; a value still being
    // typed is taken, or refused and told, as TakeValue does.
    virtual void TakeValueAtClose() { TakeValue(); }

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

// The typing of a value, the same for every edit of a typed value: every key stays in the
// text, and the typing ends on leaving the edit, on Enter in it, at TakeValue (a button that
// takes the window's values) or at the window's close. The text is then taken, or refused:
// the edit shows the value it had before the typing and the refusal, naming the field, is
// told (a moment later when the edit was left, at once otherwise). The edit says what its
// text is worth through the hooks and passes its keys and focus-outs here.
class TTypedValue {
public:
    struct Hooks {
        // Why the typed text cannot be taken, naming the field ("" when it can).
        std::function<QString()> refusal;
        // The typed text becomes the value.
        std::function<void()> take;
        // The edit shows the value it had before the typing.
        std::function<void()> restore;
    };
    TTypedValue(QWidget* edit, Hooks hooks);
    TTypedValue(const TTypedValue&) = delete;
    TTypedValue& operator=(const TTypedValue&) = delete;

    // A key changed the text: the typing is on.
    void Typed() { m_typing = true; }
    bool Typing() const { return m_typing; }
    // ITypedValueEdit::TakeValue and TakeValueAtClose.
    bool TakeValue();
    void TakeValueAtClose();
    // Enter or Return ending the typing with a refusal: the key is used up (true).
    bool EnterRefused(QKeyEvent* e);
    // A focus-out ends the typing, unless another window or a menu took the focus for a while.
    static bool EndsTyping(const QFocusEvent* e);
    // The typing ends as leaving the edit ends it (nothing when there was no typing).
    void Left();

private:
    // Ends the typing: the text taken (true), or the value before shown and the refusal told,
    // at once or a moment later.
    bool endTyping(bool tellAtOnce);

    QWidget* m_edit;
    Hooks m_hooks;
    bool m_typing = false;
    TRefusalOnLeaving m_refusal;
};

// Calls `movedOn` when the focus goes to another widget of the edit's window while the edit
// does not have it. An edit left for another window or a menu gets no focus-out when the
// focus moves on inside its window meanwhile (a message closed, the window active again): its
// typing ends there.
void OnFocusMovedOn(QWidget* edit, std::function<void()> movedOn);

// A refusal ("Wpisz wartość od 1 do 31.") naming the field it is about: "W polu „dziennie”
// wpisz wartość od 1 do 31."; the refusal alone for an edit without a name.
QString RefusalInField(const QString& field, const QString& why);

// The refusal of a number with more decimal places than a field takes: "Wpisz liczbę z
// najwyżej 2 miejscami po przecinku.", "Wpisz liczbę całkowitą." for none.
QString RefusalOfPlaces(int places);

// The shape of a typed number: an optional minus, then digits with at most one decimal
// separator among them (a comma; a point too where pointToo).
struct NumberShape {
    bool number = false;   // the text holds nothing else
    qsizetype digits = 0;  // before the separator
    qsizetype places = 0;  // after it
};
NumberShape ShapeOfNumber(QStringView text, bool pointToo);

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
    // Why a typed text cannot be taken ("" when it can), naming the field.
    virtual QString Refusal(const QString& text) const = 0;
    bool TakeValue() override { return m_typed.TakeValue(); }
    void TakeValueAtClose() override { m_typed.TakeValueAtClose(); }

protected:
    void stepBy(int steps) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // The number of a text, without the prefix and the suffix.
    QString number(const QString& text) const;
    // "Wpisz wartość od min do max." naming the field.
    QString rangeRefusal(const QString& min, const QString& max) const;

private:
    QString m_field;
    TTypedValue m_typed;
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
// comma); a number out of the range or with more than decimals() places is refused.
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

// A line edit of a typed text (a port, a day of the month): any text can be typed; when the
// typing ends a text Refusal refuses gives way to the one the edit held before the typing,
// its reason told, and a text taken is shown as Taken gives it.
class TTypedLineEdit : public QLineEdit, public ITypedValueEdit {
    Q_OBJECT
public:
    explicit TTypedLineEdit(QWidget* parent = nullptr);

    // Why a typed text cannot be taken, naming the field ("" when it can); by default what
    // SetRefusal gave, or nothing.
    virtual QString Refusal(const QString& text) const { return m_refusalOf ? m_refusalOf(text) : QString(); }
    void SetRefusal(std::function<QString(const QString&)> refusal) { m_refusalOf = std::move(refusal); }
    // The text a typed text is kept as once taken.
    virtual QString Taken(const QString& text) const { return text; }
    bool TakeValue() override { return m_typed.TakeValue(); }
    void TakeValueAtClose() override { m_typed.TakeValueAtClose(); }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    std::function<QString(const QString&)> m_refusalOf;
    QString m_before;  // the text before the typing began
    TTypedValue m_typed;
};
