// The print engine: geometry, jobs, failures and nested jobs, on the fake printer.
#include <QFile>
#include <stdexcept>

#include "DrukFixture.h"
#include "base/QmvCursors.h"
#include "base/QmvRegistry.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_tekst.h"

using namespace dokumenty;
using qmvprint::DrawCall;

namespace {

// Adds nothing to DrukTest; it only gives these tests a suite name of their own.
class DprinterTest : public DrukTest {};

// The millimetre conversions take tenths of a millimetre: 254 is 25.4 mm, one inch, and so 300
// dots at 300 dpi. A value exactly halfway between two dots goes to the even one, and negative
// lengths round as their positive counterparts do.
TEST_F(DprinterTest, ConversionsRoundHalvesToEven) {
    Druk().RozdzielczoscX = 300;
    Druk().RozdzielczoscY = 600;
    EXPECT_EQ(MmNaX(254), 300);
    EXPECT_EQ(MmNaY(10), 24);  // 23.62
    EXPECT_EQ(MmNaY(-10), -24);
    // 127 dpi is exactly 5 dots to a millimetre, so a tenth of a millimetre is half a dot and
    // every odd argument lands on a half.
    Druk().RozdzielczoscX = Druk().RozdzielczoscY = 127;
    EXPECT_EQ(MmNaX(1), 0);  // 0.5
    EXPECT_EQ(MmNaX(3), 2);  // 1.5
    EXPECT_EQ(MmNaY(5), 2);  // 2.5
    // A point is 1/72 inch: 11 x 600 / 72 = 91.67 gives 92, and 11 x 96 / 72 = 14.67 gives 15.
    EXPECT_EQ(PunktyNaPiksele(11, 600), 92);
    EXPECT_EQ(PunktyNaPiksele(11, 96), 15);
    EXPECT_EQ(PunktyNaPiksele(3, 300), 12);  // 12.5
    Druk().RozdzielczoscX = 600;
    Druk().PrzesuniecieWydruku = QPoint(150, 150);
    // A distance from the paper's edge loses the printing offset, because the canvas begins at the
    // printable corner: 12 mm at 600 dpi is 283 dots, less 150.
    EXPECT_EQ(MmNaXOdBrzegu(120), 283 - 150);
    EXPECT_EQ(Wiekszy(-3, 2), 2);
}

// The geometry of a job on A4 with a printing offset of a quarter of an inch, at 300 and
// 600 dpi, for every kind of margins.
TEST_F(DprinterTest, GeometryOfEveryKindOfMarginsAt300And600Dpi) {
    // Margins are measured from the edge of the paper, the rectangle from the printable corner, so
    // each edge is shifted by the offset: at 600 dpi the left edge is 300 - 150 = 150 and the
    // right 4961 - 300 - 150 = 4511. 25 mm is 590.55 dots, rounded to 591, and 15 mm is 354. With
    // the invoice settings punch holes change nothing, since their 480 dots are less than 591.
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
        ASSERT_TRUE(zadanie.RozpocznijDrukowanie(
            "G", {.DziurkiWydruku = c.punch, .TrybFaktury = c.invoice, .MarginesyUzytkownika = c.user}));
        // All cases run in one test, so the resolution and the three flags go into each message to
        // tell which case failed.
        const QString what = QStringLiteral("%1 dpi %2%3%4").arg(c.dpi).arg(c.punch).arg(c.invoice).arg(c.user);
        EXPECT_EQ(Druk().RozdzielczoscX, c.dpi) << what.toStdString();
        EXPECT_EQ(Druk().MarginesyFizyczne, (TMarginesy{c.dpi / 4, c.dpi / 4, c.dpi / 4, c.dpi / 4})) << what.toStdString();
        EXPECT_EQ(Druk().Marginesy.Lewy, c.margins.Lewy) << what.toStdString();
        EXPECT_EQ(Druk().Marginesy.Gorny, c.margins.Gorny) << what.toStdString();
        EXPECT_EQ(Druk().Marginesy.Prawy, c.margins.Prawy) << what.toStdString();
        EXPECT_EQ(Druk().Marginesy.Dolny, c.margins.Dolny) << what.toStdString();
        EXPECT_EQ(Druk().ProstokatDruku, c.rect) << what.toStdString() << " " << Druk().ProstokatDruku.Left << "," << Druk().ProstokatDruku.Top
                                          << "," << Druk().ProstokatDruku.Right << "," << Druk().ProstokatDruku.Bottom;
        // Seen from the printable corner the sheet starts at a negative position, -150 at 600 dpi,
        // and ends 150 dots short of its full size.
        EXPECT_EQ(Druk().ProstokatKartki, (TRect{-c.dpi / 4, -c.dpi / 4, Druk().RozmiarKartki.width() - c.dpi / 4,
                                          Druk().RozmiarKartki.height() - c.dpi / 4}));
        // The printer's area is counted from the paper's edge instead: at 600 dpi it runs from 150
        // to 4961 - 150 = 4811.
        EXPECT_EQ(Druk().ObszarDrukarki.Left, c.dpi / 4);
        EXPECT_EQ(Druk().ObszarDrukarki.Right, Druk().RozmiarKartki.width() - c.dpi / 4);
        // The job has to end before the next case, as a job begun while another draws is refused.
        zadanie.ZakonczDrukowanie();
    }
}

