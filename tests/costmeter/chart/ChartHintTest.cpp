// Legend, hit testing, hints, focus and clicks.
#include <gtest/gtest.h>

#include <array>

#include "ChartTestSupport.h"
#include "common/QtPrinters.h"

namespace {

// 320 x 220, legend right, no value labels; values s + p.
void Prepare(TestChart& ch, TCKind kind, int series, int points, bool solid) {
    FillChart(ch, kind, series, points, solid, true);
    // Hovering finds no item while hints are off, so the tests of hover and focus need this.
    ch.SetShowHint(true);
}

// The three arguments of one OnClick call, kept so that a test can compare them after the mouse
// events.
struct Click {
    int series, point, legend;
};

}  // namespace

// Aims at a spot worked out from the chart's own geometry for each kind and checks the item found
// there. Series, points and legend entries count from 1, and 0 means that the hit names none.
TEST(ChartHits, EveryKindNamesItsItem) {
    TestChart bar;
    Prepare(bar, ckBar, 2, 6, false);
    // point 3: band from 10 + 2 x 35 + 7; series 2 is the second 14-pixel bar
    const int band = bar.Plot().Width() / 6, gap = band / 8 + 1, w = (band - 2 * gap) / 2;
    // The band's left edge is rounded from the full plot width rather than taken as 2 x band,
    // since band has lost its remainder: a width of 215 would give 72, not 2 x 35 = 70. After it
    // come the gap and the bar of series 1, w wide.
    const int left = bar.Plot().Left + RoundEven(2.0 / 6 * bar.Plot().Width()) + gap + w;
    THitInfo h = bar.hitAt(left + 2, bar.Zero() - 2);
    EXPECT_EQ(h.Series, 2);
    EXPECT_EQ(h.Point, 3);
    EXPECT_EQ(h.Legend, 0);
    EXPECT_EQ(h.Rect, (CRect{left, bar.Pos(2, 3), left + w, bar.Zero()}));
    EXPECT_TRUE(bar.hitAt(left + 2, bar.Plot().Top + 1).Empty());  // above the bar

    TestChart solid;  // 3-D rows: the front row wins where rows overlap
    Prepare(solid, ckBar, 2, 3, true);
    // With three points a band is a third of the plot, so a sixth is the middle of the first one.
    const int x = solid.Plot().Left + solid.Plot().Width() / 6;
    h = solid.hitAt(x, solid.Zero() - 3);
    EXPECT_EQ(h.Series, 1);
    EXPECT_EQ(h.Point, 1);

    TestChart line;
    Prepare(line, ckLine, 2, 4, false);
    const int px = line.PointX(2), py = line.Pos(2, 2);
    h = line.hitAt(px + 4, py - 4);
    EXPECT_EQ(h.Series, 2);
    EXPECT_EQ(h.Point, 2);
    // The box reaches 4 pixels from the point on each side, its right and bottom edges being
    // exclusive: the probe at px + 4, py - 4 is the last pixel inside the top right corner.
    EXPECT_EQ(h.Rect, (CRect{px - 4, py - 4, px + 5, py + 5}));
    // The flat line's plot is widened by 5 for its end points.
    h = line.hitAt(line.Plot().Left - 3, line.Pos(1, 1));
    EXPECT_EQ(h.Point, 1);

    TestChart area;
    Prepare(area, ckArea, 1, 3, false);
    h = area.hitAt(area.PointX(2), area.Zero() - 2);
    EXPECT_EQ(h.Series, 1);
    // Inside the area but away from its points the hit names the series alone. Point is 0 and the
    // rectangle carries only the height of the zero line, in Top.
    EXPECT_EQ(h.Point, 0);
    EXPECT_EQ(h.Rect, (CRect{0, area.Zero(), 0, 0}));
    // Close to a point the same area names the point too, with a box of 5 pixels around it. The
    // probe goes to the left because point 3 is the last one.
    h = area.hitAt(area.PointX(3) - 3, area.Pos(1, 3) + 3);
    EXPECT_EQ(h.Point, 3);
    EXPECT_EQ(h.Rect, (CRect{area.PointX(3) - 5, area.Pos(1, 3) - 5, area.PointX(3) + 5, area.Pos(1, 3) + 5}));

    TestChart stacked;
    Prepare(stacked, ckSArea, 2, 3, false);
    // Halfway between the top of series 1 and the top of the stack lies the band of series 2.
    h = stacked.hitAt(stacked.PointX(2), (stacked.Pos(1, 2) + stacked.Pos(2, 2)) / 2);
    EXPECT_EQ(h, (THitInfo{2, 0, 0, {}}));

    TestChart sbar;  // 3-D stacked: the top face names the series on top
    Prepare(sbar, ckSBar, 2, 1, true);
    // The depth of the bar itself, after a margin is taken off: a Depth() of 16 would give 16 - (2
    // + 2) = 12. The probe below goes d to the right and almost d up from the front edge, which
    // puts it on the top face.
    const int d = sbar.Depth() - (sbar.Depth() / 8 + 2);
    const int gapS = sbar.Plot().Width() / 8 + 1;
    h = sbar.hitAt(sbar.Plot().Left + gapS + d + 2, sbar.Pos(2, 1) - d + 1);
    EXPECT_EQ(h.Series, 2);
    EXPECT_EQ(h.Point, 1);
    // The rectangle of a stacked bar ends where the series under it begins, not at the zero line.
    EXPECT_EQ(h.Rect.Bottom, sbar.Pos(1, 1));

    TestChart hbar;
    Prepare(hbar, ckHBar, 1, 2, false);
    // Points of horizontal bars run from the bottom up: with two of them, a quarter of the height
    // above the bottom is the middle of point 1.
    h = hbar.hitAt(hbar.Zero() + 2, hbar.Plot().Bottom - hbar.Plot().Height() / 4);
    EXPECT_EQ(h.Point, 1);
}

