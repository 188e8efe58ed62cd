/*
 * Checks the wording and the choices behind a printed invoice without printing anything. The
 * functions under test take a document, some also options or a page number, and return plain
 * strings, lists or small structures, which are compared with the exact Polish text. Most tests
 * start from one sample invoice and change it step by step through its setters. The changes
 * accumulate, so the order of the statements matters: a flag or a goods line set early still
 * counts further down unless it is set back.
 */
#include <gtest/gtest.h>

#include "base/SysDate.h"
#include "documents/DokumentyFixture.h"
#include "documents/DrukujFakture.h"

using namespace dokumenty;

namespace {

// Amounts are whole numbers of ten-thousandths, so 20 * zl is 20,00 zł. Quantities and percentages
// use the same scale: 5 * zl is five pieces and 22 * zl is a rate of 22 %.
constexpr TMoney zl = 10000;

// The sample invoice with two goods lines, owned by the caller. The arguments of a line are name,
// price, VAT rate, quantity and unit. Both lines are worth 100,00 zł (5 x 20 and 2 x 50) but have
// different rates, so the document comes to 200,00 net, 29,00 VAT and 229,00 gross.
std::unique_ptr<TFaktura> fakturaVAT() {
    auto doc = PrzykladowaFaktura();
    doc->Towary->Add(NowyTowar(QStringLiteral("Cement"), 20 * zl, 22 * zl, 5 * zl, QStringLiteral("worek")));
    doc->Towary->Add(NowyTowar(QStringLiteral("Piasek"), 50 * zl, 7 * zl, 2 * zl, QStringLiteral("t")));
    return doc;
}

}  // namespace

// The invoice options with the buyer on top and the contact data as given.
static TOpcjeFaktur OpcjeStron(bool nabywcaOdGory, bool daneKontaktowe) {
    TOpcjeFaktur o;
    o.NabywcaOdGory = nabywcaOdGory;
    o.NaFakturzeWszystkieDostepneDane = daneKontaktowe;
    return o;
}

// The list holds the sheets in printing order: the original plus the number of copies asked for.
// The copy to return is one of those copies and not an extra sheet, so two copies give three
// sheets.
TEST(DrukujFakture, CopiesAndTheirCaptions) {
    using E = TEgzemplarzFaktury;
    struct Case {
        const char* name;
        bool proForma;
        int ile;
        bool pierwsza, doOdeslania, bezNapisu;
        // Each expected sheet is its caption, whether it is the original, and whether it is to be
        // signed and sent back. Leaving out the caption matters only when there are no copies;
        // with copies the sheets are named even though the option is on.
        std::vector<E> egzemplarze;
    } cases[] = {
        {"one copy", false, 1, false, false, true, {{"oryginał", true, false}, {"kopia", false, false}}},
        {"one copy, the copy first", false, 1, true, false, true, {{"kopia", false, false}, {"oryginał", true, false}}},
        {"two copies, one to return", false, 2, false, true, true,
         {{"oryginał", true, false}, {"kopia", false, false}, {"kopia do podpisu", false, true}}},
        {"no copies, no caption", false, 0, false, false, true, {{"", true, false}}},
        {"no copies with a caption", false, 0, false, false, false, {{"oryginał/kopia", true, false}}},
        {"a pro-forma: the first sheet only", true, 2, false, true, true, {{"oryginał", true, false}}},
    };
    for (const Case& c : cases) {
        // Fresh options for each case, so no setting carries over from the one before.
        TOpcjeFaktur o;
        o.IleKopii = c.ile;
        o.KopiaPierwsza = c.pierwsza;
        o.KopiaDoOdeslania = c.doOdeslania;
        o.BezNapisuOryginalKopia = c.bezNapisu;
        EXPECT_EQ(EgzemplarzeFaktury(c.proForma, o), c.egzemplarze) << c.name;
    }
}

