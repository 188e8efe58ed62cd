/*
 * Splits typed account numbers into check digits, bank code and account, and finds the bank they
 * belong to in a list loaded at start-up. RozbijNumerKonta decides how to read the digits,
 * ZnajdzBank searches by the bank code it gives, and OpisBankuKonta turns the result into a name.
 * The lookups share g_banki, which InicjujBanki fills and ZwolnijBanki empties; outside that span
 * they find nothing.
 */
#include "documents/DefBanki.h"

#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/algo.h"
#include "documents/DokumentyLog.h"

namespace dokumenty {

QMV_IMPLEMENT_CLASS(TBAnk, tQmvGenericItem)

namespace {

std::unique_ptr<tQmvList> g_banki;
QString g_plikBankow;

// Digits from..from+count-1 (1-based); shorter at the end of the text.
QString cyfry(const QString& digits, int from, int count = -1) { return digits.mid(from - 1, count); }

bool kodBanku(const QString& digits, int from) {
    // Past the end of the digits mid() gives a short or empty string, so the length is tested
    // before the code itself.
    const QString kod = cyfry(digits, from, 8);
    return kod.size() == 8 && IsValidBankCode(kod);
}

QString grupyCzterech(const QString& konto) {
    // Sixteen digits are what a 26-digit number leaves after 2 check digits and 8 of bank code;
    // any other length is returned ungrouped.
    if (konto.size() != 16) return konto;
    return konto.left(4) + u' ' + konto.mid(4, 4) + u' ' + konto.mid(8, 4) + u' ' + konto.mid(12);
}

TBankSkladnikiNumeruKonta rozbij(const QString& Text) {
    TBankSkladnikiNumeruKonta p;
    const QString d = TylkoCyfry(Text);
    const bool bank3 = kodBanku(d, 3);
    const bool bank1 = kodBanku(d, 1);
    // The reading without check digits: digits 1-8 are the bank, the rest the account. Kontrolne
    // must end up empty, because the dash rule at the end tests it.
    const auto odPierwszej = [&] {
        p.Kontrolne.clear();
        p.Bank = cyfry(d, 1, 8);
        p.Konto = cyfry(d, 9);
    };
    if (bank3 && !bank1) {
        if (IsValidIBAN(Text)) {
            p.Kontrolne = cyfry(d, 1, 2);
            p.Bank = cyfry(d, 3, 8);
            p.Konto = grupyCzterech(cyfry(d, 11));
        } else {
            p.Kontrolne = p.Bank = p.Konto = QStringLiteral("?");
        }
    } else if (bank3 && bank1) {
        // Both readings give a valid bank code here, so the typing decides: only a valid IBAN
        // written with spaces and no dash counts as having check digits.
        if (IsValidIBAN(Text) && !Text.contains(u'-') && Text.contains(u' ')) {
            p.Kontrolne = cyfry(d, 1, 2);
            p.Bank = cyfry(d, 3, 8);
            p.Konto = cyfry(d, 11);
        } else {
            odPierwszej();
        }
    } else if (bank1) {
        odPierwszej();
    }
    // A sort code typed with a dash after it: the account keeps the user's separators.
    if (p.Kontrolne.isEmpty() && PoleRozdzielone(u'-', 1, Text) == p.Bank && IleZnakow(u'-', Text) > 1 &&
        Text.size() >= 9 && Text[8] == u'-') {
        // The dash at index 8 is dropped and the rest kept as typed, so an eight-digit code
        // followed by "-270-1" gives the account "270-1".
        p.Bank = Text.left(8);
        p.Konto = Text.mid(9);
    }
    return p;
}

}  // namespace

TBankSkladnikiNumeruKonta RozbijNumerKonta(const QString& Text) {
    try {
        return rozbij(Text);
    } catch (const std::exception& e) {
        // The caller gets the same empty parts as for a text without a bank code, so ZnajdzBank
        // just finds nothing.
        qCWarning(lcDokumenty) << "numer konta" << e.what();
        return {};
    }
}

TBAnk* ZnajdzBank(const QString& Text) {
    if (!g_banki) return nullptr;
    const QString digits = TylkoCyfry(Text);
    // Exactly eight digits are used as the sort code directly, without a validity check.
    const QString key = digits.size() == 8 ? digits : RozbijNumerKonta(Text).Bank;
    if (key.isEmpty()) return nullptr;
    for (QmvPersistent* p : g_banki->Entries())
        if (auto* b = dynamic_cast<TBAnk*>(p); b && b->Numer() == key) return b;
    return nullptr;
}

QString NazwaBanku(const TBAnk& Bank) { return Bank.Skrot() + u' ' + Bank.Nazwa(); }

QString OpisBankuKonta(const QString& Text) {
    TBAnk* bank = ZnajdzBank(Text);
    if (!bank && IsValidBankCode(Text.left(8))) bank = ZnajdzBank(Text.left(8));
    return bank ? NazwaBanku(*bank) : QString();
}

// The pointer is borrowed: ZwolnijBanki destroys the list behind it.
tQmvList* ListaBankow() { return g_banki.get(); }

QString PlikBankow() { return g_plikBankow; }

void RegisterDefBankiTypes() {
    const tQmvRecObject* done = FindRegisteredType(qmvid::TBAnk);
    // Returns early only when the number already belongs to this very class.
    if (done && done->ClassRef == &TBAnk::StaticClass()) return;
    RegisterType<TBAnk>(qmvid::TBAnk);
}

void InicjujBanki(const std::function<void(const QString&)>& splashText) {
    if (splashText) splashText(TekstOdczytujeBanki.toString());
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterDefBankiTypes();
    g_plikBankow = KatalogDanych() + QStringLiteral("banki.dat");
    g_banki = CreateFromFile<tQmvList>(tts_Banki, g_plikBankow);
}

void ZwolnijBanki() {
    g_banki.reset();
    g_plikBankow.clear();
}

}  // namespace dokumenty
