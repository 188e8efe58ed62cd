#pragma once
// The tariff list window: the tariffs filtered by operator, the cost of a sample connection
// at a chosen hour, and the commands that add, change, clone and delete tariffs.
#include <QDialog>

#include "costmeter/SpisTaryf.h"

class QLabel;
class TCurrencyEdit;
class TqmvColorButton;
class TqmvHTMListbox;
class TqmvHtmlCheckBox;
class TqmvHtmlLabel;
class TqmvPanel;

namespace kosztomierz {

class TeTaryfyInternetowe : public QDialog {
    Q_OBJECT
public:
    // Builds the window; the sample hour is the present time (FormCreate).
    explicit TeTaryfyInternetowe(QWidget* parent = nullptr);

    void FormShow();
    void WypelnijListe();
    void lbClick();
    void cbclick();
    void bNowaTaryfaClick();
    void bZmienClick();
    void bSklonujClick();
    void bUsunClick();

    // The tariff of the selected line, or nullptr.
    TTaryfaInternetowa* Wybrana() const;
    TFiltrTaryf Filtr() const;

    TqmvHTMListbox* lb = nullptr;
    TqmvHtmlLabel* lbWyliczenie = nullptr;
    TCurrencyEdit* ceGodzina = nullptr;
    TCurrencyEdit* ceIleMinut = nullptr;
    TCurrencyEdit* ceCena = nullptr;
    TqmvHtmlCheckBox* cbTPSA = nullptr;
    TqmvHtmlCheckBox* cbNetia = nullptr;
    TqmvHtmlCheckBox* cbDialog = nullptr;
    TqmvHtmlCheckBox* cbInne = nullptr;
    TqmvColorButton* bNowaTaryfa = nullptr;
    TqmvColorButton* bZmien = nullptr;
    TqmvColorButton* bSklonuj = nullptr;
    TqmvColorButton* bUsun = nullptr;
    TqmvColorButton* bZamknij = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label5 = nullptr;
    TqmvPanel* pBottom = nullptr;
    TqmvPanel* qmvPanel1 = nullptr;
    TqmvPanel* qmvPanel2 = nullptr;
    TqmvPanel* qmvPanel3 = nullptr;
    TqmvPanel* qmvPanel4 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
};

// The tariff list window, modal; the lists are saved when it closes.
void PokazTaryfy(QWidget* parent = nullptr);

}  // namespace kosztomierz
