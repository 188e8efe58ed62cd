/*
 * Asks for one or two short texts in a small modal window. RunInputBox builds the box on its
 * stack, fills the prompts, hides the fields it does not use, calls FormShow to handle password
 * prompts and fit long ones, and runs it through ExecModal. The order matters: FormShow works once
 * and takes the prompts and hidden fields as they then stand. The callers at the end use the typed
 * texts just when the result is mrOK.
 */
#include "controls/QmvInputBox.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>

#include "base/QmvApp.h"
#include "base/QmvWarning.h"
#include "controls/HouseColours.h"
#include "controls/QmvColorButton.h"
#include "controls/QmvHtmlLabel.h"
#include "controls/QmvHtmlList.h"
#include "controls/QmvModal.h"
#include "controls/QmvPanel.h"
#include "controls/TypedValueEdit.h"

namespace {

// Points at a box on RunInputBox's stack, so it is cleared before that function returns.
TeQmvInputBox* g_current = nullptr;

// An edit that does not select its text when it gets the focus.
class PlainEdit : public TTypedLineEdit {
public:
    using TTypedLineEdit::TTypedLineEdit;

protected:
    void focusInEvent(QFocusEvent* e) override {
        TTypedLineEdit::focusInEvent(e);
        // QLineEdit may select its text while it handles the focus, so this comes after the base
        // class.
        deselect();
    }
};

}  // namespace

TeQmvInputBox::TeQmvInputBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TeQmvInputBox"));
    setFixedSize(387, 262);
    FillBackground(this, kHouseCream);

    auto label = [this](int top) {
        auto* l = new QLabel(this);
        // A caller's prompt shows as typed, with any markup left as plain characters.
        l->setTextFormat(Qt::PlainText);
        l->setGeometry(8, top, 371, 16);
        return l;
    };
    auto edit = [this](int top, int left = 8, int width = 371) {
        QLineEdit* e = new PlainEdit(this);
        e->setGeometry(left, top, width, 21);
        return e;
    };
    lbPrompt1 = label(8);
    eInput1 = edit(24);
    lbPrompt2 = label(48);
    eInput2 = edit(64);
    lbPrompt3 = label(88);
    eInput3 = edit(104);
    lbPromptKwota = label(128);
    lbPromptKwota->setGeometry(8, 128, 180, 16);
    ceKwota = edit(144, 8, 180);
    lbPromptData = label(128);
    // Two halves of one row: 8 to 188 and 199 to 379, which leaves the usual 8 pixels before 387.
    lbPromptData->setGeometry(199, 128, 180, 16);
    deData = new QDateEdit(this);
    deData->setGeometry(199, 144, 180, 21);
    deData->setCalendarPopup(true);
    lbPromptCB = label(172);
    cb = new TqmvHTMLComboBox(this);
    cb->setGeometry(8, 188, 371, 22);
    cbBool = new TqmvHtmlCheckBox(this);
    cbBool->setGeometry(8, 214, 371, 18);

    pBottom = new TqmvPanel(this);
    pBottom->setGeometry(0, 262 - 30, 387, 30);
    qmvColorButton1 = new TqmvColorButton(bkOK, pBottom);
    qmvColorButton1->SetColor(clWhite);
    // Positions inside pBottom, so the buttons move with the panel when fitPrompts shifts it.
    qmvColorButton1->setGeometry(108, 3, 80, 25);
    qmvColorButton2 = new TqmvColorButton(bkCancel, pBottom);
    qmvColorButton2->SetColor(clWhite);
    qmvColorButton2->setGeometry(198, 3, 80, 25);
    connect(qmvColorButton1, &TqmvCustomColorButton::OnClick, this, &TeQmvInputBox::qmvColorButton1Click);
}

TeQmvInputBox::~TeQmvInputBox() = default;

TeQmvInputBox* TeQmvInputBox::Current() { return g_current; }

void TeQmvInputBox::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
    eInput1->setFocus();
}

void TeQmvInputBox::FormShow() {
    // A box run by RunInputBox comes here twice, before ExecModal and again from showEvent. A
    // second pass would take another "#" off "##PIN".
    if (m_prepared) return;
    m_prepared = true;
    const std::pair<QLabel*, QLineEdit*> fields[] = {{lbPrompt1, eInput1}, {lbPrompt2, eInput2}, {lbPrompt3, eInput3}};
    for (const auto& [prompt, input] : fields) {
        const QString text = prompt->text();
        if (!text.startsWith(u'#')) continue;
        prompt->setText(text.mid(1, 199));
        input->setEchoMode(QLineEdit::Password);
        input->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));  // '*'
    }
    fitPrompts();
}