TEST_F(DprinterTest, UnprintableBordersWiderThanTheMarginsWin) {
    usePrinter(600, QPoint(700, 100));  // 700 dots on the left and on the right
    zadanie.RozpocznijDrukowanie("G", {.DziurkiWydruku = true, .MarginesyUzytkownika = true});
    // The user's 591 dots on the left and 354 on the right both give way to the 700 the printer
    // cannot reach. At the top the border is only 100 dots, so the 591 stays.
    EXPECT_EQ(Druk().Marginesy.Lewy, 700);
    EXPECT_EQ(Druk().Marginesy.Prawy, 700);
    EXPECT_EQ(Druk().Marginesy.Gorny, 591);
    // With the margin equal to the offset, drawing starts right at the printable edge: 700 - 700 =
    // 0.
    EXPECT_EQ(Druk().ProstokatDruku.Left, 0);
    zadanie.ZakonczDrukowanie();
}

// The flags of a job must be in place before its geometry is worked out. If the second job still
// used the flags of the first, its left margin would come out as 300 and not as 0.8 x 600 = 480.
TEST_F(DprinterTest, PunchHolesComeFromTheJobBeingBegun) {
    zadanie.RozpocznijDrukowanie("bez", {});
    EXPECT_EQ(Druk().Marginesy.Lewy, 300);
    zadanie.ZakonczDrukowanie();
    zadanie.RozpocznijDrukowanie("z", {.DziurkiWydruku = true});
    EXPECT_TRUE(Druk().DziurkiWydruku);
    EXPECT_EQ(Druk().Marginesy.Lewy, 480);
    zadanie.ZakonczDrukowanie();
}

TEST_F(DprinterTest, PagesCountFromOneAndEveryJobReachesThePrinter) {
    EXPECT_TRUE(zadanie.RozpocznijDrukowanie("Trzy", {}));
    // A job on the printer shows this cursor while it runs; a preview job shows crHP01 instead.
    EXPECT_EQ(CurrentScreenCursor(), crHP02);
    // Beginning a job already opens page one, so the two calls of NowaStrona below make three
    // pages.
    EXPECT_EQ(Druk().LiczbaStron(), 1);
    EXPECT_TRUE(zadanie.NowaStrona());
    EXPECT_TRUE(zadanie.NowaStrona());
    EXPECT_EQ(Druk().LiczbaStron(), 3);
    // The printed flag is set only by the end of the job, not by the pages drawn so far.
    EXPECT_FALSE(Druk().Wydrukowano);
    EXPECT_TRUE(zadanie.ZakonczDrukowanie());
    EXPECT_TRUE(Druk().Wydrukowano);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
    // The canvas lives no longer than the job; code that draws must not keep the pointer past
    // ZakonczDrukowanie.
    EXPECT_EQ(Druk().PlotnoDruku, nullptr);
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_EQ(printer->documents[0].title, "Trzy");
    EXPECT_EQ(printer->documents[0].pages, 3);
    EXPECT_TRUE(printer->documents[0].ended);
    EXPECT_EQ(warnings.count(), 0);  // a printer's job says nothing
}

