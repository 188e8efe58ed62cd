#pragma once
// The data layer of the finance program Groszownik that the planner carries: the account
// (TKonto) with its transactions (TTransakcja), the transaction list, the account list (the
// content of a key file, finance/hash.h), the fixed tables of categories, payment means,
// account kinds and internet services, the account's computations and descriptions, and the
// dictionaries of names the entry editor offers.
//
// Stream form of an account (class id 2135): the generic item; the transactions as list data
// (no class id); three blocks of 11 money values (88 bytes each); the planned-entries flag
// byte; 351 reserved bytes; then, when the flag is set, the planned entries as an object
// (class id 2138 and its list data), else 9 bytes (zero in accounts made here). The reserved
// bytes and the 9 bytes are kept as they were read.
//
// A transaction (2137) is a generic item: Texts[0..2] title, party, note ("zbiorcze" in a
// group row); Numbers[1] payment means (below 0 none), [2] category (0 none), [3] members of
// a group row, [4] repetitions of a planned entry (0 unlimited), [5] its period in days;
// Amounts[0] paid out, [1] received (both positive), [2] the balance after it; Flags[1]
// repeating, [4] left out of every sum; Dates[0] its date, [1] a second (booking) date, [2]
// the moment it was entered.
//
// The account's internet-banking password (netHaslo) is kept as the peer program's files
// hold it; nothing here shows, prints, logs or exports it.
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/DsystemFormat.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/SysDate.h"
#include "finance/GroszownikTabele.h"

namespace groszownik {

// ---- tables ---------------------------------------------------------------------------------

// Account kinds: "rachunek bankowy" .. "program lojalnościowy".
inline constexpr int RodzajeKontCount = 9;
enum TRodzajKonta : int32_t {
    rkRachunek = 0,
    rkKartaCharge = 1,
    rkKartaKredytowa = 2,
    rkKredyt = 3,
    rkLokata = 4,
    rkBudzet = 5,
    rkFirma = 6,
    rkAkcje = 7,
    rkLojalnosciowy = 8
};
// The kind's name; empty outside the table.
QString NazwaRodzajuKonta(int rodzaj);

// The payment means (NarzedziaPlatnosci) and the categories (Kategorie, OpisyKategorii):
// finance/GroszownikTabele.h.

// Whether category k belongs to the group g (2 expenses, 56 income) or is g itself.
bool KategoriaWGrupie(int k, int g);

// Internet-banking services: 0 "konto nie powiązane z internetem", then six banks' services as
// mini-HTML with a link to the bank's site. The addresses are settings (section
// "Groszownik", values "SerwisInternetowy1".."6"), with built-in defaults.
inline constexpr int SerwisyInternetoweCount = 7;
QString SerwisInternetowy(int i);

// The picture of a bank by its account number, or else of the account kind.
int ObrazekBanku(const QString& Number, int Kind);

// ---- records --------------------------------------------------------------------------------

class TKonto;
class TKonta;

class TTransakcja : public tQmvGenericItem {
    QMV_CLASS(TTransakcja, tQmvGenericItem)
    TTransakcja() = default;

    QMV_TEXT_SLOT(Tytul, 0)
    QMV_TEXT_SLOT(Strona, 1)
    QMV_TEXT_SLOT(Uwagi, 2)
    QMV_NUMBER_SLOT(Narzedzie, 1)
    QMV_NUMBER_SLOT(Kategoria, 2)
    QMV_NUMBER_SLOT(IloscWGrupie, 3)
    QMV_NUMBER_SLOT(IloscPowtorzen, 4)
    QMV_NUMBER_SLOT(OkresDni, 5)
    QMV_AMOUNT_SLOT(Wydano, 0)
    QMV_AMOUNT_SLOT(Wplynelo, 1)
    QMV_AMOUNT_SLOT(SaldoPo, 2)
    QMV_FLAG_SLOT(Powtarzaj, 1)
    QMV_FLAG_SLOT(PominWSumach, 4)
    QMV_DATE_SLOT(Data, 0)
    QMV_DATE_SLOT(DataKsiegowania, 1)
    QMV_DATE_SLOT(Wprowadzono, 2)

    // Received less paid out, each brought to whole grosze (halves up).
    TMoney Kwota() const;
    // The amount in złoty (through the account's currency; złoty without an account).
    TMoney KwotaZl() const;

