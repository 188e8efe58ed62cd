#pragma once
// The update wizard: proxy settings, the index of the update server, the choice of files,
// the downloads. The work lives in TAktualizacja (autoakt.h); the window shows it.
#include <QDialog>
#include <QLineEdit>
#include <vector>

#include "controls/TypedValueEdit.h"
#include "maintenance/autoakt.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TqmvHTMListbox;
class TqmvHtmlLabel;
class TqmvWizardFrame;

namespace konserwacja {

// The proxy's port: a typed port that is no whole number from 1 to 65535 is not taken. The
// typing ends on leaving the edit (the refusal told a moment later, the focus back in the
// edit), on Enter, or at a click of a button that takes the window's values (told at once);
// a refused port gives way to the one the edit held before the typing.
class TEdycjaPortu : public TTypedLineEdit {
    Q_OBJECT
public:
    explicit TEdycjaPortu(QWidget* parent = nullptr) : TTypedLineEdit(parent) {}

    QString Refusal(const QString& text) const override;
    QString Taken(const QString& text) const override;
    // The window closes: a refused port typed and not yet told is told now, once.
    void Zamykanie() { TakeValueAtClose(); }
};

// Runs the wizard for a program ("Kosztomierz", "Zapamietak"); true when it ended with OK
// (the day is then remembered as the last update).
bool AutomatycznaAktualizacja(const QString& NazwaAplikacji);
// What follows an OK ending: the day remembered and the advice to restart.
void PoAktualizacji(const QString& NazwaAplikacji);

class TeAutoAktualizacja : public QDialog {
    Q_OBJECT
public:
    explicit TeAutoAktualizacja(const QString& NazwaAplikacji, QWidget* parent = nullptr);
    ~TeAutoAktualizacja() override;

    TqmvWizardFrame* Frame() const { return m_frame; }
    TAktualizacja& Aktualizacja() { return m_akt; }
    // A transfer is running.
    bool Zajety() const { return m_zajety; }

    QLineEdit *eNazwa, *eProxyHost, *eProxyUser, *eProxyPass;
    TEdycjaPortu* eProxyPort;
    QGroupBox* gbProxy;
    TqmvHtmlLabel *lbOstatnia, *lbInfo, *lbDataInfo;
    QLabel *lbHttp, *lbNazwaPliku, *lbUrl, *lbGot, *lbGet;
    TqmvHTMListbox* lb;
    QCheckBox* cbWykonajKopieZapasowa;
    QProgressBar* pb;
    QPushButton* bZamknij;

    // The proxy as the page shows it (no proxy while the group is unchecked).
    TProxy ProxyZFormularza() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void wczytajUstawienia();
    void zapiszUstawienia();
    void stronaWejscie(int strona);
    void pobierzIndeks();
    void pobierzPliki();
    void zakoncz(int wynik);

    TAktualizacja m_akt;
    TqmvWizardFrame* m_frame;
    std::vector<TPozycjaIndeksu> m_pozycje;
    bool m_zajety = false;
    bool m_zamknijPoPowrocie = false;
    // The stored proxy password could not be opened: it stays as stored until one is typed.
    bool m_hasloNieczytelne = false;
    bool m_hasloWpisane = false;  // the field changed since the settings were read
    bool m_powiedzianoOHasle = false;  // that a typed password cannot be kept was told
};

// What the proxy password field shows when the stored password cannot be opened.
inline const QString kHasloNieczytelne = QStringLiteral("(nie mogę odczytać zapisanego hasła)");

}  // namespace konserwacja
