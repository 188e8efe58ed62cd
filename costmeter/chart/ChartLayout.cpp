// Value range, axis scale, layout, pixel positions, texts, walls, grid and axes.
#include <algorithm>
#include <cmath>

#include "base/QmvError.h"
#include "costmeter/chart/ChartModel.h"
#include "costmeter/chart/ChartText.h"

namespace kosztomierz {

namespace {

// Caption positions are 16-bit in the stored form; larger ones are a range error.
int Small(int v) {
    if (v < -32768 || v > 32767) throw ERangeError(kRangeCheckError);
    return v;
}

// Cuts a band `size` deep off one side of the area for the legend: the box's outer side takes
// the area's side (`edge`), its inner side stays `gap` short of where the area now begins.
// `inward` is +1 at the top or left, -1 at the bottom or right.
void CutLegendBand(int& edge, int& outer, int& inner, int size, int gap, int inward) {
    // The outer side takes the old edge before the edge moves. Cutting 70 off a top edge at 5 with
    // a gap of 16 gives outer 5, edge 75 and inner 59; from a bottom edge at 300 it gives 300, 230
    // and 246.
    outer = edge;
    edge += inward * size;
    inner = edge - inward * gap;
}

}  // namespace

// CalcLayout reads m_dirty to decide how much to redo, so the flag is cleared last. The positions
// come after the layout because they are measured from the m_plot and m_zero it sets, and they are
// rebuilt even when the layout returns early.
void ChartModel::Recalc() {
    // The pie labels show shares: have them before the layout measures the labels.
    if (IsPieKind(m_kind)) CalcShares();
    CalcLayout();
    switch (m_kind) {
        case ckLine:
        case ckBar:
        case ckArea: CalcCoords(); break;
        case ckHBar: CalcCoordsH(); break;
        case ckSBar:
        case ckS100Bar: CalcCoordsStacked(); break;
        case ckSHBar:
        case ckS100HBar: CalcCoordsStackedH(); break;
        case ckSArea:
        case ckS100Area: CalcCoordsStackedArea(); break;
        case ckPie:
        case ckDoughnut: CalcShares(); break;
    }
    m_dirty = 0;
}

// Slices stand for points, so a pie's legend lists points where the other kinds list series.
// LegendText makes the same choice, so that the index runs over the same things.
int ChartModel::LegendCount() const { return IsPieKind(m_kind) ? m_nPoint : m_nSeries; }

QString ChartModel::LegendText(int i) const { return IsPieKind(m_kind) ? PointText(i) : SeriesText(i); }

// Fills the odd slots of m_coords with each value's signed share of its point, in hundredths of a
// percent. Values 30 and -10 have an absolute total of 40 and give 7500 and -2500. The even slots
// are left for the pixel positions, so percent kinds need two slots per value. A point of zeros
// gets shares of 0 instead of a division by zero.
void ChartModel::CalcPercents() {
    for (int p = 1; p <= m_nPoint; ++p) {
        double T = 0;
        for (int s = 1; s <= m_nSeries; ++s) T += std::fabs(GetValue(s, p));
        for (int s = 1; s <= m_nSeries; ++s) {
            const size_t i = size_t(ValueIndex(s, p));
            m_coords[2 * i + 1] = T != 0 ? RoundEven(GetValue(s, p) / T * 10000) : 0;
        }
    }
}

// Finds how far the data reaches below zero (N) and above it (P), both kept as magnitudes. For the
// percent kinds it also calls CalcPercents, whose shares the stacked position methods read later,
// so it must run before them.
void ChartModel::CalcRange() {
    double N = 0;
    double P = 0;
    bool percent = false;  // extents in hundredths of a percent
    switch (m_kind) {
        case ckLine:
        case ckBar:
        case ckArea:
        case ckHBar:
            for (double v : m_values) {
                if (v < 0 && -v > N) N = -v;
                if (v > 0 && v > P) P = v;
            }
            break;
        case ckSBar:
        case ckSHBar:
            // Negative and positive values stack away from zero on opposite sides, so each side is
            // summed on its own and the largest stack on each side wins.
            for (int p = 1; p <= m_nPoint; ++p) {
                double neg = 0, pos = 0;
                for (int s = 1; s <= m_nSeries; ++s) {
                    const double v = GetValue(s, p);
                    if (v <= 0) neg += -v;
                    else pos += v;
                }
                N = std::max(N, neg);
                P = std::max(P, pos);
            }
            break;
        case ckSArea:
            for (int p = 1; p <= m_nPoint; ++p) {
                double sum = 0;
                // An area stack is one running sum, and its extreme may lie at a middle series, so
                // every partial sum is tested. Values 5, -8 and 4 run through 5, -3 and 1, giving
                // P = 5 and N = 3. In 3D absolute values are added, so the sum never goes below
                // zero.
                for (int s = 1; s <= m_nSeries; ++s) {
                    const double v = GetValue(s, p);
                    sum += m_chart3D ? std::fabs(v) : v;
                    if (-sum > N) N = -sum;
                    if (sum > P) P = sum;
                }
            }
            if (m_chart3D) N = 0;
            break;
        case ckS100Bar:
        case ckS100HBar:
            CalcPercents();
            percent = true;
            for (int p = 1; p <= m_nPoint; ++p) {
                double neg = 0, pos = 0;
                for (int s = 1; s <= m_nSeries; ++s) {
                    const int sh = Share(s, p);
                    if (sh < 0) neg += -sh;
                    else pos += sh;
                }
                N = std::max(N, neg);
                P = std::max(P, pos);
            }
            break;
        case ckS100Area:
            CalcPercents();
            // The 3D stack adds absolute shares, so its range is fixed at 0 to 100. These are
            // already percents: leaving the switch with `percent` still false keeps them from
            // being scaled by 0.01 below. CalcPercents is still needed for the positions.
            if (m_chart3D) {
                N = 0;
                P = 100;
                break;
            }
            percent = true;
            for (int p = 1; p <= m_nPoint; ++p) {
                double sum = 0;
                for (int s = 1; s <= m_nSeries; ++s) {
                    sum += Share(s, p);
                    if (-sum > N) N = -sum;
                    if (sum > P) P = sum;
                }
            }
            break;
        case ckPie:
        case ckDoughnut: break;
    }
    if (percent) {
        for (double* e : {&N, &P}) {
            // Shares are rounded one by one, so a full stack can miss 10000 slightly: three equal
            // values give 3 * 3333 = 9999. Anything above 9000 is taken as the full 10000, and the
            // next line turns it into 100 percent.
            if (*e > 9000) *e = 10000;
            if (*e != 0) *e *= 0.01;
        }
    }
    // With no extent on either side the interval step would be 0, and later code divides by it and
    // by the larger extent. A range of 0 to 1 in four intervals avoids that.
    if (N == 0 && P == 0) {
        P = 1;
        m_intervals = 4;
    } else {
        m_intervals = NiceScale(N, P);
    }
    m_negExtent = N;
    m_posExtent = P;
}

// Gives the largest pie that fits W by H. A flat one is as wide as it is high. A 3D one is an
// ellipse half as high as wide, plus a tenth of the width for its side. With 400 by 200 the height
// would be 240, so t = 160, w = 320 and h = 32 + 160 = 192.
void ChartModel::PieSize(int W, int H, int& w, int& h) const {
    if (!m_chart3D) {
        w = h = std::min(W, H);
        return;
    }
    w = W;
    h = W / 10 + W / 2;
    if (h > H) {
        const int t = H - (2 * H) / 10;
        w = 2 * t;
        h = w / 10 + w / 2;
    }
}

// Labels count down from the positive end: with extents 20 and 60 and four intervals the step is
// 20, and k = 0 to 4 stands for 60, 40, 20, 0 and -20. It needs the extents and m_intervals from
// CalcRange.
QString ChartModel::ValueLabel(int k) const {
    const double S = (m_negExtent + m_posExtent) / m_intervals;
    return ChartFloatText(AxisLabelValue(m_posExtent - k * S, S));
}

// Works in two passes, because some positions depend on the final plot. The first carves title,
// legend and captions off m_area and fixes their coordinates across the cut; the end of the method
// centres them along the plot. The middle part turns m_area into m_plot.
void ChartModel::CalcLayout() {
    ChartMetrics& m = Metrics();
    const int th = m.TextHeight(m_font);
    const int half = th / 2;
    const int nL = LegendCount();
    TCaption& title = m_captions[0];
    TCaption& top = m_captions[1];
    TCaption& left = m_captions[2];
    TCaption& bottom = m_captions[3];

    // Only m_dirty == 1 rebuilds m_area; otherwise the area from the last full layout is reused.
    // Each step takes its strip from what the one before left, so the order decides the nesting:
    // title outermost, then the legend, then the other captions.
    if (m_dirty == 1) {
        m_area = CRect{0, 0, m_width, m_height};
        m_area.Inflate(-m_borderWidth, -m_borderWidth);
        if (!title.Text.isEmpty()) {
            const int hT = m.TextHeight(m_titleFont);
            const int wT = m.TextWidth(m_titleFont, title.Text);
            title.X = Small((m_width - wT) / 2);
            title.Y = Small(m_area.Top);
            m_area.Top += hT / 2 + hT;
        }
        m_legendBox = CRect();
        m_legendColumns = 1;
        m_legendTextWidth = 0;
        if (m_legend.Visible()) {
            int WL = 0;
            for (int i = 1; i <= nL; ++i) WL = std::max(WL, m.TextWidth(m_font, LegendText(i)));
            const TLegendAlignment al = m_legend.Alignment();
            if (al == laTop || al == laBottom) {
                // The floor of 1 keeps the division below valid, and max(1, nL) keeps the upper
                // bound of clamp from falling under its lower one when there are no entries.
                const int cell = std::max(1, 2 * th + WL + half);
                int columns = std::clamp(m_area.Right / cell, 1, std::max(1, nL));
                // Columns are then dropped as long as the row count stays the same, which evens
                // out the rows. Seven entries in five columns need two rows; four columns still
                // need two, three would need three, so it stops at four.
                const int rows = (nL - 1) / columns + 1;
                while (columns >= 2 && (nL - 1) / (columns - 1) + 1 == rows) --columns;
                // Of the two extra text heights one is the gap CutLegendBand leaves outside the
                // box, the other the padding inside it. With th = 16 and two rows the band is 6 +
                // 64 = 70 deep and the box 54.
                const int hL = (th / 4 + 2) * (rows - 1) + (rows + 2) * th;
                if (al == laBottom)
                    CutLegendBand(m_area.Bottom, m_legendBox.Bottom, m_legendBox.Top, hL, th, -1);
                else
                    CutLegendBand(m_area.Top, m_legendBox.Top, m_legendBox.Bottom, hL, th, 1);
                m_legendColumns = columns;
            } else {
                int wL = 3 * th + WL + half;
                // A side legend may take at most half of m_area.Right, and the text width becomes
                // what is left of that. With th = 16, WL = 90 and a right edge of 200, the wanted
                // 146 is cut to 100 and WL to 44.
                if (m_area.Right / 2 < wL) {
                    wL = m_area.Right / 2;
                    WL = wL - 3 * th - half;
                }
                if (al == laRight)
                    CutLegendBand(m_area.Right, m_legendBox.Right, m_legendBox.Left, wL, th, -1);
                else
                    CutLegendBand(m_area.Left, m_legendBox.Left, m_legendBox.Right, wL, th, 1);
            }
            m_legendTextWidth = WL;
        }
        if (!top.Text.isEmpty()) {
            top.Y = Small(m_area.Top);
            m_area.Top += th + half;
        }
        // A pie, unlike a doughnut, has no left caption. The same test guards its Y below and its
        // drawing in DrawTexts; the three must agree, or space is reserved for nothing or text is
        // drawn at a stale position.
        if (!left.Text.isEmpty() && m_kind != ckPie) {
            left.X = Small(m_area.Left);
            m_area.Left += th + half;
        }
        if (!bottom.Text.isEmpty()) {
            m_area.Bottom -= th + half;
            bottom.Y = Small(m_area.Bottom + half);
        }
    }

    if (IsPieKind(m_kind)) {
        // With m_dirty at 2 a pie keeps its plot, label sizes, legend box and captions; Recalc
        // then only renews the shares.
        if (m_dirty == 2) return;
        m_plot = m_area;
        m_labelWidth = m_labelHeight = 0;
        if (m_options.Contains(coPieShowLabel) || m_options.Contains(coPieShowPercent) ||
            m_options.Contains(coPieShowValue)) {
            // A pie uses just the first series, as in CalcShares, which must already have run
            // because the labels may show shares.
            const int rings = m_kind == ckDoughnut ? m_nSeries : 1;
            for (int s = 1; s <= rings; ++s)
                for (int p = 1; p <= m_nPoint; ++p) {
                    const CPoint e = m.TextExtent(m_font, PieLabel(s, p));
                    m_labelWidth = std::max(m_labelWidth, e.X);
                    m_labelHeight = std::max(m_labelHeight, e.Y);
                }
            m_labelWidth += half;
            m_labelHeight += half;
        }
        if (m_kind == ckDoughnut) m_plot.Inflate(-(m_labelWidth / 4), -(m_labelHeight / 4));
        else m_plot.Inflate(-m_labelWidth, -m_labelHeight);
        int w = 0, h = 0;
        PieSize(m_plot.Width(), m_plot.Height(), w, h);
        if (w % 2 == 0) w -= 1;
        m_plot.Left += (m_plot.Width() - w) / 2;
        m_plot.Right = m_plot.Left + w;
        m_plot.Top += (m_plot.Height() - h) / 2;
        m_plot.Bottom = m_plot.Top + h;
        // The height from PieSize includes the side of the 3D pie. m_plot is to hold the ellipse
        // alone, so the side is taken off here and added back where the legend is centred.
        if (m_chart3D) m_plot.Bottom -= w / 10;
        m_depth = 0;
    } else {
        const double oldN = m_negExtent;
        const double oldP = m_posExtent;
        CalcRange();
        // Changed values that leave the range alone do not move the plot, the zero line or the
        // captions, so the rest is skipped. A full layout must go on regardless, since m_area is
        // new.
        if (m_negExtent == oldN && m_posExtent == oldP && m_dirty != 1) return;
        m_plot = m_area;
        const int K = m_intervals;
        if (m_xAxis.Contains(aoLabel)) {
            int l = th;
            if (m_horizontal || m_options.Contains(coRotateBottomLabel)) {
                // With a single point, clustered bars use the series as categories, so the series
                // names are measured. DrawAxes makes the same choice when it writes them.
                const bool seriesAsCategories = (m_kind == ckBar || m_kind == ckHBar) && m_nPoint == 1;
                const int n = seriesAsCategories ? m_nSeries : m_nPoint;
                for (int i = 1; i <= n; ++i)
                    l = std::max(l, m.TextWidth(m_font, seriesAsCategories ? SeriesText(i) : PointText(i)));
            }
            l += half;
            if (m_horizontal) m_plot.Left += l;
            else m_plot.Bottom -= l;
        }
        if (m_yAxis.Contains(aoLabel)) {
            int l = th;
            // Value labels need their full width when they stand beside the axis or are rotated
            // below it; lying flat under a horizontal chart they need one text height.
            if (!m_horizontal || m_options.Contains(coRotateBottomLabel))
                for (int k = 0; k <= K; ++k) l = std::max(l, m.TextWidth(m_font, ValueLabel(k)));
            l += half;
            if (m_horizontal) m_plot.Bottom -= l;
            else m_plot.Left += l;
        }
        m_depth = 0;
        if (m_chart3D) {
            const double f = m_percent3D * 0.01;
            int span = m_horizontal ? m_plot.Height() : m_plot.Width();
            switch (m_kind) {
                case ckBar:
                    if (m_nPoint == 1) {
                        m_depth = RoundEven(double(span) / m_nSeries * f);
                        break;
                    }
                    [[fallthrough]];
                case ckLine:
                case ckArea: {
                    const int span0 = span;
                    // Each series takes its share of the span that the earlier ones left, so the
                    // depths shrink. With a span of 400, four points, 50 percent and two series:
                    // 50, then 350 / 4 * 0.5 rounded to 44, a depth of 94.
                    for (int s = 1; s <= m_nSeries; ++s) span -= RoundEven(double(span) / m_nPoint * f);
                    m_depth = span0 - span;
                    break;
                }
                case ckHBar: m_depth = RoundEven(double(span) / (m_nSeries * m_nPoint) * f); break;
                default: m_depth = RoundEven(double(span) / m_nPoint * f); break;
            }
            // The back wall is drawn shifted up and to the right by the depth, so that room is
            // taken from the top and the right.
            m_plot.Top += m_depth;
            m_plot.Right -= m_depth;
        }
        const double S = (m_negExtent + m_posExtent) / K;
        // k0 is the number of intervals above zero. Extents 60 and 20 in four intervals give a
        // step of 20 and k0 = 3, so in a plot 200 high zero lies 150 below the top. DrawBackground
        // rounds its grid lines by the same formula, which lets it find the line at zero by plain
        // equality.
        const int k0 = RoundEven(m_posExtent / S);
        if (m_horizontal) {
            if (m_plot.Width() % 2 != 0) m_plot.Right -= 1;
            m_zero = m_plot.Right - RoundEven(double(k0) / K * m_plot.Width());
        } else {
            if (m_plot.Height() % 2 != 0) m_plot.Bottom -= 1;
            m_zero = m_plot.Top + RoundEven(double(k0) / K * m_plot.Height());
        }
    }

    if (m_legend.Visible()) {
        const TLegendAlignment al = m_legend.Alignment();
        if (al == laTop || al == laBottom) {
            const int total = (2 * th + m_legendTextWidth + half) * m_legendColumns;
            m_legendBox.Left = (m_width - total) / 2;
            m_legendBox.Right = m_legendBox.Left + total;
        } else {
            const int h = nL * th + ((half / 2) + 2) * (nL - 1);
            int c = 0;
            if (!m_chart3D) c = m_plot.Top + m_plot.Height() / 2;
            else if (IsPieKind(m_kind)) c = m_plot.Top + (m_plot.Width() / 10 + m_plot.Height()) / 2;
            else c = (m_plot.Top - m_depth) + (m_plot.Height() + m_depth) / 2;
            // Half a text height of padding goes above the entries and half below, hence the extra
            // th in the box height.
            m_legendBox.Top = c - h / 2 - half;
            m_legendBox.Bottom = m_legendBox.Top + h + th;
        }
    }

    // The top caption is centred over the 3D back wall, which lies m_depth to the right of the
    // front; the bottom caption stays centred under the front edge.
    const int D3 = m_chart3D && !IsPieKind(m_kind) ? m_depth : 0;
    if (!top.Text.isEmpty())
        top.X = Small(m_plot.Left + m_plot.Width() / 2 + D3 - m.TextWidth(m_font, top.Text) / 2);
    if (!left.Text.isEmpty() && m_kind != ckPie)
        left.Y = Small(m_plot.Top + m_plot.Height() / 2 + m.TextWidth(m_font, left.Text) / 2);
    if (!bottom.Text.isEmpty())
        bottom.X = Small(m_plot.Left + m_plot.Width() / 2 - m.TextWidth(m_font, bottom.Text) / 2);
}

// --- positions of the values ---------------------------------------------------------------

int ChartModel::ValueOffset(double magnitude) const {
    const bool stackedBars = m_kind == ckSBar || m_kind == ckS100Bar || m_kind == ckSHBar || m_kind == ckS100HBar;
    const bool negRef = stackedBars ? m_negExtent >= m_posExtent : m_negExtent > m_posExtent;
    const double ref = negRef ? m_negExtent : m_posExtent;
    int len = 0;
    if (m_horizontal) len = negRef ? m_zero - m_plot.Left : m_plot.Right - m_zero;
    else len = negRef ? m_plot.Bottom - m_zero : m_zero - m_plot.Top;
    if (ref == 0) return 0;
    return RoundEven(len * magnitude / ref);
}

// Pixel y grows downwards, so positive values subtract in an upright chart and add in a horizontal
// one. Zero itself lands on m_zero.
int ChartModel::PlaceValue(double v) const {
    const int r = ValueOffset(std::fabs(v));
    if (m_horizontal) return v >= 0 ? m_zero + r : m_zero - r;
    return v >= 0 ? m_zero - r : m_zero + r;
}

void ChartModel::CalcCoords() {
    for (int s = 1; s <= m_nSeries; ++s)
        for (int p = 1; p <= m_nPoint; ++p) m_coords[ValueIndex(s, p)] = PlaceValue(GetValue(s, p));
}

void ChartModel::CalcCoordsH() { CalcCoords(); }

// Stores the outer end of each bar segment; the inner end is the previous total of the same sign.
// Values 10, -5 and 20 are placed at 10, -5 and 30. For percent kinds the shares from CalcPercents
// are read from the odd slots and only the even ones are written, so the shares survive.
void ChartModel::CalcCoordsStacked() {
    const bool percent = IsPercentKind(m_kind);
    for (int p = 1; p <= m_nPoint; ++p) {
        double up = 0, down = 0;
        for (int s = 1; s <= m_nSeries; ++s) {
            const size_t i = size_t(ValueIndex(s, p));
            const double v = percent ? m_coords[2 * i + 1] * 0.01 : m_values[i];
            double& total = v >= 0 ? up : down;
            total += v;
            const int pos = PlaceValue(total);
            if (percent) m_coords[2 * i] = pos;
            else m_coords[i] = pos;
        }
    }
}

void ChartModel::CalcCoordsStackedH() { CalcCoordsStacked(); }

// Uses one signed sum where the bars use two, so a negative value pulls the line down. The
// absolute value in 3D must match CalcRange, or the sums would leave the range. Dividing by `ref`
// relies on the fallback there for data that is all zero.
void ChartModel::CalcCoordsStackedArea() {
    const bool percent = IsPercentKind(m_kind);
    const bool negRef = m_negExtent > m_posExtent;
    const double ref = negRef ? m_negExtent : m_posExtent;
    const int len = negRef ? m_plot.Bottom - m_zero : m_zero - m_plot.Top;
    for (int p = 1; p <= m_nPoint; ++p) {
        double sum = 0;
        for (int s = 1; s <= m_nSeries; ++s) {
            const size_t i = size_t(ValueIndex(s, p));
            double v = percent ? m_coords[2 * i + 1] * 0.01 : m_values[i];
            if (m_chart3D) v = std::fabs(v);
            sum += v;
            const int pos = m_zero - RoundEven(sum / ref * len);
            if (percent) m_coords[2 * i] = pos;
            else m_coords[i] = pos;
        }
    }
}

// Shares are in hundredths of a percent of the absolute sum of a ring, one slot per value: 1, 1
// and 2 give 2500, 2500 and 5000. They are rounded singly, so a ring need not add up to exactly
// 10000. A total of zero is replaced by 1, which makes all its shares 0.
void ChartModel::CalcShares() {
    const int rings = m_kind == ckPie ? 1 : m_nSeries;
    for (int s = 1; s <= rings; ++s) {
        double T = 0;
        for (int p = 1; p <= m_nPoint; ++p) T += std::fabs(GetValue(s, p));
        if (T == 0) T = 1;
        for (int p = 1; p <= m_nPoint; ++p)
            m_coords[ValueIndex(s, p)] = RoundEven(std::fabs(GetValue(s, p)) / T * 10000);
    }
}

// Shrinks R in place to the outline of ring i of n; i = n leaves it whole and i = 0 gives the
// hole. With a height of 200 and n = 3, i = 2 cuts 22 from each side and i = 0 cuts 65; a single
// ring has a hole of half the radius. `wide` doubles the horizontal cut for an ellipse twice as
// wide as high.
void RingRect(CRect& R, int i, int n, bool wide) {
    const int e = R.Height() / 2;
    int f = RoundEven(double(n - i) / n * (n == 1 ? 0.5 : 0.65) * e);
    R.Inflate(0, -f);
    if (wide) f = 2 * f;
    R.Inflate(-f, 0);
}

// --- texts, walls, grid, axes --------------------------------------------------------------

void ChartModel::DrawTexts(ChartCanvas& c) {
    c.SetBrushClear();
    const TCaption& title = m_captions[0];
    if (!title.Text.isEmpty()) {
        c.SetFont(ChartFontRole::Title);
        c.TextOut(title.X, title.Y, title.Text, taLeft);
    }
    c.SetFont(ChartFontRole::Chart);
    if (m_legend.Visible()) DrawLegend(c);
    // DrawLegend works on the same canvas and may leave another brush or font, so both are set
    // again.
    c.SetBrushClear();
    c.SetFont(ChartFontRole::Chart);
    const TCaption& top = m_captions[1];
    const TCaption& left = m_captions[2];
    const TCaption& bottom = m_captions[3];
    if (!top.Text.isEmpty()) c.TextOut(top.X, top.Y, top.Text, taLeft);
    if (!left.Text.isEmpty() && m_kind != ckPie) TextOutAngle(c, left.X, left.Y, left.Text, 900);
    if (!bottom.Text.isEmpty()) c.TextOut(bottom.X, bottom.Y, bottom.Text, taLeft);
}

void ChartModel::DrawBackground(ChartCanvas& c) {
    const int L = m_plot.Left, T = m_plot.Top, R = m_plot.Right, B = m_plot.Bottom;
    const int D = m_depth, Z = m_zero, K = m_intervals;
    c.SetBrush(WallColor());
    c.SetPen(ForeColor());
    if (m_chart3D) {
        c.Rectangle(CRect{L + D, T - D, R + D + 1, B - D + 1});
        DrawSide(c, L, T, L, B, D, WallColor(), WallColor());
        DrawSide(c, L, B, R, B, D, WallColor(), WallColor());
        if (m_horizontal) DrawSide(c, Z, T, Z, B, D, WallColor(), WallColor(), true);
        else DrawSide(c, L, Z, R, Z, D, WallColor(), WallColor(), true);
    } else {
        c.Rectangle(CRect{L, T, R + 1, B + 1});
        if (m_horizontal) c.Line({Z, T}, {Z, B});
        else c.Line({L, Z}, {R, Z});
    }
    c.SetPen(GridColor());
    if (m_yAxis.Contains(aoGrid)) {
        for (int k = 1; k <= K - 1; ++k) {
            if (!m_horizontal) {
                const int y = T + RoundEven(double(k) / K * (B - T));
                // The zero line is already drawn in the foreground colour; a grid line here would
                // paint over it.
                if (y == Z) continue;
                if (m_chart3D) c.Polyline({{L, y}, {L + D, y - D}, {R + D, y - D}});
                else c.Line({L, y}, {R, y});
            } else {
                const int x = R - RoundEven(double(k) / K * (R - L));
                if (x == Z) continue;
                if (m_chart3D) c.Polyline({{x, B}, {x + D, B - D}, {x + D, T - D}});
                else c.Line({x, B}, {x, T});
            }
        }
    }
    if (m_xAxis.Contains(aoGrid)) {
        if (m_horizontal) {
            for (int i = 1; i <= m_nPoint - 1; ++i) {
                const int y = B - RoundEven(double(i) / m_nPoint * (B - T));
                if (m_chart3D) {
                    c.Polyline({{L, y}, {L + D, y - D}, {R + D, y - D}});
                    c.Line({Z, y}, {Z + D, y - D});
                } else {
                    c.Line({L, y}, {R, y});
                }
            }
        } else if (m_kind == ckBar || IsStackedBar()) {
            const int count = m_kind == ckBar && m_nPoint == 1 ? m_nSeries : m_nPoint;
            for (int i = 1; i <= count - 1; ++i) {
                const int x = L + RoundEven(double(i) / count * (R - L));
                if (m_chart3D) {
                    c.Polyline({{x, B}, {x + D, B - D}, {x + D, T - D}});
                    c.Line({x, Z}, {x + D, Z - D});
                } else {
                    c.Line({x, T}, {x, B});
                }
            }
        } else {
            for (int i = 1; i <= m_nPoint - 1; ++i) {
                // Line and area points sit on the plot's edges, so n points span n - 1 gaps, while
                // n bars fill n bands: five points in 400 pixels are 100 apart, five bars 80. With
                // one point the loop does not run, so nothing is divided by zero.
                const int x = L + RoundEven(double(i) / (m_nPoint - 1) * (R - L));
                if (m_chart3D) {
                    c.Line({x + D, T - D}, {x + D, B - D});
                    c.Line({x, Z}, {x + D, Z - D});
                } else {
                    c.Line({x, T}, {x, B});
                }
            }
        }
    }
}

void ChartModel::DrawAxes(ChartCanvas& c) {
    const int L = m_plot.Left, T = m_plot.Top, R = m_plot.Right, B = m_plot.Bottom;
    const int D = m_depth, Z = m_zero, K = m_intervals;
    c.SetPen(ForeColor());
    if (!m_horizontal) {
        if (m_chart3D) c.Polyline({{L, Z}, {R, Z}, {R + D, Z - D}});
        else c.Line({L, Z}, {R, Z});
    } else {
        if (m_chart3D) c.Polyline({{Z, B}, {Z, T}, {Z + D, T - D}});
        else c.Line({Z, B}, {Z, T});
    }
    c.SetPen(FontColor());
    c.SetBrushClear();
    c.SetFont(ChartFontRole::Chart);
    const int th = Metrics().TextHeight(m_font);
    const int half = th / 2;
    const bool rotate = m_options.Contains(coRotateBottomLabel);

    if (m_yAxis.Contains(aoTick) || m_yAxis.Contains(aoLabel)) {
        const double S = (m_posExtent + m_negExtent) / K;
        for (int i = 0; i <= K; ++i) {
            if (!m_horizontal) {
                const int y = T + RoundEven(double(i) / K * (B - T));
                if (m_yAxis.Contains(aoTick)) c.Line({L - 2, y}, {L + 3, y});
                if (m_yAxis.Contains(aoLabel)) c.TextOut(L - half, y - half, ValueLabel(i), taRight);
            } else {
                // Labels run from left to right here, but x is measured from the right edge, so
                // that it rounds exactly like the grid lines and m_zero.
                const int x = R - RoundEven(double(K - i) / K * (R - L));
                if (m_yAxis.Contains(aoTick)) c.Line({x, B - 2}, {x, B + 3});
                if (m_yAxis.Contains(aoLabel)) {
                    const QString text = ChartFloatText(AxisLabelValue(i * S - m_negExtent, S));
                    if (rotate) TextOutAngle(c, x - half, B + half, text, 900, taRight);
                    else c.TextOut(x, B + half, text, taCenter);
                }
            }
        }
    }

    const bool ticks = m_xAxis.Contains(aoTick);
    const bool labels = m_xAxis.Contains(aoLabel);
    if (!ticks && !labels) return;
    if (m_horizontal) {
        const bool seriesAsCategories = m_kind == ckHBar && m_nPoint == 1;
        const int count = seriesAsCategories ? m_nSeries : m_nPoint;
        const int band = (B - T) / count;
        for (int i = 1; i <= count; ++i) {
            // Bands are counted from the bottom up and y is the top edge of band i, so the label
            // goes half a band further down.
            const int y = B - RoundEven(double(i) / count * (B - T));
            if (ticks) c.Line({L - 2, y}, {L + 3, y});
            if (labels)
                c.TextOut(L - half, y + band / 2 - half, seriesAsCategories ? SeriesText(i) : PointText(i),
                          taRight);
        }
    } else if (m_kind == ckBar || IsStackedBar()) {
        const bool seriesAsCategories = m_kind == ckBar && m_nPoint == 1;
        const int count = seriesAsCategories ? m_nSeries : m_nPoint;
        const int band = (R - L) / count;
        int step = 1;
        if (labels) {
            int widest = 0;
            for (int i = 1; i <= count; ++i)
                widest = std::max(widest, rotate ? th : Metrics().TextWidth(m_font, seriesAsCategories ? SeriesText(i) : PointText(i)));
            // Rotated labels take up only a text height along the axis, so fewer are left out. The
            // first label is always kept.
            step = LabelStep(count, double(R - L) / count, widest, half);
        }
        for (int i = 1; i <= count; ++i) {
            const int x = L + RoundEven(double(i) / count * (R - L));
            if (ticks) c.Line({x, B - 2}, {x, B + 3});
            if (labels && (i - 1) % step == 0) {
                const QString text = seriesAsCategories ? SeriesText(i) : PointText(i);
                if (rotate) TextOutAngle(c, x - band / 2 - half, B + half, text, 900, taRight);
                else c.TextOut(x - band / 2, B + half, text, taCenter);
            }
        }
    } else {
        int step = 1;
        if (labels && m_nPoint > 1) {
            int widest = 0;
            for (int i = 1; i <= m_nPoint; ++i) widest = std::max(widest, rotate ? th : Metrics().TextWidth(m_font, PointText(i)));
            step = LabelStep(m_nPoint, double(R - L) / (m_nPoint - 1), widest, half);
        }
        for (int i = 0; i <= m_nPoint - 1; ++i) {
            // A single point has no gap to divide by and is put at the left edge.
            const int x = m_nPoint > 1 ? L + RoundEven(double(i) / (m_nPoint - 1) * (R - L)) : L;
            if (ticks) c.Line({x, B - 2}, {x, B + 3});
            if (labels && i % step == 0) {
                if (rotate) TextOutAngle(c, x - half, B + half, PointText(i + 1), 900, taRight);
                else c.TextOut(x, B + half, PointText(i + 1), taCenter);
            }
        }
    }
}

// Returns n so that every n-th label fits with its gap. Width 70 and gap 8 at a spacing of 40 need
// 1.95 spacings, so every second label is shown. The small subtraction keeps an exact fit from
// being rounded up to the next step. A result of Count leaves just the first label.
int LabelStep(int Count, double Spacing, int Widest, int Gap) {
    if (Count <= 1 || Widest <= 0) return 1;
    if (Spacing <= 0) return Count;
    const double need = double(Widest + std::max(0, Gap));
    return std::clamp(int(std::ceil(need / Spacing - 1e-9)), 1, Count);
}

}  // namespace kosztomierz