// The note depends on the kind of sheet and then on the kind of document. The flag passed as the
// second argument switches the notes on; with false even the original has none.
TEST(DrukujFakture, NotesOfTheCopies) {
    auto doc = fakturaVAT();
    const TEgzemplarzFaktury oryginal{QStringLiteral("oryginał"), true, false};
    const TEgzemplarzFaktury kopia{QStringLiteral("kopia"), false, false};
    const TEgzemplarzFaktury doPodpisu{QStringLiteral("kopia do podpisu"), false, true};
    EXPECT_EQ(PouczenieEgzemplarza(*doc, true, oryginal), QStringLiteral("Ten egzemplarz otrzymuje nabywca."));
    EXPECT_EQ(PouczenieEgzemplarza(*doc, true, kopia), QStringLiteral("Ten egzemplarz zatrzymuje i przechowuje wystawca."));
    // On a VAT invoice the copy to sign gets a second sentence about deducting the tax. No
    // separate address is filled in yet, so the request just says the issuer's address.
    EXPECT_EQ(PouczenieEgzemplarza(*doc, true, doPodpisu),
              QStringLiteral("Prosimy o podpisanie tej kopii faktury i odesłanie jej na adres wystawcy.\r\n"
                             "Faktura VAT nie może być podstawą do odliczenia podatku, jeśli nie jest poparta "
                             "pełną kopią u wystawcy."));
    // With the VAT flag off the sentence about the tax goes away. With AdresW and KodW filled in,
    // the request names that address, and the town comes from the sample seller.
    doc->SetFakturaVAT(false);
    doc->Sprzedawca.AdresW = QStringLiteral("Skrytka 5");
    doc->Sprzedawca.KodW = QStringLiteral("90-950");
    EXPECT_EQ(PouczenieEgzemplarza(*doc, true, doPodpisu),
              QStringLiteral("Prosimy o podpisanie tej kopii faktury i odesłanie jej na adres: Skrytka 5, 90-950 Łódź."));
    EXPECT_TRUE(PouczenieEgzemplarza(*doc, false, oryginal).isEmpty());
    // The farmer's invoice has its own wording for the same sheets, and its copy to sign does not
    // mention the address set above.
    doc->SetFakturaRR(true);
    EXPECT_EQ(PouczenieEgzemplarza(*doc, true, oryginal),
              QStringLiteral("Ten egzemplarz nabywca/wystawca wręcza rolnikowi ryczałtowemu."));
    EXPECT_EQ(PouczenieEgzemplarza(*doc, true, doPodpisu),
              QStringLiteral("Ten egzemplarz rolnikowi ryczałtowy podpisuje i przekazuje wystawcy."));
    // Receipts and delivery notes carry no note, though the notes are switched on.
    TParagon paragon;
    EXPECT_TRUE(PouczenieEgzemplarza(paragon, true, oryginal).isEmpty());
    TDowodDostawy wz;
    EXPECT_TRUE(PouczenieEgzemplarza(wz, true, oryginal).isEmpty());
}

TEST_F(DokumentyTest, HeaderOfAPage) {
    auto doc = fakturaVAT();
    EXPECT_EQ(TytulWydrukuFaktury(*doc), QStringLiteral("Faktura VAT FV 7/2001"));
    // Page 1 is labelled as the place of the number; later pages say that they continue and give
    // their own number.
    EXPECT_EQ(NapisNumeruStrony(*doc, 1), QStringLiteral("numer"));
    EXPECT_EQ(NapisNumeruStrony(*doc, 3), QStringLiteral("ciąg dalszy - strona 3"));
    // The function takes no arguments, so the date comes from outside the document. The test needs
    // the current date to be 31 December 2001.
    EXPECT_EQ(NapisDuplikatu(), QStringLiteral("duplikat - wykonany 31 grudnia 2001"));
    EXPECT_EQ(MiejsceIDataFaktury(*doc), (QStringList{QStringLiteral("miejsce i data wystawienia:"),
                                                      QStringLiteral("Łódź, 1 grudnia 2001"),
                                                      QStringLiteral("data sprzedaży:"), QStringLiteral("1 grudnia 2001")}));
    // With this flag the sale date shrinks to month and year; the place and date of issue keep the
    // full date.
    doc->SetSprzedazWMiesiacu(true);
    EXPECT_EQ(MiejsceIDataFaktury(*doc)[3], QStringLiteral("grudzień 2001"));
    // Zero means no date and prints as "-", even though the month flag is still set.
    doc->SetDataSprzedazy(0);
    EXPECT_EQ(MiejsceIDataFaktury(*doc)[3], QStringLiteral("-"));
    // Without a document number there is nothing to label on page 1.
    doc->SetNumer(QString());
    EXPECT_TRUE(NapisNumeruStrony(*doc, 1).isEmpty());

    // The receiver's name is asked for only if three things hold: the option is on, the buyer has
    // no name, and the document is not an order. The checks below break them one at a time.
    EXPECT_FALSE(PytacONazwiskoOdbiorcy(*doc, true)) << "the buyer has a name";
    doc->Nabywca.ImieNazwisko.clear();
    EXPECT_TRUE(PytacONazwiskoOdbiorcy(*doc, true));
    EXPECT_FALSE(PytacONazwiskoOdbiorcy(*doc, false));
    doc->SetZamowienie(true);
    EXPECT_FALSE(PytacONazwiskoOdbiorcy(*doc, true)) << "an order";
}

