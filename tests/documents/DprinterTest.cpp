// The print engine: geometry, jobs, failures and nested jobs, on the fake printer.
#include <QFile>

#include "DrukFixture.h"
#include "base/QmvCursors.h"
#include "base/QmvRegistry.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_tekst.h"

using namespace dokumenty;
using qmvprint::DrawCall;

namespace {

class DprinterTest : public DrukTest {};

TEST_F(DprinterTest, ConversionsRoundHalvesToEven) {
    RozdzielczoscX = 300;
    RozdzielczoscY = 600;
    EXPECT_EQ(MmNaX(254), 300);
    EXPECT_EQ(MmNaY(10), 24);  // 23.62
    EXPECT_EQ(MmNaY(-10), -24);
    RozdzielczoscX = RozdzielczoscY = 127;
    EXPECT_EQ(MmNaX(1), 0);  // 0.5
    EXPECT_EQ(MmNaX(3), 2);  // 1.5
    EXPECT_EQ(MmNaY(5), 2);  // 2.5
    EXPECT_EQ(PunktyNaPiksele(11, 600), 92);
    EXPECT_EQ(PunktyNaPiksele(11, 96), 15);
    EXPECT_EQ(PunktyNaPiksele(3, 300), 12);  // 12.5
    RozdzielczoscX = 600;
    PrzesuniecieWydruku = QPoint(150, 150);
    EXPECT_EQ(MmNaXOdBrzegu(120), 283 - 150);
    EXPECT_EQ(Wiekszy(-3, 2), 2);
}

// The geometry of a job on A4 with a printing offset of a quarter of an inch, at 300 and
// 600 dpi, for every kind of margins.
TEST_F(DprinterTest, GeometryOfEveryKindOfMarginsAt300And600Dpi) {
    struct Case {
        int dpi;
        bool punch, invoice, user;
        TMarginesy margins;
        TRect rect;
    } cases[] = {
        // half an inch each, 0.8 inch left with punch holes
        {600, false, false, false, {300, 300, 300, 300}, {150, 150, 4961 - 300 - 150, 7016 - 300 - 150}},
        {600, true, false, false, {480, 300, 300, 300}, {330, 150, 4511, 6566}},
        // the print settings' 25/15/25/15 mm (top, bottom, left, right); no punch-hole rule
        {600, true, false, true, {591, 591, 354, 354}, {441, 441, 4961 - 354 - 150, 7016 - 354 - 150}},
        // the invoice settings, then 0.8 inch with punch holes
        {600, false, true, false, {591, 591, 354, 354}, {441, 441, 4457, 6512}},
        {600, true, true, false, {591, 591, 354, 354}, {441, 441, 4457, 6512}},
        {300, false, false, false, {150, 150, 150, 150}, {75, 75, 2480 - 150 - 75, 3508 - 150 - 75}},
        {300, true, false, false, {240, 150, 150, 150}, {165, 75, 2255, 3283}},
        {300, false, false, true, {295, 295, 177, 177}, {220, 220, 2480 - 177 - 75, 3508 - 177 - 75}},
    };
    for (const Case& c : cases) {
        usePrinter(c.dpi, QPoint(c.dpi / 4, c.dpi / 4));
        ASSERT_TRUE(RozpocznijDrukowanie("G", c.punch, c.invoice, c.user));
        const QString what = QStringLiteral("%1 dpi %2%3%4").arg(c.dpi).arg(c.punch).arg(c.invoice).arg(c.user);
        EXPECT_EQ(RozdzielczoscX, c.dpi) << what.toStdString();
        EXPECT_EQ(MarginesyFizyczne, (TMarginesy{c.dpi / 4, c.dpi / 4, c.dpi / 4, c.dpi / 4})) << what.toStdString();
        EXPECT_EQ(Marginesy.Lewy, c.margins.Lewy) << what.toStdString();
        EXPECT_EQ(Marginesy.Gorny, c.margins.Gorny) << what.toStdString();
        EXPECT_EQ(Marginesy.Prawy, c.margins.Prawy) << what.toStdString();
        EXPECT_EQ(Marginesy.Dolny, c.margins.Dolny) << what.toStdString();
        EXPECT_EQ(ProstokatDruku, c.rect) << what.toStdString() << " " << ProstokatDruku.Left << "," << ProstokatDruku.Top
                                          << "," << ProstokatDruku.Right << "," << ProstokatDruku.Bottom;
        EXPECT_EQ(ProstokatKartki, (TRect{-c.dpi / 4, -c.dpi / 4, RozmiarKartki.width() - c.dpi / 4,
                                          RozmiarKartki.height() - c.dpi / 4}));
        EXPECT_EQ(ObszarDrukarki.Left, c.dpi / 4);
        EXPECT_EQ(ObszarDrukarki.Right, RozmiarKartki.width() - c.dpi / 4);
        ZakonczDrukowanie();
    }
}

TEST_F(DprinterTest, UnprintableBordersWiderThanTheMarginsWin) {
    usePrinter(600, QPoint(700, 100));  // 700 dots on the left and on the right
    RozpocznijDrukowanie("G", true, false, true);
    EXPECT_EQ(Marginesy.Lewy, 700);
    EXPECT_EQ(Marginesy.Prawy, 700);
    EXPECT_EQ(Marginesy.Gorny, 591);
    EXPECT_EQ(ProstokatDruku.Left, 0);
    ZakonczDrukowanie();
}

TEST_F(DprinterTest, PunchHolesComeFromTheJobBeingBegun) {
    RozpocznijDrukowanie("bez", false, false, false);
    EXPECT_EQ(Marginesy.Lewy, 300);
    ZakonczDrukowanie();
    RozpocznijDrukowanie("z", true, false, false);
    EXPECT_TRUE(DziurkiWydruku);
    EXPECT_EQ(Marginesy.Lewy, 480);
    ZakonczDrukowanie();
}

TEST_F(DprinterTest, PagesCountFromOneAndEveryJobReachesThePrinter) {
    EXPECT_TRUE(RozpocznijDrukowanie("Trzy", false, false, false));
    EXPECT_EQ(CurrentScreenCursor(), crHP02);
    EXPECT_EQ(LiczbaStron(), 1);
    EXPECT_TRUE(NowaStrona());
    EXPECT_TRUE(NowaStrona());
    EXPECT_EQ(LiczbaStron(), 3);
    EXPECT_FALSE(Wydrukowano);
    EXPECT_TRUE(ZakonczDrukowanie());
    EXPECT_TRUE(Wydrukowano);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
    EXPECT_EQ(PlotnoDruku, nullptr);
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_EQ(printer->documents[0].title, "Trzy");
    EXPECT_EQ(printer->documents[0].pages, 3);
    EXPECT_TRUE(printer->documents[0].ended);
    EXPECT_EQ(warnings.count(), 0);  // a printer's job says nothing
}

TEST_F(DprinterTest, ACancelledDialogRaisesAndBeginsNothing) {
    int windows = 0;
    UstawOknoPodgladu([&]() -> std::unique_ptr<IOknoPodgladu> {
        ++windows;
        return nullptr;
    });
    UstawWyborDrukarki([](const QString&) {
        Podglad = true;
        return false;
    });
    try {
        RozpocznijDrukowanie("Plan dnia", true, false, true);
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), "!Przerwano drukowanie.");
    }
    EXPECT_FALSE(Podglad);
    EXPECT_FALSE(TrwaDrukowanie());
    EXPECT_EQ(windows, 0);
    EXPECT_TRUE(printer->documents.empty());
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

