#pragma once
// The phone-bill window of one dial-up entry: this bill's and the previous bill's figures,
// the packages and the forecast, corrected by hand and applied. What it does lives in
// TRachunek; the window shows its values and hands the clicks over.
#include <QDialog>
#include <memory>

#include "costmeter/Rachunek.h"

class QLabel;
class TCurrencyEdit;
class TqmvColorButton;
class TqmvHtmlLabel;
class TqmvPanel;

namespace kosztomierz {

class TeRachunek : public QDialog {
    Q_OBJECT
public:
    TeRachunek(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend = nullptr, QWidget* parent = nullptr);
    ~TeRachunek() override;

    TRachunek& Model() { return *m_m; }

    void FormShow();
    void PokazPrognoze();
    void bZastosujClick();

    // The edits' values as the model holds them, and the other way round.
    TFormularzRachunku Formularz() const;
    void UstawFormularz(const TFormularzRachunku& F);

    QLabel* lbNazwa = nullptr;
    QLabel* lbTelefon = nullptr;
    QLabel* lbUser = nullptr;
    TCurrencyEdit* ceDzienRozliczenia = nullptr;
    TCurrencyEdit* ceTenRachKoszt = nullptr;
    TCurrencyEdit* ceTenRachCZas = nullptr;
    TCurrencyEdit* ceTenRachImpulsow = nullptr;
    TCurrencyEdit* ceTenRachPolaczen = nullptr;
    TCurrencyEdit* ceStaryRachKoszt = nullptr;
    TCurrencyEdit* ceStaryRachCZas = nullptr;
    TCurrencyEdit* ceStaryRachImpulsow = nullptr;
    TCurrencyEdit* ceStaryRachPolaczen = nullptr;
    TCurrencyEdit* ceZRyczaltuStdZostalo = nullptr;
    TCurrencyEdit* ceRyczaltStdCzas = nullptr;
    TCurrencyEdit* ceZRyczaltuUlgZostalo = nullptr;
    TCurrencyEdit* ceRyczaltUlgCzas = nullptr;
    TqmvPanel* pRyczaltStandardowy = nullptr;
    TqmvPanel* pRyczaltSpecjalny = nullptr;
    TqmvHtmlLabel* lbTaryfa = nullptr;
    QLabel* lbPrognoza = nullptr;
    TqmvColorButton* bZastosuj = nullptr;
    TqmvColorButton* bAnuluj = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<TRachunek> m_m;
    bool m_pokazane = false;
};

// The window for an item; true when it closed with OK. nullptr gives false without a window.
bool PokazRachunek(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend = nullptr, QWidget* parent = nullptr);

}  // namespace kosztomierz