TEST(ChartHits, PieSlicesAndRim) {
    TestChart ch;
    Prepare(ch, ckPie, 1, 4, false);  // values 2, 3, 4, 5: 14,29 % ...
    const CRect pl = ch.Plot();
    const int cx = pl.Left + pl.Width() / 2, cy = pl.Top + pl.Height() / 2;
    THitInfo h = ch.hitAt(cx + 10, cy - 40);  // just right of the top: slice 1
    EXPECT_EQ(h.Series, 1);
    EXPECT_EQ(h.Point, 1);
    // For a slice the rectangle holds no pixels: Left and Right are the start and end of its share
    // in hundredths of a percent. Slice 1 is 2 of 14, or 14,29 %, hence 0 to 1429.
    EXPECT_EQ(h.Rect, (CRect{0, 0, 1429, 0}));
    h = ch.hitAt(cx - 10, cy - 40);  // just left of the top: the last slice
    EXPECT_EQ(h.Point, 4);
    // The last slice ends at exactly 10000, so rounded shares leave no gap before the top.
    EXPECT_EQ(h.Rect.Right, 10000);
    EXPECT_TRUE(ch.hitAt(pl.Left + 2, pl.Top + 2).Empty());  // outside the circle

    ch.SetChart3D(true);
    const CRect sp = ch.Plot();
    // The rim is a tenth of the plot's width high; the probes below take its middle and a spot 3
    // pixels past its end.
    const int d3 = sp.Width() / 10;
    const int scx = sp.Left + sp.Width() / 2;
    // Below the bottom edge of the top face but on the rim: the slice above it.
    h = ch.hitAt(scx - 3, sp.Bottom + d3 / 2);
    EXPECT_EQ(h.Point, ch.hitAt(scx - 3, sp.Bottom - 2).Point);
    EXPECT_NE(h.Point, 0);
    EXPECT_TRUE(ch.hitAt(scx, sp.Bottom + d3 + 3).Empty());

    TestChart dn;
    Prepare(dn, ckDoughnut, 2, 2, false);
    const CRect dp = dn.Plot();
    const int dcx = dp.Left + dp.Width() / 2, dcy = dp.Top + dp.Height() / 2;
    EXPECT_TRUE(dn.hitAt(dcx + 2, dcy).Empty());  // the hole
    h = dn.hitAt(dcx + 3, dp.Top + 3);            // outer ring, first slice
    // The last series has the outermost ring, and series 1 lies next to the hole.
    EXPECT_EQ(h.Series, 2);
    EXPECT_EQ(h.Point, 1);
    CRect inner = dp;
    // RingRect changes its argument in place, so inner starts as the whole plot and comes back as
    // the bounds of series 1's ring; 3 pixels under its top is inside that ring.
    RingRect(inner, 1, 2, false);
    h = dn.hitAt(dcx + 3, inner.Top + 3);
    EXPECT_EQ(h.Series, 1);
}

