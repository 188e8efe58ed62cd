#pragma once
// The splash window that both programs show while they start (product name, description,
// version and build date of the program file, its icon, the maker's contact block, and the
// status line on which the loading units announce themselves), and the about box, which is
// the same window with a dialog frame.
#include <QDialog>
#include <QLabel>

class QTimer;
class TVersionLabel;
class TqmvHtmlLabel;
class TqmvPanel;

class TeDm_Splash : public QDialog {
    Q_OBJECT
public:
    explicit TeDm_Splash(QWidget* parent = nullptr);

    // The 1 s timer: the first tick closes the splash window (not the about box), or the first
    // tick after a dialog over it (its child) is closed.
    void Timer1Timer();
    bool AboutMode() const { return m_about; }
    void SetAboutMode(bool on);

    TqmvPanel* qmvPanel1;
    TqmvPanel* qmvPanel2;
    TqmvPanel* qmvPanel7;
    TVersionLabel* VersionLabel3;
    TVersionLabel* VersionLabel4;
    QLabel* Image1;
    TVersionLabel* VersionLabel1;
    TVersionLabel* VersionLabel2;
    TqmvHtmlLabel* lbKontakt;
    QLabel* lbLogo;
    QLabel* lbCo;
    QTimer* Timer1;
    int Timer1Tag = 0;

protected:
    void showEvent(QShowEvent*) override;

private:
    bool m_about = false;
};

// The splash window while it exists (nullptr otherwise).
TeDm_Splash* SplashWindow();

// Creates the splash window when needed, shows it when hidden, paints it at once.
void ShowSplash();
// Puts a text into the status line (creating the window when needed, which then shows
// itself) and paints it at once.
void SetSplashText(const QString& text);
// "Przygotowuję program..." when the splash window is on the screen.
void SplashPreparing();
// The about box: the same window with a frame, modal; it stays (hidden) afterwards.
void ShowAboutBox();
// Frees the window (at the end of the program).
void FreeSplash();
