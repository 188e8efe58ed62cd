/*
 * Turns the chart's drawing calls into QPainter operations and measures its texts with
 * QFontMetrics. The pen and brush setters only record the wanted state and raise a flag; shapes
 * that use it call apply(), which passes pending changes to the painter just before drawing. Texts
 * set the painter's pen themselves and flag it, so the next shape puts its own pen back. A text
 * cache handed in by the caller can carry widths and laid-out glyphs from one canvas to the next.
 */
#include "costmeter/chart/ChartQt.h"

#include <QFontMetrics>
#include <QRegion>
#include <QStringList>
#include <QVarLengthArray>
#include <cmath>

#include "base/DsystemText.h"

namespace kosztomierz {

int QtChartMetrics::TextHeight(const QFont& font) { return QFontMetrics(font).height(); }

int QtChartMetrics::TextWidth(const QFont& font, const QString& text) {
    return QFontMetrics(font).horizontalAdvance(text);
}

// Width of the widest line by the number of lines. Empty parts of the split count too, so "a", a
// blank line and "b" are three lines high.
CPoint QtChartMetrics::TextExtent(const QFont& font, const QString& text) {
    const QFontMetrics fm(font);
    const QStringList lines = LfLineBreaks(text).split(u'\n');
    int w = 0;
    for (const QString& l : lines) w = std::max(w, fm.horizontalAdvance(l));
    return {w, int(lines.size()) * fm.height()};
}

int QtChartMetrics::AverageCharWidth(const QFont& font) { return QFontMetrics(font).averageCharWidth(); }

// Holds texts of one font at a time: another font, or more than 20000 entries, empties the whole
// cache. An unknown text is inserted with width -1, meaning not measured yet. Use the returned
// reference before the next call, which may move or drop the entry.
ChartTextCache::Entry& ChartTextCache::Find(const QFont& font, const QString& text) {
    if (font != m_font || m_texts.size() > 20000) {
        m_texts.clear();
        m_font = font;
    }
    return m_texts[text];
}

QPainterChartCanvas::QPainterChartCanvas(QPainter& painter, const QFont& font, TColor fontColor,
                                         const QFont& titleFont, TColor titleFontColor, ChartTextCache* cache)
    : m_p(painter),
      m_font(font),
      m_titleFont(titleFont),
      m_fontColor(ColorToQColor(fontColor)),
      m_titleFontColor(ColorToQColor(titleFontColor)),
      m_textColor(m_fontColor),
      m_fm(font),
      m_cache(cache) {
    // Without antialiasing, edges fall on whole pixels, which the one-pixel corrections in the
    // shape methods rely on.
    m_p.setRenderHint(QPainter::Antialiasing, false);
    m_p.setFont(m_font);
}

void QPainterChartCanvas::SetPen(TColor color, int width) {
    const QColor c = ColorToQColor(color);
    // The clear flag is part of the test: after SetPenClear even the same colour and width must
    // reach the painter again.
    if (c == m_penColor && width == m_penWidth && !m_penClear) return;
    m_penColor = c;
    m_penWidth = width;
    m_penClear = false;
    m_penChanged = true;
}

void QPainterChartCanvas::SetPenClear() {
    if (m_penClear) return;
    m_penClear = true;
    m_penChanged = true;
}

void QPainterChartCanvas::SetBrush(TColor color) {
    const QColor c = ColorToQColor(color);
    if (c == m_brushColor && !m_brushClear) return;
    m_brushColor = c;
    m_brushClear = false;
    m_brushChanged = true;
}

void QPainterChartCanvas::SetBrushClear() {
    if (m_brushClear) return;
    m_brushClear = true;
    m_brushChanged = true;
}

// Font, metrics and text colour change together, because TextOut measures with m_fm and looks up
// the cache by *m_current.
void QPainterChartCanvas::SetFont(ChartFontRole role) {
    const bool title = role == ChartFontRole::Title;
    m_p.setFont(title ? m_titleFont : m_font);
    m_current = title ? &m_titleFont : &m_font;
    m_fm = QFontMetrics(*m_current);
    m_textColor = title ? m_titleFontColor : m_fontColor;
}

void QPainterChartCanvas::SetXor(bool on) {
    // Both flags are raised so that the next shape sets pen and brush afresh under the new mode.
    m_penChanged = m_brushChanged = true;
    m_p.setCompositionMode(on ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
}

void QPainterChartCanvas::apply() {
    if (m_brushChanged) {
        m_p.setBrush(m_brushClear ? QBrush(Qt::NoBrush) : QBrush(m_brushColor));
        m_brushChanged = false;
    }
    if (!m_penChanged) return;
    m_penChanged = false;
    if (m_penClear) {
        m_p.setPen(Qt::NoPen);
    } else {
        QPen pen(m_penColor);
        // Width 0 is Qt's cosmetic pen, one pixel wide under any transform.
        pen.setWidth(m_penWidth <= 1 ? 0 : m_penWidth);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        m_p.setPen(pen);
    }
}

namespace {
using Points = QVarLengthArray<QPoint, 16>;
// Up to 16 points stay in the array's inline storage; longer outlines go to the heap.
void ToQt(const CPoint* pts, int count, Points& out) {
    out.resize(count);
    for (int i = 0; i < count; ++i) out[i] = QPoint(pts[i].X, pts[i].Y);
}
}  // namespace

void QPainterChartCanvas::Polygon(const CPoint* pts, int count, bool alternate) {
    (void)alternate;  // the class library's canvas fills alternately, as every polygon here
    if (count < 2) return;
    Points poly;
    ToQt(pts, count, poly);
    apply();
    m_p.drawPolygon(poly.constData(), count, Qt::OddEvenFill);
}

void QPainterChartCanvas::Polyline(const CPoint* pts, int count) {
    if (count < 2 || m_penClear) return;
    Points poly;
    ToQt(pts, count, poly);
    apply();
    m_p.drawPolyline(poly.constData(), count);
}

void QPainterChartCanvas::Line(CPoint from, CPoint to) {
    if (from == to || m_penClear) return;
    apply();
    // Horizontal and vertical lines are cut by one pixel toward their start: (10,5) to (20,5) is
    // passed on as (10,5) to (19,5). Slanted lines keep their end point.
    if (from.X == to.X) to.Y += to.Y > from.Y ? -1 : 1;
    else if (from.Y == to.Y) to.X += to.X > from.X ? -1 : 1;
    m_p.drawLine(from.X, from.Y, to.X, to.Y);
}

void QPainterChartCanvas::Rectangle(const CRect& r) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    apply();
    if (m_penClear) {
        // With no outline to cover the last column and row, the fill ends one pixel earlier: Left
        // 10 and Right 20 fill 10..18, while the outlined form reaches 19.
        if (!m_brushClear && r.Width() > 1 && r.Height() > 1)
            m_p.fillRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), m_p.brush());
        return;
    }
    m_p.drawRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

