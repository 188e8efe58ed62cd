// Value range, scale, layout, positions and the axes, with 6-pixel characters and 12-pixel
// lines (th 12, half 6).
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "base/QmvError.h"
#include "common/QtPrinters.h"

namespace {

// A chart of the given kind and size filled series by series.
void Fill(TestChart& ch, TCKind kind, int series, int points, std::initializer_list<double> values, bool solid) {
    ch.BeginUpdate();
    ch.SetKind(kind);
    ch.SetNSeries(series);
    ch.SetNPoint(points);
    ch.SetChart3D(solid);
    int i = 0;
    for (double v : values) {
        ch.SetValue(i / points + 1, i % points + 1, v);
        ++i;
    }
    ch.EndUpdate();
    ch.paint();
}

}  // namespace

TEST(ChartLayout, RangeAndScaleByKind) {
    struct Row {
        const char* what;
        TCKind kind;
        int series, points;
        std::initializer_list<double> values;
        bool solid;
        double N, P;
        int K;
    } table[] = {
        {"largest 7", ckLine, 1, 3, {0, 7, 3}, false, 0, 8, 4},
        {"largest exactly 10", ckBar, 1, 2, {10, 1}, false, 0, 15, 3},
        {"largest 95", ckBar, 1, 2, {95, 1}, false, 0, 100, 5},
        {"-3 and 7", ckBar, 1, 2, {-3, 7}, false, 4, 8, 6},
        {"-10 and 7", ckArea, 1, 2, {-10, 7}, false, 15, 10, 5},
        {"empty", ckHBar, 2, 2, {0, 0, 0, 0}, false, 0, 1, 4},
        {"negative only", ckLine, 1, 2, {-7, -1}, false, 8, 0, 4},
        {"stacked sums", ckSBar, 2, 2, {3, 4, -2, 5}, false, 4, 10, 7},
        {"stacked area running sums", ckSArea, 2, 1, {5, -8}, false, 4, 6, 5},
        {"stacked area 3-D magnitudes", ckSArea, 2, 1, {5, -8}, true, 0, 15, 3},
        {"100 % positive", ckS100Bar, 2, 2, {1, 2, 3, 4}, false, 0, 150, 3},
        {"100 % mixed", ckS100HBar, 2, 1, {1, -3}, false, 80, 40, 6},
        {"100 % area flat", ckS100Area, 2, 1, {1, -3}, false, 60, 40, 5},
        {"100 % area 3-D", ckS100Area, 2, 1, {1, -3}, true, 0, 150, 3},
        {"100 % shares rounding to 9999", ckS100Bar, 3, 1, {1, 1, 1}, false, 0, 150, 3},
    };
    for (const Row& r : table) {
        TestChart ch;
        Fill(ch, r.kind, r.series, r.points, r.values, r.solid);
        EXPECT_DOUBLE_EQ(ch.NegativeExtent(), r.N) << r.what;
        EXPECT_DOUBLE_EQ(ch.PositiveExtent(), r.P) << r.what;
        EXPECT_EQ(ch.Intervals(), r.K) << r.what;
    }
}

TEST(ChartLayout, ValueLabelsTopToBottom) {
    TestChart ch;
    Fill(ch, ckBar, 1, 3, {7, 2, 0}, false);
    QStringList labels;
    for (int k = 0; k <= ch.Intervals(); ++k) labels << ch.ValueLabel(k);
    EXPECT_EQ(labels, QStringList({"8", "6", "4", "2", "0"}));

    // 0,85 zł: steps of 0,3; the bottom label is 0, never the residue 1,1E-16.
    Fill(ch, ckBar, 1, 2, {0.85, 0.2}, false);
    labels.clear();
    for (int k = 0; k <= ch.Intervals(); ++k) labels << ch.ValueLabel(k);
    EXPECT_EQ(labels, QStringList({"0,9", "0,6", "0,3", "0"}));
    const QStringList drawn = ch.paint().texts();
    EXPECT_TRUE(drawn.contains(QStringLiteral("0")));
    for (const QString& t : drawn) EXPECT_FALSE(t.contains(u'E')) << t.toStdString();

    // Horizontal kinds run from -N on the left.
    Fill(ch, ckHBar, 1, 2, {-3, 7}, false);
    RecordingCanvas c;
    ch.DrawAxes(c);
    QStringList bottom;
    for (const CanvasOp& o : c.of("text"))
        if (o.pts[0].Y == ch.Plot().Bottom + 6) bottom << o.text;
    EXPECT_EQ(bottom, QStringList({"-4", "-2", "0", "2", "4", "6", "8"}));
}