TEST_F(DokumentyTest, PartiesOfTheHeader) {
    auto doc = fakturaVAT();
    // The parties come in the order they are printed, the seller first unless the options put the
    // buyer on top. The size is asserted before the elements are read, because an index past the
    // end of a vector is undefined.
    auto strony = StronyFaktury(*doc, OpcjeStron(false, false));
    ASSERT_EQ(strony.size(), 2u);
    EXPECT_EQ(strony[0].Etykieta, QStringLiteral("Sprzedawca:"));
    // The expected text is built by OpisDanych itself, so this checks which details are requested:
    // correspondence data for the seller, delivery data for the buyer. The literal delivery
    // address below ties the result to real text.
    EXPECT_EQ(strony[0].Opis,
              OpisDanych(doc->Sprzedawca, {.Faktura = true, .Korespondencja = true, .DaneKontaktoweNaFakturze = false}));
    EXPECT_EQ(strony[1].Etykieta, QStringLiteral("Nabywca:"));
    EXPECT_EQ(strony[1].Opis,
              OpisDanych(doc->Nabywca, {.Faktura = true, .Dostawa = true, .DaneKontaktoweNaFakturze = false}));
    EXPECT_TRUE(strony[1].Opis.contains(QStringLiteral("adres dostawy: Krótka 2, 30-002 Kraków")));
    EXPECT_EQ(StronyFaktury(*doc, OpcjeStron(true, false))[0].Etykieta, QStringLiteral("Nabywca:"));
    EXPECT_TRUE(StronyFaktury(*doc, OpcjeStron(false, true))[1].Opis.contains(QStringLiteral("telefon: 22 123")));

    TDowodDostawy wz;
    strony = StronyFaktury(wz, OpcjeStron(false, false));
    // Joining both labels checks their wording and their order at once.
    EXPECT_EQ(strony[0].Etykieta + strony[1].Etykieta, QStringLiteral("Dostawca:Odbiorca:"));
    TParagon paragon;
    EXPECT_TRUE(StronyFaktury(paragon, OpcjeStron(false, false)).empty());

    // On a farmer's invoice the seller stays first although the options ask for the buyer on top.
    // The added sentence about the identity document contains markup tags, which are part of the
    // returned string.
    doc->SetFakturaRR(true);
    doc->Sprzedawca = PrzykladowaStrona();
    strony = StronyFaktury(*doc, OpcjeStron(true, false));
    ASSERT_EQ(strony.size(), 2u);
    EXPECT_EQ(strony[0].Etykieta, QStringLiteral("Sprzedawca - rolnik Ryczałtowy:"));
    EXPECT_EQ(strony[0].Dopisek, QStringLiteral("Numer dowodu osobistego: <b>ABC123</b>, wydany <u>2001</u> przez "
                                                "<u>Prezydent</u>."));
    EXPECT_EQ(strony[1].Etykieta, QStringLiteral("Nabywca - wystawca dokumentu RR:"));
}