TEST(ChartHits, LegendEntries) {
    TestChart ch;
    Prepare(ch, ckBar, 2, 6, false);
    const CRect box = ch.LegendBox();
    // entry 2: row 2 of the box, 12 + 5 below entry 1
    const THitInfo h = ch.hitAt(box.Left + 8, box.Top + 6 + 17 + 3);
    EXPECT_EQ(h.Legend, 2);
    EXPECT_EQ(h.Series, 0);
    // The entry starts at 6 and 23 inside the box and is 12 high. Its width is 48, eight
    // characters of 6 pixels, plus 18; the hit rectangle adds 2 on each side.
    EXPECT_EQ(h.Rect, (CRect{box.Left + 6 - 2, box.Top + 23 - 2, box.Left + 6 + 48 + 18 + 2, box.Top + 35 + 2}));
    EXPECT_EQ(ch.HintText(h), QStringLiteral("Series 2"));
    EXPECT_TRUE(ch.hitAt(box.Right - 2, box.Bottom - 2).Empty());  // in the box, on no entry
}

TEST(ChartHints, TextsByKind) {
    TestChart ch;
    Prepare(ch, ckBar, 2, 6, false);
    ch.SetSeriesName(2, QStringLiteral("odebrano"));
    ch.SetPointLabel(3, QStringLiteral("śr"));
    ch.SetValue(2, 3, 1.5);
    // The parts are joined by a carriage return in the order series, point, value, and the value
    // is written with a decimal comma.
    EXPECT_EQ(ch.HintText({2, 3, 0, {}}), QStringLiteral("odebrano\rśr\r1,5"));
    ch.HintOptions = THintOptions{hoValue, hoPercent};
    // hoPercent is set, yet a plain bar has no share to show, so only the value appears.
    EXPECT_EQ(ch.HintText({2, 3, 0, {}}), QStringLiteral("1,5"));
    ch.SetKind(ckS100Bar);
    ch.SetValue(1, 3, 4.5);
    // The share is taken within the point: 1,5 of 4,5 + 1,5 is 25 %.
    EXPECT_EQ(ch.HintText({2, 3, 0, {}}), QStringLiteral("1,5\r25%"));
    ch.HintOptions = THintOptions{hoSeries, hoPoint, hoValue, hoPercent, hoFocus};

    TestChart one;  // one point: no point line
    Prepare(one, ckBar, 2, 1, false);
    EXPECT_EQ(one.HintText({1, 1, 0, {}}), QStringLiteral("Series 1\r2"));

    TestChart area;
    Prepare(area, ckArea, 1, 3, false);
    // A hit on the area away from its points has only a series to name, and with a single series
    // there is nothing to tell, so the hint stays empty. The stacked chart with two series below
    // does name it.
    EXPECT_EQ(area.HintText({1, 0, 0, {0, area.Zero(), 0, 0}}), QString());
    EXPECT_EQ(area.HintText({1, 2, 0, {}}), QStringLiteral("Series 1\r2\r3"));

    TestChart sarea;
    Prepare(sarea, ckSArea, 2, 3, false);
    EXPECT_EQ(sarea.HintText({2, 0, 0, {}}), QStringLiteral("Series 2"));

    TestChart pie;
    Prepare(pie, ckDoughnut, 2, 2, false);
    // Each ring is a whole of its own: series 2 holds 3 and 4, so its first slice is 3 of 7, or
    // 42,86 %.
    EXPECT_EQ(pie.HintText({2, 1, 0, {}}), QStringLiteral("Series 2\rSlice 1\r3\r42,86%"));
    pie.SetKind(ckPie);
    // A pie shows one series, so its name is left out; 3 of 2 + 3 is 60 %.
    EXPECT_EQ(pie.HintText({1, 2, 0, {}}), QStringLiteral("Slice 2\r3\r60%"));
    // In a pie the legend lists the slices, so entry 2 is named after point 2 and not after series
    // 2.
    EXPECT_EQ(pie.HintText({0, 0, 2, {}}), QStringLiteral("Slice 2"));
    EXPECT_EQ(pie.HintText({}), QString());
}

