// Invoices and cash vouchers printed: on the fake printer (what is drawn where, the copies,
// the page breaks, a failure while drawing) and to PDF files read back with pdftotext and
// rendered as pictures.
#include <QDialog>
#include <QLineEdit>
#include <QPageLayout>
#include <QRegularExpression>

#include "base/QmvCursors.h"
#include "base/SysDate.h"
#include "common/LogCapture.h"
#include "common/PdfTools.h"
#include "controls/QmvInputBox.h"
#include "controls/QmvModal.h"
#include "documents/DokumentyFixture.h"
#include "documents/DowodyKasowe.h"
#include "documents/DrukFixture.h"
#include "documents/DrukujFakture.h"
#include "documents/dprinter_opcje.h"

using namespace dokumenty;

namespace {

// One unit of TMoney, which keeps four decimal places. Prices, VAT rates and quantities share the
// scale: 22 * zl is also 22% and 5 * zl also five pieces.
constexpr TMoney zl = 10000;

// Extends DrukTest with what printing a whole document needs: the registered list and document
// classes, invoice options with a known number of copies, and a way to send a job to a PDF file.
class DrukDokumentowTest : public DrukTest {
protected:
    void SetUp() override {
        DrukTest::SetUp();
        // Empties the registry first, so that the registrations below start from nothing whatever
        // ran before.
        FreeTypeRegistry();
        RegisterQmvListTypes();
        RegisterQmvGenericListTypes();
        RegisterDokumentyTypes();
        // Settings of the test's own: copies 1, notes on.
        OpcjeFaktur().IleKopii = 1;
    }
    void TearDown() override {
        FreeTypeRegistry();
        // Hands back the printer that printToPdf set aside. This comes before the base TearDown,
        // which should find the printer it set up; m_pdfOld stays null in tests that print no PDF.
        qmvprint::SetPrinter(std::move(m_pdfOld));
        DrukTest::TearDown();
    }
    // Sends the jobs that follow to a PDF file in the test's output folder and returns its path
    // for reading back.
    QString printToPdf(const QString& name) {
        const QString path = TestOutputDir() + u'/' + name + QStringLiteral(".pdf");
        UsePdfPrinter(path, &m_pdfOld);
        return path;
    }

private:
    std::unique_ptr<qmvprint::IPrinter> m_pdfOld;
};

// Line i costs 20 + i zł for each of 5 pieces, with VAT of 22% and 7% in turn. The default two
// lines give 100 + 105 = 205,00 zł net and 122,00 + 112,35 = 234,35 zł gross, the sums the tests
// look for. From the third line on the names are numbered, starting at Pozycja 3.
std::unique_ptr<TFaktura> faktura(int linie = 2) {
    auto doc = PrzykladowaFaktura();
    doc->SetUwagi(QStringLiteral("Dziękujemy za zakupy."));
    const QString nazwy[] = {QStringLiteral("Cement portlandzki"), QStringLiteral("Piasek płukany")};
    for (int i = 0; i < linie; ++i)
        doc->Towary->Add(NowyTowar(i < 2 ? nazwy[i] : QStringLiteral("Pozycja %1").arg(i + 1), (20 + i) * zl,
                               i % 2 ? 7 * zl : 22 * zl, 5 * zl, QStringLiteral("szt.")));
    return doc;
}

}  // namespace

