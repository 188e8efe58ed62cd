// Mini-HTML texts printed as jobs: the engine's tags, indents, page breaks pinned at 300
// and 600 dpi, page numbers, the footer, and failures.
#include "DrukFixture.h"
#include "documents/dprinter_tekst.h"

using namespace dokumenty;
using qmvprint::DrawCall;

namespace {

// Builds numbered lines and finds them again by how they begin, so a test can tell the body of a
// page from the decoration the job adds.
class DrukujTekstTest : public DrukTest {
protected:
    // Lines "linia 1" ... "linia n" joined with CR LF.
    static QString Linie(int n) {
        // No break follows the last line, so n lines give exactly n and not an empty one more.
        QStringList l;
        for (int i = 1; i <= n; ++i) l << QStringLiteral("linia %1").arg(i);
        return l.join("\r\n");
    }
    // The texts of a page without its page number and footer.
    QStringList body(int page) const {
        // The match respects case, so both spellings are listed: some tests write "Linia" to tell
        // their text apart.
        QStringList out;
        for (const QString& t : printer->textsOn(page))
            if (t.startsWith("linia") || t.startsWith("Linia")) out << t;
        return out;
    }
};

// The string is changed in place and tags are found in either case. An underscore or a dot right
// after <br> turns into three spaces, but one after <hr> stays, because that tag has become a real
// line break by then. Page and half markers end up on lines of their own, and the two halves share
// one line with a bar between them.
TEST_F(DrukujTekstTest, TheEnginesTagsExpand) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a<hr>_b", "a<hr>\r\n_b"},  // the rule's line break comes first
        {"a<HR>b<hr>c", "a<hr>\r\nb<hr>\r\nc"},
        {"x<br>_y<br>.z", "x<br>   y<br>   z"},
        {"<center>a<right>b<left>c", "<p align=\"alCenter\">a<p align=\"alRight\">b<p align=\"alLeft\">c"},
        {"a<lefthalf>b<righthalf>c</half>d", "a\r\n<half>\r\nb|c\r\n</half>\r\nd"},
        {"a<newpage>b<newpage>c", "a\r\n<newpage>\r\nb\r\n<newpage>\r\nc"},
        {"a<halfpage>b", "a\r\n<halfpage>\r\nb"},
    };
    for (const auto& c : cases) {
        QString s = QString::fromUtf8(c.in);
        RozwinZnaczniki(s);
        EXPECT_EQ(s, QString::fromUtf8(c.out)) << c.in;
    }
    // The font tags take their values from the options at the moment of expansion, so the options
    // must be set before the call. Styles that are off are written as closing tags, so the new
    // font doesn't inherit bold or italics from the text before it.
    OpcjeDruku().TextFont = TCzcionka{"Times New Roman", 11};
    OpcjeFaktur().TitleFont = TCzcionka{"Tahoma", 12, clBlack, true};
    QString s = "<textFont>a<FAKTURATITLEFONT>b";
    RozwinZnaczniki(s);
    EXPECT_EQ(s, "<font face=\"Times New Roman\" size=\"11\"></i></b></u>a"
                 "<font face=\"Tahoma\" size=\"12\"></i><b></u>b");
}

// Colour and strike-out leave no trace in the tag: the red font and the struck-out one give only
// face, size and the italic, bold and underline switches.
TEST_F(DrukujTekstTest, AFontTagCarriesFaceSizeAndEveryStyle) {
    TCzcionka f{"Arial", 12, clRed, true, true, false};
    EXPECT_EQ(ZnacznikCzcionki(f), "<font face=\"Arial\" size=\"12\"><i><b></u>");
    f.Pogrubiona = f.Kursywa = false;
    f.Podkreslona = f.Przekreslona = true;
    EXPECT_EQ(ZnacznikCzcionki(f), "<font face=\"Arial\" size=\"12\"></i></b><u>");
}