TEST_F(DprinterTest, ABusyPrinterIsEndedAndReported) {
    printer->begin();
    try {
        RozpocznijDrukowanie("x", false, false, false);
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("!Drukarka twierdzi, że już drukuje.\r\nPrawdopodobnie jest jakiś problem "
                                              "ze sterownikiem drukarki. Gdy uruchomisz program ponownie, powinno być "
                                              "wszystko ok."));
    }
    EXPECT_FALSE(printer->isPrinting());
    EXPECT_TRUE(printer->documents[0].ended);
    // the next job runs
    EXPECT_TRUE(RozpocznijDrukowanie("x", false, false, false));
    ZakonczDrukowanie();
}

TEST_F(DprinterTest, AJobBegunWhileAnotherDrawsIsRefusedAndTheFirstGoesOn) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&] { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    UstawWyborDrukarki([](const QString&) { return Podglad = true; });
    RozpocznijDrukowanie("pierwszy", false, false, false);
    QPainter* canvas = PlotnoDruku;
    EXPECT_THROW(RozpocznijDrukowanie("drugi", false, false, false), QmvError);
    EXPECT_EQ(PlotnoDruku, canvas);
    EXPECT_EQ(RozdzielczoscX, 96);
    PlotnoDruku->drawLine(0, 0, 10, 10);
    NowaStrona();
    ZakonczDrukowanie();
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(DprinterTest, APrinterThatRefusesTheDocumentIsReportedAndLeavesNoJob) {
    printer->refuseBegin = true;
    EXPECT_THROW(RozpocznijDrukowanie("x", false, false, false), QmvError);
    EXPECT_FALSE(TrwaDrukowanie());
    EXPECT_EQ(PlotnoDruku, nullptr);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

// A failure after the document was begun (here the first page's punch-hole marks) drops the
// document before the failure goes on; so does one after the preview was begun.
TEST_F(DprinterTest, AFailureWhileAJobBeginsDropsWhatWasBegun) {
    printer->onCall = [](const DrawCall& c) {
        if (c.kind == DrawCall::Ellipse) throw QmvError("atrament");
    };
    EXPECT_THROW(RozpocznijDrukowanie("x", true, false, false), QmvError);
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_TRUE(printer->documents[0].aborted);
    EXPECT_FALSE(printer->isPrinting());
    EXPECT_FALSE(TrwaDrukowanie());
    printer->onCall = nullptr;

    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&] { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    UstawWyborDrukarki([](const QString&) { return Podglad = true; });
    UstawMiernikDruku([](QPaintDevice*, int) -> std::unique_ptr<MiernikDruku> { throw QmvError("miernik"); });
    EXPECT_THROW(RozpocznijDrukowanie("x", true, false, false), QmvError);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(StronyPodgladu, nullptr);
    EXPECT_EQ(PlotnoDruku, nullptr);
    EXPECT_FALSE(TrwaDrukowanie());
}

TEST_F(DprinterTest, APreviewJobDrawsAt96DpiIntoPagesTheWindowShows) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&] { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    UstawWyborDrukarki([](const QString&) { return Podglad = true; });
    usePrinter(600, QPoint(100, 100));
    ASSERT_TRUE(RozpocznijDrukowanie("Podgląd", false, false, false));
    EXPECT_EQ(WspolczynnikPodgladuX, 1600);
    EXPECT_EQ(WspolczynnikPodgladuY, 1600);
    EXPECT_EQ(RozdzielczoscX, 96);
    EXPECT_EQ(PrzesuniecieWydruku, QPoint(16, 16));
    EXPECT_EQ(RozmiarKartki, QSize(794, 1123));  // round(4961 x 0.16), round(7016 x 0.16)
    EXPECT_EQ(Marginesy, (TMarginesy{48, 48, 48, 48}));
    EXPECT_EQ(CurrentScreenCursor(), crHP01);
    ASSERT_NE(StronyPodgladu, nullptr);
    EXPECT_EQ(LiczbaStron(), 1);
    NowaStrona();
    EXPECT_EQ(LiczbaStron(), 2);
    EXPECT_EQ(BiezacaStrona, 1);
    EXPECT_EQ(shown, 0);
    ZakonczDrukowanie();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(StronyPodgladu, nullptr);
    EXPECT_TRUE(printer->documents.empty());
    EXPECT_FALSE(Wydrukowano);
}

TEST_F(DprinterTest, AFailureInThePreviewWindowIsShownAndThePagesFreed) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&] {
        auto w = std::make_unique<FakePreview>(shown, destroyed, pages);
        w->fail = true;
        return w;
    });
    UstawWyborDrukarki([](const QString&) { return Podglad = true; });
    RozpocznijDrukowanie("x", false, false, false);
    EXPECT_NO_THROW(ZakonczDrukowanie());
    EXPECT_EQ(warnings.lastText(), "Podgląd się zepsuł");
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(StronyPodgladu, nullptr);
}

