/*
 * Pins the exact results of free functions for filtering, searching, splitting, replacing and
 * trimming text, for address capitals, mini-HTML and saving painter state, and of a helper that
 * throws on a condition. Larger groups are tables of inputs and results run through one loop,
 * which streams the input so that a failing row can be told apart. Functions that change their
 * argument work on a named QString, which is compared afterwards. The section colour and the
 * painter slot keep state between calls, so the order of steps in those two tests matters.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "base/DsystemText.h"
#include "base/QmvError.h"
#include "common/QtPrinters.h"

namespace {
// Not the u8 literal prefix: the parenthesis after it makes it an ordinary function call, decoding
// the bytes as UTF-8.
QString u8(const char* s) { return QString::fromUtf8(s); }
const QString CR_LF = QStringLiteral("\r\n");
}  // namespace

TEST(TextFilters, KeepOnlyWhatPasses) {
    // The zero character is joined on separately because a C string would end at it and the "Ñ9"
    // behind it would be lost.
    const QString in = u8("Ul. Żółta-7_b/3 (ąę) \t\x01") + QChar(0) + u8("Ñ9");
    EXPECT_EQ(TylkoCyfry(in), QStringLiteral("739"));
    // Letters are not limited to Polish ones: Ñ passes too.
    EXPECT_EQ(TylkoLitery(in), u8("UlŻółtabąęÑ"));
    // Space, dot, hyphen and underscore pass; slash, brackets, tab and control characters drop
    // out. The one space before "Ñ9" is the one that followed the closing bracket.
    EXPECT_EQ(TylkoZnakiNazwy(in), u8("Ul. Żółta-7_b3 ąę Ñ9"));
    QString s = in;
    ZostawCyfry(s);
    EXPECT_EQ(s, QStringLiteral("739"));
    s = QString();
    ZostawLitery(s);
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(NieAlfanumeryczny(u' '));
    EXPECT_TRUE(NieAlfanumeryczny(u'-'));
    EXPECT_FALSE(NieAlfanumeryczny(u'ś'));
    EXPECT_FALSE(NieAlfanumeryczny(u'Ź'));
    EXPECT_FALSE(NieAlfanumeryczny(u'0'));
}

TEST(TextSearch, IgnoresCasePolishLettersIncluded) {
    // The sought text comes first and positions count from 1, so 0 is free to mean "not found": in
    // "mały żółw" the ż is the sixth character.
    EXPECT_EQ(PosBezWielkosci(u8("ŻÓŁW"), u8("mały żółw")), 6);
    EXPECT_EQ(PosBezWielkosci("x", "abc"), 0);
    // An empty sought text counts as not found, unlike QString::indexOf, which would report a
    // match at the start.
    EXPECT_EQ(PosBezWielkosci("", "abc"), 0);
    EXPECT_EQ(PosBezWielkosci("abc", ""), 0);
    // A match inside a longer word is enough; no word boundary is required.
    EXPECT_TRUE(ZawieraBezWielkosci("/INSTALUJ", "prog x/instalujx"));
    EXPECT_FALSE(ZawieraBezWielkosci("/sprzatator", "prog /auto"));
    EXPECT_TRUE(ZaczynaSieOd(u8("ŚR"), u8("środa")));
    EXPECT_FALSE(ZaczynaSieOd("da", u8("środa")));
    EXPECT_TRUE(RowneBezWielkosci(u8("Łódź"), u8("ŁÓDŹ")));
    // Only case is ignored. Polish letters stay distinct from their plain counterparts.
    EXPECT_FALSE(RowneBezWielkosci(u8("Łódź"), u8("Lodz")));
    EXPECT_TRUE(RowneBezWielkosci("", ""));
    EXPECT_EQ(IleZnakow(u';', "a;b;;c"), 3);
    EXPECT_EQ(IleZnakow(u';', ""), 0);
    EXPECT_EQ(IleZnakow(u'ą', u8("ąbą")), 2);
}

TEST(TextFields, SemicolonAndEqualsLists) {
    // The first field ends at whichever separator comes first, but the rest starts after "=" when
    // there is one. So "a;b=c" gives "a" and "c", and "b" appears in neither.
    const struct {
        const char* text;
        const char* first;
        const char* rest;
    } cases[] = {
        {"a;b;c", "a", "b;c"}, {"a=b;c", "a", "b;c"}, {"a;b=c", "a", "c"}, {"abc", "abc", ""},
        {"", "", ""},          {";x", "", "x"},       {"=", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PierwszePole(c.text), u8(c.first)) << c.text;
        EXPECT_EQ(ResztaPoPolu(c.text), u8(c.rest)) << c.text;
    }
    EXPECT_EQ(PoleNr(2, "a;b;c"), QStringLiteral("b"));
    EXPECT_EQ(PoleNr(3, "a;b;c"), QStringLiteral("c"));
    EXPECT_EQ(PoleNr(2, "a;b=c"), QStringLiteral("c"));  // the "=" wins
    EXPECT_EQ(PoleNr(1, "a;b"), QStringLiteral("a"));
    // Number 0 is treated like 1, and a number past the end gives an empty text.
    EXPECT_EQ(PoleNr(0, "a;b"), QStringLiteral("a"));
    EXPECT_EQ(PoleNr(5, "a;b"), QString());
}

TEST(TextFields, PoleRozdzielone) {
    // Fields count from 1. Number 0 gives an empty text here, unlike PoleNr, while -1 gives the
    // first field. Neighbouring separators enclose an empty field, so field 2 of "x;;z" is empty,
    // not "z".
    const struct {
        char sep;
        int n;
        const char* text;
        const char* field;
    } cases[] = {
        {',', 1, "a,b", "a"},   {',', 2, "a,b", "b"},   {',', 3, "a,b", ""},  {',', 0, "a,b", ""},
        {';', 2, "x;y;z", "y"}, {';', 3, "x;y;z", "z"}, {';', 2, "x;;z", ""}, {';', 1, "abc", "abc"},
        {';', 2, "abc", ""},    {';', 2, "a;", ""},     {';', 1, "", ""},     {'.', 1, "plik.dat.bak", "plik"},
        {';', -1, "a;b", "a"},  {';', 4, "a;b;c;", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PoleRozdzielone(QChar(c.sep), c.n, c.text), u8(c.field)) << c.text << " " << c.n;
}

TEST(TextReplace, EveryOccurrenceLeftToRightNeverRescanningInsertedText) {
    // Matching ignores case, yet an identical old and new text changes nothing: "a" to "a" leaves
    // "aAa", while "Ab" to "ab" turns "ABAb" into "abab". Five spaces with two replaced by one
    // give two pairs and one left over, so three remain.
    const struct {
        const char* oldText;
        const char* newText;
        const char* text;
        const char* result;
    } cases[] = {
        {"a", "aa", "aaa", "aaaaaa"},
        {"ab", "x", "ababab", "xxx"},
        {"X", "x", "aXbXcx", "axbxcx"},  // equal ignoring case, not exactly
        {"a", "ba", "aa", "baba"},
        {"a", "a", "aAa", "aAa"},        // exactly equal: nothing
        {"", "x", "abc", "abc"},         // empty: nothing, never a loop
        {"ą", "A", "Ąbą", "AbA"},
        {"  ", " ", "a     b", "a   b"},
        {"abc", "", "xABCyabc", "xy"},
        {"q", "z", "abc", "abc"},
        {"ab", "ab", "abAB", "abAB"},
        {"Ab", "ab", "ABAb", "abab"},
    };
    for (const auto& c : cases) {
        QString t = u8(c.text);
        ZamienWszystko(u8(c.oldText), u8(c.newText), t);
        EXPECT_EQ(t, u8(c.result)) << c.oldText << " -> " << c.newText << " in " << c.text;
    }
    // A long text stays linear.
    QString big = QString(200000, u'a');
    ZamienWszystko("a", "bb", big);
    EXPECT_EQ(big.size(), 400000);
}

TEST(TextTrim, BothEnds) {
    QString s = "  a b  ";
    Obetnij(s);
    EXPECT_EQ(s, QStringLiteral("a b"));
    s = "xxaxx";
    // The whole run of the given character goes from both ends, not just one character.
    ObetnijZnak(s, u'x');
    EXPECT_EQ(s, QStringLiteral("a"));
    s = "   ";
    Obetnij(s);
    EXPECT_TRUE(s.isEmpty());
    // A null pointer gives an empty text instead of being read.
    EXPECT_EQ(PCharNaTekst(nullptr), QString());
    EXPECT_EQ(PCharNaTekst("zażółć"), u8("zażółć"));
}

TEST(PoprawAdres, CapitalsOfNamesAndAddresses) {
    // Input in capitals is lowered first, so both spellings of a street agree. Roman numerals are
    // raised only as whole words: "ii" becomes "II", but the ending of "armii" stays. Hyphen and
    // slash start a new word, while "w", "z", "n/" and abbreviations such as "ul." and "św." stay
    // small.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"warszawa", "Warszawa"},
        {"ab", "ab"},  // position 1 is the second-to-last
        {"dom w lesie", "Dom w Lesie"},
        {"ul. jana pawła ii 5", "ul. Jana Pawła II 5"},
        {"UL. JANA PAWŁA II 5", "ul. Jana Pawła II 5"},
        {"ul. armii krajowej 3", "ul. Armii Krajowej 3"},
        {"al. marii skłodowskiej-curie 12", "al. Marii Skłodowskiej-Curie 12"},
        {"os. akademii 7", "os. Akademii 7"},
        {"św. zofii 1", "św. Zofii 1"},
        {"oś. łąkowe 2", "oś. Łąkowe 2"},
        {"pl. jana iii sobieskiego", "pl. Jana III Sobieskiego"},
        {"kazimierza iv 10", "Kazimierza IV 10"},
        {"al. xxi wieku 2", "al. XXI Wieku 2"},
        {"pułku xiv 9", "Pułku XIV 9"},
        {"aleja vi", "Aleja VI"},
        {"kraków z dworcem", "Kraków z Dworcem"},
        {"wola", "Wola"},
        {"zakopane", "Zakopane"},
        {"kazimierz n/wisłą", "Kazimierz n/Wisłą"},
        {"ulica w", "Ulica w"},
        {"żółkiewskiego 5/7", "Żółkiewskiego 5/7"},
        {"józefów", "Józefów"},
        {"abc-def", "Abc-Def"},
        {"", ""},
        {"a", "A"},
    };
    for (const auto& c : cases) EXPECT_EQ(PoprawAdres(u8(c.in)), u8(c.out)) << c.in;
}

TEST(MiniHtml, HiddenValueAndLines) {
    // The markers are found in either case, and a missing or reversed pair gives an empty text.
    EXPECT_EQ(WartoscZ("<b>Plik</b><z>c:\\qmv\\a.dat</z>"), QStringLiteral("c:\\qmv\\a.dat"));
    EXPECT_EQ(WartoscZ("x<Z>v</Z>"), QStringLiteral("v"));
    EXPECT_EQ(WartoscZ("x</z>y<z>v"), QString());  // reversed markers
    EXPECT_EQ(WartoscZ("<z></z>"), QString());
    EXPECT_EQ(WartoscZ("no markers"), QString());

    // Tags pass through untouched here. Only the pair CR LF becomes a break; a lone CR or LF turns
    // into a space.
    EXPECT_EQ(TekstNaHtml("a\r\nb\tc<b>d</b>"), QStringLiteral("a<br>b c<b>d</b>"));
    EXPECT_EQ(TekstNaHtml("a\nb\r"), QStringLiteral("a b "));
    EXPECT_EQ(TekstZewnetrznyNaHtml("<a href=\"x\">Tom & Jerry</a>\r\nok"),
              QStringLiteral("&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&lt;/a&gt;<br>ok"));
    // Outside text survives the way back to plain text.
    const QString outside = u8("Zysk < 5% & \"nic\" > 0 &lt;");
    // The final "&lt;" is the hard part: it is escaped to "&amp;lt;" and must be decoded once,
    // back to "&lt;", not twice to "<". The line end is added because the conversion closes
    // non-empty text with one.
    EXPECT_EQ(HtmlNaTekst(TekstZewnetrznyNaHtml(outside)), outside + CR_LF);
}

TEST(MiniHtml, HtmlToPlainText) {
    // Head, script and form vanish with their contents, and runs of spaces shrink to one. An empty
    // line made by two breaks holds three spaces, whereas blank lines in the source disappear. A
    // leading underscore becomes three spaces, an unclosed tag stays as text, and empty input gets
    // no line end.
    const struct {
        const char* html;
        const char* text;
    } cases[] = {
        {"one<br><br>two", "one\r\n   \r\ntwo\r\n"},
        {"one<BR>two", "one\r\ntwo\r\n"},
        {"<HEAD><title>t</title></head>body", "body\r\n"},
        {"a<hr>b", "a\r\n-\r\nb\r\n"},
        {"<b>bold</b>   and    <i>it</i>", "bold and it\r\n"},
        {"x<script>alert(1)</script>y", "xy\r\n"},
        {"x<form a=1><input></form>y", "xy\r\n"},
        {"a&nbsp;b &lt;c&gt; &copy; &pound; z&para;q", "a b <c> (c) & z\r\nq\r\n"},
        {"\r\n\r\nline\n\nline2\r\r", "line\r\nline2\r\n"},
        {"<ind x=10>wcięcie", "\twcięcie\r\n"},
        {"a\r\n_b", "a\r\n   b\r\n"},
        {"niedomknięty <b", "niedomknięty <b\r\n"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(HtmlNaTekst(u8(c.html)), u8(c.text)) << c.html;

    QString kept = "<p><b>B</b> <i>I</i> <u>U</u> <font color=red>x</font></p>";
    // With true, bold, italic and underline tags survive, while paragraph and font tags are still
    // removed.
    ZamienHtmlNaTekst(kept, true);
    EXPECT_EQ(kept, QStringLiteral("<b>B</b> <i>I</i> <u>U</u> x\r\n"));
    // with codes kept a rule stays a rule (a printout draws it), not a line "-"
    kept = "a<hr>b<br><HR><br>c";
    ZamienHtmlNaTekst(kept, true);
    // The rule comes out in small letters and adds no line ends of its own; those around the
    // second one come from the breaks.
    EXPECT_EQ(kept, QStringLiteral("a<hr>b\r\n<hr>\r\nc\r\n"));
}

TEST(MiniHtml, UsunBloki) {
    QString s = "a<!-- x -->b<!-- y -->c<!-- z";
    // A block goes together with its markers; an opening marker without a closing one stays, with
    // the text behind it.
    UsunBloki("<!--", "-->", s);
    EXPECT_EQ(s, QStringLiteral("abc<!-- z"));
    s = "a[[b]]c";
    UsunBloki("[[", "]]", s);
    EXPECT_EQ(s, QStringLiteral("ac"));
    s = "]]a[[";
    UsunBloki("[[", "]]", s);
    EXPECT_EQ(s, QStringLiteral("]]a[["));
    s = QStringLiteral("<X>.</X>").repeated(3000);
    // One call removes at most 2048 blocks, so 952 of the 3000 remain.
    UsunBloki("<x>", "</x>", s);
    EXPECT_EQ(s, QStringLiteral("<X>.</X>").repeated(3000 - 2048));
}

TEST(MiniHtml, SectionBar) {
    // The colour is a shared global, so it is put back at the end. The checks are EXPECT, not
    // ASSERT, so a failed one does not skip that step.
    const QString saved = KolorNaglowka;
    EXPECT_EQ(KolorNaglowka, QStringLiteral("#CF8A45"));
    EXPECT_EQ(NaglowekSekcjiHtml("Dzisiaj", "3 wpisy"),
              QStringLiteral("<br><font color=\"clWhite\" bgcolor=\"#CF8A45\"><b>   Dzisiaj   </b></font>   "
                             "3 wpisy<br><hr>"));
    KolorNaglowka = "#1D5287";
    EXPECT_EQ(NaglowekSekcjiHtml("T", ""),
              QStringLiteral("<br><font color=\"clWhite\" bgcolor=\"#1D5287\"><b>   T   </b></font>   <br><hr>"));
    // On these light backgrounds the title turns black, where the darker ones above get white.
    for (const char* light : {"#E3E8CE", "#F0F2E3"}) {
        KolorNaglowka = light;
        EXPECT_TRUE(NaglowekSekcjiHtml("T", "x").startsWith(QStringLiteral("<br><font color=\"clBlack\" bgcolor=\"") +
                                                             light + "\">"));
    }
    KolorNaglowka = saved;
}

TEST(CanvasSlot, SavesOnOnePainterAndRestoresOnAnother) {
    // The images are declared before the painters and so destroyed after them; a painter needs its
    // device alive until it ends.
    QImage page1(20, 20, QImage::Format_ARGB32), page2(20, 20, QImage::Format_ARGB32);
    QPainter p1(&page1);
    p1.setPen(QPen(Qt::red, 3));
    p1.setBrush(QBrush(Qt::blue, Qt::Dense4Pattern));
    p1.setBackground(QBrush(Qt::yellow));
    p1.setBackgroundMode(Qt::OpaqueMode);
    QFont f("DejaVu Sans", 17);
    f.setBold(true);
    p1.setFont(f);
    // The number is stored along with the painter state and handed back by the restore.
    ZapamietajCanvas(&p1, 24);

    QPainter p2(&page2);
    EXPECT_EQ(PrzywrocCanvas(&p2), 24);
    EXPECT_EQ(p2.pen().color(), QColor(Qt::red));
    EXPECT_EQ(p2.pen().width(), 3);
    EXPECT_EQ(p2.brush().style(), Qt::Dense4Pattern);
    EXPECT_EQ(p2.background().color(), QColor(Qt::yellow));
    EXPECT_EQ(p2.backgroundMode(), Qt::OpaqueMode);
    EXPECT_EQ(p2.font().pointSize(), 17);
    EXPECT_TRUE(p2.font().bold());

    // The slot is emptied by the restore; a second save replaces the first.
    QPainter::RenderHints before = p2.renderHints();
    // Green marks the painter: restoring from the empty slot must return 0 and leave this pen
    // alone.
    p2.setPen(Qt::green);
    EXPECT_EQ(PrzywrocCanvas(&p2), 0);
    EXPECT_EQ(p2.pen().color(), QColor(Qt::green));
    EXPECT_EQ(p2.renderHints(), before);
    ZapamietajCanvas(&p1, 1);
    p1.setPen(Qt::black);
    // There is one slot, not a stack: this save discards number 1 and the red pen, so the restore
    // yields 2 and black.
    ZapamietajCanvas(&p1, 2);
    p2.setPen(Qt::green);
    EXPECT_EQ(PrzywrocCanvas(&p2), 2);
    EXPECT_EQ(p2.pen().color(), QColor(Qt::black));
}

TEST(BladGdy, RaisesOnlyWhenTheConditionHolds) {
    EXPECT_FALSE(BladGdy(false, "x"));
    try {
        BladGdy(true, u8("Błąd: brak pliku"));
        // Reached only if the call returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), u8("Błąd: brak pliku"));
    }
}
