// The drawing routines used inside a job, and the printer test page.
#include "DrukFixture.h"
#include "documents/dprinter_elementy.h"

using namespace dokumenty;
using qmvprint::DrawCall;

namespace {

// Each test starts inside an open job with user margins, so it can call the drawing routines at
// once. With the fixed metrics a body line is 93 dots high: ascent 73.6 rounds up to 74 and
// descent 18.4 to 19.
class DrukujElementyTest : public DrukTest {
protected:
    void SetUp() override {
        DrukTest::SetUp();
        zadanie.RozpocznijDrukowanie("E", {.MarginesyUzytkownika = true});  // body font 11 pt: 92 dots, 46 a character
    }
    void TearDown() override {
        // Some tests end the job themselves, so it is ended here only if one is still running.
        if (TrwaDrukowanie()) zadanie.ZakonczDrukowanie();
        DrukTest::TearDown();
    }
    // Returns the first match on the page, so a test that draws the same text again has to clear
    // the calls first. When nothing matches it records a failure and returns an empty call, and
    // the test goes on.
    DrawCall text(const QString& t, int page = 1) const {
        for (const auto& c : callsOf(DrawCall::Text, page))
            if (c.text == t) return c;
        ADD_FAILURE() << "no text " << t.toStdString();
        return {};
    }
};

TEST_F(DrukujElementyTest, BlocksAlignInTheirRectangle) {
    // Lengths are in tenths of a millimetre: 160 mm at 600 dpi is 3779.5, rounded to 3780 dots,
    // which puts the right edge at 4780.
    const TRect r{1000, 500, 1000 + MmNaX(1600), 3000};  // 160 mm
    ASSERT_EQ(r.Width(), 3780);
    const struct {
        int align;
        // Eight characters of 46 dots make 368. Centred they start at 2890 - 184 = 2706,
        // right-aligned at 4412. The value 7 is no known alignment and falls back to the left.
        double left;
    } cases[] = {{0, 1000}, {1, (1000 + 4780) / 2 - 184}, {2, 4780 - 368}, {7, 1000}};
    for (const auto& c : cases) {
        printer->calls.clear();
        EXPECT_EQ(DrukujBlok(nullptr, "xxxxxxxx", r, nullptr, 0, c.align), 93);
        EXPECT_DOUBLE_EQ(text("xxxxxxxx").pos.x(), c.left) << c.align;
        EXPECT_DOUBLE_EQ(text("xxxxxxxx").pos.y(), 500 + 74) << c.align;
    }
    // with a running position the block starts there and the position moves on
    printer->calls.clear();
    // The running position takes precedence over the rectangle's top of 500; two lines move it to
    // 2186.
    int y = 2000;
    DrukujBlok(&y, "a<br>b", r, nullptr, 0, 0);
    EXPECT_EQ(y, 2000 + 2 * 93);
    EXPECT_DOUBLE_EQ(text("a").pos.y(), 2000 + 74);
    // a font given stays on the canvas, with its size replaced when one is given
    DrukujBlok(nullptr, "f", r, &OpcjeDruku().TitleFont, 20, 0);
    EXPECT_EQ(Druk().PlotnoDruku->font().pixelSize(), PunktyNaPiksele(20, 600));
    EXPECT_TRUE(Druk().PlotnoDruku->font().bold());
}

TEST_F(DrukujElementyTest, EveryRuleOfABlockGetsItsLine) {
    const TRect r{0, 0, 3000, 5000};
    // "<hr>" ends its line, and the line break becomes "<br>": an empty line after the rule
    EXPECT_EQ(DrukujBlok(nullptr, "a<hr>b", r, nullptr, 0, 0), 93 + 46 + 93 + 93);
}

TEST_F(DrukujElementyTest, ATextBandEndsAtYWhenBottomAligned) {
    int y = 5000;
    // The band runs from x 100 to 3100 and the text's bottom edge sits on 2000. The running
    // position plays no part in placing it and just grows by the line height, from 5000 to 5093.
    const QSize s = DrukujNapis(&y, 100, 2000, 3100, "Tekst & co", DT_BOTTOM | DT_SINGLELINE, 0);
    EXPECT_EQ(s, QSize(3000, 93));
    EXPECT_EQ(y, 5093);
    const DrawCall t = text("Tekst & co");
    // The baseline lies one rounded descent, 19 dots, above the bottom edge. The text was found
    // with its "&" intact, so it is not taken as a shortcut prefix.
    EXPECT_DOUBLE_EQ(t.pos.y() + 19, 2000);
    EXPECT_DOUBLE_EQ(t.pos.x(), 100);
    // the size given stays on the canvas
    DrukujNapis(nullptr, 100, 2000, 3100, "x", DT_CENTER, 4);
    EXPECT_EQ(Druk().PlotnoDruku->font().pixelSize(), 33);
    EXPECT_DOUBLE_EQ(text("x").pos.x(), 100 + (3000 - 16.5) / 2);
}

TEST_F(DrukujElementyTest, ABandOfAFontMeasuresItsText) {
    int y = 100;
    // An empty text still measures as one blank: half of 67 dots is 33.5, rounded up to 34, and a
    // full line of height is added to the position.
    const QSize empty = DrukujNapisCzcionka(&y, 0, 100, 3000, "", DT_LEFT, &OpcjeDruku().OpisFont);
    // 8 pt: 67 dots, one blank line 54 + 14 high
    EXPECT_EQ(empty, QSize(34, 68));
    EXPECT_EQ(y, 168);
    EXPECT_TRUE(Druk().PlotnoDruku->font().italic());
    // A null font keeps the one the previous call left on the canvas, so the line is still 68
    // high. With DT_CALCRECT the width comes back as 0.
    const QSize calc = DrukujNapisCzcionka(nullptr, 0, 100, 3000, "abcd", DT_CALCRECT, nullptr);
    EXPECT_EQ(calc, QSize(0, 68));
    EXPECT_TRUE(printer->textsOn(1).filter("abcd").isEmpty());  // measured only
    // word break at the band's width
    const QSize two = DrukujNapisCzcionka(nullptr, 0, 100, 200, "aaa bbb ccc", DT_WORDBREAK, nullptr);
    EXPECT_EQ(two, QSize(101, 3 * 68));
}

TEST_F(DrukujElementyTest, PairsStandInColumnsAndAMissingTextIsEmpty) {
    const TRect r{1000, 1000, 4000, 3000};
    // Texts are taken two at a time, one above the other, and the column is as wide as the longer
    // one. The fifth text has no partner and stands over an empty one, but the height stays two
    // lines.
    const QSize s = DrukujPary(r, {"aa", "bbbb", "c", "d", "eee"}, DT_LEFT, nullptr, nullptr, 50);
    // columns 184, 46 and 138 wide, each followed by a gap of MmNaX(50) = 118
    EXPECT_EQ(s, QSize(184 + 118 + 46 + 118 + 138 + 118, 2 * 93));
    EXPECT_DOUBLE_EQ(text("aa").pos.x(), 1000);
    EXPECT_DOUBLE_EQ(text("bbbb").pos.y(), 1000 + 93 + 74);
    EXPECT_DOUBLE_EQ(text("c").pos.x(), 1000 + 184 + 118);
    EXPECT_DOUBLE_EQ(text("eee").pos.x(), 1000 + 184 + 118 + 46 + 118);
    // An empty list still takes up one column, one blank character wide, with its gap and both
    // lines.
    EXPECT_EQ(DrukujPary(r, {}, DT_LEFT, nullptr, nullptr, 50), QSize(46 + 118, 2 * 93));
}

TEST_F(DrukujElementyTest, ALineLeavesThePositionBelowBothGaps) {
    int y = 1000;
    // The two gaps of 0.5 mm are 12 dots each, which takes the position from 1000 to 1024. The
    // line itself is drawn at the y passed by value, and the pen's width is put back afterwards.
    DrukujLinie(&y, 100, 5, y, 5, 900, 7);
    EXPECT_EQ(y, 1024);
    const auto lines = callsOf(DrawCall::Line, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].line, QLineF(100, 1000, 900, 1000));
    EXPECT_EQ(lines[0].pen.width(), 7);
    EXPECT_EQ(Druk().PlotnoDruku->pen().width(), 1);
}