TEST_F(DrukDokumentowTest, AnInvoiceAndItsCopyGoToOneJobInPortrait) {
    // The printer is left in landscape so that the portrait found after the job can only come from
    // the printing itself.
    printer->setOrientation(QPageLayout::Landscape);
    auto doc = faktura();
    EXPECT_TRUE(doc->Drukuj(false));
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_EQ(printer->documents[0].title, QStringLiteral("Faktura VAT FV 7/2001"));
    // With IleKopii at 1 the original and one copy are two pages of the same document, not two
    // jobs.
    EXPECT_EQ(printer->documents[0].pages, 2);
    EXPECT_TRUE(printer->documents[0].ended);
    EXPECT_EQ(printer->orientation(), QPageLayout::Portrait);
    const QStringList p1 = printer->textsOn(1), p2 = printer->textsOn(2);
    EXPECT_TRUE(p1.contains(QStringLiteral("oryginał")));
    EXPECT_TRUE(p2.contains(QStringLiteral("kopia")));
    EXPECT_TRUE(p1.contains(QStringLiteral("Ten egzemplarz otrzymuje nabywca.")));
    EXPECT_TRUE(p2.contains(QStringLiteral("Ten egzemplarz zatrzymuje i przechowuje wystawca.")));
    // The list is searched for whole texts, so a goods name needs the trailing blank it is drawn
    // with.
    for (const char* t : {"Faktura VAT", "numer", "FV 7/2001", "Sprzedawca:", "Nabywca:", "lp", "nazwa", "ilość",
                          "jedn.m.", "cena netto", "VAT", "wartość netto", "Cement portlandzki ", "22%",
                          "Suma netto:   205,00 zł", "wg stawek VAT:", "Razem:", "Suma brutto:", "słownie:",
                          "termin płatności:", "miejsce i data wystawienia:", "Łódź, 1 grudnia 2001",
                          "do wystawienia faktury VAT:", "Anna Nowak", "Pieczęć", "do odbioru dokumentu:",
                          "Jan Kowalski"})
        EXPECT_TRUE(p1.contains(QString::fromUtf8(t))) << t << "\n" << p1.join(u'|').toStdString();
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

TEST_F(DrukDokumentowTest, ALongGoodsListCarriesItsTotalOverThePages) {
    auto doc = faktura(90);
    // No copies besides the first, so every page after page one is a continuation and not the
    // start of another copy.
    OpcjeFaktur().IleKopii = 0;
    // The second argument asks for a duplicate, which is why page one carries the duplicate note
    // with its date.
    ASSERT_TRUE(DrukujDokumentSprzedazy(*doc, true));
    const int pages = printer->documents[0].pages;
    ASSERT_GE(pages, 2);
    const QStringList p1 = printer->textsOn(1), p2 = printer->textsOn(2);
    EXPECT_TRUE(p1.contains(TekstCiagDalszyNaNastepnej));
    const auto przeniesienie = std::find_if(p1.begin(), p1.end(), [](const QString& t) {
        return t.startsWith(QStringLiteral("do przeniesienia: "));
    });
    ASSERT_NE(przeniesienie, p1.end());
    // The amount is cut from the first page's text and looked for on the second, so the test needs
    // no knowledge of where the page breaks.
    const QString suma = przeniesienie->mid(QStringLiteral("do przeniesienia: ").size());
    EXPECT_TRUE(p2.contains(QStringLiteral("z przeniesienia: ") + suma));
    EXPECT_TRUE(p2.contains(TekstCiagDalszyZPoprzedniej));
    EXPECT_TRUE(p2.contains(QStringLiteral("ciąg dalszy - strona 2")));
    EXPECT_TRUE(p2.contains(QStringLiteral("FV 7/2001")));
    EXPECT_TRUE(p1.contains(QStringLiteral("duplikat - wykonany 31 grudnia 2001")));
    // Every goods line is printed once.
    const QString all = printer->allText();
    // Starts at 3 because the first two lines have names of their own. The blank and line end
    // after the number keep Pozycja 3 from matching Pozycja 30.
    for (int i = 3; i <= 90; ++i) EXPECT_EQ(all.count(QStringLiteral("Pozycja %1 \n").arg(i)), 1) << i;
    // The footer is on the copy's first page.
    EXPECT_TRUE(p1.contains(QStringLiteral("Zapamietak Plus")));
    // The sum in words belongs to the end of the invoice, so it has to stand on the last page
    // however many there are.
    EXPECT_TRUE(printer->textsOn(pages).contains(QStringLiteral("słownie:")));
}

TEST_F(DrukDokumentowTest, CopiesReceiptsAndProForma) {
    OpcjeFaktur().IleKopii = 2;
    // Turns the last copy into one the buyer signs and sends back: the original, a plain copy and
    // this one make three pages.
    OpcjeFaktur().KopiaDoOdeslania = true;
    auto doc = faktura();
    ASSERT_TRUE(DrukujDokumentSprzedazy(*doc, false));
    ASSERT_EQ(printer->documents.back().pages, 3);
    EXPECT_TRUE(printer->textsOn(3).contains(QStringLiteral("kopia do podpisu")));
    // The request is drawn in pieces, so the matching one is picked by a part of it and then
    // searched for its ending.
    const QString prosba = printer->textsOn(3).filter(QStringLiteral("Prosimy o podpisanie")).join(QString());
    EXPECT_TRUE(prosba.contains(QStringLiteral("odesłanie jej na adres wystawcy.")));

    doc->SetProForma(true);
    ASSERT_TRUE(DrukujDokumentSprzedazy(*doc, false));
    // A pro-forma is printed once, although IleKopii is still 2.
    EXPECT_EQ(printer->documents.back().pages, 1);
    EXPECT_TRUE(printer->textsOn(1).contains(QStringLiteral("pro-forma")));

    TParagon paragon;
    paragon.SetNumer(QStringLiteral("P 1"));
    paragon.Sprzedawca = doc->Sprzedawca;
    paragon.Towary->Add(NowyTowar(QStringLiteral("Gwoździe"), 1 * zl, 22 * zl, 1 * zl, QStringLiteral("kg")));
    OpcjeFaktur().IleKopii = 0;
    ASSERT_TRUE(DrukujDokumentSprzedazy(paragon, false));
    const QStringList p = printer->textsOn(1);
    EXPECT_TRUE(p.contains(QStringLiteral("Paragon")));
    // A receipt leaves out both party headings, even though its seller is filled in.
    EXPECT_FALSE(p.contains(QStringLiteral("Sprzedawca:")));
    EXPECT_FALSE(p.contains(QStringLiteral("Nabywca:")));
    EXPECT_TRUE(p.contains(QStringLiteral("Gwoździe ")));

    // Cash on the day of issue: no payment block.
    doc->SetProForma(false);
    doc->SetFormaPlatnosci(QStringLiteral("gotówka"));
    // Both conditions matter: payment in cash and a due date equal to the day of issue. Only the
    // block about paying later is dropped; pro-forma is switched off first so that an ordinary
    // invoice is tested.
    doc->SetTerminPlatnosci(doc->DataWystawienia());
    ASSERT_TRUE(DrukujDokumentSprzedazy(*doc, false));
    EXPECT_FALSE(printer->textsOn(1).contains(QStringLiteral("termin płatności:")));
}

TEST_F(DrukDokumentowTest, TheReceivingPersonIsAskedForBeforePrinting) {
    auto doc = faktura();
    // The question is asked when the option is on and the buyer's name is empty, so the name is
    // cleared here.
    doc->Nabywca.ImieNazwisko.clear();
    OpcjeFaktur().PytajONazwiskoOdbiorcy = true;
    // Stands in for running dialogs modally: the input box gets a name typed in, and whatever
    // dialog comes is closed with OK, so the test does not wait for a user.
    SetModalRunner([](QDialog& d) {
        if (auto* box = qobject_cast<TeQmvInputBox*>(&d)) box->eInput1->setText(QStringLiteral("Ewa Zięba"));
        return int(mrOK);
    });
    EXPECT_TRUE(doc->Drukuj(false));
    SetModalRunner({});
    // The answer is written into the document itself and not just onto the paper, so a later print
    // of it has the name already.
    EXPECT_EQ(doc->Nabywca.ImieNazwisko, QStringLiteral("Ewa Zięba"));
    EXPECT_TRUE(printer->textsOn(1).contains(QStringLiteral("Ewa Zięba")));
}

TEST_F(DrukDokumentowTest, AFailureWhileDrawingEndsTheJobAndIsPassedOn) {
    // Has to exist before the first job, because the check at the end goes through the messages of
    // all three jobs.
    const LogCapture log;
    auto doc = faktura();
    // Fails in the middle of the goods table, when the job is running and the canvas has been
    // changed for the table.
    printer->onCall = [](const qmvprint::DrawCall& c) {
        if (c.kind == qmvprint::DrawCall::Text && c.text.startsWith(QStringLiteral("Cement")))
            throw QmvError(QStringLiteral("Brak papieru"));
    };
    EXPECT_THROW(DrukujDokumentSprzedazy(*doc, false), QmvError);
    EXPECT_FALSE(TrwaDrukowanie());
    ASSERT_EQ(printer->documents.size(), 1u);
    // Either way of closing the document will do; what matters is that it does not stay open on
    // the printer.
    EXPECT_TRUE(printer->documents[0].ended || printer->documents[0].aborted);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);

    TParametryKP kp = ParametryKP(*doc);
    printer->onCall = [](const qmvprint::DrawCall& c) {
        // The same failure in the voucher, at a label inside its frame, since the voucher is drawn
        // by code of its own.
        if (c.kind == qmvprint::DrawCall::Text && c.text == QStringLiteral("Za co:"))
            throw QmvError(QStringLiteral("Brak papieru"));
    };
    EXPECT_THROW(DrukujKPKW(kp), QmvError);
    EXPECT_FALSE(TrwaDrukowanie());
    EXPECT_EQ(CurrentScreenCursor(), crDefault);

    // The next job runs.
    printer->onCall = nullptr;
    EXPECT_TRUE(DrukujKPKW(kp));
    // The canvas was put back as the failure left the drawing: no state is left saved on it.
    for (const LogCapture::Message& m : log.messages)
        EXPECT_FALSE(m.text.contains(QStringLiteral("saved states"))) << m.text.toStdString();
}

