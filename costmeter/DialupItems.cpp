/*
 * Keeps the bill of a dial-up connection and derives the texts, statistics and forecast shown for
 * it. While a connection runs, ZastosujRyczalt turns the price of the whole connection into one
 * that leaves out time covered by an allowance, and DodajKoszt books such a running total on the
 * current bill. The two share KosztBiezacy: ZastosujRyczalt reads there what was booked last, so
 * each result has to be booked before the next call. Sums of cost and impulses raise on overflow
 * instead of wrapping.
 */
#include "costmeter/DialupItems.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/DsystemDates.h"
#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "costmeter/mjras.h"

namespace kosztomierz {

QMV_IMPLEMENT_CLASS(TRaportItem, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TDialupItem, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TKontoPocztowe, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TAplikacjaInternetowa, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TUstawieniaKosztomierza, tQmvMegaItem)

namespace {

[[noreturn]] void przepelnienie() { throw EIntOverflow(kIntOverflowError); }

int32_t dodaj32(int32_t a, int64_t b) {
    const int64_t s = int64_t(a) + b;
    if (s < std::numeric_limits<int32_t>::min() || s > std::numeric_limits<int32_t>::max()) przepelnienie();
    return int32_t(s);
}

int64_t dodaj64(int64_t a, int64_t b) {
    int64_t s;
    if (__builtin_add_overflow(a, b, &s)) przepelnienie();
    return s;
}

// a * b / c to a whole unit, halves away from zero; c > 0.
int64_t mnozDziel(int64_t a, int64_t b, int64_t c) {
    const __int128 num = static_cast<__int128>(a) * b;
    __int128 q = num / c;
    const __int128 r = num % c;
    // The sign comes from num because q can be 0: -1 / 2 leaves q = 0 and r = -1 and becomes -1.
    // Likewise 5 / 2 gives 3 and -5 / 2 gives -3.
    if (2 * (r < 0 ? -r : r) >= c) q += num < 0 ? -1 : 1;
    if (q > std::numeric_limits<int64_t>::max() || q < std::numeric_limits<int64_t>::min())
        throw ERangeError(kRangeCheckError);
    return static_cast<int64_t>(q);
}

// A span (or a time left, which may be below 0) in whole milliseconds, and back.
int64_t ms(TDateTime span) {
    if (!std::isfinite(span)) return 0;
    // The clamp to a million days keeps the product, at most 8.64e13, within what llround can
    // return. Half a day gives 43200000.
    return std::llround(std::clamp(span, -1e6, 1e6) * double(MSecsPerDay));
}
TDateTime dni(int64_t ms) { return MSecsToDateTime(ms); }
// An instant moved on by whole milliseconds.
TDateTime dodajMs(TDateTime chwila, int64_t ms) { return MSecsToDateTime(DateTimeToMSecs(chwila) + ms); }

// The sum of two priced states (the second one's tariff name kept).
TKosztPolaczenia suma(const TKosztPolaczenia& a, const TKosztPolaczenia& b) {
    if (a == TKosztPolaczenia{}) return b;
    TKosztPolaczenia s;
    s.Impulsy = dodaj32(a.Impulsy, b.Impulsy);
    s.CzasTaryfowy = dni(ms(a.CzasTaryfowy) + ms(b.CzasTaryfowy));
    s.Koszt = dodaj64(a.Koszt, b.Koszt);
    s.NazwaTaryfy = b.NazwaTaryfy;
    return s;
}

int procentZostalo(TDateTime zostalo, TDateTime czas) {
    // Written as !(czas > 0) so that NaN is rejected as well. The result can be negative or above
    // 100; the caller clamps the sum.
    if (!(czas > 0) || !std::isfinite(zostalo)) return 0;
    const double p = zostalo * 100 / czas;
    if (!std::isfinite(p)) return 0;
    return int(std::clamp<int64_t>(Zaokraglij(std::clamp(p, -1e6, 1e6)), -1000000, 1000000));
}

}  // namespace

int32_t TRaportItem::Nasycone32(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

TUstawieniaKosztomierza::TUstawieniaKosztomierza() {
    Set_Ustawione(false);
    SetImpulsBeep(true);
    SetGorkaPolaczenia(12);
    SetDajSzanseKontynuowania(true);
    SetSprawdzajPoczte(true);
    SetSprawdzajPoczteCoMinut(8);
    SetAutoStart(true);
    SetAutomatyczniePowtarzajWybieranie(true);
    SetUkryjOknoNaStarcie(false);
    SetUkryjOknoPoPolaczeniu(true);
    SetUkryjOknoPoZakonczeniuPolaczenia(false);
    SetPokazujMaleOkno(true);
    SetPokazujWTrayu(true);
    SetRozlaczGdyBrakRuchu(false);
    SetRozlaczGdyBrakRuchuPrzez(4);
    SetPodsumowanieZanimPolaczysz(true);
    SetOIleNiePierwsze(true);
    SetRozlaczPolaczeniePrzedUplywem(true);
    SetRozlaczPrzedUplywemIlu(2);
    SetPoczatekMiesiaca(1);
    SetUruchomGdyCzekaPocztaNajpierwZapytaj(false);
    SetRozlaczPRzyWychodzeniu(false);
    SetTimerCoIleSekund(0);
    SetNiePokazujKolorowychProstokatow(false);
}

// Whole days are compared, both ends included, and a connection belongs entirely to the day it
// started on, even if it ran past midnight. Entries that are not a TRaportItem are skipped.
TStatystykaOkresu StatystykaRaportow(const tQmvList& List, TDateTime Od, TDateTime Do) {
    TStatystykaOkresu w;
    const int od = DateOf(Od), do_ = DateOf(Do);
    for (QmvPersistent* p : List.Entries()) {
        const auto* r = dynamic_cast<const TRaportItem*>(p);
        if (!r) continue;
        const int dzien = DateOf(r->Start());
        if (dzien < od || dzien > do_) continue;
        // A report with Scalonych 2 stands for three connections.
        w.Polaczen = dodaj32(w.Polaczen, int64_t(1) + r->Scalonych());
        w.Impulsow = dodaj32(w.Impulsow, r->Impulsy());
        w.Odebrano += r->Odebrano();
        w.Wyslano += r->Wyslano();
        w.CzasTrwania += r->CzasTrwania();
        w.CzasTaryfowy += r->CzasTaryfowy();
        w.Koszt = dodaj64(w.Koszt, r->Koszt());
    }
    w.Razem = w.Odebrano + w.Wyslano;
    return w;
}

QString NazwaWyswietlana(const TDialupItem* Item) {
    if (!Item) return {};
    if (Item->Domyslne()) return Formatuj(u"<b>%s</b>", {Item->Nazwa()});
    return Item->Nazwa();
}

// Looks the entry up by name once and keeps the pointer in the item; later calls use that pointer
// and refresh the item's name and addresses from it, so a renamed entry is followed. The code
// relies on RaiseWarning not returning.
TqmvRasEntry* RasEntryPolaczenia(TDialupItem* Item) {
    if (!Item) return nullptr;
    if (!Item->RasEntry) {
        const TqmvRasEntries* entries = WatchedRasEntries();
        if (!entries) RaiseWarning(QStringLiteral("TDI6764: RasEntries nie zostało zainicjowane."));
        TqmvRasEntry* e = entries->Find(Item->Nazwa());
        if (!e) RaiseWarning(QStringLiteral("TDI6765: Nie znalazazłem połączenia dialup!"));
        Item->RasEntry = e;
    }
    const TqmvRasEntry* e = Item->RasEntry;
    Item->SetNazwa(e->EntryName);
    Item->ClientIP = e->IPInfo.ClientIP;
    Item->ServerIP = e->IPInfo.ServerIP;
    return Item->RasEntry;
}

QString OpisPolaczenia(TDialupItem* Item) {
    const TqmvRasEntry* e = RasEntryPolaczenia(Item);
    if (!e) return {};
    const QString p1 = Formatuj(u"%s</b> (%s) %s", {e->EntryName, e->PhoneNumber, e->DeviceType});
    const QString ip = e->IPValid() ? e->IPInfo.ClientIP : QString();
    QString s;
    switch (e->Status) {
        case swRozlaczony: s = QStringLiteral("Rozłączony, <b><a href=\"P:%s\">Połącz</a></b>"); break;
        case swOtwieranie: s = QStringLiteral("Trwa łączenie, <a href=\"R:%s\">Przerwij</a>"); break;
        case swAutoryzacja: s = QStringLiteral("Autoryzacja, <a href=\"R:%s\">Rozłącz</a>"); break;
        case swPolaczony: s = QStringLiteral("<b>Połączony</b>, <a href=\"R:%s\">Rozłącz</a>"); break;
    }
    s = Formatuj(s, {Item->Nazwa()});
    QString r;
    if (const TRaportItem* raport = Item->BiezacyRaport) {
        r = Formatuj(u"%s <b>%s</b> od %s, koszt <b>%s</b>",
                     {e->IsConnected() ? QStringLiteral("trwa") : QStringLiteral("trwało"),
                      CzasSlownieKrotko(raport->CzasTrwania()), FormatDateTime(u"h:mm:ss", raport->Start()),
                      KosztRaportuTekst(raport)});
    } else if (Item->Domyslne()) {
        r = QStringLiteral("(połączenie domyślne)");
    }
    return Formatuj(u"%s <a href=\"IP:%s\">%s</a> %s • %s", {p1, ip, ip, s, r});
}

// Adds up the percentages left of both allowances and subtracts the sum, held to 0..100, from 100:
// 30 left of one and 20 of the other give 50. Without an allowance the result is 100.
int ProcentRyczaltuWykorzystany(const TDialupItem* Item) {
    if (!Item) return 100;
    int a = 0;
    if (Item->RyczaltStd() && Item->RyczaltStdCzas() > 0)
        a = procentZostalo(Item->ZRyczaltuStdZostalo(), Item->RyczaltStdCzas());
    if (Item->RyczaltUlg() && Item->RyczaltUlgCzas() > 0)
        a += procentZostalo(Item->ZRyczaltuUlgZostalo(), Item->RyczaltUlgCzas());
    return 100 - std::clamp(a, 0, 100);
}

// The forecast counts the days of the current bill so far: from the last billing day up to
// today, both included. Over its first week the figure is the mean of that estimate and the
// previous bill, when there was one.
TMoney PrognozaRachunku(const TDialupItem* Item) {
    if (!Item) return 0;
    const int dzis = DateOf(Date());
    int y, m, d;
    DecodeDate(dzis, y, m, d);
    int dzienRozliczenia = Item->DzienRozliczenia();
    if (dzienRozliczenia < 1 || dzienRozliczenia > 31) dzienRozliczenia = 1;
    const auto dzienRozliczeniaW = [&](int rok, int miesiac) {
        // A billing day the month lacks falls on its last day: 31 becomes 30 in April.
        return DateOf(EncodeDate(rok, miesiac, std::min(dzienRozliczenia, DaysInAMonth(rok, miesiac))));
    };
    int poczatek = dzienRozliczeniaW(y, m);
    // If this month's billing day is still ahead, the bill began last month: with day 20 and today
    // 5 March, on 20 February.
    if (poczatek > dzis) poczatek = m == 1 ? dzienRozliczeniaW(y - 1, 12) : dzienRozliczeniaW(y, m - 1);
    const int dni = std::max(1, dzis - poczatek + 1);
    // Scales the bill to an average month of 365 / 12 days: 1000 after 10 days gives 365000 / 120,
    // rounded to 3042.
    TMoney r = mnozDziel(Item->TenRachKoszt(), 365, int64_t(12) * dni);
    if (dni < 7 && Item->StaryRachKoszt() > 0) r = mnozDziel(dodaj64(r, Item->StaryRachKoszt()), 1, 2);
    return ZaokraglijDoGroszy(r);
}

// Nowy is the running total of the connection, not an increase. Only its difference from
// KosztBiezacy reaches the bill: 300 booked before and 450 now add 150, and booking the same total
// twice adds nothing.
void DodajKoszt(TDialupItem* Item, const TKosztPolaczenia& Nowy) {
    if (!Item) return;
    const TKosztPolaczenia& poprzedni = Item->KosztBiezacy;
    // Checked before anything changes, so a failed booking leaves the bill as it was.
    const int32_t impulsy =
        dodaj32(Item->TenRachImpulsow(), int64_t(Nowy.Impulsy) - int64_t(poprzedni.Impulsy));
    int64_t roznica;
    if (__builtin_sub_overflow(Nowy.Koszt, poprzedni.Koszt, &roznica)) przepelnienie();
    const TMoney koszt = dodaj64(Item->TenRachKoszt(), roznica);
    const TDateTime czas = Item->TenRachCzas() + (Nowy.CzasTaryfowy - poprzedni.CzasTaryfowy);

    // poprzedni refers to KosztBiezacy itself, so all differences have to be taken before these
    // assignments.
    Item->KosztPoprzedni = Item->KosztBiezacy;
    Item->KosztBiezacy = Nowy;
    Item->SetTenRachCzas(czas);
    Item->SetTenRachKoszt(koszt);
    Item->SetTenRachImpulsow(impulsy);
}

// Splits a connection into stretches, each covered by one allowance or by the tariff, and replaces
// Koszt by the sum of the closed stretches and the current one. Returns true when the current
// stretch is covered by an allowance. CzasTrwania is the connection's total duration so far, not
// the time since the last call.
bool ZastosujRyczalt(TDialupItem* Item, const TTaryfaInternetowa* Taryfa, TDateTime CzasTrwania,
                     TKosztPolaczenia& Koszt, TDateTime Start) {
    if (!Item) return false;
    if (Item->KosztBiezacy == TKosztPolaczenia{}) {  // a new connection
        Item->RozliczoneOdcinki = {};
        Item->RodzajOdcinka = opBrak;
        Item->PoczatekOdcinka = 0;
        Item->OstatniCzasTrwania = 0;
    }

    // Spans are counted in whole milliseconds, so repeated updates leave no remainder.
    TOdcinekPolaczenia rodzaj = opTaryfa;
    // The Ulg allowance goes first, but only inside the tariff's window at this moment; then Std;
    // what neither covers is priced.
    if (Item->RyczaltUlg() && ms(Item->ZRyczaltuUlgZostalo()) > 0 && Taryfa &&
        WOknieRyczaltuSpecjalnego(*Taryfa, Now()))
        rodzaj = opRyczaltUlg;
    else if (Item->RyczaltStd() && ms(Item->ZRyczaltuStdZostalo()) > 0)
        rodzaj = opRyczaltStd;

    TDateTime poczatek = Item->PoczatekOdcinka;
    TKosztPolaczenia rozliczone = Item->RozliczoneOdcinki;
    // Example: an allowance is used up by the update at 600 s. The next one, at 615 s, finds
    // opTaryfa instead, closes the old stretch with KosztBiezacy and starts the new one at 600 s,
    // so those 15 s are priced by the tariff.
    if (rodzaj != Item->RodzajOdcinka && Item->RodzajOdcinka != opBrak) {
        // The stretch so far is closed with what was booked for it; the next one begins
        // where the last update saw the connection.
        rozliczone = Item->KosztBiezacy;
        poczatek = Item->OstatniCzasTrwania;
    }

    TKosztPolaczenia odcinek;
    if (rodzaj == opTaryfa) {
        // Koszt already prices the connection from its start, so a tariff stretch beginning at 0
        // takes it over; with a tariff given, a later stretch is priced for its own span only.
        if (ms(poczatek) == 0 || !Taryfa)
            odcinek = Koszt;
        else
            ObliczKosztPolaczenia(*Taryfa, odcinek, dodajMs(Start, ms(poczatek)), dodajMs(Start, ms(CzasTrwania)));
    } else {
        // Covered time is recorded as tariff time but adds no cost or impulses.
        odcinek.CzasTaryfowy = ms(poczatek) == 0 ? CzasTrwania : dni(ms(CzasTrwania) - ms(poczatek));
    }
    odcinek.NazwaTaryfy = Koszt.NazwaTaryfy;
    const TKosztPolaczenia wynik = suma(rozliczone, odcinek);

    // Booked: from here on nothing raises.
    Item->RozliczoneOdcinki = rozliczone;
    Item->PoczatekOdcinka = poczatek;
    Item->RodzajOdcinka = rodzaj;
    // Only the time since the last update is taken off: 60 s then and 75 s now use 15 s. What is
    // left may fall below 0, and the next update then picks another kind.
    const int64_t zuzyte = std::max<int64_t>(0, ms(CzasTrwania) - ms(Item->OstatniCzasTrwania));
    if (rodzaj == opRyczaltUlg) Item->SetZRyczaltuUlgZostalo(dni(ms(Item->ZRyczaltuUlgZostalo()) - zuzyte));
    if (rodzaj == opRyczaltStd) Item->SetZRyczaltuStdZostalo(dni(ms(Item->ZRyczaltuStdZostalo()) - zuzyte));
    Item->OstatniCzasTrwania = CzasTrwania;
    Koszt = wynik;
    return rodzaj != opTaryfa;
}

bool ZastosujRyczalt(TDialupItem* Item, const TTaryfaInternetowa* Taryfa, TDateTime CzasTrwania,
                     TKosztPolaczenia& Koszt) {
    TDateTime start = Item && Item->RasEntry ? Item->RasEntry->StartTime : 0;
    // A start of 0 counts as unknown and is worked back from the duration.
    if (start == 0) start = Now() - CzasTrwania;
    return ZastosujRyczalt(Item, Taryfa, CzasTrwania, Koszt, start);
}

TMoney KosztZaMB(const TRaportItem* Raport) {
    if (!Raport) return 0;
    return KosztZaMB(Raport->Koszt(), Raport->Odebrano() + Raport->Wyslano());
}

TMoney KosztZaMB(TMoney Koszt, int64_t Bajty) {
    // Below 1024 bytes no rate is given, which also keeps 0 away from the division. Koszt 500 over
    // 2097152 bytes gives 250.
    if (Bajty < 1024 || Koszt == 0) return 0;
    return mnozDziel(Koszt, 1048576, Bajty);
}

QString KosztRaportuTekst(const TRaportItem* Raport) { return KwotaZl(Raport ? Raport->Koszt() : 0); }

}  // namespace kosztomierz
