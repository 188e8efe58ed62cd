#pragma once
// The shared document model: the party record and the party item, the journal of printed
// forms, goods lines, sales documents with their VAT summary, and the document lists both
// programs load at start-up.
//
// Stored form of a party (TDane): 18 strings in the stream's string format:
//   Skrot, Nazwa, ImieNazwisko, Firma, Adres|AdresW, Kod|KodW, Miasto|MiastoW, Bank, Konto,
//   NIP, Regon, Pesel, Paszport, Dowod|DowodWystawca|DowodDataW, Email|WWW, Telefon, Faks,
//   Komorka.
// A pair is its main value alone when both sides are equal, else main + "|" + second.
//
// Stream forms (after the class id):
//   tQmvItem (4021)        a byte, the party, the generic part, an int32, a 243-byte block
//   TDziennikItem (4029)   the generic part, two parties, a 225-byte and a 92-byte block
//   TTowaryItem (4039)     the generic part
//   TCustomFaktura (4046), TFaktura (4047), TParagon (4048), TDowodDostawy (4049)
//                          the generic part, seller, buyer, the goods as list data (count,
//                          count, 0, the items; no class id in front)
// Bytes and blocks this system does not interpret are kept and written back unchanged.
//
// Money is TMoney (1/10,000 zł); a VAT rate is money too, in percent (22 % is 220000).
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "base/DataFileKinds.h"
#include "base/DsystemFormat.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"

namespace dokumenty {

struct TRect;

struct TDane {
    QString Skrot;
    QString Nazwa;
    QString ImieNazwisko;
    QString Firma;
    QString Adres;
    QString Kod;
    QString Miasto;
    QString AdresW;
    QString KodW;
    QString MiastoW;
    QString Bank;
    QString Konto;
    QString NIP;
    QString Regon;
    QString Pesel;
    QString Paszport;
    QString Dowod;
    QString DowodWystawca;
    QString DowodDataW;
    QString Email;
    QString WWW;
    QString Telefon;
    QString Faks;
    QString Komorka;

    bool operator==(const TDane&) const = default;
};

// main alone when both are equal, else main + "|" + second.
QString ZlaczPare(const QString& main, const QString& second);
// Text with a "|": main before the first "|", second after it, an empty side takes the other
// side's value; text without "|": both sides are the text.
void RozdzielPare(const QString& text, QString& main, QString& second);

// Writes the 18 strings of the stored form.
void ZapiszDane(tQmvStream& S, const TDane& dane);
// Reads the 18 strings. A party read is made whole: an empty Nazwa takes Firma, else
// ImieNazwisko; an empty Skrot is made from the letters of Nazwa (12 at most); a Nazwa with
// neither ImieNazwisko nor Firma goes to ImieNazwisko when it holds exactly one blank, else
// to Firma.
void WczytajDane(tQmvStream& S, TDane& dane);

// AdresW, KodW and MiastoW all given, and at least one differs from Adres, Kod, Miasto.
bool MaAdresKorespondencyjny(const TDane& D);
// The party as mini-HTML for documents: name, address, the correspondence address
// (Korespondencja) or the delivery address (Dostawa) when it has one, NIP, REGON, PESEL (of a
// person), telephone, fax and e-mail (on an invoice only when daneKontaktoweNaFakturze, the
// invoice option "NaFakturzeWszystkieDostepneDane"), account and bank. Faktura chooses the
// invoice fonts.
struct TOpcjeOpisuDanych {
    bool Faktura = false;         // the invoice fonts
    bool Korespondencja = false;  // the correspondence address
    bool Dostawa = false;         // the delivery address
    // Telephone, fax and e-mail also on an invoice; none: as the invoice settings have it.
    std::optional<bool> DaneKontaktoweNaFakturze;
};
QString OpisDanych(const TDane& D, const TOpcjeOpisuDanych& Opcje);
// Draws OpisDanych as a left-aligned block in Rect from Y, and moves Y below it.
void DrukujDane(int& Y, const TRect& Rect, const TDane& D, const TOpcjeOpisuDanych& Opcje);

// An item that carries a party's data.
class tQmvItem : public tQmvGenericItem {
    QMV_CLASS(tQmvItem, tQmvGenericItem)
    static constexpr int BlokSize = 243;