    // The account it belongs to (run time only; set by the account's load and AddTransakcja).
    TKonto* Konto = nullptr;
};

class TTransakcje : public tQmvGenericLIst {
    QMV_CLASS(TTransakcje, tQmvGenericLIst)
    TTransakcje() = default;
    TTransakcja* Transakcja(int i) const { return ItemAs<TTransakcja>(i); }
};

// Transactions newest first, then the smaller signed amount, then title and party in reverse
// alphabetical order (without regard to case), then the larger payment means and category.
int PorownajTransakcje(const TTransakcja* a, const TTransakcja* b);
// The larger absolute amount first.
int PorownajTransakcjeKwota(const TTransakcja* a, const TTransakcja* b);

// How the transaction query folds its rows.
enum class TGrupowanie { Brak, Kategoria, Narzedzie, Dzien, Tydzien, Miesiac, DataKsiegowania, Tytul, Strona };

// Which interest Odsetki counts: a negative rate's with Charges, a positive one's with Income.
struct TRodzajeOdsetek {
    bool Charges = false;
    bool Income = false;
};

// A new transaction of an account (AddTransakcja).
struct TNowaTransakcja {
    QString Tytul = {};
    QString Strona = {};
    QString Uwagi = {};
    int Narzedzie = -1;          // payment means; below 0 none
    int Kategoria = 0;           // 0 none
    TDateTime Data = 0;
    TDateTime DataKsiegowania = 0;
    TMoney Kwota = 0;            // negative paid out, positive received
    bool DoBuchaltera = false;   // to the planned entries instead of the transactions
};

// Money blocks of an account beyond the generic slots.
inline constexpr int BlokKontaCount = 11;

class TKonto : public tQmvGenericItem {
    QMV_CLASS(TKonto, tQmvGenericItem)
    static constexpr int ZarezerwowaneSize = 351;
    static constexpr int WypelnienieSize = 9;

    TKonto() = default;

    void Load(tQmvStream& S) override;
    void Store(tQmvStream& S) override;

    // The transactions and the planned entries, made on first use.
    TTransakcje* Transakcje();
    TTransakcje* Buchalter();
    const TTransakcje* TransakcjeJesli() const { return m_transakcje.get(); }
    const TTransakcje* BuchalterJesli() const { return m_buchalter.get(); }
    // Whether planned entries exist.
    bool MaBuchalter() const;

