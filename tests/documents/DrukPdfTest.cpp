// Jobs printed to a PDF file with the installed faces, read back with the poppler tools;
// the pages go to the test output folder as pictures.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

#include "base/QmvApp.h"
#include "common/PdfTools.h"
#include "common/PrintSamples.h"
#include "common/QmvTestEnv.h"
#include "documents/dprinter.h"
#include "documents/dprinter_drawtabele.h"
#include "documents/dprinter_elementy.h"
#include "documents/dprinter_opcje.h"
#include "documents/dprinter_tekst.h"
#include "platform/QmvPrinter.h"

using namespace dokumenty;

namespace {

// Runs real jobs on the PDF printer that printToPdf installs. TearDown releases the printing state
// while that printer is still in place, and puts the saved one back afterwards.
class DrukPdfTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        ResetujDrukowanie();
        SetApplicationTitle("Kosztomierz Plus");
    }
    void TearDown() override {
        ResetujDrukowanie();
        ZwolnijDrukowanie();
        qmvprint::SetPrinter(std::move(m_old));
        QmvTest::TearDown();
    }
    // Only selects the printer and its target path; the file itself appears when a job is printed
    // afterwards. The preview test relies on this when it checks that no file exists.
    QString printToPdf(const QString& name) {
        const QString path = TestOutputDir() + u'/' + name + ".pdf";
        UsePdfPrinter(path, &m_old);
        return path;
    }
    // MultilineOption lets ^ and $ match at each line of the page, and \s* allows for the padding
    // of the extracted layout. The text is escaped, so characters special to a regular expression
    // are taken literally.
    static bool LineWith(const QString& page, const QString& what) {
        return page.contains(QRegularExpression("^\\s*" + QRegularExpression::escape(what) + "\\s*$",
                                                QRegularExpression::MultilineOption));
    }

private:
    std::unique_ptr<qmvprint::IPrinter> m_old;
};

TEST_F(DrukPdfTest, AReportTablePrintsToPdfOverPagesWithItsDecoration) {
    QStringList rows = ReportTableRows(120);
    const QString pdf = printToPdf("tabela");
    DrukujTabele(rows, {.FirstRowHeader = true, .LastRowTotals = true, .HeaderOnFirstPage = true,
        .Title = "Raport połączeń", .Header = "<b>Raport połączeń</b> za styczeń 2002", .Percents = {0},
        .StretchColumn = 5, .KeepColumns = {1, 2, 3, 6}, .Inset = 5});
    const int pages = PdfPages(pdf);
    ASSERT_GE(pages, 3);
    // The text tool ends a page with a form feed, so page p is text[p - 1]. The split can leave an
    // empty piece at the end, which is why the last page is taken as text[pages - 1] and not as
    // the last element.
    const QStringList text = PdfText(pdf).split(u'\f');
    EXPECT_TRUE(text[0].contains("Raport połączeń za styczeń 2002"));
    EXPECT_TRUE(text[0].contains("Połączenie"));
    EXPECT_TRUE(LineWith(text[0], ">>"));
    EXPECT_TRUE(text[pages - 1].contains("123,45 zł"));
    EXPECT_TRUE(PdfText(pdf).contains("połączenie nr 77"));
    for (int p = 1; p <= pages; ++p) {
        EXPECT_TRUE(text[p - 1].contains("Kosztomierz Plus")) << p;
        if (p > 1) {
            // The needle includes "za" because the bare title may stand on later pages too; only
            // the header continues with those words.
            EXPECT_FALSE(text[p - 1].contains("Raport połączeń za")) << p;
            // The page number may share its line with other text. The second pattern has no
            // MultilineOption, so its $ means the end of the page: for p = 2 a "2" after white
            // space must be the last thing there.
            EXPECT_TRUE(LineWith(text[p - 1], QString::number(p)) || text[p - 1].contains(QRegularExpression(
                                                                         QStringLiteral("\\s%1\\s*$").arg(p))))
                << p;
        }
    }
    EXPECT_EQ(PdfToPng(pdf, TestOutputDir() + "/tabela").size(), pages);
}

