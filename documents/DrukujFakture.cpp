/*
 * Prints a sales document: the first half works out the texts of a copy as strings and small
 * structures, and the second half draws them. DrukujDokumentSprzedazy opens one print job and
 * makes an Egzemplarz for each copy, which asks the text functions for its parts and places them
 * from top to bottom. The copy shares one running position, Y, which the drawing steps move down,
 * and a running sum of the goods carried from page to page. The column edges must be worked out by
 * kolumny before a goods row or the summary is drawn. TCustomFaktura::Drukuj is the way in and
 * refreshes the print options before anything reads them.
 */
#include "documents/DrukujFakture.h"

#include <QPainter>
#include <algorithm>
#include <functional>

#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvClock.h"
#include "base/QmvCursors.h"
#include "controls/QmvInputBox.h"
#include "documents/DokumentyLog.h"
#include "documents/KursorDruku.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_opcje.h"
#include "platform/QmvPrinter.h"

namespace dokumenty {

namespace {

const QString kOdstep = QStringLiteral("  –  ");

// Subtracts with an overflow check, so that an extreme pair of amounts raises EIntOverflow instead
// of giving a wrapped difference that would look like a real sum.
TMoney roznica(TMoney a, TMoney b) {
    TMoney r;
    if (__builtin_sub_overflow(a, b, &r)) throw EIntOverflow(kIntOverflowError);
    return r;
}

// Takes a function and not a ready amount, so that the calculation itself runs inside the try. A
// QmvError is logged and becomes "?" in that one place, and the rest of the document still prints.
QString kwota(const std::function<TMoney()>& f) {
    try {
        return KwotaZl(f());
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "kwota na fakturze" << e.message();
        return QStringLiteral("?");
    }
}

}  // namespace

// The first copy comes in addition to IleKopii, so IleKopii = 2 gives three. With KopiaPierwsza
// and KopiaDoOdeslania on they are "kopia", "oryginał", "kopia do podpisu"; with KopiaPierwsza
// off, "oryginał", "kopia", "kopia do podpisu". With IleKopii = 0 there is a single copy, marked
// "oryginał/kopia" or not marked at all.
std::vector<TEgzemplarzFaktury> EgzemplarzeFaktury(bool proForma, const TOpcjeFaktur& o) {
    const int ileKopii = o.IleKopii;
    const bool kopiaPierwsza = o.KopiaPierwsza, kopiaDoOdeslania = o.KopiaDoOdeslania;
    const bool bezNapisuOryginalKopia = o.BezNapisuOryginalKopia;
    std::vector<TEgzemplarzFaktury> out;
    QString pierwszy;
    if (ileKopii > 0)
        pierwszy = kopiaPierwsza ? QStringLiteral("kopia") : QStringLiteral("oryginał");
    else if (!bezNapisuOryginalKopia)
        pierwszy = QStringLiteral("oryginał/kopia");
    // The Oryginal flag follows KopiaPierwsza and not the label. A single copy marked
    // "oryginał/kopia" therefore counts as the original when its notice and the font of that
    // notice are chosen.
    out.push_back({pierwszy, !kopiaPierwsza, false});
    // A pro forma stops after the first copy, whatever IleKopii says, though IleKopii has already
    // influenced its label.
    if (proForma) return out;
    for (int i = 1; i <= ileKopii; ++i) {
        const bool oryginal = i == 1 && kopiaPierwsza;
        // The copy to be sent back is the second additional one, so the option has no effect when
        // IleKopii is below 2.
        const bool doOdeslania = i == 2 && kopiaDoOdeslania;
        out.push_back({oryginal ? QStringLiteral("oryginał")
                                : doOdeslania ? QStringLiteral("kopia do podpisu") : QStringLiteral("kopia"),
                       oryginal, doOdeslania});
    }
    return out;
}

// The notice is empty when switched off and for receipts and delivery notes. Otherwise the
// original is tested first, then the ordinary copy, and what remains is the copy to be signed and
// returned.
QString PouczenieEgzemplarza(const TCustomFaktura& doc, bool pouczenia, const TEgzemplarzFaktury& e) {
    if (!pouczenia || doc.JestParagonem() || doc.JestDowodemDostawy()) return QString();
    const bool rr = doc.FakturaRR();
    if (e.Oryginal)
        return rr ? QStringLiteral("Ten egzemplarz nabywca/wystawca wręcza rolnikowi ryczałtowemu.")
                  : QStringLiteral("Ten egzemplarz otrzymuje nabywca.");
    // An RR invoice takes this branch even when the copy is marked DoOdeslania, so the request to
    // send it back never appears on an RR invoice.
    if (!e.DoOdeslania || rr)
        return rr ? QStringLiteral("Ten egzemplarz rolnikowi ryczałtowy podpisuje i przekazuje wystawcy.")
                  : QStringLiteral("Ten egzemplarz zatrzymuje i przechowuje wystawca.");
    const TDane& s = doc.Sprzedawca;
    QString t = MaAdresKorespondencyjny(s)
                    ? Formatuj(u"Prosimy o podpisanie tej kopii faktury i odesłanie jej na adres: %s, %s %s.",
                               {s.AdresW, s.KodW, s.MiastoW})
                    : QStringLiteral("Prosimy o podpisanie tej kopii faktury i odesłanie jej na adres wystawcy.");
    // The warning about deducting tax is added on a new line for VAT invoices, below the request
    // to return the copy.
    if (doc.FakturaVAT())
        t += CRLF + QStringLiteral("Faktura VAT nie może być podstawą ") +
             QStringLiteral("do odliczenia podatku, jeśli nie jest poparta ") + QStringLiteral("pełną kopią u wystawcy.");
    return t;
}

// Asking makes sense while the buyer has no name of a person yet; a name already in the document
// is kept, and orders are left out.
bool PytacONazwiskoOdbiorcy(const TCustomFaktura& doc, bool pytaj) {
    return pytaj && doc.Nabywca.ImieNazwisko.isEmpty() && !doc.Zamowienie();
}

QString TytulWydrukuFaktury(const TCustomFaktura& doc) { return doc.NazwaDokumentu() + u' ' + doc.Numer(); }

// From page 2 on the text is like "ciąg dalszy - strona 2". On page 1 it is the label above the
// number, and it is empty when there is no number, which naglowek takes as nothing to draw.
QString NapisNumeruStrony(const TCustomFaktura& doc, int strona) {
    if (strona >= 2) return QStringLiteral("ciąg dalszy - strona ") + QString::number(strona);
    return doc.Numer().isEmpty() ? QString() : QStringLiteral("numer");
}

QString NapisDuplikatu() { return QStringLiteral("duplikat - wykonany ") + DataDluga(Date()); }

// Returns label, value, label, value; naglowek passes the list on with the label font and the text
// font in that order. A sale date of 0 means none and prints as "-"; a sale within a month shows
// just the month and year.
QStringList MiejsceIDataFaktury(const TCustomFaktura& doc) {
    QString sprzedaz = QStringLiteral("-");
    if (doc.DataSprzedazy() != 0)
        sprzedaz = FormatujDate(doc.SprzedazWMiesiacu() ? QStringLiteral("mmmm yyyy") : QStringLiteral("d mmmmm yyyy"),
                                doc.DataSprzedazy());
    return {QStringLiteral("miejsce i data wystawienia:"),
            doc.Sprzedawca.Miasto + QStringLiteral(", ") + DataDluga(doc.DataWystawienia()),
            QStringLiteral("data sprzedaży:"), sprzedaz};
}

// The order matters: naglowek puts the first party beside the date block and the second below it.
// A receipt has no parties, so the list is empty, and naglowek handles that case separately.
std::vector<TStronaFaktury> StronyFaktury(const TCustomFaktura& doc, const TOpcjeFaktur& o) {
    const bool nabywcaOdGory = o.NabywcaOdGory, daneKontaktowe = o.NaFakturzeWszystkieDostepneDane;
    if (doc.JestParagonem()) return {};
    const TDane& s = doc.Sprzedawca;
    const QString sprzedawca = OpisDanych(s, {.Faktura = true, .Korespondencja = true, .DaneKontaktoweNaFakturze = daneKontaktowe});
    const QString nabywca = OpisDanych(doc.Nabywca, {.Faktura = true, .Dostawa = true, .DaneKontaktoweNaFakturze = daneKontaktowe});
    // An RR invoice returns before NabywcaOdGory is looked at, so the farmer stays first there
    // whatever the option says. The identity document is the extra line of the seller's block.
    if (doc.FakturaRR())
        return {{QStringLiteral("Sprzedawca - rolnik Ryczałtowy:"), sprzedawca,
                 Formatuj(u"Numer dowodu osobistego: <b>%s</b>, wydany <u>%s</u> przez <u>%s</u>.",
                          {s.Dowod, s.DowodDataW, s.DowodWystawca})},
                {QStringLiteral("Nabywca - wystawca dokumentu RR:"), nabywca, QString()}};
    const bool wz = doc.JestDowodemDostawy();
    TStronaFaktury sp{wz ? QStringLiteral("Dostawca:") : QStringLiteral("Sprzedawca:"), sprzedawca, QString()};
    TStronaFaktury nb{wz ? QStringLiteral("Odbiorca:") : QStringLiteral("Nabywca:"), nabywca, QString()};
    if (nabywcaOdGory) return {nb, sp};
    return {sp, nb};
}

// Gives four strings, label and value in turn, which Egzemplarz::Drukuj reads by index; an empty
// list means the document is not a correction.
QStringList DaneKorekty(const TCustomFaktura& doc) {
    if (!doc.Korekta()) return {};
    QString korygowany = doc.NazwaDokumentu() + u' ' + doc.NumerKorygowanego() + QStringLiteral(" z ") +
                         DataKrotka(doc.DataKorygowanego());
    // The description is built from this document's own name, so the word "korekta" is taken out
    // to leave the name of the document being corrected.
    ZamienWszystko(QStringLiteral("korekta"), QString(), korygowany);
    return {QStringLiteral("tytuł korekty - podstawa zmniejszenia podatku:"), doc.TytulKorekty(),
            QStringLiteral("dane dokumentu, którego dotyczy korekta:"), korygowany};
}

// Decides which columns exist and how they are headed; WierszTowaru, kolumny, towar and the
// heading row all rely on this one answer, so that cells and headings agree. The tests go from
// strongest to weakest: a document without VAT stays so even if it also has gross prices.
TKolumnyTowarow KolumnyTowarow(const TCustomFaktura& doc) {
    TKolumnyTowarow k;
    k.Ilosci = doc.PotrzebneIlosci();
    k.Cena = true;
    k.VAT = true;
    if (doc.BezVAT()) {
        // Without VAT the price column appears together with the quantities; if they are not
        // needed, the value alone is shown.
        k.Cena = k.Ilosci;
        k.VAT = false;
        k.NaglowekCeny = QStringLiteral("cena");
        k.NaglowekWartosci = QStringLiteral("wartość");
    } else if (doc.CenyBrutto()) {
        k.NaglowekCeny = QStringLiteral("cena brutto");
        k.NaglowekVAT = QStringLiteral("VAT");
        k.NaglowekWartosci = QStringLiteral("wartość brutto");
    } else if (doc.FakturaRR()) {
        k.NaglowekCeny = QStringLiteral("cena");
        k.NaglowekVAT = QStringLiteral("ZZP Vat");
        k.NaglowekVATRysowany = QStringLiteral("ZZP VAT");
        k.NaglowekWartosci = QStringLiteral("wartość ");
    } else {
        k.NaglowekCeny = QStringLiteral("cena netto");
        k.NaglowekVAT = QStringLiteral("VAT");
        k.NaglowekWartosci = QStringLiteral("wartość netto");
    }
    // The RR branch sets its own text to draw. Elsewhere the heading measured in kolumny and the
    // one drawn in Drukuj are the same.
    if (k.NaglowekVATRysowany.isEmpty()) k.NaglowekVATRysowany = k.NaglowekVAT;
    return k;
}

// Fills the cells of one row; cells of columns that the document does not have stay empty. It is
// called both for measuring the columns and for drawing, so both see the same texts.
TWierszTowaru WierszTowaru(const TCustomFaktura& doc, const TTowaryItem& L, int lp, const QString& nazwaSWW) {
    const TKolumnyTowarow k = KolumnyTowarow(doc);
    TWierszTowaru w;
    w.Lp = QString::number(lp);
    w.Nazwa = L.Nazwa() + u' ';
    if (k.Ilosci) {
        w.Ilosc = L.IloscTekst();
        w.Jednostka = L.Jednostka();
    }
    if (k.Cena) w.Cena = L.CenaTekst();
    if (k.VAT) w.VAT = L.StawkaVATTekst();
    w.Wartosc = L.WartoscTekst();

    // The small line under the name is put together from the classification, the description and
    // the code. With code "A1", SWW "12.3", description "nowy" and no NazwaSWW it reads "[A1]
    // SWW/PKWiU: 12.3  –  nowy". An RR invoice has its own label and ignores NazwaSWW.
    QString opis;
    if (!L.SWW().isEmpty()) {
        if (doc.FakturaRR())
            opis = QStringLiteral("SWW/klasa/jakość: ") + L.SWW();
        else if (!nazwaSWW.isEmpty())
            opis = nazwaSWW + QStringLiteral(": ") + L.SWW();
        else
            opis = QStringLiteral("SWW/PKWiU: ") + L.SWW();
    }
    if (!L.Opis().isEmpty()) opis += kOdstep + L.Opis() + u' ';
    // The code is put in front last, so it leads the line whether or not the other two parts are
    // there.
    if (!L.Kod().isEmpty()) opis = Formatuj(u"[%s]    ", {L.Kod()}) + opis;
    w.Opis = opis;

    if (doc.Korekta()) {
        QString przed = QStringLiteral("- przed korektą: ");
        if (k.Ilosci) przed += Formatuj(u"ilość %g %s", {Curr(L.IloscPrzed()), L.Jednostka()});
        QString wartosc;
        // The earlier value is quantity times price and is worked out here, so it can fail by
        // itself. In that case "?" stands for the value while the earlier quantity, price and rate
        // are still printed.
        try {
            wartosc = CenaZl(IloczynKwot(L.IloscPrzed(), L.CenaPrzed()));
        } catch (const QmvError& e) {
            qCWarning(lcDokumenty) << "wartość przed korektą" << L.Nazwa() << e.message();
            wartosc = QStringLiteral("?");
        }
        const QString cena = CenaZl(L.CenaPrzed());
        if (doc.BezVAT())
            przed += Formatuj(u", cena: %s, wartość: %s", {cena, wartosc});
        else
            przed += Formatuj(u", cena: %s, VAT %s, wartość: %s", {cena, StawkaNaTekst(L.StawkaPrzed()), wartosc});
        w.PrzedKorekta = przed;
    }
    return w;
}

QString DoPrzeniesienia(TMoney suma) { return QStringLiteral("do przeniesienia: ") + KwotaZl(suma); }

QString ZPrzeniesienia(TMoney suma) { return QStringLiteral("z przeniesienia: ") + KwotaZl(suma); }

// Either half can appear alone. If the discount was 10 and is now 0, the text is just "Rabat przed
// korektą: 10%", and trimmed() takes off the space that would have parted it from the first
// sentence. An empty result means no line is printed.
QString ZdanieORabacie(const TCustomFaktura& doc) {
    QString s;
    if (doc.Rabat() != 0) s = Formatuj(u"Udzielono %g%% rabatu od całości sprzedaży.", {Curr(doc.Rabat())});
    if (doc.Korekta() && doc.RabatPrzedKorekta() != doc.Rabat())
        s += Formatuj(u" Rabat przed korektą: %g%%", {Curr(doc.RabatPrzedKorekta())});
    return s.trimmed();
}

// Chooses the sum that matches the value column of the table: gross where the rows are without VAT
// or in gross prices, net otherwise. The gross ones are marked bold, as they are already the final
// amount.
TRazemFaktury RazemFaktury(TCustomFaktura& doc) {
    if (doc.BezVAT()) return {QStringLiteral("Razem wartość:   ") + doc.SumaBruttoTekst(), true};
    if (doc.CenyBrutto()) return {QStringLiteral("Suma brutto:   ") + doc.SumaBruttoTekst(), true};
    return {QStringLiteral("Suma netto:   ") + doc.SumaNettoTekst(), false};
}

// Without VAT the table is returned with Drukuj off, and podsumowanie then gives its room to the
// sums in words.
TTabelaStawek TabelaStawek(TCustomFaktura& doc) {
    TTabelaStawek t;
    if (doc.BezVAT()) return t;
    t.Drukuj = true;
    t.Naglowki = doc.FakturaRR() ? QStringList{QStringLiteral("podsumowanie:"), QStringLiteral("wartość"),
                                               QStringLiteral("ZZP VAT"), QStringLiteral("razem do zapłaty")}
                                 : QStringList{QStringLiteral("wg stawek VAT:"), QStringLiteral("wartość netto"),
                                               QStringLiteral("VAT"), QStringLiteral("wartość brutto")};
    // The totals are set before the rates are summed up. If that summing fails, the table still
    // prints with its headings and the "Razem:" row, only without the rows per rate.
    t.Razem = {QStringLiteral("Razem:"), doc.SumaNettoTekst(), doc.SumaVATTekst(), doc.SumaBruttoTekst()};
    try {
        doc.PodsumujStawki();
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "podsumowanie stawek" << doc.Numer() << e.message();
        return t;
    }
    // A negative rate stands for one without a tax amount, so its VAT cell shows "-" and not a
    // zero sum.
    for (const TPodsumowanieStawek* s : doc.PodsumowanieStawek())
        t.Wiersze.push_back({StawkaNaTekst(s->Stawka), KwotaZl(s->Netto),
                             s->Stawka < 0 ? QStringLiteral("-") : KwotaZl(s->VAT), KwotaZl(s->Brutto)});
    return t;
}

// Returns four strings in a fixed order, label, amount, label, words, which podsumowanie draws by
// index, each in its own font.
QStringList SumaSlownie(TCustomFaktura& doc) {
    TMoney brutto = 0;
    try {
        brutto = doc.SumaBrutto();
    } catch (const QmvError& e) {
        qCWarning(lcDokumenty) << "suma słownie" << doc.Numer() << e.message();
    }
    return {doc.FakturaRR() ? QStringLiteral("Suma do zapłaty na rzecz rolnika ryczałtowego:") : QStringLiteral("Suma brutto:"),
            doc.SumaBruttoTekst(), QStringLiteral("słownie:"), KwotaSlownie(brutto)};
}

// Drukuj off means that the whole payment section is left out. Drukuj on with empty Pary, as for
// BezPlatnosci, means no text, but platnosc still leaves its gap.
TPlatnoscFaktury PlatnoscFaktury(TCustomFaktura& doc, bool niePlacGotowkiNatychmiast) {
    TPlatnoscFaktury p;
    QString forma = doc.FormaPlatnosci();
    // For a transfer or an account payment the seller's account and bank follow the form of
    // payment on lines of their own, inside the same value.
    if (ZawieraBezWielkosci(QStringLiteral("przelew"), forma) || ZawieraBezWielkosci(QStringLiteral("kont"), forma))
        forma += CRLF + doc.Sprzedawca.Konto + CRLF + doc.Sprzedawca.Bank;
    // Cash due on the day of issue counts as paid at once, and the option then drops the section.
    // All three conditions are needed: cash with a later date is still printed.
    if (doc.TerminPlatnosci() == doc.DataWystawienia() && ZawieraBezWielkosci(QStringLiteral("got"), forma) &&
        niePlacGotowkiNatychmiast)
        return p;
    p.Drukuj = true;
    if (doc.BezPlatnosci()) return p;
    p.Pary = {QStringLiteral("suma brutto:"), doc.SumaBruttoTekst(), QStringLiteral("termin płatności:"),
              DataDluga(doc.TerminPlatnosci())};
    if (!forma.isEmpty()) p.Pary << QStringLiteral("forma płatności:") << forma;
    return p;
}

// The first string is the heading and the rest are label and amount pairs. An amount is the
// present sum minus the corrected document's, so net 80 after 100 shows as -20. The three are
// worked out separately, so one that fails does not spoil the others.
QStringList PodsumowanieKorekty(TCustomFaktura& doc) {
    if (!doc.Korekta()) return {};
    return {QStringLiteral("Podsumowanie korekty: (różnica między korektą a dokumentem korygowanym)"),
            QStringLiteral("Wartość netto:"),
            kwota([&] { return roznica(doc.SumaNetto(), doc.NettoKorygowanego()); }),
            QStringLiteral("Kwota VAT:"),
            kwota([&] { return roznica(doc.SumaVAT(), doc.VATKorygowanego()); }),
            QStringLiteral("Wartość brutto:"),
            kwota([&] { return roznica(doc.SumaBrutto(), doc.BruttoKorygowanego()); })};
}

// RR is tested before VAT, so that the farmer's wording wins. The recipient's part is present on a
// delivery note, absent on a receipt, present on a VAT invoice, and on other documents depends on
// PodpisNaRachunku.
TPodpisyFaktury PodpisyFaktury(const TCustomFaktura& doc, bool podpisNaRachunku) {
    TPodpisyFaktury p;
    if (doc.FakturaRR())
        p.Wystawca = QStringLiteral("Data i podpis rolnika ryczałtowego") + CRLF + CRLF + CRLF + doc.Sprzedawca.ImieNazwisko;
    else if (doc.FakturaVAT())
        p.Wystawca = QStringLiteral("Imię i nazwisko osoby upoważnionej") + CRLF + QStringLiteral("do wystawienia faktury VAT:");
    else
        p.Wystawca = QStringLiteral("Imię i nazwisko osoby wystawiającej");
    p.NazwiskoWystawcy = doc.Sprzedawca.ImieNazwisko;
    if (doc.JestDowodemDostawy()) {
        p.Odbiorca = true;
        p.OdbiorcaEtykieta = QStringLiteral("W IMIENIU ODBIORCY KWITUJĘ ODBIÓR TOWARU") + CRLF +
                             QStringLiteral("zgodnego z powyższą specyfikacją") + CRLF +
                             QStringLiteral("i w należytym stanie:") + CRLF +
                             QStringLiteral("- imię i nazwisko odbierającego,") + CRLF +
                             QStringLiteral("ew. cechy dowodu tożsamości:");
    } else if (!doc.JestParagonem() && (doc.FakturaVAT() || podpisNaRachunku)) {
        p.Odbiorca = true;
        p.OdbiorcaEtykieta = QStringLiteral("Imię i nazwisko nabywcy lub osoby upoważnionej") + CRLF +
                             QStringLiteral("do odbioru dokumentu:");
    }
    if (p.Odbiorca) p.NazwiskoOdbiorcy = doc.Nabywca.ImieNazwisko;
    return p;
}

}  // namespace dokumenty

