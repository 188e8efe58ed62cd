/*
 * Filters, searches, splits and converts text, turns HTML into plain text and back, and keeps one
 * saved painter state. The case-insensitive replace, ZamienWszystko, carries much of the rest:
 * address correction, both HTML directions and the entity decoding go through it. Routines that
 * take a QString& change the caller's text in place, while their value-returning partners work on
 * a copy. Apart from the heading colour and the single canvas slot, nothing is remembered between
 * calls. Save a canvas before restoring it, because a restore empties the slot.
 */
#include "base/DsystemText.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPen>
#include <QStringList>
#include <optional>

#include "base/QmvApp.h"
#include "base/QmvError.h"

namespace {

// Digits are the ASCII ten only, whereas isLetter takes letters of every alphabet, so "ł" passes
// and a non-Latin digit does not.
bool isDigit09(QChar c) { return c >= u'0' && c <= u'9'; }
bool isLetter(QChar c) { return c.isLetter(); }
bool isAlnum(QChar c) { return isLetter(c) || isDigit09(c); }
bool isNameChar(QChar c) {
    return isAlnum(c) || c == u' ' || c == u'-' || c == u'.' || c == u'_';
}

template <class Keep>
void keepOnly(QString& text, Keep keep) {
    // Compacts in place: w never passes r, so no character is overwritten before it has been read.
    qsizetype w = 0;
    for (qsizetype r = 0; r < text.size(); ++r)
        if (text[r] != QChar(0) && keep(text[r])) text[w++] = text[r];
    text.truncate(w);
}

}  // namespace

bool NieAlfanumeryczny(QChar ch) { return !isAlnum(ch); }

void ZostawCyfry(QString& text) { keepOnly(text, isDigit09); }
void ZostawLitery(QString& text) { keepOnly(text, isLetter); }
void ZostawZnakiNazwy(QString& text) { keepOnly(text, isNameChar); }

QString TylkoCyfry(const QString& text) {
    QString r = text;
    ZostawCyfry(r);
    return r;
}

QString TylkoLitery(const QString& text) {
    QString r = text;
    ZostawLitery(r);
    return r;
}

QString TylkoZnakiNazwy(const QString& text) {
    QString r = text;
    ZostawZnakiNazwy(r);
    return r;
}

int PosBezWielkosci(const QString& sub, const QString& text) {
    // Positions count from 1 and 0 means not found. An empty sub also gives 0, so
    // ZawieraBezWielkosci and ZaczynaSieOd are both false for it.
    if (sub.isEmpty()) return 0;
    return int(text.indexOf(sub, 0, Qt::CaseInsensitive) + 1);
}

bool ZawieraBezWielkosci(const QString& sub, const QString& text) { return PosBezWielkosci(sub, text) > 0; }

bool ZaczynaSieOd(const QString& sub, const QString& text) { return PosBezWielkosci(sub, text) == 1; }

bool RowneBezWielkosci(const QString& a, const QString& b) {
    return a == b || a.compare(b, Qt::CaseInsensitive) == 0;
}

int IleZnakow(QChar ch, const QString& text) { return int(text.count(ch)); }

QString PierwszePole(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u';' || text[i] == u'=') return text.left(i);
    return text;
}

QString ResztaPoPolu(const QString& text) {
    // An "=" anywhere is taken before any ";": "a=b;c" gives "b;c", and "a;b=c" gives "c".
    qsizetype i = text.indexOf(u'=');
    if (i < 0) i = text.indexOf(u';');
    return i < 0 ? QString() : text.mid(i + 1);
}

QString PoleNr(int n, const QString& text) {
    QString rest = text;
    // Fields count from 1. Each step drops one field, so "x=1;2" gives "x", "1" and "2" for n = 1
    // to 3, and a number past the end gives an empty text.
    for (int i = 1; i < n; ++i) rest = ResztaPoPolu(rest);
    return PierwszePole(rest);
}

