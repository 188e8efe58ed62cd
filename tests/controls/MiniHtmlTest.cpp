/*
 * Checks the small HTML engine in three stages: parsing into runs, styles, images and hidden text;
 * layout into lines and positions; and drawing, measuring and hit testing through the functions
 * that widgets call. The layout tests use a fake measurer with characters of fixed width, so
 * expected numbers can be worked out by hand, at 10 pixels a character for the base font. The
 * drawing tests use real fonts, and therefore compare counts of coloured pixels, ratios or two
 * pictures rather than exact glyph positions. Helpers build options, find a run's style by its
 * text, and keep a document together with its layout.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "common/QmvTestEnv.h"
#include "controls/MiniHtml.h"
#include "platform/QmvColors.h"
#include "platform/QmvFonts.h"

using namespace minihtml;

namespace {

// Every character is as wide as the font's point size; ascent 0.8 and descent 0.2 of it.
class FakeMeasurer : public Measurer {
public:
    // The handle returned is the position in sizes, and the other methods index with it unchecked,
    // so a font has to be added before it is measured.
    int addFont(const QFont& f) override {
        sizes.push_back(f.pointSizeF());
        return int(sizes.size()) - 1;
    }
    double ascent(int f) override { return sizes[f] * 0.8; }
    double descent(int f) override { return sizes[f] * 0.2; }
    double advance(int f, QStringView t) override { return sizes[f] * t.size(); }
    std::vector<double> sizes;
};

// The size of 10 points is what the expected widths and heights below are built on.
QFont BaseFont(bool bold = false) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10);
    f.setBold(bold);
    return f;
}

// Owns the pieces one layout test needs. The document and the measurer are declared before the
// layout, so they exist when it is built and are destroyed after it.
struct Laid {
    HtmlDocument doc;
    FakeMeasurer m;
    std::unique_ptr<Layout> layout;
    Laid(QStringView html, double width, Options o = {}) : doc(HtmlDocument::parse(html)) {
        layout = std::make_unique<Layout>(doc, BaseFont(), width, o, m);
    }
    // Lets a test write l->lineCount() and reach the layout directly.
    Layout* operator->() { return layout.get(); }
};

// Starts from default options and lets the caller's lambda change a few, so a test names only the
// settings it is about.
template <class F>
Options With(F f) {
    Options o;
    f(o);
    return o;
}

// The style of the text run that holds the given text.
const Style* StyleOf(const HtmlDocument& d, const QString& text) {
    // The text has to equal a whole run, not a part of one, and the first match wins. The pointer
    // refers into the document, which must outlive it; nullptr means that no run has this text.
    for (const Item& it : d.items)
        if (it.kind == ItemKind::Text && it.text == text) return &d.styles[it.style];
    return nullptr;
}

}  // namespace

// The style flags have three states: 1 for switched on, 0 for switched off, and -1 for not
// mentioned, as the hidden text test shows. Tag names are matched without regard to case, and a
// line break leaves the style as it was, so "next" is still bold.
TEST(MiniHtmlParse, StyleTagsSwitchOnAndOffAndClosingTagsTurnOffEvenUnmatched) {
    const HtmlDocument d = HtmlDocument::parse(
        u"<b>B</b>n<i>I</i><u>U</u><S>S</S></b>x<B>up<Br>next</B>");
    EXPECT_EQ(d.visibleText(), u"BnIUSxup\nnext");
    EXPECT_EQ(StyleOf(d, "B")->bold, 1);
    EXPECT_EQ(StyleOf(d, "n")->bold, 0);
    EXPECT_EQ(StyleOf(d, "I")->italic, 1);
    EXPECT_EQ(StyleOf(d, "U")->underline, 1);
    EXPECT_EQ(StyleOf(d, "S")->strike, 1);
    EXPECT_EQ(StyleOf(d, "x")->bold, 0);  // an unmatched </b> switches bold off
    EXPECT_EQ(StyleOf(d, "up")->bold, 1);
    EXPECT_EQ(StyleOf(d, "next")->bold, 1);
}

// The numeric forms 263 and x107 name the same character, ć. A carriage return with line feed
// shrinks to one blank, as does a tab, whereas runs of ordinary blanks keep their length. Unknown
// entities and stray < or & characters stay as typed.
TEST(MiniHtmlParse, EntitiesControlCharactersAndLoneMarkupCharacters) {
    struct Case {
        const char16_t* html;
        const char16_t* visible;
    } cases[] = {
        {u"&lt;b&gt; &amp; &quot;x&quot;", u"<b> & \"x\""},
        {u"&#263;&#x107;&nbsp;&euro;&copy;", u"ćć\u00A0€©"},
        {u"a & b &unknown; &", u"a & b &unknown; &"},
        {u"x < 5 <> 3", u"x < 5 <> 3"},
        {u"zażółć\r\ngęślą\tjaźń", u"zażółć gęślą jaźń"},
        {u"   trzy   spacje   ", u"   trzy   spacje   "},  // blanks are kept
        {u"a<!-- komentarz -->b", u"ab"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlDocument::parse(c.html).visibleText(), QString::fromUtf16(c.visible)) << QString::fromUtf16(c.html).toStdString();
}

// An unknown tag is dropped but the text inside it stays, so the x between the SCRIPT tags is
// kept. A tag cut off at the end of the input disappears with its attributes, and closing tags
// that were not opened do no harm.
TEST(MiniHtmlParse, UnknownAndCutTagsDrawNothing) {
    struct Case {
        const char16_t* html;
        const char16_t* visible;
    } cases[] = {
        {u"<SCRIPT>x</SCRIPT><half><newpage><info>y", u"xy"},
        {u"<center>c<left>l<righthalf>", u"cl"},
        {u"<textfont>tekst<opisfont>opis", u"tekstopis"},  // no hook installed
        {u"abc<b", u"abc"},
        {u"abc<a href=\"http://cut", u"abc"},
        {u"abc<font color=\"clRed", u"abc"},
        {u"</font></a></p></z></i>tekst", u"tekst"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HtmlDocument::parse(c.html).visibleText(), QString::fromUtf16(c.visible)) << QString::fromUtf16(c.html).toStdString();
}

TEST(MiniHtmlParse, HiddenTextIsCarriedButNotDrawn) {
    const HtmlDocument d =
        HtmlDocument::parse(u"<b>Plik</b> w folderze<z>/home/ala/plik.dat</z> <a href=\"x\">Usuń</a>");
    EXPECT_EQ(d.visibleText(), u"Plik w folderze Usuń");
    // The content of the z tag is kept apart from the visible text, so a caller can attach a value
    // to a line without showing it.
    EXPECT_EQ(d.hidden, u"/home/ala/plik.dat");
    // markup inside the hidden part changes nothing after it
    const HtmlDocument d2 = HtmlDocument::parse(u"<z><b>x</z>y");
    EXPECT_EQ(d2.visibleText(), u"y");
    // The <b> was opened inside the hidden part, so it must not leak out: -1 says that bold was
    // not touched for y.
    EXPECT_EQ(StyleOf(d2, "y")->bold, -1);
}

// Font tags nest: an inner tag changes what it names and inherits the rest, and its closing tag
// brings back the outer style. Hence R is red and still Arial, while the a after it has no colour
// again. A colour that cannot be read leaves the colour unset.
TEST(MiniHtmlParse, FontTagColoursFacesAndSizes) {
    const HtmlDocument d = HtmlDocument::parse(
        u"<br><font color=\"clWhite\" bgcolor=\"#CF8A45\"><b>   Tytuł   </b></font>   tekst"
        u"<font face=\"Arial\" size=\"12\">A<font color=\"clRed\">R</font>a</font>"
        u"<font size=\"7\" color=\"#1d5287\">m</font><font color=\"clBtnFace\">f</font>"
        u"<font color=\"nonsense\">n</font>");
    const Style* bar = StyleOf(d, "   Tytuł   ");
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->color, QColor(255, 255, 255));
    // In the # notation the pairs stand for red, green and blue in that order.
    EXPECT_EQ(bar->bgColor, QColor(0xCF, 0x8A, 0x45));
    EXPECT_EQ(bar->bold, 1);
    EXPECT_FALSE(StyleOf(d, "   tekst")->bgColor.isValid());
    EXPECT_EQ(StyleOf(d, "A")->face, u"Arial");
    EXPECT_EQ(StyleOf(d, "A")->pointSize, 12);
    EXPECT_EQ(StyleOf(d, "R")->color, QColor(255, 0, 0));
    EXPECT_EQ(StyleOf(d, "R")->face, u"Arial");  // nested font keeps the outer face
    EXPECT_FALSE(StyleOf(d, "a")->color.isValid());
    EXPECT_EQ(StyleOf(d, "m")->pointSize, 7);
    EXPECT_EQ(StyleOf(d, "m")->color, QColor(0x1D, 0x52, 0x87));
    EXPECT_EQ(StyleOf(d, "f")->color, ColorToQColor(clBtnFace));
    EXPECT_FALSE(StyleOf(d, "n")->color.isValid());
}

TEST(MiniHtmlParse, ImagesOnlyFromTheImageListOrFileIcons) {
    const HtmlDocument d = HtmlDocument::parse(
        u"<IMG src=\"idx:2\"><img src=\"lsys:/usr/bin/ls\"><img src=\"ssys:/etc/hosts\">"
        u"<img src=\"/etc/passwd\"><img src=\"file:///etc/passwd\"><img src=\"http://x/y.png\">"
        u"<img src=\"idx:-1\"><img src=\"idx:abc\">");
    // Of the eight tags three are kept: the list index and the two icon forms. Plain paths, file
    // and web addresses, a negative index and one that is not a number are dropped while parsing,
    // so they do not reach layout or drawing.
    ASSERT_EQ(d.images.size(), 3u);
    EXPECT_EQ(d.images[0].kind, ImageRef::Index);
    EXPECT_EQ(d.images[0].index, 2);
    EXPECT_EQ(d.images[1].kind, ImageRef::LargeIcon);
    EXPECT_EQ(d.images[1].path, u"/usr/bin/ls");
    EXPECT_EQ(d.images[2].kind, ImageRef::SmallIcon);
}

TEST(MiniHtmlParse, FontTagHookFillsPrintFonts) {
    // The hook gets the tag name in lower case, as <TitleFont> matches "titlefont" here. It fills
    // the font and returns true for a tag it knows; with false the tag is treated as unknown.
    FontTagHook old = SetFontTagHook([](const QString& tag, QFont& f) {
        if (tag != u"titlefont") return false;
        f = QFont(QStringLiteral("Tahoma"));
        f.setPointSize(12);
        f.setBold(true);
        return true;
    });
    const HtmlDocument d = HtmlDocument::parse(u"<TitleFont>Tytuł<textfont> dalej</font>po");
    // The hook is global, so the old one is put back right after parsing and before the
    // assertions, since a failed ASSERT leaves the test early and would otherwise keep this hook
    // for the tests that follow.
    SetFontTagHook(old);
    const Style* title = StyleOf(d, QStringLiteral("Tytuł dalej"));  // unknown tag: one run
    ASSERT_TRUE(title);
    EXPECT_EQ(title->face, u"Tahoma");
    EXPECT_EQ(title->pointSize, 12);
    EXPECT_EQ(title->bold, 1);
    ASSERT_TRUE(StyleOf(d, "po"));
    // A point size of 0 means that the run sets none and the base font applies.
    EXPECT_EQ(StyleOf(d, "po")->pointSize, 0);  // </font> closes the tag's font
}

TEST(MiniHtmlLayout, WordWrapKeepsBlanksWithTheWordBeforeAndHeightIsNotCapped) {
    Laid l(u"aaa bbb ccc", 75);
    ASSERT_EQ(l->lineCount(), 2);
    // "aaa bbb " would be 80 wide, more than the 75 allowed, but the blank at the end does not
    // count. The line therefore fits with 70, and that is also the width reported for the layout.
    EXPECT_EQ(l->lineText(0), u"aaa bbb ");
    EXPECT_EQ(l->lineText(1), u"ccc");
    EXPECT_EQ(l->size(), QSizeF(70, 20));

    Laid many(QStringLiteral("słowo ").repeated(50), 100);
    // One word takes 50, and two with the blank between them 110, which is over 100. So the fifty
    // words give fifty lines of 10.
    EXPECT_EQ(many->size().height(), 500);  // one word a line
    EXPECT_EQ(many->lineCount(), 50);

    Laid nowrap(u"aaa bbb ccc", 75, With([&](Options& o) { o.wordWrap = false; }));
    EXPECT_EQ(nowrap->lineCount(), 1);

    Laid longWord(u"x abcdefghijkl y", 50);  // a word wider than the line stands alone
    ASSERT_EQ(longWord->lineCount(), 3);
    // The word is 120 wide on a line of 50. Without breakLongWords it is not split but runs over
    // the width, and it keeps its trailing blank.
    EXPECT_EQ(longWord->lineText(1), u"abcdefghijkl ");

    // Where the text asks for it, a word wider than the line is broken where the line ends,
    // so none of it is cut off; a path breaks after its last separator that fits.
    struct Case {
        const char16_t* html;
        double width;
        std::vector<std::u16string> lines;
    } cases[] = {
        {u"x abcdefghijkl y", 50, {u"x ", u"abcde", u"fghij", u"kl y"}},
        {u"Plik: /home/ala/kopie/qmvKopia.cab", 120,
         {u"Plik: ", u"/home/ala/", u"kopie/", u"qmvKopia.cab"}},
        {u"c:\\dane\\bardzo\\x.dat", 100, {u"c:\\dane\\", u"bardzo\\", u"x.dat"}},
    };
    // In the first case five characters fit in 50, so the word falls into abcde, fghij and kl, and
    // y still joins the last piece. In the path case twelve fit in 120, yet the break comes after
    // the tenth, at the slash of "/home/ala/"; the file name is exactly twelve long and stays
    // whole.
    for (const Case& c : cases) {
        Laid l(c.html, c.width, With([&](Options& o) { o.breakLongWords = true; }));
        std::vector<std::u16string> lines;
        for (int i = 0; i < l->lineCount(); ++i) {
            lines.push_back(l->lineText(i).toStdU16String());
            EXPECT_LE(l->lineRect(i).width(), c.width) << i;
        }
        EXPECT_EQ(lines, c.lines) << QString::fromUtf16(c.html).toStdString();
    }
}

// A <br> ends a line, so one at the very end adds no empty line, while two in a row leave one
// between them. A rule counts as a line of half height: 10 + 5 + 10 gives 25. With mixed sizes the
// taller run sets the height, 20 for the last case.
TEST(MiniHtmlLayout, BreaksRulesAndParagraphs) {
    struct Case {
        const char16_t* html;
        int lines;
        double height;
    } cases[] = {
        {u"", 0, 0},
        {u"a", 1, 10},
        {u"a<br>", 1, 10},
        {u"<br>", 1, 10},
        {u"a<br><br>b", 3, 30},
        {u"a<hr>b", 3, 25},          // rule: half a line
        {u"a<br><hr>", 2, 15},
        {u"<p align=\"alCenter\">a</p>b", 2, 20},
        {u"a<p>b", 2, 20},
        {u"<font size=\"20\">A</font>b", 1, 20},
    };
    for (const Case& c : cases) {
        Laid l(c.html, 100);
        EXPECT_EQ(l->lineCount(), c.lines) << QString::fromUtf16(c.html).toStdString();
        EXPECT_EQ(l->size().height(), c.height) << QString::fromUtf16(c.html).toStdString();
    }
}

// The text "ab" is 20 wide in a line of 100, so centring shifts it by (100 - 20) / 2 = 40 and
// right alignment by 80. Two blanks after it change nothing. The last line is the one checked,
// which lets one case show that the alignment stops at </p>.
TEST(MiniHtmlLayout, AlignmentIgnoresTrailingBlanks) {
    struct Case {
        const char16_t* html;
        double shift;
    } cases[] = {
        {u"ab", 0},
        {u"<p align=\"alCenter\">ab  ", 40},
        {u"<P align=\"center\">ab", 40},
        {u"<p align=\"alRight\">ab", 80},
        {u"<p align=\"alRight\">ab</p>cd", 0},  // second line: alignment ends with </p>
        {u"<p align=\"alLeft\" bgcolor=\"#F0F2E3\">ab", 0},
    };
    for (const Case& c : cases) {
        Laid l(c.html, 100);
        EXPECT_EQ(l->lineRect(l->lineCount() - 1).left(), c.shift) << QString::fromUtf16(c.html).toStdString();
    }
    // The alignment from the options applies to text that has no paragraph tag of its own.
    Laid centred(u"ab", 100, With([&](Options& o) { o.align = Align::Center; }));
    EXPECT_EQ(centred->lineRect(0).left(), 40);
}

TEST(MiniHtmlLayout, IndentMovesThePenAndScales) {
    Laid l(u"saldo:<ind x=\"125\">100,00 zł", 400);
    // The tag sets the pen to an absolute position: "saldo:" ends at 60, the pen jumps to 125, and
    // nine characters follow, which gives 215.
    EXPECT_EQ(l->size().width(), 125 + 9 * 10);
    EXPECT_EQ(l->anchorAt(QPointF(1, 1)), QString());
    Laid scaled(u"a<IND x=\"50\">b", 400, With([&](Options& o) { o.scale = 2.0; }));
    // The scale doubles the indent from 50 to 100, while characters keep 10 because the fake
    // measurer looks only at the point size.
    EXPECT_EQ(scaled->size().width(), 110);
    Laid past(u"abcdefghij<ind x=\"20\">k", 400);  // the pen never moves back
    // The ten characters already reach 100, past the indent of 20, so the tag has no effect and k
    // ends at 110.
    EXPECT_EQ(past->size().width(), 110);
    Laid bad(u"a<ind x=\"abc\">b", 400);
    // An indent that is not a number is ignored, leaving the two characters side by side.
    EXPECT_EQ(bad->size().width(), 20);
}

TEST(MiniHtmlLayout, HiddenTextTakesNoRoomAndImagesDo) {
    Laid hidden(u"a<z>ukryte</z>b", 400);
    EXPECT_EQ(hidden->size().width(), 20);

    QPixmap sq(16, 16);
    sq.fill(Qt::red);
    const QList<QPixmap> images{sq, sq};
    Laid img(u"<img src=\"idx:1\">a<img src=\"idx:7\">", 400, With([&](Options& o) { o.images = &images; }));
    // The width is 16 for the picture and 10 for the letter; index 7 is outside the list and,
    // without a size of its own, adds nothing. The picture's bottom is level with the text's, 2
    // below the baseline and 14 above it, so the line is 16 high.
    EXPECT_EQ(img->size(), QSizeF(26, 16));  // picture on the text's descent line
    Laid noList(u"<img src=\"idx:0\">a", 400);
    // With no image list the tag takes no room, and the line has the size of its one letter.
    EXPECT_EQ(noList->size(), QSizeF(10, 10));
    Laid icon(u"<img src=\"lsys:/usr/bin/env\">", 400);
    EXPECT_EQ(icon->size().width(), 32);
}

TEST(MiniHtmlLayout, AnchorHitTest) {
    // "x " = 20 px, then the link 40 px, then " y"
    Laid l(u"x <a href=\"http://qmv.example/\">link</a> y<br><A HREF=\"R:12\">dwa</A>", 400);
    // The link covers 20 to 60, so 25 and 59 hit while 15 and 61 miss. The second line lies
    // between 10 and 20, which is why y = 15 finds the other link and y = 25 none.
    EXPECT_EQ(l->anchorAt(QPointF(25, 5)), u"http://qmv.example/");
    EXPECT_EQ(l->anchorAt(QPointF(59, 9)), u"http://qmv.example/");
    EXPECT_EQ(l->anchorAt(QPointF(15, 5)), QString());
    EXPECT_EQ(l->anchorAt(QPointF(61, 5)), QString());
    EXPECT_EQ(l->anchorAt(QPointF(5, 15)), u"R:12");
    EXPECT_EQ(l->anchorAt(QPointF(5, 25)), QString());
    Laid centred(u"<p align=\"alCenter\"><a href=\"T\">ab</a>", 100);
    // Centred, the link covers 40 to 60. The empty space to its left belongs to the line but not
    // to the link.
    EXPECT_EQ(centred->anchorAt(QPointF(5, 5)), QString());
    EXPECT_EQ(centred->anchorAt(QPointF(45, 5)), u"T");
}

// Real fonts from here on.

namespace {

// Filled at once, because a new QImage of a given size holds uninitialised pixels.
QImage Canvas(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    return img;
}

// Pixels near a colour (text is antialiased).
int CountColour(const QImage& img, QColor c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            // All three channels have to be within 90 of the colour asked for. White differs from
            // pure red by 255 in two of them, so the background is not counted.
            if (std::abs(p.red() - c.red()) < 90 && std::abs(p.green() - c.green()) < 90 &&
                std::abs(p.blue() - c.blue()) < 90)
                ++n;
        }
    return n;
}

}  // namespace

TEST(MiniHtmlDraw, DrawsColoursClipsAndLeavesThePainterAsItWas) {
    QImage img = Canvas(200, 60);
    QPainter p(&img);
    QFont font = DefaultFormFont();
    p.setFont(font);
    p.setPen(Qt::black);
    const QString html = QStringLiteral(
        "<p bgcolor=\"#FFFF00\"><font color=\"clRed\">czerwony</font> <font bgcolor=\"#00FF00\">tło</font>"
        "<br><a href=\"http://x\">link</a> jest długi i zawija się wiele razy wiele razy");
    // The rectangle is only 12 high, so later lines are clipped, yet the size returned covers the
    // whole text. Callers can thus learn how much room it would need.
    const QSize extent = DrawHtml(p, html, QRect(10, 10, 150, 12),
                                  With([&](Options& o) { o.linkColor = QColor(0, 0, 255); }));
    // The painter's state is read before end(), as a painter that is no longer active has none to
    // compare.
    EXPECT_EQ(p.font(), font);
    EXPECT_EQ(p.pen().color(), QColor(Qt::black));
    p.end();
    img.save(TestOutputDir() + "/minihtml-clip.png");
    EXPECT_GT(extent.height(), 40);  // measured beyond the rectangle
    EXPECT_GT(CountColour(img, QColor(255, 0, 0)), 10);
    EXPECT_GT(CountColour(img, QColor(0, 255, 0)), 50);
    EXPECT_EQ(img.pixelColor(158, 15), QColor(255, 255, 0));  // the paragraph's band is as wide as the rectangle
    EXPECT_EQ(CountColour(img, QColor(0, 0, 255)), 0);  // the link line lies below the clip
    // nothing outside the rectangle
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            if (!QRect(10, 10, 150, 12).contains(x, y)) {
                ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
            }
        }
    }
}

// A picture index the caller's list lacks (or no list at all) takes the room its tag asks
// for and draws nothing, as it measures nothing.
TEST(MiniHtmlDraw, PictureIndexOutsideTheImageListDrawsNothing) {
    QPixmap sq(8, 8);
    sq.fill(Qt::red);
    const QList<QPixmap> images{sq, sq, sq};
    const QString html = QStringLiteral(
        "<img src=\"idx:2\"><img src=\"idx:3\" width=\"10\" height=\"10\"><img src=\"idx:2147483647\" "
        "width=\"10\" height=\"10\">x");
    // The cast gives both entries one pointer type, which the loop over a braced list requires; a
    // bare nullptr would not compile.
    for (const QList<QPixmap>* list : {&images, static_cast<const QList<QPixmap>*>(nullptr)}) {
        QImage img = Canvas(120, 30);
        QPainter p(&img);
        p.setFont(BaseFont());
        p.setPen(Qt::black);
        const QSize extent = DrawHtml(p, html, QRect(0, 0, 120, 30), With([&](Options& o) { o.images = list; }));
        p.end();
        // The two missing pictures each take the 10 pixels their tags ask for, with or without a
        // list.
        EXPECT_GE(extent.width(), 20);
        // The one picture that exists is 8 by 8 and plain red, hence exactly 64 pixels; without a
        // list there are none.
        EXPECT_EQ(CountColour(img, QColor(255, 0, 0)), list ? 64 : 0);
    }
}

TEST(MiniHtmlDraw, SelectedTextUsesOneColourAndLinksTheLinkColour) {
    auto draw = [](bool selected) {
        QImage img = Canvas(200, 20);
        QPainter p(&img);
        p.setFont(DefaultFormFont());
        DrawHtml(p, QStringLiteral("<font color=\"clRed\">abc</font> <a href=\"x\">link</a>"),
                 img.rect(),
                 With([&](Options& o) { o.textColor = QColor(0, 128, 0); o.linkColor = QColor(0, 0, 255); o.selected = selected; }));
        return img;
    };
    const QImage normal = draw(false), selected = draw(true);
    EXPECT_GT(CountColour(normal, QColor(255, 0, 0)), 5);
    EXPECT_GT(CountColour(normal, QColor(0, 0, 255)), 5);
    // When selected, the font tag's red and the link's blue both give way to the text colour,
    // which keeps the words readable on a highlight.
    EXPECT_EQ(CountColour(selected, QColor(255, 0, 0)), 0);
    EXPECT_EQ(CountColour(selected, QColor(0, 0, 255)), 0);
    EXPECT_GT(CountColour(selected, QColor(0, 128, 0)), 10);
}

// A no-break space (between the thousands of a number in a message) joins its neighbours: a
// line never breaks there, and it is measured and drawn as a blank.
TEST(MiniHtmlDraw, NoBreakSpaceNeverBreaksALineAndShowsAsABlank) {
    // The number with its full stop is twelve characters, 120 of the 130 allowed. If the joined
    // blanks were break points, the first 999 would still fit on line one, since "od 2 do 999" is
    // only 110 wide.
    Laid l(u"od 2 do 999\u00A0999\u00A0999.", 130);
    ASSERT_EQ(l->lineCount(), 2);
    EXPECT_EQ(l->lineText(0), u"od 2 do ");
    EXPECT_EQ(l->lineText(1), u"999\u00A0999\u00A0999.");

    const QFont font = DefaultFormFont();
    auto draw = [&](const QString& html) {
        QImage img = Canvas(120, 20);
        QPainter p(&img);
        p.setFont(font);
        p.setPen(Qt::black);
        DrawHtml(p, html, img.rect());
        return img;
    };
    const QString blanks = QStringLiteral("999 999 999"), joined = QStringLiteral("999\u00A0999\u00A0999");
    EXPECT_EQ(MeasureHtml(joined, font, 1000), MeasureHtml(blanks, font, 1000));
    // Two whole pictures are compared, so the joined text has to match the ordinary one pixel for
    // pixel.
    EXPECT_EQ(draw(joined), draw(blanks));
}

TEST(MiniHtmlDraw, MeasureAndHitTestAgreeWithDrawing) {
    const QFont font = DefaultFormFont();
    const QString html = QStringLiteral("Strona: <a href=\"https://qmv.example/\">qmv.example</a>");
    const QSize wide = MeasureHtml(html, font, 400);
    const QSize narrow = MeasureHtml(html, font, 60);
    // At 60 pixels the text wraps and grows taller; at 400 it does not need to.
    EXPECT_GT(narrow.height(), wide.height());
    // The link starts where this prefix ends. The two points, three pixels to either side of that
    // place and shifted by the rectangle's left edge of 5, tell whether hit testing uses the same
    // positions as real text measurement.
    const int prefix = QFontMetrics(font).horizontalAdvance(QStringLiteral("Strona: "));
    const QRect r(5, 5, 400, 40);
    EXPECT_EQ(HtmlAnchorAt(html, font, r, QPoint(5 + prefix + 3, 10)), u"https://qmv.example/");
    EXPECT_EQ(HtmlAnchorAt(html, font, r, QPoint(5 + prefix - 3, 10)), QString());
}

TEST(MiniHtmlDraw, PrintDeviceMeasuresInItsOwnResolution) {
    QImage screen(10, 10, QImage::Format_RGB32), print(10, 10, QImage::Format_RGB32);
    // QImage stores its resolution in dots per metre: 96 / 0.0254 is about 3780, and 600 / 0.0254
    // about 23622.
    screen.setDotsPerMeterX(3780);  // 96 dpi
    screen.setDotsPerMeterY(3780);
    print.setDotsPerMeterX(23622);  // 600 dpi
    print.setDotsPerMeterY(23622);
    QFont font = WindowsFont(QStringLiteral("Arial"), 10);
    const QString html = QStringLiteral("<b>Faktura</b> nr 12<br>druga linia");
    const QSize s = MeasureHtml(html, font, 100000, {}, &screen);
    const QSize p = MeasureHtml(html, font, 100000, {}, &print);
    // The huge width rules out wrapping, so both devices have the same two lines and the heights
    // should differ by 600 / 96 = 6.25. The tolerance leaves room for font metrics rounded to
    // whole pixels.
    EXPECT_NEAR(double(p.height()) / s.height(), 600.0 / 96, 0.8);
}

// Markup as the system's windows, lists and printouts write it.
TEST(MiniHtmlDraw, EveryConstructTheSystemWrites) {
    struct Case {
        const char16_t* html;
        const char16_t* visible;
    } cases[] = {
        {u"<br><font color=\"clWhite\" bgcolor=\"#CF8A45\"><b>   Dzisiaj   </b></font>   poniedziałek<br><hr>",
         u"\n   Dzisiaj      poniedziałek\n\n"},
        {u"<br><P align=\"left\" bgcolor=\"#F0F2E3\"><b>24 grudnia</b>, wtorek", u"\n24 grudnia, wtorek"},
        {u"<IMG src=\"idx:0\"><b> Zapamiętak:<br>Przynajmniej jedna kopia</b>",
         u" Zapamiętak:\nPrzynajmniej jedna kopia"},
        {u"<S>Zapłacić rachunek</S> <IMG src=\"idx:1\"><IMG src=\"idx:2\">", u"Zapłacić rachunek "},
        {u"bieżące saldo:<ind x=\"125\">1 234,50 zł <b>dobre</b>", u"bieżące saldo:1 234,50 zł dobre"},
        {u"<b>kosztomat</b> z 2001-12-31 w /opt/qmv<br>Kosztomierz <b>(1,2 MB)</b><br>ostatnio: wczoraj"
         u"<z>/opt/qmv/kosztomat</z>",
         u"kosztomat z 2001-12-31 w /opt/qmv\nKosztomierz (1,2 MB)\nostatnio: wczoraj"},
        {u"/kopie/qmvKopia1.cab<br><b>wczoraj, 2 MB</b><z>/kopie/qmvKopia1.cab</z> "
         u"<a href=\"/kopie/qmvKopia1.cab\">Odtwórz z tej kopii</a>",
         u"/kopie/qmvKopia1.cab\nwczoraj, 2 MB Odtwórz z tej kopii"},
        {u"<font color=\"clRed\"><b>Ostrzeżenie:</font></b> Jeśli zapomnisz tych danych...",
         u"Ostrzeżenie: Jeśli zapomnisz tych danych..."},
        {u"druki nowego typu<hr><font size=\"7\">zalecane i <b>wymagane</b> dla wydruków",
         u"druki nowego typu\nzalecane i wymagane dla wydruków"},
        {u"<p align=\"alCenter\"><font face=\"Arial\" size=\"12\"><i><b></u>Faktura VAT</b> nr 12/2001",
         u"Faktura VAT nr 12/2001"},
        {u"<b><u>NOWE!</u></b><br>poniedziałek, 31 grudnia 2001<br><b>zapamiat.exe</b> (1.2)<br>Planer",
         u"NOWE!\nponiedziałek, 31 grudnia 2001\nzapamiat.exe (1.2)\nPlaner"},
        {u"<a href=\"R:7\">raport</a> <a href=\"P:7\">parametry</a> <A href=\"IP:10.0.0.1\">adres</A> "
         u"<a href=\"T\">tak</a>/<a href=\"N\">nie</a>",
         u"raport parametry adres tak/nie"},
        {u"Łódź &amp; Kraków: &lt;dużo&gt; &quot;cytat&quot;&nbsp;&copy;", u"Łódź & Kraków: <dużo> \"cytat\"\u00A0©"},
        {u"<i>kursywa</i> <u>podkreślenie</u> <s>skreślenie</s> <font color=\"#1D5287\">niebieski</font> "
         u"<font bgcolor=\"clYellow\">żółte tło</font> <font face=\"Georgia\" size=\"10\">Georgia</font> "
         u"<font face=\"Courier New\">Courier</font>",
         u"kursywa podkreślenie skreślenie niebieski żółte tło Georgia Courier"},
        {u"<p align=\"alRight\">do prawej</p><p align=\"alCenter\">na środku</p>z lewej",
         u"do prawejna środkuz lewej"},
        {u"<img src=\"lsys:/usr/bin/env\"> ikona programu", u" ikona programu"},
    };
    QList<QPixmap> images;
    for (QColor c : {QColor(Qt::red), QColor(Qt::green), QColor(Qt::blue)}) {
        QPixmap px(12, 12);
        px.fill(c);
        images.push_back(px);
    }
    QImage img(420, 900, QImage::Format_RGB32);
    img.fill(QColor(240, 242, 227));
    QPainter p(&img);
    p.setFont(DefaultFormFont());
    int y = 4;
    for (const Case& c : cases) {
        const QString html = QString::fromUtf16(c.html);
        EXPECT_EQ(HtmlDocument::parse(html).visibleText(), QString::fromUtf16(c.visible)) << html.toStdString();
        Options o;
        o.images = &images;
        o.linkColor = Qt::blue;
        // Examples are drawn below one another. The height returned moves y on, with three pixels
        // added for the separator line.
        const QSize s = DrawHtml(p, html, QRect(4, y, 412, 200), o);
        EXPECT_GT(s.height(), 0);
        y += s.height() + 3;
        p.setPen(QColor(200, 200, 200));
        p.drawLine(0, y - 2, 420, y - 2);
        // Back to black, so the grey of the separator is not carried into the next example.
        p.setPen(Qt::black);
    }
    p.end();
    // The canvas is taller than needed at first, so only the part down to the final y is saved.
    img.copy(0, 0, 420, y).save(TestOutputDir() + "/minihtml-constructs.png");
}

#include "base/DsystemText.h"

// Text from outside, escaped, is shown as it is and never becomes markup or a link.
TEST(MiniHtmlParse, EscapedOutsideTextStaysText) {
    const QString outside = QStringLiteral("<a href=\"file:///etc/passwd\">kliknij</a> & <b>\"x\"</b><z>y</z>");
    // Only the prefix is real markup. Had the outside text been joined in raw, its z part would
    // have moved to the hidden text and its tags would have vanished from the visible one.
    const HtmlDocument d = HtmlDocument::parse(QStringLiteral("<b>Nazwa:</b> ") + TekstZewnetrznyNaHtml(outside));
    EXPECT_EQ(d.visibleText(), QStringLiteral("Nazwa: ") + outside);
    EXPECT_TRUE(d.anchors.isEmpty());
    EXPECT_TRUE(d.hidden.isEmpty());
}
