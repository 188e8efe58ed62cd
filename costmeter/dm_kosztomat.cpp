/*
 * Holds the cost meter's six lists in global pointers; the kListy table drives reading, saving and
 * closing them. While a connection runs, ZaksiegujPolaczenie prices it, books the cost on the
 * dial-up item and refreshes one report, found through the item's BiezacyRaport pointer.
 * ZakonczPolaczenie has to follow the end of a connection, or the next one would go on writing
 * into the same report. A list pointer is null before opening, after closing or when its file
 * could not be read. Podsumowanie works out the period totals and the text from the reports.
 */
#include "costmeter/dm_kosztomat.h"

#include <vector>

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/QmvClock.h"
#include "base/QmvCursors.h"
#include "base/QmvWarning.h"
#include "costmeter/KosztomierzLog.h"
#include "costmeter/TaryfyInternetowe.h"
#include "costmeter/mjras.h"

namespace kosztomierz {

std::unique_ptr<tQmvList> ListaRaportow;
std::unique_ptr<tQmvList> ListaDialup;
std::unique_ptr<tQmvList> ListaKontPocztowych;
std::unique_ptr<tQmvList> ListaAplikacji;
std::unique_ptr<tQmvList> ListaUstawien;
std::unique_ptr<tQmvList> ListaTaryf;

QString SciezkaRaportow = DataFileDefaultName(tts_Dziennik_Kosztomierza);
QString SciezkaDialup = DataFileDefaultName(tts_Nowy_DialupItems);
QString SciezkaKontPocztowych = DataFileDefaultName(tts_Konta_Pocztowe);
QString SciezkaAplikacji = DataFileDefaultName(tts_Aplikacje_Internetowe);
QString SciezkaUstawien = DataFileDefaultName(ttsUstawieniaKosztomierza);
QString SciezkaTaryf = DataFileDefaultName(tts_TaryfyInternetowe);

TStatystykaOkresu StatystykaDzisiaj;
TStatystykaOkresu StatystykaTydzien;
TStatystykaOkresu StatystykaMiesiac;

namespace {

// One list of the unit: its kind, path, the splash text while it is read and the message
// when it cannot be written.
struct OpisListy {
    // Points at the global pointer and path rather than holding their values, so the constant
    // table stays right when a list is replaced or freed.
    std::unique_ptr<tQmvList>* lista;
    QString* sciezka;
    TDataFileKind rodzaj;
    const char16_t* odczyt;
    const char16_t* bladZapisu;
};

// Row order is the order of reading, saving and freeing. The tariffs have to stay at index 5,
// where opisTaryf looks for them.
const OpisListy kListy[] = {
    {&ListaRaportow, &SciezkaRaportow, tts_Dziennik_Kosztomierza, u"Odczytuję raporty połączeń...",
     u"Nie udało się zapisać raportów!"},
    {&ListaDialup, &SciezkaDialup, tts_Nowy_DialupItems, u"Odczytuję ustawienia połączeń Dial-Up...",
     u"Nie udało się zapisać ustawień Dial-Up!"},
    {&ListaKontPocztowych, &SciezkaKontPocztowych, tts_Konta_Pocztowe, u"Odczytuję konta pocztowe...",
     u"Nie udało się zapisać kont pocztowych!"},
    {&ListaAplikacji, &SciezkaAplikacji, tts_Aplikacje_Internetowe, u"Odczytuję aplikacje internetowe...",
     u"Nie udało się zapisać aplikacji internetowych!"},
    {&ListaUstawien, &SciezkaUstawien, ttsUstawieniaKosztomierza, u"Odczytuję ustawienia programu...",
     u"Nie udało się zapisać ustawień programu!"},
    {&ListaTaryf, &SciezkaTaryf, tts_TaryfyInternetowe, u"Odczytuję taryfy internetowe...",
     u"Nie udało się zapisać ustawień programu!"},
};

const OpisListy& opisTaryf() { return kListy[5]; }

void domyslneSciezki() {
    for (const OpisListy& l : kListy) *l.sciezka = DataFileDefaultName(l.rodzaj);
}

// Does nothing when the id already belongs to the same class, so both opening functions can call
// the registration, in either order and repeatedly.
template <class T>
void zarejestruj(uint16_t id) {
    const tQmvRecObject* jest = FindRegisteredType(id);
    if (jest && jest->ClassRef == &T::StaticClass()) return;
    RegisterType<T>(id);
}

// Reads one list; whatever goes wrong is told and costs only this list.
void otworz(const OpisListy& l) {
    try {
        *l.lista = CreateFromFile<tQmvList>(l.rodzaj, *l.sciezka);
    } catch (const std::exception& e) {
        // A failed read leaves the pointer null, even if a list from an earlier opening was there.
        // ZapiszWszystko skips null lists, so the file that could not be read is not overwritten
        // by an empty one.
        l.lista->reset();
        ShowInformation(*l.sciezka + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

void RegisterDmKosztomatTypes() {
    zarejestruj<TDialupItem>(qmvid::TDialupItem);
    zarejestruj<TRaportItem>(qmvid::TRaportItem);
    zarejestruj<TKontoPocztowe>(qmvid::TKontoPocztowe);
    zarejestruj<TAplikacjaInternetowa>(qmvid::TAplikacjaInternetowa);
    zarejestruj<TUstawieniaKosztomierza>(qmvid::TUstawieniaKosztomierza);
    zarejestruj<TTaryfaInternetowa>(qmvid::TTaryfaInternetowa);
}

void InicjujDaneKosztomierza(const std::function<void(const QString&)>& splashText) {
    const auto powiedz = [&](const QString& tekst) {
        // An empty std::function would throw when called, and the default argument is one.
        if (splashText) splashText(tekst);
    };
    powiedz(QStringLiteral("Rejestruję bazy danych..."));
    RegisterDmKosztomatTypes();
    for (const OpisListy& l : kListy) {
        powiedz(QString::fromUtf16(l.odczyt));
        otworz(l);
    }
    powiedz(QStringLiteral("Przygotowuję program..."));
}

// The other five lists are not touched, so code running after this alone has to expect them to be
// null.
void OtworzDaneKosztomierza() {
    RegisterDmKosztomatTypes();
    otworz(opisTaryf());
}

namespace {
// Reports deleted while a running connection still updates them.
std::vector<std::unique_ptr<TRaportItem>> g_usunieteRaporty;
}  // namespace

void UsunRaport(TRaportItem* Raport) {
    // A report that is not in the list is ignored, so a second call for a report already taken out
    // cannot free it twice.
    if (!Raport || !ListaRaportow || ListaRaportow->IndexOf(Raport) < 0) return;
    // From here on the report belongs to this function, which either keeps or deletes it.
    ListaRaportow->RemoveAll(Raport);
    bool wUzyciu = false;
    if (ListaDialup)
        for (QmvPersistent* p : ListaDialup->Entries())
            if (auto* item = dynamic_cast<TDialupItem*>(p); item && item->BiezacyRaport == Raport) wUzyciu = true;
    // The running item still points at the report and AktualizujRaport goes on writing into it, so
    // deleting it now would leave a dangling pointer.
    if (wUzyciu) g_usunieteRaporty.emplace_back(Raport);
    else delete Raport;
}

void ZamknijDaneKosztomierza() {
    for (const OpisListy& l : kListy) l.lista->reset();
    // Emptied after the lists, so the dial-up items that may point at these reports are gone
    // first.
    g_usunieteRaporty.clear();
    domyslneSciezki();
    StatystykaDzisiaj = StatystykaTydzien = StatystykaMiesiac = TStatystykaOkresu{};
}

void ZapiszWszystko() {
    const CursorGuard cursor(crSAVE);
    // A read-only data folder is told once, naming every file it refused.
    const ListSaveBatch razem;
    for (const OpisListy& l : kListy) {
        tQmvList* lista = l.lista->get();
        if (!lista) continue;
        // The two flags separate the outcomes: an exception sets powiedziane, because its message
        // has been shown, while a plain false from SaveToFile leads to the general warning below,
        // unless the list says it was told or declined.
        bool zapisana = false, powiedziane = false;
        try {
            zapisana = lista->SaveToFile(*l.sciezka, true);
        } catch (const std::exception& e) {
            ShowInformation(*l.sciezka + QStringLiteral(": ") + QString::fromUtf8(e.what()));
            powiedziane = true;
        }
        // A file that could not be written was told by the list itself or above; a save the
        // user declined needs no word.
        if (!zapisana && !powiedziane && !lista->WriteFailureTold() && !lista->SaveDeclined())
            ShowWarning(QString::fromUtf16(l.bladZapisu));
    }
}

TUstawieniaKosztomierza* Ustawienia() {
    if (!ListaUstawien) RaiseWarning(QStringLiteral("454UTAR2"));
    for (QmvPersistent* p : ListaUstawien->Entries())
        if (auto* u = dynamic_cast<TUstawieniaKosztomierza*>(p)) return u;
    // The list becomes the owner of the new record, and the next call finds it there instead of
    // making another.
    auto* u = new TUstawieniaKosztomierza;
    ListaUstawien->Insert(0, u);
    return u;
}

TDialupItem* ZnajdzDialupItem(const QString& Nazwa) {
    if (!ListaDialup) return nullptr;
    for (QmvPersistent* p : ListaDialup->Entries()) {
        auto* item = dynamic_cast<TDialupItem*>(p);
        // Both names are tested on one item before the next, so an earlier item matching by its
        // shown name wins over a later one matching by its own name.
        if (item && (item->Nazwa() == Nazwa || NazwaWyswietlana(item) == Nazwa)) return item;
    }
    return nullptr;
}

// The values passed in are totals since the connection began, not increments: each update
// overwrites the earlier ones, so calling it twice with the same data changes nothing. Gives
// nullptr without an item.
TRaportItem* AktualizujRaport(TDialupItem* Item, const TqmvRasEntry& Entry, const TKosztPolaczenia& Koszt,
                              int64_t Odebrano, int64_t Wyslano) {
    if (!Item) return nullptr;
    TRaportItem* r = Item->BiezacyRaport;
    if (!r) {
        r = new TRaportItem;
        // Remembered on the item, so later updates find this report instead of adding another one.
        Item->BiezacyRaport = r;
        if (ListaRaportow) ListaRaportow->Add(r);
        qCDebug(lcKosztomierz) << "A report begins for the connection of" << Entry.EntryName;
    }
    r->SetStart(Entry.StartTime);
    r->SetCzasTrwania(Entry.Duration);
    r->SetCzasTaryfowy(Koszt.CzasTaryfowy);
    r->SetImpulsy(Koszt.Impulsy);
    r->SetTelefon(Entry.PhoneNumber);
    r->SetPolaczenie(Entry.EntryName);
    r->SetTaryfa(Item->Taryfa());
    r->Texts[2].clear();
    r->SetKoszt(Koszt.Koszt);
    r->SetOdebrano(Odebrano);
    r->SetWyslano(Wyslano);
    return r;
}

// The order matters: Oblicz prices the connection, ZastosujRyczalt may then change k, and only
// that result is booked and written to the report. The end is computed as start plus duration in
// days, so a start at 10:00 and a duration of 5 minutes are priced up to 10:05, whatever the
// system clock says.
TKosztPolaczenia ZaksiegujPolaczenie(TDialupItem* Item, const TTaryfaInternetowa& Taryfa, const TqmvRasEntry& Entry,
                                     int64_t Odebrano, int64_t Wyslano) {
    TKosztPolaczenia k;
    // Without an item the connection is priced from its start, and nothing is booked or reported.
    if (!Item) {
        ObliczKosztPolaczenia(Taryfa, k, Entry.StartTime, Entry.StartTime + Entry.Duration);
        return k;
    }
    // Goes on from the units charged at the update before.
    Item->WycenaBiezaca.Oblicz(Taryfa, k, Entry.StartTime, Entry.StartTime + Entry.Duration);
    ZastosujRyczalt(Item, &Taryfa, Entry.Duration, k, Entry.StartTime);
    DodajKoszt(Item, k);
    AktualizujRaport(Item, Entry, k, Odebrano, Wyslano);
    return k;
}

void ZakonczPolaczenie(TDialupItem* Item) {
    if (!Item) return;
    // Just lets go of the report: it stays in ListaRaportow, or among the deleted ones kept by
    // UsunRaport.
    Item->BiezacyRaport = nullptr;
    Item->KosztBiezacy = {};
    Item->WycenaBiezaca.Wyczysc();
}

TStatystykaOkresu StatystykaOkresu(TDateTime Od, TDateTime Do) {
    if (!ListaRaportow) return {};
    return StatystykaRaportow(*ListaRaportow, Od, Do);
}

QString SlowoPolaczen(int64_t n) {
    return FormaRzeczownika(QStringLiteral("połączenie"), QStringLiteral("połączenia"), QStringLiteral("połączeń"), n);
}

QString LiczbaImpulsow(int64_t n) {
    return OdmianaRzeczownika(QStringLiteral("%d %s"), QStringLiteral("impuls"), QStringLiteral("impulsy"),
                              QStringLiteral("impulsów"), n);
}

// The text opens with the last connection, when there is a suitable report, and goes on with
// today, 7 days and the month. The lost share compares charged time with real time: 10 minutes
// charged for 8 used gives (10 - 8) * 100 / 10 = 20%, and 0 when nothing was charged.
QString Podsumowanie() {
    const TDateTime dzis = Date();
    const TDateTime poczatekMiesiaca = PierwszyDzienMiesiaca(dzis);
    StatystykaDzisiaj = StatystykaOkresu(dzis, dzis);
    StatystykaMiesiac = StatystykaOkresu(poczatekMiesiaca, dzis);
    // Both ends count, so going back 6 days covers 7: on the 10th the period starts on the 4th.
    StatystykaTydzien = StatystykaOkresu(dzis - 6, dzis);

    QString a;
    const TRaportItem* r = nullptr;
    // New reports are appended, so the last entry is normally the latest connection.
    if (ListaRaportow && ListaRaportow->Count() > 0) r = dynamic_cast<const TRaportItem*>(ListaRaportow->Last());
    if (r && r->Scalonych() < 2) {
        a = Formatuj(u"<b>Ostatnie połączenie: %s - %s</b> (%d imp. - %s)<br>",
                     {CzasSlownieKrotko(r->CzasTrwania()), KwotaZl(r->Koszt()), r->Impulsy(),
                      CzasSlownieKrotko(r->CzasTaryfowy())});
        const int64_t b = r->Odebrano() + r->Wyslano();
        // Without any traffic there is no rate or price per megabyte to show.
        if (b >= 1) {
            // Bytes per second of the connection's whole duration.
            const TMoney naSekunde = Podziel(b * JednostekNaZloty, CzasWSekundach(r->CzasTrwania()));
            a += Formatuj(u"transfer %s - efektywnie %s/sek - średnio %s za 1 MB<br>",
                          {RozmiarSlownie(b, false),
                           RozmiarSlownie(Zaokraglij(double(naSekunde) / JednostekNaZloty), false),
                           KwotaZl(KosztZaMB(r))});
        }
        a += QStringLiteral("<br>");
    }

    const TStatystykaOkresu& d = StatystykaDzisiaj;
    const TStatystykaOkresu& t = StatystykaTydzien;
    const TStatystykaOkresu& m = StatystykaMiesiac;
    // The share of the paid time that was not used (the rest of the last units).
    const int64_t strata =
        d.CzasTaryfowy > 0 ? Zaokraglij((d.CzasTaryfowy - d.CzasTrwania) * 100 / d.CzasTaryfowy) : 0;
    // Counts today as well: on the 10th it is 10, and on the 1st it is 1, so the daily average
    // never divides by zero.
    const int64_t dniMiesiaca = int64_t(DateOf(dzis)) - DateOf(poczatekMiesiaca) + 1;
    // The weekly average is divided by 7 even if some days had no connection: 21 zł gives 3 zł a
    // day. The month is divided by the days elapsed so far.
    return a + Formatuj(u"Dzisiaj: <b>%d</b> %s (<b>%s</b>), <b>%s</b>, koszt <b>%s</b><br>"
                        u"(naliczono %s za %s, strata %d%%)<br>"
                        u"Ostatnie 7 dni:    %d  -  %s  - %s - <b>%s</b>, %s dziennie<br>"
                        u"W tym miesiącu:    %d  -  %s  - %s - <b>%s</b>, %s dziennie",
                        {d.Polaczen, SlowoPolaczen(d.Polaczen), RozmiarSlownie(d.Razem, false),
                         CzasSlownieKrotko(d.CzasTrwania), KwotaZl(d.Koszt), LiczbaImpulsow(d.Impulsow),
                         CzasSlownieKrotko(d.CzasTaryfowy), strata,
                         t.Polaczen, RozmiarSlownie(t.Razem, false), CzasSlownieKrotko(t.CzasTrwania),
                         KwotaZl(t.Koszt), KwotaZl(Podziel(t.Koszt, 7 * JednostekNaZloty)),
                         m.Polaczen, RozmiarSlownie(m.Razem, false), CzasSlownieKrotko(m.CzasTrwania),
                         KwotaZl(m.Koszt), KwotaZl(Podziel(m.Koszt, dniMiesiaca * JednostekNaZloty))});
}

}  // namespace kosztomierz
