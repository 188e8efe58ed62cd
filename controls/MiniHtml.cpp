/*
 * Parses a small subset of HTML, breaks it into lines, and draws it, measures it or finds the link
 * under a point. The parser turns the markup into a flat list of items, each with an index into a
 * table of styles. The layout walks that list once and keeps lines and fragments in its own
 * coordinates, which drawing and hit tests then read. Fonts go through a measurer that hands out
 * integer handles and must outlive the layout using it. The three functions at the end each run
 * the whole path afresh and keep no layout.
 */
#include "controls/MiniHtml.h"
#include "controls/ZachowanyMalarz.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/QmvColors.h"
#include "platform/QmvFonts.h"

namespace minihtml {

namespace {

// One hook serves all parsers in the process. Being local to a function, it is built when first
// asked for, even if that happens while other static objects start up.
FontTagHook& FontHook() {
    static FontTagHook hook;
    return hook;
}

struct Entity {
    const char* name;
    char16_t ch;
};

// Names are matched with their case, so "&AMP;" stays as written. ReadEntity looks for the
// semicolon within ten characters after the ampersand, so a name added here can have nine at most.
constexpr Entity kEntities[] = {
    {"amp", u'&'},      {"lt", u'<'},       {"gt", u'>'},       {"quot", u'"'},
    {"apos", u'\''},    {"nbsp", 0x00A0},   {"copy", 0x00A9},   {"reg", 0x00AE},
    {"trade", 0x2122},  {"euro", 0x20AC},   {"deg", 0x00B0},    {"plusmn", 0x00B1},
    {"para", 0x00B6},   {"sect", 0x00A7},   {"bull", 0x2022},   {"hellip", 0x2026},
    {"ndash", 0x2013},  {"mdash", 0x2014},  {"laquo", 0x00AB},  {"raquo", 0x00BB},
    {"middot", 0x00B7}, {"times", 0x00D7},  {"divide", 0x00F7}, {"pound", 0x00A3},
};

bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'-'; }

// Name and attributes are views into the parsed string and hold no text of their own, so a Tag
// must not outlive that string.
struct Tag {
    QStringView name;  // without the slash
    bool closing = false;
    std::vector<std::pair<QStringView, QStringView>> attrs;