void TeQmvInputBox::fitPrompts() {
    for (QLabel* prompt : {lbPrompt1, lbPrompt2, lbPrompt3}) {
        // isHidden, not isVisible: before the window is shown, isVisible is false for all its
        // children.
        if (prompt->isHidden() || prompt->text().isEmpty()) continue;
        prompt->setWordWrap(true);
        const QRect was = prompt->geometry();
        const int more = prompt->heightForWidth(was.width()) - was.height();
        if (more <= 0) continue;
        // Direct children alone: the buttons travel inside pBottom and would otherwise shift
        // twice. With a prompt that needs 48 pixels instead of 16, more is 32: eInput1 goes from
        // 24 to 56, pBottom from 232 to 264, and the window grows from 262 to 294. Later prompts
        // are read after this move.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (w != prompt && w->y() >= was.bottom()) w->move(w->x(), w->y() + more);
        prompt->resize(was.width(), was.height() + more);
        setFixedSize(width(), height() + more);
    }
}

void TeQmvInputBox::qmvColorButton1Click() {
    if (cb->isHidden() || cb->Count() == 0 || cb->ItemIndex() >= 0) return;
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(),
                    QStringLiteral("Wybierz jakiś elementy z listy!") + CRLF + lbPromptCB->text(), QMessageBox::Ok,
                    this);
    ExecModal(box);
    // Set after the message, while the click is still being handled: mrNone takes back OK's
    // result, and the box stays open for a choice.
    SetPendingModalResult(this, mrNone);
}

// ---------------------------------------------------------------------------------------

namespace {

// Builds the box with the given prompts (an empty list of the second hides it), runs it.
int RunInputBox(const QString& caption, const QString& prompt1, const QString& text1, const QString* prompt2,
                const QString& text2, QString& out1, QString& out2,
                std::function<QString(const QString&)> refusal1 = {}) {
    TeQmvInputBox form;
    g_current = &form;
    form.setWindowTitle(caption);
    form.lbPrompt1->setText(prompt1);
    form.eInput1->setText(text1);
    if (auto* e = dynamic_cast<TTypedLineEdit*>(form.eInput1)) e->SetRefusal(std::move(refusal1));
    // A null prompt2 hides the second field; an empty text would still show its edit.
    const bool two = prompt2 != nullptr;
    form.lbPrompt2->setVisible(two);
    form.eInput2->setVisible(two);
    if (two) {
        form.lbPrompt2->setText(*prompt2);
        form.eInput2->setText(text2);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{form.lbPrompt3, form.eInput3, form.lbPromptKwota, form.ceKwota,
                                                      form.lbPromptData, form.deData, form.lbPromptCB, form.cb,
                                                      form.cbBool})
        w->hide();
    // Called here as well as from showEvent, so the box is ready even when a ModalRunner never
    // shows it.
    form.FormShow();
    const int r = ExecModal(form);
    out1 = form.eInput1->text();
    out2 = form.eInput2->text();
    g_current = nullptr;
    return r;
}

}  // namespace

QString InputText(const QString& caption, const QString& prompt, const QString& defaultText) {
    QString t1, t2;
    return RunInputBox(caption, prompt, defaultText, nullptr, QString(), t1, t2) == mrOK ? t1 : defaultText;
}

QString InputText(const QString& caption, const QString& prompt, const QString& defaultText,
                  std::function<QString(const QString&)> refusal) {
    QString t1, t2;
    return RunInputBox(caption, prompt, defaultText, nullptr, QString(), t1, t2, std::move(refusal)) == mrOK
               ? t1
               : defaultText;
}

TqmvInputBoxResult InputTextPair(const QString& caption, const QString& prompt1, const QString& text1,
                                 const QString& prompt2, const QString& text2) {
    TqmvInputBoxResult result;
    QString t1, t2;
    if (RunInputBox(caption, prompt1, text1, &prompt2, text2, t1, t2) == mrOK) {
        // Filled on OK alone: after a cancel the caller gets empty texts, not text1 and text2
        // back.
        result.Ok = true;
        result.Tekst1 = t1;
        result.Tekst2 = t2;
    }
    return result;
}