    QMV_TEXT_SLOT(Nazwa, 0)
    QMV_TEXT_SLOT(Numer, 1)
    QMV_TEXT_SLOT(Opis, 2)
    QMV_TEXT_SLOT(RachunekObciazany, 3)
    QMV_TEXT_SLOT(Bank, 4)
    QMV_TEXT_SLOT(netLogin, 5)
    QMV_TEXT_SLOT(netHaslo, 6)
    QMV_TEXT_SLOT(NazwaPosiadacza, 7)
    QMV_TEXT_SLOT(AdresPosiadacza, 8)
    QMV_NUMBER_SLOT(Rodzaj, 0)
    QMV_NUMBER_SLOT(Waluta, 1)
    QMV_NUMBER_SLOT(Internet, 2)
    QMV_NUMBER_SLOT(IloscPowtorzen, 3)
    QMV_NUMBER_SLOT(KredytFormulaSplaty, 4)
    QMV_NUMBER_SLOT(FirmaRodzajPodatku, 5)
    QMV_AMOUNT_SLOT(SaldoPoczatkowe, 0)
    QMV_AMOUNT_SLOT(SaldoNieOprocentowane, 1)
    QMV_AMOUNT_SLOT(LimitDlugu, 2)
    QMV_AMOUNT_SLOT(BiezaceSaldo, 3)
    QMV_AMOUNT_SLOT(ProwizjaObciazeniowa, 4)
    QMV_AMOUNT_SLOT(MinimalnaSplata, 5)
    QMV_AMOUNT_SLOT(MinimalnaSplataProc, 6)
    QMV_DATE_SLOT(DataOtwarcia, 0)
    QMV_DATE_SLOT(DataRozliczenia, 1)
    QMV_DATE_SLOT(ProwizjaProwadzenieRkuData, 2)
    QMV_DATE_SLOT(ProwizjaTeleserwisData, 3)
    QMV_DATE_SLOT(ProwizjaObrotyWinienData, 4)
    QMV_DATE_SLOT(ProwizjaObrotyMaData, 5)
    QMV_DATE_SLOT(OstatniaDataRozliczenia, 6)
    QMV_FLAG_SLOT(Zamkniety, 0)
    QMV_FLAG_SLOT(MaProgSkarbonki, 1)
    QMV_FLAG_SLOT(MaSaldoNieOprocentowane, 2)
    QMV_FLAG_SLOT(MaDebet, 3)
    QMV_FLAG_SLOT(LokataOdnawialna, 4)
    QMV_FLAG_SLOT(LokataKapitalizowana, 5)
    QMV_FLAG_SLOT(MaProgSkarbonki2, 6)
    QMV_FLAG_SLOT(NaliczajOdsetki, 7)
    QMV_FLAG_SLOT(FirmaVAT, 8)

#define QMV_KONTO_BLOK_SLOT(Name, blok, i) \
    TMoney Name() const { return blok[i]; } \
    void Set##Name(TMoney v) { blok[i] = v; }
    QMV_KONTO_BLOK_SLOT(ProgSkarbonki, BlokA, 0)
    QMV_KONTO_BLOK_SLOT(ProgSkarbonki2, BlokA, 1)
    QMV_KONTO_BLOK_SLOT(OdsetkiSkarbonki, BlokA, 3)
    QMV_KONTO_BLOK_SLOT(OdsetkiNormalne, BlokA, 4)
    QMV_KONTO_BLOK_SLOT(OdsetkiSkarbonki2, BlokA, 5)
    QMV_KONTO_BLOK_SLOT(OdsetkiZaKredyt, BlokA, 6)
    QMV_KONTO_BLOK_SLOT(OdsetkiZaKredytPrzekroczony, BlokA, 7)
    QMV_KONTO_BLOK_SLOT(KarnaOplataZaKredytPrzekroczony, BlokA, 8)
    QMV_KONTO_BLOK_SLOT(atmPRowizjaProcent, BlokB, 0)
    QMV_KONTO_BLOK_SLOT(atmPRowizjaKwota, BlokB, 1)
    QMV_KONTO_BLOK_SLOT(PrzelPRowizjaProcent, BlokB, 2)
    QMV_KONTO_BLOK_SLOT(PrzelPRowizjaKwota, BlokB, 3)
    QMV_KONTO_BLOK_SLOT(kasaPRowizjaProcent, BlokB, 4)
    QMV_KONTO_BLOK_SLOT(kasaPRowizjaKwota, BlokB, 5)
    QMV_KONTO_BLOK_SLOT(WplataPRowizjaProcent, BlokB, 6)
    QMV_KONTO_BLOK_SLOT(WplataPRowizjaKwota, BlokB, 7)
    QMV_KONTO_BLOK_SLOT(ProwizjaWyslanieWyciagu, BlokB, 8)
    QMV_KONTO_BLOK_SLOT(ProwizjaProwadzenieRku, BlokC, 0)
    QMV_KONTO_BLOK_SLOT(ProwizjaTeleserwisKwota, BlokC, 1)
    QMV_KONTO_BLOK_SLOT(ProwizjaObrotyWinienProcent, BlokC, 2)
    QMV_KONTO_BLOK_SLOT(ProwizjaObrotyMaProcent, BlokC, 3)
#undef QMV_KONTO_BLOK_SLOT

    // The currency's index: Waluta, or 0 (the złoty) when it is outside the table.
    int WalutaIdx() const;

    // ---- balances (in the account's currency, brought to whole grosze)
    // Starting balance plus the transactions not left out, up to the day of Date (0: all);
    // with Date 0 each transaction receives the running balance after it.
    TMoney SumaZTransakcji(TDateTime Date);
    // Kind 0 what can be spent, 1 savings, 2 debts, 3 the balance. Kind 3 of a day that is not
    // in the past (or of Date 0) also becomes BiezaceSaldo; a past day's balance never does.
    TMoney GetSaldo(int Kind, TDateTime Date);
    void GetPelneSaldo(TMoney& Kind0, TMoney& Kind1, TMoney& Kind2, TMoney& Kind3, TDateTime Date);
    // Up to today the balance; later BiezaceSaldo plus the planned entries due by Date (a
    // repeating one on each period, as often as it is repeated; those left out of sums aside).
    TMoney GetOczekiwaneSaldo(TDateTime Date);
    // The average of the day balances from From (not before the opening) to To; 0 when the
    // period is empty.
    TMoney GetSrednieDzienneSaldo(TDateTime From, TDateTime To);
    // The average amount of the transactions dated From..To, those left out of sums aside (0
    // when there are none).
    TMoney GetSredniaKwotaTransakcji(TDateTime From, TDateTime To) const;
    // A word on BiezaceSaldo for the account's kind ("dozwolony debet", "Skarbonka"...).
    void OcenaSalda(QString& S) const;
    QString OcenaSalda() const;
    // The interest of the days From (not before the opening) to To at the account's rates, of
    // the kinds asked for.
    TMoney Odsetki(TRodzajeOdsetek Rodzaje, TDateTime From, TDateTime To) const;