// Cancelling is reported as an exception and not as a false result, so callers of
// RozpocznijDrukowanie have to expect QmvError. No preview window is made and no document begun.
TEST_F(DprinterTest, ACancelledDialogRaisesAndBeginsNothing) {
    int windows = 0;
    UstawOknoPodgladu([&](ZadanieDruku&) -> std::unique_ptr<IOknoPodgladu> {
        ++windows;
        return nullptr;
    });
    UstawWyborDrukarki([](ZadanieDruku& z, const QString&) {
        // The dialog switches the preview on before it is cancelled, so the check on Podglad below
        // proves that a choice made in a cancelled dialog is dropped.
        z.Podglad = true;
        return false;
    });
    try {
        zadanie.RozpocznijDrukowanie("Plan dnia", {.DziurkiWydruku = true, .MarginesyUzytkownika = true});
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), "!Przerwano drukowanie.");
    }
    EXPECT_FALSE(Druk().Podglad);
    EXPECT_FALSE(TrwaDrukowanie());
    EXPECT_EQ(windows, 0);
    EXPECT_TRUE(printer->documents.empty());
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

TEST_F(DprinterTest, ABusyPrinterIsEndedAndReported) {
    // The document is begun on the printer directly, behind the engine's back, so the engine finds
    // a printer that is printing although it runs no job itself.
    printer->begin();
    try {
        zadanie.RozpocznijDrukowanie("x", {});
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("!Drukarka twierdzi, że już drukuje.\r\nPrawdopodobnie jest jakiś problem "
                                              "ze sterownikiem drukarki. Gdy uruchomisz program ponownie, powinno być "
                                              "wszystko ok."));
    }
    EXPECT_FALSE(printer->isPrinting());
    // The document ended here is the one the test began; ending it is what lets the next job
    // start.
    EXPECT_TRUE(printer->documents[0].ended);
    // the next job runs
    EXPECT_TRUE(zadanie.RozpocznijDrukowanie("x", {}));
    zadanie.ZakonczDrukowanie();
}