// The value is multiplied by dpi / 96, so 48 becomes 300 at 600 dpi. Exact halves go to the even
// neighbour: 1.5 gives 2 and 0.5 gives 0. A value that is no number, one without quotes and a tag
// that merely begins with the same letters are left as they are.
TEST_F(DrukujTekstTest, IndentsScaleFromTheScreenToThePrinter) {
    const struct {
        int dpi;
        const char* in;
        const char* out;
    } cases[] = {
        {600, "<ind x=\"48\">a", "<ind x=\"300\">a"},
        {600, "<IND X=\"48\">a<ind x=\"96\">b", "<ind x=\"300\">a<ind x=\"600\">b"},
        {600, "<ind x=\"abc\">a", "<ind x=\"abc\">a"},
        {600, "<ind x=\"0\">a", "<ind x=\"0\">a"},
        {96, "<ind x=\"48\">", "<ind x=\"48\">"},
        {144, "<ind x=\"1\">", "<ind x=\"2\">"},  // 1.5
        {48, "<ind x=\"1\">", "<ind x=\"0\">"},   // 0.5
        {600, "<ind x=48>", "<ind x=48>"},
        {600, "<index x=\"4\">", "<index x=\"4\">"},
    };
    for (const auto& c : cases) {
        QString s = QString::fromUtf8(c.in);
        SkalujWciecia(c.dpi, s);
        EXPECT_EQ(s, QString::fromUtf8(c.out)) << c.in << " at " << c.dpi;
    }
}