    // ---- money texts
    TMoney NaZlote(TMoney Amount) const;
    QString ZlStr(TMoney Amount) const;
    QString WalStr(TMoney Amount) const;
    QString GetWalutaDisplayFormat() const;

    // ---- descriptions (mini-HTML; the account's texts are written as text, never markup)
    int ImageIdx() const;
    QString GEtKrotkiOpis() const;
    QString GetOpisHtml(bool WithBalance) const;
    QString GetSzczegolowyOpisHtml();
    void HtmlSzczegoly(QStringList& list) const;
    void HtmlSalda(QStringList& list);
    // random(n) gives 0..n-1 (the fact shown); the program's random source when empty.
    void HtmlInformacje(QStringList& list, const std::function<int(int)>& random = {});
    void GetCiekaweDaneKonta();

    // ---- transactions
    // A transaction of this account, the entry moment now. It goes to the planned entries or to
    // the transactions, in order.
    TTransakcja* AddTransakcja(const TNowaTransakcja& Nowa);
    // The last transaction (T itself aside) that matches T: exactly (texts, amounts, dates,
    // means, category) or loosely (same date or second date, same means, amount within a
    // tenth of T's, no Flags[0]); nullptr when none does.
    TTransakcja* CZyJestPodobnaTransakcja(const TTransakcja& T, bool Exact) const;
    // The payment means and the category with the largest absolute sum (-1 and 0 when there
    // are no transactions).
    int GetNajwiekszeNarzedzie();
    int GetNajwiekszaKategoria();

    // Run-time figures of GetCiekaweDaneKonta.
    TDateTime PierwszyWpis = 0;
    TDateTime OstatniWpis = 0;
    TMoney SredniaOdOtwarcia = 0;
    TMoney Srednia30Dni = 0;
    TMoney Saldo30DniTemu = 0;

    TMoney BlokA[BlokKontaCount] = {};
    TMoney BlokB[BlokKontaCount] = {};
    TMoney BlokC[BlokKontaCount] = {};
    // The planned-entries flag as stored, the reserved bytes and the 9 bytes stored without
    // planned entries.
    uint8_t FlagaBuchaltera = 0;
    uint8_t Zarezerwowane[ZarezerwowaneSize] = {};
    uint8_t Wypelnienie[WypelnienieSize] = {};

private:
    // The balance of a kind without touching BiezaceSaldo.
    TMoney saldo(int Kind, TDateTime Date) const;
    TMoney sumaZTransakcji(TDateTime Date, bool zapiszSalda) const;
    void przypiszKonto(TTransakcje* lista);
    // The means or category of this account's group with the largest absolute sum; brak when
    // there is none.
    int najwiekszaGrupa(TGrupowanie g, int brak);

    std::unique_ptr<TTransakcje> m_transakcje;
    std::unique_ptr<TTransakcje> m_buchalter;
};

// The account list: the content of a finance key file. Its load and store (finance/hash.cpp)
// are the key-file format:
//   256 bytes   the access code: a length byte and up to 255 characters; length 0 = the file is
//               open to everyone
//   then, scrambled with the code's one-byte key (finance/hash.h):
//   string      the signature "WYPELNIAK2000-plikDanych©StudioQMV,2000"
//   list data   the accounts (class id 2135 each), then the sorted-flag byte
//   380 bytes   the summary: its date (8 bytes), the open accounts' balances in złoty at that
//               date (8 bytes), 364 reserved bytes
//   string      a remark; absent in older files, which end after the summary
class TKonta : public tQmvGenericLIst {
    QMV_CLASS(TKonta, tQmvGenericLIst)
    static constexpr int KodSize = 256;
    static constexpr int PodsumowanieSize = 380;

    TKonta() = default;
    TKonto* Konto(int i) const { return ItemAs<TKonto>(i); }

    // Reads the access code and, for a protected file, asks for the user and password
    // (TeHash): a wrong pair or a cancel raises "Podano błędne hasło!" and reads nothing more.
    // A wrong signature raises "Niewłaściwy format pliku!"; a file that ends before its
    // summary, the stream read error. The code, summary and remark change only when the whole
    // file was read (the accounts read before an error stay, as in any list).
    void Load(tQmvStream& S) override;
    // Writes the file's layout; a summary from a day before today is made anew first.
    void Store(tQmvStream& S) override;

