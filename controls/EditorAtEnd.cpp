/*
 * Closes an editor without asking, along one of three paths: unchanged, stored, or refused with
 * its texts logged. EndKeepingTyped takes a snapshot of the fields through FieldTexts before it
 * lets the typed values be taken, because taking them can alter what the fields show. FieldTexts
 * walks the child widgets and leaves it to two helpers to find a name and a text for each. The
 * snapshot is used only when the values are refused.
 */
#include "controls/EditorAtEnd.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <optional>

#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvWarning.h"
#include "base/QmvWarningModel.h"
#include "controls/ControlsLog.h"
#include "controls/QmvCurrencyEdit.h"
#include "controls/TypedValueEdit.h"

namespace {

// The typed edits are tried first, and an empty field name falls through to the accessible name.
// The casts are dynamic_cast because a class template such as TTypedSpin cannot carry the Q_OBJECT
// that qobject_cast needs.
QString fieldName(const QWidget* w) {
    if (auto* e = dynamic_cast<const TCurrencyEdit*>(w); e && !e->FieldName().isEmpty()) return e->FieldName();
    if (auto* s = dynamic_cast<const TTypedSpin<QSpinBox>*>(w); s && !s->FieldName().isEmpty()) return s->FieldName();
    if (auto* s = dynamic_cast<const TTypedSpin<QDoubleSpinBox>*>(w); s && !s->FieldName().isEmpty())
        return s->FieldName();
    return w->accessibleName();
}

// The text of a field; none for what is no field to type in.
std::optional<QString> fieldText(const QWidget* w) {
    if (auto* e = qobject_cast<const TCurrencyEdit*>(w)) {
        if (e->isReadOnly()) return std::nullopt;
        const QString t = e->text();
        // Text that differs from EditText() is returned just as typed, even when it is no valid
        // number.
        return t == e->EditText() ? e->DisplayText() : t;
    }
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        // A combo box's or a spin box's own edit is theirs.
        if (e->isReadOnly() || qobject_cast<const QComboBox*>(w->parentWidget()) ||
            qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            return std::nullopt;
        return e->text();
    }
    // The items of a list to choose from are the program's own mini-HTML.
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->isEditable() ? c->currentText() : HtmlNaTekst(c->currentText());
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) {
        if (s->isReadOnly()) return std::nullopt;
        return s->text();
    }
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) {
        if (t->isReadOnly()) return std::nullopt;
        return t->toPlainText();
    }
    // Buttons that cannot be checked fall through to the end and give no line.
    if (auto* b = qobject_cast<const QAbstractButton*>(w); b && b->isCheckable())
        return b->isChecked() ? QStringLiteral("tak") : QStringLiteral("nie");
    return std::nullopt;
}

}  // namespace

QStringList FieldTexts(const QWidget* within) {
    QStringList lines;
    if (!within) return lines;
    const QWidget* window = within->window();
    for (const QWidget* w : within->findChildren<QWidget*>()) {
        // findChildren also returns the widgets of dialogs that are children of this one;
        // comparing the windows leaves those out.
        if (w->window() != window || !w->isVisibleTo(within)) continue;
        const std::optional<QString> text = fieldText(w);
        if (!text) continue;
        QString name = fieldName(w);
        if (name.isEmpty())
            if (auto* b = qobject_cast<const QAbstractButton*>(w)) {
                // A tick box without a name goes by its caption, cleared of the shortcut mark and
                // the closing colon, since ": " is added below: "&Pilne:" gives "Pilne: tak".
                name = HtmlNaTekst(b->text()).remove(u'&').trimmed();
                if (name.endsWith(u':')) name.chop(1);
            }
        lines << (name.isEmpty() ? *text : name + QStringLiteral(": ") + *text);
    }
    return lines;
}

void EndKeepingTyped(QDialog& editor, bool changed, const std::function<bool()>& store, const QWidget* fields) {
    if (!changed) {
        qCInfo(lcControls) << "The editor" << editor.windowTitle() << "ends unanswered: nothing in it changed";
        editor.reject();
        return;
    }
    // The texts as they were typed: a value refused below gives way to the one before.
    const QStringList texts = FieldTexts(fields ? fields : &editor);
    bool stored = false;
    try {
        // The order matters: store() reads values that TakeTypedValues has accepted, and is not
        // called when that returns false. An exception from either leaves stored false and so ends
        // in the same path as a refusal.
        stored = TakeTypedValues(&editor) && store();
    } catch (...) {
        qCInfo(lcControls) << "The editor" << editor.windowTitle()
                           << "holds a value not valid:" << ExceptionMessage(std::current_exception());
    }
    if (stored) {
        qCInfo(lcControls) << "The editor" << editor.windowTitle() << "ends as its OK: what was typed is kept";
        // done() is called directly, so the editor's accept() and whatever it might ask are not
        // run.
        editor.done(mrOK);
        return;
    }
    qCInfo(lcControls) << "The editor" << editor.windowTitle() << "ends unanswered: a value in it is not valid";
    // The log gets the texts from the snapshot, not what the fields hold after the refusal.
    LogLostMessage(editor.windowTitle() + QStringLiteral(": ") + CRLF + texts.join(CRLF) + CRLF);
    editor.reject();
}