// The test page printed from inside another job's printer dialog (as from the print
// options) leaves the outer job's flags, resolution and geometry as they were, also when it
// was a preview.
TEST_F(DprinterTest, AJobRunFromInsideTheDialogLeavesTheOuterJobAsItWas) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&] { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    for (const bool innerPreview : {false, true}) {
        usePrinter(600);
        bool inner = false;
        UstawWyborDrukarki([&](const QString& title) {
            if (title == "Linijka i pasery") {
                Podglad = innerPreview;
                return true;
            }
            inner = true;
            EXPECT_TRUE(DrukujStroneProbna());
            Podglad = false;
            return true;
        });
        ASSERT_TRUE(RozpocznijDrukowanie("Plan dnia", true, false, true));
        EXPECT_TRUE(inner);
        EXPECT_TRUE(DziurkiWydruku);
        EXPECT_TRUE(MarginesyUzytkownika);
        EXPECT_FALSE(Wydrukowano);
        EXPECT_EQ(RozdzielczoscX, 600);
        EXPECT_EQ(PrzesuniecieWydruku, QPoint(150, 150));
        EXPECT_EQ(ProstokatDruku, (TRect{441, 441, 4457, 6512}));
        EXPECT_EQ(CurrentScreenCursor(), crHP02);
        ZakonczDrukowanie();
        const size_t docs = innerPreview ? 1 : 2;
        ASSERT_EQ(printer->documents.size(), docs);
        EXPECT_EQ(printer->documents.back().title, "Plan dnia");
        if (!innerPreview) {
            EXPECT_EQ(printer->documents[0].title, "Linijka i pasery");
        }
    }
    EXPECT_EQ(shown, 1);
}