// Takes its own colour and leaves the recorded pen and brush alone; unlike Rectangle without a
// pen, it covers the full width and height.
void QPainterChartCanvas::FillRect(const CRect& r, TColor color) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    m_p.fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), ColorToQColor(color));
}

void QPainterChartCanvas::Ellipse(const CRect& r) {
    if (r.Width() <= 1 || r.Height() <= 1) return;
    apply();
    m_p.drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
}

void QPainterChartCanvas::arcAngles(const CRect& r, CPoint start, CPoint end, int& a16, int& span16) const {
    const double rx = r.Width() / 2.0;
    const double ry = r.Height() / 2.0;
    const double cx = r.Left + rx;
    const double cy = r.Top + ry;
    // The ray's point on the ellipse, as the parametric angle Qt takes (y up).
    auto angle = [&](CPoint p) {
        // Dividing by the radii maps the ellipse to a unit circle. In a 200 x 100 box, a point 100
        // right of and 50 above the centre gives 45 degrees. Callers reject boxes one pixel wide
        // or high or smaller, so neither radius is 0.
        double a = std::atan2(-(p.Y - cy) / ry, (p.X - cx) / rx) * 180.0 / M_PI;
        return a;
    };
    const double a1 = angle(start);
    // Brought into the range above 0 up to 360: from 170 to -170 degrees is -340, hence 20. Equal
    // rays give a full turn.
    double span = angle(end) - a1;
    while (span <= 0) span += 360;
    while (span > 360) span -= 360;
    a16 = RoundEven(a1 * 16);
    span16 = RoundEven(span * 16);
    if (span16 <= 0) span16 = 360 * 16;
}

