#pragma once
// The cost meter's main window: the entries with their buttons and status, the pages
// "Start" (tariff and log), "Transfer" (chart and counters), "Raport" and "Opcje", the menus,
// the tray icon. Everything it does runs in TeMainController; the window shows the
// controller's texts and hands its clicks over.
#include <QMainWindow>
#include <QSystemTrayIcon>
#include <map>
#include <memory>

#include "costmeter/MainController.h"

class QAction;
class QCheckBox;
class QMenu;
class QProgressBar;
class QTabWidget;
class TCurrencyEdit;
class TElColorCombo;
class TQmvRxSpeedButton;
class TqmvClickableLabel;
class TqmvColorButton;
class TqmvHTMLComboBox;
class TqmvHTMListbox;
class TqmvHtmlLabel;
namespace ras {
class IRasBackend;
}

namespace kosztomierz {

class TSChart;

class TeMain : public QMainWindow, public IOknoKosztomierza {
    Q_OBJECT
public:
    // backend: the process's default when null.
    explicit TeMain(std::shared_ptr<ras::IRasBackend> backend = nullptr, QWidget* parent = nullptr);
    ~TeMain() override;

    TeMainController& Kontroler() { return *m_c; }

    // IOknoKosztomierza
    void Odswiez() override;
    void PokazOkno() override;
    void UkryjOkno() override;
    void MinimalizujOkno() override;
    bool TrayDostepny() const override;
    int AktywnaStrona() const override;
    void UstawAktywnaStrone(int strona) override;
    void TekstPowitalny(const QString& tekst) override;
    void OtworzFolder(const QString& folder) override;

    // The splash window's status line (set by the program).
    std::function<void(const QString&)> SplashText;

    // Controls.
    TqmvHtmlLabel* lbWybranaData = nullptr;
    TqmvHtmlLabel* lbCzas = nullptr;
    TqmvClickableLabel* qmvClickableLabel1 = nullptr;
    TqmvClickableLabel* qmvClickableLabel2 = nullptr;
    TqmvHtmlLabel* lbInfo = nullptr;
    TqmvHTMLComboBox* cbRas = nullptr;
    TqmvColorButton* bPolacz = nullptr;
    TqmvColorButton* bRozlacz = nullptr;
    TqmvColorButton* bLaczSystemowo = nullptr;
    QProgressBar* ggZostalo = nullptr;
    TQmvRxSpeedButton* QmvRxSpeedButton1 = nullptr;
    TQmvRxSpeedButton* QmvRxSpeedButton2 = nullptr;
    QTabWidget* pc = nullptr;
    TqmvHtmlLabel* lbTaryfa = nullptr;
    TqmvHTMListbox* lb = nullptr;
    TSChart* ch = nullptr;
    TqmvHtmlLabel* lbTDI = nullptr;
    TqmvHtmlLabel* lbTransfer = nullptr;
    TElColorCombo* cc1 = nullptr;
    TElColorCombo* cc2 = nullptr;
    TqmvHTMListbox* lbRaport = nullptr;
    QSystemTrayIcon* tray = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* Poczz1 = nullptr;
    // The options page, by control name.
    std::map<QString, QCheckBox*> CheckBoxes;
    std::map<QString, TCurrencyEdit*> Edits;
    // The menu commands by handler name ("Ustawieniataryf1Click").
    std::map<QString, QAction*> Akcje;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void zbudujGore(QWidget* rodzic);
    QWidget* zbudujLewy();
    QWidget* zbudujStart();
    QWidget* zbudujTransfer();
    QWidget* zbudujRaport();
    QWidget* zbudujOpcje();
    void zbudujMenu();
    void ustawDostepnoscPolecen();
    void opcjaZmieniona();
    // Writes the placement, the lists and the options (once).
    void zakoncz();

    std::unique_ptr<TeMainController> m_c;
    // What was last put into the controls, so a refresh touches only what changed.
    QStringList m_cbRas;
    QStringList m_poczz1;
    QStringList m_lb;
    std::vector<QString> m_lbRaport;
    int m_trayIcon = -1;
    bool m_zamkniete = false;
};

}  // namespace kosztomierz
