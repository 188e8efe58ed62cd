#pragma once
// Edits that refuse some typed values. A value is taken when the typing ends: on leaving the
// edit, or at once when a button that takes the window's values (OK, "Zastosuj") is clicked
// first. A refusal made on leaving the edit is told a moment later; until it has been told
// and closed, the edit holds such a button back too, whichever came first, the leaving or
// the click.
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
