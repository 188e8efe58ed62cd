/*
 * Runs the chart model without a screen and keeps what it would draw. TestChart lends its
 * FakeMetrics to the model for measuring text, and a paint goes into a RecordingCanvas, where each
 * drawing call becomes one CanvasOp. The pen, brush and XOR setters record nothing themselves:
 * they change a current state that is copied into the ops that follow. Tests read geometry from
 * the model, or the ops in drawing order. FillChart prepares a laid out chart with known values.
 */
#pragma once
// Fixed text measurements and a canvas that records what the chart draws, so geometry is
// checked exactly without fonts or pixels.
#include <QFont>
#include <QStringList>
#include <ostream>
#include <vector>

#include "costmeter/chart/ChartModel.h"

using namespace kosztomierz;

// Every character 6 pixels wide; lines 12 pixels high (a font of pixel size n: n + 1).
class FakeMetrics : public ChartMetrics {
public:
    // A QFont sized in points reports a pixel size of -1, so it takes the fixed 12; a pixel size
    // of 11 also gives 12.
    int TextHeight(const QFont& font) override { return font.pixelSize() > 0 ? font.pixelSize() + 1 : 12; }
    int TextWidth(const QFont&, const QString& text) override { return 6 * int(text.size()); }
    // Lines are parted by a carriage return, and the widest sets the width: "ab\rabc" measures 18
    // by 24. Empty text still counts as one line, 0 by 12.
    CPoint TextExtent(const QFont& font, const QString& text) override {
        const QStringList lines = text.split(u'\r');
        int w = 0;
        for (const QString& l : lines) w = std::max(w, 6 * int(l.size()));
        return {w, int(lines.size()) * TextHeight(font)};
    }
    int AverageCharWidth(const QFont&) override { return 6; }
};

// One drawing call with the pen and brush in force when it was made. Which of pts, r and text are
// filled depends on the kind; a text op keeps its position in pts[0].
struct CanvasOp {
    QString kind;  // "polygon", "polyline", "line", "rect", "fill", "ellipse", "pie", "arc", "text", "box", "clip", "noclip"
    std::vector<CPoint> pts;
    CRect r;
    QString text;
    TColor pen = 0;
    TColor brush = 0;
    // The colour stays in brush when this is set, so test the flag before the colour; pen and
    // penClear work the same way.
    bool brushClear = false;
    bool penClear = false;
    bool xorMode = false;
    int penWidth = 1;
    int align = 0;
    int angle = 0;
};

class RecordingCanvas : public ChartCanvas {
public:
    std::vector<CanvasOp> ops;

    std::vector<CanvasOp> of(const QString& kind) const {
        std::vector<CanvasOp> out;
        for (const CanvasOp& o : ops)
            if (o.kind == kind) out.push_back(o);
        return out;
    }
    // Takes only TextOut calls; text drawn with TextBox is under the kind "box".
    QStringList texts() const {
        QStringList out;
        for (const CanvasOp& o : ops)
            if (o.kind == QLatin1String("text")) out << o.text;
        return out;
    }