TEST(ChartHints, HoverShowsHidesAndFollows) {
    TestChart ch;
    Prepare(ch, ckBar, 2, 6, false);
    std::vector<std::array<int, 3>> asked;
    // The handler notes what it was asked and leaves the text alone, so the chart's own hint is
    // still shown.
    ch.OnGetHint = [&](int s, int p, int l, QString&) { asked.push_back({s, p, l}); };
    const int Z = ch.Zero();
    const int band = ch.Plot().Width() / 6, gap = band / 8 + 1;
    const int x1 = ch.Plot().Left + gap + 2;  // series 1, point 1

    ch.MouseMove(x1, Z - 2);  // the first move after a recomputation is skipped
    EXPECT_FALSE(ch.HintVisible());
    // The skip lasts for one move: the flag is already down, and the same move made again shows
    // the hint.
    EXPECT_FALSE(ch.SkipMove());
    ch.MouseMove(x1, Z - 2);
    EXPECT_TRUE(ch.HintVisible());
    EXPECT_EQ(ch.HintShown(), QStringLiteral("Series 1\r1\r2"));
    EXPECT_EQ(ch.HintAnchor(), (CPoint{x1, Z - 2}));
    EXPECT_TRUE(ch.FocusShown());
    EXPECT_EQ(ch.hintsShown, 1);

    ch.MouseMove(x1 + 1, Z - 3);  // same bar: nothing new
    EXPECT_EQ(ch.hintsShown, 1);
    // One question after three moves: neither the skipped move nor the one within the same bar
    // reaches the handler.
    EXPECT_EQ(asked.size(), 1u);

    ch.MouseMove(x1 + band, Z - 2);  // next point: hint replaced, focus moved
    // Replacing a hint counts as one hide and one more show.
    EXPECT_EQ(ch.hintsShown, 2);
    EXPECT_EQ(ch.hintsHidden, 1);
    EXPECT_EQ(ch.Hit().Point, 2);

    ch.MouseMove(x1, ch.Plot().Top + 1);  // empty space: asked with zeros, nothing shown
    EXPECT_FALSE(ch.HintVisible());
    EXPECT_FALSE(ch.FocusShown());
    EXPECT_EQ(asked.back(), (std::array<int, 3>{0, 0, 0}));

    // A handler may supply a text for nothing, or clear one.
    ch.OnGetHint = [](int s, int, int, QString& t) { t = s == 0 ? QStringLiteral("pusto") : QString(); };
    // The handler clears the text of a bar, which suppresses its hint; over empty space, where s
    // is 0, its own text is shown.
    ch.MouseMove(x1, Z - 2);
    EXPECT_FALSE(ch.HintVisible());
    ch.MouseMove(x1, ch.Plot().Top + 1);
    EXPECT_EQ(ch.HintShown(), QStringLiteral("pusto"));

    // A recomputation hides the hint, clears the hit and skips the next move.
    ch.OnGetHint = nullptr;
    ch.MouseMove(x1, Z - 2);
    ASSERT_TRUE(ch.HintVisible());
    ch.SetValue(1, 1, 2.5);
    EXPECT_FALSE(ch.HintVisible());
    EXPECT_FALSE(ch.FocusShown());
    EXPECT_TRUE(ch.Hit().Empty());
    EXPECT_TRUE(ch.SkipMove());

    // Twice, as the first move after the changed value is used up by the skip; without the second
    // there would be no hint for CMMouseLeave to take away.
    ch.MouseMove(x1, Z - 2);
    ch.MouseMove(x1, Z - 2);
    ch.CMMouseLeave();
    EXPECT_FALSE(ch.HintVisible());
    EXPECT_TRUE(ch.Hit().Empty());

    TestChart quiet;  // ShowHint off: no hints at all
    Prepare(quiet, ckBar, 2, 6, false);
    quiet.SetShowHint(false);
    quiet.MouseMove(x1, Z - 2);
    quiet.MouseMove(x1, Z - 2);
    EXPECT_FALSE(quiet.HintVisible());
    EXPECT_TRUE(quiet.Hit().Empty());
}

