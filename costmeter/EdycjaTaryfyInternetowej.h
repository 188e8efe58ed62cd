#pragma once
// The tariff editor: one form for every field of one tariff. It writes to the tariff only
// when it is closed with OK.
#include <QDialog>
#include <QStringList>

#include "costmeter/FormularzTaryfy.h"

class QLabel;
class QLineEdit;
class TCurrencyEdit;
class TqmvColorButton;
class TqmvHtmlCheckBox;
class TqmvPanel;

namespace kosztomierz {

class TeEdycjaTaryfyInternetowej : public QDialog {
    Q_OBJECT
public:
    explicit TeEdycjaTaryfyInternetowej(QWidget* parent = nullptr);

    // The tariff edited; set before the form is shown.
    TTaryfaInternetowa* Taryfa = nullptr;

    // Every control takes its field (raises "3445.TR" without a tariff).
    void FormShow();
    // Checks and stores; the form stays open with the values typed when a check fails.
    void bOKClick();
    // The panels of the optional zones and packages show while their boxes are ticked.
    void cbClick();
    // The program ends with nobody to answer: a changed tariff whose values pass OK's checks
    // is stored as OK stores it (hours without a price too), otherwise nothing is (see
    // EndKeepingTyped).
    Q_INVOKABLE void endKeepingTyped();

    // The values as the controls hold them, and the other way round.
    TFormularzTaryfy Formularz() const;
    void UstawFormularz(const TFormularzTaryfy& F);

    QLineEdit* eNazwa = nullptr;
    QLineEdit* eOpis = nullptr;
    // Zone k: cePonPtDzienOd .. ceSobNiedzNocZaZainicjowanie; the boxes and panels of zones
    // 0 and 3 are nullptr.
    TCurrencyEdit* ceOd[LiczbaStref] = {};
    TCurrencyEdit* ceDo[LiczbaStref] = {};
    TCurrencyEdit* ceCoSekund[LiczbaStref] = {};
    TCurrencyEdit* ceCena[LiczbaStref] = {};
    TCurrencyEdit* ceZaZainicjowanie[LiczbaStref] = {};
    TqmvHtmlCheckBox* cbStrefa[LiczbaStref] = {};
    TqmvPanel* pStrefa[LiczbaStref] = {};

    TqmvHtmlCheckBox* cbRyczaltStandardowy = nullptr;
    TqmvPanel* pRyczaltStandardowy = nullptr;
    TCurrencyEdit* ceRyczaltStandardowyMinut = nullptr;
    TCurrencyEdit* ceRyczaltStandardowyCena = nullptr;
    TqmvHtmlCheckBox* cbRyczaltStandardowyPowtarzany = nullptr;
    TqmvHtmlCheckBox* cbRyczaltSpecjalny = nullptr;
    TqmvPanel* pRyczaltSpecjalny = nullptr;
    TCurrencyEdit* ceRyczaltSpecjalnyMinut = nullptr;
    TCurrencyEdit* ceRyczaltSpecjalnyCena = nullptr;
    TCurrencyEdit* ceRyczaltSpecjalnyOd = nullptr;
    TCurrencyEdit* ceRyczaltSpecjalnyDo = nullptr;

    TqmvPanel* pBottom = nullptr;
    TqmvColorButton* bOK = nullptr;
    TqmvColorButton* bAnuluj = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void budujStrefy(int pierwsza, int y);
    // An edit whose value cannot be taken (a refusal to tell), else nullptr.
    TCurrencyEdit* poleOdmowy(QString& powod) const;

    // The fields' texts the form showed once filled.
    QStringList m_tekstyPokazane;
    bool m_pokazany = false;
};

// Edits a tariff: true when the editor closed with OK (the lists are then saved); nullptr
// gives false.
bool EdytujTaryfe(TTaryfaInternetowa* Taryfa, QWidget* parent = nullptr);
// A new, empty tariff in the editor: with OK it is appended to the tariff list, the lists are
// saved and it is returned; otherwise nullptr.
TTaryfaInternetowa* NowaTaryfa(QWidget* parent = nullptr);

}  // namespace kosztomierz