TEST_F(DrukDokumentowTest, ACancelledPrinterChoicePrintsNothing) {
    UstawWyborDrukarki([](ZadanieDruku&, const QString&) { return false; });
    auto doc = faktura();
    // Written with try and catch, not EXPECT_THROW, because the text of the error is checked as
    // well.
    try {
        doc->Drukuj(false);
        FAIL() << "no exception";
    } catch (const QmvError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Przerwano drukowanie.")));
    }
    // The voucher takes the same way out: cancelling raises, and no document is left on the
    // printer.
    EXPECT_THROW(doc->DrukujKP(), QmvError);
    EXPECT_TRUE(printer->documents.empty());
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

TEST_F(DrukDokumentowTest, CashVoucherCopiesStandInTheirBands) {
    auto doc = faktura();
    EXPECT_TRUE(doc->DrukujKP());
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_EQ(printer->documents[0].title, QStringLiteral("KP Faktura VAT FV 7/2001 z 1-12-2001"));
    EXPECT_EQ(printer->documents[0].pages, 1);
    const auto texts = callsOf(qmvprint::DrawCall::Text, 1);
    // Gives the height of the first text equal to t, or -1 when there is none, so the check that
    // y1 is above zero also fails for a missing text.
    const auto top = [&](const QString& t) {
        for (const auto& c : texts)
            if (c.text == t) return c.pos.y();
        return -1.0;
    };
    const double y1 = top(QStringLiteral("Pokwitowanie dla wpłacającego"));
    const double y2 = top(QStringLiteral("Polecenie księgowania"));
    ASSERT_GT(y1, 0);
    ASSERT_GT(y2, y1);
    // The second copy is the first moved down by half the drawing area.
    const TRect area = Druk().ProstokatDruku;
    // The halves are whole dots, as in PasyKP; the tolerance of one dot covers rounding in the
    // drawing.
    EXPECT_NEAR(y2 - y1, (area.Bottom - area.Top) / 2, 1.0);
    // Each text line (a text of several lines is drawn a line at a time) once on each copy.
    const QStringList all = printer->textsOn(1);
    for (const char* t : {"Dowód wpłaty   KP", "Nazwa i adres wystawcy:", "Bud-Pol Sp. z o.o.",
                          "ul. Piotrkowska 100, 90-001 Łódź", "Data i miejsce wystawienia:", "Łódź, 1-12-2001",
                          "Nazwa i adres wpłacającego:", "Jan Kowalski (NIP: 123-456-78-90)", "Polna 1, 00-001 Łódź",
                          "WINIEN", "Kasa", "MA", "Konto nr", "Za co:", "RAZEM: ", "Słownie:",
                          "Kwotę powyższą otrzymałem:", "(podpis przyjmującego)", "(pieczęć)",
                          "Wystawił:     Sprawdził:    Zatwierdził:", "Raport kasowy: ", "Nr dokumentu: FV 7/2001"})
        EXPECT_EQ(all.count(QString::fromUtf8(t)), 2) << t;
    // The gross sum, 100 x 1.22 + 105 x 1.07 = 234.35, stands twice on each of the two copies.
    EXPECT_EQ(all.count(QStringLiteral("234,35 zł")), 4);

    // A KW in three copies, without the NIP.
    OpcjeDruku().KP3 = true;
    // Without the number in brackets the name is a text of its own, which is what the count of
    // three below relies on.
    OpcjeDruku().NIPzNazwa = false;
    TParametryKP kw = ParametryKP(*doc);
    kw.Rodzaj = RodzajKW;
    EXPECT_TRUE(DrukujKPKW(kw));
    const QStringList kwText = printer->textsOn(1);
    EXPECT_EQ(kwText.count(QStringLiteral("Dowód wypłaty   KW")), 3);
    EXPECT_EQ(kwText.count(QStringLiteral("Polecenie księgowania - kopia")), 1);
    EXPECT_EQ(kwText.count(QStringLiteral("Komu:")), 3);
    EXPECT_EQ(kwText.count(QStringLiteral("(podpis kasjera)")), 3);
    EXPECT_EQ(kwText.count(QStringLiteral("(podpis odbiorcy)")), 3);
    EXPECT_EQ(kwText.count(QStringLiteral("wypłaciłem:")), 3);
    EXPECT_EQ(kwText.count(QStringLiteral("Wystawił:     Gł. księgowy:    Zatwierdził:")), 3);
    EXPECT_EQ(kwText.count(QStringLiteral("Jan Kowalski")), 3) << "no NIP after the name";
    // KW: "MA" above "Kasa" left of "WINIEN" above "Konto nr".
    const auto calls = callsOf(qmvprint::DrawCall::Text, 1);
    // -1 means not found yet; only the first hit of each word is kept, so both positions come from
    // the same copy.
    double xMa = -1, xWinien = -1;
    for (const auto& c : calls) {
        if (c.text == QStringLiteral("MA") && xMa < 0) xMa = c.pos.x();
        if (c.text == QStringLiteral("WINIEN") && xWinien < 0) xWinien = c.pos.x();
    }
    EXPECT_GT(xMa, 0);
    // On a KW the credit column belongs to the cash desk and stands on the left; on a KP the two
    // headings change places.
    EXPECT_GT(xWinien, xMa);
    const TRect area3 = Druk().ProstokatDruku;
    std::vector<double> tops;
    for (const auto& c : calls)
        if (c.text == QStringLiteral("Dowód wypłaty   KW")) tops.push_back(c.pos.y());
    ASSERT_EQ(tops.size(), 3u);
    // Three copies share the page in thirds. The same heading is measured in each band, so the
    // distance between two of them is the height of one band.
    EXPECT_NEAR(tops[1] - tops[0], (area3.Bottom - area3.Top) / 3, 1.0);
    EXPECT_NEAR(tops[2] - tops[1], (area3.Bottom - area3.Top) / 3, 1.0);

    // Any other kind prints nothing.
    kw.Rodzaj = 9;
    // An unknown kind is turned down with false and not with an exception, before a job begins:
    // the two documents counted next are the KP and the KW.
    EXPECT_FALSE(DrukujKPKW(kw));
    EXPECT_EQ(printer->documents.size(), 2u);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

TEST_F(DrukDokumentowTest, AnInvoiceAndACashVoucherPrintToPdf) {
    UstawMiernikDruku({});  // the installed faces
    auto doc = faktura(6);
    doc->Towary->ItemAs<TTowaryItem>(0)->SetSWW(QStringLiteral("26.51.12"));
    doc->Towary->ItemAs<TTowaryItem>(0)->SetOpis(QStringLiteral("CEM I 42,5R"));
    // The rate uses the money scale too, so this is 5%, as the printed sentence about the discount
    // shows.
    doc->SetRabat(5 * zl);
    const QString fv = printToPdf(QStringLiteral("faktura"));
    ASSERT_TRUE(doc->Drukuj(false));
    // Six lines fit on one page, so the two pages are the original and its copy.
    ASSERT_EQ(PdfPages(fv), 2);
    // pdftotext closes each page with a form feed, so the parts are the pages in order.
    const QStringList strony = PdfText(fv).split(u'\f');
    const QString s1 = strony[0];
    // The delivery address appears because the sample buyer's correspondence address differs from
    // the main one.
    for (const char* t : {"Faktura VAT", "FV 7/2001", "oryginał", "Sprzedawca:", "Bud-Pol Sp. z o.o.", "Nabywca:",
                          "Jan Kowalski", "adres dostawy: Krótka 2, 30-002 Kraków", "Cement portlandzki",
                          "SWW/PKWiU: 26.51.12", "CEM I 42,5R", "wartość netto", "Udzielono 5% rabatu od całości sprzedaży.",
                          "wg stawek VAT:", "Razem:", "słownie:", "termin płatności:", "15 grudnia 2001",
                          "61 1090 1014 0000 0712 1981 2874", "Dziękujemy za zakupy.", "Pieczęć",
                          "Ten egzemplarz otrzymuje nabywca."})
        EXPECT_TRUE(s1.contains(QString::fromUtf8(t))) << t << "\n" << s1.toStdString();
    EXPECT_TRUE(strony[1].contains(QStringLiteral("kopia")));
    const QString slownie = SumaSlownie(*doc)[3];
    // The sum in words may be broken over several lines on paper; simplified() turns line breaks
    // and runs of blanks into single blanks before the search.
    EXPECT_TRUE(s1.simplified().contains(slownie)) << slownie.toStdString();
    // Rendering gives one picture for each page, so the count also shows that both pages can be
    // drawn.
    EXPECT_EQ(PdfToPng(fv, TestOutputDir() + QStringLiteral("/faktura"), 80).size(), 2);

    const QString kp = printToPdf(QStringLiteral("kp"));
    ASSERT_TRUE(doc->DrukujKP());
    ASSERT_EQ(PdfPages(kp), 1);
    const QString k = PdfText(kp);
    for (const char* t : {"Pokwitowanie dla wpłacającego", "Polecenie księgowania", "Nazwa i adres wpłacającego:",
                          "WINIEN", "Konto nr", "RAZEM:", "Słownie:", "Kwotę powyższą otrzymałem:", "(pieczęć)"})
        EXPECT_TRUE(k.contains(QString::fromUtf8(t))) << t << "\n" << k.toStdString();
    EXPECT_EQ(k.count(doc->SumaBruttoTekst()), 4);  // twice on each copy
    EXPECT_EQ(PdfToPng(kp, TestOutputDir() + QStringLiteral("/kp"), 80).size(), 1);
}