TEST_F(DprinterTest, AJobBegunWhileAnotherDrawsIsRefusedAndTheFirstGoesOn) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&](ZadanieDruku&) { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    // The assignment is also the result: the choice is a preview and the dialog counts as
    // accepted.
    UstawWyborDrukarki([](ZadanieDruku& z, const QString&) { return z.Podglad = true; });
    zadanie.RozpocznijDrukowanie("pierwszy", {});
    QPainter* canvas = Druk().PlotnoDruku;
    // The refusal has to come before anything of the running job is touched: the same canvas,
    // still at 96 dpi, must take the line drawn below.
    EXPECT_THROW(zadanie.RozpocznijDrukowanie("drugi", {}), QmvError);
    EXPECT_EQ(Druk().PlotnoDruku, canvas);
    EXPECT_EQ(Druk().RozdzielczoscX, 96);
    Druk().PlotnoDruku->drawLine(0, 0, 10, 10);
    zadanie.NowaStrona();
    zadanie.ZakonczDrukowanie();
    // One page from the beginning of the first job and one from NowaStrona; the refused job added
    // none.
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(DprinterTest, APrinterThatRefusesTheDocumentIsReportedAndLeavesNoJob) {
    // Here the printer itself fails to begin, after the dialog was accepted. The canvas and the
    // cursor must be back as they were before the job, or the next one would find traces of this
    // one.
    printer->refuseBegin = true;
    EXPECT_THROW(zadanie.RozpocznijDrukowanie("x", {}), QmvError);
    EXPECT_FALSE(TrwaDrukowanie());
    EXPECT_EQ(Druk().PlotnoDruku, nullptr);
    EXPECT_EQ(CurrentScreenCursor(), crDefault);
}

// A failure after the document was begun (here the first page's punch-hole marks) drops the
// document before the failure goes on; so does one after the preview was begun.
TEST_F(DprinterTest, AFailureWhileAJobBeginsDropsWhatWasBegun) {
    // The callback sees each drawing call as it is made. Throwing at the first ellipse lets the
    // document begin and then stops the job while its first page is still being prepared.
    printer->onCall = [](const DrawCall& c) {
        if (c.kind == DrawCall::Ellipse) throw QmvError("atrament");
    };
    EXPECT_THROW(zadanie.RozpocznijDrukowanie("x", {.DziurkiWydruku = true}), QmvError);
    ASSERT_EQ(printer->documents.size(), 1u);
    // The document is aborted, not ended, so a half-drawn page does not pass for a finished print.
    EXPECT_TRUE(printer->documents[0].aborted);
    EXPECT_FALSE(printer->isPrinting());
    EXPECT_FALSE(TrwaDrukowanie());
    // The callback is taken away so that the second half fails only where it means to, in making
    // the measurer.
    printer->onCall = nullptr;

    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&](ZadanieDruku&) { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    UstawWyborDrukarki([](ZadanieDruku& z, const QString&) { return z.Podglad = true; });
    UstawMiernikDruku([](QPaintDevice*, int) -> std::unique_ptr<MiernikDruku> { throw QmvError("miernik"); });
    EXPECT_THROW(zadanie.RozpocznijDrukowanie("x", {.DziurkiWydruku = true}), QmvError);
    // The preview window had been made but not yet shown when the measurer failed. It must be
    // destroyed all the same, together with the pages.
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Druk().StronyPodgladu, nullptr);
    EXPECT_EQ(Druk().PlotnoDruku, nullptr);
    EXPECT_FALSE(TrwaDrukowanie());
}

TEST_F(DprinterTest, APreviewJobDrawsAt96DpiIntoPagesTheWindowShows) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&](ZadanieDruku&) { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    UstawWyborDrukarki([](ZadanieDruku& z, const QString&) { return z.Podglad = true; });
    usePrinter(600, QPoint(100, 100));
    ASSERT_TRUE(zadanie.RozpocznijDrukowanie("Podgląd", {}));
    // The scale is kept in ten-thousandths: 96 / 600 = 0.16 gives 1600. Offsets and paper size are
    // multiplied by it, so 100 dots of offset become 16.
    EXPECT_EQ(Druk().WspolczynnikPodgladuX, 1600);
    EXPECT_EQ(Druk().WspolczynnikPodgladuY, 1600);
    EXPECT_EQ(Druk().RozdzielczoscX, 96);
    EXPECT_EQ(Druk().PrzesuniecieWydruku, QPoint(16, 16));
    EXPECT_EQ(Druk().RozmiarKartki, QSize(794, 1123));  // round(4961 x 0.16), round(7016 x 0.16)
    // Half an inch at 96 dpi is 48 dots: margins follow the preview's resolution, not the
    // printer's.
    EXPECT_EQ(Druk().Marginesy, (TMarginesy{48, 48, 48, 48}));
    EXPECT_EQ(CurrentScreenCursor(), crHP01);
    ASSERT_NE(Druk().StronyPodgladu, nullptr);
    EXPECT_EQ(Druk().LiczbaStron(), 1);
    zadanie.NowaStrona();
    EXPECT_EQ(Druk().LiczbaStron(), 2);
    // The current page is an index from zero while LiczbaStron counts from one, so the second page
    // is number 1 here.
    EXPECT_EQ(Druk().BiezacaStrona, 1);
    // Pages are only collected while the job draws; the window is shown, and then destroyed,
    // within ZakonczDrukowanie.
    EXPECT_EQ(shown, 0);
    zadanie.ZakonczDrukowanie();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pages, 2);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Druk().StronyPodgladu, nullptr);
    EXPECT_TRUE(printer->documents.empty());
    // A preview that was shown and closed does not count as printed.
    EXPECT_FALSE(Druk().Wydrukowano);
}

