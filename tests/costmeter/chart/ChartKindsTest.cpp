// Drawing of the kinds, checked on the recorded shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "ChartTestSupport.h"
#include "common/QtPrinters.h"

namespace {

// 320 x 220 without legend or value labels: the plot runs from x 10 to 310.
void Plain(TestChart& ch, TCKind kind, int series, int points, bool solid) {
    FillChart(ch, kind, series, points, solid, false);
}

// Corners run from (x1, y1) along the first edge and back along the second, so index 0 is the top
// left of a bar and index 2 its bottom right. The comparison is by order, so the same corners
// started elsewhere would not match.
std::vector<CPoint> Quad(int x1, int y1, int x2, int y2) { return {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}}; }

}  // namespace

TEST(ChartPrimitives, SidesBoxesAndColours) {
    RecordingCanvas c;
    DrawSide(c, 0, 10, 5, 0, 3, clRed, clBlue);  // rises more than it runs: colour B
    // Runs 20 and rises 10, so the first colour is used; the line above runs 5 and rises 10 and
    // takes the second.
    DrawSide(c, 0, 10, 20, 0, 3, clRed, clBlue);
    DrawSide(c, 0, 10, 20, 10, 3, clRed, clBlue, true);
    // ASSERT rather than EXPECT, because the lines below index into the vector and would read past
    // its end if an operation were missing.
    ASSERT_EQ(c.ops.size(), 3u);
    // The far edge is the near one moved by the depth of 3, right and up: (0, 10) gives (3, 7) and
    // (5, 0) gives (8, -3).
    EXPECT_EQ(c.ops[0].pts, (std::vector<CPoint>{{0, 10}, {3, 7}, {8, -3}, {5, 0}}));
    EXPECT_EQ(c.ops[0].brush, clBlue);
    EXPECT_EQ(c.ops[1].brush, clRed);
    EXPECT_EQ(c.ops[2].kind, QStringLiteral("polyline"));

    EXPECT_EQ(Darker(clRed), RGBColor(191, 0, 0));
    // Each channel loses 64 and stops at 0: 10 becomes 0, 100 becomes 36, 200 becomes 136.
    EXPECT_EQ(Darker(RGBColor(10, 100, 200)), RGBColor(0, 36, 136));

    RecordingCanvas b;
    DrawBox(b, CRect{0, 0, 10, 20}, 4, {.Front = clRed, .Side = clNavy});
    ASSERT_EQ(b.ops.size(), 3u);
    EXPECT_EQ(b.ops[1].pts, (std::vector<CPoint>{{0, 0}, {10, 0}, {14, -4}, {4, -4}}));
    EXPECT_EQ(b.ops[2].pts, (std::vector<CPoint>{{10, 20}, {10, 0}, {14, -4}, {14, 16}}));
    EXPECT_EQ(b.ops[2].brush, clNavy);
}

TEST(ChartPrimitives, Angles) {
    const double pi = 3.14159265358979323846;
    // Zero percent points up and a quarter turn points right; y grows downward, so increasing
    // angles run clockwise on the screen.
    EXPECT_DOUBLE_EQ(PercentToAngle(0), -pi / 2);
    EXPECT_DOUBLE_EQ(PercentToAngle(25), 0);
    EXPECT_EQ(PolarPointPercent(100, false, 50), (CPoint{0, 100}));
    // The flag halves the vertical part only, which flattens the circle into the ellipse of a 3-D
    // pie.
    EXPECT_EQ(PolarPointPercent(100, true, 50), (CPoint{0, 50}));
    // 62.5 % is 225 degrees from the top, down to the left; 10 x 0.707 rounds to 7 on both axes.
    EXPECT_EQ(PolarPointPercent(10, false, 62.5), (CPoint{-7, 7}));
    struct {
        int dx, dy;
        double a;
    } table[] = {{1, -1, -pi / 4}, {1, 1, pi / 4}, {-1, 1, 3 * pi / 4}, {-1, -1, 5 * pi / 4},
                 {0, -3, -pi / 2}, {0, 3, pi / 2}, {-3, 0, pi},          {3, 0, 0}};
    // Results start at -pi/2 and stay below 3 pi/2, so up and to the left is 5 pi/4 and not the -3
    // pi/4 that atan2 returns. Angles therefore grow without a jump all the way round from the
    // top.
    for (const auto& t : table) EXPECT_DOUBLE_EQ(PointAngle(t.dx, t.dy), t.a) << t.dx << "," << t.dy;
    EXPECT_EQ(AngleQuadrant(-0.1), 1);
    // An angle exactly on a boundary belongs to the quadrant that begins there.
    EXPECT_EQ(AngleQuadrant(0), 2);
    EXPECT_EQ(AngleQuadrant(pi / 2), 3);
    EXPECT_EQ(AngleQuadrant(pi), 4);
}

