#pragma once
// Printing of sales documents: one job with the first sheet and the configured copies, each
// copy with its header, the parties, the goods table continued across pages, the discount,
// the totals, the VAT summary, the amount in words, the payment terms, the correction's
// summary, the remarks and the signature fields. What each part holds is worked out here from
// the document and the invoice options; the drawing places it.
#include <QString>
#include <QStringList>
#include <vector>

#include "documents/Qmv_dm.h"
#include "documents/dprinter.h"
#include "documents/dprinter_opcje.h"

namespace dokumenty {

// One printed copy: its caption, whether it is the original (the buyer's) and whether the
// buyer is asked to sign and return it.
struct TEgzemplarzFaktury {
    QString Napis;
    bool Oryginal = false;
    bool DoOdeslania = false;
    bool operator==(const TEgzemplarzFaktury&) const = default;
};
// The first sheet and, unless the document is a pro-forma, "IleKopii" more, with the options
// "KopiaPierwsza", "KopiaDoOdeslania" and "BezNapisuOryginalKopia".
std::vector<TEgzemplarzFaktury> EgzemplarzeFaktury(bool proForma, const TOpcjeFaktur& o);

// The note of a copy (which copy the buyer keeps, the request to sign and return one); empty
// without "Pouczenia", for a receipt and for a delivery note.
QString PouczenieEgzemplarza(const TCustomFaktura& doc, bool pouczenia, const TEgzemplarzFaktury& egzemplarz);

// Whether the buyer's receiving person is to be asked for before printing ("Kto odbiera
// fakturę?"): the option "PytajONazwiskoOdbiorcy", a buyer without a name, not an order.
bool PytacONazwiskoOdbiorcy(const TCustomFaktura& doc, bool pytajONazwiskoOdbiorcy);

// The job's title: the document's name and number.
QString TytulWydrukuFaktury(const TCustomFaktura& doc);

// ---- the header of a page

// "ciąg dalszy - strona p" from page 2 on; "numer" on page 1 of a document with a number.
QString NapisNumeruStrony(const TCustomFaktura& doc, int strona);
// "duplikat - wykonany " and today's date.
QString NapisDuplikatu();
// "miejsce i data wystawienia:", the seller's town and the issue date; "data sprzedaży:" and
// the sale date ("grudzień 2001" for a sale in a month, else "1 grudnia 2001"; "-" for none).
QStringList MiejsceIDataFaktury(const TCustomFaktura& doc);

// The parties as the header shows them, in order: a label and the party's mini-HTML, the
// seller with its correspondence address, the buyer with its delivery address; a receipt
// shows none. An RR invoice adds the seller's identity card below the seller.
struct TStronaFaktury {
    QString Etykieta;
    QString Opis;
    QString Dopisek;
};
// From the invoice options "NabywcaOdGory" and "NaFakturzeWszystkieDostepneDane".
std::vector<TStronaFaktury> StronyFaktury(const TCustomFaktura& doc, const TOpcjeFaktur& o);

// The correction's data below the header: the title's label and text, the label of the
// corrected document and its name, number and date ("korekta" taken out of the name).
QStringList DaneKorekty(const TCustomFaktura& doc);

// ---- the goods table

struct TKolumnyTowarow {
    bool Ilosci = false;  // "ilość" and "jedn.m."
    bool Cena = false;
    bool VAT = false;
    QString NaglowekCeny;
    QString NaglowekVAT;            // measured for the column's width
    QString NaglowekVATRysowany;    // drawn
    QString NaglowekWartosci;
};
TKolumnyTowarow KolumnyTowarow(const TCustomFaktura& doc);

// One line of the table: the cells, the text below it (SWW code, description, the seller's
// code) and, for a correction, what the line was before it.
struct TWierszTowaru {
    QString Lp;
    QString Nazwa;
    QString Ilosc;
    QString Jednostka;
    QString Cena;
    QString VAT;
    QString Wartosc;
    QString Opis;
    QString PrzedKorekta;
};
// nazwaSWW is the invoice option "NazwaSWW".
TWierszTowaru WierszTowaru(const TCustomFaktura& doc, const TTowaryItem& L, int lp, const QString& nazwaSWW);

// The texts at a page break: the two at the foot of the page (with the total carried over)
// and the two at the top of the next.
inline const QString TekstCiagDalszyNaNastepnej = QStringLiteral("ciąg dalszy na następnej stronie... >>>");
inline const QString TekstCiagDalszyZPoprzedniej = QStringLiteral("<<< ...ciąg dalszy z poprzedniej strony...");
QString DoPrzeniesienia(TMoney suma);
QString ZPrzeniesienia(TMoney suma);

// ---- below the table

// "Udzielono 10% rabatu od całości sprzedaży." (and the discount before a correction); empty
// without a discount.
QString ZdanieORabacie(const TCustomFaktura& doc);
// The total under the value column, and whether it is bold.
struct TRazemFaktury {
    QString Tekst;
    bool Pogrubiony = false;
};
TRazemFaktury RazemFaktury(TCustomFaktura& doc);

// The VAT summary table: headers, one row per rate (rate, net, VAT or "-", gross) and the
// totals row; no table for a document without VAT.
struct TTabelaStawek {
    bool Drukuj = false;
    QStringList Naglowki;
    std::vector<QStringList> Wiersze;
    QStringList Razem;
};
TTabelaStawek TabelaStawek(TCustomFaktura& doc);

// "Suma brutto:" (or the RR wording), the gross sum, "słownie:" and the sum in words.
QStringList SumaSlownie(TCustomFaktura& doc);

// The payment block: nothing at all for cash paid on the day of issue when
// niePlacGotowkiNatychmiast ("NieDrukujPlatnosciGotowkowejNatychmiast"); else the label and
// value pairs (none for a document without a payment block).
struct TPlatnoscFaktury {
    bool Drukuj = false;
    QStringList Pary;
};
TPlatnoscFaktury PlatnoscFaktury(TCustomFaktura& doc, bool niePlacGotowkiNatychmiast);

// A correction's summary: its title and the pairs of the differences from the corrected
// document; empty for other documents.
QStringList PodsumowanieKorekty(TCustomFaktura& doc);

// The signature fields: the issuer's label and name on the left; the receiver's label and name
// on the right when the document has one (a delivery note, a VAT invoice, a bill with
// "PodpisNaRachunku"; never a receipt).
struct TPodpisyFaktury {
    QString Wystawca;
    QString NazwiskoWystawcy;
    bool Odbiorca = false;
    QString OdbiorcaEtykieta;
    QString NazwiskoOdbiorcy;
};
TPodpisyFaktury PodpisyFaktury(const TCustomFaktura& doc, bool podpisNaRachunku);

// ---- printing

// The whole job: portrait, the invoice margins and punch holes, the first sheet and the
// copies (TCustomFaktura::Drukuj asks for the receiving person first). True when the job
// reached the printer or its preview was printed. A busy printer and a cancelled printer
// choice raise; a failure while drawing ends the job and goes on to the caller.
bool DrukujDokumentSprzedazy(TCustomFaktura& Doc, bool Duplikat);

}  // namespace dokumenty