    tQmvItem() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    uint8_t Bajt = 0;
    TDane Dane;
    int32_t Liczba = 0;
    uint8_t Blok[BlokSize] = {};
};

// ---- the journal of printed forms

// Kinds of a journal entry 0..127: names ("przelew klasyczny", "KP", ...) and groups
// ("przelew", "wpłata", ...); "-" for 38..127 and for anything outside 0..127.
inline constexpr int RodzajeDrukuCount = 128;
QString NazwaRodzajuDruku(int rodzaj);
QString GrupaRodzajuDruku(int rodzaj);
// Transfer kinds and payment kinds, by the whole byte (a set bit 7 is no kind of these).
bool JestPrzelewem(int rodzaj);
bool JestRodzajemPlatnosci(int rodzaj);

class TDziennikItem : public tQmvGenericItem {
    QMV_CLASS(TDziennikItem, tQmvGenericItem)
    static constexpr int Blok1Size = 225;
    static constexpr int Blok2Size = 92;

    TDziennikItem() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;
    // The generic copy, then from a journal entry both parties and both blocks.
    void AssignFrom(const tQmvGenericItem* source) override;

    // "5-03-2001 -- KP -- <b>12,00 zł</b><br>payer dla <b>payee</b>, title".
    virtual QString OpisHTML() const;
    // The name and group of the kind (low 7 bits of Rodzaj).
    virtual QString NazwaRodzaju() const;
    virtual bool JestPlatnoscia() const;
    virtual QString NazwaGrupy() const;

    // The low byte: the kind; bit 7 and above are not part of it.
    QMV_NUMBER_SLOT(Rodzaj, 0)
    QMV_AMOUNT_SLOT(Kwota, 0)
    QMV_DATE_SLOT(Data, 0)
    QMV_TEXT_SLOT(TytulPlatnosci, 2)

    TDane Zleceniodawca;
    TDane Odbiorca;
    uint8_t Blok1[Blok1Size] = {};
    uint8_t Blok2[Blok2Size] = {};
};

// ---- goods and sales documents

class TCustomFaktura;

// VAT rates that are no percentage.
inline constexpr TMoney StawkaZwolniona = -1 * JednostekNaZloty;
inline constexpr TMoney StawkaNiePodlega = -2 * JednostekNaZloty;
inline constexpr TMoney StawkaPodstawowa = 22 * JednostekNaZloty;

// One goods line of a sales document.
class TTowaryItem : public tQmvGenericItem {
    QMV_CLASS(TTowaryItem, tQmvGenericItem)
    TTowaryItem() = default;

    QMV_TEXT_SLOT(Nazwa, 0)
    QMV_TEXT_SLOT(Opis, 1)
    // SWW/PKWiU code.
    QMV_TEXT_SLOT(SWW, 2)
    QMV_TEXT_SLOT(Jednostka, 3)
    // The seller's own code of the goods.
    QMV_TEXT_SLOT(Kod, 4)
    // Unit price.
    QMV_AMOUNT_SLOT(Cena, 0)
    // VAT rate in percent; StawkaZwolniona, StawkaNiePodlega.
    QMV_AMOUNT_SLOT(Stawka, 1)
    QMV_AMOUNT_SLOT(Ilosc, 2)
    // Before a correction.
    QMV_AMOUNT_SLOT(CenaPrzed, 5)
    QMV_AMOUNT_SLOT(StawkaPrzed, 6)
    QMV_AMOUNT_SLOT(IloscPrzed, 7)

    // "%g" of the quantity; CenaZl of the price; StawkaNaTekst of the rate; KwotaZl of the
    // line's value.
    QString IloscTekst() const;
    QString CenaTekst() const;
    QString StawkaVATTekst() const;
    QString WartoscTekst() const;

    // The document the line belongs to (set by PodsumujStawki; not stored).
    TCustomFaktura* Wlasciciel = nullptr;
};

// a × b of two money values, rounded to the money unit (exact halves up). Raises
// EIntOverflow when the product is beyond the money range.
TMoney IloczynKwot(TMoney a, TMoney b);

// Quantity × unit price, rounded to the money unit and then to whole groszy. The product is
// exact for every stored quantity and price; 0 (and a log line) only when the value is beyond
// the money range.
TMoney WartoscPozycji(const TTowaryItem& L);
// "nie podlega" (-2), "zwolniony" (-1), "7,50%" for a rate with a fraction, else "22%".
QString StawkaNaTekst(TMoney stawka);

// One line of a document's VAT summary: the value of the lines of one rate and its net, VAT
// and gross. Never stored.
class TPodsumowanieStawek : public tQmvItem {
    QMV_CLASS(TPodsumowanieStawek, tQmvItem)
    TPodsumowanieStawek() = default;