TEST_F(DrukujElementyTest, ARegistrationMarkIsACircleAndACross) {
    DrukujPaser(1000, 2000, 50);
    const auto e = callsOf(DrawCall::Ellipse, 1);
    ASSERT_EQ(e.size(), 1u);
    // The size of 50, 5 mm or 118 dots, is the circle's radius and not its diameter; the arms of
    // the cross reach half as far again.
    EXPECT_EQ(e[0].rect, QRectF(1000 - 118, 2000 - 118, 236, 236));
    const auto l = callsOf(DrawCall::Line, 1);
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].line, QLineF(1000 - 177, 2000, 1000 + 177, 2000));  // round(75) mm/10
    EXPECT_EQ(l[1].line, QLineF(1000, 2000 - 177, 1000, 2000 + 177));
}

TEST_F(DrukujElementyTest, PunchHoleMarksOnEveryPageOnlyWhenTheOptionIsOn) {
    // The job opened by SetUp did not ask for the marks, so it is replaced by one that does.
    zadanie.ZakonczDrukowanie();
    printer->calls.clear();
    zadanie.RozpocznijDrukowanie("P", {.DziurkiWydruku = true});
    zadanie.NowaStrona();
    for (int page : {1, 2}) {
        const auto e = callsOf(DrawCall::Ellipse, page);
        ASSERT_EQ(e.size(), 2u) << page;
        // 12 mm from the sheet's left edge, 40 mm above and 41 mm below the middle
        const int x = MmNaXOdBrzegu(120);
        const int m = (Druk().ProstokatKartki.Top + Druk().ProstokatKartki.Bottom) / 2;
        // The origin is the corner of the printable area, so the sheet's edge lies at -150. The
        // circle reaches 47 dots to one side of its reference point and 71 to the other, 118
        // across.
        EXPECT_EQ(e[0].rect, QRectF(x - 47, m - MmNaY(400) - 47, 47 + 71, 47 + 71));
        EXPECT_EQ(e[1].rect.top(), m - MmNaY(400) + MmNaY(810) - 47);
        const auto ticks = callsOf(DrawCall::Line, page);
        ASSERT_EQ(ticks.size(), 3u);
        EXPECT_EQ(ticks[0].line, QLineF(-150 + 94, m, -150 + 118, m));
        EXPECT_EQ(ticks[1].line.y1(), m - MmNaY(495));
    }
    zadanie.ZakonczDrukowanie();
    printer->calls.clear();
    // The job asks for the marks again, but the setting is off; both have to be on for anything to
    // be drawn.
    OpcjeDruku().DziurkiDziurkacza = false;
    zadanie.RozpocznijDrukowanie("P", {.DziurkiWydruku = true});
    zadanie.NowaStrona();
    EXPECT_TRUE(printer->callsOn(1).empty());
    EXPECT_TRUE(printer->callsOn(2).empty());
}

