#pragma once
// An editor of the user's data open when the program ends with nobody to answer (an end
// signal): it ends as its OK would when something in it changed and every value is valid,
// so what was typed is stored; otherwise nothing of it is stored, and when a value was not
// valid the window's title and its fields' texts are logged as a message nobody answered.
// An editor takes part through an invokable slot `endKeepingTyped()` (the end calls it
// instead of closing the window unanswered) that calls EndKeepingTyped.
#include <QStringList>
#include <functional>

class QDialog;
class QWidget;

// The fields of `within` that can be typed in and show there (a page hidden behind another
// still shows its own: line edits, combo boxes, spin boxes, tick boxes), one line each in the order they were made: the field's name first where it has
// one (a typed edit's field name, else its accessible name). A number edit holding its value
// gives the value as it shows it without the focus, so a focus that came and went changes
// nothing.
QStringList FieldTexts(const QWidget* within);

// Ends the editor: unchanged, as unanswered; changed, its typed values are taken and `store`
// does what OK does, without asking (false, or a raise: a value is not valid, nothing stored),
// then the editor ends as OK ends it (mrOK); a value not valid logs the title and the fields'
// texts (of `fields`, else the whole editor, as they were typed) and the editor ends
// unanswered.
void EndKeepingTyped(QDialog& editor, bool changed, const std::function<bool()>& store,
                     const QWidget* fields = nullptr);
