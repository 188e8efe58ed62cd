#pragma once
// The mini-HTML of labels, list lines, buttons, messages and printouts: one parser, one
// layout and one painter pass. The markup:
//   <b> <i> <u> <s> and their closing tags (a closing tag switches the style off, also when
//   the base font had it), <br>, <hr>, <p align="alCenter|alLeft|alRight" bgcolor="...">,
//   <font face size color bgcolor> (size in points, face through the font table),
//   <a href="...">, <img src="idx:n"> (the caller's image list), <img src="lsys:path"> and
//   <img src="ssys:path"> (the large and small icon of a file), <ind x="n"> (the pen moves
//   to n pixels from the left), <z>hidden</z> (kept, never drawn), entities (&amp; &lt;
//   &#263; ...), colours "#RRGGBB" or class-library names ("clWhite").
//   Tags ending in "font" (<titlefont>, <textfont>...) ask the font-tag hook; without one
//   they, like every unknown tag, draw nothing. An unterminated tag at the end is dropped.
// Nothing here loads a file or an image from a path that a text names: a picture is either
// one of the caller's images or a file's icon.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;

namespace minihtml {

enum class Align : unsigned char { Left, Center, Right };

// Text attributes of a run. Flags: -1 the base font's, 0 off, 1 on.
struct Style {
    int anchor = -1;        // index into HtmlDocument::anchors
    signed char bold = -1, italic = -1, underline = -1, strike = -1;
    double pointSize = 0;   // 0 = the base font's
    QColor color, bgColor;  // invalid = default / none
    QString face;           // as written; empty = the base font's
    bool operator==(const Style&) const = default;
};

struct ImageRef {
    enum Kind : unsigned char { Index, LargeIcon, SmallIcon } kind = Index;
    int index = -1;
    QString path;
    int width = 0, height = 0;  // from the tag; 0 = natural size
};

enum class ItemKind : unsigned char { Text, Break, Rule, Image, Indent, Paragraph, ParagraphEnd };

struct Item {
    ItemKind kind = ItemKind::Text;
    Align align = Align::Left;  // Paragraph
    int style = 0;
    int value = 0;              // Indent: pixels; Image: index into images
    QString text;               // Text
    QColor color;               // Paragraph background
};

class HtmlDocument {
public:
    static HtmlDocument parse(QStringView html);

    std::vector<Item> items;
    std::vector<Style> styles;
    QStringList anchors;
    std::vector<ImageRef> images;
    QString hidden;  // the text between the first <z> and </z>

    // The text that is drawn, lines joined with "\n" (tests, plain copies).
    QString visibleText() const;
};

// Maker's font tags: gets the tag's name in lower case ("titlefont") and fills the font;
// false when it does not know the tag.
using FontTagHook = std::function<bool(const QString& tag, QFont& font)>;
FontTagHook SetFontTagHook(FontTagHook hook);

// Text measurement and the drawing of measured runs. Fonts are registered once per layout
// and named by handle; a run is drawn with the same measurer that measured it.
class Measurer {
public:
    virtual ~Measurer() = default;
    virtual int addFont(const QFont& font) = 0;
    virtual double ascent(int font) = 0;
    virtual double descent(int font) = 0;
    virtual double advance(int font, QStringView text) = 0;
    // Draws a run with its baseline's left end at pos (default: the painter's text drawing).
    virtual void drawText(QPainter& painter, int font, const QFont& qfont, QPointF pos, QStringView text);
};

class GlyphFont;

// Measures and draws with the fonts' glyphs for a paint device (the screen when none):
// advances are looked up per character, without shaping, and runs are drawn at exactly the
// measured positions. A run with a character that the font lacks goes through Qt's text
// layout (fallback fonts) instead.
class QtMeasurer : public Measurer {
public:
    explicit QtMeasurer(QPaintDevice* device = nullptr) : m_device(device) {}
    ~QtMeasurer() override;
    int addFont(const QFont& font) override;
    double ascent(int font) override;
    double descent(int font) override;
    double advance(int font, QStringView text) override;
    void drawText(QPainter& painter, int font, const QFont& qfont, QPointF pos, QStringView text) override;

private:
    QPaintDevice* m_device;
    std::vector<std::shared_ptr<GlyphFont>> m_fonts;
};

struct Options {
    QColor textColor;                      // invalid: the painter's pen colour (black when measuring)
    QColor linkColor;                      // invalid: the text colour
    bool selected = false;                 // every text and link in textColor, no backgrounds
    const QList<QPixmap>* images = nullptr;
    double scale = 1.0;                    // indents and pictures
    bool wordWrap = true;
    bool breakLongWords = false;           // a word wider than the line is broken (else it sticks out)
    Align align = Align::Left;             // alignment outside <p>
};

class Layout {
public:
    // Lays the document out at the given width (word-wrapped unless options say not).
    Layout(const HtmlDocument& doc, const QFont& base, double width, const Options& options,
           Measurer& measurer);

    // Width of the widest line and the height of all lines: never capped by a rectangle.
    QSizeF size() const { return m_size; }
    int lineCount() const { return int(m_lines.size()); }
    QString lineText(int line) const;  // visible text of one line
    QRectF lineRect(int line) const;
    // The link under a point (relative to the layout's top-left); empty when none.
    QString anchorAt(QPointF pos) const;
    // Draws with the top-left corner at origin through the measurer that laid it out (which
    // must still live); font, pen and brush of the painter are kept.
    void draw(QPainter& painter, QPointF origin) const;

private:
    struct Fragment {
        int item;
        int start = 0, length = 0;
        double x = 0, width = 0;
    };
    struct Line {
        double top = 0, height = 0, baseline = 0, width = 0, shift = 0;
        QColor background;
        bool rule = false;
        int first = 0, end = 0;  // fragments
    };
    struct StyleFont {
        QFont font;
        int handle = -1;
        double ascent = 0, descent = 0, space = 0;
    };

    const StyleFont& fontOf(int style);
    // The caller's image of an index reference; nullptr when the list lacks it.
    const QPixmap* indexedImage(const ImageRef& ref) const;
    QSizeF imageSize(const ImageRef& ref) const;
    static QColor colorOf(const Style& s, const Options& o);

    const HtmlDocument& m_doc;
    QFont m_base;
    Options m_opt;
    Measurer* m_measurer;
    double m_width;
    std::vector<StyleFont> m_fonts;  // per style, resolved on demand
    std::vector<Fragment> m_frags;
    std::vector<Line> m_lines;
    QSizeF m_size;

};

}  // namespace minihtml

// Draws a mini-HTML text clipped to the rectangle with the painter's font (text and links in
// the painter's pen colour unless the options name others); returns the extent of the text.
QSize DrawHtml(QPainter& painter, const QString& html, const QRect& rect,
               const minihtml::Options& options = {});
// The extent of a text word-wrapped at the width, without drawing (height never capped).
QSize MeasureHtml(const QString& html, const QFont& font, int width,
                  const minihtml::Options& options = {}, QPaintDevice* device = nullptr);
// The link of a text drawn in the rectangle at a point; empty when the point is on none.
QString HtmlAnchorAt(const QString& html, const QFont& font, const QRect& rect, QPoint pos,
                     const minihtml::Options& options = {}, QPaintDevice* device = nullptr);
