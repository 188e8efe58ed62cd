// Text rows printed as ruled tables: widths, pages, decoration, failures.
#include <QStandardItemModel>

#include "DrukFixture.h"
#include "documents/dprinter_drawtabele.h"

using namespace dokumenty;
using qmvprint::DrawCall;

namespace {

// Runs DrukujTabele and reads the column layout back from the vertical lines that the recording
// printer caught, so a test compares measured widths with numbers worked out by hand.
class DrukujTabeleTest : public DrukTest {
protected:
    // The x of every vertical grid line on a page, once each, in order.
    std::vector<double> columnEdges(int page = 1) const {
        // A visible edge can be recorded many times, for instance once per row. unique drops only
        // neighbouring equals, so the sort must come first. Lines without a pen are left out
        // because they leave nothing on the paper.
        std::vector<double> xs;
        for (const auto& c : callsOf(DrawCall::Line, page))
            if (c.line.x1() == c.line.x2() && c.pen.style() != Qt::NoPen) xs.push_back(c.line.x1());
        std::sort(xs.begin(), xs.end());
        xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
        return xs;
    }
    // The rows come in by value because DrukujTabele may rewrite the list it is given; this way a
    // test can pass a constant or a temporary. A stretch of -1 means that no column stretches.
    void print(QStringList rows, const std::vector<int>& percents, int stretch, const std::set<int>& keep,
               bool header = false, bool totals = false) {
        DrukujTabele(rows, {.FirstRowHeader = header, .LastRowTotals = totals, .HeaderOnFirstPage = true,
            .Title = "Raport", .Percents = percents, .StretchColumn = stretch, .KeepColumns = keep, .Inset = 5});
    }
    // The drawing rectangle with the settings' margins at 600 dpi: 441 to 4457.
    static constexpr int kLeft = 441, kRight = 4457;
    // A cell's width: 46 dots a character (body font) plus three insets of 12.
    static int W(int chars) { return 46 * chars + 36; }
};

// Positions without an item become empty fields, so row 0 gives "||x" and row 1 gives "a|b|". The
// rows are appended to what the list already holds, and a null list is accepted. PoleWiersza
// counts from 0 and gives an empty text past the last field.
TEST_F(DrukujTabeleTest, AGridBecomesRowsWithEveryCellInItsColumn) {
    QStandardItemModel grid(2, 3);
    grid.setItem(0, 2, new QStandardItem("x"));
    grid.setItem(1, 0, new QStandardItem("a"));
    grid.setItem(1, 1, new QStandardItem("b"));
    QStringList list{"przed"};
    SiatkaDoListy(&grid, &list);
    EXPECT_EQ(list, (QStringList{"przed", "||x", "a|b|"}));
    SiatkaDoListy(&grid, nullptr);
    EXPECT_EQ(PoleWiersza(0, "||x"), "");
    EXPECT_EQ(PoleWiersza(2, "||x"), "x");
    EXPECT_EQ(PoleWiersza(3, "||x"), "");
}

// The percentage 0 fixes nothing, so the columns keep their measured widths. The six others take 4
// * 82 + 128 + 174 = 630 dots, which leaves 4016 - 630 = 3386 for column 5 and puts the last edge
// exactly on the right side.
TEST_F(DrukujTabeleTest, TheStretchColumnTakesTheRestOfANarrowerTable) {
    const QStringList rows{"a|bb|ccc|d|e|ff|g", "1|2|3|4|5|6|7"};
    print(rows, {0}, 5, {1, 2, 3, 6});
    std::vector<double> expected{kLeft};
    const int widths[] = {W(1), W(2), W(3), W(1), W(1), 0, W(1)};
    int others = 0;
    for (int c = 0; c < 7; ++c) others += widths[c];
    for (int c = 0; c < 7; ++c) expected.push_back(expected.back() + (c == 5 ? (kRight - kLeft) - others : widths[c]));
    EXPECT_EQ(columnEdges(), expected);
    EXPECT_EQ(expected.back(), kRight);

    // Without this the edges of the first table would be mixed into those of the second.
    printer->calls.clear();
    print(rows, {0}, -1, {});
    const std::vector<double> edges = columnEdges();
    EXPECT_EQ(edges.back(), kLeft + W(1) + W(2) + W(3) + W(1) + W(1) + W(2) + W(1));  // ends short
}

// Column 1 keeps its 220 dots, and the other two share the remaining 3796 in proportion to their
// natural 4636 and 2336. Cutting the fractions off gives 2524 and 1271, so the table ends one dot
// short of the right side and can't run past it.
TEST_F(DrukujTabeleTest, AWiderTableShrinksAllButTheKeptColumns) {
    const QString a(100, 'a'), c(50, 'c');
    print({a + "|bbbb|" + c}, {}, -1, {1});
    const double total = W(100) + W(50), avail = (kRight - kLeft) - W(4);
    const int w0 = int(avail / total * W(100)), w2 = int(avail / total * W(50));
    EXPECT_EQ(columnEdges(), (std::vector<double>{kLeft, double(kLeft + w0), double(kLeft + w0 + W(4)),
                                                  double(kLeft + w0 + W(4) + w2)}));
}

// The list of percentages may be shorter than the row: column 1 has no entry and keeps its
// measured 82 dots.
TEST_F(DrukujTabeleTest, APercentageFixesAColumnsWidth) {
    print({"a|b", "c|d"}, {30}, -1, {});
    const int w0 = 1205;  // 30 % of 4016 = 1204.8, halves up
    EXPECT_EQ(columnEdges(), (std::vector<double>{kLeft, double(kLeft + w0), double(kLeft + w0 + W(1))}));
}

// The kept columns need 2796 + 1876 = 4672 dots and only 4016 are there, so shrinking column 1
// can't help.
TEST_F(DrukujTabeleTest, KeptColumnsWiderThanThePageRaiseTheMessageAfterTheJobEnded) {
    const QString a(60, 'a'), c(40, 'c');
    try {
        print({a + "|b|" + c}, {}, -1, {0, 2});
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("!Tabela nie daje sie wydrukować!\r\nZmniejsz czcionkę albo wydrukuj w "
                                              "poziomie."));
    }
    // One document exists although nothing could be laid out: the job had begun before the widths
    // were found too large, so it has to be closed before the error leaves.
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_TRUE(printer->documents[0].ended);
    EXPECT_FALSE(TrwaDrukowanie());
    // every column kept and too wide: the same message, never negative widths
    EXPECT_THROW(print({a + "|" + c}, {}, -1, {0, 1}), QmvError);
    // without kept columns the others shrink to fit
    EXPECT_NO_THROW(print({a + "|b|" + c}, {}, -1, {}));
}