void QPainterChartCanvas::Pie(const CRect& r, CPoint start, CPoint end) {
    if (r.Width() <= 1 || r.Height() <= 1) return;
    int a = 0, span = 0;
    arcAngles(r, start, end, a, span);
    apply();
    m_p.drawPie(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), a, span);
}

void QPainterChartCanvas::Arc(const CRect& r, CPoint start, CPoint end) {
    // An arc has no fill, so without a pen there is nothing to draw.
    if (r.Width() <= 1 || r.Height() <= 1 || m_penClear) return;
    int a = 0, span = 0;
    arcAngles(r, start, end, a, span);
    apply();
    m_p.drawArc(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), a, span);
}

void QPainterChartCanvas::TextOut(int x, int y, const QString& text, TTextAlign align, int angle) {
    if (text.isEmpty()) return;
    m_p.setPen(m_textColor);
    m_penChanged = true;
    // Only upright text in the normal composition mode uses the cache; rotated or XOR text is
    // drawn directly below.
    if (m_cache && angle == 0 && m_p.compositionMode() == QPainter::CompositionMode_SourceOver) {
        ChartTextCache::Entry& e = m_cache->Find(*m_current, text);
        int dx = 0;
        if (align != taLeft) {
            if (e.width < 0) e.width = m_fm.horizontalAdvance(text);
            dx = align == taRight ? -e.width : -(e.width / 2);
        }
        if (!e.seen) {  // a text seen once may never come back: draw it plainly
            e.seen = true;
            m_p.drawText(x + dx, y + m_fm.ascent(), text);
            return;
        }
        if (!e.prepared) {
            e.text.setText(text);
            e.text.setTextFormat(Qt::PlainText);
            // Prepared with the font the painter has now, so that drawStaticText can reuse the
            // layout.
            e.text.prepare(QTransform(), *m_current);
            e.prepared = true;
        }
        // Static text is placed by its top edge, so no ascent is added here, whereas drawText
        // takes the baseline.
        m_p.drawStaticText(x + dx, y, e.text);
        return;
    }
    int dx = 0;
    if (align != taLeft) {
        const int w = m_fm.horizontalAdvance(text);
        dx = align == taRight ? -w : -(w / 2);
    }
    if (angle == 0) {
        m_p.drawText(x + dx, y + m_fm.ascent(), text);
        return;
    }
    m_p.save();
    m_p.translate(x, y);
    // The angle is in tenths of a degree counter-clockwise and Qt turns clockwise, hence the sign:
    // 900 becomes -90. The alignment shift dx then runs along the turned text.
    m_p.rotate(-angle / 10.0);
    m_p.drawText(dx, m_fm.ascent(), text);
    m_p.restore();
}

void QPainterChartCanvas::TextBox(const CRect& r, const QString& text) {
    if (text.isEmpty()) return;
    m_p.setPen(m_textColor);
    m_penChanged = true;
    // Centred both ways; a text larger than the box spills over its edges instead of being cut.
    m_p.drawText(QRect(r.Left, r.Top, r.Width(), r.Height()), Qt::AlignCenter | Qt::TextDontClip,
                 LfLineBreaks(text));
}

void QPainterChartCanvas::SetClip(const ChartRegion& region) {
    QRegion clip;
    for (const ChartRegion::Part& part : region.Parts()) {
        const QRect rect(part.r.Left, part.r.Top, part.r.Width(), part.r.Height());
        const QRegion piece(rect, part.shape == ChartRegion::Ellipse ? QRegion::Ellipse : QRegion::Rectangle);
        // Parts apply in order: a subtracted part removes only what earlier parts added.
        clip = part.op == ChartRegion::Add ? clip.united(piece) : clip.subtracted(piece);
    }
    m_p.setClipRegion(clip);
}

// Not setClipping(false): a region set after it is not applied to fills.
void QPainterChartCanvas::ClearClip() { m_p.setClipRegion(QRegion(), Qt::NoClip); }

}  // namespace kosztomierz