    void SetPen(TColor color, int width) override {
        m_pen = color;
        m_penWidth = width;
        m_penClear = false;
    }
    // Colour and width are kept; only the next SetPen makes the pen visible again.
    void SetPenClear() override { m_penClear = true; }
    void SetBrush(TColor color) override {
        m_brush = color;
        m_brushClear = false;
    }
    void SetBrushClear() override { m_brushClear = true; }
    // The font role is not recorded, so ops cannot show which font a text used.
    void SetFont(ChartFontRole) override {}
    void SetXor(bool on) override { m_xor = on; }
    using ChartCanvas::Polygon;
    using ChartCanvas::Polyline;
    // The points are copied because the caller's array need not outlive the call. The using lines
    // above keep the base class overloads callable, which these overrides would otherwise hide.
    void Polygon(const CPoint* pts, int n, bool) override { add("polygon", std::vector<CPoint>(pts, pts + n)); }
    void Polyline(const CPoint* pts, int n) override { add("polyline", std::vector<CPoint>(pts, pts + n)); }
    void Line(CPoint a, CPoint b) override { add("line", {a, b}); }
    void Rectangle(const CRect& r) override { add("rect", {}, r); }
    // The colour goes into this op alone; the current brush is left for the shapes that follow.
    void FillRect(const CRect& r, TColor color) override {
        CanvasOp& o = add("fill", {}, r);
        o.brush = color;
        o.brushClear = false;
    }
    void Ellipse(const CRect& r) override { add("ellipse", {}, r); }
    void Pie(const CRect& r, CPoint a, CPoint b) override { add("pie", {a, b}, r); }
    void Arc(const CRect& r, CPoint a, CPoint b) override { add("arc", {a, b}, r); }
    void TextOut(int x, int y, const QString& text, TTextAlign align, int angle) override {
        CanvasOp& o = add("text", {{x, y}});
        o.text = text;
        o.align = align;
        o.angle = angle;
    }
    void TextBox(const CRect& r, const QString& text) override { add("box", {}, r).text = text; }
    // Only the fact and the order of clipping are kept, not the region.
    void SetClip(const ChartRegion&) override { add("clip", {}); }
    void ClearClip() override { add("noclip", {}); }

private:
    // Copies the current state into a new op. The returned reference points into ops and holds
    // only until the next add, so callers fill in the rest at once.
    CanvasOp& add(const char* kind, std::vector<CPoint> pts, CRect r = {}) {
        CanvasOp o;
        o.kind = QString::fromLatin1(kind);
        o.pts = std::move(pts);
        o.r = r;
        o.pen = m_pen;
        o.penWidth = m_penWidth;
        o.penClear = m_penClear;
        o.brush = m_brush;
        o.brushClear = m_brushClear;
        o.xorMode = m_xor;
        ops.push_back(std::move(o));
        return ops.back();
    }
    TColor m_pen = 0;
    int m_penWidth = 1;
    bool m_penClear = false;
    TColor m_brush = 0;
    bool m_brushClear = false;
    bool m_xor = false;
};

// A chart model with fake metrics that counts what it asks of its window.
class TestChart : public ChartModel {
public:
    TestChart() { SetMetrics(&metrics); }
    // The body runs before the metrics member is destroyed, so the base destructor never holds a
    // pointer to a dead object.
    ~TestChart() override { SetMetrics(nullptr); }

    FakeMetrics metrics;
    int invalidates = 0;
    int focusRepaints = 0;
    int hintsShown = 0;
    int hintsHidden = 0;

    // Lays out (as a paint would) and returns what a full paint draws.
    RecordingCanvas paint() {
        RecordingCanvas c;
        Paint(c);
        return c;
    }
    // Calls DrawKind directly, so the result holds that step alone and not a full paint.
    RecordingCanvas kind() {
        RecordingCanvas c;
        DrawKind(c);
        return c;
    }
    THitInfo hitAt(int x, int y) const {
        THitInfo h;
        HitTest(x, y, h);
        return h;
    }

protected:
    // These overrides only count: no repaint follows, so a test that needs one calls paint()
    // itself.
    void Invalidate() override { ++invalidates; }
    void FocusInvalidate() override { ++focusRepaints; }
    void ShowHintWindow(const QString&, int, int) override { ++hintsShown; }
    void HideHintWindow() override { ++hintsHidden; }
};

// Series x points values s + p of a kind, flat or solid, laid out as a paint does it: 320 x 220,
// no value labels, the legend on the right or none.
inline void FillChart(TestChart& ch, TCKind kind, int series, int points, bool solid, bool legend) {
    // Holds back the layout while the setters and values go in; EndUpdate then computes it once.
    ch.BeginUpdate();
    if (!legend) ch.Legend().SetVisible(false);
    ch.SetYAxis(TAxisOptions{aoTick});
    ch.SetKind(kind);
    // Both counts must come before the values, because SetValue ignores a series or point beyond
    // them.
    ch.SetNSeries(series);
    ch.SetNPoint(points);
    ch.SetChart3D(solid);
    for (int s = 1; s <= series; ++s)
        for (int p = 1; p <= points; ++p) ch.SetValue(s, p, s + p);
    ch.EndUpdate();
    // The drawing is thrown away; the call is made for the layout.
    ch.paint();
}

inline void PrintTo(const CRect& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
inline void PrintTo(const CPoint& p, std::ostream* os) { *os << "(" << p.X << ", " << p.Y << ")"; }

inline bool operator==(const std::vector<CPoint>& a, std::initializer_list<CPoint> b) {
    return a == std::vector<CPoint>(b);
}