// With the header row and the totals there are 152 rows. A page holds (6397 - 581) / 93 = 62 of
// them, so they fall as 62, 62 and 28 on three pages.
TEST_F(DrukujTabeleTest, RowsRunOverPagesWithTheirDecoration) {
    QStringList rows{"Data|Kwota"};
    for (int i = 1; i <= 150; ++i) rows << QStringLiteral("dzień %1|%2,00").arg(i).arg(i * 3);
    rows << "Razem|999,00";
    DrukujTabele(rows, {.FirstRowHeader = true, .LastRowTotals = true, .HeaderOnFirstPage = true, .Title = "Raport",
        .Header = "Raport za okres", .Footer = "stopka strony", .Percents = {0}, .StretchColumn = 1, .Inset = 5});
    const int pages = printer->documents[0].pages;
    ASSERT_EQ(pages, 3);
    // a row is 93 dots; the header takes 93 + 47 from the top on every page, the footer
    // (description font, 68) + 47 from the bottom
    const int top = 441 + 93 + 47, bottom = 6512 - 68 - 47;
    const int perPage = (bottom - top) / 93;
    for (int page = 1; page <= pages; ++page) {
        // The list compares whole texts, so looking for "2" finds the page number and not "dzień
        // 2".
        const QStringList texts = printer->textsOn(page);
        EXPECT_EQ(texts.contains(">>"), page == 1) << page;
        EXPECT_EQ(texts.contains(QString::number(page)), page > 1) << page;
        EXPECT_EQ(texts.contains("Raport za okres"), page == 1) << page;
        EXPECT_TRUE(texts.contains("stopka strony")) << page;
        EXPECT_TRUE(texts.contains("Zapamietak Plus")) << page;
        // the first row of the page right under the header's space
        for (const auto& t : callsOf(DrawCall::Text, page))
            if (t.text.startsWith("dzień") || t.text == "Data") {
                // Page 1 begins with the header row, whose smaller font has its baseline 54 dots
                // down. Later pages begin straight with a body row at 74, which also shows that
                // the header row isn't repeated.
                EXPECT_DOUBLE_EQ(t.pos.y(), (page == 1 ? top + 54 : top + 74)) << page;
                break;
            }
    }
    // the header row and the totals row in the description font
    for (const auto& t : printer->calls)
        if (t.kind == DrawCall::Text && (t.text == "Data" || t.text == "Razem")) {
            EXPECT_TRUE(t.font.italic()) << t.text.toStdString();
        }
    // The header row uses up one of the 62 places on page 1, which leaves 61 for the days.
    EXPECT_EQ(printer->textsOn(1).filter("dzień").size(), perPage - 1);
}

