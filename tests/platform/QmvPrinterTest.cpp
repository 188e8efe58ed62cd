/*
 * Exercises printing from file naming to finished pages: the PDF target of QtPrinter, the recorded
 * pages of PreviewPages, and FakePrinter, which keeps drawing calls for inspection. The printers
 * share one course: set title, orientation or file name, call begin() for a painter, draw, call
 * newPage() between pages, then end() or abort(). A null painter means the job was refused.
 * Preview pages are recorded first, closed with finish(), and then replayed by DrawPage() into a
 * rectangle of the wanted size, where the results are compared as ink boxes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "common/PdfTools.h"
#include "platform/QmvFakePrinter.h"
#include "platform/QmvPrinter.h"

using namespace qmvprint;

namespace {

// The bounding box of the dark pixels.
QRect Ink(const QImage& img) {
    // The edges start outside the image so that the first dark pixel sets all four; right stays -1
    // when there is none, which gives the null rectangle below.
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // Both corners belong to a QRect made from two points, so one dark pixel gives a box 1 wide
    // and 1 high.
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QImage Sheet(int dpi, QSize size) {
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    // QImage keeps its resolution in dots per metre: 600 dpi is 600 / 0.0254, rounded to 23622.
    img.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    img.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
    return img;
}

QtPrinter* PdfPrinter(QtPrinter& p) {
    // Relies on the PDF target being last in the list, whatever real printers the machine has.
    p.setPrinterIndex(int(p.printers().size()) - 1);
    return &p;
}

}  // namespace

TEST(PdfFileName, NamedAfterTheJobNeverOverAFileThatExists) {
    QTemporaryDir dir;
    EXPECT_EQ(NewPdfFileName(dir.path(), "Plan dnia"), dir.filePath("Plan dnia.pdf"));
    // Opening for writing creates the empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(dir.filePath("Plan dnia.pdf")).open(QIODevice::WriteOnly);
    QFile(dir.filePath("Plan dnia (2).pdf")).open(QIODevice::WriteOnly);
    // The plain name and (2) are both taken, so the count goes on to (3).
    EXPECT_EQ(NewPdfFileName(dir.path(), "Plan dnia"), dir.filePath("Plan dnia (3).pdf"));
    // A title must not lead out of the folder: the leading dots go, and both slashes and the tab
    // become underscores, giving _a_b_c.
    EXPECT_EQ(NewPdfFileName(dir.path(), "../a/b\tc"), dir.filePath("_a_b_c.pdf"));
    // A title of blanks alone leaves no usable name, so a fixed one stands in.
    EXPECT_EQ(NewPdfFileName(dir.path(), "  "), dir.filePath("Wydruk.pdf"));
}

TEST(QtPrinter, ThePdfTargetIsAlwaysOfferedLastAsA4At600DpiWithoutBorders) {
    QtPrinter p;
    ASSERT_FALSE(p.printers().isEmpty());
    EXPECT_EQ(p.printers().last(), PdfPrinterName);
    PdfPrinter(p);
    EXPECT_TRUE(p.isPdfTarget());
    const PageGeometry g = p.geometry();
    EXPECT_EQ(g.dpiX, 600);
    EXPECT_EQ(g.dpiY, 600);
    EXPECT_EQ(g.offset, QPoint(0, 0));
    // 210 / 25.4 * 600 is 4960.6 and 297 / 25.4 * 600 is 7015.7; the tolerance leaves room for
    // rounding in the page layout.
    EXPECT_NEAR(g.sheet.width(), 4961, 3);  // 210 mm
    EXPECT_NEAR(g.sheet.height(), 7016, 3);  // 297 mm
    EXPECT_EQ(g.printable, g.sheet);
    p.setOrientation(QPageLayout::Landscape);
    EXPECT_EQ(p.geometry().sheet, g.sheet.transposed());
}

TEST(QtPrinter, APdfDocumentIsWrittenWholeOrNotAtAll) {
    QTemporaryDir dir;
    QtPrinter p;
    PdfPrinter(p);
    p.setTitle("Próba");
    p.setOutputFileName(dir.filePath("próba.pdf"));
    QPainter* painter = p.begin();
    ASSERT_NE(painter, nullptr);
    EXPECT_TRUE(p.isPrinting());
    EXPECT_EQ(p.pageNumber(), 1);
    QFont f("DejaVu Sans");
    f.setPixelSize(100);
    painter->setFont(f);
    painter->drawText(QPointF(600, 600), "Strona pierwsza zażółć");
    // The painter from begin() goes on to the next page, so callers need not fetch another.
    p.newPage();
    EXPECT_EQ(p.pageNumber(), 2);
    painter->drawText(QPointF(600, 600), "Strona druga");
    EXPECT_FALSE(QFile::exists(dir.filePath("próba.pdf")));  // written only at the end
    p.end();
    EXPECT_FALSE(p.isPrinting());
    EXPECT_EQ(p.lastOutputFile(), dir.filePath("próba.pdf"));
    EXPECT_EQ(PdfPages(dir.filePath("próba.pdf")), 2);
    const QString text = PdfText(dir.filePath("próba.pdf"));
    EXPECT_TRUE(text.contains("Strona pierwsza zażółć")) << text.toStdString();
    EXPECT_TRUE(text.contains("Strona druga"));

    // An abandoned job must leave nothing under its name; the finished document from before stays
    // the one file listed.
    p.setOutputFileName(dir.filePath("porzucony.pdf"));
    ASSERT_NE(p.begin(), nullptr);
    p.abort();
    EXPECT_FALSE(p.isPrinting());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"próba.pdf"});
}

TEST(QtPrinter, WithoutAFileNameTheDocumentGoesToTheDocumentsFolderAndAnUnwritableOneIsRefused) {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // No output file name is set in this part, so the name has to come from DocumentsFolder() and
    // the title. HOME points to the temporary folder meanwhile and is put back at the end.
    qputenv("HOME", QFile::encodeName(home.path()));
    QtPrinter p;
    PdfPrinter(p);
    p.setTitle("Plan dnia");
    ASSERT_NE(p.begin(), nullptr);
    p.end();
    EXPECT_EQ(p.lastOutputFile(), DocumentsFolder() + "/Plan dnia.pdf");
    EXPECT_TRUE(QFile::exists(p.lastOutputFile()));

    // The missing folder is noticed at begin(), before anything is drawn, and no end() is needed
    // after the refusal.
    p.setOutputFileName(home.filePath("brak/folderu/x.pdf"));
    EXPECT_EQ(p.begin(), nullptr);
    EXPECT_TRUE(p.errorString().contains("x.pdf"));
    EXPECT_FALSE(p.isPrinting());
    qputenv("HOME", oldHome);
}

TEST(PreviewPages, APageReplaysAtTheSameSizeOnAnyResolution) {
    PreviewPages pages;
    // A4 at 96 dpi: 210 / 25.4 * 96 is 793.7 and 297 / 25.4 * 96 is 1122.5, both rounded up.
    const QSize a4at96(794, 1123);
    QPainter* p = pages.addPage(a4at96);
    QFont f("DejaVu Sans");
    f.setPixelSize(15);
    p->setFont(f);
    p->drawText(QPointF(96, 192), "HHHH");
    p->fillRect(QRect(96, 200, 96, 4), Qt::black);
    pages.addPage(a4at96);
    pages.finish();
    ASSERT_EQ(pages.count(), 2);
    EXPECT_EQ(pages.pageSize(0), a4at96);

    // The same page drawn directly at 600 dpi and replayed over the whole 600-dpi sheet (the
    // images hold the sheet's top-left part, where the drawing is).
    const QSize sheet600(4961, 7016);
    // At 6.25 times the size the bar ends near x = 1200 and y = 1275, so 1500 pixels each way hold
    // the whole drawing.
    QImage direct = Sheet(600, QSize(1500, 1500)), replayed = Sheet(600, QSize(1500, 1500));
    {
        QPainter d(&direct);
        d.scale(600.0 / 96, 600.0 / 96);
        QFont big("DejaVu Sans");
        big.setPixelSize(15);
        d.setFont(big);
        d.drawText(QPointF(96, 192), "HHHH");
        d.fillRect(QRect(96, 200, 96, 4), Qt::black);
    }
    {
        QPainter r(&replayed);
        // The replay scales by 4961 / 794, about 6.248, not exactly 6.25, and glyphs may round
        // differently; the tolerances below cover both.
        DrawPage(r, pages.page(0), pages.pageSize(0), QRectF(QPointF(0, 0), QSizeF(sheet600)));
    }
    const QRect a = Ink(direct), b = Ink(replayed);
    EXPECT_NEAR(b.left(), a.left(), 8);
    EXPECT_NEAR(b.top(), a.top(), 8);
    EXPECT_NEAR(b.width(), a.width(), 12);
    EXPECT_NEAR(b.height(), a.height(), 12);
    // and at half size on a 96-dpi surface
    QImage half = Sheet(96, QSize(400, 600));
    {
        QPainter h(&half);
        // Half of 794 by 1123. The bar's left edge moves from 96 to 48, and its rows 200 to 203
        // shrink to 100 and 101.
        DrawPage(h, pages.page(0), pages.pageSize(0), QRectF(0, 0, 397, 561.5));
    }
    EXPECT_NEAR(Ink(half).left(), 48, 2);
    EXPECT_NEAR(Ink(half).bottom(), 101, 2);
}

TEST(FakePrinter, RecordsDocumentsPagesAndEveryCallWhereItLands) {
    // At 300 dpi A4 is 2480 by 3508. The offset is taken off at both sides: 2480 - 2 * 50 is 2380
    // and 3508 - 2 * 60 is 3388.
    FakePrinter p(300, QPoint(50, 60));
    EXPECT_EQ(p.geometry().sheet, QSize(2480, 3508));
    EXPECT_EQ(p.geometry().printable, QSize(2380, 3388));
    p.setTitle("Próba");
    QPainter* painter = p.begin();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->device()->logicalDpiY(), 300);
    // The painter's device spans the printable area, not the sheet.
    EXPECT_EQ(painter->device()->width(), 2380);
    painter->drawLine(10, 20, 110, 20);
    // Calls are recorded where they land after the transform, so the rectangle drawn at (0, 0) is
    // expected at (5, 5).
    painter->translate(5, 5);
    painter->drawRect(QRect(0, 0, 10, 10));
    painter->resetTransform();
    p.newPage();
    QFont f("DejaVu Sans");
    f.setPixelSize(42);
    painter->setFont(f);
    painter->drawText(QPointF(100, 200), "Zażółć");
    painter->drawEllipse(QRect(0, 0, 30, 40));
    p.end();

    ASSERT_EQ(p.documents.size(), 1u);
    EXPECT_EQ(p.documents[0].title, "Próba");
    EXPECT_EQ(p.documents[0].pages, 2);
    EXPECT_TRUE(p.documents[0].ended);
    const auto page1 = p.callsOn(1);
    ASSERT_EQ(page1.size(), 2u);
    EXPECT_EQ(page1[0].kind, DrawCall::Line);
    EXPECT_EQ(page1[0].line, QLineF(10, 20, 110, 20));
    EXPECT_EQ(page1[1].kind, DrawCall::Rect);
    EXPECT_EQ(page1[1].rect.topLeft(), QPointF(5, 5));
    const auto page2 = p.callsOn(2);
    ASSERT_EQ(page2.size(), 2u);
    EXPECT_EQ(page2[0].kind, DrawCall::Text);
    EXPECT_EQ(page2[0].text, "Zażółć");
    EXPECT_EQ(page2[0].pos, QPointF(100, 200));
    EXPECT_EQ(page2[0].font.pixelSize(), 42);
    EXPECT_EQ(page2[1].kind, DrawCall::Ellipse);
    EXPECT_EQ(p.textsOn(2), QStringList{"Zażółć"});

    p.setOrientation(QPageLayout::Landscape);
    // Turning the sheet swaps the two margins along with its sides.
    EXPECT_EQ(p.geometry().offset, QPoint(60, 50));
    EXPECT_EQ(p.geometry().sheet, QSize(3508, 2480));

    p.refuseBegin = true;
    EXPECT_EQ(p.begin(), nullptr);
    EXPECT_FALSE(p.errorString().isEmpty());
}

TEST(Printer, TheProcessWidePrinterCanBeReplaced) {
    auto fake = std::make_unique<FakePrinter>();
    FakePrinter* raw = fake.get();
    // The previous printer is kept so that it can be put back; otherwise later tests in this
    // process would print to the fake.
    std::unique_ptr<IPrinter> old = SetPrinter(std::move(fake));
    EXPECT_EQ(&Printer(), raw);
    SetPrinter(std::move(old));
    EXPECT_NE(&Printer(), raw);
}