TEST(ChartLayout, DefaultBarChartLayout) {
    TestChart ch;  // 320 x 220, legend right, empty values: axis 0..1 in quarters
    ch.SetChart3D(false);
    ch.paint();
    EXPECT_EQ(ch.Area(), (CRect{10, 10, 220, 210}));
    EXPECT_EQ(ch.LegendTextWidth(), 48);  // "Series 1"
    // Value labels "0,75" (24) + half on the left, a line of labels + half below.
    EXPECT_EQ(ch.Plot(), (CRect{40, 10, 220, 192}));
    EXPECT_EQ(ch.Zero(), 192);
    EXPECT_EQ(ch.Depth(), 0);
    EXPECT_EQ(ch.LegendBox(), (CRect{232, 81, 310, 122}));

    ch.SetChart3D(true);
    // Depth: two rows of Round(180 / 6 x 0,27) = 8 and Round(172 / 6 x 0,27) = 8.
    EXPECT_EQ(ch.Depth(), 16);
    EXPECT_EQ(ch.Plot(), (CRect{40, 26, 204, 192}));
    EXPECT_EQ(ch.Zero(), 192);
    EXPECT_EQ(ch.LegendBox(), (CRect{232, 81, 310, 122}));
}

TEST(ChartLayout, DepthByKindFamily) {
    struct Row {
        TCKind kind;
        int points;
        int depth;
        CRect plot;
    } table[] = {
        {ckLine, 6, 16, {40, 26, 204, 192}},
        {ckArea, 6, 16, {40, 26, 204, 192}},
        {ckBar, 1, 24, {40, 34, 196, 192}},   // series are the categories: 180 / 2
        {ckSBar, 6, 8, {40, 18, 212, 192}},
        {ckHBar, 6, 4, {28, 14, 216, 192}},   // plot height 182 / (2 x 6)
    };
    for (const Row& r : table) {
        TestChart ch;
        ch.SetKind(r.kind);
        ch.SetNPoint(r.points);
        ch.paint();
        EXPECT_EQ(ch.Depth(), r.depth) << r.kind;
        EXPECT_EQ(ch.Plot(), r.plot) << r.kind;
    }
}

TEST(ChartLayout, ZeroLineAndPositions) {
    TestChart ch;
    ch.SetChartSize(320, 221);
    Fill(ch, ckBar, 1, 2, {-3, 7}, false);
    // Odd plot height (183) loses its last row; six steps, zero on line 4 from the top.
    EXPECT_EQ(ch.Plot(), (CRect{28, 10, 220, 192}));
    EXPECT_EQ(ch.Zero(), 10 + 121);
    EXPECT_EQ(ch.Pos(1, 2), ch.Zero() - 106);  // Round(121 x 7 / 8)
    EXPECT_EQ(ch.Pos(1, 1), ch.Zero() + 45);   // Round(121 x 3 / 8)

    // The larger negative side is the reference.
    Fill(ch, ckLine, 1, 2, {-10, 7}, false);
    const int down = ch.Plot().Bottom - ch.Zero();
    EXPECT_EQ(ch.Pos(1, 1), ch.Zero() + RoundEven(down * 10 / 15.0));
}

TEST(ChartLayout, StackedPositionsAreSegmentEnds) {
    TestChart ch;
    Fill(ch, ckSBar, 3, 1, {3, -2, 4}, false);
    const int Z = ch.Zero();
    const int up = Z - ch.Plot().Top;  // reference: P = 8 (N = 4 is smaller)
    EXPECT_EQ(ch.PositiveExtent(), 8);
    EXPECT_EQ(ch.Pos(1, 1), Z - RoundEven(up * 3 / 8.0));
    EXPECT_EQ(ch.Pos(2, 1), Z + RoundEven(up * 2 / 8.0));
    EXPECT_EQ(ch.Pos(3, 1), Z - RoundEven(up * 7 / 8.0));

    Fill(ch, ckS100Bar, 2, 1, {1, 3}, false);
    EXPECT_EQ(ch.Share(1, 1), 2500);
    EXPECT_EQ(ch.Share(2, 1), 7500);
    EXPECT_EQ(ch.Pos(2, 1), ch.Zero() - RoundEven((ch.Zero() - ch.Plot().Top) * 100 / 150.0));
}