// The rule closes the row it stands in: the text up to and including the tag becomes a row with a
// single cell, and the rest goes on as the next row. The caller's own list grows from two rows to
// three.
TEST_F(DrukujTabeleTest, ARowCellWithARuleSplitsTheRowAndTheRowsChange) {
    QStringList rows{"a<hr>b|c", "d|e"};
    DrukujTabele(rows, {.HeaderOnFirstPage = true, .Title = "T", .Inset = 5});
    EXPECT_EQ(rows, (QStringList{"a<hr>", "b|c", "d|e"}));
}

TEST_F(DrukujTabeleTest, ACaptionAndAClosingFrameTheRows) {
    QStringList rows{"a|b"};
    DrukujTabele(rows, {.HeaderOnFirstPage = true, .Title = "T", .Caption = "Tytuł tabeli", .Closing = "Koniec tabeli",
        .Inset = 5});
    const QStringList texts = printer->textsOn(1);
    // These must stop the test, since indexOf gives -1 for a missing text and a lost caption would
    // then pass as standing before "a".
    ASSERT_TRUE(texts.contains("Tytuł tabeli"));
    ASSERT_TRUE(texts.contains("Koniec tabeli"));
    EXPECT_LT(texts.indexOf("Tytuł tabeli"), texts.indexOf("a"));
    EXPECT_GT(texts.indexOf("Koniec tabeli"), texts.indexOf("b"));
}

TEST_F(DrukujTabeleTest, ThereIsNoLimitOnRowsAndARowTallerThanThePageLeavesNoBlankPage) {
    QStringList rows;
    for (int i = 0; i < 3000; ++i) rows << QStringLiteral("%1|x").arg(i);
    print(rows, {}, -1, {});
    // Without header and footer texts 6071 / 93 = 65 rows fit on a page; adding 64 before dividing
    // rounds up, so 3000 rows need 47 pages.
    EXPECT_EQ(printer->documents[0].pages, (3000 + 64) / 65);
    EXPECT_TRUE(printer->allText().contains("2999"));

    printer->calls.clear();
    printer->documents.clear();
    QString tall = "w";
    for (int i = 0; i < 80; ++i) tall += "<br>w";
    // The first row has 81 lines, 7533 dots against a page of 6071. It is drawn where it stands,
    // at the top of page 1, and only the row after it moves on; a break before it would make three
    // pages.
    print({tall + "|x", "po|y"}, {}, -1, {});
    ASSERT_EQ(printer->documents[0].pages, 2);
    EXPECT_TRUE(printer->textsOn(1).contains("x"));
    EXPECT_TRUE(printer->textsOn(2).contains("po"));
}

}  // namespace