TEST_F(DprinterTest, AFailureInThePreviewWindowIsShownAndThePagesFreed) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&](ZadanieDruku&) {
        auto w = std::make_unique<FakePreview>(shown, destroyed, pages);
        w->fail = true;
        return w;
    });
    UstawWyborDrukarki([](ZadanieDruku& z, const QString&) { return z.Podglad = true; });
    zadanie.RozpocznijDrukowanie("x", {});
    // ZakonczDrukowanie catches what the window throws and shows its text as a message. The pages
    // must still be freed, or they would outlive their job.
    EXPECT_NO_THROW(zadanie.ZakonczDrukowanie());
    EXPECT_EQ(warnings.lastText(), "Podgląd się zepsuł");
    EXPECT_TRUE(warnings.shown.back().information);  // told, not asked: OK alone
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(Druk().StronyPodgladu, nullptr);
    // A failure of another kind is told the same way.
    struct Zepsuty : IOknoPodgladu {
        // Throws a standard exception instead of a QmvError, to show that the end of a job does
        // not depend on the program's own error class.
        void PokazModalnie() override { throw std::runtime_error("podgląd przerwany"); }
    };
    UstawOknoPodgladu([](ZadanieDruku&) { return std::make_unique<Zepsuty>(); });
    zadanie.RozpocznijDrukowanie("y", {});
    EXPECT_NO_THROW(zadanie.ZakonczDrukowanie());
    EXPECT_EQ(warnings.lastText(), "podgląd przerwany");
    EXPECT_TRUE(warnings.shown.back().information);
    EXPECT_EQ(Druk().StronyPodgladu, nullptr);
}

// The test page printed from inside another job's printer dialog (as from the print
// options) leaves the outer job's flags, resolution and geometry as they were, also when it
// was a preview.
TEST_F(DprinterTest, AJobRunFromInsideTheDialogLeavesTheOuterJobAsItWas) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&](ZadanieDruku&) { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    for (const bool innerPreview : {false, true}) {
        // Each turn starts with a printer that has no documents yet, so the counts below belong to
        // one turn only.
        usePrinter(600);
        bool inner = false;
        UstawWyborDrukarki([&](ZadanieDruku& z, const QString& title) {
            // Both jobs ask through this one chooser and only the title tells them apart: the
            // outer job's call starts the test page, whose own call comes back here and is
            // answered at once. Without this branch the test page would start itself again and
            // again.
            if (title == "Linijka i pasery") {
                z.Podglad = innerPreview;
                return true;
            }
            inner = true;
            EXPECT_TRUE(DrukujStroneProbna());
            // Set after the inner job, so that the outer one goes to the printer in both turns.
            z.Podglad = false;
            return true;
        });
        ASSERT_TRUE(zadanie.RozpocznijDrukowanie("Plan dnia", {.DziurkiWydruku = true, .MarginesyUzytkownika = true}));
        EXPECT_TRUE(inner);
        EXPECT_TRUE(Druk().DziurkiWydruku);
        EXPECT_TRUE(Druk().MarginesyUzytkownika);
        EXPECT_FALSE(Druk().Wydrukowano);
        EXPECT_EQ(Druk().RozdzielczoscX, 600);
        EXPECT_EQ(Druk().PrzesuniecieWydruku, QPoint(150, 150));
        // The user's margins of the outer job are still in force: 591 - 150 = 441 on the left,
        // 4961 - 354 - 150 = 4457 on the right.
        EXPECT_EQ(Druk().ProstokatDruku, (TRect{441, 441, 4457, 6512}));
        EXPECT_EQ(CurrentScreenCursor(), crHP02);
        zadanie.ZakonczDrukowanie();
        // An inner preview never reaches the printer and leaves one document; an inner print
        // leaves two, its own first, because it ends before the outer one begins.
        const size_t docs = innerPreview ? 1 : 2;
        ASSERT_EQ(printer->documents.size(), docs);
        EXPECT_EQ(printer->documents.back().title, "Plan dnia");
        if (!innerPreview) {
            EXPECT_EQ(printer->documents[0].title, "Linijka i pasery");
        }
    }
    // The test page was a preview in one of the two turns, so one window was shown.
    EXPECT_EQ(shown, 1);
}