    bool is(const char* n) const { return name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0; }
    // The first attribute of a name wins. One written without a value is found with an empty view,
    // so has() can tell it from a missing one, while attr() gives an empty string for both.
    const QStringView* find(const char* n) const {
        for (const auto& a : attrs)
            if (a.first.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return &a.second;
        return nullptr;
    }
    QString attr(const char* n) const {
        const QStringView* v = find(n);
        return v ? v->toString() : QString();
    }
    bool has(const char* n) const { return find(n) != nullptr; }
};

// Reads the tag between '<' at pos and its '>' (outside quotes). Returns the position after
// '>' or -1 when the tag is not terminated.
qsizetype ReadTag(QStringView s, qsizetype pos, Tag& tag) {
    // A slash right before the name marks a closing tag. A later one, as at the end of a
    // self-closed br, is skipped like a blank.
    qsizetype i = pos + 1;
    const qsizetype n = s.size();
    if (i < n && s[i] == u'/') {
        tag.closing = true;
        ++i;
    }
    const qsizetype nameStart = i;
    while (i < n && IsNameChar(s[i])) ++i;
    tag.name = s.mid(nameStart, i - nameStart);
    while (i < n) {
        while (i < n && (s[i].isSpace() || s[i] == u'/')) ++i;
        if (i >= n) return -1;
        if (s[i] == u'>') return i + 1;
        const qsizetype an = i;
        while (i < n && s[i] != u'=' && s[i] != u'>' && !s[i].isSpace()) {
            // The name read so far is dropped together with the quoted part, and a '>' inside
            // those quotes does not end the tag.
            if (s[i] == u'"' || s[i] == u'\'') break;
            ++i;
        }
        const QStringView aname = s.mid(an, i - an);
        if (i < n && (s[i] == u'"' || s[i] == u'\'')) {  // stray quote: skip the quoted part
            const QChar q = s[i];
            const qsizetype close = s.indexOf(q, i + 1);
            if (close < 0) return -1;
            i = close + 1;
            continue;
        }
        while (i < n && s[i].isSpace()) ++i;
        QStringView value;
        if (i < n && s[i] == u'=') {
            ++i;
            while (i < n && s[i].isSpace()) ++i;
            // A quoted value runs to the next quote of the same kind and may hold blanks and '>'.
            // An unquoted one ends at a blank or '>', so href=a/b gives a/b with its slash.
            if (i < n && (s[i] == u'"' || s[i] == u'\'')) {
                const QChar q = s[i];
                const qsizetype close = s.indexOf(q, i + 1);
                if (close < 0) return -1;
                value = s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else {
                const qsizetype vs = i;
                while (i < n && !s[i].isSpace() && s[i] != u'>') ++i;
                value = s.mid(vs, i - vs);
            }
        }
        // The name is empty after a bare '='. Its value has been read past all the same, so the
        // loop still moves on.
        if (!aname.isEmpty()) tag.attrs.emplace_back(aname, value);
    }
    return -1;
}

// Decodes the entity at '&' (pos); returns the position after it, or -1 when it is none.
qsizetype ReadEntity(QStringView s, qsizetype pos, QString& out) {
    // The position found counts from the character after '&'. For "&#x41;" it is 4, the body is
    // "#x41" and the code is 0x41, the letter A. Zero means "&;", which is no entity.
    const qsizetype found = s.mid(pos + 1, 10).indexOf(u';');
    if (found <= 0) return -1;
    const qsizetype semi = pos + 1 + found;
    const QStringView body = s.mid(pos + 1, semi - pos - 1);
    if (body[0] == u'#') {
        bool ok = false;
        uint code = 0;
        if (body.size() > 1 && (body[1] == u'x' || body[1] == u'X'))
            code = body.mid(2).toUInt(&ok, 16);
        else
            code = body.mid(1).toUInt(&ok, 10);
        if (!ok || code == 0 || code > 0x10FFFF) return -1;
        // Control characters become blanks here as they do in addPlain, so "&#10;" gives a blank
        // and no line break.
        if (code < 32) code = u' ';
        // A code above 0xFFFF is appended as two UTF-16 units, so one entity can add two
        // characters to the text.
        out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        return semi + 1;
    }
    for (const Entity& e : kEntities)
        if (body == QLatin1String(e.name)) {
            out += QChar(e.ch);
            return semi + 1;
        }
    return -1;
}

Align ParseAlign(const QString& v, Align fallback) {
    QString a = v.trimmed().toLower();
    // A leading "al" is cut off, so "alRight" and "right" both mean Right. A value that matches no
    // name gives the fallback.
    if (a.startsWith(QLatin1String("al"))) a = a.mid(2);
    if (a == QLatin1String("center") || a == QLatin1String("centre")) return Align::Center;
    if (a == QLatin1String("right")) return Align::Right;
    if (a == QLatin1String("left")) return Align::Left;
    return fallback;
}

// Walks the markup once and appends items to the document. Text gathers in m_text until a tag
// needs a new style or item. A tag that changes the style keeps to one order: flushText, set
// m_styleDirty, then change the fields. Changing a field first would give the waiting text the new
// style.
class Parser {
public:
    // The bottom entry of the font stack stands for the base font. It is there from the start and
    // is not popped, so back() is valid at any time.
    explicit Parser(HtmlDocument& doc) : m_doc(doc) { m_fontStack.push_back(FontState{}); }

    void run(QStringView s) {
        const qsizetype n = s.size();
        qsizetype i = 0;
        while (i < n) {
            const QChar c = s[i];
            // A '<' opens markup only before a letter, '/' or '!'. In "a < b" or "<3" it is plain
            // text.
            if (c == u'<' && i + 1 < n &&
                (s[i + 1].isLetter() || s[i + 1] == u'/' || s[i + 1] == u'!')) {
                if (s[i + 1] == u'!') {  // comment or declaration
                    qsizetype end;
                    // A comment ends at "-->" and may hold '>' inside; any other declaration ends
                    // at the first '>'.
                    if (s.mid(i, 4) == u"<!--") {
                        end = s.indexOf(u"-->", i + 4);
                        if (end < 0) return;
                        i = end + 3;
                    } else {
                        end = s.indexOf(u'>', i);
                        if (end < 0) return;
                        i = end + 1;
                    }
                    continue;
                }
                Tag tag;
                const qsizetype next = ReadTag(s, i, tag);
                // Leaves by break, not return, so that flushText after the loop still emits the
                // text before the cut tag.
                if (next < 0) break;  // cut markup: the rest is dropped
                i = next;
                handleTag(tag);
                continue;
            }
            if (c == u'&') {
                QString decoded;
                const qsizetype next = ReadEntity(s, i, decoded);
                // When there is no entity, control falls through and the ampersand itself is taken
                // as plain text below.
                if (next > 0) {
                    addText(decoded);
                    i = next;
                    continue;
                }
            }
            // plain text up to the next markup character
            qsizetype j = i + 1;
            while (j < n && s[j] != u'<' && s[j] != u'&') ++j;
            // j starts one past i, so each round consumes at least one character. A '<' or '&'
            // that is no markup is swallowed here; otherwise the loop would stand still on it.
            addPlain(s.mid(i, j - i));
            i = j;
        }
        flushText();
    }

private:
    struct FontState {
        QString face;
        double size = 0;
        QColor color, bg;
    };

    void addPlain(QStringView t) {
        // Text free of control characters is appended unchanged. Otherwise each of them becomes a
        // blank: a tab gives one, and "a\r\nb" becomes "a b". A line end in the source thus does
        // not break a line in the output.
        if (std::all_of(t.begin(), t.end(), [](QChar c) { return c.unicode() >= 32; })) {
            if (m_hidden) {
                if (m_captureHidden) m_doc.hidden += t;
            } else {
                m_text += t;
            }
            return;
        }
        QString clean;
        clean.reserve(t.size());
        for (qsizetype k = 0; k < t.size(); ++k) {
            const QChar c = t[k];
            if (c.unicode() >= 32) {
                clean += c;
            } else if (c == u'\r' && k + 1 < t.size() && t[k + 1] == u'\n') {
                continue;  // CR LF counts once
            } else {
                clean += u' ';
            }
        }
        addText(clean);
    }

    // Expects text already free of control characters, as addPlain and ReadEntity deliver it.
    void addText(const QString& t) {
        if (t.isEmpty()) return;
        if (m_hidden) {
            if (m_captureHidden) m_doc.hidden += t;
            return;
        }
        m_text += t;
    }

    // Gives the index of the style for the current state, adding one when no equal style exists.
    // The answer is kept in m_style until a tag sets m_styleDirty. The search runs backwards, so
    // the styles added last are compared first.
    int currentStyle() {
        if (!m_styleDirty) return m_style;
        m_styleDirty = false;
        Style st;
        st.bold = m_bold;
        st.italic = m_italic;
        st.underline = m_underline;
        st.strike = m_strike;
        const FontState& f = m_fontStack.back();
        st.face = f.face;
        st.pointSize = f.size;
        st.color = f.color;
        st.bgColor = f.bg;
        st.anchor = m_anchor;
        for (size_t k = m_doc.styles.size(); k-- > 0;)
            if (m_doc.styles[k] == st) return m_style = int(k);
        m_doc.styles.push_back(std::move(st));
        return m_style = int(m_doc.styles.size()) - 1;
    }

    // Emits the pending text with the style it was written in; called before any change.
    void flushText() {
        if (m_text.isEmpty()) return;
        Item it;
        it.kind = ItemKind::Text;
        it.style = currentStyle();
        it.text = std::move(m_text);
        // A moved-from string has no promised content, so it is emptied before it collects text
        // again.
        m_text.clear();
        m_doc.items.push_back(std::move(it));
    }

    void addItem(ItemKind kind, int value = 0) {
        // The waiting text stood before this item in the markup, so it has to go out first.
        flushText();
        Item it;
        it.kind = kind;
        it.style = currentStyle();
        it.value = value;
        m_doc.items.push_back(std::move(it));
    }

    void handleTag(const Tag& t) {
        // Text inside the first z block goes to doc.hidden and text in later ones is dropped,
        // which m_hadHidden keeps track of. This branch must stay before the m_hidden test below,
        // or the closing z would be ignored and the rest of the document would stay hidden.
        if (t.is("z")) {
            flushText();
            m_styleDirty = true;
            if (!t.closing) {
                m_captureHidden = !m_hadHidden;
                m_hadHidden = true;
            }
            m_hidden = !t.closing;
            return;
        }
        if (m_hidden) return;
        // 0 means switched off, unlike the -1 the flags start with. fontOf leaves the base font's
        // setting alone at -1 and clears it at 0, so text after a closing b is not bold even when
        // the base font is.
        const signed char on = t.closing ? 0 : 1;
        if (t.is("b")) {
            flushText();
            m_styleDirty = true;
            m_bold = on;
        } else if (t.is("i")) {
            flushText();
            m_styleDirty = true;
            m_italic = on;
        } else if (t.is("u")) {
            flushText();
            m_styleDirty = true;
            m_underline = on;
        } else if (t.is("s") || t.is("strike")) {
            flushText();
            m_styleDirty = true;
            m_strike = on;
        } else if (t.is("br")) {
            if (!t.closing) addItem(ItemKind::Break);
        } else if (t.is("hr")) {
            if (!t.closing) addItem(ItemKind::Rule);
        } else if (t.is("p")) {
            flushText();
            m_styleDirty = true;
            if (t.closing) {
                addItem(ItemKind::ParagraphEnd);
            } else {
                Item it;
                it.kind = ItemKind::Paragraph;
                it.style = currentStyle();
                it.align = ParseAlign(t.attr("align"), Align::Left);
                it.color = ParseColor(t.attr("bgcolor"));
                // Records whether align was given. The layout takes over the item's alignment for
                // 1 and keeps the one in force for 0.
                it.value = t.has("align") ? 1 : 0;
                m_doc.items.push_back(std::move(it));
            }
        } else if (t.is("font")) {
            flushText();
            m_styleDirty = true;
            if (t.closing) {
                // A closing tag without an opening one resets the bottom entry instead of popping
                // it, since an empty stack would break the calls of back().
                if (m_fontStack.size() > 1) m_fontStack.pop_back();
                else m_fontStack.back() = FontState{};
            } else {
                // Starts from the enclosing entry, so a nested tag changes just the attributes it
                // names: size 8 inside a face at size 12 keeps the face. A size that is no number,
                // or not between 0 and 1000, leaves the outer size in force.
                FontState f = m_fontStack.back();
                if (t.has("face")) f.face = t.attr("face").trimmed();
                if (t.has("size")) {
                    bool ok = false;
                    const double sz = t.attr("size").trimmed().toDouble(&ok);
                    if (ok && sz > 0 && sz < 1000) f.size = sz;
                }
                if (t.has("color")) f.color = ParseColor(t.attr("color"));
                if (t.has("bgcolor")) f.bg = ParseColor(t.attr("bgcolor"));
                m_fontStack.push_back(std::move(f));
            }
        } else if (t.is("a")) {
            flushText();
            m_styleDirty = true;
            if (t.closing) {
                m_anchor = -1;
            } else {
                // Each opening tag adds an entry, also for a repeated or missing href, and the
                // style carries its index. Links do not nest: a single closing tag puts m_anchor
                // back to -1.
                m_doc.anchors.push_back(t.attr("href"));
                m_anchor = int(m_doc.anchors.size()) - 1;
            }
        } else if (t.is("img")) {
            if (t.closing) return;
            const QString src = t.attr("src").trimmed();
            ImageRef ref;
            // Five characters cover the longest prefix. Only this copy is in lower case; the path
            // is cut from src and keeps its case. "idx:3" means entry 3 of the caller's pictures,
            // the other two prefixes the icon of the file named after them.
            const QString lower = src.left(5).toLower();
            if (lower.startsWith(QLatin1String("idx:"))) {
                bool ok = false;
                ref.kind = ImageRef::Index;
                ref.index = src.mid(4).trimmed().toInt(&ok);
                if (!ok || ref.index < 0) return;
            } else if (lower == QLatin1String("lsys:") || lower == QLatin1String("ssys:")) {
                ref.kind = lower[0] == u'l' ? ImageRef::LargeIcon : ImageRef::SmallIcon;
                ref.path = src.mid(5);
            } else {
                return;  // no other source is ever loaded
            }
            // toInt gives 0 for a missing or unreadable number, and imageSize takes 0 as a wish
            // for the picture's own size.
            ref.width = std::clamp(t.attr("width").toInt(), 0, 4096);
            ref.height = std::clamp(t.attr("height").toInt(), 0, 4096);
            m_doc.images.push_back(std::move(ref));
            addItem(ItemKind::Image, int(m_doc.images.size()) - 1);
        } else if (t.is("ind")) {
            if (t.closing) return;
            bool ok = false;
            const int x = t.attr("x").trimmed().toInt(&ok);
            // The value is in unscaled units; the layout multiplies it by its scale.
            if (ok && x >= 0) addItem(ItemKind::Indent, std::min(x, 100000));
        } else if (t.name.size() > 4 && t.name.endsWith(QLatin1String("font"), Qt::CaseInsensitive) &&
                   !t.closing) {
            QFont f;
            const FontTagHook& hook = FontHook();
            // The hook is asked before anything is flushed or changed, so a name it does not know
            // leaves the parser as it was.
            if (!hook || !hook(t.name.toString().toLower(), f)) return;
            flushText();
            m_styleDirty = true;
            // The new entry goes on the same stack as those of font tags, so a closing font tag
            // takes it off again; a closing tag with the hook's own name does nothing.
            FontState fs = m_fontStack.back();
            fs.face = f.family();
            // pointSizeF is -1 for a font set in pixels, and the size in force then stays.
            if (f.pointSizeF() > 0) fs.size = f.pointSizeF();
            m_fontStack.push_back(std::move(fs));
            m_bold = f.bold() ? 1 : 0;
            m_italic = f.italic() ? 1 : 0;
            m_underline = f.underline() ? 1 : 0;
        }
        // anything else draws nothing
    }

    HtmlDocument& m_doc;
    QString m_text;
    signed char m_bold = -1, m_italic = -1, m_underline = -1, m_strike = -1;
    int m_anchor = -1;
    std::vector<FontState> m_fontStack;
    bool m_hidden = false, m_captureHidden = false, m_hadHidden = false;
    int m_style = 0;
    bool m_styleDirty = true;  // a tag changed the state since m_style was found
};

}  // namespace

HtmlDocument HtmlDocument::parse(QStringView html) {
    HtmlDocument doc;
    // With this entry style index 0 exists even for empty markup, and it is the index the parser
    // and the layout start from.
    doc.styles.push_back(Style{});
    Parser(doc).run(html);
    return doc;
}

// Just text, breaks and rules leave a trace here. Paragraph borders add nothing, so a paragraph
// "a" followed by "b" gives "ab".
QString HtmlDocument::visibleText() const {
    QString out;
    for (const Item& it : items) {
        switch (it.kind) {
            case ItemKind::Text: out += it.text; break;
            case ItemKind::Break:
            case ItemKind::Rule: out += u'\n'; break;
            default: break;
        }
    }
    return out;
}

// Hands back the previous hook so that the caller can put it in place again later.
FontTagHook SetFontTagHook(FontTagHook hook) {
    FontTagHook old = std::move(FontHook());
    FontHook() = std::move(hook);
    return old;
}

// This default goes by the font alone and ignores the handle. fromRawData makes a string over the
// caller's characters without copying them, which holds because it is used up within the call.
void Measurer::drawText(QPainter& painter, int, const QFont& qfont, QPointF pos, QStringView text) {
    painter.setFont(qfont);
    painter.drawText(pos, QString::fromRawData(text.data(), text.size()));
}

// One font on one device: its raw glyphs, with the advances of the characters met so far.
class GlyphFont {
public:
    GlyphFont(const QFont& font, QPaintDevice* device)
        : m_font(device ? QFont(font, device) : font), m_metrics(m_font, device),
          m_raw(QRawFont::fromFont(m_font)) {
        // Characters below U+0250 are found by plain index, all others through the hash. Both
        // tables are filled as characters are met.
        m_latin.resize(0x250);
    }