TEST_F(DrukPdfTest, TheTestPageAndATextWithEveryTagPrintToPdf) {
    const QString strona = printToPdf("strona-probna");
    ASSERT_TRUE(DrukujStroneProbna());
    EXPECT_EQ(PdfPages(strona), 1);
    const QString t = PdfText(strona);
    for (const char* s : {"cyan", "magenta", "yellow", "black", "210", "Ten wydruk próbny pokazuje"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    PdfToPng(strona, TestOutputDir() + "/strona-probna");

    const QString tekst = printToPdf("tekst");
    DrukujTekst("Tekst", "<titlefont>Nagłówek<hr>_<textfont>Zwykły tekst <b>pogrubiony</b> <i>pochylony</i>"
                "\r\n<center>środek\r\n<right>prawa\r\n<ind x=\"96\">wcięcie o cal\r\n<opisfont>opis małą"
                " czcionką\r\n<halfpage>\r\nPod połową strony\r\n<newpage>\r\nDruga strona",
                &OpcjeDruku().TextFont, 0, 2, true);
    // Only <newpage> starts a new page here; <halfpage> moves further down on the first one, hence
    // two pages.
    EXPECT_EQ(PdfPages(tekst), 2);
    const QString tt = PdfText(tekst);
    for (const char* s : {"Nagłówek", "Zwykły tekst pogrubiony pochylony", "środek", "prawa", "wcięcie o cal",
                          "Pod połową strony", "Druga strona"})
        EXPECT_TRUE(tt.contains(QString::fromUtf8(s))) << s;
    PdfToPng(tekst, TestOutputDir() + "/tekst");
}

// A preview job's pages, drawn as the preview window draws them, look like the printout.
TEST_F(DrukPdfTest, PreviewPagesOfATableShowWhatWouldBePrinted) {
    // A preview window that draws every page onto a picture of its own size.
    struct Okno : IOknoPodgladu {
        explicit Okno(QList<QImage>& out) : out(out) {}
        void PokazModalnie() override {
            for (int i = 0; i < Druk().StronyPodgladu->count(); ++i) {
                const QSize size = Druk().StronyPodgladu->pageSize(i);
                QImage img(size, QImage::Format_RGB32);
                // Gray shows up wherever DrawPage paints no paper, so the white pixel checked at
                // (5, 5) proves that the sheet itself was drawn.
                img.fill(Qt::gray);
                QPainter p(&img);
                qmvprint::DrawPage(p, Druk().StronyPodgladu->page(i), size, QRectF(QPointF(0, 0), QSizeF(size)));
                p.end();
                img.save(TestOutputDir() + QStringLiteral("/podglad-%1.png").arg(i + 1));
                out << img;
            }
        }
        QList<QImage>& out;
    };
    QList<QImage> pages;
    UstawOknoPodgladu([&](ZadanieDruku&) { return std::make_unique<Okno>(pages); });
    // The assignment switches the job to preview and also yields true as the answer of the printer
    // choice.
    UstawWyborDrukarki([](ZadanieDruku& z, const QString&) { return z.Podglad = true; });
    printToPdf("nieuzywany");
    QStringList rows{"Data|Kwota"};
    for (int i = 1; i <= 80; ++i) rows << QStringLiteral("dzień %1|%2,00 zł").arg(i).arg(i * 3);
    DrukujTabele(rows, {.FirstRowHeader = true, .HeaderOnFirstPage = true, .Title = "Podgląd", .Percents = {0},
        .StretchColumn = 1, .Inset = 5});
    // Both hooks are cleared before the first ASSERT, which could leave the test early. This
    // fixture's TearDown does not clear them, and the window factory holds a reference to the
    // local list of pages.
    UstawOknoPodgladu({});
    UstawWyborDrukarki({});
    ASSERT_EQ(pages.size(), 2);
    EXPECT_NEAR(pages[0].width(), 794, 1);  // A4 at 96 dpi
    EXPECT_NEAR(pages[0].height(), 1123, 1);
    EXPECT_FALSE(QFile::exists(TestOutputDir() + "/nieuzywany.pdf"));
    // a white page with ink where the table is
    EXPECT_EQ(pages[0].pixelColor(5, 5), QColor(Qt::white));
    // Samples every fourth pixel, 200 rows by 150 columns, and counts the dark ones.
    int ink = 0;
    for (int y = 100; y < 900; y += 4)
        for (int x = 100; x < 700; x += 4) ink += qGray(pages[0].pixel(x, y)) < 128;
    EXPECT_GT(ink, 100);
    // the grid's lines are there (a clipped text before them does not hide them)
    const int y = 400;
    // Counts pixel columns that are dark at heights 400, 403 and 406 alike, which an upright line
    // is and a slanted or short stroke of a letter mostly is not. A line two pixels wide counts
    // twice.
    int vertical = 0;
    for (int x = 60; x < 760; ++x) vertical += qGray(pages[0].pixel(x, y)) < 160 && qGray(pages[0].pixel(x, y + 3)) < 160 &&
                                                qGray(pages[0].pixel(x, y + 6)) < 160;
    EXPECT_GE(vertical, 3);
}

}  // namespace