QString PoleRozdzielone(QChar sep, int n, const QString& text) {
    // Field n needs n - 1 separators in front of it. This check also ensures that indexOf in the
    // loop below finds one each time.
    if (n == 0 || IleZnakow(sep, text) < n - 1) return {};
    qsizetype start = 0;
    // For "a,b,c" and n = 2, start moves to 2 and end is 3, which gives "b".
    for (int i = 1; i < n && start < text.size(); ++i) start = text.indexOf(sep, start) + 1;
    const qsizetype end = text.indexOf(sep, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

void ZamienWszystko(const QString& oldText, const QString& newText, QString& text) {
    // The comparison is exact although the search ignores case, so a call that only changes the
    // letter case still does its work.
    if (oldText.isEmpty() || oldText == newText) return;
    qsizetype p = text.indexOf(oldText, 0, Qt::CaseInsensitive);
    if (p < 0) return;
    QString out;
    out.reserve(text.size() + newText.size());
    qsizetype from = 0;
    while (p >= 0) {
        out += QStringView(text).mid(from, p - from);
        out += newText;
        // The search goes on behind the match in the old text. Inserted text is never searched, so
        // a newText that contains oldText cannot loop.
        from = p + oldText.size();
        p = text.indexOf(oldText, from, Qt::CaseInsensitive);
    }
    out += QStringView(text).mid(from);
    text = out;
}

void ObetnijZnak(QString& text, QChar ch) {
    qsizetype a = 0, b = text.size();
    while (a < b && text[a] == ch) ++a;
    while (b > a && text[b - 1] == ch) --b;
    // A text made wholly of ch ends with a == b and becomes empty.
    if (a > 0 || b < text.size()) text = text.mid(a, b - a);
}

void Obetnij(QString& text) { ObetnijZnak(text, u' '); }

QString PCharNaTekst(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

// Lower-cases everything, then raises the first letter of each word, with exceptions, and last
// repairs the Roman numerals and "n/". For example "UL. JANA III SOBIESKIEGO 5A" becomes "ul. Jana
// III Sobieskiego 5A".
QString PoprawAdres(const QString& text) {
    QString s = text.toLower();
    const qsizetype len = s.size();
    static const char16_t* const prefixes[] = {u"ul. ", u"pl. ", u"al. ", u"sp. ", u"s. ", u"św. ", u"os. ", u"oś. "};
    bool prefix = false;
    for (const char16_t* p : prefixes)
        if (s.startsWith(QStringView(p))) prefix = true;
    auto alnumAt = [&](qsizetype i) { return i >= 0 && i < len && isAlnum(s[i]); };
    for (qsizetype i = 0; i < len; ++i) {
        const QChar c = s[i];
        // Only the first letter needs skipping here; the rest of the abbreviation stays small
        // because each letter follows another.
        if (i == 0 && prefix) continue;
        // The last character but one is never raised, so a final word of two letters stays small
        // unless it is a numeral from the table below.
        if (i == len - 2) continue;
        if (i > 0 && isLetter(c) && isLetter(s[i - 1])) continue;
        // A "w" or "z" standing alone is a preposition and stays small, except at the start of the
        // text.
        if (i > 0 && (c == u'w' || c == u'z') && !alnumAt(i - 1) && !alnumAt(i + 1)) continue;
        s[i] = c.toUpper();
    }
    // Roman numerals: only words written wholly with I, V, X and L take the capitals.
    static const char16_t* const numerals[][2] = {{u"ii", u"II"}, {u"iii", u"III"}, {u"iv", u"IV"},
                                                  {u"vi", u"VI"}, {u"xi", u"XI"},   {u"ix", u"IX"},
                                                  {u"xl", u"XL"}, {u"xx", u"XX"}};
    for (qsizetype i = 0; i < len;) {
        if (!isLetter(s[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        bool roman = true;
        while (j < len && isLetter(s[j])) {
            const char16_t u = s[j].toUpper().unicode();
            if (u != u'I' && u != u'V' && u != u'X' && u != u'L') roman = false;
            ++j;
        }
        if (roman && j - i > 1) {
            QString word = s.mid(i, j - i);
            // The pairs run on the cut-out word alone, so the "ii" inside an ordinary word is not
            // touched. "Iii" becomes "IIi" by the first pair and "III" by the second. Each pair
            // keeps the length, so len and j stay valid.
            for (const auto& n : numerals) ZamienWszystko(QString::fromUtf16(n[0]), QString::fromUtf16(n[1]), word);
            s.replace(i, j - i, word);
        }
        i = j;
    }
    // The abbreviation "n/" (nad) stays small inside the text.
    for (qsizetype i = 1; i + 1 < len; ++i)
        if (s[i] == u'N' && s[i + 1] == u'/' && !isAlnum(s[i - 1])) s[i] = u'n';
    return s;
}

QString WartoscZ(const QString& text) {
    const qsizetype a = text.indexOf(QStringLiteral("<z>"), 0, Qt::CaseInsensitive);
    const qsizetype b = text.indexOf(QStringLiteral("</z>"), 0, Qt::CaseInsensitive);
    // Both tags must be there, the closing one behind the opening one. In "x<z>ab</z>" a is 1 and
    // b is 6, so two characters are taken from position 4.
    if (a < 0 || b <= a) return {};
    return text.mid(a + 3, qMax<qsizetype>(0, b - a - 3));
}

QString LfLineBreaks(const QString& text) {
    QString s = text;
    // The pair goes first; otherwise one "\r\n" would end as two line breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

QString TekstNaHtml(const QString& text) {
    QString s = text;
    // Line breaks must become tags before the loop below, which turns the remaining control
    // characters, tabs and lone CR or LF included, into blanks.
    ZamienWszystko(CRLF, QStringLiteral("<br>"), s);
    for (QChar& c : s)
        if (c.unicode() < 32) c = u' ';
    return s;
}

QString TekstZewnetrznyNaHtml(const QString& text) {
    QString s;
    s.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&': s += QStringLiteral("&amp;"); break;
        case u'<': s += QStringLiteral("&lt;"); break;
        case u'>': s += QStringLiteral("&gt;"); break;
        case u'"': s += QStringLiteral("&quot;"); break;
        default: s += c;
        }
    }
    // Escaping comes before this call, so the "<br>" tags it adds stay real tags.
    return TekstNaHtml(s);
}

void UsunBloki(const QString& openMarker, const QString& closeMarker, QString& text) {
    if (openMarker.isEmpty() || closeMarker.isEmpty()) return;
    // Each turn removes one block, markers included, for at most 2048 blocks. An opening marker
    // without its closing one ends the work and leaves the rest of the text alone.
    for (int i = 0; i < 2048; ++i) {
        const qsizetype a = text.indexOf(openMarker, 0, Qt::CaseInsensitive);
        if (a < 0) return;
        const qsizetype b = text.indexOf(closeMarker, a + openMarker.size(), Qt::CaseInsensitive);
        if (b < 0) return;
        text.remove(a, b + closeMarker.size() - a);
    }
}

// The order of the steps matters: breaks and blocks are handled while their tags still exist,
// entities are decoded after the tags are gone, and paragraph marks are widened after blanks are
// merged.
void ZamienHtmlNaTekst(QString& text, bool keepCodes) {
    auto replace = [&text](const QString& a, const QString& b) { ZamienWszystko(a, b, text); };
    // 1. line breaks, and rules (kept as they are when codes are kept)
    if (!keepCodes) replace(QStringLiteral("<hr>"), CRLF + u'-' + CRLF);
    replace(QStringLiteral("<BR>"), QStringLiteral("<br>"));
    // A double break must be taken before the single one. Its "." keeps the paragraph line from
    // being dropped as empty in step 7, and step 9 turns it into blanks.
    replace(QStringLiteral("<br><br>"), CRLF + u'.' + CRLF);
    replace(QStringLiteral("<br>"), CRLF);
    // "<ind>" becomes a tab and "<>"; the tag removal then takes the "<>" and leaves the tab.
    replace(QStringLiteral("<ind"), QStringLiteral("\t<"));
    // 2. blocks that are no text
    UsunBloki(QStringLiteral("<HEAD"), QStringLiteral("</HEAD>"), text);
    UsunBloki(QStringLiteral("<FORM"), QStringLiteral("</FORM>"), text);
    UsunBloki(QStringLiteral("<SCRIPT>"), QStringLiteral("</SCRIPT>"), text);
    UsunBloki(QStringLiteral("<!--&JAVASCRIPT>"), QStringLiteral("<!--&/JAVASCRIPT"), text);
    // 3.-5. tags, the kept codes protected by the characters 1..7
    static const char16_t* const kept[] = {u"<b>", u"<i>", u"<u>", u"<hr>", u"</b>", u"</i>", u"</u>"};
    // The search ignores case, so a kept "<B>" comes back as "<b>".
    if (keepCodes)
        for (int i = 0; i < 7; ++i) replace(QString::fromUtf16(kept[i]), QString(QChar(char16_t(i + 1))));
    {
        QString out;
        out.reserve(text.size());
        qsizetype i = 0;
        while (i < text.size()) {
            const qsizetype a = text.indexOf(u'<', i);
            if (a < 0) break;
            const qsizetype b = text.indexOf(u'>', a + 1);
            // A "<" that is never closed is no tag: the loop stops and the rest is copied as it
            // stands.
            if (b < 0) break;
            out += QStringView(text).mid(i, a - i);
            i = b + 1;
        }
        out += QStringView(text).mid(i);
        text = out;
    }
    if (keepCodes)
        for (int i = 0; i < 7; ++i) replace(QString(QChar(char16_t(i + 1))), QString::fromUtf16(kept[i]));
    // 6. entities ("&amp;" last, so an escaped entity stays one)
    replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
    // Decoded only now, "&lt;b&gt;" comes out as the visible text "<b>" instead of being removed
    // as a tag.
    replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    replace(QStringLiteral("&pound;"), QStringLiteral("&"));
    replace(QStringLiteral("&copy;"), QStringLiteral("(c)"));
    replace(QStringLiteral("&para;"), CRLF);
    replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    // 7. lines without the empty ones, each ended with CRLF
    {
        QString out;
        out.reserve(text.size() + 16);
        qsizetype i = 0;
        const qsizetype n = text.size();
        while (i < n) {
            qsizetype j = i;
            while (j < n && text[j] != u'\r' && text[j] != u'\n') ++j;
            // CR, LF and CR LF each end one line. "a\r\n\r\nb" becomes "a\r\nb\r\n": the empty
            // line goes and the last line gets an ending too.
            if (j > i) {
                out += QStringView(text).mid(i, j - i);
                out += CRLF;
            }
            if (j < n && text[j] == u'\r' && j + 1 < n && text[j + 1] == u'\n') ++j;
            i = j + 1;
        }
        text = out;
    }
    // 8. runs of blanks become one blank
    {
        qsizetype w = 0;
        // Compares with the last character written, not the last one read, so a run of any length
        // leaves one blank. Tabs are kept.
        for (qsizetype r = 0; r < text.size(); ++r)
            if (!(text[r] == u' ' && w > 0 && text[w - 1] == u' ')) text[w++] = text[r];
        text.truncate(w);
    }
    // 9. paragraph marks become lines of three blanks
    replace(CRLF + u'.', CRLF + QStringLiteral("   "));
    replace(CRLF + u'_', CRLF + QStringLiteral("   "));
    replace(CRLF + CRLF + CRLF, CRLF + CRLF);
}

QString HtmlNaTekst(const QString& text) {
    QString s = text;
    ZamienHtmlNaTekst(s, false);
    return s;
}

// Read at each call of NaglowekSekcjiHtml, so a change affects only headings built afterwards.
QString KolorNaglowka = QStringLiteral("#CF8A45");

QString NaglowekSekcjiHtml(const QString& title, const QString& text) {
    // These two light backgrounds take black lettering and every other colour takes white; a new
    // light colour has to be added here. Title and text go in unescaped, so tags in them take
    // effect.
    const bool light = KolorNaglowka.compare(QStringLiteral("#E3E8CE"), Qt::CaseInsensitive) == 0 ||
                       KolorNaglowka.compare(QStringLiteral("#F0F2E3"), Qt::CaseInsensitive) == 0;
    return QStringLiteral("<br><font color=\"") + (light ? QStringLiteral("clBlack") : QStringLiteral("clWhite")) +
           QStringLiteral("\" bgcolor=\"") + KolorNaglowka + QStringLiteral("\"><b>   ") + title +
           QStringLiteral("   </b></font>   ") + text + QStringLiteral("<br><hr>");
}

namespace {

struct CanvasSlot {
    int textAlignment = 0;
    TStanPlotna state;
};

// There is one slot, not a stack: a second save replaces the first, so saves cannot be nested.
std::optional<CanvasSlot>& canvasSlot() {
    static std::optional<CanvasSlot> slot;
    return slot;
}

}  // namespace

// Only these five settings are kept; the transformation, the clipping and the other painter
// settings are not.
TStanPlotna TStanPlotna::Z(const QPainter& canvas) {
    return TStanPlotna{canvas.background(), canvas.backgroundMode(), canvas.brush(), canvas.pen(), canvas.font()};
}

void TStanPlotna::NaPlotno(QPainter& canvas) const {
    canvas.setBackground(background);
    canvas.setBackgroundMode(backgroundMode);
    canvas.setBrush(brush);
    canvas.setPen(pen);
    canvas.setFont(font);
}

void ZapamietajCanvas(const QPainter* canvas, int textAlignment) {
    if (!canvas) return;
    canvasSlot() = CanvasSlot{textAlignment, TStanPlotna::Z(*canvas)};
}

int PrzywrocCanvas(QPainter* canvas) {
    auto& slot = canvasSlot();
    // 0 is returned when nothing was restored, but it can also be a saved alignment. With a null
    // canvas the saved state stays for a later call.
    if (!canvas || !slot) return 0;
    slot->state.NaPlotno(*canvas);
    const int align = slot->textAlignment;
    slot.reset();
    return align;
}

// Returns false whenever it returns at all, so it can stand inside a condition. The caller builds
// the message even when no error is raised.
bool BladGdy(bool condition, const QString& message) {
    if (condition) throw QmvError(message);
    return false;
}