    TCustomFaktura* Wlasciciel = nullptr;
    TMoney Wartosc = 0;
    TMoney Stawka = 0;
    TMoney Netto = 0;
    TMoney VAT = 0;
    TMoney Brutto = 0;
};

// A sales document: VAT invoice, pro-forma, bill, simplified bill, order, RR invoice and the
// correction of each; TParagon and TDowodDostawy are receipts and delivery notes.
class TCustomFaktura : public tQmvGenericItem {
    QMV_CLASS(TCustomFaktura, tQmvGenericItem)
    // A new document with an empty goods list.
    TCustomFaktura();
    ~TCustomFaktura() override;

    void Load(tQmvStream& S) override;
    // After writing, Zamowienie := the document is in the orders list and not in the
    // invoices list (so the flag written is the one from before).
    void Store(tQmvStream& S) override;

    // Prints the document with its copies (DrukujFakture); true when it reached the printer or
    // its preview was printed. A busy printer and a cancelled printer choice raise.
    virtual bool Drukuj(bool Duplikat);
    // Prints the KP of the gross sum (DowodyKasowe).
    virtual bool DrukujKP();

    // Descriptions; they never raise.
    virtual QString OpisHTML();
    virtual QString OpisTerminu() const;
    virtual QString OpisSzczegolowy();
    virtual QString OpisKrotki();
    virtual QString NazwaDokumentu() const;
    // Sums over the VAT summary (rebuilt first). They raise EIntOverflow when a sum leaves the
    // money range; the texts never raise.
    virtual TMoney SumaNetto();
    virtual TMoney SumaBrutto();
    virtual TMoney SumaVAT();
    virtual QString SumaNettoTekst();
    virtual QString SumaBruttoTekst();
    virtual QString SumaVATTekst();

    // Rebuilds Stawki from the goods: one line per rate in the order met, the discount taken
    // off, net, VAT and gross by the document's pricing. A rate below -2 or above 100 becomes
    // 22 in the goods line.
    void PodsumujStawki();
    bool PotrzebneSWW() const;
    bool PotrzebneIlosci() const;
    bool JestParagonem() const;
    bool JestDowodemDostawy() const;
    // The goods, one a line: "name (quantity unit)"; with Szczegoly the code in brackets in
    // front and the description after. At most 1024 characters.
    QString ListaTowarow(bool Szczegoly) const;
    // The goods lines (entries that are no goods line are skipped).
    std::vector<TTowaryItem*> Pozycje() const;
    // The VAT summary as PodsumujStawki left it.
    std::vector<TPodsumowanieStawek*> PodsumowanieStawek() const;

    QMV_TEXT_SLOT(Numer, 0)
    // For a correction: its title, the basis of the tax reduction.
    QMV_TEXT_SLOT(TytulKorekty, 1)
    // "przelew" or "kont" in it: a bank transfer; "got": cash.
    QMV_TEXT_SLOT(FormaPlatnosci, 2)
    QMV_TEXT_SLOT(Uwagi, 3)
    QMV_TEXT_SLOT(NumerKorygowanego, 4)
    QMV_TEXT_SLOT(TekstRR, 6)
    QMV_TEXT_SLOT(TekstPodNaglowkiem, 7)
    QMV_TEXT_SLOT(TekstKoncowy, 8)
    QMV_AMOUNT_SLOT(NettoKorygowanego, 0)
    QMV_AMOUNT_SLOT(VATKorygowanego, 1)
    QMV_AMOUNT_SLOT(BruttoKorygowanego, 2)
    // Discount on the whole sale, percent.
    QMV_AMOUNT_SLOT(Rabat, 3)
    QMV_AMOUNT_SLOT(RabatPrzedKorekta, 4)
    QMV_FLAG_SLOT(FakturaVAT, 0)
    QMV_FLAG_SLOT(ProForma, 1)
    QMV_FLAG_SLOT(Korekta, 2)
    QMV_FLAG_SLOT(WystawionoKorekte, 3)
    QMV_FLAG_SLOT(BezVAT, 4)
    // The date of sale printed as month and year.
    QMV_FLAG_SLOT(SprzedazWMiesiacu, 5)
    QMV_FLAG_SLOT(Rozliczona, 6)
    QMV_FLAG_SLOT(CenyBrutto, 7)
    QMV_FLAG_SLOT(Zamowienie, 8)
    QMV_FLAG_SLOT(FakturaRR, 9)
    QMV_FLAG_SLOT(BezPlatnosci, 10)
    QMV_DATE_SLOT(DataWystawienia, 0)
    // Of completion for an order.
    QMV_DATE_SLOT(DataSprzedazy, 1)
    QMV_DATE_SLOT(TerminPlatnosci, 2)
    QMV_DATE_SLOT(DataRozliczenia, 3)
    QMV_DATE_SLOT(DataKorygowanego, 4)
    QMV_DATE_SLOT(DataZamowienia, 5)

