#pragma once
// Typing one or two short texts in a small modal window. A prompt that begins with "#"
// asks for a password: the "#" is not shown and the typed characters show as "*". A prompt
// too long for one line takes as many as it needs, the window growing with it.
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QDateEdit;
class TqmvPanel;
class TqmvColorButton;
class TqmvHTMLComboBox;
class TqmvHtmlCheckBox;

struct TqmvInputBoxResult {
    bool Ok = false;
    QString Tekst1, Tekst2, Tekst3;
};

class TeQmvInputBox : public QDialog {
    Q_OBJECT
public:
    explicit TeQmvInputBox(QWidget* parent = nullptr);
    ~TeQmvInputBox() override;

    // The window of the running InputText or InputTextPair; nullptr between calls.
    static TeQmvInputBox* Current();

    QLabel *lbPrompt1, *lbPrompt2, *lbPrompt3, *lbPromptKwota, *lbPromptData, *lbPromptCB;
    QLineEdit *eInput1, *eInput2, *eInput3, *ceKwota;
    QDateEdit* deData;
    TqmvHTMLComboBox* cb;
    TqmvHtmlCheckBox* cbBool;
    TqmvPanel* pBottom;
    TqmvColorButton* qmvColorButton1;  // OK
    TqmvColorButton* qmvColorButton2;  // Anuluj

    // Password prompts: "#" taken off (at most 199 characters shown), input masked.
    void FormShow();
    // OK refuses while the visible combo has lines and none is chosen.
    void qmvColorButton1Click();

protected:
    void showEvent(QShowEvent*) override;

private:
    // Each prompt shown whole: a longer one wraps, what is below it moves down.
    void fitPrompts();

    bool m_prepared = false;
};

// The typed text on OK, else the default text.
QString InputText(const QString& caption, const QString& prompt, const QString& defaultText);
// The same for a text `refusal` may refuse (it says why, naming the field; "" when the text
// can be taken): a refused text is told when the typing ends, the window stays open and the
// edit holds the text it had before.
QString InputText(const QString& caption, const QString& prompt, const QString& defaultText,
                  std::function<QString(const QString&)> refusal);
// Both texts on OK (Ok true, Tekst3 empty); otherwise Ok false and empty texts.
TqmvInputBoxResult InputTextPair(const QString& caption, const QString& prompt1, const QString& text1,
                                 const QString& prompt2, const QString& text2);