    static std::shared_ptr<GlyphFont> of(const QFont& font, QPaintDevice* device) {
        struct Entry {
            QFont font;
            int dpi;
            std::shared_ptr<GlyphFont> glyphs;
        };
        static std::vector<Entry> cache;
        static bool cleanup = [] {  // fonts go before the application does
            qAddPostRoutine([] { cache.clear(); });
            return true;
        }();
        (void)cleanup;
        // The resolution is part of the key, as the same font has other advances on a printer than
        // on a screen. No device counts as 0.
        const int dpi = device ? device->logicalDpiY() : 0;
        for (const Entry& e : cache)
            if (e.dpi == dpi && e.font == font) return e.glyphs;
        // The whole cache is dropped at 64 entries. The shared pointers held by measurers keep
        // their glyphs alive, and a font asked for later is simply built again.
        if (cache.size() >= 64) cache.clear();  // layouts keep their own references
        auto g = std::make_shared<GlyphFont>(font, device);
        cache.push_back(Entry{font, dpi, g});
        return g;
    }

    double ascent() const { return m_metrics.ascent(); }
    double descent() const { return m_metrics.descent(); }

    // Sum of the characters' advances; a run with a missing glyph is measured by Qt.
    double advance(QStringView text) {
        // Adds up single advances without kerning, in the same way draw places the glyphs, so
        // measured and drawn widths agree. One missing glyph sends the whole run to Qt, which can
        // take it from another font; draw makes the same choice.
        double w = 0;
        for (QChar c : text) {
            const Glyph& g = glyph(c.unicode());
            if (g.index == 0) return m_metrics.horizontalAdvance(QString::fromRawData(text.data(), text.size()));
            w += g.advance;
        }
        return w;
    }