TEST_F(DokumentyTest, ColumnsAndLinesOfTheGoodsTable) {
    struct Case {
        const char* name;
        // The three flags before the expected values are applied to a new invoice for each case,
        // and the remaining fields say which columns appear and how they are headed.
        bool bezVat, brutto, rr;
        bool ilosci, cena, vat;
        const char *cenaN, *vatN, *vatRysowany, *wartoscN;
    } cases[] = {
        {"net prices", false, false, false, true, true, true, "cena netto", "VAT", "VAT", "wartość netto"},
        {"gross prices", false, true, false, true, true, true, "cena brutto", "VAT", "VAT", "wartość brutto"},
        {"RR", false, false, true, true, true, true, "cena", "ZZP Vat", "ZZP VAT", "wartość "},
        {"without VAT", true, false, false, true, true, false, "cena", "", "", "wartość"},
    };
    for (const Case& c : cases) {
        auto doc = fakturaVAT();
        doc->SetBezVAT(c.bezVat);
        doc->SetCenyBrutto(c.brutto);
        doc->SetFakturaRR(c.rr);
        const TKolumnyTowarow k = KolumnyTowarow(*doc);
        EXPECT_EQ(k.Ilosci, c.ilosci) << c.name;
        EXPECT_EQ(k.Cena, c.cena) << c.name;
        EXPECT_EQ(k.VAT, c.vat) << c.name;
        EXPECT_EQ(k.NaglowekCeny, QString::fromUtf8(c.cenaN)) << c.name;
        EXPECT_EQ(k.NaglowekVAT, QString::fromUtf8(c.vatN)) << c.name;
        EXPECT_EQ(k.NaglowekVATRysowany, QString::fromUtf8(c.vatRysowany)) << c.name;
        EXPECT_EQ(k.NaglowekWartosci, QString::fromUtf8(c.wartoscN)) << c.name;
    }
    // Without VAT and single pieces of "-": no quantity, no price.
    TFaktura rachunek;
    // One piece with the unit "-" says nothing about quantity or unit price, so those columns go,
    // and the VAT column goes with the VAT. The value of 100,00 zł remains.
    rachunek.SetBezVAT(true);
    rachunek.Towary->Add(NowyTowar(QStringLiteral("Usługa"), 100 * zl, 22 * zl, 1 * zl, QStringLiteral("-")));
    const TKolumnyTowarow k = KolumnyTowarow(rachunek);
    EXPECT_FALSE(k.Ilosci || k.Cena || k.VAT);
    const TWierszTowaru w = WierszTowaru(rachunek, *rachunek.Pozycje()[0], 1, QStringLiteral("PKWiU"));
    // The cells are joined with "|" so that one comparison covers the row and a failure shows all
    // of it. Empty cells appear as adjacent bars, and the name carries a trailing space.
    EXPECT_EQ(w.Lp + u'|' + w.Nazwa + u'|' + w.Ilosc + u'|' + w.Jednostka + u'|' + w.Cena + u'|' + w.VAT + u'|' + w.Wartosc,
              QStringLiteral("1|Usługa |||||100,00 zł"));

    auto doc = fakturaVAT();
    TTowaryItem* cement = doc->Pozycje()[0];
    TWierszTowaru c = WierszTowaru(*doc, *cement, 1, QStringLiteral("PKWiU"));
    EXPECT_EQ(c.Lp + u'|' + c.Nazwa + u'|' + c.Ilosc + u'|' + c.Jednostka + u'|' + c.Cena + u'|' + c.VAT + u'|' + c.Wartosc,
              QStringLiteral("1|Cement |5|worek|20,00 zł|22%|100,00 zł"));
    EXPECT_TRUE(c.Opis.isEmpty());
    EXPECT_TRUE(c.PrzedKorekta.isEmpty());
    // The description line is put together from the parts that are filled in: the code in
    // brackets, the labelled classification number, then the free text. Before these setters it
    // was empty.
    cement->SetSWW(QStringLiteral("26.51"));
    cement->SetOpis(QStringLiteral("portlandzki"));
    cement->SetKod(QStringLiteral("C-1"));
    EXPECT_EQ(WierszTowaru(*doc, *cement, 1, QStringLiteral("PKWiU")).Opis,
              QStringLiteral("[C-1]    PKWiU: 26.51  –  portlandzki "));
    // An empty label falls back to "SWW/PKWiU".
    EXPECT_EQ(WierszTowaru(*doc, *cement, 1, QString()).Opis, QStringLiteral("[C-1]    SWW/PKWiU: 26.51  –  portlandzki "));
    // Without a code the brackets vanish as well. The farmer's invoice uses its own label and
    // ignores the one passed in.
    cement->SetKod(QString());
    doc->SetFakturaRR(true);
    EXPECT_EQ(WierszTowaru(*doc, *cement, 1, QStringLiteral("PKWiU")).Opis,
              QStringLiteral("SWW/klasa/jakość: 26.51  –  portlandzki "));

    // A correction shows the line before it.
    doc->SetFakturaRR(false);
    // The line before the correction is computed from its own quantity, price and rate: 6 x 20,00
    // gives 120,00 zł, while the current row still has 5 pieces.
    doc->SetKorekta(true);
    cement->SetIloscPrzed(6 * zl);
    cement->SetCenaPrzed(20 * zl);
    cement->SetStawkaPrzed(7 * zl);
    EXPECT_EQ(WierszTowaru(*doc, *cement, 1, QString()).PrzedKorekta,
              QStringLiteral("- przed korektą: ilość 6 worek, cena: 20,00 zł, VAT 7%, wartość: 120,00 zł"));
    // Without VAT the old rate is left out of the sentence, but the value stays the same.
    doc->SetBezVAT(true);
    EXPECT_EQ(WierszTowaru(*doc, *cement, 1, QString()).PrzedKorekta,
              QStringLiteral("- przed korektą: ilość 6 worek, cena: 20,00 zł, wartość: 120,00 zł"));

    // 1234500000 ten-thousandths are 123 450,00 zł. A carried amount of zero is still printed.
    EXPECT_EQ(DoPrzeniesienia(1234500000), QStringLiteral("do przeniesienia: 123 450,00 zł"));
    EXPECT_EQ(ZPrzeniesienia(0), QStringLiteral("z przeniesienia: 0,00 zł"));
}

