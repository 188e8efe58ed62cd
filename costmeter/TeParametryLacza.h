#pragma once
// The link-parameters window of one dial-up entry: its tariff, packages and billing day on
// the first page, the system's side of the connection on the second. What it does lives in
// TParametryLacza; the window shows its texts and hands the clicks over.
#include <QDialog>
#include <QStringList>
#include <memory>

#include "costmeter/ParametryLacza.h"

class QLabel;
class QTabWidget;
class TCurrencyEdit;
class TqmvColorButton;
class TqmvHTMLComboBox;
class TqmvHtmlCheckBox;
class TqmvHtmlLabel;
class TqmvPanel;

namespace kosztomierz {

class TeParametryLacza : public QDialog {
    Q_OBJECT
public:
    TeParametryLacza(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend = nullptr, QWidget* parent = nullptr);
    ~TeParametryLacza() override;

    TParametryLacza& Model() { return *m_m; }

    void FormShow();
    void WypelnijTaryfy();
    void cbTaryfyClick();
    void bkOKClick();
    void bZmienTaryfyClick();
    void bUstawNazweHasloClick();
    void bUstawDomyslneClick();
    void bUstawNrTelefonuClick();
    void qmvColorButton1Click();
    void qmvColorButton2Click();
    // The program ends with nobody to answer: a changed tariff page with a tariff chosen is
    // stored as OK stores it, otherwise nothing is (see EndKeepingTyped).
    Q_INVOKABLE void endKeepingTyped();

    // The tariff list window that bZmienTaryfy opens (PokazTaryfy by default).
    std::function<void(QWidget* parent)> PokazTaryfyOkno;

    QTabWidget* pc = nullptr;
    QWidget* tsTaryfy = nullptr;
    QWidget* tsLaczenie = nullptr;
    QLabel* lbNazwa = nullptr;
    QLabel* lbTelefon = nullptr;
    QLabel* lbUser = nullptr;
    QLabel* lbHaslo = nullptr;
    TqmvHTMLComboBox* cbTaryfy = nullptr;
    TqmvHtmlLabel* lbOpisTaryfy = nullptr;
    TqmvHtmlCheckBox* cbRyczaltPodstawowy = nullptr;
    TqmvHtmlCheckBox* cbRyczaltSpecjalny = nullptr;
    QLabel* lbOpisRyczaltuPodstawowego = nullptr;
    QLabel* lbOpisRyczaltuSpecjalnego = nullptr;
    TCurrencyEdit* ceDzienRozliczenia = nullptr;
    TqmvColorButton* bZmienTaryfy = nullptr;
    TqmvHtmlCheckBox* cbDomyslne = nullptr;
    TqmvColorButton* bUstawDomyslne = nullptr;
    TqmvColorButton* bUstawNazweHaslo = nullptr;
    TqmvHtmlLabel* lbUwagaOHasle = nullptr;
    QLabel* lbUwagaOWpisie = nullptr;  // where the entry is changed when no editor is there
    TqmvColorButton* bUstawNrTelefonu = nullptr;
    TqmvHtmlCheckBox* cbAutoConnect = nullptr;
    TqmvColorButton* qmvColorButton2 = nullptr;
    TqmvHtmlCheckBox* cbAutoDisconnect = nullptr;
    TqmvHtmlCheckBox* cbExitDisconnect = nullptr;
    TqmvColorButton* qmvColorButton1 = nullptr;
    TqmvColorButton* bkOK = nullptr;
    TqmvColorButton* bAnuluj = nullptr;
    TqmvPanel* qmvPanel1 = nullptr;
    TqmvPanel* qmvPanel2 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void pokazTaryfe();
    void pokazLaczenie();

    std::unique_ptr<TParametryLacza> m_m;
    bool m_pokazane = false;
    // The texts of the tariff page's fields once the form was filled (OK stores that page).
    QStringList m_tekstyPokazane;
};

// The window for an item, on the tariff page (0, or any value but 1) or the dialing page (1);
// true when it closed with OK. nullptr gives false without a window.
bool PokazParametryLacza(TDialupItem* Item, int Page, std::shared_ptr<ras::IRasBackend> backend = nullptr,
                         QWidget* parent = nullptr);

}  // namespace kosztomierz