    void draw(QPainter& p, QPointF pos, QStringView text) {
        // The two lists are members only to reuse their memory from call to call; they carry
        // nothing over.
        m_indexes.clear();
        m_positions.clear();
        double x = 0;
        for (QChar c : text) {
            const Glyph& g = glyph(c.unicode());
            // Qt draws the whole run from its start, underline and strike-out included, so the
            // code after the loop must not run as well.
            if (g.index == 0) {
                p.setFont(m_font);
                p.drawText(pos, QString::fromRawData(text.data(), text.size()));
                return;
            }
            if (c != u' ') {  // a blank has nothing to draw
                m_indexes.push_back(g.index);
                m_positions.push_back(QPointF(x, 0));
            }
            x += g.advance;
        }
        // A run of blanks has no glyphs, but it still gets its lines below, as x holds the full
        // advance with the blanks in it.
        if (!m_indexes.isEmpty()) {
            QGlyphRun run;
            run.setRawFont(m_raw);
            run.setGlyphIndexes(m_indexes);
            run.setPositions(m_positions);
            p.drawGlyphRun(pos, run);
        }
        // the lines are drawn here: a glyph run's own land in the wrong place on a
        // painter that is redirected to a parent's surface (a child widget)
        const double thickness = std::max(1.0, std::round(m_metrics.lineWidth()));
        if (m_font.underline())
            p.fillRect(QRectF(pos.x(), std::round(pos.y()) + std::max(1.0, std::ceil(m_metrics.underlinePos())) + 1,
                              x, thickness),
                       p.pen().color());
        if (m_font.strikeOut())
            p.fillRect(QRectF(pos.x(), std::round(pos.y() - m_metrics.strikeOutPos()), x, thickness), p.pen().color());
    }

private:
    struct Glyph {
        quint32 index = 0;
        double advance = -1;  // < 0: not looked up yet
    };