TEST_F(DokumentyTest, TotalsVatSummaryAndWords) {
    auto doc = fakturaVAT();  // 100,00 zł at 22 %, 100,00 zł at 7 %
    EXPECT_TRUE(ZdanieORabacie(*doc).isEmpty());
    const TRazemFaktury razem = RazemFaktury(*doc);
    EXPECT_EQ(razem.Tekst, QStringLiteral("Suma netto:   200,00 zł"));
    EXPECT_FALSE(razem.Pogrubiony);
    TTabelaStawek t = TabelaStawek(*doc);
    EXPECT_TRUE(t.Drukuj);
    EXPECT_EQ(t.Naglowki, (QStringList{QStringLiteral("wg stawek VAT:"), QStringLiteral("wartość netto"),
                                       QStringLiteral("VAT"), QStringLiteral("wartość brutto")}));
    ASSERT_EQ(t.Wiersze.size(), 2u);
    // One row per rate: 22 % of 100,00 is 22,00 and 7 % is 7,00, so the last row adds up to 29,00
    // VAT and 229,00 gross.
    EXPECT_EQ(t.Wiersze[0], (QStringList{QStringLiteral("22%"), QStringLiteral("100,00 zł"), QStringLiteral("22,00 zł"),
                                         QStringLiteral("122,00 zł")}));
    EXPECT_EQ(t.Wiersze[1], (QStringList{QStringLiteral("7%"), QStringLiteral("100,00 zł"), QStringLiteral("7,00 zł"),
                                         QStringLiteral("107,00 zł")}));
    EXPECT_EQ(t.Razem, (QStringList{QStringLiteral("Razem:"), QStringLiteral("200,00 zł"), QStringLiteral("29,00 zł"),
                                    QStringLiteral("229,00 zł")}));
    // Labels and values alternate, the amount first in figures and then in words, with the
    // hundredths as a fraction.
    EXPECT_EQ(SumaSlownie(*doc), (QStringList{QStringLiteral("Suma brutto:"), QStringLiteral("229,00 zł"),
                                              QStringLiteral("słownie:"),
                                              QStringLiteral("dwieście dwadzieścia dziewięć 00/100")}));

    // A 10 % discount, corrected from 5 %; an exempt line shows "-" for its VAT.
    doc->SetRabat(10 * zl);
    doc->SetKorekta(true);
    doc->SetRabatPrzedKorekta(5 * zl);
    doc->Towary->Add(NowyTowar(QStringLiteral("Usługa"), 10 * zl, -1 * zl, 1 * zl));
    EXPECT_EQ(ZdanieORabacie(*doc), QStringLiteral("Udzielono 10% rabatu od całości sprzedaży. Rabat przed korektą: 5%"));
    t = TabelaStawek(*doc);
    ASSERT_EQ(t.Wiersze.size(), 3u);
    EXPECT_EQ(t.Wiersze[2], (QStringList{QStringLiteral("zwolniony"), QStringLiteral("9,00 zł"), QStringLiteral("-"),
                                         QStringLiteral("9,00 zł")}));
    // The correction is still on, so the sentence about the earlier discount remains when the
    // current discount is zero.
    doc->SetRabat(0);
    EXPECT_EQ(ZdanieORabacie(*doc), QStringLiteral("Rabat przed korektą: 5%"));
    doc->SetKorekta(false);

    // The prices are now read as gross. With the discount gone the three lines add up to 100 + 100
    // + 10 = 210,00, and this total is set in bold.
    doc->SetCenyBrutto(true);
    EXPECT_EQ(RazemFaktury(*doc).Tekst, QStringLiteral("Suma brutto:   210,00 zł"));
    EXPECT_TRUE(RazemFaktury(*doc).Pogrubiony);
    doc->SetCenyBrutto(false);
    // The farmer's invoice changes the headings of the summary and the label of the amount due.
    doc->SetFakturaRR(true);
    EXPECT_EQ(TabelaStawek(*doc).Naglowki, (QStringList{QStringLiteral("podsumowanie:"), QStringLiteral("wartość"),
                                                        QStringLiteral("ZZP VAT"), QStringLiteral("razem do zapłaty")}));
    EXPECT_EQ(SumaSlownie(*doc)[0], QStringLiteral("Suma do zapłaty na rzecz rolnika ryczałtowego:"));
    doc->SetFakturaRR(false);
    // Without VAT there is nothing to split by rate, so the summary table is not printed, but the
    // total still is.
    doc->SetBezVAT(true);
    EXPECT_EQ(RazemFaktury(*doc).Tekst, QStringLiteral("Razem wartość:   210,00 zł"));
    EXPECT_FALSE(TabelaStawek(*doc).Drukuj);
}