TEST(ChartLayout, TitleAndCaptions) {
    TestChart ch;
    ch.SetChart3D(false);
    ch.SetTitle(QStringLiteral("Raport"));
    ch.SetTopCaption(QStringLiteral("zł"));
    ch.SetLeftCaption(QStringLiteral("koszt"));
    ch.SetBottomCaption(QStringLiteral("dni"));
    ch.paint();
    EXPECT_EQ(ch.Caption(0).X, (320 - 36) / 2);
    EXPECT_EQ(ch.Caption(0).Y, 10);
    EXPECT_EQ(ch.Caption(1).Y, 10 + 18);
    EXPECT_EQ(ch.Caption(2).X, 10);
    EXPECT_EQ(ch.Caption(3).Y, 210 - 18 + 6);
    // area: top 10 + 18 (title) + 18 (top caption), left 10 + 18, bottom 210 - 18
    EXPECT_EQ(ch.Area(), (CRect{28, 46, 220, 192}));
    const CRect& pl = ch.Plot();
    EXPECT_EQ(ch.Caption(1).X, pl.Left + pl.Width() / 2 - 6);
    EXPECT_EQ(ch.Caption(2).Y, pl.Top + pl.Height() / 2 + 15);
    EXPECT_EQ(ch.Caption(3).X, pl.Left + pl.Width() / 2 - 9);
    RecordingCanvas c;
    ch.DrawTexts(c);
    bool rotated = false;
    for (const CanvasOp& o : c.of("text"))
        if (o.text == QLatin1String("koszt")) rotated = o.angle == 900;
    EXPECT_TRUE(rotated);

    // The left caption has no place on a pie, but has one on a doughnut.
    ch.SetKind(ckPie);
    EXPECT_EQ(ch.Area().Left, 10);
    EXPECT_FALSE(ch.paint().texts().contains(QStringLiteral("koszt")));
    ch.SetKind(ckDoughnut);
    EXPECT_EQ(ch.Area().Left, 28);
    EXPECT_TRUE(ch.paint().texts().contains(QStringLiteral("koszt")));
}

TEST(ChartLayout, LegendAcrossUsesTheFewestColumnsForItsRows) {
    TestChart ch;
    ch.SetChartSize(330, 220);
    ch.SetNSeries(5);
    ch.Legend().SetAlignment(laBottom);
    ch.paint();
    // cell 2 x 12 + 48 + 6 = 78 fits 4 times in 320; 4 columns make 2 rows, so do 3.
    EXPECT_EQ(ch.LegendColumns(), 3);
    EXPECT_EQ(ch.LegendBox(), (CRect{48, 169, 282, 210}));
    EXPECT_EQ(ch.Area().Bottom, 210 - 53);
    RecordingCanvas c;
    ch.DrawLegend(c);
    std::vector<CPoint> at;
    for (const CanvasOp& o : c.of("text")) at.push_back(o.pts[0]);
    ASSERT_EQ(at.size(), 5u);
    EXPECT_EQ(at[0], (CPoint{48 + 6 + 18, 175}));
    EXPECT_EQ(at[2], (CPoint{48 + 6 + 156 + 18, 175}));
    EXPECT_EQ(at[3], (CPoint{48 + 6 + 18, 175 + 17}));  // th + q + 2
}