    // The reference points into a table that may grow on the next lookup, so use it before asking
    // for another character. A character without a glyph is stored with index 0 and advance 0 and
    // is therefore looked up only once.
    const Glyph& glyph(char16_t c) {
        Glyph* g;
        if (c < m_latin.size()) {
            g = &m_latin[c];
        } else {
            g = &m_other[c];
        }
        if (g->advance >= 0) return *g;
        const QChar ch(c);
        quint32 index = 0;
        int count = 1;
        // Half of a surrogate pair is no character by itself, so it counts as missing and its run
        // goes through Qt.
        if (m_raw.isValid() && !ch.isSurrogate() && m_raw.glyphIndexesForChars(&ch, 1, &index, &count) &&
            count == 1 && index != 0) {
            const QList<QPointF> adv = m_raw.advancesForGlyphIndexes(QList<quint32>{index});
            g->index = index;
            g->advance = adv.isEmpty() ? 0 : adv.first().x();
        } else {
            g->index = 0;
            g->advance = 0;
        }
        return *g;
    }

    // m_metrics and m_raw are built from m_font, and members are initialised in the order they are
    // declared here, so m_font has to stay first.
    QFont m_font;
    QFontMetricsF m_metrics;
    QRawFont m_raw;
    std::vector<Glyph> m_latin;
    QHash<char16_t, Glyph> m_other;
    QList<quint32> m_indexes;
    QList<QPointF> m_positions;
};

QtMeasurer::~QtMeasurer() = default;

int QtMeasurer::addFont(const QFont& font) {
    // The handle is an index into this measurer's own list. Adding an equal font again gives a new
    // handle, but the glyphs behind it are shared through the cache.
    m_fonts.push_back(GlyphFont::of(font, m_device));
    return int(m_fonts.size()) - 1;
}

double QtMeasurer::ascent(int font) { return m_fonts[font]->ascent(); }
double QtMeasurer::descent(int font) { return m_fonts[font]->descent(); }

double QtMeasurer::advance(int font, QStringView text) {
    return text.isEmpty() ? 0 : m_fonts[font]->advance(text);
}

void QtMeasurer::drawText(QPainter& painter, int font, const QFont&, QPointF pos, QStringView text) {
    m_fonts[font]->draw(painter, pos, text);
}

// ---------------------------------------------------------------------------------------

const Layout::StyleFont& Layout::fontOf(int style) {
    StyleFont& sf = m_fonts[style];
    // Fonts are made on first use, and a handle below 0 marks one that is not made yet. The table
    // has one slot per style of the document, sized by the constructor before the first call.
    if (sf.handle >= 0) return sf;
    const Style& s = m_doc.styles[style];
    QFont f = m_base;
    if (!s.face.isEmpty()) f.setFamily(MapFontFace(s.face));
    if (s.pointSize > 0) f.setPointSizeF(s.pointSize);
    // A flag at -1 leaves the base font's own setting, here and in the next three lines.
    if (s.bold >= 0) f.setBold(s.bold == 1);
    if (s.italic >= 0) f.setItalic(s.italic == 1);
    if (s.underline >= 0) f.setUnderline(s.underline == 1);
    if (s.strike >= 0) f.setStrikeOut(s.strike == 1);
    // Comes after the underline flag, so a link is underlined even where a u tag was closed inside
    // it.
    if (s.anchor >= 0) f.setUnderline(true);
    sf.font = f;
    sf.handle = m_measurer->addFont(f);
    sf.ascent = m_measurer->ascent(sf.handle);
    sf.descent = m_measurer->descent(sf.handle);
    sf.space = m_measurer->advance(sf.handle, u" ");
    return sf;
}

const QPixmap* Layout::indexedImage(const ImageRef& ref) const {
    // Gives null for an icon reference, without a picture list or for an index outside it; callers
    // must check.
    if (ref.kind != ImageRef::Index || !m_opt.images || ref.index < 0 || ref.index >= m_opt.images->size())
        return nullptr;
    return &(*m_opt.images)[ref.index];
}

QSizeF Layout::imageSize(const ImageRef& ref) const {
    double w = 0, h = 0;
    switch (ref.kind) {
        case ImageRef::Index:
            if (const QPixmap* pm = indexedImage(ref)) {
                const QSizeF s = pm->deviceIndependentSize();
                w = s.width();
                h = s.height();
            }
            break;
        case ImageRef::LargeIcon: w = h = 32; break;
        case ImageRef::SmallIcon: w = h = 16; break;
    }
    // Each side is replaced by itself and the proportions are not kept: a 16 by 16 picture with
    // width 48 becomes 48 by 16, and 72 by 24 at scale 1.5. An unknown picture has size 0 unless
    // the tag gives both sides.
    if (ref.width > 0) w = ref.width;
    if (ref.height > 0) h = ref.height;
    return QSizeF(w * m_opt.scale, h * m_opt.scale);
}

// Builds all lines in one pass over the items. x is the end of the open line, y its top, and
// ascent and descent are the largest on it so far. place adds a fragment, finishLine closes the
// line and starts the next. content tells whether something has been placed, which an indent alone
// does not change.
Layout::Layout(const HtmlDocument& doc, const QFont& base, double width, const Options& options,
               Measurer& measurer)
    : m_doc(doc), m_base(base), m_opt(options), m_measurer(&measurer), m_width(width) {
    m_fonts.resize(doc.styles.size());
    const bool wrap = m_opt.wordWrap && width > 0;
    // Without wrapping the limit is infinite, so the comparisons below do not break a line.
    const double limit = wrap ? width : std::numeric_limits<double>::infinity();

    double x = 0, y = 0, ascent = 0, descent = 0, maxWidth = 0;
    bool content = false;
    int lastStyle = 0;
    Align align = m_opt.align;
    QColor background;
    int lineFirst = 0;

    auto finishLine = [&](bool rule) {
        Line ln;
        ln.top = y;
        ln.first = lineFirst;
        ln.end = int(m_frags.size());
        ln.background = background;
        if (rule) {
            const StyleFont& f = fontOf(lastStyle);
            ln.rule = true;
            // A rule takes half a text line, but at least 3: ascent 12 and descent 4 give height
            // 8, with the stroke 4 below the top.
            ln.height = std::max(3.0, std::round((f.ascent + f.descent) / 2));
            ln.baseline = y + ln.height / 2;
        } else {
            // A line without fragments, as between two breaks, gets the height of the latest
            // item's font instead of 0.
            if (ln.first == ln.end) {
                const StyleFont& f = fontOf(lastStyle);
                ascent = std::max(ascent, f.ascent);
                descent = std::max(descent, f.descent);
            }
            // Whole heights keep the baselines on whole units. The small amount taken off first
            // stops a rounding error such as 12.0000001 from becoming 13.
            const double a = std::ceil(ascent - 1e-6), d = std::ceil(descent - 1e-6);
            ln.height = a + d;
            ln.baseline = y + a;
            // trailing blanks do not count for the width or the alignment
            double w = x;
            if (ln.end > ln.first) {
                const Fragment& last = m_frags[ln.end - 1];
                const Item& it = doc.items[last.item];
                if (it.kind == ItemKind::Text) {
                    int blanks = 0;
                    for (int k = last.start + last.length - 1; k >= last.start && it.text[k] == u' '; --k)
                        ++blanks;
                    if (blanks) {
                        const StyleFont& f = fontOf(it.style);
                        w -= std::min(last.width, blanks * f.space);
                    }
                }
            }
            ln.width = w;
            // Alignment needs a width but not word wrap. A line wider than the space keeps shift 0
            // and starts at the left edge.
            if (width > 0 && std::isfinite(width)) {
                if (align == Align::Center) ln.shift = std::max(0.0, (width - w) / 2);
                else if (align == Align::Right) ln.shift = std::max(0.0, width - w);
            }
            maxWidth = std::max(maxWidth, w);
        }
        y += ln.height;
        m_lines.push_back(ln);
        // The next line's fragments start here. place also compares with this index, so that it
        // does not extend a fragment of a line already closed.
        lineFirst = int(m_frags.size());
        x = 0;
        ascent = descent = 0;
        content = false;
    };

    auto place = [&](int item, int start, int length, double w, double a, double d) {
        if (!m_frags.empty() && int(m_frags.size()) > lineFirst) {
            Fragment& last = m_frags.back();
            // A piece that directly continues the previous one in the same text item is merged
            // into it, so words placed one by one are still drawn with a single call.
            if (last.item == item && last.start + last.length == start && item >= 0 &&
                doc.items[item].kind == ItemKind::Text) {
                last.length += length;
                last.width += w;
                x += w;
                ascent = std::max(ascent, a);
                descent = std::max(descent, d);
                content = true;
                return;
            }
        }
        m_frags.push_back(Fragment{item, start, length, x, w});
        x += w;
        ascent = std::max(ascent, a);
        descent = std::max(descent, d);
        content = true;
    };

    for (int idx = 0; idx < int(doc.items.size()); ++idx) {
        const Item& it = doc.items[idx];
        lastStyle = it.style;
        switch (it.kind) {
            case ItemKind::Text: {
                const StyleFont& f = fontOf(it.style);
                const int n = int(it.text.size());
                const double whole = m_measurer->advance(f.handle, it.text);
                // A text that fits as a whole becomes one fragment at once; just the others are
                // taken apart.
                if (x + whole <= limit) {
                    place(idx, 0, n, whole, f.ascent, f.descent);
                    break;
                }
                // word by word: a word carries the blanks that follow it
                int pos = 0;
                while (pos < n) {
                    int e = pos;
                    while (e < n && it.text[e] != u' ') ++e;
                    const int wordEnd = e;
                    while (e < n && it.text[e] == u' ') ++e;
                    const QStringView seg = QStringView(it.text).mid(pos, e - pos);
                    const double wAll = m_measurer->advance(f.handle, seg);
                    // The blanks after a word may hang over the edge. With limit 100 and x at 60,
                    // a word of 38 with a blank of 4 still fits, as 98 is within 100; x becomes
                    // 102 and the next word wraps.
                    const double wWord = wordEnd == e ? wAll : wAll - (e - wordEnd) * f.space;
                    // Breaks only when the line holds something. Otherwise a word too long for any
                    // line would leave an empty line above it.
                    if (content && x + wWord > limit) finishLine(false);
                    if (wrap && m_opt.breakLongWords && x + wWord > limit) {
                        // A word longer than a line (a path) breaks where the line ends,
                        // after its last "/" or "\\" there when it has one.
                        int s0 = pos;
                        while (s0 < wordEnd) {
                            // At least one character goes on each line, even if it is wider than
                            // the limit, so the loop always gets on.
                            int k = s0 + 1;
                            while (k < wordEnd &&
                                   x + m_measurer->advance(f.handle, QStringView(it.text).mid(s0, k + 1 - s0)) <= limit)
                                ++k;
                            // Looks back for a slash and keeps it on the upper line. If 8
                            // characters of "/home/user/docs" fit, k is 8, the slash at 5 sets it
                            // to 6, and the pieces are "/home/", "user/" and "docs". A slash at
                            // the very start of a piece is passed over, as it would stand alone.
                            if (k < wordEnd)
                                for (int b = k - 1; b > s0; --b)
                                    if (it.text[b] == u'/' || it.text[b] == u'\\') {
                                        k = b + 1;
                                        break;
                                    }
                            // The last piece takes the blanks after the word along, and its line
                            // stays open for the text that follows.
                            const int end = k < wordEnd ? k : e;
                            place(idx, s0, end - s0, m_measurer->advance(f.handle, QStringView(it.text).mid(s0, end - s0)),
                                  f.ascent, f.descent);
                            s0 = end;
                            if (s0 < wordEnd) finishLine(false);
                        }
                        pos = e;
                        continue;
                    }
                    place(idx, pos, e - pos, wAll, f.ascent, f.descent);
                    pos = e;
                }
                break;
            }
            case ItemKind::Image: {
                const QSizeF s = imageSize(doc.images[it.value]);
                // A picture without a size, such as an unknown index, takes no room and does not
                // start a line.
                if (s.isEmpty()) break;
                const StyleFont& f = fontOf(it.style);
                if (content && x + s.width() > limit) finishLine(false);
                // The picture's lower edge stands at the bottom of the text's descent, not on the
                // baseline: with height 32 and descent 4, 28 lie above the baseline. draw works
                // out the same position.
                place(idx, 0, 0, s.width(), s.height() - f.descent, f.descent);
                break;
            }
            // A position measured from the start of the line, not an extra gap: it moves x
            // forward, and text already past that point stays where it is.
            case ItemKind::Indent: x = std::max(x, it.value * m_opt.scale); break;
            // Closes the line even when it is empty, so two breaks in a row leave a blank line
            // between the texts.
            case ItemKind::Break: finishLine(false); break;
            case ItemKind::Rule:
                // The rule needs a line of its own, so an open one is closed first.
                if (content) finishLine(false);
                finishLine(true);
                break;
            case ItemKind::Paragraph:
                // finishLine reads align and background when a line is closed, so the open line
                // must be finished before either changes.
                if (content) finishLine(false);
                if (it.value) align = it.align;
                background = it.color;
                break;
            case ItemKind::ParagraphEnd:
                if (content) finishLine(false);
                // Goes back to the alignment of the options and to no background, not to those of
                // an enclosing paragraph.
                align = m_opt.align;
                background = QColor();
                break;
        }
    }
    // A break at the very end adds no empty line: "a" and a br make one line. Empty markup has no
    // lines and size 0.
    if (content) finishLine(false);
    m_size = QSizeF(maxWidth, y);
}

// Joins the text pieces of one line, with the blanks at a wrap still at its end. Pictures add
// nothing, and a number out of range gives an empty string.
QString Layout::lineText(int line) const {
    QString out;
    if (line < 0 || line >= int(m_lines.size())) return out;
    const Line& ln = m_lines[line];
    for (int k = ln.first; k < ln.end; ++k) {
        const Fragment& f = m_frags[k];
        const Item& it = m_doc.items[f.item];
        if (it.kind == ItemKind::Text) out += QStringView(it.text).mid(f.start, f.length);
    }
    return out;
}

// Relative to the layout's origin, with the alignment shift included and blanks at the end left
// out. A number out of range gives an empty rectangle.
QRectF Layout::lineRect(int line) const {
    if (line < 0 || line >= int(m_lines.size())) return {};
    const Line& ln = m_lines[line];
    return QRectF(ln.shift, ln.top, ln.width, ln.height);
}

QString Layout::anchorAt(QPointF pos) const {
    for (const Line& ln : m_lines) {
        // Upper and left borders belong to the line or fragment, lower and right ones do not, so a
        // point on a shared border has one owner.
        if (pos.y() < ln.top || pos.y() >= ln.top + ln.height) continue;
        for (int k = ln.first; k < ln.end; ++k) {
            const Fragment& f = m_frags[k];
            const double x0 = ln.shift + f.x;
            if (pos.x() < x0 || pos.x() >= x0 + f.width) continue;
            // The link is taken from the item's style, so a picture inside a link answers as its
            // text does.
            const int a = m_doc.styles[m_doc.items[f.item].style].anchor;
            return a >= 0 ? m_doc.anchors[a] : QString();
        }
        return {};
    }
    return {};
}

QColor Layout::colorOf(const Style& s, const Options& o) {
    // Selection wins over everything, then a link's colour over one set by a font tag.
    if (o.selected) return o.textColor;
    if (s.anchor >= 0) return o.linkColor.isValid() ? o.linkColor : o.textColor;
    return s.color.isValid() ? s.color : o.textColor;
}

namespace {

QPixmap FileIcon(const QString& path, int size) {
    // Made on first use, as icons need a running application, and deleted by the post routine when
    // the application goes down. The pointer is cleared there so that it does not dangle.
    static QFileIconProvider* provider = nullptr;
    if (!provider) {
        provider = new QFileIconProvider;
        provider->setOptions(QFileIconProvider::DontUseCustomDirectoryIcons);
        qAddPostRoutine([] {
            delete provider;
            provider = nullptr;
        });
    }
    return provider->icon(QFileInfo(path)).pixmap(size, size);
}


}  // namespace

void Layout::draw(QPainter& p, QPointF origin) const {
    const ZachowanyMalarz zachowany(p);
    Options opt = m_opt;
    // The pen's colour is read before the loop because drawing changes the pen.
    if (!opt.textColor.isValid()) opt.textColor = p.pen().color();
    // Bands and rules span the full layout width. Without a usable width they are as wide as the
    // widest line.
    const double fullWidth = std::isfinite(m_width) && m_width > 0 ? m_width : m_size.width();
    QColor currentColor;
    for (const Line& ln : m_lines) {
        const double top = origin.y() + ln.top;
        // A selected line shows the selection's colour through its bands, under its text colour.
        if (ln.background.isValid() && !opt.selected)
            p.fillRect(QRectF(origin.x(), top, fullWidth, ln.height), ln.background);
        if (ln.rule) {
            QPen pen(opt.textColor);
            pen.setWidthF(std::max(1.0, std::round(opt.scale)));
            p.setPen(pen);
            // The pen no longer has the last text colour. Forgetting it makes the next text set
            // the pen again.
            currentColor = QColor();
            // The half puts the stroke's middle on the middle of a pixel, so with smoothing a line
            // one pixel thick fills one row and not two by half.
            const double yy = std::floor(origin.y() + ln.baseline) + 0.5;
            p.drawLine(QPointF(origin.x(), yy), QPointF(origin.x() + fullWidth, yy));
            continue;
        }
        for (int k = ln.first; k < ln.end; ++k) {
            const Fragment& f = m_frags[k];
            const Item& it = m_doc.items[f.item];
            const Style& s = m_doc.styles[it.style];
            const double x = origin.x() + ln.shift + f.x;
            if (s.bgColor.isValid() && f.width > 0 && !opt.selected)
                p.fillRect(QRectF(x, top, f.width, ln.height), s.bgColor);
            if (it.kind == ItemKind::Image) {
                const ImageRef& ref = m_doc.images[it.value];
                const QSizeF sz = imageSize(ref);
                // Read straight from the table, as the constructor has already made the font of
                // every item that has a fragment.
                const StyleFont& sf = m_fonts[it.style];
                const QRectF target(x, origin.y() + ln.baseline + sf.descent - sz.height(), sz.width(),
                                    sz.height());
                QPixmap pm;
                // The icon is asked for at its scaled height and then stretched to the target,
                // which may have another width.
                if (ref.kind != ImageRef::Index) pm = FileIcon(ref.path, int(std::lround(sz.height())));
                else if (const QPixmap* own = indexedImage(ref)) pm = *own;
                if (!pm.isNull()) p.drawPixmap(target, pm, QRectF(QPointF(0, 0), pm.size()));
                continue;
            }
            if (f.length == 0) continue;
            const QColor c = colorOf(s, opt);
            // currentColor remembers the pen's colour, so it is set only when the text colour
            // changes.
            if (c != currentColor) {
                p.setPen(c);
                currentColor = c;
            }
            const StyleFont& sf = m_fonts[it.style];
            m_measurer->drawText(p, sf.handle, sf.font, QPointF(x, origin.y() + ln.baseline),
                                 QStringView(it.text).mid(f.start, f.length));
        }
    }
}

}  // namespace minihtml

using namespace minihtml;

QSize DrawHtml(QPainter& painter, const QString& html, const QRect& rect, const Options& options) {
    const HtmlDocument doc = HtmlDocument::parse(html);
    QtMeasurer measurer(painter.device());
    Options opt = options;
    if (!opt.textColor.isValid()) opt.textColor = painter.pen().color();
    if (!opt.linkColor.isValid()) opt.linkColor = opt.textColor;
    // The font comes from the painter and lines wrap at the width of rect; its height limits the
    // clipping, not the layout.
    const Layout layout(doc, painter.font(), rect.width(), opt, measurer);
    {
        const ZachowanyMalarz zachowany(painter);
        painter.setClipRect(rect, Qt::IntersectClip);
        layout.draw(painter, rect.topLeft());
    }
    // This is the size of the whole layout, clipped parts included, so a height above that of rect
    // tells the caller that text was cut off.
    const QSizeF s = layout.size();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

// Matches what DrawHtml returns if font, width, options and device are the same. A width of 0 or
// less turns off wrapping and alignment.
QSize MeasureHtml(const QString& html, const QFont& font, int width, const Options& options,
                  QPaintDevice* device) {
    const HtmlDocument doc = HtmlDocument::parse(html);
    QtMeasurer measurer(device);
    const Layout layout(doc, font, width, options, measurer);
    const QSizeF s = layout.size();
    return QSize(int(std::ceil(s.width())), int(std::ceil(s.height())));
}

// Lays the markup out again, so font, rect and options have to be those it was drawn with, or the
// point meets other text. pos is in the coordinates of rect; where there is no link the result is
// empty.
QString HtmlAnchorAt(const QString& html, const QFont& font, const QRect& rect, QPoint pos,
                     const Options& options, QPaintDevice* device) {
    const HtmlDocument doc = HtmlDocument::parse(html);
    QtMeasurer measurer(device);
    const Layout layout(doc, font, rect.width(), options, measurer);
    return layout.anchorAt(QPointF(pos - rect.topLeft()));
}