TEST_F(DokumentyTest, PaymentBlock) {
    auto doc = fakturaVAT();
    TPlatnoscFaktury p = PlatnoscFaktury(*doc, true);
    EXPECT_TRUE(p.Drukuj);
    // The list alternates label and value. For a transfer the last value has three lines: the
    // form, the account number and the bank.
    EXPECT_EQ(p.Pary, (QStringList{QStringLiteral("suma brutto:"), QStringLiteral("229,00 zł"),
                                   QStringLiteral("termin płatności:"), QStringLiteral("15 grudnia 2001"),
                                   QStringLiteral("forma płatności:"),
                                   QStringLiteral("przelew\r\n61 1090 1014 0000 0712 1981 2874\r\nBZ WBK")}));
    // The form does not have to be a transfer by name; one that mentions the account in capitals
    // also gets the account and bank added.
    doc->SetFormaPlatnosci(QStringLiteral("na KONTO"));
    EXPECT_TRUE(PlatnoscFaktury(*doc, true).Pary.last().endsWith(QStringLiteral("BZ WBK")));

    // Cash on the day of issue: nothing, unless the option is off.
    doc->SetFormaPlatnosci(QStringLiteral("gotówka"));
    // The block is dropped when cash is due on the day of issue and the option passed as true
    // allows it. Passing false keeps it, and so does a due date a week later, 8 December against 1
    // December.
    doc->SetTerminPlatnosci(doc->DataWystawienia());
    EXPECT_FALSE(PlatnoscFaktury(*doc, true).Drukuj);
    p = PlatnoscFaktury(*doc, false);
    EXPECT_TRUE(p.Drukuj);
    EXPECT_EQ(p.Pary.last(), QStringLiteral("gotówka"));
    doc->SetTerminPlatnosci(EncodeDate(2001, 12, 8));
    EXPECT_TRUE(PlatnoscFaktury(*doc, true).Drukuj) << "cash paid later";

    // Two pairs are left, the amount and the due date.
    doc->SetFormaPlatnosci(QString());
    EXPECT_EQ(PlatnoscFaktury(*doc, true).Pary.size(), 4) << "no form, no pair";
    // The block still counts as printed but has no pairs, so code that uses it has to cope with an
    // empty list.
    doc->SetBezPlatnosci(true);
    p = PlatnoscFaktury(*doc, true);
    EXPECT_TRUE(p.Drukuj);
    EXPECT_TRUE(p.Pary.isEmpty());
}