    TDane Sprzedawca;
    TDane Nabywca;
    // Goods lines, owned.
    std::unique_ptr<tQmvList> Towary;
    // The VAT summary, owned, rebuilt by every sum.
    std::unique_ptr<tQmvList> Stawki;
};

class TFaktura : public TCustomFaktura {
    QMV_CLASS(TFaktura, TCustomFaktura)
    TFaktura() = default;
};

class TParagon : public TFaktura {
    QMV_CLASS(TParagon, TFaktura)
    TParagon() = default;
};

class TDowodDostawy : public TFaktura {
    QMV_CLASS(TDowodDostawy, TFaktura)
    TDowodDostawy() = default;
};

// ---- the lists

// The document lists in the order they are loaded, with the suggested file names.
struct TListaDokumentow {
    TDataFileKind Rodzaj;
    const char16_t* Plik;
};
inline constexpr int ListyDokumentowCount = 11;
inline constexpr TListaDokumentow ListyDokumentow[ListyDokumentowCount] = {
    {tts_Uzytkownicy, u"Użytkownicy.dat"},  {tts_Kontrahenci, u"Kontrahenci.dat"},
    {tts_Dziennik_Wypelniaka, u"Dziennik Wypelniaka.dat"}, {tts_Plan_Wypelniaka, u"Plan Wypelniaka.dat"},
    {tts_RaportKasowy, u"Raport kasowy.dat"}, {tts_Towary, u"towary.dat"},
    {tts_Faktury, u"Faktury.dat"},          {tts_WZtki, u"WuZetki.dat"},
    {ttsPlodyRolne, u"plodyrolne.dat"},     {ttsFakturyRR, u"FakturyRR.dat"},
    {tts_Zamowienia, u"Zamowienia.dat"},
};

// A loaded list by its kind: users (3), contractors (2), journal (1), plan (21), cash report
// (4), goods (6), invoices (5), delivery notes (40), farm produce (29), RR invoices (30),
// orders (28); nullptr for another kind or before the loading.
tQmvList* ListaDokumentow(TDataFileKind kind);
// The payment titles (17 and 18); nullptr for another kind or before the loading.
const TStringList* SlownikDokumentow(TDataFileKind kind);
// The path a list (or word list) was located at; empty before the loading.
QString PlikDokumentow(TDataFileKind kind);

// Texts the start-up shows on the splash window.
inline constexpr QStringView TekstRejestrujeBazyDokumentow = u"Rejestruję bazy danych...";
inline constexpr QStringView TekstOdczytujeUzytkownikow = u"Odczytuję bazy użytkowników i kontrahentów...";
inline constexpr QStringView TekstOdczytujeDzienniki = u"Odczytuję dzienniki i raporty...";
inline constexpr QStringView TekstOdczytujeTowary = u"Odczytuję bazę towarów i faktur...";
inline constexpr QStringView TekstOdczytujeBazyTekstowe = u"Odczytuję bazy tekstowe...";

// Registers the classes of the document model: tQmvItem (4021), TDziennikItem (4029),
// TTowaryItem (4039), TCustomFaktura (4046), TFaktura (4047), TParagon (4048), TDowodDostawy
// (4049). Runs once; later calls do nothing.
void RegisterQmvDmTypes();
// The unit's start-up: registers the classes, then loads the eleven lists through the
// locator (a missing file is offered to be made, a damaged one costs only that list) and the
// two word lists. splashText, when given, shows the start-up texts.
void InicjujQmvDm(const std::function<void(const QString&)>& splashText = {});
// Frees the lists and forgets their paths.
void ZwolnijQmvDm();

}  // namespace dokumenty