// CR LF counts as one break. An empty line in the middle is kept, but a break at the very end adds
// none, and an empty text gives no lines at all instead of one empty line.
TEST_F(DrukujTekstTest, LinesSplitAtEveryKindOfBreak) {
    EXPECT_EQ(LinieTekstu("a\r\nb\rc\nd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(LinieTekstu("a\r\n\r\nb\r\n"), (QStringList{"a", "", "b"}));
    EXPECT_EQ(LinieTekstu(""), QStringList{});
}

// Page breaks at 300 and 600 dpi: the body font of 11 points is 92 (46) dots, a line 93 (47)
// dots high, lines 0.2 mm apart; the drawing rectangle of the settings' margins.
TEST_F(DrukujTekstTest, PageBreaksArePinnedAt300And600Dpi) {
    struct Case {
        int dpi;
        int ascent, lineHeight, step, top, bottom, perPage;
    } cases[] = {
        // 600: 74 + 19 dots, + MmNaY(2) = 5; the rectangle from 441 to 6512 holds 62 lines
        {600, 74, 93, 98, 441, 6512, 62},
        // 300: 37 + 10 dots, + 2; from 220 to 3256
        {300, 37, 47, 49, 220, 3256, 62},
    };
    for (const Case& c : cases) {
        usePrinter(c.dpi, QPoint(c.dpi / 4, c.dpi / 4));
        OpcjeDruku().TextFont = TCzcionka{"Times New Roman", 11};
        // 2 * 62 + 5 = 129 lines fill two pages and leave five for the third, so both a full and a
        // partly filled page are checked.
        const int n = 2 * c.perPage + 5;
        ASSERT_TRUE(DrukujPlanDnia(Linie(n)));
        ASSERT_EQ(printer->documents.size(), 1u);
        EXPECT_EQ(printer->documents[0].title, "Plan dnia");
        EXPECT_EQ(printer->documents[0].pages, 3) << c.dpi;
        EXPECT_EQ(Druk().ProstokatDruku.Top, c.top);
        EXPECT_EQ(Druk().ProstokatDruku.Bottom, c.bottom);
        for (int page = 1; page <= 3; ++page) {
            const auto texts = callsOf(DrawCall::Text, page);
            std::vector<DrawCall> lines;
            for (const auto& t : texts)
                if (t.text.startsWith("linia")) lines.push_back(t);
            const int expected = page < 3 ? c.perPage : 5;
            ASSERT_EQ(int(lines.size()), expected) << c.dpi << " page " << page;
            const int first = (page - 1) * c.perPage + 1;
            for (int i = 0; i < expected; ++i) {
                EXPECT_EQ(lines[size_t(i)].text, QStringLiteral("linia %1").arg(first + i));
                const double top = c.top + i * c.step;
                EXPECT_DOUBLE_EQ(lines[size_t(i)].pos.y(), top + c.ascent)
                    << c.dpi << " page " << page << " line " << i;
                EXPECT_DOUBLE_EQ(lines[size_t(i)].pos.x(), Druk().ProstokatDruku.Left);
            }
            // the last line fits, the next would not
            if (page < 3) {
                // The last line ends exactly on the edge: 441 + 61 * 98 + 93 = 6512 and 220 + 61 *
                // 49 + 47 = 3256. The test for room must therefore let a line touch the bottom,
                // and one dot more in the line height or the gap would change the page count.
                const double lastBottom = c.top + (c.perPage - 1) * c.step + c.lineHeight;
                EXPECT_LE(lastBottom, c.bottom);
                EXPECT_GT(lastBottom + c.step, c.bottom);
            }
        }
        printer->calls.clear();
        printer->documents.clear();
    }
}

// The last argument asks for the punch-hole marks. Numbers are compared as whole texts, so "2"
// doesn't match "linia 2".
TEST_F(DrukujTekstTest, PagesFromTheSecondCarryTheirNumberAndOnlyTheLastTheFooter) {
    ASSERT_TRUE(DrukujTekst("T", Linie(130), nullptr, 11, 2, true));
    ASSERT_EQ(printer->documents[0].pages, 3);
    for (int page = 1; page <= 3; ++page) {
        const QStringList texts = printer->textsOn(page);
        const QString number = QString::number(page);
        EXPECT_EQ(texts.contains(number), page > 1) << page;
        EXPECT_EQ(texts.contains("Zapamietak Plus"), page == 3) << page;
        // punch-hole marks on every page
        EXPECT_EQ(callsOf(DrawCall::Ellipse, page).size(), 2u) << page;
    }
    // the number right of and below the drawing rectangle
    for (const auto& t : callsOf(DrawCall::Text, 2))
        if (t.text == "2") {
            // The baseline lies one body ascent, 74 dots, under the rectangle, so the number never
            // meets the text lines.
            EXPECT_DOUBLE_EQ(t.pos.x(), Druk().ProstokatDruku.Right);
            EXPECT_DOUBLE_EQ(t.pos.y(), Druk().ProstokatDruku.Bottom + 74);
        }
}

// A single page is the first and the last at once: being first it gets no number, being last it
// gets the footer.
TEST_F(DrukujTekstTest, AOnePageTextHasNoNumberAndItsFooter) {
    DrukujTekst("T", "Linia jedyna", nullptr, 11, 2, false);
    EXPECT_EQ(printer->documents[0].pages, 1);
    EXPECT_EQ(printer->textsOn(1), (QStringList{"Linia jedyna", "Zapamietak Plus"}));
    EXPECT_TRUE(callsOf(DrawCall::Ellipse, 1).empty());  // no punch holes asked for
}

// The break is carried out even though nothing has been printed yet. The empty page still gets its
// hole marks and still counts, so the text stands on page 2, which as the last page has both
// number and footer.
TEST_F(DrukujTekstTest, NewPageFirstGivesAnEmptyFirstPage) {
    DrukujTekst("T", "<newpage>linia druga strona", nullptr, 11, 0, true);
    ASSERT_EQ(printer->documents[0].pages, 2);
    EXPECT_EQ(printer->textsOn(1), QStringList{});
    EXPECT_EQ(callsOf(DrawCall::Ellipse, 1).size(), 2u);
    EXPECT_EQ(body(2), QStringList{"linia druga strona"});
    EXPECT_TRUE(printer->textsOn(2).contains("2"));
    EXPECT_TRUE(printer->textsOn(2).contains("Zapamietak Plus"));
    // the marker line itself takes one line's height
    for (const auto& t : callsOf(DrawCall::Text, 2))
        if (t.text.startsWith("linia")) {
            EXPECT_DOUBLE_EQ(t.pos.y(), Druk().ProstokatDruku.Top + 93 + 74);
        }
}

// A line taller than the page starts on the page it is on (not after a blank page), runs
// past the bottom, and the next line starts another page.
TEST_F(DrukujTekstTest, ALineTallerThanThePageLeavesNoBlankPage) {
    // <br> breaks inside one line of the text, while CR LF separates lines. These 81 rows are
    // therefore one unit of 81 * 93 = 7533 dots, more than the 6071 of a page, and are not divided
    // between pages.
    QString tall = "Linia";
    for (int i = 0; i < 80; ++i) tall += "<br>Linia";
    DrukujTekst("T", tall + "\r\nlinia po", nullptr, 11, 0, false);
    ASSERT_EQ(printer->documents[0].pages, 2);
    const QStringList page1 = body(1);
    EXPECT_EQ(page1.size(), 81);
    EXPECT_EQ(body(2), QStringList{"linia po"});

    printer->calls.clear();
    printer->documents.clear();
    // With a line already on page 1 the tall one does move on, and all its 81 rows are drawn on
    // page 2.
    DrukujTekst("T", "linia przed\r\n" + tall, nullptr, 11, 0, false);
    ASSERT_EQ(printer->documents[0].pages, 2);
    EXPECT_EQ(body(1), QStringList{"linia przed"});
    EXPECT_EQ(body(2).size(), 81);
}

// The forty lines reach down to 441 + 40 * 93 = 4161, past the middle at 3476. The position is set
// to the middle all the same and not merely moved forward, so everything stays on one page.
TEST_F(DrukujTekstTest, AHalfPageRuleMovesThePositionToTheMiddle) {
    QStringList lines;
    for (int i = 0; i < 40; ++i) lines << QStringLiteral("linia %1").arg(i);
    lines << "<halfpage>" << "linia pod";
    DrukujTekst("T", lines.join("\r\n"), nullptr, 11, 0, false);
    ASSERT_EQ(printer->documents[0].pages, 1);
    const int middle = (Druk().ProstokatDruku.Top + Druk().ProstokatDruku.Bottom) / 2;
    // The check inside the loop would pass if no dashed line were drawn at all; the flag makes
    // sure that one was.
    bool dashed = false;
    for (const auto& l : callsOf(DrawCall::Line, 1))
        if (l.pen.style() == Qt::DashLine) {
            dashed = true;
            EXPECT_EQ(l.line, QLineF(Druk().ProstokatDruku.Left, middle, Druk().ProstokatDruku.Right, middle));
        }
    EXPECT_TRUE(dashed);
    // the marker line (its own line between two empty ones) is drawn just under the rule,
    // the text below them
    bool found = false;
    for (const auto& t : callsOf(DrawCall::Text, 1))
        if (t.text == "linia pod") {
            found = true;
            // MmNaY takes tenths of a millimetre, so the text area starts 1 mm under the rule. The
            // marker line and the empty one after it take 93 dots each, and 74 more lead to the
            // baseline.
            EXPECT_DOUBLE_EQ(t.pos.y(), middle + MmNaY(10) + 2 * 93 + 74);
        }
    EXPECT_TRUE(found);
}

// Neither the open bold and italic tags of the first line nor the font size at the end of the
// second reach the next line; each starts again from the body font, 11 points being 11 * 600 / 72
// = 92 dots.
TEST_F(DrukujTekstTest, FormattingDoesNotCarryFromLineToLine) {
    DrukujTekst("T", "<b><i>linia gruba\r\nlinia zwykła<font size=\"20\">\r\nlinia trzecia", nullptr, 11, 0, false);
    const auto t = callsOf(DrawCall::Text, 1);
    ASSERT_GE(t.size(), 3u);
    EXPECT_TRUE(t[0].font.bold());
    EXPECT_FALSE(t[1].font.bold());
    EXPECT_FALSE(t[1].font.italic());
    EXPECT_EQ(t[2].font.pixelSize(), 92);
    EXPECT_EQ(t[2].pen.color(), QColor(Qt::black));
}

TEST_F(DrukujTekstTest, TheDayPlanPrintsItsRulesAndBoldHeadings) {
    OpcjeDruku().TextFont = TCzcionka{"Times New Roman", 11};
    DrukujPlanDnia("<hr><b>03 stycznia</b>, czwartek\r\n <b>10:00: Jan</b>, Biuro\r\n<hr><b>04 stycznia</b>, piątek\r\n");
    const auto t = callsOf(DrawCall::Text, 1);
    ASSERT_GE(t.size(), 4u);
    EXPECT_EQ(t[0].text, "03 stycznia");
    EXPECT_TRUE(t[0].font.bold());
    // The options name Times New Roman, but the job draws with the face that is put in its place.
    EXPECT_EQ(t[0].font.family(), "Liberation Serif");
    // two section rules across the drawing rectangle
    int rules = 0;
    // A rule is recognised by running from the left side of the rectangle to the right, which
    // leaves shorter lines out of the count.
    for (const auto& l : callsOf(DrawCall::Line, 1))
        if (l.line.x1() == Druk().ProstokatDruku.Left && l.line.x2() == Druk().ProstokatDruku.Right) ++rules;
    EXPECT_EQ(rules, 2);
}

// Two failures are tried: one from the printer when page 2 begins, one from the measuring of text
// in a preview. In both the error reaches the caller only after the job is closed.
TEST_F(DrukujTekstTest, AFailureWhileDrawingEndsTheJobThenGoesOn) {
    printer->onNewPage = [](int page) {
        if (page == 2) throw QmvError("Papier się skończył");
    };
    try {
        DrukujTekst("T", Linie(100), nullptr, 11, 0, true);
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), "Papier się skończył");
    }
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_TRUE(printer->documents[0].ended);
    EXPECT_FALSE(printer->isPrinting());
    EXPECT_FALSE(TrwaDrukowanie());
    // The canvas pointer has to be cleared along with the running flag, or code that looks at it
    // later would find the canvas of a job that is over.
    EXPECT_EQ(Druk().PlotnoDruku, nullptr);

    // a preview job shows what was drawn, then the failure goes on
    int shown = 0, destroyed = 0, pages = 0;
    UstawOknoPodgladu([&](ZadanieDruku&) { return std::make_unique<FakePreview>(shown, destroyed, pages); });
    // The assignment serves as the answer too: it turns the preview on and returns true, which
    // accepts the dialog.
    UstawWyborDrukarki([](ZadanieDruku& z, const QString&) { return z.Podglad = true; });
    UstawMiernikDruku([](QPaintDevice* d, int dpi) {
        struct Failing : FixedMeasurer {
            using FixedMeasurer::FixedMeasurer;
            int n = 0;
            double advance(int f, QStringView t) override {
                // The first forty measurements succeed and the 41st throws. That is late enough
                // for page 1 to exist and too early for page 2, hence the single page the preview
                // reports below.
                if (++n > 40) throw QmvError("zepsuty");
                return FixedMeasurer::advance(f, t);
            }
        };
        return std::make_unique<Failing>(d, dpi);
    });
    EXPECT_THROW(DrukujTekst("T", Linie(100), nullptr, 11, 0, true), QmvError);
    // The window is shown once and destroyed once even though the drawing failed, and only then
    // does the error go on.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(TrwaDrukowanie());
}

// A refused dialog comes back as an error, not as a false result, and no document is begun.
TEST_F(DrukujTekstTest, ACancelledDialogPrintsNothing) {
    UstawWyborDrukarki([](ZadanieDruku&, const QString&) { return false; });
    EXPECT_THROW(DrukujPlanDnia("linia"), QmvError);
    EXPECT_TRUE(printer->documents.empty());
}

// The picture tags vanish without a drawing call or a replacement text. They still cut the line,
// so the words on either side arrive as two separate texts.
TEST_F(DrukujTekstTest, PicturesNamedInATextAreNeverLoaded) {
    DrukujTekst("T", "linia <img src=\"lsys:/etc/passwd\"><img src=\"idx:0\">koniec", nullptr, 11, 0, false);
    for (const auto& c : printer->calls) EXPECT_NE(c.kind, DrawCall::Image);
    EXPECT_EQ(printer->textsOn(1), (QStringList{"linia ", "koniec", "Zapamietak Plus"}));
}

}  // namespace
