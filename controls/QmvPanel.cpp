/*
 * Sets up small Qt widgets: panels and buttons get their colours, and the edit and the combo box
 * complete typed text inline, ignoring case.
 */
#include "controls/QmvPanel.h"

#include <QCompleter>

#include "controls/HouseColours.h"

TqmvPanel::TqmvPanel(QWidget* parent) : QFrame(parent) {
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(false);
}

void TqmvPanel::SetColor(TColor color) { FillBackground(this, color); }

void TqmvPanel::SetBorderWidth(int pixels) { setContentsMargins(pixels, pixels, pixels, pixels); }

void TqmvPanel::SetSingleBorder(bool on) {
    setFrameShape(on ? QFrame::Box : QFrame::NoFrame);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
}

TQmvRxSpeedButton::TQmvRxSpeedButton(QWidget* parent) : QToolButton(parent) {}

void TQmvRxSpeedButton::SetColor(TColor color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Button, ColorToQColor(color));
    setPalette(pal);
}

TqmvLuEdit::TqmvLuEdit(QWidget* parent) : QLineEdit(parent) {}

void TqmvLuEdit::SetLookup(const QStringList& lookup) {
    m_lookup = lookup;
    // The edit is the parent, so setCompleter deletes the previous completer when a new lookup
    // list comes.
    auto* c = new QCompleter(lookup, this);
    c->setCaseSensitivity(Qt::CaseInsensitive);
    c->setCompletionMode(QCompleter::InlineCompletion);
    setCompleter(c);
}

TqmvLuCombo::TqmvLuCombo(QWidget* parent) : QComboBox(parent) {
    // Must come first: completer() gives nullptr while the combo box is not editable.
    setEditable(true);
    // Enter on a text not in the list adds no line.
    setInsertPolicy(QComboBox::NoInsert);
    completer()->setCaseSensitivity(Qt::CaseInsensitive);
    completer()->setCompletionMode(QCompleter::InlineCompletion);
}

int TqmvLuCombo::AddItem(const QString& text, void* object) {
    addItem(text, QVariant::fromValue(object));
    return count() - 1;
}

void* TqmvLuCombo::ItemObject(int index) const {
    // A bad index, such as -1 for no choice, gives nullptr.
    return index >= 0 && index < count() ? itemData(index).value<void*>() : nullptr;
}