TEST_F(DokumentyTest, CorrectionDataAndSummary) {
    auto doc = fakturaVAT();
    // An invoice that is not a correction gives empty lists for both functions.
    EXPECT_TRUE(DaneKorekty(*doc).isEmpty());
    EXPECT_TRUE(PodsumowanieKorekty(*doc).isEmpty());
    doc->SetKorekta(true);
    doc->SetTytulKorekty(QStringLiteral("zwrot towaru"));
    doc->SetNumerKorygowanego(QStringLiteral("FV 5/2001"));
    doc->SetDataKorygowanego(EncodeDate(2001, 11, 20));
    // The summary is the correction minus the corrected document: net 200 - 250 = -50, VAT 29 - 40
    // = -11 and gross 229 - 290 = -61. The minus sign shows that the amounts went down.
    doc->SetNettoKorygowanego(250 * zl);
    doc->SetVATKorygowanego(40 * zl);
    doc->SetBruttoKorygowanego(290 * zl);
    EXPECT_EQ(DaneKorekty(*doc), (QStringList{QStringLiteral("tytuł korekty - podstawa zmniejszenia podatku:"),
                                              QStringLiteral("zwrot towaru"),
                                              QStringLiteral("dane dokumentu, którego dotyczy korekta:"),
                                              QStringLiteral("Faktura VAT  FV 5/2001 z 20-11-2001")}));
    EXPECT_EQ(PodsumowanieKorekty(*doc),
              (QStringList{QStringLiteral("Podsumowanie korekty: (różnica między korektą a dokumentem korygowanym)"),
                           QStringLiteral("Wartość netto:"), QStringLiteral("-50,00 zł"), QStringLiteral("Kwota VAT:"),
                           QStringLiteral("-11,00 zł"), QStringLiteral("Wartość brutto:"), QStringLiteral("-61,00 zł")}));
}

TEST_F(DokumentyTest, SignatureFields) {
    auto doc = fakturaVAT();
    // The second argument asks for the receiver's field on documents that do not have it of
    // themselves. A VAT invoice has it even with false.
    TPodpisyFaktury p = PodpisyFaktury(*doc, false);
    EXPECT_EQ(p.Wystawca, QStringLiteral("Imię i nazwisko osoby upoważnionej\r\ndo wystawienia faktury VAT:"));
    EXPECT_EQ(p.NazwiskoWystawcy, QStringLiteral("Anna Nowak"));
    EXPECT_TRUE(p.Odbiorca);
    EXPECT_EQ(p.OdbiorcaEtykieta, QStringLiteral("Imię i nazwisko nabywcy lub osoby upoważnionej\r\ndo odbioru dokumentu:"));
    EXPECT_EQ(p.NazwiskoOdbiorcy, QStringLiteral("Jan Kowalski"));

    // Without the VAT flag the issuer's label gets shorter, and the receiver's field depends on
    // the option.
    doc->SetFakturaVAT(false);
    p = PodpisyFaktury(*doc, false);
    EXPECT_EQ(p.Wystawca, QStringLiteral("Imię i nazwisko osoby wystawiającej"));
    EXPECT_FALSE(p.Odbiorca) << "a bill without the option";
    EXPECT_TRUE(PodpisyFaktury(*doc, true).Odbiorca);

    // The farmer signs in place of the issuer. The blank lines leave room for the signature, and
    // the name is part of the label itself.
    doc->SetFakturaRR(true);
    EXPECT_EQ(PodpisyFaktury(*doc, false).Wystawca, QStringLiteral("Data i podpis rolnika ryczałtowego\r\n\r\n\r\nAnna Nowak"));

    TDowodDostawy wz;
    p = PodpisyFaktury(wz, false);
    EXPECT_TRUE(p.Odbiorca);
    EXPECT_TRUE(p.OdbiorcaEtykieta.startsWith(QStringLiteral("W IMIENIU ODBIORCY KWITUJĘ ODBIÓR TOWARU\r\n")));
    // After the line break the text goes on with "ew."; the "n" before it belongs to the escape.
    // Only the beginning and end of this long label are checked.
    EXPECT_TRUE(p.OdbiorcaEtykieta.endsWith(QStringLiteral("- imię i nazwisko odbierającego,\r\new. cechy dowodu tożsamości:")));
    TParagon paragon;
    // Neither the VAT flag nor the option gives a receipt a receiver's field; its kind decides
    // first.
    paragon.SetFakturaVAT(true);
    EXPECT_FALSE(PodpisyFaktury(paragon, true).Odbiorca);
}
