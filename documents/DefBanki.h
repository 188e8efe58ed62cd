#pragma once
// The directory of Polish banks ("banki.dat", reference data: a missing file is not offered
// to be made), the parts of an account number and the bank of an account.
#include <QString>
#include <functional>
#include <memory>

#include "base/QmvGenericList.h"
#include "base/QmvList.h"

namespace dokumenty {

// A bank branch; the generic item's stream form.
class TBAnk : public tQmvGenericItem {
    QMV_CLASS(TBAnk, tQmvGenericItem)
    TBAnk() = default;

    // The 8-digit sort code of the branch.
    QMV_TEXT_SLOT(Numer, 0)
    QMV_TEXT_SLOT(NumerBanku, 1)
    QMV_TEXT_SLOT(Skrot, 2)
    QMV_TEXT_SLOT(Nazwa, 3)
    QMV_TEXT_SLOT(Ulica, 4)
    QMV_TEXT_SLOT(Kod, 5)
    QMV_TEXT_SLOT(Miasto, 6)
    // The clearing bank.
    QMV_TEXT_SLOT(RozliczaPrzez, 7)
    QMV_FLAG_SLOT(PolecenieZaplaty, 0)
    QMV_FLAG_SLOT(IBAN, 1)
    QMV_FLAG_SLOT(Czeki, 2)
    QMV_NUMBER_SLOT(NumerBRIR, 0)
};

// The parts of an account number: check digits (two or empty), bank code (8 digits), the
// account (the rest).
struct TBankSkladnikiNumeruKonta {
    QString Kontrolne;
    QString Bank;
    QString Konto;
    bool operator==(const TBankSkladnikiNumeruKonta&) const = default;
};

// Splits an account number as typed. A number that looks like an IBAN whose check fails gives
// "?" in every part; a text without a valid bank code gives empty parts. Never raises.
TBankSkladnikiNumeruKonta RozbijNumerKonta(const QString& Text);
// The first bank of the list, in list order, whose sort code is the text's 8 digits or the
// bank part of the account number; nullptr when none (or before the loading).
TBAnk* ZnajdzBank(const QString& Text);
// Skrot + " " + Nazwa.
QString NazwaBanku(const TBAnk& Bank);
// NazwaBanku of the account's bank (or of the bank whose sort code is the text's first 8
// characters); empty when none.
QString OpisBankuKonta(const QString& Text);

// The banks, loaded at start-up; nullptr before.
tQmvList* ListaBankow();
QString PlikBankow();

inline constexpr QStringView TekstOdczytujeBanki = u"Odczytuję bazę banków...";

// Registers TBAnk (32071). Runs once.
void RegisterDefBankiTypes();
// Registers the class and loads "banki.dat" through the locator; a missing file leaves the
// list empty without a question.
void InicjujBanki(const std::function<void(const QString&)>& splashText = {});
void ZwolnijBanki();

}  // namespace dokumenty