    // The access code's text (empty: not protected).
    QString KodDostepu() const;
    void SetKodDostepu(const QString& code);
    // The access code of a user and a password; it changes with the setting of the word mixed
    // into it (see finance/hash.h).
    static QString KodHasla(const QString& User, const QString& Password);
    // Whether a user and a password give the code (compared in constant time).
    static bool HasloZgodne(const QString& Code, const QString& User, const QString& Password);
    // The password check of a loaded file: true for an open file; else the dialog's answer.
    bool SprawdzHaslo() const;

    TDateTime DataPodsumowania() const;
    void SetDataPodsumowania(TDateTime d);
    TMoney SumaPodsumowania() const;
    void SetSumaPodsumowania(TMoney m);
    // The sum in złoty of BiezaceSaldo of the open accounts of this list.
    TMoney SumaSald() const;

    uint8_t Kod[KodSize] = {};
    uint8_t Podsumowanie[PodsumowanieSize] = {};
    QString Uwaga;
};

// ---- the query behind the statistics ---------------------------------------------------------


struct TZapytanieTransakcji {
    // One account, or every account of Konta when nullptr.
    TKonto* Konto = nullptr;
    // 0 every category; 2 or 56 a whole group; else that category.
    int Kategoria = 0;
    // Below 0 every means.
    int Narzedzie = -1;
    // The days Od..Do; 0 leaves a side open.
    TDateTime Od = 0;
    TDateTime Do = 0;
    // A text the three texts joined by blanks must hold (without regard to case).
    QString Tekst;
    TGrupowanie Grupowanie = TGrupowanie::Brak;
    // The largest absolute amount first, else the order of PorownajTransakcje.
    bool WedlugKwoty = false;
};

// What the query gives: the rows (the transactions themselves, or group rows in złoty, which
// the result owns) and the absolute value of their sum in złoty.
struct TWynikTransakcji {
    std::vector<TTransakcja*> Wiersze;
    std::vector<std::unique_ptr<TTransakcja>> Grupy;
    TMoney Suma = 0;
};

// Every matching transaction of the open accounts, or the group rows they fold into (a copy
// of the first member whose texts gather the members' texts, Texts[2] "zbiorcze", the member
// count in Numbers[3], the amounts in złoty, the entry moment now); sorted. With Wyczysc false
// the rows are added to what Wynik holds.
void ZbierzTransakcje(const TZapytanieTransakcji& Zapytanie, TWynikTransakcji& Wynik, bool Wyczysc = true);

// ---- the account list -----------------------------------------------------------------------

// The sum in złoty of BiezaceSaldo of the open accounts of the global list.
TMoney SumaSaldKont();

// ---- the unit's globals ---------------------------------------------------------------------

// The finance file and the quick-start file (paths only); written by InicjujGroszownik and
// ZwolnijGroszownik only.
extern QString PlikGroszownika;
extern QString PlikSzybkiegoStartu;
// The account list (empty at start); made and freed by InicjujGroszownik and ZwolnijGroszownik,
// its accounts written by whoever loads a key file into it.
extern std::unique_ptr<TKonta> Konta;
// The typical accounts (kind 13), the limits (kind 35) and an empty account; written by
// InicjujGroszownik and ZwolnijGroszownik only.
extern std::unique_ptr<tQmvList> TypoweKonta;
extern std::unique_ptr<tQmvList> LimityGW;
extern std::unique_ptr<TKonto> PusteKonto;
// The files of the typical accounts and of the limits (empty before the start-up).
QString PlikTypowychKont();
QString PlikLimitowGW();

// The dictionaries: kinds 14 regular contractors, 15 shops, 16 cash machines, 20 shopping
// items, 19 the finance assistant's titles. The loaded list of a kind, or nullptr (also for
// any other kind). This is what the entry editor's sources ask for.
const TStringList* SlownikGroszownika(TDataFileKind kind);
// The file of a dictionary (empty before the start-up).
QString PlikSlownikaGroszownika(TDataFileKind kind);

// Registers TKonto (2135), TKonta (2136), TTransakcja (2137), TTransakcje (2138). Runs once.
void RegisterGroszownikTypes();
// The unit's start-up: registers the classes, locates the finance and quick-start files,
// makes the empty account list, loads the lists of kinds 13 and 35 (a missing file is offered
// to be made) and the five dictionaries, makes the empty account and gives the scratch string
// list a fresh one. splashText, when given, shows the start-up texts.
void InicjujGroszownik(const std::function<void(const QString&)>& splashText = {});
// Frees the lists, the dictionaries and the data module; forgets the paths.
void ZwolnijGroszownik();

}  // namespace groszownik