TEST(ChartLayout, SideLegendIsCappedAndTextsShortened) {
    TestChart ch;
    ch.SetChart3D(false);
    ch.SetSeriesName(1, QString(40, u'x'));
    ch.paint();
    // 3 x 12 + 240 + 6 is wider than 310 / 2.
    EXPECT_EQ(ch.LegendBox().Right - ch.LegendBox().Left + 12, 155);
    EXPECT_EQ(ch.LegendTextWidth(), 155 - 36 - 6);
    RecordingCanvas c;
    ch.DrawLegend(c);
    const QString shown = c.of("text")[0].text;
    EXPECT_TRUE(shown.endsWith(QStringLiteral("...")));
    EXPECT_LE(6 * shown.size(), 113);
    EXPECT_EQ(c.of("text")[1].text, QStringLiteral("Series 2"));
}

TEST(ChartLayout, PieSizes) {
    TestChart ch;
    int w = 0, h = 0;
    ch.SetChart3D(false);
    ch.PieSize(100, 80, w, h);
    EXPECT_EQ(w, 80);
    EXPECT_EQ(h, 80);
    ch.SetChart3D(true);
    ch.PieSize(100, 80, w, h);  // tall enough: its width, 10 + 50 high
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 60);
    ch.PieSize(100, 40, w, h);  // lower box: 2 x (40 - 8)
    EXPECT_EQ(w, 64);
    EXPECT_EQ(h, 38);

    ch.SetKind(ckPie);
    ch.paint();
    // Area 10..226 x 10..210 beside a legend of "Slice n"; width made odd, rim below.
    EXPECT_EQ(ch.Plot(), (CRect{10, 45, 225, 153}));
    ch.SetChart3D(false);
    EXPECT_EQ(ch.Plot(), (CRect{18, 10, 217, 210}));
}

TEST(ChartLayout, PieLabelsShrinkThePlot) {
    TestChart ch;
    ch.SetKind(ckPie);
    ch.SetChart3D(false);
    ch.SetOptions(TCOptions{coPieShowLabel, coPieShowPercent});
    ch.SetValue(1, 1, 1);
    ch.SetValue(1, 2, 3);
    ch.SetNPoint(2);
    // Labels "Slice 1" CR "25%": 42 x 24, plus half.
    EXPECT_EQ(ch.PieLabel(1, 1), QStringLiteral("Slice 1\r25%"));
    EXPECT_EQ(ch.LabelWidth(), 48);
    EXPECT_EQ(ch.LabelHeight(), 30);
    ch.SetOptions(TCOptions{coPieShowLabel, coPieShowPercent, coPieShowValue});
    EXPECT_EQ(ch.PieLabel(1, 2), QStringLiteral("Slice 2\r3 (75%)"));
    ch.SetOptions(TCOptions{coPieShowPercent});
    EXPECT_EQ(ch.PieLabel(1, 2), QStringLiteral("75%"));
    ch.SetOptions(TCOptions{coPieShowValue, coPieShowPercent});
    EXPECT_EQ(ch.PieLabel(1, 2), QStringLiteral("3\r75%"));
}

TEST(ChartLayout, RingRects) {
    struct {
        int i, n;
        bool wide;
        CRect out;
    } table[] = {
        {2, 2, false, {0, 0, 100, 50}},   // the outermost ring is the plot
        {1, 2, false, {8, 8, 92, 42}},    // Round(0,5 x 0,65 x 25) = 8 on every side
        {1, 2, true, {16, 8, 84, 42}},    // twice as much across on a 3-D doughnut
        {0, 1, false, {12, 12, 88, 38}},  // Round(12,5) = 12: halves to even
        {0, 3, true, {32, 16, 68, 34}},   // Round(0,65 x 25) = 16
    };
    for (const auto& t : table) {
        CRect r{0, 0, 100, 50};
        RingRect(r, t.i, t.n, t.wide);
        EXPECT_EQ(r, t.out) << t.i << "/" << t.n;
    }
}

TEST(ChartLayout, ValuesOnlyKeepTheLayoutWhileTheRangeHolds) {
    TestChart ch;
    Fill(ch, ckBar, 1, 2, {7, 1}, false);
    const CRect plot = ch.Plot();
    EXPECT_EQ(plot.Left, 28);  // labels "8".."0" are narrower than a line
    ch.SetValue(1, 1, 7.5);
    EXPECT_EQ(ch.Plot(), plot);
    EXPECT_EQ(ch.Pos(1, 1), ch.Zero() - RoundEven((ch.Zero() - plot.Top) * 7.5 / 8));
    ch.SetValue(1, 1, 7000);  // labels up to "8000": the plot moves right
    EXPECT_EQ(ch.Plot().Left, 40);
}