TEST(ChartKinds, FlatBarsStandSideBySideInTheirBand) {
    TestChart ch;
    Plain(ch, ckBar, 2, 6, false);
    ASSERT_EQ(ch.Plot().Left, 10);
    ASSERT_EQ(ch.Plot().Width(), 300);
    const std::vector<CanvasOp> bars = ch.kind().of("polygon");
    ASSERT_EQ(bars.size(), 12u);
    // band 50, gap 7, each bar (50 - 14) div 2 = 18 wide, the two of a point adjacent
    const int Z = ch.Zero();
    // Band 1 starts at 10, so its bars run 10 + 7 = 17 to 35 and 35 to 53. Band 2 starts at 60,
    // which puts its first bar at 67. Polygons come point by point, with the series in order
    // inside each point.
    EXPECT_EQ(bars[0].pts, Quad(17, ch.Pos(1, 1), 35, Z));
    EXPECT_EQ(bars[1].pts, Quad(35, ch.Pos(2, 1), 53, Z));
    EXPECT_EQ(bars[2].pts, Quad(67, ch.Pos(1, 2), 85, Z));
    EXPECT_EQ(bars[1].brush, clRed);

    ch.SetOptions(TCOptions{coBarNoGap});
    const std::vector<CanvasOp> tight = ch.kind().of("polygon");
    EXPECT_EQ(tight.front().pts[0].X, ch.Plot().Left);
    EXPECT_EQ(tight.back().pts[1].X, ch.Plot().Right);
    // Neighbours must share an edge across bands as well as within them, so rounding may leave
    // neither a seam nor an overlap.
    for (size_t i = 1; i < tight.size(); ++i) EXPECT_EQ(tight[i].pts[0].X, tight[i - 1].pts[1].X) << i;
}

TEST(ChartKinds, OnePointBarsMakeTheSeriesCategories) {
    TestChart ch;
    Plain(ch, ckBar, 3, 1, false);
    const std::vector<CanvasOp> bars = ch.kind().of("polygon");
    ASSERT_EQ(bars.size(), 3u);
    // band 100, gap 13, bars 74 wide from each band's start
    EXPECT_EQ(bars[0].pts[0].X, 23);
    EXPECT_EQ(bars[1].pts[0].X, 123);
    // The third band starts at 210, and 210 + 13 + 74 = 297.
    EXPECT_EQ(bars[2].pts[1].X, 297);
    RecordingCanvas axes;
    ch.DrawAxes(axes);
    EXPECT_TRUE(axes.texts().contains(QStringLiteral("Series 3")));
}

TEST(ChartKinds, StackedSegmentsStartAtZero) {
    TestChart ch;
    Plain(ch, ckSBar, 2, 1, false);
    ch.SetValue(1, 1, 3);
    ch.SetValue(2, 1, -2);
    const std::vector<CanvasOp> seg = ch.kind().of("polygon");
    ASSERT_EQ(seg.size(), 2u);
    const int Z = ch.Zero();
    // Pixel rows grow downward, so a positive value lies at a smaller Y than zero.
    EXPECT_LT(ch.Pos(1, 1), Z);
    EXPECT_GT(ch.Pos(2, 1), Z);
    EXPECT_EQ(seg[0].pts[0].Y, ch.Pos(1, 1));
    EXPECT_EQ(seg[0].pts[2].Y, Z);
    EXPECT_EQ(seg[1].pts[0].Y, Z);
    EXPECT_EQ(seg[1].pts[2].Y, ch.Pos(2, 1));

    // 3-D: side faces per segment, one top face in the colour of the series on top.
    ch.SetChart3D(true);
    // Both values are now positive, so series 2 sits on series 1 and ends at 3 + 4 = 7.
    ch.SetValue(2, 1, 4);
    const std::vector<CanvasOp> solid = ch.kind().of("polygon");
    ASSERT_EQ(solid.size(), 2u * 2u + 2u);  // front + side per segment, degenerate front + top
    EXPECT_EQ(solid.back().brush, clRed);
    EXPECT_EQ(solid.back().pts[0].Y, ch.Pos(2, 1));
}

