// Legend, hit testing, hint texts, focus outline and the mouse.
#include <QPolygon>
#include <algorithm>

#include "costmeter/chart/ChartModel.h"
#include "costmeter/chart/ChartText.h"

namespace kosztomierz {

// --- regions -------------------------------------------------------------------------------

bool EllipseContains(const CRect& r, int x, int y) {
    // Measures from the pixel centre, scaled so that the ellipse becomes a unit circle. In a 10 by
    // 10 box at the origin, pixel (0, 5) gives -0.9 and 0.1, sum 0.82, so it is inside; pixel (0,
    // 0) gives 1.62 and is outside.
    const double rx = r.Width() / 2.0;
    const double ry = r.Height() / 2.0;
    // An empty box contains nothing, and the divisions below need radii above zero.
    if (rx <= 0 || ry <= 0) return false;
    const double dx = (x + 0.5 - (r.Left + rx)) / rx;
    const double dy = (y + 0.5 - (r.Top + ry)) / ry;
    return dx * dx + dy * dy <= 1.0;
}

// The two fill rules differ where an outline crosses itself: with alternate set, areas enclosed an
// even number of times are holes, while winding fill counts by the direction of the edges.
bool PolygonContains(const std::vector<CPoint>& pts, int x, int y, bool alternate) {
    QPolygon poly;
    poly.reserve(int(pts.size()));
    for (const CPoint& p : pts) poly << QPoint(p.X, p.Y);
    return poly.containsPoint(QPoint(x, y), alternate ? Qt::OddEvenFill : Qt::WindingFill);
}

// Parts are applied in list order, so a later part overrides an earlier one: a removed area can be
// added back by a part that follows. A region without parts contains nothing.
bool ChartRegion::Contains(int x, int y) const {
    bool in = false;
    for (const Part& part : m_parts) {
        const bool inside = part.shape == Rect ? part.r.Contains(x, y) : EllipseContains(part.r, x, y);
        if (part.op == Add) in = in || inside;
        else if (inside) in = false;
    }
    return in;
}

// --- legend --------------------------------------------------------------------------------

QString FitText(ChartMetrics& metrics, const QFont& font, const QString& text, int width) {
    // Text that fits is returned untouched. Otherwise a cut length is estimated from the average
    // character width and then corrected with real measurements.
    if (metrics.TextWidth(font, text) <= width) return text;
    const int a = metrics.AverageCharWidth(font);
    // Too narrow for three average characters, so a single dot stands for the text. This also
    // keeps a zero average out of the division below.
    if (a <= 0 || 3 * a >= width) return QStringLiteral(".");
    const QString dots = QStringLiteral("...");
    // First guess, leaving one character's room: width 60 and average 6 give 9. The loops then
    // shorten or lengthen the cut until the text with its dots fits; n can drop to 0, which leaves
    // just the dots.
    int n = std::clamp(width / a - 1, 0, int(text.size()));
    if (metrics.TextWidth(font, text.left(n) + dots) > width) {
        while (n > 0 && metrics.TextWidth(font, text.left(n) + dots) >= width) --n;
    } else {
        while (n < text.size() && metrics.TextWidth(font, text.left(n + 1) + dots) <= width) ++n;
    }
    return text.left(n) + dots;
}

void ChartModel::DrawLegend(ChartCanvas& canvas) {
    THitInfo unused;
    DrawLegendPass(&canvas, unused, CPoint());
}

// One layout loop serves two jobs. With a canvas it draws the entries and returns false; with a
// null canvas it draws nothing and looks for the entry under pt. Keeping both in one loop means
// that the hit areas follow the drawn positions.
bool ChartModel::DrawLegendPass(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    const CRect& box = m_legendBox;
    if (c && m_legend.Frame()) {
        c->SetPen(ForeColor());
        c->SetBrush(m_legend.Color());
        c->Rectangle(CRect{box.Left, box.Top, box.Right + 1, box.Bottom + 1});
    }
    ChartMetrics& m = Metrics();
    // The other measures derive from the text height. A height of 14 gives half 7, q 3, e 3 and
    // gap 5, so rows are 19 pixels apart.
    const int th = m.TextHeight(m_font);
    const int half = th / 2;
    const int q = th / 4;
    const int e = (th - q) / 3;
    const int gap = q + 2;
    const int WL = m_legendTextWidth;
    const int cell = 2 * th + WL + half;
    const bool rowsAcross = m_legend.Alignment() == laTop || m_legend.Alignment() == laBottom;
    const int columns = std::max(1, m_legendColumns);
    if (c) {
        c->SetPen(ForeColor());
        c->SetFont(ChartFontRole::Chart);
    }
    const int nL = LegendCount();
    for (int i = 1; i <= nL; ++i) {
        int x = box.Left + half;
        int y = box.Top + half + (th + gap) * (i - 1);
        // Above or below the plot, entries run left to right and then wrap: with 3 columns, entry
        // 4 lands in column 0 of row 1. Otherwise they form a single column.
        if (rowsAcross) {
            x = box.Left + half + ((i - 1) % columns) * cell;
            y = box.Top + half + (th + gap) * ((i - 1) / columns);
        }
        if (!c) {
            // Covers the marker, the space after it and the full text width, even if the text is
            // shorter.
            const CRect r{x, y, x + WL + th + half, y + th};
            if (r.Contains(pt.X, pt.Y)) {
                hit.Legend = i;
                // The stored rectangle is 2 pixels larger than the tested one because DrawFocus()
                // outlines it, which keeps the line off the marker and text.
                hit.Rect = r.Inflated(2, 2);
                return true;
            }
            continue;
        }
        const TColor color = m_colors[i - 1];
        if (m_chart3D) {
            DrawBox(*c, CRect{x, y + q, x + th - q, y + th}, e, {.Front = color, .Side = color});
        } else {
            c->SetBrush(color);
            c->Rectangle(CRect{x, y, x + th + 1, y + th + 1});
        }
        c->SetBrushClear();
        c->TextOut(x + th + half, y, FitText(m, m_font, LegendText(i), WL), taLeft);
    }
    return false;
}

// --- hit testing and hints -----------------------------------------------------------------

bool ChartModel::HitTest(int X, int Y, THitInfo& hit) const {
    hit = THitInfo();
    // The legend box has priority over the plot. A point between two entries is a miss, and the
    // plot behind it is not tried.
    if (m_legend.Visible() && m_legendBox.Contains(X, Y)) return DrawLegendPass(nullptr, hit, CPoint{X, Y});
    CRect r = m_plot;
    if (m_chart3D) {
        // Solid shapes reach beyond the flat plot area: a pie's rim hangs below it by a tenth of
        // the width, other kinds extend up and to the right by the depth.
        if (IsPieKind(m_kind)) {
            r.Bottom += m_plot.Width() / 10;
        } else {
            r.Top -= m_depth;
            r.Right += m_depth;
        }
    } else if (m_kind == ckLine) {
        // Lets the pointer catch line points lying on the plot edge from up to 5 pixels outside.
        r.Inflate(5, 5);
    }
    if (!r.Contains(X, Y)) return false;
    return Dispatch(nullptr, hit, CPoint{X, Y});
}

QString ChartModel::HintText(const THitInfo& hit) const {
    if (hit.Legend >= 1) return LegendText(hit.Legend);
    if (hit.Series < 1) return QString();
    const int s = hit.Series;
    const int p = hit.Point;
    QStringList lines;
    switch (m_kind) {
        case ckLine:
        case ckBar:
        case ckSBar:
        case ckS100Bar:
        case ckHBar:
        case ckSHBar:
        case ckS100HBar:
            if (HintOptions.Contains(hoSeries)) lines << SeriesText(s);
            // With a single point, its label would tell nothing apart, so it is left out.
            if (HintOptions.Contains(hoPoint) && m_nPoint >= 2) lines << PointText(p);
            if (HintOptions.Contains(hoValue)) lines << ChartFloatText(GetValue(s, p));
            if (HintOptions.Contains(hoPercent) && (m_kind == ckS100Bar || m_kind == ckS100HBar))
                lines << ChartFloatText(GetPercent(s, p)) + u'%';
            break;
        case ckArea:
            // An area hit may carry a series without a point; it then gets no text.
            if (p < 1) break;
            if (HintOptions.Contains(hoSeries)) lines << SeriesText(s);
            if (HintOptions.Contains(hoPoint)) lines << PointText(p);
            if (HintOptions.Contains(hoValue)) lines << ChartFloatText(GetValue(s, p));
            break;
        case ckPie:
        case ckDoughnut:
            if (HintOptions.Contains(hoSeries) && m_kind == ckDoughnut) lines << SeriesText(s);
            if (HintOptions.Contains(hoPoint)) lines << PointText(p);
            if (HintOptions.Contains(hoValue)) lines << ChartFloatText(GetValue(s, p));
            if (HintOptions.Contains(hoPercent)) lines << ChartFloatText(GetPercent(s, p)) + u'%';
            break;
        case ckSArea:
        case ckS100Area:
            if (HintOptions.Contains(hoSeries)) lines << SeriesText(s);
            break;
    }
    return lines.join(u'\r');
}

void ChartModel::ClearFocus() {
    if (!m_focusShown) return;
    // Cleared before the repaint request, so that DrawFocus() finds the outline switched off.
    m_focusShown = false;
    FocusInvalidate();
}

void ChartModel::HideHint() {
    if (!m_hintVisible) return;
    m_hintVisible = false;
    m_hintText.clear();
    HideHintWindow();
}

void ChartModel::UpdateHint(int X, int Y) {
    // Copied first because HitTest() overwrites m_hit. While the item stays the same, the hint is
    // left where it first appeared.
    const THitInfo old = m_hit;
    HitTest(X, Y, m_hit);
    if (m_hit.SameItem(old)) return;
    HideHint();
    // The outline follows the item; it is painted from this state.
    const bool shown = HintOptions.Contains(hoFocus) && !m_hit.Empty();
    // A repaint is needed both to draw a new outline and to remove the previous one.
    if (shown || m_focusShown) {
        m_focusShown = shown;
        FocusInvalidate();
    }
    QString text = HintText(m_hit);
    // The handler also runs when the pointer has moved off an item onto nothing, with an empty
    // text. The emptiness test comes after it, so it sees the final text.
    if (OnGetHint) OnGetHint(m_hit.Series, m_hit.Point, m_hit.Legend, text);
    if (!text.isEmpty()) ShowHintText(text, X, Y);
}

void ChartModel::ShowHintText(const QString& text, int X, int Y) {
    m_hintVisible = true;
    m_hintText = text;
    m_hintAt = CPoint{X, Y};
    ShowHintWindow(text, X, Y);
}

void ChartModel::MouseMove(int X, int Y) {
    if (!m_showHint) return;
    // Changed() sets this after a new layout. Dropping one move keeps the hint it has just hidden
    // from coming straight back.
    if (m_skipMove) {
        m_skipMove = false;
        return;
    }
    // While the button is down m_hit must keep the pressed item, which MouseUp() compares with the
    // item under the release.
    if (!m_pressed) UpdateHint(X, Y);
}

void ChartModel::MouseDown(MouseButton button, int X, int Y) {
    if (button != mbLeft) return;
    HideHint();
    // With hints off MouseMove() does no hit testing, so the pressed item has to be found here.
    if (!m_showHint) HitTest(X, Y, m_hit);
    m_pressed = true;
}

void ChartModel::MouseUp(MouseButton button, int X, int Y) {
    (void)button;
    if (!m_pressed) return;
    m_pressed = false;
    THitInfo t;
    HitTest(X, Y, t);
    // A click needs press and release on the same item. The tests for numbers above 0 keep out
    // clicks on empty ground, where both hits are blank.
    if (t.SameItem(m_hit) && (t.Series > 0 || t.Point > 0 || t.Legend > 0) && OnClick)
        OnClick(t.Series, t.Point, t.Legend);
    if (m_showHint) ClearFocus();
    // With m_hit blank, the next move treats whatever lies under the pointer as new and can show
    // its hint again.
    m_hit = THitInfo();
}

void ChartModel::CMMouseLeave() {
    if (m_showHint) {
        HideHint();
        ClearFocus();
    }
    // This also cancels a pending click: after a press is dragged out and back, the release no
    // longer matches m_hit.
    m_hit = THitInfo();
}

// --- focus outline -------------------------------------------------------------------------

void ChartModel::DrawFocus(ChartCanvas& c) {
    if (!m_focusShown || !HintOptions.Contains(hoFocus)) return;
    const THitInfo& h = m_hit;
    const CRect& r = h.Rect;
    // System colours are resolved to RGB before the bits are flipped. A black foreground gives
    // 0xFFFFFF, and XOR with that inverts the pixels underneath.
    const TColor inverse = ColorToRGB(ForeColor()) ^ 0x00FFFFFF;
    c.SetXor(true);
    c.SetPen(inverse);
    const std::vector<CPoint> outline{{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom},
                                      {r.Left, r.Top}};
    if (h.Legend >= 1) {
        c.Polyline(outline);
    } else if (h.Series >= 1) {
        switch (m_kind) {
            case ckBar:
            case ckSBar:
            case ckS100Bar:
            case ckHBar:
            case ckSHBar:
            case ckS100HBar: c.Polyline(outline); break;
            case ckLine:
            case ckArea:
                // These kinds invert a solid block around the point instead of outlining it, so a
                // hit on the series alone draws nothing.
                if (h.Point < 1) break;
                c.SetPenClear();
                c.SetBrush(inverse);
                c.Rectangle(CRect{r.Left, r.Top, r.Right + 1, r.Bottom + 1});
                break;
            case ckPie: {
                // For pies, Left and Right of the hit rectangle are not pixels but the slice's
                // start and end in hundredths of a percent: 2500 means 25 percent. A 3D pie is
                // half as high as wide, so with a width of 200 its centre lies 50 below the top
                // instead of 100.
                const int w = m_plot.Width();
                const CPoint centre{m_plot.Left + w / 2, m_plot.Top + (m_chart3D ? w / 4 : w / 2)};
                const CPoint a = PolarPointPercent(w, m_chart3D, r.Left / 100.0);
                const CPoint b = PolarPointPercent(w, m_chart3D, r.Right / 100.0);
                c.SetBrushClear();
                c.Pie(m_plot, CPoint{centre.X + b.X, centre.Y + b.Y}, CPoint{centre.X + a.X, centre.Y + a.Y});
                break;
            }
            case ckDoughnut: {
                // The ring lies between the ellipse of this series and that of the series before
                // it. The clip cuts out the hole, so the sides of the slice stop at the inner edge
                // instead of running to the centre. The arc then closes that edge, after the clip
                // is lifted.
                CRect ring = m_plot;
                RingRect(ring, h.Series, m_nSeries, m_chart3D);
                CRect inner = m_plot;
                RingRect(inner, h.Series - 1, m_nSeries, m_chart3D);
                auto radial = [&](const CRect& rr, int hundredths) {
                    const int w = rr.Width();
                    const CPoint e = PolarPointPercent(w, m_chart3D, hundredths / 100.0);
                    return CPoint{rr.Left + w / 2 + e.X, rr.Top + rr.Height() / 2 + e.Y};
                };
                c.SetBrushClear();
                c.SetClip(ChartRegion::OfRect(ring).Remove(ChartRegion::Ellipse, inner.Inflated(-1, -1)));
                c.Pie(ring, radial(ring, r.Right), radial(ring, r.Left));
                c.ClearClip();
                c.Arc(inner, radial(inner, r.Right), radial(inner, r.Left));
                break;
            }
            case ckSArea:
            case ckS100Area: {
                std::vector<CPoint> band = StackedAreaBand(h.Series);
                // Repeating the first point closes the outline.
                band.push_back(band.front());
                c.Polyline(band);
                break;
            }
        }
    }
    // Restores normal drawing for whatever is painted next.
    c.SetXor(false);
    c.SetPen(ForeColor());
}

}  // namespace kosztomierz