TEST(ChartLayout, AxesAndGrid) {
    TestChart ch;
    Fill(ch, ckBar, 1, 3, {7, 2, 5}, false);
    const CRect pl = ch.Plot();  // 28..220 x 10..192
    RecordingCanvas c;
    ch.DrawBackground(c);
    ASSERT_EQ(c.of("rect").size(), 1u);
    EXPECT_EQ(c.of("rect")[0].r, (CRect{pl.Left, pl.Top, pl.Right + 1, pl.Bottom + 1}));
    // zero line + 3 value grid lines (the fourth falls on zero) + 2 category lines? no:
    // XAxis has no grid by default.
    EXPECT_EQ(c.of("line").size(), 1u + 3u);

    RecordingCanvas a;
    ch.DrawAxes(a);
    // Value labels right-aligned half a line left of the plot, centred on their rows.
    const std::vector<CanvasOp> texts = a.of("text");
    ASSERT_EQ(texts.size(), 5u + 3u);
    EXPECT_EQ(texts[0].text, QStringLiteral("8"));
    EXPECT_EQ(texts[0].pts[0], (CPoint{pl.Left - 6, pl.Top - 6}));
    EXPECT_EQ(texts[0].align, taRight);
    // Category labels centred under their bands.
    const int band = pl.Width() / 3;
    EXPECT_EQ(texts[5].text, QStringLiteral("1"));
    EXPECT_EQ(texts[5].pts[0], (CPoint{pl.Left + RoundEven(pl.Width() / 3.0) - band / 2, pl.Bottom + 6}));
    EXPECT_EQ(texts[5].align, taCenter);

    ch.SetOptions(TCOptions{coRotateBottomLabel});
    RecordingCanvas r;
    ch.DrawAxes(r);
    const CanvasOp last = r.of("text").back();
    EXPECT_EQ(last.angle, 900);
    EXPECT_EQ(last.align, taRight);
}

TEST(ChartLayout, CategoryLabelsAreThinnedSoThatTheyNeverOverlap) {
    const struct {
        int count;
        double spacing;
        int widest, gap, step;
    } tabela[] = {{30, 6.4, 54, 6, 10}, {30, 60, 54, 6, 1}, {30, 59.9, 54, 6, 2}, {1, 1, 54, 6, 1},
                  {5, 0, 54, 6, 5},     {400, 0.5, 54, 6, 120}};
    for (const auto& c : tabela) EXPECT_EQ(LabelStep(c.count, c.spacing, c.widest, c.gap), c.step) << c.count << ' ' << c.spacing;

    // Thirty days of "15 mar 24" (54 pixels each) under bars and under a line.
    for (TCKind kind : {ckBar, ckLine}) {
        TestChart ch;
        Fill(ch, kind, 1, 30, {1, 2, 3}, false);
        for (int i = 1; i <= 30; ++i) ch.SetPointLabel(i, QStringLiteral("%1 mar 24").arg(i, 2, 10, QLatin1Char('0')));
        ch.paint();
        RecordingCanvas a;
        ch.DrawAxes(a);
        std::vector<int> srodki;
        for (const CanvasOp& o : a.of("text"))
            if (o.text.endsWith(QLatin1String(" mar 24"))) srodki.push_back(o.pts[0].X);
        ASSERT_GE(srodki.size(), 2u) << kind;
        EXPECT_LT(srodki.size(), 30u) << kind;
        for (size_t i = 1; i < srodki.size(); ++i) EXPECT_GE(srodki[i] - srodki[i - 1], 54) << kind << ' ' << i;
        // The first day keeps its name.
        EXPECT_EQ(a.of("text")[a.of("text").size() - srodki.size()].text, QStringLiteral("01 mar 24"));
    }
}

TEST(ChartLayout, CaptionPositionsBeyond16BitsAreARangeError) {
    TestChart ch;
    ch.SetChartSize(320, 40000);
    EXPECT_THROW(ch.SetBottomCaption(QStringLiteral("dni")), ERangeError);  // laid out at once
}