// A file named for a job in the system's dialog goes with that job: a preview, a cancelled
// dialog or a print, the next job's file is named afresh.
TEST_F(DprinterTest, AFileNamedForAJobDoesNotStickToTheNext) {
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&](ZadanieDruku&) { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    const QString plik = QStringLiteral("/tmp/wybrany.pdf");
    for (const bool podglad : {true, false}) {
        UstawWyborDrukarki([&](ZadanieDruku& z, const QString&) {
            // Stands for the user naming a file in the system's dialog, which sets the name on the
            // printer itself.
            printer->setOutputFileName(plik);
            z.Podglad = podglad;
            return true;
        });
        zadanie.RozpocznijDrukowanie("Plan dnia", {});
        zadanie.ZakonczDrukowanie();
        // The name has to go even after a preview, which never used it; otherwise the next print
        // would write over the chosen file.
        EXPECT_EQ(printer->outputFileName(), QString()) << podglad;
    }
    UstawWyborDrukarki([&](ZadanieDruku&, const QString&) {
        printer->setOutputFileName(plik);
        return false;
    });
    EXPECT_THROW(zadanie.RozpocznijDrukowanie("Plan dnia", {}), QmvError);
    // The cancelled job fails before any document begins, yet the file name is cleared on that way
    // out too.
    EXPECT_EQ(printer->outputFileName(), QString());
}

TEST_F(DprinterTest, TheCanvasStateSlotHoldsOneState) {
    zadanie.RozpocznijDrukowanie("x", {});
    QPainter* p = Druk().PlotnoDruku;
    p->setPen(QPen(Qt::red, 7));
    UstawCzcionke(TCzcionka{"Arial", 20, clBlue, true});
    // Saves the pen, the font and the text colour. There is one slot and no stack, so saves cannot
    // be nested.
    Druk().ZapamietajStanCanvas(p);
    p->setPen(QPen(Qt::green, 1));
    UstawCzcionke(TCzcionka{"Arial", 8});
    Druk().ZapamietajStanCanvas(p);  // replaces the first
    p->setPen(QPen(Qt::black, 3));
    Druk().PrzywrocStanCanvas(p);
    EXPECT_EQ(p->pen().color(), QColor(Qt::green));
    // 8 x 600 / 72 = 66.67, so the font of the second save comes back as 67 pixels; the first, of
    // 20 points, would give 167.
    EXPECT_EQ(p->font().pixelSize(), 67);  // 8 pt at 600 dpi
    EXPECT_EQ(Druk().KolorTekstu, QColor(Qt::black));
    Druk().PrzywrocStanCanvas(p);  // empty slot: nothing changes
    EXPECT_EQ(p->pen().color(), QColor(Qt::green));
    zadanie.ZakonczDrukowanie();
}

TEST_F(DprinterTest, FontsTakeTheFirstFaceThisMachineCanDraw) {
    EXPECT_EQ(UtworzCzcionke({"Brak Takiej", "Tahoma", "Arial"}, 12).Nazwa, "Tahoma");
    // Faces are matched without regard to case, and the name is kept as the caller wrote it.
    EXPECT_EQ(UtworzCzcionke({"Brak Takiej", "dejavu serif"}, 12).Nazwa, "dejavu serif");
    const TCzcionka none = UtworzCzcionke({"Brak Takiej", "Goudy Old Style CE ATT"}, 9);
    // When none of the names can be drawn, this fixed face is taken, with the size asked for and
    // black as the colour.
    EXPECT_EQ(none.Nazwa, "MS Sans Serif");
    EXPECT_EQ(none.Rozmiar, 9);
    EXPECT_EQ(none.Kolor, clBlack);
    // a face the machine lacks keeps its name and is drawn through the font table
    const QFont f = TCzcionka{"Times New Roman CE", 10}.NaUrzadzenie(300);
    // The substitute is found only when the font is made for a device; 10 x 300 / 72 = 41.67 gives
    // 42 pixels.
    EXPECT_EQ(f.family(), "Liberation Serif");
    EXPECT_EQ(f.pixelSize(), 42);
}

