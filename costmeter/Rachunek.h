#pragma once
// What the phone-bill window shows and writes for one dial-up entry, without the window: this
// bill's and the previous bill's cost, paid time, units and connections, the packages' sizes
// and time left, the billing day and the forecast of this month's bill.
//
// Times are shown packed: hours (all of them, days counted as 24) x 10000 + minutes x 100 +
// seconds.
#include <QString>
#include <cstdint>
#include <memory>

#include "base/DsystemFormat.h"
#include "base/SysDate.h"

namespace ras {
class IRasBackend;
}

namespace kosztomierz {

class TDialUp;
class TDialupItem;

// A duration packed as above, rounded to the whole second; a negative one packs its
// magnitude with the sign.
int64_t CzasNaSpakowany(TDateTime Czas);
// Back: hours above 23 go into whole days, minutes and seconds are taken modulo 60; a
// negative value, or one that no date-time holds, gives 0.
TDateTime SpakowanyNaCzas(int64_t Spakowany);

inline const QString kBrakTaryfyRachunku = QStringLiteral("(brak taryfy!)");
inline const QString kBrakDanychPrognozy = QStringLiteral("(brak danych)");
inline const QString kKluczZastosowaniaRachunku = QStringLiteral("Kosztomat+CzyZastosowacZmianywRach");
QString PytanieOZastosowanieRachunku();

// The longest time the bill's edits take: 99 999 hours (packed, it stays a whole number of
// the int type SpakowanyNaCzas reads).
inline constexpr int64_t kNajdluzszyCzasRachunku = int64_t(99999) * 10000 + 5959;

// The values of the window's edits: money in 1/10000 zł, times packed, counts as they are.
struct TFormularzRachunku {
    int DzienRozliczenia = 1;
    TMoney TenRachKoszt = 0;
    int64_t TenRachCzas = 0;
    int32_t TenRachImpulsow = 0;
    int32_t TenRachPolaczen = 0;
    TMoney StaryRachKoszt = 0;
    int64_t StaryRachCzas = 0;
    int32_t StaryRachImpulsow = 0;
    int32_t StaryRachPolaczen = 0;
    int64_t ZRyczaltuStdZostalo = 0;
    int64_t RyczaltStdCzas = 0;
    int64_t ZRyczaltuUlgZostalo = 0;
    int64_t RyczaltUlgCzas = 0;

    bool operator==(const TFormularzRachunku&) const = default;
};
// The item's values; a billing day outside 1 to 31 shows as 1.
TFormularzRachunku FormularzRachunku(const TDialupItem& Item);
// Why the values cannot be written ("" when they can): a billing day outside 1 to 31,
// money, counts and times below zero, and minutes or seconds of a time above 59.
QString OdmowaFormularzaRachunku(const TFormularzRachunku& F);

class TRachunek {
public:
    // Item may be nullptr (nothing is shown or written); backend: the process's default when
    // null.
    explicit TRachunek(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend = nullptr);
    ~TRachunek();

    TDialupItem* Item() const { return m_item; }

    // FormShow: the item's figures first, then the entry's phone number and user name (a
    // failure there leaves a placeholder and is logged).
    void Wczytaj();
    // Whether Wczytaj filled the figures; only then does Zastosuj write anything.
    bool Wczytany() const { return m_wczytany; }

    TFormularzRachunku Formularz;
    QString lbNazwa;
    QString lbTelefon;
    QString lbUser;
    QString lbTaryfa;
    QString lbPrognoza;
    bool pRyczaltStandardowyVisible = false;
    bool pRyczaltSpecjalnyVisible = false;

    // lbPrognoza from the item: the forecast, or kBrakDanychPrognozy for none.
    void PokazPrognoze();
    // Apply: after the question (or its don't-ask-again answer) writes every value of
    // Formularz to the item, saves all lists and shows the forecast. A time that was not
    // changed keeps the exact value the item holds. Values that cannot be written are told
    // and nothing is written. False when nothing was written.
    bool Zastosuj();

private:
    TDialupItem* m_item = nullptr;
    std::unique_ptr<TDialUp> m_dialUp;
    TFormularzRachunku m_pierwotny;
    bool m_wczytany = false;
};

}  // namespace kosztomierz