TEST(ChartKinds, LinesMarkersAndStairs) {
    TestChart ch;
    Plain(ch, ckLine, 2, 4, false);
    RecordingCanvas c = ch.kind();
    std::vector<CanvasOp> lines = c.of("polyline");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen, clRed);  // the last series first, so series 1 lies on top
    EXPECT_EQ(lines[1].pts.size(), 4u);
    // A line uses the full width: its first point is on the left edge of the plot and its last on
    // the right edge, not in the middle of a band.
    EXPECT_EQ(lines[1].pts[0], (CPoint{ch.Plot().Left, ch.Pos(1, 1)}));
    EXPECT_EQ(lines[1].pts[3], (CPoint{ch.Plot().Right, ch.Pos(1, 4)}));
    // series 1 squares (9 x 9), series 2 diamonds
    const std::vector<CanvasOp> squares = c.of("rect");
    ASSERT_EQ(squares.size(), 4u);
    const int x = ch.Plot().Left, y = ch.Pos(1, 1);
    EXPECT_EQ(squares[0].r, (CRect{x - 4, y - 4, x + 5, y + 5}));
    EXPECT_EQ(c.of("polygon").size(), 4u);

    ch.SetOptions(TCOptions{coLineShowMarker, coLineStair});
    lines = ch.kind().of("polyline");
    // Four points plus one corner in each of the three gaps; a corner keeps the old value up to
    // the next X and then jumps.
    ASSERT_EQ(lines[1].pts.size(), 7u);
    EXPECT_EQ(lines[1].pts[1], (CPoint{ch.PointX(2), ch.Pos(1, 1)}));

    // Width 0 drops the lines but must leave the markers.
    ch.SetLineWidth(0);
    c = ch.kind();
    EXPECT_TRUE(c.of("polyline").empty());
    EXPECT_EQ(c.of("rect").size(), 4u);
    ch.SetOptions(TCOptions{});
    c = ch.kind();
    // Without options nothing may be drawn, so each operation left over is reported by its kind.
    for (const CanvasOp& o : c.ops) ADD_FAILURE() << o.kind.toStdString();

    TestChart six;
    six.SetNSeries(6);
    EXPECT_EQ(six.Marker(6) & 0x7F, 1);  // square again
}

TEST(ChartKinds, PieSlicesRunClockwiseFromTheTop) {
    TestChart ch;
    ch.SetKind(ckPie);
    ch.SetChart3D(false);
    ch.SetNPoint(3);
    ch.SetValue(1, 1, 1);
    ch.SetValue(1, 2, 1);
    ch.SetValue(1, 3, 2);
    ch.paint();
    ASSERT_EQ(ch.Plot(), (CRect{18, 10, 217, 210}));
    const std::vector<CanvasOp> pies = ch.kind().of("pie");
    ASSERT_EQ(pies.size(), 3u);
    const int cx = 18 + 99, cy = 10 + 99;
    // Each slice is drawn counter-clockwise from its end back to its start.
    EXPECT_EQ(pies[0].pts, (std::vector<CPoint>{{cx + 199, cy}, {cx, 11}}));
    // Values 1, 1 and 2 of 4 make a quarter, a quarter and a half, so the slices end at the right,
    // at the bottom and at the top.
    EXPECT_EQ(pies[1].pts, (std::vector<CPoint>{{cx, cy + 199}, {cx + 199, cy}}));
    EXPECT_EQ(pies[2].pts, (std::vector<CPoint>{{cx, 10}, {cx, cy + 199}}));  // ends at the top
    EXPECT_EQ(pies[2].brush, clLime);
    EXPECT_EQ(ch.GetPercent(1, 3), 50);
}

TEST(ChartKinds, PieWithOneFullSliceDrawsIt) {
    // The slice that holds the whole ring starts and ends at the top; it is not the last.
    TestChart ch;
    ch.SetKind(ckPie);
    ch.SetNPoint(3);
    ch.SetValue(1, 2, 5);
    for (bool solid : {false, true}) {
        ch.SetChart3D(solid);
        ch.paint();
        const std::vector<CanvasOp> pies = ch.kind().of("pie");
        ASSERT_EQ(pies.size(), 1u) << solid;
        EXPECT_EQ(pies[0].brush, clRed);
    }
    // A ring of zeros shows no slices.
    ch.SetValue(1, 2, 0);
    EXPECT_TRUE(ch.kind().of("pie").empty());
}