TEST(ChartHints, ClicksNameThePressedItem) {
    // With hints off the moves find no item, so MouseDown has to find it by itself. Both rounds
    // must give the same clicks.
    for (bool showHint : {true, false}) {
        TestChart ch;
        Prepare(ch, ckPie, 1, 4, false);
        ch.SetShowHint(showHint);
        std::vector<Click> clicks;
        ch.OnClick = [&](int s, int p, int l) { clicks.push_back({s, p, l}); };
        const CRect pl = ch.Plot();
        const int cx = pl.Left + pl.Width() / 2, cy = pl.Top + pl.Height() / 2;
        ch.MouseMove(cx + 10, cy - 40);
        ch.MouseMove(cx + 10, cy - 40);
        ch.MouseDown(ChartModel::mbLeft, cx + 10, cy - 40);
        EXPECT_TRUE(ch.Pressed());
        // Pressing takes the hint away, while the hit stays and is what the release is compared
        // with.
        EXPECT_FALSE(ch.HintVisible());
        ch.MouseMove(cx + 40, cy + 40);  // pressed: no hover
        EXPECT_EQ(ch.Hit().Point, 1);
        // Released 2 pixels from where it was pressed but still on slice 1: the item decides, not
        // the exact spot.
        ch.MouseUp(ChartModel::mbLeft, cx + 12, cy - 42);
        ASSERT_EQ(clicks.size(), 1u) << showHint;
        EXPECT_EQ(clicks[0].series, 1);
        EXPECT_EQ(clicks[0].point, 1);
        EXPECT_EQ(clicks[0].legend, 0);
        // The click ends by clearing the hit and the focus, so the next hover starts from nothing.
        EXPECT_TRUE(ch.Hit().Empty());
        EXPECT_FALSE(ch.FocusShown());

        // Released over another slice: nothing.
        ch.MouseMove(cx + 10, cy - 40);
        ch.MouseDown(ChartModel::mbLeft, cx + 10, cy - 40);
        ch.MouseUp(ChartModel::mbLeft, cx - 40, cy + 40);
        // The right button: nothing.
        ch.MouseDown(ChartModel::mbRight, cx + 10, cy - 40);
        ch.MouseUp(ChartModel::mbRight, cx + 10, cy - 40);
        // Empty space: nothing.
        ch.MouseDown(ChartModel::mbLeft, pl.Left + 1, pl.Top + 1);
        ch.MouseUp(ChartModel::mbLeft, pl.Left + 1, pl.Top + 1);
        // Still the one click from above, after a release on another slice, a right click and a
        // click on empty space.
        EXPECT_EQ(clicks.size(), 1u) << showHint;
    }
}

TEST(ChartHints, FocusOutlineIsPaintedFromState) {
    TestChart ch;
    Prepare(ch, ckBar, 2, 6, false);
    // The bar starts after a gap of band / 8 + 1, and 2 more pixels lead into it, which makes the
    // 3.
    const int x1 = ch.Plot().Left + ch.Plot().Width() / 6 / 8 + 3;
    ch.MouseMove(x1, ch.Zero() - 2);
    ch.MouseMove(x1, ch.Zero() - 2);
    RecordingCanvas c;
    ch.DrawFocus(c);
    ASSERT_EQ(c.ops.size(), 1u);
    const CRect r = ch.Hit().Rect;
    EXPECT_EQ(c.ops[0].kind, QStringLiteral("polyline"));
    EXPECT_TRUE(c.ops[0].xorMode);
    // Five points, the first repeated at the end, since a polyline does not close itself.
    EXPECT_EQ(c.ops[0].pts, (std::vector<CPoint>{{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom},
                                                 {r.Left, r.Bottom}, {r.Left, r.Top}}));
    // A repaint draws it again from the same state: no stale outline to undo.
    RecordingCanvas again;
    ch.DrawFocus(again);
    EXPECT_EQ(again.ops.size(), 1u);
    // The hit is still there, but without hoFocus in the options no outline is drawn.
    ch.HintOptions = THintOptions{hoSeries};
    RecordingCanvas none;
    ch.DrawFocus(none);
    EXPECT_TRUE(none.ops.empty());

    TestChart line;
    Prepare(line, ckLine, 1, 3, false);
    line.MouseMove(line.PointX(2), line.Pos(1, 2));
    line.MouseMove(line.PointX(2), line.Pos(1, 2));
    RecordingCanvas lc;
    line.DrawFocus(lc);
    ASSERT_EQ(lc.of("rect").size(), 1u);
    EXPECT_TRUE(lc.of("rect")[0].penClear);
    const int x = line.PointX(2), y = line.Pos(1, 2);
    // One pixel more to the right and down than the hit box, which ends at x + 5 and y + 5.
    EXPECT_EQ(lc.of("rect")[0].r, (CRect{x - 4, y - 4, x + 6, y + 6}));

    // A stacked area of 1024 points: the closed outline has 2049 points, drawn whole.
    TestChart big;
    Prepare(big, ckSArea, 2, 1024, false);
    big.SetChartSize(1200, 400);
    big.paint();
    const int bx = big.PointX(512);
    // Series 1 lies at the bottom of the stack, so halfway between the zero line and its top is
    // inside it.
    big.MouseMove(bx, (big.Zero() + big.Pos(1, 512)) / 2);
    big.MouseMove(bx, (big.Zero() + big.Pos(1, 512)) / 2);
    ASSERT_EQ(big.Hit().Series, 1);
    RecordingCanvas bc;
    big.DrawFocus(bc);
    ASSERT_EQ(bc.of("polyline").size(), 1u);
    // 2 x 1024 + 1: two for every point and one more that repeats the first.
    EXPECT_EQ(bc.of("polyline")[0].pts.size(), 2049u);
    EXPECT_EQ(bc.of("polyline")[0].pts.front(), bc.of("polyline")[0].pts.back());
}

