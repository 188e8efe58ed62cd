#pragma once
// The installer wizard ("/instaluj") and the entry points the common start-up calls for
// "/instaluj" and "/sprzatator".
#include <QDialog>
#include <functional>
#include <memory>

#include "maintenance/Instalator.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class TRarBar;
class TqmvClickableLabel;
class TqmvHTMListbox;
class TqmvHtmlCheckListBox;
class TqmvHtmlLabel;
class TqmvWizardFrame;

namespace konserwacja {

// The restart the last page offers: the default asks the system (systemctl reboot, which
// asks for the user's authorisation where needed); tests always put a fake here. Returns the
// one before; nullptr puts the default back.
using TRestartSystemu = std::function<void()>;
TRestartSystemu UstawRestartSystemu(TRestartSystemu restart);
void RestartSystemu();

// The pre-printed forms dialog, opened from the installer's menu ("Zamów formularze
// przelewu..."). Until one is set the menu item is disabled.
void UstawFormularzePrzelewu(std::function<void(QWidget* parent)> open);

class TeInstaluj_MainForm : public QDialog {
    Q_OBJECT
public:
    // firstArgument: the first argument of the command line; an existing folder there is
    // the source folder, else the program's folder is.
    explicit TeInstaluj_MainForm(const QString& firstArgument = QString(), QWidget* parent = nullptr);
    ~TeInstaluj_MainForm() override;

    // Receives the splash line's texts (nothing by default).
    std::function<void(const QString&)> SplashText;

    TInstalator& Model() { return *m_model; }
    TqmvWizardFrame* Frame() const { return m_frame; }
    // The target folder (the folder edit); setting it rebuilds the file list on its page.
    QString TargetFolder() const;
    void SetTargetFolder(const QString& folder);

    QRadioButton* rbZainstaluj;
    QRadioButton* rbOdinstaluj;
    QCheckBox* cbNoweProgramy;
    QCheckBox* cbNoweWersje;
    QCheckBox* cbJuzZainstalowane;
    TqmvHtmlCheckListBox* lb;
    QLineEdit* de;
    TqmvHTMListbox* lbPliki;
    TqmvHtmlLabel* lbIle;
    QCheckBox* cbSkrotyNaPulpicie;
    QCheckBox* cbSkrotyWMenuStart;
    QCheckBox* cbPotwierdzaj;
    QLabel* lbProgram;
    QLabel* lbData;
    QLabel* lbOpis;
    QLabel* lbZ;
    QLabel* lbDo;
    QLabel* lbPostep;
    TRarBar* pgPliki;
    QPlainTextEdit* mRaport;
    QCheckBox* cbRestart;
    TqmvClickableLabel* lbMenu;

    // The page names.
    static QStringList PageNames();

    void done(int result) override;

protected:
    void showEvent(QShowEvent*) override;

private:
    bool canLeave(int page);
    void pageEntered(int page);
    void szukajProgramow();
    void zbierzPliki();
    void kopiuj();
    void zaznaczZBoxow();
    void pokazZaznaczenia();
    void finish();
    void splash(const QString& text);

    std::unique_ptr<TInstalator> m_model;
    TqmvWizardFrame* m_frame;
    bool m_shown = false;
    bool m_closeAllowed = false;
};

void UruchomInstalator();
void UruchomSprzatator();
// Hooks both into the common start-up's "/instaluj" and "/sprzatator".
void ZarejestrujInstalator();

}  // namespace konserwacja