TEST_F(DprinterTest, TheCanvasStateSlotHoldsOneState) {
    RozpocznijDrukowanie("x", false, false, false);
    QPainter* p = PlotnoDruku;
    p->setPen(QPen(Qt::red, 7));
    UstawCzcionke(TCzcionka{"Arial", 20, clBlue, true});
    ZapamietajStanCanvas(p);
    p->setPen(QPen(Qt::green, 1));
    UstawCzcionke(TCzcionka{"Arial", 8});
    ZapamietajStanCanvas(p);  // replaces the first
    p->setPen(QPen(Qt::black, 3));
    PrzywrocStanCanvas(p);
    EXPECT_EQ(p->pen().color(), QColor(Qt::green));
    EXPECT_EQ(p->font().pixelSize(), 67);  // 8 pt at 600 dpi
    EXPECT_EQ(KolorTekstu, QColor(Qt::black));
    PrzywrocStanCanvas(p);  // empty slot: nothing changes
    EXPECT_EQ(p->pen().color(), QColor(Qt::green));
    ZakonczDrukowanie();
}

TEST_F(DprinterTest, FontsTakeTheFirstFaceThisMachineCanDraw) {
    EXPECT_EQ(UtworzCzcionke({"Brak Takiej", "Tahoma", "Arial"}, 12).Nazwa, "Tahoma");
    EXPECT_EQ(UtworzCzcionke({"Brak Takiej", "dejavu serif"}, 12).Nazwa, "dejavu serif");
    const TCzcionka none = UtworzCzcionke({"Brak Takiej", "Goudy Old Style CE ATT"}, 9);
    EXPECT_EQ(none.Nazwa, "MS Sans Serif");
    EXPECT_EQ(none.Rozmiar, 9);
    EXPECT_EQ(none.Kolor, clBlack);
    // a face the machine lacks keeps its name and is drawn through the font table
    const QFont f = TCzcionka{"Times New Roman CE", 10}.NaUrzadzenie(300);
    EXPECT_EQ(f.family(), "Liberation Serif");
    EXPECT_EQ(f.pixelSize(), 42);
}

// The footer lies inside the printable area: 5 mm above its bottom, centred on its width.
TEST_F(DprinterTest, TheFooterLandsInsideThePrintableArea) {
    for (const int dpi : {300, 600}) {
        usePrinter(dpi, QPoint(dpi / 4, dpi / 3));
        RozpocznijDrukowanie("x", false, false, false);
        DrukujStopke();
        const auto texts = callsOf(DrawCall::Text, 1);
        ASSERT_EQ(texts.size(), 1u);
        const DrawCall& t = texts[0];
        EXPECT_EQ(t.text, "Zapamietak Plus");
        const QSize printable = printer->geometry().printable;
        const int px = PunktyNaPiksele(4, dpi);
        EXPECT_EQ(t.font.pixelSize(), px);
        const double width = 0.5 * px * t.text.size();
        EXPECT_DOUBLE_EQ(t.pos.x(), (printable.width() - width) / 2);
        // the text ends 5 mm above the printable bottom
        const int bottom = printable.height() - MmNaY(50);
        EXPECT_DOUBLE_EQ(t.pos.y() + std::ceil(0.2 * px), bottom);
        EXPECT_GT(t.pos.y() - 0.8 * px, 0);
        ZakonczDrukowanie();
    }
}

TEST_F(DprinterTest, APdfFileTheEngineNamedIsAnnounced) {
    qmvprint::SetPrinter(std::make_unique<qmvprint::QtPrinter>());
    auto& p = static_cast<qmvprint::QtPrinter&>(qmvprint::Printer());
    p.setPrinterIndex(int(p.printers().size()) - 1);
    UstawMiernikDruku({});
    RozpocznijDrukowanie("Plan dnia", false, false, false);
    ZakonczDrukowanie();
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(), "Wydruk zapisałem w pliku:\r\n" + qmvprint::DocumentsFolder() + "/Plan dnia.pdf");
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    EXPECT_TRUE(QFile::exists(qmvprint::DocumentsFolder() + "/Plan dnia.pdf"));
    // a file the dialog named is not announced, and the next job names its own again
    p.setOutputFileName(env->root() + "/wybrany.pdf");
    RozpocznijDrukowanie("Plan dnia", false, false, false);
    ZakonczDrukowanie();
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_TRUE(QFile::exists(env->root() + "/wybrany.pdf"));
    EXPECT_TRUE(p.outputFileName().isEmpty());
}

}  // namespace