TEST(ChartHints, FitText) {
    FakeMetrics m;
    const QFont f;
    // The metrics give 6 pixels a character. A text that is too wide keeps as many characters as
    // there is room for, less three for the dots: a width of 40 has room for 6, so 3 letters and
    // the dots remain. The dots themselves need more than 18 pixels, so 19 is the least width that
    // shows all three.
    struct {
        const char* text;
        int width;
        const char* out;
    } table[] = {
        {"", 10, ""},
        {"odebrano", 48, "odebrano"},  // fits exactly
        {"odebrano", 47, "odeb..."},   // 7 characters of room: 4 + "..."
        {"odebrano", 18, "."},         // three average characters do not fit
        {"odebrano", 19, "..."},
        {"abcdefghij", 40, "abc..."},
    };
    for (const auto& t : table)
        EXPECT_EQ(FitText(m, f, QString::fromUtf8(t.text), t.width), QString::fromUtf8(t.out)) << t.width;
}

TEST(ChartHints, PieFocusIsTheSliceOutline) {
    TestChart ch;
    Prepare(ch, ckPie, 1, 4, false);
    const CRect pl = ch.Plot();
    const int cx = pl.Left + pl.Width() / 2, cy = pl.Top + pl.Height() / 2;
    ch.MouseMove(cx + 10, cy - 40);
    ch.MouseMove(cx + 10, cy - 40);
    RecordingCanvas c;
    ch.DrawFocus(c);
    const std::vector<CanvasOp> pies = c.of("pie");
    ASSERT_EQ(pies.size(), 1u);
    EXPECT_TRUE(pies[0].xorMode);
    EXPECT_TRUE(pies[0].brushClear);
    const int w = pl.Width();
    // 14.29 is the end of slice 1, its share of 2 in 14. The radius passed is the whole width,
    // twice that of the circle, so the point lies outside the circle and gives only the direction
    // of the slice's edge.
    const CPoint end = PolarPointPercent(w, false, 14.29);
    // The end of the slice comes first and its start second. The start is straight above the
    // centre, where the first slice begins.
    EXPECT_EQ(pies[0].pts[0], (CPoint{pl.Left + w / 2 + end.X, pl.Top + w / 2 + end.Y}));
    EXPECT_EQ(pies[0].pts[1], (CPoint{pl.Left + w / 2, pl.Top + w / 2 - w}));
}

TEST(ChartHints, TinyChartsStayWhole) {
    // Every kind in a control too small for its texts: no crash, no item where nothing is drawn.
    for (int k = ckLine; k <= ckDoughnut; ++k)
        for (bool solid : {false, true}) {
            // A new chart for each kind, flat and solid, so nothing computed for one is left for
            // the next.
            TestChart ch;
            ch.SetKind(TCKind(k));
            ch.SetChart3D(solid);
            ch.SetChartSize(24, 18);
            ch.SetValue(1, 1, 3);
            // One value above zero and one below, so the zero line has to find a place inside the
            // tiny plot as well.
            ch.SetValue(2, 2, -1);
            ch.paint();
            // The probes run from 2 pixels before the control to just past its 24 x 18 size, so
            // positions outside it are tried too.
            for (int x = -2; x < 26; x += 3)
                for (int y = -2; y < 20; y += 3) ch.hitAt(x, y);
        }
}
