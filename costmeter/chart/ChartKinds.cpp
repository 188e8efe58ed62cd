// Drawing of the chart kinds from the cached positions. Each routine is also its kind's hit
// test: called without a canvas it walks the same geometry (in hit order) and reports the
// first item that contains the point.
#include <algorithm>
#include <cmath>

#include "costmeter/chart/ChartModel.h"
#include "costmeter/chart/ChartText.h"

namespace kosztomierz {

namespace {

// Angles here are in radians on a screen whose y grows downwards, so a growing angle turns
// clockwise.
constexpr double kPi = 3.14159265358979323846;

// The outline of a 3-D box: front, top and right faces together.
std::vector<CPoint> BoxOutline(int left, int top, int right, int bottom, int d) {
    // Depth runs right and up by the same number of pixels. A box 10, 20, 30, 60 with depth 8
    // gives (10,20), (18,12), (38,12), (38,52), (30,60), (10,60).
    return {{left, top}, {left + d, top - d}, {right + d, top - d}, {right + d, bottom - d}, {right, bottom}, {left, bottom}};
}

// The top and the right face of a 3-D box.
std::vector<CPoint> TopFace(int X1, int Y1, int X2, int d) {
    return {{X1, Y1}, {X2, Y1}, {X2 + d, Y1 - d}, {X1 + d, Y1 - d}};
}
std::vector<CPoint> RightFace(int X2, int Y1, int Y2, int d) {
    return {{X2, Y2}, {X2, Y1}, {X2 + d, Y1 - d}, {X2 + d, Y2 - d}};
}

}  // namespace

// --- primitives ----------------------------------------------------------------------------

std::vector<CPoint> SidePoints(int X1, int Y1, int X2, int Y2, int depth) {
    // The front edge from (X1, Y1) to (X2, Y2) and its copy moved back by the depth. The order
    // goes round the shape, so it can be filled or tested as a polygon.
    return {{X1, Y1}, {X1 + depth, Y1 - depth}, {X2 + depth, Y2 - depth}, {X2, Y2}};
}

void DrawSide(ChartCanvas& c, int X1, int Y1, int X2, int Y2, int depth, TColor colorA, TColor colorB,
              bool outline) {
    const CPoint pts[4] = {{X1, Y1}, {X1 + depth, Y1 - depth}, {X2 + depth, Y2 - depth}, {X2, Y2}};
    // The outline is an open line of three strokes; the front edge between the first and the last
    // point is left undrawn.
    if (outline) {
        c.Polyline(pts, 4);
        return;
    }
    // Depth runs at 45 degrees, so an edge rising more steeply turns its other side to the viewer
    // and takes colorB. From (0,50) to (10,20) it runs 10 and rises 30: colorB. From (0,50) to
    // (40,20) it runs 40 and rises 30: colorA.
    c.SetBrush(X2 - X1 < Y1 - Y2 && Y2 < Y1 ? colorB : colorA);
    c.Polygon(pts, 4);
}

void DrawBox(ChartCanvas& c, CRect r, int depth, const BoxLook& look) {
    const int X1 = r.Left, Y1 = r.Top, X2 = r.Right, Y2 = r.Bottom;
    // The outline uses the pen already set, so callers choose it before drawing boxes.
    c.SetBrush(look.Front);
    c.Polygon({{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}});
    // The top face shares the front's brush, so it has to be drawn before the brush changes for
    // the side.
    if (look.TopFace) c.Polygon(TopFace(X1, Y1, X2, depth));
    if (look.SideFace) {
        c.SetBrush(look.Side);
        c.Polygon(RightFace(X2, Y1, Y2, depth));
    }
}

void FillQuad(ChartCanvas& c, int X1, int Y1, int X2, int Y2, TColor color) {
    c.SetBrush(color);
    c.Polygon({{X1, Y1}, {X2, Y1}, {X2, Y2}, {X1, Y2}});
}

void TextOutAngle(ChartCanvas& c, int X, int Y, const QString& text, int angle, TTextAlign align) {
    c.TextOut(X, Y, text, align, angle);
}

TColor Darker(TColor color) {
    // System colours are resolved to real channels first, as subtracting from a system colour code
    // would be meaningless. Channels stop at 0: (200, 100, 30) becomes (136, 36, 0).
    const TColor rgb = ColorToRGB(color);
    return RGBColor(std::max(0, ColorRed(rgb) - 64), std::max(0, ColorGreen(rgb) - 64),
                    std::max(0, ColorBlue(rgb) - 64));
}

// 0 percent is straight up at -pi/2, 25 percent points right at 0, 50 percent down at pi/2, and
// 100 percent ends at 3*pi/2. PointAngle and AngleQuadrant rely on this range.
double PercentToAngle(double pct) { return pct * 0.01 * 2 * kPi - kPi / 2; }

CPoint PolarPoint(double r, bool half, double angle) {
    // With half set, y is halved for the 3-D pie, whose ellipse is twice as wide as high: radius
    // 100 straight down gives (0, 50). The point is relative to the centre.
    return {RoundEven(std::cos(angle) * r), RoundEven(r * std::sin(angle) * (half ? 0.5 : 1.0))};
}

CPoint PolarPointPercent(double r, bool half, double pct) { return PolarPoint(r, half, PercentToAngle(pct)); }

int AngleQuadrant(double a) {
    // Quadrants follow the clock from the top: 1 upper right, 2 lower right, 3 lower left, 4 upper
    // left.
    if (a < 0) return 1;
    if (a < kPi / 2) return 2;
    if (a < kPi) return 3;
    return 4;
}

double PointAngle(int dx, int dy) {
    // Gives the angle in the same range as PercentToAngle, so the two can be compared. Up and left
    // gives pi + a rather than a negative angle: (-10, -10) is 5*pi/4. The zero cases are handled
    // apart to avoid dividing by dx = 0, and the centre itself counts as straight down.
    if (dx != 0 && dy != 0) {
        const double a = std::atan(std::fabs(double(dy) / dx));
        if (dx > 0) return dy < 0 ? -a : a;
        return dy < 0 ? kPi + a : kPi - a;
    }
    if (dx == 0) return dy < 0 ? -kPi / 2 : kPi / 2;
    return dx < 0 ? kPi : 0;
}

// --- shared geometry -----------------------------------------------------------------------

int ChartModel::PointX(int p) const {
    // A single point sits at the left edge; this also avoids dividing by zero below.
    if (m_nPoint <= 1) return m_plot.Left;
    // The first point lies on the left edge and the last on the right one. With 5 points, Left 50
    // and width 400, point 2 is at 50 + 1/4 * 400 = 150.
    return m_plot.Left + RoundEven(double(p - 1) / (m_nPoint - 1) * m_plot.Width());
}

// The shift right and up of a series' row in 3-D. Series 1 stands in front with 0; with 4 series
// and depth 40, series 3 is shifted by 20.
int ChartModel::RowOffset(int s) const { return RoundEven(double(s - 1) / m_nSeries * m_depth); }

int ChartModel::RowDepth() const {
    // Each row gets an equal part of the depth, less a gap to the row behind. Depth 40 with 4
    // series gives 10 - (10 / 8 + 2) = 7. There must be at least one series.
    const int per = m_depth / m_nSeries;
    return per - (per / 8 + 2);
}

QString ChartModel::PieLabel(int s, int p) const {
    const bool label = m_options.Contains(coPieShowLabel);
    const bool value = m_options.Contains(coPieShowValue);
    QString t;
    if (label) t = PointText(p);
    if (value) {
        // CR separates the lines, as TextBox expects.
        if (!t.isEmpty()) t += u'\r';
        t += ChartFloatText(GetValue(s, p));
    }
    if (m_options.Contains(coPieShowPercent)) {
        // Share counts hundredths of a percent, so 2550 becomes 25.5%. Next to both label and
        // value the share goes in brackets on the value's line; next to just one of them it takes
        // a line of its own.
        const QString share = ChartFloatText(Share(s, p) * 0.01) + u'%';
        if (!label && !value) t = share;
        else if (label && value) t += QStringLiteral(" (") + share + u')';
        else t += u'\r' + share;
    }
    return t;
}

void ChartModel::DrawKind(ChartCanvas& canvas) {
    THitInfo unused;
    // The hit data and the point are placeholders here; the kind routines do not use them when
    // given a canvas.
    Dispatch(&canvas, unused, CPoint());
}

bool ChartModel::Dispatch(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    // With a canvas the chosen routine draws and returns false; with nullptr it tests pt, and true
    // means that hit was filled in. A new kind has to keep to both roles.
    switch (m_kind) {
        case ckLine: return DrawLine(c, hit, pt);
        case ckBar: return DrawBar(c, hit, pt);
        case ckArea: return DrawArea(c, hit, pt);
        case ckSBar:
        case ckS100Bar: return DrawStackedBar(c, hit, pt);
        case ckSArea:
        case ckS100Area: return DrawStackedArea(c, hit, pt);
        case ckHBar: return DrawHBar(c, hit, pt);
        case ckSHBar:
        case ckS100HBar: return DrawStackedHBar(c, hit, pt);
        case ckPie:
        case ckDoughnut: return DrawPie(c, hit, pt);
    }
    return false;
}

// --- bars ----------------------------------------------------------------------------------

bool ChartModel::BarBox(ChartCanvas* c, THitInfo& hit, CPoint pt, const BarSegment& segment) const {
    const int s = segment.Series, p = segment.Point, d = segment.Depth;
    const CRect r = segment.Rect;
    // Series count from 1, the colour table from 0.
    const TColor color = m_colors[s - 1];
    if (c) {
        if (m_chart3D) {
            DrawBox(*c, r, d,
                    {.Front = color, .Side = Darker(color), .TopFace = segment.TopFace, .SideFace = segment.SideFace});
        } else {
            FillQuad(*c, r.Left, r.Top, r.Right, r.Bottom, color);
        }
        // False keeps the caller's loops going; a true here would stop the drawing after the first
        // bar.
        return false;
    }
    // In 3-D the top and side faces count as part of the bar, but the rectangle reported is the
    // front alone.
    const bool in = m_chart3D ? PolygonContains(BoxOutline(r.Left, r.Top, r.Right, r.Bottom, d), pt.X, pt.Y, false)
                              : r.Contains(pt.X, pt.Y);
    if (!in) return false;
    hit.Series = s;
    hit.Point = p;
    hit.Rect = r;
    return true;
}

bool ChartModel::DrawBar(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    const int L = m_plot.Left, W = m_plot.Width(), Z = m_zero, D = m_depth;
    const bool one = m_nPoint == 1;
    // With a single point the width is shared out among the series, otherwise among the points,
    // whose bands then hold the bars of their series.
    const int band = W / (one ? m_nSeries : m_nPoint);
    const bool noGap = m_options.Contains(coBarNoGap);
    // A band of 80 pixels gets a gap of 11 on both sides, leaving a bar width of 58.
    const int gap = noGap ? 0 : band / 8 + 1;
    const int w = band - 2 * gap;
    if (c) c->SetPen(ForeColor());

    // One bar from base to pos: drawn, or tested against the point.
    auto bar = [&](int s, int p, int left, int right, int pos, int base, int d) {
        // Positions grow downwards, so a bar below the base has pos greater than base; ordering
        // the two keeps the rectangle upright.
        const int top = std::min(pos, base);
        const int bottom = std::max(pos, base);
        return BarBox(c, hit, pt, {.Series = s, .Point = p, .Rect = CRect{left, top, right, bottom}, .Depth = d});
    };

    if (one) {
        const int d = D - (D / 8 + 2);
        for (int s = 1; s <= m_nSeries; ++s) {
            // The edge comes from the whole width and is then rounded, rather than adding up the
            // truncated band, so rounding errors do not build up to the right.
            const int left = L + RoundEven(double(s - 1) / m_nSeries * W) + gap;
            // Without gaps the right edge uses the same formula as the next bar's left edge, so
            // neighbours meet without a slit or an overlap.
            const int right = noGap ? L + RoundEven(double(s) / m_nSeries * W) : left + w;
            if (bar(s, 1, left, right, Pos(s, 1), Z, d)) return true;
        }
        return false;
    }
    if (!m_chart3D) {
        // With plot width 400, 4 points and 3 series the band is 100, the gap 13, the group 74
        // wide and a bar 24.
        const int ws = w / m_nSeries;
        for (int p = 1; p <= m_nPoint; ++p) {
            const int left = L + RoundEven(double(p - 1) / m_nPoint * W) + gap;
            const int bandP = L + RoundEven(double(p) / m_nPoint * W) - left;
            int x = left;
            for (int s = 1; s <= m_nSeries; ++s) {
                const int x2 = noGap ? left + RoundEven(double(s) / m_nSeries * bandP) : x + ws;
                if (bar(s, p, x, x2, Pos(s, p), Z, 0)) return true;
                // The next bar starts where this one ended, with or without gaps.
                x = x2;
            }
        }
        return false;
    }
    const int d = RowDepth();
    for (int k = 0; k < m_nSeries; ++k) {
        const int s = c ? m_nSeries - k : k + 1;  // drawn back to front, hit front to back
        const int off = RowOffset(s);
        for (int p = 1; p <= m_nPoint; ++p) {
            // The row offset moves bars right here and up in the call below, where position and
            // base shift together so that the bar keeps its height.
            const int left = L + RoundEven(double(p - 1) / m_nPoint * W) + gap + off;
            const int right = noGap ? L + RoundEven(double(p) / m_nPoint * W) + off : left + w;
            if (bar(s, p, left, right, Pos(s, p) - off, Z - off, d)) return true;
        }
    }
    return false;
}

bool ChartModel::DrawStackedBar(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    const int L = m_plot.Left, W = m_plot.Width(), D = m_depth;
    const int band = W / m_nPoint;
    const bool noGap = m_options.Contains(coBarNoGap);
    const int gap = noGap ? 0 : band / 8 + 1;
    const int w = band - 2 * gap;
    // DrawStack works for both directions; here it gets the left and right edge of each point's
    // column, point p at index p - 1.
    std::vector<std::pair<int, int>> across(m_nPoint);
    for (int p = 1; p <= m_nPoint; ++p) {
        const int left = L + RoundEven(double(p - 1) / m_nPoint * W) + gap;
        across[p - 1] = {left, noGap ? L + RoundEven(double(p) / m_nPoint * W) : left + w};
    }
    return DrawStack(c, hit, pt, false, D - (D / 8 + 2), across);
}

// One stack a point, its segments laid end to end from the zero line: values of 0 and more
// upwards (rightwards when horizontal), negative ones the other way. `across` holds each
// point's span across the value axis; in 3-D the stack of values of 0 and more gets an end
// face (the top, or the right end) in the colour of the series that reached it.
bool ChartModel::DrawStack(ChartCanvas* c, THitInfo& hit, CPoint pt, bool horizontal, int d,
                           const std::vector<std::pair<int, int>>& across) const {
    const int Z = m_zero;
    const bool percent = IsPercentKind(m_kind);
    // Used for the sign alone; lengths come from Pos, where the segments of a stack already follow
    // one another.
    auto value = [&](int s, int p) { return percent ? Share(s, p) : GetValue(s, p); };
    // The rectangle of a point's span from a to b along the value axis.
    auto rect = [&](int p, int a, int b) {
        const auto [from, to] = across[p - 1];
        return horizontal ? CRect{a, from, b, to} : CRect{from, a, to, b};
    };
    if (c) c->SetPen(ForeColor());
    // Indexed by series from 1 and overwritten for each point; the end face's hit test below still
    // needs the current point's rectangles.
    std::vector<CRect> seg(m_nSeries + 1);
    for (int p = 1; p <= m_nPoint; ++p) {
        int ahead = Z, behind = Z;  // the ends of the stacks of values of 0 and more, and below 0
        for (int s = 1; s <= m_nSeries; ++s) {
            const bool positive = value(s, p) >= 0;
            const int pos = Pos(s, p);
            // Taken by reference, so that storing pos in it moves the right one of the two stack
            // ends. The choice below hands rect its smaller coordinate first.
            int& end = positive ? ahead : behind;
            // Positions grow downwards on the vertical axis and rightwards on the horizontal one.
            seg[s] = positive != horizontal ? rect(p, pos, end) : rect(p, end, pos);
            // The next segment on this side starts here. With zero at 300 and positions 250 and
            // 150, the first segment spans 250 to 300 and the second 150 to 250.
            end = pos;
            // Segments get just the face along the stack, the side when vertical or the top when
            // horizontal. The face at the end would be covered by the next segment, so it is drawn
            // once after the loop.
            if (BarBox(c, hit, pt,
                       {.Series = s, .Point = p, .Rect = seg[s], .Depth = d, .TopFace = horizontal,
                        .SideFace = !horizontal}))
                return true;
        }
        if (!m_chart3D) continue;
        // Series 1 is kept when nothing reaches past the zero line; the end face then lies on that
        // line.
        int ts = 1;
        if (horizontal ? ahead > Z : ahead < Z)
            for (int s = 1; s <= m_nSeries; ++s)
                if (value(s, p) >= 0 && Pos(s, p) == ahead) ts = s;
        const TColor color = m_colors[ts - 1];
        // A rectangle without thickness: DrawBox then adds just the end face behind it.
        const CRect face = rect(p, ahead, ahead);
        if (c) {
            DrawBox(*c, face, d,
                    {.Front = color, .Side = Darker(color), .TopFace = !horizontal, .SideFace = horizontal});
        } else if (PolygonContains(horizontal ? RightFace(face.Right, face.Top, face.Bottom, d)
                                              : TopFace(face.Left, face.Top, face.Right, d),
                                   pt.X, pt.Y, false)) {
            hit.Series = ts;
            hit.Point = p;
            // The hit reports the front of the segment that the face belongs to, not the flat
            // rectangle.
            hit.Rect = seg[ts];
            return true;
        }
    }
    return false;
}

bool ChartModel::DrawHBar(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    const int B = m_plot.Bottom, H = m_plot.Height(), Z = m_zero, D = m_depth;
    const bool one = m_nPoint == 1;
    const int band = H / (one ? m_nSeries : m_nPoint);
    // With 3 points, 2 series and a plot height of 300, the band is 100, the gap 11 and the 78
    // left over give two bars of 39.
    const int gap = m_nSeries == 1 ? band / 8 + 1 : band / 10 + 1;
    int h = band - 2 * gap;
    if (!one) h /= m_nSeries;
    const int d = D - (D / 10 + 2);
    if (c) c->SetPen(ForeColor());

    auto bar = [&](int s, int p, int top, int bottom) {
        const int pos = Pos(s, p);
        // Bars of negative values reach left of the zero line, so the two ends are put in order.
        const int left = std::min(Z, pos);
        const int right = std::max(Z, pos);
        return BarBox(c, hit, pt, {.Series = s, .Point = p, .Rect = CRect{left, top, right, bottom}, .Depth = d});
    };

    if (one) {
        for (int s = 1; s <= m_nSeries; ++s) {
            // Bands are counted from the bottom of the plot, so series 1 is the lowest.
            const int bottom = B - RoundEven(double(s - 1) / m_nSeries * H) - gap;
            if (bar(s, 1, bottom - h, bottom)) return true;
        }
        return false;
    }
    for (int p = 1; p <= m_nPoint; ++p) {
        int bottom = B - RoundEven(double(p - 1) / m_nPoint * H) - gap;
        for (int s = 1; s <= m_nSeries; ++s) {
            const int top = bottom - h;
            if (bar(s, p, top, bottom)) return true;
            // The series of a point are stacked upwards without a space between them.
            bottom = top;
        }
    }
    return false;
}

bool ChartModel::DrawStackedHBar(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    const int B = m_plot.Bottom, H = m_plot.Height(), D = m_depth;
    const int band = H / m_nPoint;
    const int gap = band / 8 + 1;
    const int h = band - 2 * gap;
    std::vector<std::pair<int, int>> across(m_nPoint);
    for (int p = 1; p <= m_nPoint; ++p) {
        const int bottom = B - RoundEven(double(p - 1) / m_nPoint * H) - gap;
        // For horizontal stacks the span is top and bottom, in the order in which rect in
        // DrawStack places them.
        across[p - 1] = {bottom - h, bottom};
    }
    return DrawStack(c, hit, pt, true, D - (D / 10 + 2), across);
}

// --- lines and areas -----------------------------------------------------------------------

bool ChartModel::DrawLine(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    // The hit area of a line chart is a small square round a point; the lines between points do
    // not react.
    auto square = [&](int s, int p, const CRect& r) {
        if (!r.Contains(pt.X, pt.Y)) return false;
        hit.Series = s;
        hit.Point = p;
        hit.Rect = r;
        return true;
    };
    if (c) c->SetPen(ForeColor());
    if (m_chart3D) {
        const int d = RowDepth();
        const bool stair = m_options.Contains(coLineStair);
        for (int k = 0; k < m_nSeries; ++k) {
            // Rows are drawn from the back and tested from the front, so a hit goes to the row
            // seen on top.
            const int s = c ? m_nSeries - k : k + 1;
            const int off = RowOffset(s);
            const TColor A = m_colors[s - 1];
            const TColor Bc = Darker(A);
            for (int p = 1; p <= m_nPoint; ++p) {
                const int x = PointX(p) + off;
                const int y = Pos(s, p) - off;
                if (!c) {
                    if (square(s, p, CRect{x - 5, y - 5, x + 5, y + 5})) return true;
                    continue;
                }
                // A ribbon joins a point with the one before it, so the first point draws nothing.
                if (p == 1) continue;
                const int x1 = PointX(p - 1) + off;
                const int y1 = Pos(s, p - 1) - off;
                if (stair) {
                    // A stair goes level to the new x first and then straight up or down to the
                    // new value.
                    DrawSide(*c, x1, y1, x, y1, d, A, Bc);
                    DrawSide(*c, x, y1, x, y, d, A, Bc);
                } else {
                    DrawSide(*c, x1, y1, x, y, d, A, Bc);
                }
            }
        }
        return false;
    }
    if (!c) {
        for (int s = 1; s <= m_nSeries; ++s)
            for (int p = 1; p <= m_nPoint; ++p) {
                const int x = PointX(p);
                const int y = Pos(s, p);
                if (square(s, p, CRect{x - 4, y - 4, x + 5, y + 5})) return true;
            }
        return false;
    }
    // Series 1 is drawn last and so lies on top, which is why the hit test above starts with it.
    for (int s = m_nSeries; s >= 1; --s) {
        std::vector<CPoint> pts;
        pts.reserve(m_nPoint * 2);
        // A width below 1 leaves out the lines; markers may still be drawn.
        if (m_lineWidth >= 1) {
            c->SetPen(m_colors[s - 1], m_lineWidth);
            for (int p = 1; p <= m_nPoint; ++p) {
                const CPoint q{PointX(p), Pos(s, p)};
                // The corner takes the new x and the old y: from (10,50) to (20,30) the line
                // passes (20,50).
                if (m_options.Contains(coLineStair) && p > 1) pts.push_back({q.X, pts.back().Y});
                pts.push_back(q);
            }
            c->Polyline(pts);
        }
        if (m_options.Contains(coLineShowMarker)) {
            c->SetPen(ForeColor(), 1);
            c->SetBrush(m_colors[s - 1]);
            // The low seven bits choose the shape; a value outside 1 to 5 draws no marker.
            const int shape = Marker(s) & 0x7F;
            for (int p = 1; p <= m_nPoint; ++p) {
                const int x = PointX(p);
                const int y = Pos(s, p);
                switch (shape) {
                    // Right and bottom edges are exclusive, so -4 and +5 give 9 pixels with the
                    // point in the middle.
                    case 1: c->Rectangle(CRect{x - 4, y - 4, x + 5, y + 5}); break;
                    case 2: c->Polygon({{x, y - 4}, {x - 4, y}, {x, y + 4}, {x + 4, y}}); break;
                    case 3: c->Polygon({{x, y - 4}, {x - 4, y + 4}, {x + 4, y + 4}}); break;
                    case 4: c->Polygon({{x, y + 4}, {x - 4, y - 4}, {x + 4, y - 4}}); break;
                    case 5: c->Ellipse(CRect{x - 4, y - 4, x + 5, y + 5}); break;
                    default: break;
                }
            }
        }
        // Puts back the thin foreground pen, so the series' colour and width do not reach what is
        // drawn next.
        c->SetPen(ForeColor(), 1);
    }
    return false;
}

bool ChartModel::DrawArea(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    const int L = m_plot.Left, R = m_plot.Right, Z = m_zero;
    // A single point has no row of its own: the offset is then 0 although the area keeps its
    // depth.
    const bool rows = m_chart3D && m_nPoint > 1;
    const int d = m_chart3D ? RowDepth() : 0;
    if (c) c->SetPen(ForeColor());
    for (int k = 0; k < m_nSeries; ++k) {
        const int s = c ? m_nSeries - k : k + 1;
        const int off = rows ? RowOffset(s) : 0;
        const int z = Z - off;
        std::vector<CPoint> poly;
        poly.reserve(m_nPoint + 2);
        // The outline starts and ends on the base line, so poly[p] is exactly point p, which the
        // loops below rely on.
        poly.push_back({L + off, z});
        for (int p = 1; p <= m_nPoint; ++p) poly.push_back({PointX(p) + off, Pos(s, p) - off});
        poly.push_back({R + off, z});

        if (!c) {
            // Points are tested before the surface, so that near a point its number is reported.
            for (int p = 1; p <= m_nPoint; ++p) {
                const CPoint q = poly[p];
                const CRect sq{q.X - 5, q.Y - 5, q.X + 5, q.Y + 5};
                if (sq.Contains(pt.X, pt.Y)) {
                    hit.Series = s;
                    hit.Point = p;
                    hit.Rect = sq;
                    return true;
                }
            }
            bool in = PolygonContains(poly, pt.X, pt.Y, true);
            // Moving the tested point down and left by the depth is the same as testing the back
            // copy of the area, which catches the part visible behind the front.
            if (!in && m_chart3D) in = PolygonContains(poly, pt.X - d, pt.Y + d, true);
            if (in) {
                hit.Series = s;
                // Point 0 means the area as a whole. The rectangle then carries the row offset and
                // the base line instead of a hit area.
                hit.Point = 0;
                hit.Rect = CRect{off, z, 0, 0};
                return true;
            }
            continue;
        }

        const TColor A = m_colors[s - 1];
        if (m_chart3D) {
            const TColor Bc = Darker(A);
            // The base strip comes first; the strips along the values are painted over it.
            DrawSide(*c, L + off, z, R + off, z, d, A, Bc);
            for (int p = 1; p < m_nPoint; ++p) {
                const int x1 = poly[p].X, y1 = poly[p].Y;
                int x2 = poly[p + 1].X;
                const int y2 = poly[p + 1].Y;
                // A piece that leaves the base line downwards has its upper surface under the base
                // strip, so just the depth edge at x1 is drawn.
                if (y1 == z && y2 > z) {
                    DrawSide(*c, x1, y1, x1, y1, d, A, Bc);
                } else if (y1 >= z || y2 <= z) {
                    DrawSide(*c, x1, y1, x2, y2, d, A, Bc);
                    // The piece rises through the base line at less than 45 degrees, so its strip
                    // covers part of the base; that part, up to the crossing, is painted again.
                    if (y1 > z && y2 < z && y1 - y2 < x2 - x1)
                        DrawSide(*c, x1, z, x1 + RoundEven(double(y1 - z) / (y1 - y2) * (x2 - x1)), z, d, A, Bc);
                } else {
                    // The piece falls through the base line and is drawn up to the crossing. With
                    // z = 100, from (0,80) to (50,130), the crossing is at 20 / 50 * 50 = 20.
                    const int xc = x1 + RoundEven(double(z - y1) / (y2 - y1) * (x2 - x1));
                    DrawSide(*c, x1, y1, xc, z, d, A, Bc);
                    x2 = xc;
                }
                // Where the piece lies at or below the base line, the base strip is in front of it
                // and is drawn again on top.
                if (y1 >= z && y2 >= z) DrawSide(*c, x1, z, x2, z, d, A, Bc);
            }
        }
        c->SetBrush(A);
        // The front goes over the strips, so it has to follow them.
        c->Polygon(poly);
        if (m_chart3D) {
            const CPoint last = poly[m_nPoint];
            // Closes the right end. The edge is vertical, so DrawSide picks the darker colour for
            // a value above the base line and the plain one below it.
            DrawSide(*c, R + off, z, last.X, last.Y, d, A, Darker(A));
        }
    }
    return false;
}

std::vector<CPoint> ChartModel::StackedAreaBand(int s) const {
    std::vector<CPoint> pts;
    pts.reserve(2 * m_nPoint + 1);
    // The lower edge runs left to right along the series beneath, or the zero line for series 1;
    // the upper edge then runs back, which closes the band.
    for (int p = 1; p <= m_nPoint; ++p) pts.push_back({PointX(p), s == 1 ? m_zero : Pos(s - 1, p)});
    for (int p = m_nPoint; p >= 1; --p) pts.push_back({PointX(p), Pos(s, p)});
    return pts;
}

bool ChartModel::DrawStackedArea(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    const int R = m_plot.Right, D = m_depth;
    const int d = D - (D / 8 + 2);
    const int N = m_nSeries;
    auto lower = [&](int s, int p) { return s == 1 ? m_zero : Pos(s - 1, p); };
    if (!c) {
        // Just the series is reported here; hit.Point keeps what the caller put there.
        for (int s = N; s >= 1; --s)
            if (PolygonContains(StackedAreaBand(s), pt.X, pt.Y, true)) {
                hit.Series = s;
                return true;
            }
        if (!m_chart3D) return false;
        // The 3-D top strip belongs to the highest series: its edge going right, then the same
        // edge moved back by the depth going left.
        std::vector<CPoint> roof;
        for (int p = 1; p <= m_nPoint; ++p) roof.push_back({PointX(p), Pos(N, p)});
        for (int p = m_nPoint; p >= 1; --p) roof.push_back({PointX(p) + d, Pos(N, p) - d});
        if (PolygonContains(roof, pt.X, pt.Y, true)) {
            hit.Series = N;
            return true;
        }
        for (int s = N; s >= 1; --s)
            if (PolygonContains(SidePoints(R, Pos(s, m_nPoint), R, lower(s, m_nPoint), d), pt.X, pt.Y, true)) {
                hit.Series = s;
                return true;
            }
        return false;
    }
    c->SetPen(ForeColor());
    // Roof and right side come before the bands, whose fronts then cover the shared edges.
    if (m_chart3D) {
        const TColor top = m_colors[N - 1];
        for (int p = 1; p < m_nPoint; ++p)
            DrawSide(*c, PointX(p), Pos(N, p), PointX(p + 1), Pos(N, p + 1), d, top, top);
        for (int s = N; s >= 1; --s) {
            const TColor dark = Darker(m_colors[s - 1]);
            DrawSide(*c, R, Pos(s, m_nPoint), R, lower(s, m_nPoint), d, dark, dark);
        }
    }
    for (int s = 1; s <= N; ++s) {
        c->SetBrush(m_colors[s - 1]);
        c->Polygon(StackedAreaBand(s), true);
    }
    return false;
}

// --- pies and doughnuts --------------------------------------------------------------------

void ChartModel::DrawPieSlices(ChartCanvas& c, const CRect& r, int ring) const {
    const int w = r.Width();
    const int rad = w / 2;
    const int ry = m_chart3D ? rad / 2 : rad;
    // Slices begin at the top. Start lies one pixel below the closing point of the last slice, so
    // a single slice does not look empty in the comparison below.
    CPoint start{r.Left + rad, r.Top + 1};
    double cum = 0;
    for (int p = 1; p <= m_nPoint; ++p) {
        const int share = Share(ring, p);
        cum += share * 0.01;
        // The last slice closes at the top whatever the rounded shares add up to, so no wedge
        // stays open.
        CPoint end{r.Left + rad, r.Top};
        if (p < m_nPoint) {
            // Pie needs just a direction, so the full width serves as radius: a point further out
            // loses less of the angle to rounding.
            const CPoint e = PolarPointPercent(w, m_chart3D, cum);
            end = CPoint{e.X + r.Left + rad, e.Y + r.Top + ry};
        }
        // A slice holding the whole ring ends where it starts: a full ellipse.
        if (share >= 1 && (end != start || share > 5000)) {
            // A tiny slice whose ends round to one pixel is left out, as Pie would fill the whole
            // ellipse. A share above 5000, more than half, is taken as that full ellipse.
            c.SetBrush(m_colors[p - 1]);
            c.Pie(r, end, start);  // counter-clockwise from the end = clockwise from the start
        }
        start = end;
    }
}

bool ChartModel::DrawPie(ChartCanvas* c, THitInfo& hit, CPoint pt) const {
    const int L = m_plot.Left, T = m_plot.Top, R = m_plot.Right, B = m_plot.Bottom;
    const int W = m_plot.Width(), H = m_plot.Height();
    const int rx = W / 2, ry = H / 2;
    const bool solid = m_chart3D;
    // The rim of the 3-D pie is a tenth of its width high.
    const int d3 = solid ? W / 10 : 0;
    const bool doughnut = m_kind == ckDoughnut;
    const int n = m_nSeries;

    if (!c) {
        ChartRegion region = ChartRegion::OfEllipse(m_plot);
        if (doughnut) {
            // The thickness of all rings together. With ry = 100 a single ring is 50 thick,
            // leaving a hole of radius 50; several rings share 65.
            const int k = RoundEven(ry * (n == 1 ? 0.5 : 0.65));
            region.Remove(ChartRegion::Ellipse, m_plot.Inflated(-(solid ? 2 * k : k), -k));
        }
        const int x = pt.X;
        int y = pt.Y;
        if (!region.Contains(x, y)) {
            // The loop ends after at most d3 steps, since the row d3 higher has just been found
            // inside the region.
            if (!solid || !region.Contains(x, y - d3)) return false;
            while (!region.Contains(x, y)) --y;  // a point on the rim selects the slice above it
        }
        int ring = 1;
        if (doughnut) {
            ring = 0;
            // Ring 1 is the innermost, so the first ring ellipse that contains the point is the
            // ring that shows there.
            for (int s = 1; s <= n && ring == 0; ++s) {
                CRect rr = m_plot;
                RingRect(rr, s, n, solid);
                if (EllipseContains(rr, x, y)) ring = s;
            }
            if (ring == 0) return false;
        }
        const int dx = x - (L + W / 2);
        int dy = y - (T + ry);
        // Undoes the halved height, so the angle is measured as on a round pie.
        if (solid) dy *= 2;
        const double a = PointAngle(dx, dy);
        double cum = 0;
        for (int p = 1; p <= m_nPoint; ++p) {
            const double share = Share(ring, p) * 0.01;
            cum += share;
            // The slice is the first whose end lies past the angle. With shares of 25 and 75
            // percent and an angle of 0.5, the first ends at 0 and the second at 3*pi/2, so slice
            // 2 is hit.
            if (PercentToAngle(cum) > a) {
                hit.Series = ring;
                hit.Point = p;
                // Holds the slice's start and end in hundredths of a percent, not a place on the
                // screen: 2500 and 10000 for the second slice above.
                hit.Rect = CRect{RoundEven((cum - share) * 100), 0, RoundEven(cum * 100), 0};
                return true;
            }
        }
        return false;
    }

    c->SetPen(ForeColor());
    if (solid) {
        const int outer = doughnut ? n : 1;
        // The clip is the ellipse moved down by d3, joined with the block between the two centre
        // lines. The upper ellipse is painted over it later, which leaves the front rim.
        c->SetClip(ChartRegion::OfEllipse(CRect{L, T + d3, R, B + d3}).Join(ChartRegion::Rect, CRect{L, T + ry, R, T + ry + d3}));
        // The front rim is filled from right to left, as slices run clockwise; xr is the right end
        // of what is still unpainted.
        int xr = R - 1;
        double cum = 0;
        for (int p = 1; p <= m_nPoint; ++p) {
            const int share = Share(outer, p);
            cum += share * 0.01;
            const CPoint E = PolarPointPercent(rx, true, cum);
            // A slice ending in the upper left reaches past the front, so it takes the rest of the
            // rim and the loop can stop.
            if (E.X < 1 && E.Y < 1 && share >= 1) {
                c->FillRect(CRect{L, T + d3, xr + 1, B + d3}, m_colors[p - 1]);
                break;
            }
            // Slices ending in the upper right do not touch the front and are passed over. With rx
            // = 100 a first slice of 40 percent ends at x = 59, so it fills the rim from there to
            // the right edge.
            if (E.Y >= 1) {
                c->FillRect(CRect{L + rx + E.X, T + d3, xr + 1, B + d3}, m_colors[p - 1]);
                xr = L + rx + E.X;
            }
        }
        c->ClearClip();
        c->Arc(CRect{L, T + d3, R, B + d3}, CPoint{L, T + d3 + ry}, CPoint{R, T + d3 + ry});
    }

    if (doughnut) {
        // Rings are full discs drawn from the outermost inwards, so a smaller one covers the
        // middle of the one before.
        for (int s = n; s >= 1; --s) {
            CRect rr = m_plot;
            RingRect(rr, s, n, solid);
            DrawPieSlices(*c, rr, s);
        }
        CRect hole = m_plot;
        RingRect(hole, 0, n, solid);
        if (!solid) {
            c->SetBrush(BackColor());
            c->Ellipse(hole);
        } else {
            c->SetPenClear();
            c->SetBrush(BackColor());
            c->Ellipse(hole);
            CRect moved = hole;
            moved.Offset(0, d3);
            // What stays of the hole after cutting away its copy moved down by d3 is the crescent
            // where the back inner wall shows.
            c->SetClip(ChartRegion::OfEllipse(hole).Remove(ChartRegion::Ellipse, moved));
            const int hw = hole.Width() / 2;
            const int cx = hole.Left + hw;
            int x = cx;
            double cum = 0;
            // The right half of the wall: slices of the innermost ring from the top clockwise,
            // until one ends at or below the centre line and takes the rest.
            for (int p = 1; p <= m_nPoint; ++p) {
                cum += Share(1, p) * 0.01;
                const CPoint E = PolarPointPercent(hw, true, cum);
                if (E.Y < 0) {
                    c->FillRect(CRect{x, hole.Top, cx + E.X, hole.Bottom}, m_colors[p - 1]);
                    x = cx + E.X;
                } else {
                    c->FillRect(CRect{x, hole.Top, hole.Right, hole.Bottom}, m_colors[p - 1]);
                    break;
                }
            }
            x = cx;
            // The left half goes the other way, from 100 percent back, so both halves start at the
            // top centre and work outwards.
            cum = 100;
            for (int p = m_nPoint; p >= 1; --p) {
                cum -= Share(1, p) * 0.01;
                const CPoint E = PolarPointPercent(hw, true, cum);
                if (E.Y < 0) {
                    c->FillRect(CRect{cx + E.X, hole.Top, x, hole.Bottom}, m_colors[p - 1]);
                    x = cx + E.X;
                } else {
                    c->FillRect(CRect{hole.Left, hole.Top, x, hole.Bottom}, m_colors[p - 1]);
                    break;
                }
            }
            c->SetBrush(BackColor());
            c->Ellipse(CRect{hole.Left, hole.Top + d3 - 1, hole.Right, hole.Bottom + d3 - 1});
            c->ClearClip();
            c->SetPen(ForeColor());
            const CPoint top{cx, hole.Top};
            c->Arc(hole, top, top);
        }
    } else {
        DrawPieSlices(*c, m_plot, 1);
    }

    if (!m_options.Contains(coPieShowLabel) && !m_options.Contains(coPieShowPercent) &&
        !m_options.Contains(coPieShowValue))
        return false;
    // Without a brush the label texts do not paint a background over the slices.
    c->SetBrushClear();
    c->SetFont(ChartFontRole::Chart);
    const int lw = m_labelWidth, lh = m_labelHeight;
    if (doughnut) {
        for (int s = 1; s <= n; ++s) {
            // Half the thickness of one ring, so that shrinking the ring's rectangle by it gives
            // the middle line. With ry = 100 and one ring it is 25, and labels sit at radius 75.
            const int q = RoundEven(1.0 / n * ry * (n == 1 ? 0.5 : 0.65) * 0.5);
            CRect rr = m_plot;
            RingRect(rr, s, n, solid);
            rr.Inflate(solid ? -2 * q : -q, -q);
            const int r = rr.Width() / 2;
            double cum = 0;
            for (int p = 1; p <= m_nPoint; ++p) {
                const double a1 = PercentToAngle(cum);
                cum += Share(s, p) * 0.01;
                // The angle halfway through the slice, where its label goes.
                const double m = (a1 + PercentToAngle(cum)) / 2;
                const CPoint e = PolarPoint(r, solid, m);
                const int ax = rr.Left + r + e.X;
                const int ay = rr.Top + (solid ? r / 2 : r) + e.Y;
                c->TextBox(CRect{ax - lw / 2, ay - lh / 2, ax - lw / 2 + lw, ay - lh / 2 + lh}, PieLabel(s, p));
            }
        }
    } else {
        // Labels stand 4 pixels outside the pie.
        const int r = rx + 4;
        const int cx = L + rx;
        const int cy = T + (solid ? rx / 2 : rx);
        double cum = 0;
        for (int p = 1; p <= m_nPoint; ++p) {
            const double a1 = PercentToAngle(cum);
            cum += Share(1, p) * 0.01;
            const double m = (a1 + PercentToAngle(cum)) / 2;
            const CPoint e = PolarPoint(r, solid, m);
            const int ax = cx + e.X;
            const int ay = cy + e.Y;
            CRect box;
            // The label box touches the pie with the corner nearest to it, so the text grows
            // outwards. Labels of the lower quadrants move down by d3 to clear the rim.
            switch (AngleQuadrant(m)) {
                case 1: box = CRect{ax, ay - lh, ax + lw, ay}; break;
                case 2: box = CRect{ax, ay + d3, ax + lw, ay + d3 + lh}; break;
                case 3: box = CRect{ax - lw, ay + d3, ax, ay + d3 + lh}; break;
                default: box = CRect{ax - lw, ay - lh, ax, ay}; break;
            }
            c->TextBox(box, PieLabel(1, p));
        }
    }
    return false;
}

}  // namespace kosztomierz