// ---------------------------------------------------------------- printing

namespace dokumenty {

namespace {

// Cursors that show how far the printing has got; the drawing steps switch them as they begin.
enum : int {
    kKursorStrona = 130,
    kKursorRysuje = 131,
    kKursorTowar = 134,
    kKursorPodsumowanie = 135,
    kKursorStawki = 136,
    kKursorPodpisy = 138,
    kKursorKoniec = 139,
};


// Width of a one-line text in a font.
int szerokosc(const QString& text, const TCzcionka& font) {
    // The font stays set on the canvas after measuring. The drawing calls in Egzemplarz name their
    // own font or leave the choice to the block, so they do not count on the one left here.
    UstawCzcionke(font);
    TRect r{0, 0, 100 * Druk().RozdzielczoscX, 2 * Druk().RozdzielczoscY};
    // DT_CALCRECT draws nothing and just fits r to the text, so the large starting width is only
    // room to measure in. An empty text is measured as one space, and DT_NOPREFIX keeps "&" as an
    // ordinary character.
    RysujTekst(text.isEmpty() ? QStringLiteral(" ") : text, r, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return r.Width();
}

// One copy being printed.
class Egzemplarz {
public:
    // m_bold is copied from the options, so m_o must be declared before it: members are
    // initialised in the order of declaration. The notice depends on the copy and not on the page,
    // so it is worked out once here.
    Egzemplarz(TCustomFaktura& doc, bool duplikat, const TEgzemplarzFaktury& e)
        : m_doc(doc), m_duplikat(duplikat), m_e(e), m_o(OpcjeFaktur()), m_bold(m_o.TextFont) {
        m_bold.Pogrubiona = true;
        m_pouczenie = PouczenieEgzemplarza(doc, m_o.Pouczenia, e);
    }

    void Drukuj();

private:
    // The basic gap of the table; neighbouring columns stand two of these apart.
    int g() const { return MmNaX(10); }
    int L() const { return Druk().ProstokatDruku.Left; }
    int P() const { return Druk().ProstokatDruku.Right; }
    // Draws a rule to the right edge and moves Y by the space before and after it. A negative od
    // stands for the left edge, so callers give a start only for a shorter rule.
    void linia(int przed, int po, int grubosc = 1, int od = -1) {
        Y += MmNaY(przed);
        DrukujLinie(nullptr, od < 0 ? L() : od, 0, Y, 0, P(), grubosc);
        Y += MmNaY(po);
    }
    void naglowek();
    void platnosc();
    void kolumny();
    void towar(const TTowaryItem& t, int lp);
    void przeniesienie();
    void podsumowanie();

    TCustomFaktura& m_doc;
    bool m_duplikat;
    TEgzemplarzFaktury m_e;
    // A reference to the shared options and not a copy, so they must stay in place and unchanged
    // while a copy is being printed.
    const TOpcjeFaktur& m_o;
    TCzcionka m_bold;
    QString m_pouczenie;
    // The top of the next free space on the page. Steps that pass &Y to a drawing call move it
    // down; those that pass nullptr leave it, so that several texts can share a line.
    int Y = 0;
    int m_strona = 1;
    // The sum of the rows drawn so far in this copy; it is not reset on a new page, since it is
    // what gets carried over.
    TMoney m_suma = 0;
    TKolumnyTowarow m_k;
    // Left and right edges of the table's columns.
    int lpL = 0, lpP = 0, nazwaL = 0, nazwaP = 0, iloscL = 0, iloscP = 0, jmL = 0, jmP = 0, cenaL = 0, cenaP = 0,
        vatL = 0, vatP = 0, wartoscL = 0, wartoscP = 0;
};

// Called from naglowek or from the end of Drukuj, depending on PlatnoscNaDole. At the top it
// belongs to the page heading and so is repeated on continuation pages.
void Egzemplarz::platnosc() {
    const TPlatnoscFaktury p = PlatnoscFaktury(m_doc, m_o.NieDrukujPlatnosciGotowkowejNatychmiast);
    if (!p.Drukuj) return;
    if (!p.Pary.isEmpty())
        Y += DrukujPary(TRect{L(), Y, P(), Druk().ProstokatDruku.Bottom}, p.Pary, DT_LEFT | DT_WORDBREAK, &m_o.OpisFont,
                        &m_o.TextFont, 50)
                 .height();
    Y += MmNaY(25);
}

// Draws the heading of page 1 and of the continuation pages. The width is shared out as a quarter,
// a half and a quarter: with edges 0 and 1000 the name takes 0 to 250, the number 250 to 750 and
// the copy's label 750 to 1000.
void Egzemplarz::naglowek() {
    const int srodek = (L() + P()) / 2;
    const int polowa = (P() - L()) / 2;
    int yNumer = Y;
    const QString napis = NapisNumeruStrony(m_doc, m_strona);
    if (!napis.isEmpty())
        DrukujNapisCzcionka(&yNumer, srodek - polowa / 2, yNumer, srodek + polowa / 2, napis, DT_CENTER | DT_SINGLELINE,
                            &m_o.OpisFont);
    if (!m_doc.Numer().isEmpty())
        DrukujNapisCzcionka(&yNumer, srodek - polowa / 2, yNumer, srodek + polowa / 2, m_doc.Numer(),
                            DT_CENTER | DT_SINGLELINE, &m_o.TitleFont);
    int yNapis = Y, yNazwa = Y;
    DrukujNapisCzcionka(&yNapis, srodek + polowa / 2, yNapis, P(), m_e.Napis, DT_RIGHT | DT_SINGLELINE, &m_o.TitleFont);
    DrukujNapisCzcionka(&yNazwa, L(), yNazwa, srodek - polowa / 2, m_doc.NazwaDokumentu(), DT_LEFT | DT_WORDBREAK,
                        &m_o.TitleFont);
    // The three parts started at the same height and moved down separately, so the heading ends
    // below the tallest, for instance a document name wrapped into several lines.
    Y = std::max({yNumer, yNapis, yNazwa});
    linia(5, 5);
    if (m_duplikat) DrukujNapisCzcionka(&Y, L(), Y, P(), NapisDuplikatu(), DT_RIGHT | DT_SINGLELINE, &m_o.TextFont);
    if (!m_pouczenie.isEmpty())
        DrukujNapisCzcionka(&Y, L(), Y, P(), m_pouczenie, DT_RIGHT | DT_WORDBREAK,
                            m_e.Oryginal ? &m_o.TextFont : &m_o.OpisFont);
    Y += MmNaY(35);
    if (!m_o.PlatnoscNaDole) {
        platnosc();
        linia(40, 5, 2);
    }

    // The place and date at the top right, the first party left of it, the second below.
    const QSize data = DrukujWiersz(TRect{L() + (P() - L()) / 2, Y, P(), Druk().ProstokatDruku.Bottom},
                                    MiejsceIDataFaktury(m_doc), DT_RIGHT | DT_WORDBREAK, &m_o.OpisFont, &m_o.TextFont);
    // Drawing the date block did not move Y, so that the first party can start level with it; its
    // lower edge is kept for later.
    const int yData = Y + data.height();
    const std::vector<TStronaFaktury> strony =
        StronyFaktury(m_doc, m_o);
    for (size_t i = 0; i < strony.size(); ++i) {
        // The first party stops two gaps short of the date block on its right; the second one has
        // the full width.
        const TRect r{L(), Y, i == 0 ? P() - data.width() - 2 * g() : P(), Druk().ProstokatDruku.Bottom};
        DrukujNapisCzcionka(&Y, r.Left, Y, r.Right, strony[i].Etykieta, DT_LEFT | DT_SINGLELINE, &m_o.OpisFont);
        DrukujBlok(&Y, strony[i].Opis, r, nullptr, 0, 0);
        if (!strony[i].Dopisek.isEmpty()) DrukujBlok(&Y, strony[i].Dopisek, r, &m_o.TextFont, 0, 0);
        // The second party must start below both the first one and the date block, whichever is
        // longer.
        if (i == 0) Y = std::max(Y, yData);
        Y += MmNaY(i == 0 ? 50 : 70);
    }
    // With no parties the loop never moved Y past the date block, so it is done here; otherwise
    // the goods would be drawn over the date.
    if (strony.empty()) Y = yData + MmNaY(50);
}

// Sets the column edges from right to left, and the name takes what is left over. With P() = 1000,
// g() = 10 and a value column 100 wide, the value stands at 890 to 990 and the next column ends at
// 870. Edges of missing columns stay 0 and must not be used without checking m_k.
void Egzemplarz::kolumny() {
    m_k = KolumnyTowarow(m_doc);
    const std::vector<TTowaryItem*> pozycje = m_doc.Pozycje();
    // A column is as wide as its heading or its widest cell over all the goods, not just those of
    // one page. The fonts must match those used for drawing, since the cells are printed on a
    // single line without wrapping.
    const auto kolumna = [&](const QString& naglowek, const std::function<QString(const TWierszTowaru&)>& komorka) {
        int w = szerokosc(naglowek, m_o.OpisFont);
        for (size_t i = 0; i < pozycje.size(); ++i)
            w = std::max(w, szerokosc(komorka(WierszTowaru(m_doc, *pozycje[i], int(i) + 1, m_o.NazwaSWW)), m_o.TextFont));
        return w;
    };
    wartoscP = P() - g();
    wartoscL = wartoscP - kolumna(m_k.NaglowekWartosci, [](const TWierszTowaru& w) { return w.Wartosc; });
    int prawa = wartoscL - 2 * g();
    if (m_k.VAT) {
        vatP = prawa;
        vatL = vatP - kolumna(m_k.NaglowekVAT, [](const TWierszTowaru& w) { return w.VAT; });
        prawa = vatL - 2 * g();
    }
    if (m_k.Cena) {
        cenaP = prawa;
        cenaL = cenaP - kolumna(m_k.NaglowekCeny, [](const TWierszTowaru& w) { return w.Cena; });
        prawa = cenaL - 2 * g();
    }
    if (m_k.Ilosci) {
        jmP = prawa;
        jmL = jmP - kolumna(QStringLiteral("jedn.m."), [](const TWierszTowaru& w) { return w.Jednostka; });
        iloscP = jmL - 2 * g();
        iloscL = iloscP - kolumna(QStringLiteral("ilość"), [](const TWierszTowaru& w) { return w.Ilosc; });
        prawa = iloscL - 2 * g();
    }
    lpL = L();
    lpP = lpL + kolumna(QStringLiteral("lp"), [](const TWierszTowaru& w) { return w.Lp; });
    // The name runs from the number column to the leftmost of the right-hand columns, and is the
    // one cell in the row that can wrap.
    nazwaL = lpP + 2 * g();
    nazwaP = prawa;
}

void Egzemplarz::towar(const TTowaryItem& t, int lp) {
    const TWierszTowaru w = WierszTowaru(m_doc, t, lp, m_o.NazwaSWW);
    // The row's starting height is kept, because drawing a wrapped name moves Y while the other
    // cells must stay level with its first line.
    const int y = Y;
    const int f = DT_SINGLELINE;
    DrukujNapisCzcionka(nullptr, lpL, y, lpP, w.Lp, DT_RIGHT | f, &m_o.TextFont);
    DrukujNapisCzcionka(&Y, nazwaL, Y, nazwaP, w.Nazwa, DT_LEFT | DT_WORDBREAK, &m_o.TextFont);
    if (m_k.Ilosci) {
        DrukujNapisCzcionka(nullptr, iloscL, y, iloscP, w.Ilosc, DT_RIGHT | f, &m_o.TextFont);
        DrukujNapisCzcionka(nullptr, jmL, y, jmP, w.Jednostka, DT_CENTER | f, &m_o.TextFont);
    }
    if (m_k.Cena) DrukujNapisCzcionka(nullptr, cenaL, y, cenaP, w.Cena, DT_RIGHT | f, &m_o.TextFont);
    if (m_k.VAT) DrukujNapisCzcionka(nullptr, vatL, y, vatP, w.VAT, DT_RIGHT | f, &m_o.TextFont);
    DrukujNapisCzcionka(nullptr, wartoscL, y, wartoscP, w.Wartosc, DT_RIGHT | f, &m_o.TextFont);
    // The description and the values before the correction go below the whole name, as Y already
    // stands under its last line.
    if (!w.Opis.isEmpty())
        DrukujNapisCzcionka(&Y, L() + MmNaX(50), Y, P() - MmNaX(500), w.Opis, DT_LEFT | DT_WORDBREAK, &m_o.OpisFont);
    if (!w.PrzedKorekta.isEmpty())
        DrukujNapisCzcionka(&Y, L() + MmNaX(50), Y, P() - MmNaX(500), w.PrzedKorekta, DT_LEFT | DT_WORDBREAK,
                            &m_o.OpisFont);
    Y += MmNaY(10);
    // Added after the row is drawn, so a page break that follows carries this row too.
    m_suma += WartoscPozycji(t);
}

// Closes the page with the sum so far and opens the next with the same sum. The column edges are
// kept, so the rows go on in the same columns; the column headings are not drawn again.
void Egzemplarz::przeniesienie() {
    SetScreenCursor(kKursorStrona);
    linia(0, 5);
    DrukujNapisCzcionka(nullptr, L(), Y, P(), TekstCiagDalszyNaNastepnej, DT_LEFT | DT_SINGLELINE, &m_o.OpisFont);
    DrukujNapisCzcionka(nullptr, L(), Y, P(), DoPrzeniesienia(m_suma), DT_RIGHT | DT_SINGLELINE, &m_o.TextFont);
    // Must be raised before naglowek, which takes the "ciąg dalszy - strona" number from it.
    ++m_strona;
    // The canvas state is saved and restored around the new page, so that the pen and background
    // set at the start of the job go on applying.
    Druk().ZapamietajStanCanvas(Druk().PlotnoDruku);
    Druk().NowaStrona();
    Druk().PrzywrocStanCanvas(Druk().PlotnoDruku);
    Y = Druk().ProstokatDruku.Top;
    naglowek();
    const int h = DrukujNapisCzcionka(nullptr, L(), Y, P(), TekstCiagDalszyZPoprzedniej, DT_LEFT | DT_SINGLELINE,
                                      &m_o.OpisFont)
                      .height();
    // Shares its line with the continuation note on the left; h, the height of that note, then
    // moves Y past both.
    DrukujNapisCzcionka(nullptr, L(), Y, P(), ZPrzeniesienia(m_suma), DT_RIGHT | DT_SINGLELINE, &m_o.TextFont);
    Y += h;
    linia(5, 5);
}

// Draws the discount, the total, the table of rates and the sums in words. It uses nazwaL and
// wartoscP, so kolumny must have run before it.
void Egzemplarz::podsumowanie() {
    SetScreenCursor(kKursorPodsumowanie);
    linia(0, 5, 1, nazwaL);
    const QString rabat = ZdanieORabacie(m_doc);
    if (!rabat.isEmpty()) DrukujNapisCzcionka(&Y, L(), Y, P(), rabat, DT_RIGHT | DT_WORDBREAK, &m_o.TextFont);
    const TRazemFaktury razem = RazemFaktury(m_doc);
    DrukujNapisCzcionka(&Y, L(), Y, wartoscP, razem.Tekst, DT_RIGHT | DT_SINGLELINE,
                        razem.Pogrubiony ? &m_bold : &m_o.TextFont);
    Y += MmNaY(10);

    // The VAT summary under the right-hand columns; the sums beside it on the left.
    int lewaKrawedz = P();
    int yKoniec = Y;
    const TTabelaStawek t = TabelaStawek(m_doc);
    if (t.Drukuj) {
        SetScreenCursor(kKursorStawki);
        int w[4];
        for (int c = 0; c < 4; ++c) {
            // The total row is measured in bold in all four columns, though only its first and
            // last cells are drawn so. value(c) gives an empty text for a missing cell.
            w[c] = std::max({szerokosc(t.Naglowki.value(c), m_o.OpisFont), szerokosc(t.Razem.value(c), m_bold)});
            for (const QStringList& r : t.Wiersze) w[c] = std::max(w[c], szerokosc(r.value(c), m_o.TextFont));
        }
        int prawe[4], lewe[4];
        // The table is laid out from the right, its last column ending where the goods' value
        // column ends. With wartoscP = 990, g() = 10 and a last column of 100, that column starts
        // at 890 and the one before it ends at 870.
        prawe[3] = wartoscP;
        for (int c = 3; c >= 0; --c) {
            lewe[c] = prawe[c] - w[c];
            if (c > 0) prawe[c - 1] = lewe[c] - 2 * g();
        }
        lewaKrawedz = lewe[0];
        // Draws four cells at the same height and moves Y by the tallest. The first and last cells
        // have their own fonts, so that the total row can stress its label and the gross sum.
        const auto wiersz = [&](const QStringList& teksty, const TCzcionka* pierwsza, const TCzcionka* srodek,
                                const TCzcionka* ostatnia) {
            int h = 0;
            for (int c = 0; c < 4; ++c)
                h = std::max(h, DrukujNapisCzcionka(nullptr, lewe[c], Y, prawe[c], teksty.value(c),
                                                    DT_RIGHT | DT_SINGLELINE,
                                                    c == 0 ? pierwsza : c == 3 ? ostatnia : srodek)
                                    .height());
            Y += h;
        };
        wiersz(t.Naglowki, &m_o.OpisFont, &m_o.OpisFont, &m_o.OpisFont);
        linia(5, 5, 1, lewaKrawedz);
        for (const QStringList& r : t.Wiersze) wiersz(r, &m_o.TextFont, &m_o.TextFont, &m_o.TextFont);
        linia(5, 5, 1, lewaKrawedz);
        wiersz(t.Razem, &m_bold, &m_o.TextFont, &m_bold);
        // The table's end is remembered, and Y goes back up so that the sums in words stand to the
        // left of the table and not under it.
        yKoniec = Y;
        Y -= MmNaY(100);
    }
    const QStringList suma = SumaSlownie(m_doc);
    // Beside the table the sums stop four gaps short of its left edge; without it they have the
    // full width.
    const int prawaSum = t.Drukuj ? lewaKrawedz - 4 * g() : P();
    DrukujNapisCzcionka(&Y, L(), Y, prawaSum, suma[0], DT_LEFT | DT_WORDBREAK, &m_o.OpisFont);
    DrukujNapisCzcionka(&Y, L(), Y, prawaSum, suma[1], DT_LEFT | DT_WORDBREAK, &m_o.TitleFont);
    DrukujNapisCzcionka(&Y, L(), Y, prawaSum, suma[2], DT_LEFT | DT_WORDBREAK, &m_o.OpisFont);
    DrukujNapisCzcionka(&Y, L(), Y, prawaSum, suma[3], DT_LEFT | DT_WORDBREAK, &m_o.TextFont);
    // Whatever comes next must clear both the table and the text beside it, whichever reaches
    // lower.
    Y = std::max(Y, yKoniec);
}

// Draws the whole copy, over as many pages as the goods need. Page number and sum start afresh,
// then the parts follow in their order on paper, each starting at the Y left by the one before.
void Egzemplarz::Drukuj() {
    Y = Druk().ProstokatDruku.Top;
    DrukujStopke();
    SetScreenCursor(kKursorRysuje);
    m_strona = 1;
    m_suma = 0;
    naglowek();

    const QStringList korekta = DaneKorekty(m_doc);
    if (!korekta.isEmpty()) {
        DrukujNapisCzcionka(&Y, L(), Y, P(), korekta[0], DT_LEFT | DT_WORDBREAK, &m_o.OpisFont);
        DrukujNapisCzcionka(&Y, L(), Y, P(), korekta[1], DT_LEFT | DT_WORDBREAK, &m_o.TextFont);
        DrukujNapisCzcionka(&Y, L(), Y, P(), korekta[2], DT_LEFT | DT_SINGLELINE, &m_o.OpisFont);
        DrukujNapisCzcionka(&Y, L(), Y, P(), korekta[3], DT_LEFT | DT_SINGLELINE, &m_o.TextFont);
        Y += MmNaY(15);
    }
    if (!m_doc.TekstPodNaglowkiem().isEmpty()) {
        Y += MmNaY(50);
        DrukujBlok(&Y, m_doc.TekstPodNaglowkiem(), TRect{L(), Y, P(), Druk().ProstokatDruku.Bottom}, &m_o.TextFont, 0, 0);
        Y += MmNaY(50);
    }

    // The goods table.
    kolumny();
    int h = 0;
    // Draws one heading cell without moving Y and keeps the greatest height in h; Y moves once,
    // after all the headings.
    const auto naglowekKolumny = [&](int l, int p, const QString& t, int f) {
        h = std::max(h, DrukujNapisCzcionka(nullptr, l, Y, p, t, f | DT_SINGLELINE, &m_o.OpisFont).height());
    };
    naglowekKolumny(lpL, lpP, QStringLiteral("lp"), DT_RIGHT);
    naglowekKolumny(nazwaL, nazwaP, QStringLiteral("nazwa"), DT_LEFT);
    if (m_k.Ilosci) {
        naglowekKolumny(iloscL, iloscP, QStringLiteral("ilość"), DT_RIGHT);
        naglowekKolumny(jmL, jmP, QStringLiteral("jedn.m."), DT_CENTER);
    }
    if (m_k.Cena) naglowekKolumny(cenaL, cenaP, m_k.NaglowekCeny, DT_RIGHT);
    if (m_k.VAT) naglowekKolumny(vatL, vatP, m_k.NaglowekVATRysowany, DT_RIGHT);
    naglowekKolumny(wartoscL, wartoscP, m_k.NaglowekWartosci, DT_RIGHT);
    Y += h;
    linia(5, 5);
    const std::vector<TTowaryItem*> pozycje = m_doc.Pozycje();
    for (size_t i = 0; i < pozycje.size(); ++i) {
        SetScreenCursor(kKursorTowar);
        towar(*pozycje[i], int(i) + 1);
        // Tested after a row, so a row is drawn whole before the page changes. When less than
        // twice the vertical resolution is left, a new page begins, even after the last row, and
        // the summary then starts there.
        if (Y > Druk().ProstokatDruku.Bottom - 2 * Druk().RozdzielczoscY) przeniesienie();
    }

    podsumowanie();
    if (m_o.PlatnoscNaDole) {
        linia(25, 5);
        platnosc();
    }
    const QStringList korektaSuma = PodsumowanieKorekty(m_doc);
    if (!korektaSuma.isEmpty()) {
        Y += MmNaY(15);
        DrukujNapisCzcionka(&Y, L(), Y, P(), korektaSuma[0], DT_LEFT | DT_WORDBREAK, &m_o.TextFont);
        // The heading has just been drawn by itself, so mid(1) passes on only the label and amount
        // pairs.
        Y += DrukujPary(TRect{L(), Y, P(), Druk().ProstokatDruku.Bottom}, korektaSuma.mid(1), DT_LEFT | DT_WORDBREAK,
                        &m_o.OpisFont, &m_o.TextFont, 50)
                 .height();
    }
    if (!m_doc.Uwagi().isEmpty()) {
        Y += MmNaY(60);
        DrukujBlok(&Y, m_doc.Uwagi(), TRect{L(), Y, P(), Druk().ProstokatDruku.Bottom}, &m_o.TextFont, 0, 0);
    }
    if (m_doc.FakturaRR()) {
        Y += MmNaY(60);
        DrukujBlok(&Y, m_doc.TekstRR(), TRect{L(), Y, P(), Druk().ProstokatDruku.Bottom}, &m_o.TextFont, 0, 0);
    }

    // The signatures.
    linia(30, 10);
    SetScreenCursor(kKursorPodpisy);
    const TPodpisyFaktury podpisy = PodpisyFaktury(m_doc, m_o.PodpisNaRachunku);
    const int srodek = (L() + P()) / 2;
    // The issuer, the stamp and the recipient get a third of the width each. With edges 0 and 900
    // the stamp's place is 300 to 600, around the middle at 450.
    const int trzecia = (P() - L()) / 3;
    // The left and right signatures move down separately from the same height, because their
    // labels differ in length; the larger value counts at the end.
    int yLewy = Y, yPrawy = Y;
    DrukujNapisCzcionka(&yLewy, L(), yLewy, L() + trzecia, podpisy.Wystawca, DT_LEFT | DT_WORDBREAK, &m_o.OpisFont);
    yLewy += MmNaY(50);
    DrukujNapisCzcionka(&yLewy, L(), yLewy, L() + trzecia, podpisy.NazwiskoWystawcy, DT_LEFT | DT_WORDBREAK,
                        &m_o.TextFont);
    DrukujNapisCzcionka(nullptr, srodek - trzecia / 2, Y, srodek + trzecia / 2, QStringLiteral("Pieczęć"),
                        DT_CENTER | DT_SINGLELINE, &m_o.TextFont);
    if (podpisy.Odbiorca) {
        DrukujNapisCzcionka(&yPrawy, P() - trzecia, yPrawy, P(), podpisy.OdbiorcaEtykieta, DT_RIGHT | DT_WORDBREAK,
                            &m_o.OpisFont);
        yPrawy += MmNaY(50);
        DrukujNapisCzcionka(&yPrawy, P() - trzecia, yPrawy, P(), podpisy.NazwiskoOdbiorcy, DT_RIGHT | DT_WORDBREAK,
                            &m_o.TextFont);
    }
    Y = std::max(yLewy, yPrawy);
    if (!m_doc.TekstKoncowy().isEmpty()) {
        Y += MmNaY(30);
        DrukujBlok(&Y, m_doc.TekstKoncowy(), TRect{L(), Y, P(), Druk().ProstokatDruku.Bottom}, &m_o.OpisFont, 0, 2);
    }
}

}  // namespace

// Prints all copies as one job and returns the job's own answer on whether it was printed. The
// printer is checked and set to portrait before the job begins, so the first page already has the
// right layout.
bool DrukujDokumentSprzedazy(TCustomFaktura& Doc, bool Duplikat) {
    const KursorDomyslnyNaKoniec kursor;
    const TOpcjeFaktur& o = OpcjeFaktur();
    SprawdzDrukarke();
    qmvprint::Printer().setOrientation(QPageLayout::Portrait);
    ZadanieDruku zadanie;
    zadanie.RozpocznijDrukowanie(TytulWydrukuFaktury(Doc), {.DziurkiWydruku = o.DziurkiDziurkacza, .TrybFaktury = true});
    try {
        // A transparent background keeps text from filling its box over what is already drawn.
        zadanie.PlotnoDruku->setBackgroundMode(Qt::TransparentMode);
        QPen pen = zadanie.PlotnoDruku->pen();
        pen.setStyle(Qt::SolidLine);
        zadanie.PlotnoDruku->setPen(pen);
        // The invoice's top margin from the sheet's edge, at least the unprintable border.
        zadanie.ProstokatDruku.Top = std::max(MmNaY(o.GornyMargines * 10), zadanie.MarginesyFizyczne.Gorny);
        const std::vector<TEgzemplarzFaktury> egzemplarze =
            EgzemplarzeFaktury(Doc.ProForma(), o);
        for (size_t i = 0; i < egzemplarze.size(); ++i) {
            // The job already starts on a page, so a new one is asked for just between copies. The
            // canvas state is carried over it in the same way as at a page break within a copy.
            if (i > 0) {
                zadanie.ZapamietajStanCanvas(zadanie.PlotnoDruku);
                zadanie.NowaStrona();
                zadanie.PrzywrocStanCanvas(zadanie.PlotnoDruku);
            }
            // A new object for each copy, so the notice, the page number and the sum do not pass
            // from one copy to the next.
            Egzemplarz e(Doc, Duplikat, egzemplarze[i]);
            e.Drukuj();
        }
    } catch (...) {
        // The job is ended before the exception goes on, so that a failure in the middle of a copy
        // does not leave it open; the caller still learns of the error.
        zadanie.ZakonczDrukowaniePoBledzie();
        throw;
    }
    SetScreenCursor(kKursorKoniec);
    SetScreenCursor(crDefault);
    SetScreenCursor(kKursorPodpisy);
    zadanie.ZakonczDrukowanie();
    return zadanie.Wydrukowano;
}

bool TCustomFaktura::Drukuj(bool Duplikat) {
    // Must come first: the question below and the whole of the drawing read these options.
    OdswiezOpcjeFaktur();
    if (PytacONazwiskoOdbiorcy(*this, OpcjeFaktur().PytajONazwiskoOdbiorcy))
        Nabywca.ImieNazwisko = InputText(QStringLiteral("Kto odbiera fakturę?"),
                                         QStringLiteral("Podaj imię i nazwisko osoby odbierającej fakturę"), QString());
    return DrukujDokumentSprzedazy(*this, Duplikat);
}

}  // namespace dokumenty