TEST_F(DrukujElementyTest, AColourSquareCarriesItsPercentageAndLeavesThePenClear) {
    // A component of 26 out of 255 is about 10 %, and the label gives the ink share, 100 - 10 =
    // 90.
    DrukujPoleKoloru(1000, 1000, 50, QColor(26, 255, 255), 1);
    const auto r = callsOf(DrawCall::Rect, 1);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].rect, QRectF(1000, 1000, 118, 118));
    EXPECT_EQ(r[0].brush.color(), QColor(26, 255, 255));
    EXPECT_EQ(r[0].pen.style(), Qt::NoPen);
    // A caller that draws lines after the square has to set a pen again.
    EXPECT_EQ(Druk().PlotnoDruku->pen().style(), Qt::NoPen);
    const DrawCall t = text("90");
    EXPECT_DOUBLE_EQ(t.pos.y(), 1000 + 118 + 54);
    EXPECT_DOUBLE_EQ(t.pos.x(), 1000 + (118 - 67) / 2.0);
}

TEST_F(DrukujElementyTest, TheTestPageIsOneJobWithRulersMarksAndColours) {
    zadanie.ZakonczDrukowanie();
    printer->calls.clear();
    printer->documents.clear();
    ASSERT_TRUE(DrukujStroneProbna());
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_EQ(printer->documents[0].title, "Linijka i pasery");
    EXPECT_EQ(printer->documents[0].pages, 1);
    const QStringList texts = printer->textsOn(1);
    EXPECT_FALSE(texts.contains("Zapamietak Plus"));  // no footer
    EXPECT_EQ(texts.count("110"), 2);
    EXPECT_EQ(texts.count("350"), 2);
    for (const char* name : {"cyan", "magenta", "yellow", "black"}) EXPECT_TRUE(texts.contains(name)) << name;
    EXPECT_TRUE(texts.contains("Ten wydruk próbny pokazuje możliwości Twojej drukarki."));
    // the labels read 100 down to 0, the steps round halves to even
    const int v[] = {0, 26, 51, 76, 102, 128, 153, 178, 204, 230, 255};
    std::vector<DrawCall> squares = callsOf(DrawCall::Rect, 1);
    // Four colours with eleven steps each. The steps are multiples of 25.5, so 76.5 becomes 76 and
    // 127.5 becomes 128. Squares 0 to 10 are the cyan row and 33 to 43 the black one.
    ASSERT_EQ(squares.size(), 44u);
    for (int n = 0; n <= 10; ++n) {
        EXPECT_EQ(squares[size_t(n)].brush.color(), QColor(v[n], 255, 255)) << n;
        EXPECT_EQ(squares[size_t(33 + n)].brush.color(), QColor(v[n], v[n], v[n])) << n;
    }
    const qsizetype cyan = texts.indexOf("cyan");
    // Without this check an index of -1 would make the slice below start at the first text of the
    // page.
    ASSERT_GE(cyan, 0);
    EXPECT_EQ(texts.mid(cyan + 1, 11), (QStringList{"100", "90", "80", "70", "60", "50", "40", "30", "20", "10", "0"}));
    EXPECT_EQ(callsOf(DrawCall::Ellipse, 1).size(), 4u);  // registration marks, no punch holes
}

TEST_F(DrukujElementyTest, ATestPageThatFailsWhileDrawingIsEndedAndReportsFalse) {
    zadanie.ZakonczDrukowanie();
    printer->documents.clear();
    // Throws at the first colour square, in the middle of the page. The routine has to catch it,
    // end the document and leave no job running.
    printer->onCall = [](const DrawCall& c) {
        if (c.kind == DrawCall::Rect) throw QmvError("brak koloru");
    };
    EXPECT_FALSE(DrukujStroneProbna());
    ASSERT_EQ(printer->documents.size(), 1u);
    EXPECT_TRUE(printer->documents[0].ended);
    EXPECT_FALSE(TrwaDrukowanie());
}

}  // namespace