// The footer lies inside the printable area: 5 mm above its bottom, centred on its width.
TEST_F(DprinterTest, TheFooterLandsInsideThePrintableArea) {
    for (const int dpi : {300, 600}) {
        // The two offsets differ on purpose, so taking one axis for the other would put the footer
        // in a place the checks reject.
        usePrinter(dpi, QPoint(dpi / 4, dpi / 3));
        zadanie.RozpocznijDrukowanie("x", {});
        DrukujStopke();
        const auto texts = callsOf(DrawCall::Text, 1);
        ASSERT_EQ(texts.size(), 1u);
        const DrawCall& t = texts[0];
        EXPECT_EQ(t.text, "Zapamietak Plus");
        const QSize printable = printer->geometry().printable;
        const int px = PunktyNaPiksele(4, dpi);
        EXPECT_EQ(t.font.pixelSize(), px);
        // The expected width rests on the fake measurer, which makes each character half the
        // font's pixel size wide: at 600 dpi the 4 point font is 33 pixels, so 15 characters take
        // 247.5.
        const double width = 0.5 * px * t.text.size();
        EXPECT_DOUBLE_EQ(t.pos.x(), (printable.width() - width) / 2);
        // the text ends 5 mm above the printable bottom
        const int bottom = printable.height() - MmNaY(50);
        EXPECT_DOUBLE_EQ(t.pos.y() + std::ceil(0.2 * px), bottom);
        EXPECT_GT(t.pos.y() - 0.8 * px, 0);
        zadanie.ZakonczDrukowanie();
    }
}

TEST_F(DprinterTest, APdfFileTheEngineNamedIsAnnounced) {
    // The real Qt printer replaces the fake one from here on, so this test checks files and
    // messages instead of recorded drawing calls.
    qmvprint::SetPrinter(std::make_unique<qmvprint::QtPrinter>());
    auto& p = static_cast<qmvprint::QtPrinter&>(qmvprint::Printer());
    // The last entry of the list is the one that writes PDF files.
    p.setPrinterIndex(int(p.printers().size()) - 1);
    // Takes the fake measurer away, since text is now drawn by the real printer.
    UstawMiernikDruku({});
    zadanie.RozpocznijDrukowanie("Plan dnia", {});
    zadanie.ZakonczDrukowanie();
    ASSERT_EQ(warnings.count(), 1);
    // With no file named, the engine builds the name from the job's title and puts the file in the
    // documents folder. The user did not choose that place, so it has to be told.
    EXPECT_EQ(warnings.lastText(), "Wydruk zapisałem w pliku:\r\n" + qmvprint::DocumentsFolder() + "/Plan dnia.pdf");
    EXPECT_TRUE(warnings.shown.back().information);  // OK alone
    EXPECT_TRUE(QFile::exists(qmvprint::DocumentsFolder() + "/Plan dnia.pdf"));
    // a file the dialog named is not announced, and the next job names its own again
    p.setOutputFileName(env->root() + "/wybrany.pdf");
    zadanie.RozpocznijDrukowanie("Plan dnia", {});
    zadanie.ZakonczDrukowanie();
    // Still one message, the one from the first job.
    EXPECT_EQ(warnings.count(), 1);
    EXPECT_TRUE(QFile::exists(env->root() + "/wybrany.pdf"));
    EXPECT_TRUE(p.outputFileName().isEmpty());
}

}  // namespace
