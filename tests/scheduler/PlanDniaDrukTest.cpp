// The day plan printed to a PDF file, as "Drukuj plan dnia..." prints it.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "TerminarzFixture.h"
#include "base/QmvApp.h"
#include "common/PdfTools.h"
#include "documents/dprinter.h"
#include "documents/dprinter_opcje.h"
#include "documents/dprinter_tekst.h"
#include "platform/QmvPrinter.h"
#include "scheduler/PlanDnia.h"

using namespace zapamietak;

namespace {

// Prints one month's plan through a printer that writes to a PDF file, then reads the file back as
// text and as pictures. printToPdf swaps the program's printer and leaves the former one in m_old,
// and TearDown hands it back. The swap is global state, so print only after printToPdf, and keep
// TearDown's order: the print job is reset and released before the printer changes.
class PlanDniaDrukTest : public TerminarzTest {
protected:
    void TearDown() override {
        ResetujDrukowanie();
        ZwolnijDrukowanie();
        qmvprint::SetPrinter(std::move(m_old));
        TerminarzTest::TearDown();
    }
    void printToPdf(const QString& path) { UsePdfPrinter(path, &m_old); }

private:
    std::unique_ptr<qmvprint::IPrinter> m_old;
};

TEST_F(PlanDniaDrukTest, AMonthsPlanPrintsToPdfWithItsRulesNumbersAndFooter) {
    SetApplicationTitle("Zapamietak Plus");
    const TDateTime first = EncodeDate(2002, 1, 1);
    // Two entries a day for 31 days give 62 entries, enough to need at least two pages for the
    // page number checks below.
    for (int d = 0; d < 31; ++d) {
        TTerminarzItem* w = add(rwZadanie, first + d + EncodeTime(9, 30, 0, 0));
        w->SetCo(QStringLiteral("Spotkanie nr %1 w sprawie umowy").arg(d + 1));
        w->SetKto("Jan Kowalski");
        w->SetGdzie("Biuro, ul. Długa 5");
        TTerminarzItem* n = add(rwNotatka, first + d + EncodeTime(14, 0, 0, 0));
        n->SetCo(QStringLiteral("Notatka dnia %1: zażółć gęślą jaźń").arg(d + 1));
    }
    TOpcjePlanu o;
    o.Okres = TOkresPlanu::Miesiac;
    o.Imieniny = o.OpisySwiat = o.TerminyPodatkowe = false;
    const QString pdf = TestOutputDir() + "/plan-dnia.pdf";
    printToPdf(pdf);
    // Half a day on top of 1 January is noon, so the evening switch to tomorrow does not apply and
    // the month runs from 1 to 31 January.
    ASSERT_TRUE(DrukujPlan(PlanOkresu(first + 0.5, o)));
    EXPECT_TRUE(Druk().Wydrukowano);
    EXPECT_EQ(warnings.count(), 0);  // the dialog named the file: nothing to announce

    const int pages = PdfPages(pdf);
    EXPECT_GE(pages, 2);
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains("01 stycznia, wtorek")) << text.left(2000).toStdString();
    EXPECT_TRUE(text.contains("31 stycznia, czwartek"));
    EXPECT_TRUE(text.contains("Spotkanie nr 17 w sprawie umowy"));
    EXPECT_TRUE(text.contains("Notatka dnia 31: zażółć gęślą jaźń"));
    EXPECT_EQ(text.count("Zapamietak Plus"), 1);  // the footer on the last page only
    // The text has a form feed between pages. One at the very end leaves an extra empty piece, so
    // there may be more pieces than pages.
    const QStringList byPage = text.split(u'\f');
    ASSERT_GE(byPage.size(), pages);
    // The first page carries no number. MultilineOption lets ^ and $ match at each line, so a line
    // holding just "1" would be found anywhere on the page.
    EXPECT_FALSE(byPage[0].contains(QRegularExpression("^\\s*1\\s*$", QRegularExpression::MultilineOption)));
    for (int p = 2; p <= pages; ++p)
        EXPECT_TRUE(byPage[p - 1].contains(QRegularExpression(QStringLiteral("^\\s*%1\\s*$").arg(p),
                                                              QRegularExpression::MultilineOption)))
            << "page " << p;
    EXPECT_TRUE(byPage[pages - 1].contains("Zapamietak Plus"));
    EXPECT_EQ(PdfToPng(pdf, TestOutputDir() + "/plan-dnia").size(), pages);
}

}  // namespace