TEST(ChartKinds, DoughnutRingsOutsideIn) {
    TestChart ch;
    ch.SetKind(ckDoughnut);
    ch.SetChart3D(false);
    ch.SetNPoint(2);
    for (int s = 1; s <= 2; ++s)
        for (int p = 1; p <= 2; ++p) ch.SetValue(s, p, p);
    ch.paint();
    const RecordingCanvas c = ch.kind();
    const std::vector<CanvasOp> pies = c.of("pie");
    ASSERT_EQ(pies.size(), 4u);
    // Rings are whole pies painted over one another, so the larger must come first or it would
    // cover the smaller.
    EXPECT_EQ(pies[0].r, ch.Plot());  // series 2 outermost, drawn first
    CRect inner = ch.Plot();
    RingRect(inner, 1, 2, false);
    EXPECT_EQ(pies[2].r, inner);
    CRect hole = ch.Plot();
    // Index 0 is the inset inside the innermost ring; an ellipse in the window colour painted
    // there makes the hole.
    RingRect(hole, 0, 2, false);
    ASSERT_EQ(c.of("ellipse").size(), 1u);
    EXPECT_EQ(c.of("ellipse")[0].r, hole);
    EXPECT_EQ(c.of("ellipse")[0].brush, clWindow);
}

TEST(ChartKinds, AreaCrossingZeroIn3DStopsItsTopAtZero) {
    TestChart ch;
    Plain(ch, ckArea, 1, 2, true);
    ch.SetValue(1, 1, 5);
    ch.SetValue(1, 2, -5);
    const RecordingCanvas c = ch.kind();
    const int z = ch.Zero();
    const int x1 = ch.PointX(1), x2 = ch.PointX(2);
    const int y1 = ch.Pos(1, 1);
    // Linear interpolation between the two points; with 5 and -5 the crossing falls halfway.
    const int xc = x1 + RoundEven(double(z - y1) / (ch.Pos(1, 2) - y1) * (x2 - x1));
    // The single series takes the whole depth less an eighth and 2 pixels: a depth of 24 would
    // give 24 - (3 + 2) = 19.
    const int d = ch.Depth() / 1 - ((ch.Depth() / 1) / 8 + 2);
    bool stopped = false, full = false;
    for (const CanvasOp& o : c.of("polygon")) {
        if (o.pts == std::vector<CPoint>{{x1, y1}, {x1 + d, y1 - d}, {xc + d, z - d}, {xc, z}}) stopped = true;
        // Matches a face that runs on past the crossing to the negative point, which must not
        // appear.
        if (o.pts.size() == 4 && o.pts[0] == CPoint{x1, y1} && o.pts[3] == CPoint{x2, ch.Pos(1, 2)}) full = true;
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(full);
}

TEST(ChartKinds, StackedAreaBands) {
    TestChart ch;
    Plain(ch, ckSArea, 2, 3, false);
    const std::vector<CanvasOp> bands = ch.kind().of("polygon");
    ASSERT_EQ(bands.size(), 2u);
    // lower boundary left to right, upper right to left
    EXPECT_EQ(bands[0].pts.size(), 6u);
    EXPECT_EQ(bands[0].pts[0], (CPoint{ch.PointX(1), ch.Zero()}));
    // The lower boundary of series 2 is the upper one of series 1, so the bands meet without a
    // gap.
    EXPECT_EQ(bands[1].pts[0], (CPoint{ch.PointX(1), ch.Pos(1, 1)}));
    // Indices 0 to 2 are the lower boundary, so index 3 is the upper one at its right end.
    EXPECT_EQ(bands[1].pts[3], (CPoint{ch.PointX(3), ch.Pos(2, 3)}));
    EXPECT_EQ(ch.Pos(2, 1), ch.Zero() - RoundEven((2.0 + 3.0) / ch.PositiveExtent() * (ch.Zero() - ch.Plot().Top)));
}

TEST(ChartKinds, HorizontalBarsStackUpwardInTheirBand) {
    TestChart ch;
    Plain(ch, ckHBar, 2, 2, false);
    const std::vector<CanvasOp> bars = ch.kind().of("polygon");
    ASSERT_EQ(bars.size(), 4u);
    const int B = ch.Plot().Bottom, H = ch.Plot().Height();
    // Two gaps come off the band before the two series share it: a height of 182 would give band
    // 91, gap 10 and bars 35 high.
    const int band = H / 2, gap = band / 10 + 1, h = (band - 2 * gap) / 2;
    EXPECT_EQ(bars[0].pts, Quad(ch.Zero(), B - gap - h, ch.Pos(1, 1), B - gap));
    // Series 2 lies directly above series 1, its bottom edge being the top edge of that bar.
    EXPECT_EQ(bars[1].pts, Quad(ch.Zero(), B - gap - 2 * h, ch.Pos(2, 1), B - gap - h));
}
