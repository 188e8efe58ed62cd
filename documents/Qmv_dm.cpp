/*
 * Holds the parties, journal entries, goods and sales documents, reads and writes them as streams,
 * and works out their sums and descriptions. InicjujQmvDm registers the classes and then loads the
 * lists into g_listy, from which ListaDokumentow and SlownikDokumentow hand them out until
 * ZwolnijQmvDm. A document's sums go from its goods through PodsumujStawki, which groups them by
 * VAT rate, to SumaNetto, SumaVAT and SumaBrutto, and from there to the description texts. Each
 * Load must read exactly what its Store wrote, in the same order. The descriptions and Store also
 * look up which list a document belongs to.
 */
#include "documents/Qmv_dm.h"

#include <cmath>
#include <limits>

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvClock.h"
#include "documents/DokumentyLog.h"
#include "documents/dprinter.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_opcje.h"

namespace dokumenty {

// The second name is the parent class. JestParagonem and JestDowodemDostawy ask InheritsFrom about
// this chain, so it must agree with the C++ base classes.
QMV_IMPLEMENT_CLASS(tQmvItem, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TDziennikItem, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TTowaryItem, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TPodsumowanieStawek, tQmvItem)
QMV_IMPLEMENT_CLASS(TCustomFaktura, tQmvGenericItem)
QMV_IMPLEMENT_CLASS(TFaktura, TCustomFaktura)
QMV_IMPLEMENT_CLASS(TParagon, TFaktura)
QMV_IMPLEMENT_CLASS(TDowodDostawy, TFaktura)

namespace {

const QString kOdstep = QStringLiteral("  –  ");

// n / d rounded to a whole number, exact halves towards plus infinity (d > 0).
__int128 podzielWGore(__int128 n, __int128 d) {
    __int128 q = n / d;
    __int128 r = n % d;
    // C++ division cuts towards zero, so a negative remainder is first turned into a floor. For
    // -15 / 10, q = -1 and r = -5 become -2 and 5, and the half then lifts q to -1; 15 / 10 gives
    // 2.
    if (r < 0) {
        --q;
        r += d;
    }
    if (2 * r >= d) ++q;
    return q;
}

// Brings a 128-bit result back to TMoney and throws when it does not fit, since a plain cast would
// quietly give a wrong amount.
TMoney naKwote(__int128 v) {
    if (v > std::numeric_limits<TMoney>::max() || v < std::numeric_limits<TMoney>::min())
        throw EIntOverflow(kIntOverflowError);
    return TMoney(v);
}

TMoney dodaj(TMoney a, TMoney b) {
    TMoney r;
    // The builtin reports an overflow instead of letting the signed addition overflow, which would
    // be undefined behaviour.
    if (__builtin_add_overflow(a, b, &r)) throw EIntOverflow(kIntOverflowError);
    return r;
}

}  // namespace

// ---------------------------------------------------------------- the party

QString ZlaczPare(const QString& main, const QString& second) {
    // Equal values are written once, without the bar, and RozdzielPare gives them back to both
    // fields.
    if (main == second) return main;
    return main + u'|' + second;
}

// Splits at the first bar. "A|B" gives A and B, "A" gives A twice, and an empty half takes the
// other's value, so "A|" also gives A twice. After reading, a party with one address therefore has
// both address fields filled.
void RozdzielPare(const QString& text, QString& main, QString& second) {
    const qsizetype bar = text.indexOf(u'|');
    if (bar < 0) {
        main = text;
        second = text;
        return;
    }
    main = text.left(bar);
    second = text.mid(bar + 1);
    if (main.isEmpty()) main = second;
    if (second.isEmpty()) second = main;
}

// Writes 18 strings whose order is the stored format. The identity card's three fields share one
// string, and so do the e-mail and web addresses; a further field written as its own string would
// shift what WczytajDane reads after it.
void ZapiszDane(tQmvStream& S, const TDane& d) {
    S.WriteStr(d.Skrot);
    S.WriteStr(d.Nazwa);
    S.WriteStr(d.ImieNazwisko);
    S.WriteStr(d.Firma);
    S.WriteStr(ZlaczPare(d.Adres, d.AdresW));
    S.WriteStr(ZlaczPare(d.Kod, d.KodW));
    S.WriteStr(ZlaczPare(d.Miasto, d.MiastoW));
    S.WriteStr(d.Bank);
    S.WriteStr(d.Konto);
    S.WriteStr(d.NIP);
    S.WriteStr(d.Regon);
    S.WriteStr(d.Pesel);
    S.WriteStr(d.Paszport);
    S.WriteStr(d.Dowod + u'|' + d.DowodWystawca + u'|' + d.DowodDataW);
    S.WriteStr(d.Email + u'|' + d.WWW);
    S.WriteStr(d.Telefon);
    S.WriteStr(d.Faks);
    S.WriteStr(d.Komorka);
}

void WczytajDane(tQmvStream& S, TDane& d) {
    d.Skrot = S.ReadStr();
    d.Nazwa = S.ReadStr();
    d.ImieNazwisko = S.ReadStr();
    d.Firma = S.ReadStr();
    // Fills the gaps in a fixed order: the name from the company, then from the person, and after
    // that the short name from the letters of the completed name, cut to 12.
    if (d.Nazwa.isEmpty()) d.Nazwa = d.Firma;
    if (d.Nazwa.isEmpty()) d.Nazwa = d.ImieNazwisko;
    if (d.Skrot.isEmpty()) d.Skrot = Skroc(12, TylkoLitery(d.Nazwa));
    // When neither a person nor a company was stored, the name decides: exactly one space, thus
    // two words, makes it a person, anything else a company. OpisDanych depends on this, as it
    // prints the PESEL for a party without a company.
    if (d.ImieNazwisko.isEmpty() && d.Firma.isEmpty() && !d.Nazwa.isEmpty()) {
        if (IleZnakow(u' ', d.Nazwa) == 1)
            d.ImieNazwisko = d.Nazwa;
        else
            d.Firma = d.Nazwa;
    }
    RozdzielPare(S.ReadStr(), d.Adres, d.AdresW);
    RozdzielPare(S.ReadStr(), d.Kod, d.KodW);
    RozdzielPare(S.ReadStr(), d.Miasto, d.MiastoW);
    d.Bank = S.ReadStr();
    d.Konto = S.ReadStr();
    d.NIP = S.ReadStr();
    d.Regon = S.ReadStr();
    d.Pesel = S.ReadStr();
    d.Paszport = S.ReadStr();
    const QString dowod = S.ReadStr();
    d.Dowod = PoleRozdzielone(u'|', 1, dowod);
    d.DowodWystawca = PoleRozdzielone(u'|', 2, dowod);
    d.DowodDataW = PoleRozdzielone(u'|', 3, dowod);
    const QString email = S.ReadStr();
    d.Email = PoleRozdzielone(u'|', 1, email);
    d.WWW = PoleRozdzielone(u'|', 2, email);
    d.Telefon = S.ReadStr();
    d.Faks = S.ReadStr();
    d.Komorka = S.ReadStr();
}

// All three parts of the second address must be filled and at least one must differ. A single
// address that RozdzielPare copied to both fields thus does not count as a separate one.
bool MaAdresKorespondencyjny(const TDane& D) {
    if (D.AdresW.isEmpty() || D.KodW.isEmpty() || D.MiastoW.isEmpty()) return false;
    return D.AdresW != D.Adres || D.KodW != D.Kod || D.MiastoW != D.Miasto;
}

QString OpisDanych(const TDane& D, const TOpcjeOpisuDanych& Opcje) {
    const bool Faktura = Opcje.Faktura, Korespondencja = Opcje.Korespondencja, Dostawa = Opcje.Dostawa;
    // A value given by the caller wins; the invoice options are asked just when it is left unset.
    const bool daneKontaktoweNaFakturze =
        Opcje.DaneKontaktoweNaFakturze ? *Opcje.DaneKontaktoweNaFakturze : OpcjeFaktur().NaFakturzeWszystkieDostepneDane;
    QString S = Faktura ? QStringLiteral("<fakturatextfont>") : QStringLiteral("<textfont>");
    S += Formatuj(u"</i><b>%s</b><br>%s, %s %s<br>", {D.Nazwa, D.Adres, D.Kod, D.Miasto});
    if (MaAdresKorespondencyjny(D)) {
        if (Korespondencja)
            S += Formatuj(u"adres do korespondencji: %s, %s %s<br>", {D.AdresW, D.KodW, D.MiastoW});
        if (Dostawa) S += Formatuj(u"<b>adres dostawy: %s, %s %s</b><br>", {D.AdresW, D.KodW, D.MiastoW});
    }
    // T collects the identification numbers and contact data apart from S, so that dopisz can tell
    // by an empty T whether a separator is needed. With a REGON and no NIP the line starts
    // directly with "REGON: ".
    QString T;
    const auto dopisz = [&T](const QString& part) {
        if (!T.isEmpty()) T += kOdstep;
        T += part;
    };
    if (!D.NIP.isEmpty()) T += QStringLiteral("NIP: ") + D.NIP;
    if (!D.Regon.isEmpty()) dopisz(QStringLiteral("REGON: ") + D.Regon);
    if (!D.Pesel.isEmpty() && D.Firma.isEmpty()) dopisz(QStringLiteral("PESEL: ") + D.Pesel);
    // On an invoice the telephone, fax and e-mail need the option as well; elsewhere it is enough
    // that one of them is filled.
    if ((!Faktura || daneKontaktoweNaFakturze) && (!D.Telefon.isEmpty() || !D.Faks.isEmpty() || !D.Email.isEmpty())) {
        T += Faktura ? QStringLiteral("<fakturaopisfont><br>") : QStringLiteral("<opisfont><br>");
        QStringList kontakt;
        if (!D.Telefon.isEmpty()) kontakt << QStringLiteral("telefon: ") + D.Telefon;
        if (!D.Faks.isEmpty()) kontakt << QStringLiteral("faks: ") + D.Faks;
        if (!D.Email.isEmpty()) kontakt << QStringLiteral("e-mail: ") + D.Email;
        T += kontakt.join(kOdstep);
        S += QStringLiteral("</font>");
    }
    S += T;
    if (!D.Bank.isEmpty() || !D.Konto.isEmpty()) S += Formatuj(u"<br>konto: %s (%s)", {D.Konto, D.Bank});
    return S;
}

void DrukujDane(int& Y, const TRect& Rect, const TDane& D, const TOpcjeOpisuDanych& Opcje) {
    DrukujBlok(&Y, OpisDanych(D, Opcje), Rect, nullptr, 0, 0);
}

void tQmvItem::Load(tQmvStream& S) {
    // Here the byte and the party stand before the base class's data, unlike in the journal
    // entries and sales documents, where the base comes first. Store keeps the same order.
    S.Read(&Bajt, 1);
    WczytajDane(S, Dane);
    tQmvGenericItem::Load(S);
    S.Read(&Liczba, sizeof Liczba);
    S.Read(Blok, sizeof Blok);
}

void tQmvItem::Store(tQmvStream& S) {
    S.WriteByte(Bajt);
    ZapiszDane(S, Dane);
    tQmvGenericItem::Store(S);
    S.WriteInt32(Liczba);
    S.Write(Blok, sizeof Blok);
}

// ---------------------------------------------------------------- the journal

namespace {

// One kind of print: its shown name, its group, and whether it counts as a transfer and as a
// payment. The two flags are independent: "KP" is a payment without being a transfer.
struct TRodzajDruku {
    const char16_t* nazwa;
    const char16_t* grupa;
    bool przelew;
    bool platnosc;
};

constexpr int kZnaneRodzaje = 38;
// The position is the kind's number in the journal entries, for example 10 for "faktura", so new
// kinds go at the end; moving a row would rename existing entries. The size is fixed: a row too
// many does not compile, while a larger size without its row leaves null texts.
constexpr TRodzajDruku kRodzajeDruku[kZnaneRodzaje] = {
    {u"nowy druk przelewu", u"przelew", true, true},
    {u"przelew klasyczny", u"przelew", true, true},
    {u"BDW", u"wpłata", false, false},
    {u"ZUS", u"ZUS", true, true},
    {u"wpłata pocztowa", u"wpłata", false, true},
    {u"przekaz", u"przekaz", false, true},
    {u"zbiorówka", u"inne", false, false},
    {u"KP", u"wpłata", false, true},
    {u"KW", u"wypłata", false, true},
    {u"ZUS (PP)", u"ZUS", true, true},
    {u"faktura", u"faktura", false, false},
    {u"nota uzn.", u"inne", false, true},
    {u"nota obc.", u"inne", false, true},
    {u"ZUS (QMV)", u"ZUS", true, true},
    {u"wezw. do zapłaty", u"inne", false, false},
    {u"ośw. VAT", u"inne", false, false},
    {u"nota korygująca", u"inne", false, false},
    {u"potw. salda", u"inne", false, false},
    {u"koperta", u"inne", false, false},
    {u"zamówienie", u"inne", false, false},
    {u"kwit", u"inne", false, false},
    {u"dowód wewn.", u"inne", false, false},
    {u"nowy przelew PN", u"przelew", true, true},
    {u"oświadczenie RR", u"inne", false, false},
    {u"faktura VAT RR", u"faktura", false, false},
    {u"ZUS nadruk", u"ZUS", true, true},
    {u"przelew nadruk PN", u"przelew", true, true},
    {u"przelew nadruk", u"przelew", true, true},
    {u"przelew nadruk skł.", u"przelew", true, true},
    {u"przelew cz/b", u"przelew", true, true},
    {u"przelew zagr.", u"przelew", true, true},
    {u"przelew zagr.", u"przelew", true, true},
    {u"zlecenie wypłaty", u"wypłata", true, true},
    {u"upoważnienie ogólne", u"-", false, false},
    {u"wniosek o nie zaleganie", u"-", false, false},
    {u"zgłoszenie rekl.", u"-", false, false},
    {u"podatki QR", u"-", false, false},
    {u"podatki nadruk", u"-", false, false},
};

// Gives null for a number outside the table. The name and the group then show "-", and the two
// flag functions return false.
const TRodzajDruku* rodzajDruku(int rodzaj) {
    return rodzaj >= 0 && rodzaj < kZnaneRodzaje ? &kRodzajeDruku[rodzaj] : nullptr;
}

}  // namespace

QString NazwaRodzajuDruku(int rodzaj) {
    const TRodzajDruku* r = rodzajDruku(rodzaj);
    return r ? QString::fromUtf16(r->nazwa) : QStringLiteral("-");
}

QString GrupaRodzajuDruku(int rodzaj) {
    const TRodzajDruku* r = rodzajDruku(rodzaj);
    return r ? QString::fromUtf16(r->grupa) : QStringLiteral("-");
}

// The kind is in the low byte, so higher bits of the number do not affect the answer: 0x101 is
// judged as kind 1.
bool JestPrzelewem(int rodzaj) {
    const TRodzajDruku* r = rodzajDruku(rodzaj & 0xFF);
    return r && r->przelew;
}

bool JestRodzajemPlatnosci(int rodzaj) {
    const TRodzajDruku* r = rodzajDruku(rodzaj & 0xFF);
    return r && r->platnosc;
}

void TDziennikItem::Load(tQmvStream& S) {
    tQmvGenericItem::Load(S);
    WczytajDane(S, Zleceniodawca);
    WczytajDane(S, Odbiorca);
    S.Read(Blok1, sizeof Blok1);
    S.Read(Blok2, sizeof Blok2);
}

void TDziennikItem::Store(tQmvStream& S) {
    tQmvGenericItem::Store(S);
    ZapiszDane(S, Zleceniodawca);
    ZapiszDane(S, Odbiorca);
    S.Write(Blok1, sizeof Blok1);
    S.Write(Blok2, sizeof Blok2);
}

// A source of another class passes on just what the base class copies; the parties and the two
// data blocks need a journal entry.
void TDziennikItem::AssignFrom(const tQmvGenericItem* source) {
    tQmvGenericItem::AssignFrom(source);
    if (auto* d = dynamic_cast<const TDziennikItem*>(source)) {
        Zleceniodawca = d->Zleceniodawca;
        Odbiorca = d->Odbiorca;
        std::copy(std::begin(d->Blok1), std::end(d->Blok1), Blok1);
        std::copy(std::begin(d->Blok2), std::end(d->Blok2), Blok2);
    }
}

// Bit 7 is dropped before the lookup, so 0x8A is named like kind 10, "faktura". JestPlatnoscia
// passes the number with that bit, which puts it outside the table and gives false.
QString TDziennikItem::NazwaRodzaju() const { return NazwaRodzajuDruku(Rodzaj() & 0x7F); }

QString TDziennikItem::NazwaGrupy() const { return GrupaRodzajuDruku(Rodzaj() & 0x7F); }

bool TDziennikItem::JestPlatnoscia() const { return JestRodzajemPlatnosci(Rodzaj()); }

// The short name is preferred to the full one, and the parties and the title are cut to 24, 48 and
// 90 so that the entry stays within its two lines.
QString TDziennikItem::OpisHTML() const {
    const auto strona = [](const TDane& d) { return PoprawAdres(d.Skrot.isEmpty() ? d.Nazwa : d.Skrot); };
    return Formatuj(u"%s -- %s -- <b>%s</b><br>%s dla <b>%s</b>, %s",
                    {DataKrotka(Data()), NazwaRodzaju(), KwotaZl(Kwota()), Skroc(24, strona(Zleceniodawca)),
                     Skroc(48, strona(Odbiorca)), Skroc(90, TytulPlatnosci())});
}

// ---------------------------------------------------------------- goods

TMoney IloczynKwot(TMoney a, TMoney b) {
    // Both factors carry the scale JednostekNaZloty, so their product carries it twice and is
    // divided by it once. The product is formed in 128 bits, because it can exceed TMoney even
    // when the result fits.
    return naKwote(podzielWGore(__int128(a) * b, JednostekNaZloty));
}

// A line whose value overflows is logged and counts as 0, so one bad line does not stop the sums
// of the whole document.
TMoney WartoscPozycji(const TTowaryItem& L) {
    try {
        return ZaokraglijDoGroszy(IloczynKwot(L.Ilosc(), L.Cena()));
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "wartość pozycji" << L.Nazwa() << e.message();
        return 0;
    }
}

// A rate is a percentage in the scale of TMoney. The values -2 and -1 are codes with their own
// wording and are tested before the number is formatted. A whole 22 gives "22%", and a rate with a
// fraction is written with its decimals.
QString StawkaNaTekst(TMoney stawka) {
    const double procent = double(stawka) / JednostekNaZloty;
    const double zaokraglona = std::nearbyint(procent);
    if (zaokraglona == -2) return QStringLiteral("nie podlega");
    if (zaokraglona == -1) return QStringLiteral("zwolniony");
    if (stawka % JednostekNaZloty != 0) return Formatuj(u"%f%%", {Curr(stawka)});
    return IntToStr(stawka / JednostekNaZloty) + u'%';
}

QString TTowaryItem::IloscTekst() const { return Formatuj(u"%g", {Curr(Ilosc())}); }

QString TTowaryItem::CenaTekst() const { return CenaZl(Cena()); }

QString TTowaryItem::StawkaVATTekst() const { return StawkaNaTekst(Stawka()); }

QString TTowaryItem::WartoscTekst() const { return KwotaZl(WartoscPozycji(*this)); }

// ---------------------------------------------------------------- sales documents

TCustomFaktura::TCustomFaktura() : Towary(std::make_unique<tQmvList>()) {}

TCustomFaktura::~TCustomFaktura() = default;

void TCustomFaktura::Load(tQmvStream& S) {
    tQmvGenericItem::Load(S);
    WczytajDane(S, Sprzedawca);
    WczytajDane(S, Nabywca);
    // The list member can be empty, as Store also allows for, and the stream needs an object to
    // load into.
    if (!Towary) Towary = std::make_unique<tQmvList>();
    Towary->Load(S);
}

void TCustomFaktura::Store(tQmvStream& S) {
    tQmvGenericItem::Store(S);
    ZapiszDane(S, Sprzedawca);
    ZapiszDane(S, Nabywca);
    if (Towary) {
        Towary->Store(S);
    } else {
        // Without a list an empty one is written in its place, because Load expects a list after
        // the parties.
        tQmvList pusta;
        pusta.Store(S);
    }
    const tQmvList* zamowienia = ListaDokumentow(tts_Zamowienia);
    const tQmvList* faktury = ListaDokumentow(tts_Faktury);
    // A document counts as an order when it is in the list of orders and not in that of invoices;
    // being in both makes it an invoice. NazwaDokumentu applies the same test.
    SetZamowienie(zamowienia && zamowienia->IndexOf(this) >= 0 && !(faktury && faktury->IndexOf(this) >= 0));
}

// Entries of other classes and null entries are left out. The pointers are borrowed from Towary
// and hold as long as its entries do.
std::vector<TTowaryItem*> TCustomFaktura::Pozycje() const {
    std::vector<TTowaryItem*> out;
    if (!Towary) return out;
    for (QmvPersistent* p : Towary->Entries())
        if (auto* t = dynamic_cast<TTowaryItem*>(p)) out.push_back(t);
    return out;
}

// The lines belong to Stawki. Do not keep these pointers across a call of a sum method, which
// empties that list and builds new lines.
std::vector<TPodsumowanieStawek*> TCustomFaktura::PodsumowanieStawek() const {
    std::vector<TPodsumowanieStawek*> out;
    if (!Stawki) return out;
    for (QmvPersistent* p : Stawki->Entries())
        if (auto* s = dynamic_cast<TPodsumowanieStawek*>(p)) out.push_back(s);
    return out;
}

// Rebuilds the summary from nothing, so it follows each change of the goods, the discount or the
// price mode without any flag. It can throw EIntOverflow when a sum does not fit.
void TCustomFaktura::PodsumujStawki() {
    if (!Stawki) Stawki = std::make_unique<tQmvList>();
    Stawki->FreeAll();
    if (!Towary) Towary = std::make_unique<tQmvList>();
    Towary->Pack();
    for (TTowaryItem* L : Pozycje()) {
        L->Wlasciciel = this;
        // A rate below "nie podlega" or above 100% is replaced by the basic one. This changes the
        // goods line itself, not just the summary.
        if (L->Stawka() < StawkaNiePodlega || L->Stawka() > 100 * JednostekNaZloty) L->SetStawka(StawkaPodstawowa);
        TPodsumowanieStawek* linia = nullptr;
        // Looks for the line of this rate among those already made, so the summary keeps the order
        // in which the rates first appear in the goods.
        for (TPodsumowanieStawek* s : PodsumowanieStawek())
            if (s->Stawka == L->Stawka()) {
                linia = s;
                break;
            }
        if (!linia) {
            linia = new TPodsumowanieStawek;
            linia->Wlasciciel = this;
            linia->Stawka = L->Stawka();
            Stawki->Add(linia);
        }
        linia->Wartosc = dodaj(linia->Wartosc, WartoscPozycji(*L));
    }
    // 100% in the scale shared by the rates and the discount.
    constexpr __int128 sto = 100 * JednostekNaZloty;
    for (TPodsumowanieStawek* s : PodsumowanieStawek()) {
        // The discount is taken from the sum of a rate, not from each goods line, so it is rounded
        // once per rate. With a 10% discount 200 zł becomes 200 * 90 / 100 = 180 zł.
        s->Wartosc = naKwote(podzielWGore(__int128(s->Wartosc) * (sto - Rabat()), sto));
        if (BezVAT()) {
            s->Netto = s->Wartosc;
            s->VAT = 0;
            s->Brutto = s->Wartosc;
        } else if (CenyBrutto()) {
            // Prices with VAT already contain the tax: for 122 zł at 22% it is 122 * 22 / 122 = 22
            // zł. The net value is then the difference, 100 zł, so net and VAT add up to the gross
            // exactly despite the rounding.
            s->VAT = s->Stawka > 0
                         ? ZaokraglijDoGroszy(naKwote(podzielWGore(__int128(s->Wartosc) * s->Stawka, sto + s->Stawka)))
                         : 0;
            s->Brutto = s->Wartosc;
            s->Netto = naKwote(__int128(s->Brutto) - s->VAT);
        } else {
            // Prices without VAT get the tax added: 100 zł at 22% gives 22 zł and a gross of 122
            // zł. A zero rate and the negative codes give no VAT in either price mode.
            s->VAT = s->Stawka > 0 ? ZaokraglijDoGroszy(naKwote(podzielWGore(__int128(s->Wartosc) * s->Stawka, sto))) : 0;
            s->Netto = s->Wartosc;
            s->Brutto = dodaj(s->Netto, s->VAT);
        }
    }
}

// Each of the three sums first rebuilds the summary, so they may be called in any order and need
// no preparation.
TMoney TCustomFaktura::SumaNetto() {
    PodsumujStawki();
    TMoney suma = 0;
    for (const TPodsumowanieStawek* s : PodsumowanieStawek()) suma = dodaj(suma, s->Netto);
    return suma;
}

TMoney TCustomFaktura::SumaBrutto() {
    PodsumujStawki();
    TMoney suma = 0;
    for (const TPodsumowanieStawek* s : PodsumowanieStawek()) suma = dodaj(suma, BezVAT() ? s->Netto : s->Brutto);
    return suma;
}

TMoney TCustomFaktura::SumaVAT() {
    PodsumujStawki();
    if (BezVAT()) return 0;
    TMoney suma = 0;
    for (const TPodsumowanieStawek* s : PodsumowanieStawek()) suma = dodaj(suma, s->VAT);
    return suma;
}

namespace {

// Runs the given sum and shows "?" when it fails, so an overflow in one document does not break a
// list or a description that contains it.
QString kwotaTekst(TCustomFaktura& doc, TMoney (TCustomFaktura::*suma)()) {
    try {
        return KwotaZl((doc.*suma)());
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "suma dokumentu" << doc.Numer() << e.message();
        return QStringLiteral("?");
    }
}

}  // namespace

QString TCustomFaktura::SumaNettoTekst() { return kwotaTekst(*this, &TCustomFaktura::SumaNetto); }

QString TCustomFaktura::SumaBruttoTekst() { return kwotaTekst(*this, &TCustomFaktura::SumaBrutto); }

QString TCustomFaktura::SumaVATTekst() { return kwotaTekst(*this, &TCustomFaktura::SumaVAT); }

// The code is needed on an RR invoice and never on another document without VAT. Otherwise one
// line with a rate other than the basic one, or with a code filled in, is enough.
bool TCustomFaktura::PotrzebneSWW() const {
    if (FakturaRR()) return true;
    if (BezVAT()) return false;
    for (const TTowaryItem* L : Pozycje())
        if (L->Stawka() != StawkaPodstawowa || !L->SWW().isEmpty()) return true;
    return false;
}

// Quantities may be left out when every line has the quantity 1 and a dash as its unit, in any of
// three dash characters. An empty unit is not a dash, so it keeps the columns.
bool TCustomFaktura::PotrzebneIlosci() const {
    if (FakturaRR()) return true;
    for (const TTowaryItem* L : Pozycje()) {
        const QString j = L->Jednostka();
        if (L->Ilosc() != JednostekNaZloty || (j != u"-" && j != u"–" && j != u"—")) return true;
    }
    return false;
}

bool TCustomFaktura::JestParagonem() const { return InheritsFrom(TParagon::StaticClass()); }

bool TCustomFaktura::JestDowodemDostawy() const { return InheritsFrom(TDowodDostawy::StaticClass()); }

QString TCustomFaktura::NazwaDokumentu() const {
    QString nazwa;
    const tQmvList* zamowienia = ListaDokumentow(tts_Zamowienia);
    const tQmvList* faktury = ListaDokumentow(tts_Faktury);
    const bool wZamowieniach = zamowienia && zamowienia->IndexOf(this) >= 0;
    const bool wFakturach = faktury && faktury->IndexOf(this) >= 0;
    // The order of the tests decides the name. The class comes before the flags, because receipts
    // and delivery notes are invoices by inheritance, and an order is recognised before pro-forma
    // and VAT are looked at.
    if (JestParagonem())
        nazwa = QStringLiteral("Paragon");
    else if (JestDowodemDostawy())
        nazwa = QStringLiteral("Dowód dostawy");
    else if (Zamowienie() || (wZamowieniach && !wFakturach))
        nazwa = QStringLiteral("Zamówienie");
    else if (ProForma())
        nazwa = FakturaRR() ? QStringLiteral("pro-forma RR") : QStringLiteral("pro-forma");
    else if (FakturaVAT())
        nazwa = FakturaRR() ? QStringLiteral("Faktura VAT RR") : QStringLiteral("Faktura VAT");
    else if (BezVAT())
        nazwa = QStringLiteral("Rachunek");
    else
        nazwa = QStringLiteral("Rachunek uproszczony");
    if (Korekta()) nazwa += QStringLiteral(" KOREKTA");
    return nazwa;
}

// Settlement is tested first, so a document paid late is not shown as overdue. The comparison is
// strict: on the due day itself the document is still within its term.
QString TCustomFaktura::OpisTerminu() const {
    if (Rozliczona()) return QStringLiteral("rozliczona ") + DataKrotka(DataRozliczenia());
    // A document without a due date is not overdue.
    if (TerminPlatnosci() != 0 && Date() > TerminPlatnosci())
        return QStringLiteral("PRZETERMINOWANA! od ") + DataKrotka(TerminPlatnosci());
    return QStringLiteral("termin do ") + DataKrotka(TerminPlatnosci());
}

QString TCustomFaktura::OpisKrotki() {
    QString s = Formatuj(u"%s %s z %s", {NazwaDokumentu(), Numer(), DataKrotka(DataWystawienia())});
    if (TerminPlatnosci() != 0) s += Formatuj(u" (termin %s)", {DataKrotka(TerminPlatnosci())});
    return s;
}

// With Szczegoly a line looks like "[A1] Papier (2 szt.)", followed by its description if there is
// one; without it the code and the description are left out. The limit of 1024 applies to the
// joined text, not to each line.
QString TCustomFaktura::ListaTowarow(bool Szczegoly) const {
    QStringList linie;
    for (const TTowaryItem* L : Pozycje()) {
        QString s = Szczegoly && !L->Kod().isEmpty()
                        ? Formatuj(u"[%s] %s (%g %s)", {L->Kod(), L->Nazwa(), Curr(L->Ilosc()), L->Jednostka()})
                        : Formatuj(u"%s (%g %s)", {L->Nazwa(), Curr(L->Ilosc()), L->Jednostka()});
        if (Szczegoly && !L->Opis().isEmpty()) s += Formatuj(u" (%s)", {L->Opis()});
        linie << s;
    }
    return Skroc(1024, linie.join(CRLF));
}

QString TCustomFaktura::OpisHTML() {
    QString s = Formatuj(u"%s   <b>%s</b>   %s   <b>%s</b><br><b>%s</b>   (%s),   %s (%s)<br>   • %s",
                         {NazwaDokumentu(), Numer(), DataKrotka(DataWystawienia()), Skroc(32, Nabywca.Nazwa),
                          SumaBruttoTekst(), SumaNettoTekst(), OpisTerminu(), FormaPlatnosci(), ListaTowarow(false)});
    // Each mark is put in front of the text so far, so the last test ends up first: a corrected
    // correction without VAT begins with "BEZ VAT", then the issued correction, then "KOREKTA".
    if (Korekta()) s = QStringLiteral("<u>KOREKTA</u> ") + s;
    if (WystawionoKorekte()) s = QStringLiteral("<u>Wystawiono korektę!</u> ") + s;
    if (BezVAT()) s = QStringLiteral("BEZ VAT • ") + s;
    if (!PotrzebneSWW()) s += QStringLiteral(" (bez sww)");
    if (!PotrzebneIlosci()) s += QStringLiteral(" (bez jm/ilość)");
    return s;
}

QString TCustomFaktura::OpisSzczegolowy() {
    QString s = !Numer().isEmpty() && DataWystawienia() != 0
                    ? Formatuj(u"%s nr %s z dnia %s", {NazwaDokumentu(), Numer(), DataDluga(DataWystawienia())})
                    : NazwaDokumentu();
    if (DataZamowienia() != 0) s += CRLF + QStringLiteral("Data przyjęcia zamówienia: ") + DataDlugaZDniem(DataZamowienia());
    // The same date has two meanings: the sale date once the document is issued, and the
    // completion date before that.
    if (DataSprzedazy() != 0)
        s += CRLF + (DataWystawienia() != 0 ? QStringLiteral("Data sprzedaży: ") : QStringLiteral("Termin realizacji: ")) +
             DataDluga(DataSprzedazy());
    if (DataRozliczenia() != 0) s += CRLF + QStringLiteral("Zapłatę zaksięgowano ") + DataDlugaZDniem(DataRozliczenia());
    s += CRLF + QStringLiteral("Wartość brutto: ") + SumaBruttoTekst();
    // The amount is needed as a number to leave out a zero VAT. When the sum fails, vat stays 0
    // and that part is omitted, while the gross value before it can show "?".
    TMoney vat = 0;
    try {
        vat = SumaVAT();
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "suma VAT" << Numer() << e.message();
    }
    if (vat != 0) s += QStringLiteral(", kwota VAT: ") + SumaVATTekst();
    return s;
}

// ---------------------------------------------------------------- the lists

namespace {

struct TSlownikDokumentow {
    TDataFileKind Rodzaj;
    const char16_t* Plik;
};
constexpr TSlownikDokumentow kSlowniki[] = {
    {tts_Tytuly_Platnosci_Wypelniaka, u"Tytuły płatności Wypelniaka.dat"},
    {tts_Tytuly_Platnosci_Podatkow, u"Tytuły płatności Podatkow.dat"},
};

// What is loaded for one kind of data file: a list of objects or a sorted list of texts, with the
// file's name. The array is indexed by the kind, and kinds this unit does not load keep empty
// pointers.
struct TStanListy {
    std::unique_ptr<tQmvList> lista;
    std::unique_ptr<TStringList> slownik;
    QString plik;
};
TStanListy g_listy[DataFileKindCount];

bool jestListaDokumentow(TDataFileKind kind) {
    for (const TListaDokumentow& l : ListyDokumentow)
        if (l.Rodzaj == kind) return true;
    return false;
}

}  // namespace

tQmvList* ListaDokumentow(TDataFileKind kind) {
    // The bound is checked before the array is indexed. The list stays owned by g_listy, and the
    // result is null before InicjujQmvDm and after ZwolnijQmvDm, which is why the callers in this
    // unit test it.
    if (kind >= DataFileKindCount || !jestListaDokumentow(kind)) return nullptr;
    return g_listy[kind].lista.get();
}

const TStringList* SlownikDokumentow(TDataFileKind kind) {
    if (kind >= DataFileKindCount) return nullptr;
    return g_listy[kind].slownik.get();
}

QString PlikDokumentow(TDataFileKind kind) { return kind < DataFileKindCount ? g_listy[kind].plik : QString(); }

void RegisterQmvDmTypes() {
    // Lets the function run again without registering twice. The class registered last serves as
    // the sign that all of them are done, so TDowodDostawy must stay at the end.
    const tQmvRecObject* done = FindRegisteredType(qmvid::TDowodDostawy);
    if (done && done->ClassRef == &TDowodDostawy::StaticClass()) return;
    // The planner's start-up may have registered the party item alone.
    const tQmvRecObject* item = FindRegisteredType(qmvid::tQmvItem);
    if (!(item && item->ClassRef == &tQmvItem::StaticClass())) RegisterType<tQmvItem>(qmvid::tQmvItem);
    RegisterType<TDziennikItem>(qmvid::TDziennikItem);
    RegisterType<TTowaryItem>(qmvid::TTowaryItem);
    RegisterType<TCustomFaktura>(qmvid::TCustomFaktura);
    RegisterType<TFaktura>(qmvid::TFaktura);
    RegisterType<TParagon>(qmvid::TParagon);
    RegisterType<TDowodDostawy>(qmvid::TDowodDostawy);
}

void InicjujQmvDm(const std::function<void(const QString&)>& splashText) {
    // An empty splashText is allowed; the loading then runs without messages.
    const auto status = [&](QStringView text) {
        if (splashText) splashText(text.toString());
    };
    const auto wczytaj = [](const TListaDokumentow& l) {
        TStanListy& stan = g_listy[l.Rodzaj];
        stan.plik = QString::fromUtf16(l.Plik);
        stan.lista = CreateFromFile<tQmvList>(l.Rodzaj, stan.plik);
    };
    status(TekstRejestrujeBazyDokumentow);
    // Registration must come before the first file is read, because the streams create their
    // objects from the registered class ids.
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterQmvDmTypes();
    status(TekstOdczytujeUzytkownikow);
    // The loops pick lists by their position in ListyDokumentow: 0 and 1 under the users' message,
    // 2 to 4 under the journals', the rest under the goods'. A list inserted there in the middle
    // moves the following ones to other messages.
    for (int i = 0; i < 2; ++i) wczytaj(ListyDokumentow[i]);
    status(TekstOdczytujeDzienniki);
    for (int i = 2; i < 5; ++i) wczytaj(ListyDokumentow[i]);
    status(TekstOdczytujeTowary);
    for (int i = 5; i < ListyDokumentowCount; ++i) wczytaj(ListyDokumentow[i]);
    status(TekstOdczytujeBazyTekstowe);
    // The payment-title dictionaries are plain text lists, kept in slownik, so ListaDokumentow
    // does not return them.
    for (const TSlownikDokumentow& s : kSlowniki) {
        TStanListy& stan = g_listy[s.Rodzaj];
        stan.plik = QString::fromUtf16(s.Plik);
        stan.slownik = LoadSortedStringList(s.Rodzaj, stan.plik);
    }
}

void ZwolnijQmvDm() {
    // Goes through all kinds, loaded or not, so it may also run after a start that stopped halfway
    // or a second time. Pointers obtained earlier from ListaDokumentow or SlownikDokumentow are
    // invalid afterwards.
    for (TStanListy& stan : g_listy) {
        stan.lista.reset();
        stan.slownik.reset();
        stan.plik.clear();
    }
}

}  // namespace dokumenty
