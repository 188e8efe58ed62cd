/*
 * Turns the bill figures of a dial-up entry into an editable form and writes the corrected form
 * back. Durations travel between date-time fractions and packed decimal numbers, so the edits show
 * whole hours, minutes and seconds. Wczytaj fills the form and keeps a second copy of it as the
 * baseline; Zastosuj checks the form, asks the user, writes to the item, takes a new baseline and
 * saves. Without an earlier Wczytaj nothing can be written, because the form would still hold its
 * defaults.
 */
#include "costmeter/Rachunek.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/DsystemDates.h"
#include "base/QmvApp.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "controls/TypedValueEdit.h"
#include "costmeter/DialUp.h"
#include "costmeter/DialupItems.h"
#include "costmeter/KosztomierzLog.h"
#include "costmeter/ParametryLacza.h"
#include "costmeter/dm_kosztomat.h"
#include "costmeter/mjras.h"
#include "platform/RasBackend.h"

namespace kosztomierz {

// Rounds the whole duration to seconds before splitting it, so no part can come out as 60: 59.6 s
// becomes 60 s and packs as 100, one minute. A day and a half is 129600 s, which is 36 hours,
// packed as 360000. A value that is not finite gives 0.
int64_t CzasNaSpakowany(TDateTime Czas) {
    if (!std::isfinite(Czas)) return 0;
    const double sekundy = std::round(std::fabs(Czas) * 86400.0);
    // The packed number is less than three times the count of seconds, so this limit keeps both
    // the cast to int64_t and the multiplication by 10000 from overflowing.
    if (sekundy > double(std::numeric_limits<int64_t>::max() / 10000)) return 0;
    const int64_t s = int64_t(sekundy);
    const int64_t p = (s / 3600) * 10000 + (s / 60 % 60) * 100 + s % 60;
    return Czas < 0 ? -p : p;
}

// GGMMSSNaCzas takes an int, so the range is checked before the cast. A refused value comes back
// as 0, which a caller cannot tell from a real zero time.
TDateTime SpakowanyNaCzas(int64_t Spakowany) {
    if (Spakowany < 0 || Spakowany > std::numeric_limits<int>::max()) return 0;
    try {
        return GGMMSSNaCzas(int(Spakowany));
    } catch (const QmvError& e) {
        qCInfo(lcKosztomierz) << "bill: packed time" << Spakowany << "is no time:" << e.message();
        return 0;
    }
}

QString PytanieOZastosowanieRachunku() {
    return QStringLiteral("Czy na pewno zastosować zmiany i zastąpić dane programu danymi wpisanymi ręcznie?") + CRLF +
           QStringLiteral("Odpowiedz TAK tylko wtedy, jeśli program ") +
           QStringLiteral("nie naliczył poprzednich danych poprawnie, albo gdy go dopiero ") +
           QStringLiteral("zainstalowałeś i dane historyczne nie są dostępne.");
}

// Money and counts are copied as they are; only the times change form, and lose their fractions of
// a second on the way.
TFormularzRachunku FormularzRachunku(const TDialupItem& Item) {
    TFormularzRachunku f;
    // A day no month has (0 in a new entry) is the first, as the forecast counts it.
    f.DzienRozliczenia = Item.DzienRozliczenia();
    if (f.DzienRozliczenia < kNajwczesniejszyDzienRozliczenia || f.DzienRozliczenia > kNajpozniejszyDzienRozliczenia)
        f.DzienRozliczenia = kNajwczesniejszyDzienRozliczenia;
    f.TenRachKoszt = Item.TenRachKoszt();
    f.TenRachCzas = CzasNaSpakowany(Item.TenRachCzas());
    f.TenRachImpulsow = Item.TenRachImpulsow();
    f.TenRachPolaczen = Item.TenRachPolaczen();
    f.StaryRachKoszt = Item.StaryRachKoszt();
    f.StaryRachCzas = CzasNaSpakowany(Item.StaryRachCzas());
    f.StaryRachImpulsow = Item.StaryRachImpulsow();
    f.StaryRachPolaczen = Item.StaryRachPolaczen();
    f.ZRyczaltuStdZostalo = CzasNaSpakowany(Item.ZRyczaltuStdZostalo());
    f.RyczaltStdCzas = CzasNaSpakowany(Item.RyczaltStdCzas());
    f.ZRyczaltuUlgZostalo = CzasNaSpakowany(Item.ZRyczaltuUlgZostalo());
    f.RyczaltUlgCzas = CzasNaSpakowany(Item.RyczaltUlgCzas());
    return f;
}

// Checks the day, then money and counts, then times, and returns the first refusal only, so the
// user hears of one field at a time.
QString OdmowaFormularzaRachunku(const TFormularzRachunku& f) {
    if (f.DzienRozliczenia < kNajwczesniejszyDzienRozliczenia || f.DzienRozliczenia > kNajpozniejszyDzienRozliczenia)
        return RefusalInField(kPoleDniaRozliczenia, QStringLiteral("Wpisz wartość od %1 do %2.")
                                                        .arg(kNajwczesniejszyDzienRozliczenia)
                                                        .arg(kNajpozniejszyDzienRozliczenia));
    const std::pair<int64_t, const char*> liczby[] = {
        {f.TenRachKoszt, "koszt tego rachunku"},          {f.TenRachImpulsow, "impulsy tego rachunku"},
        {f.TenRachPolaczen, "połączenia tego rachunku"},  {f.StaryRachKoszt, "koszt poprzedniego rachunku"},
        {f.StaryRachImpulsow, "impulsy poprzedniego rachunku"},
        {f.StaryRachPolaczen, "połączenia poprzedniego rachunku"}};
    for (const auto& [v, nazwa] : liczby)
        if (v < 0) return QStringLiteral("Pole \"%1\" nie może być ujemne.").arg(QString::fromUtf8(nazwa));
    const std::pair<int64_t, const char*> czasy[] = {{f.TenRachCzas, "czas tego rachunku"},
                                                     {f.StaryRachCzas, "czas poprzedniego rachunku"},
                                                     {f.ZRyczaltuStdZostalo, "zostało z ryczałtu podstawowego"},
                                                     {f.RyczaltStdCzas, "ryczałt podstawowy"},
                                                     {f.ZRyczaltuUlgZostalo, "zostało z ryczałtu specjalnego"},
                                                     {f.RyczaltUlgCzas, "ryczałt specjalny"}};
    // v / 100 % 100 is the minutes and v % 100 the seconds: 15959 passes as 1 h 59 min 59 s, while
    // 16000 has 60 minutes and is refused. The hours have no upper limit here.
    for (const auto& [v, nazwa] : czasy)
        if (v < 0 || v / 100 % 100 > 59 || v % 100 > 59)
            return QStringLiteral("Pole \"%1\" nie jest czasem: minuty i sekundy muszą być od 0 do 59.")
                .arg(QString::fromUtf8(nazwa));
    return {};
}

TRachunek::TRachunek(TDialupItem* Item, std::shared_ptr<ras::IRasBackend> backend)
    : m_item(Item), m_dialUp(std::make_unique<TDialUp>(nullptr, std::move(backend))) {
    m_dialUp->SetLanguage(ralgPolish);
}

// Defined here because the header only declares TDialUp, and unique_ptr needs the complete type to
// destroy it.
TRachunek::~TRachunek() = default;

void TRachunek::Wczytaj() {
    if (!m_item) return;
    // The figures first: nothing below can leave them unread.
    lbNazwa = m_item->Nazwa();
    Formularz = FormularzRachunku(*m_item);
    // The baseline that Zastosuj compares with to find the times the user edited.
    m_pierwotny = Formularz;
    pRyczaltStandardowyVisible = m_item->RyczaltStd();
    pRyczaltSpecjalnyVisible = m_item->RyczaltUlg();
    const TTaryfaInternetowa* t = ZnajdzTaryfe(m_item->Taryfa());
    lbTaryfa = t ? OpisTaryfy(*t, false) : kBrakTaryfyRachunku;
    PokazPrognoze();
    // Set before the phone number and user name are read, so that a failure there does not block
    // Zastosuj.
    m_wczytany = true;

    lbTelefon.clear();
    try {
        // With no entry and no error the phone text stays empty; the placeholder is for a thrown
        // error only.
        if (TqmvRasEntry* e = RasEntryPolaczenia(m_item)) lbTelefon = e->PhoneNumber;
    } catch (const QmvError& e) {
        qCInfo(lcKosztomierz) << "bill: no watched entry for" << m_item->Nazwa() << ":" << e.message();
        lbTelefon = QStringLiteral("(brak w książce połączeń)");
    }
    m_dialUp->Entry = m_item->Nazwa();
    if (const int kod = m_dialUp->GetUserName(lbUser); kod != ras::errNone)
        qCInfo(lcKosztomierz) << "bill: user name of" << m_item->Nazwa() << "not read, code" << kod;
}

// A forecast of exactly 0 counts as no data.
void TRachunek::PokazPrognoze() {
    const TMoney f = m_item ? PrognozaRachunku(m_item) : 0;
    lbPrognoza = f != 0 ? KwotaZl(f) : kBrakDanychPrognozy;
}

// Both the check and the question come before the first setter, so a refusal or a "no" leaves the
// item untouched.
bool TRachunek::Zastosuj() {
    if (!m_item || !m_wczytany) return false;
    if (const QString why = OdmowaFormularzaRachunku(Formularz); !why.isEmpty()) {
        ShowWarning(QLatin1Char('!') + why);
        return false;
    }
    QString naglowek, tresc;
    SplitWarning(PytanieOZastosowanieRachunku(), naglowek, tresc);
    // It overwrites the program's figures: only an explicit yes (or the don't-ask-again
    // answer) counts.
    if (ShowWarningDialog(ApplicationTitle(), naglowek, tresc, 122, true, kKluczZastosowaniaRachunku, true) != mrOK)
        return false;

    const TFormularzRachunku& f = Formularz;
    // A reference, not a copy: the baseline must stay as it is until the last time below has been
    // compared.
    const TFormularzRachunku& p = m_pierwotny;
    // A time left as it was keeps its exact value (the packed form drops the milliseconds).
    auto czas = [](int64_t nowy, int64_t stary, TDateTime dotad) { return nowy == stary ? dotad : SpakowanyNaCzas(nowy); };
    // For example, a stored 12:00:00.4 shows as 120000; if the edit still says 120000, the item
    // keeps its 0.4 s, and if it says 120100, exactly 12:01:00 is stored.
    m_item->SetZRyczaltuStdZostalo(czas(f.ZRyczaltuStdZostalo, p.ZRyczaltuStdZostalo, m_item->ZRyczaltuStdZostalo()));
    m_item->SetZRyczaltuUlgZostalo(czas(f.ZRyczaltuUlgZostalo, p.ZRyczaltuUlgZostalo, m_item->ZRyczaltuUlgZostalo()));
    m_item->SetRyczaltStdCzas(czas(f.RyczaltStdCzas, p.RyczaltStdCzas, m_item->RyczaltStdCzas()));
    m_item->SetRyczaltUlgCzas(czas(f.RyczaltUlgCzas, p.RyczaltUlgCzas, m_item->RyczaltUlgCzas()));
    m_item->SetTenRachKoszt(f.TenRachKoszt);
    m_item->SetTenRachCzas(czas(f.TenRachCzas, p.TenRachCzas, m_item->TenRachCzas()));
    m_item->SetTenRachImpulsow(f.TenRachImpulsow);
    m_item->SetTenRachPolaczen(f.TenRachPolaczen);
    m_item->SetStaryRachKoszt(f.StaryRachKoszt);
    m_item->SetStaryRachCzas(czas(f.StaryRachCzas, p.StaryRachCzas, m_item->StaryRachCzas()));
    m_item->SetStaryRachImpulsow(f.StaryRachImpulsow);
    m_item->SetStaryRachPolaczen(f.StaryRachPolaczen);
    // The form shows an unset day as 1, so applying it stores 1 even when the user never touched
    // that field.
    m_item->SetDzienRozliczenia(std::clamp(f.DzienRozliczenia, 1, 31));
    // Read back from the item, so the form shows what was really stored and the next Zastosuj
    // compares with these values.
    m_pierwotny = FormularzRachunku(*m_item);
    Formularz = m_pierwotny;

    lbPrognoza = KwotaZl(PrognozaRachunku(m_item));
    ZapiszWszystko();
    return true;
}

}  // namespace kosztomierz
