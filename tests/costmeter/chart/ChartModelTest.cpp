// Storage, properties and the update cycle of the chart.
#include <gtest/gtest.h>

#include "ChartTestSupport.h"
#include "common/QtPrinters.h"

namespace {

// Pairs a count of OnChange calls with the repaint count of TestChart, so a test can tell a
// notification from a repaint. The callback is set after the base is built, so construction counts
// nothing. It captures this: a copy of the chart would still count in the source object.
struct CountingChart : TestChart {
    int changes = 0;
    CountingChart() {
        OnChange = [this] { ++changes; };
    }
};

}  // namespace

TEST(ChartModel, Defaults) {
    TestChart ch;
    EXPECT_EQ(ch.NSeries(), 2);
    EXPECT_EQ(ch.NPoint(), 6);
    EXPECT_EQ(ch.Kind(), ckBar);
    EXPECT_EQ(ch.Options(), TCOptions{coLineShowMarker});
    EXPECT_EQ(ch.HintOptions, (THintOptions{hoSeries, hoPoint, hoValue, hoPercent, hoFocus}));
    EXPECT_EQ(ch.BorderWidth(), 10);
    EXPECT_TRUE(ch.Chart3D());
    EXPECT_EQ(ch.LineWidth(), 1);
    EXPECT_EQ(ch.Percent3D(), 27);
    EXPECT_TRUE(ch.BufferedDisplay);
    EXPECT_EQ(ch.XAxis(), (TAxisOptions{aoLabel, aoTick}));
    EXPECT_EQ(ch.YAxis(), (TAxisOptions{aoLabel, aoTick, aoGrid}));
    EXPECT_EQ(ch.ForeColor(), clWindowText);
    EXPECT_EQ(ch.BackColor(), clWindow);
    EXPECT_EQ(ch.GridColor(), clBtnShadow);
    EXPECT_EQ(ch.WallColor(), clBtnFace);
    EXPECT_TRUE(ch.Legend().Visible());
    EXPECT_TRUE(ch.Legend().Frame());
    EXPECT_EQ(ch.Legend().Alignment(), laRight);
    EXPECT_EQ(ch.ChartWidth(), 320);
    EXPECT_EQ(ch.ChartHeight(), 220);
    // No paint has run yet, so a layout is still owed; the first paint brings this to 0.
    EXPECT_EQ(ch.Dirty(), 1);
    EXPECT_TRUE(ch.SkipMove());
    const TColor palette[] = {clBlue, clRed, clLime, clAqua, clYellow, clFuchsia};
    // Chart slots are counted from 1 and the array from 0, hence i - 1.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(ch.GetSeriesColor(i), palette[i - 1]) << i;
    EXPECT_EQ(ch.Marker(1), 1);
    EXPECT_EQ(ch.Marker(2), 2);
    EXPECT_EQ(ch.GetPointLabel(6), QString());
    EXPECT_EQ(ch.SeriesText(2), QStringLiteral("Series 2"));
    EXPECT_EQ(ch.PointText(4), QStringLiteral("4"));
    ch.SetKind(ckPie);
    // The default text follows the kind, and a label that was set takes its place.
    EXPECT_EQ(ch.PointText(4), QStringLiteral("Slice 4"));
    ch.SetPointLabel(4, QStringLiteral("środa"));
    EXPECT_EQ(ch.PointText(4), QStringLiteral("środa"));
}

TEST(ChartModel, SeriesCountOutsideTheLimitsIsIgnored) {
    CountingChart ch;
    ch.SetValue(2, 6, 5);
    // Taken after SetValue, which notifies by itself; only the refused calls may be measured.
    const int before = ch.changes;
    EXPECT_FALSE(ch.SetNSeries(0));
    EXPECT_FALSE(ch.SetNSeries(1025));
    EXPECT_FALSE(ch.SetNPoint(1025));
    EXPECT_EQ(ch.changes, before);
    EXPECT_EQ(ch.NSeries(), 2);
    EXPECT_EQ(ch.NPoint(), 6);
    EXPECT_EQ(ch.GetValue(2, 6), 5);
    // Nothing beyond the kept count is taken: no stale or out-of-range data.
    ch.SetPointLabel(7, QStringLiteral("x"));
    ch.SetValue(1, 7, 1);
    EXPECT_EQ(ch.changes, before);
    EXPECT_EQ(ch.GetPointLabel(7), QString());
    EXPECT_TRUE(ch.SetNPoint(1024));
    ch.SetValue(2, 1024, 3);
    ch.paint();
    EXPECT_EQ(ch.GetValue(2, 1024), 3);
    // Screen y grows downwards, so a positive value lies above the zero line and has the smaller
    // coordinate. The paint before it gives the new points their positions.
    EXPECT_LT(ch.Pos(2, 1024), ch.Zero());
}

TEST(ChartModel, GrowingSeriesKeepsValuesAndGivesDefaults) {
    TestChart ch;
    ch.SetValue(1, 2, 12);
    ch.SetValue(2, 6, 26);
    ch.SetSeriesColor(3, clBlack);  // slot 3 exists (6 points): kept
    ASSERT_TRUE(ch.SetNSeries(3));
    EXPECT_EQ(ch.GetValue(1, 2), 12);
    EXPECT_EQ(ch.GetValue(2, 6), 26);
    for (int p = 1; p <= 6; ++p) EXPECT_EQ(ch.GetValue(3, p), 0);
    EXPECT_EQ(ch.Marker(3), 3);  // triangle up
    EXPECT_EQ(ch.GetSeriesColor(3), clBlack);
    EXPECT_EQ(ch.GetSeriesName(3), QString());

    TestChart few;  // 2 series, 2 points: slot 3 is new and takes the palette
    few.SetNPoint(2);
    few.SetNSeries(3);
    EXPECT_EQ(few.GetSeriesColor(3), clLime);

    TestChart markers;
    // There are five markers, so series 6 starts over: (6 - 1) % 5 + 1 = 1.
    markers.SetNSeries(6);
    EXPECT_EQ(markers.Marker(5), 5);
    EXPECT_EQ(markers.Marker(6), 1);  // the cycle repeats
}

TEST(ChartModel, GrowingAndShrinkingPoints) {
    TestChart ch;
    ch.SetPointLabel(6, QStringLiteral("szósty"));
    ch.SetValue(2, 3, 23);
    ch.SetNPoint(8);
    EXPECT_EQ(ch.GetPointLabel(6), QStringLiteral("szósty"));
    EXPECT_EQ(ch.GetPointLabel(7), QString());
    EXPECT_EQ(ch.GetPointLabel(8), QString());
    EXPECT_EQ(ch.GetValue(2, 3), 23);
    EXPECT_EQ(ch.GetValue(2, 8), 0);
    // Shrinking drops what lies past point 5, and growing later does not bring it back; reading a
    // dropped label gives an empty string, while values at the kept points stay.
    ch.SetNPoint(5);
    EXPECT_EQ(ch.GetPointLabel(6), QString());
    EXPECT_EQ(ch.GetValue(2, 3), 23);
    ch.SetNPoint(30);  // slots 6..30 new again: palette cycles
    // The six palette colours repeat: (13 - 1) % 6 = 0, the first entry, blue.
    EXPECT_EQ(ch.GetSeriesColor(13), clBlue);
    EXPECT_EQ(ch.GetValue(2, 6), 0);
}

TEST(ChartModel, OutOfRangeOperationsAreIgnoredSilently) {
    CountingChart ch;
    const int before = ch.changes;
    ch.SetValue(3, 1, 7);
    ch.SetValue(1, 0, 7);
    ch.SetSeriesColor(7, clBlack);  // 2 series x 6 points: slots 1..6
    ch.SetSeriesName(3, QStringLiteral("x"));
    ch.SetPointLabel(0, QStringLiteral("x"));
    // The three settings below are refused as they stand, not moved to the nearest allowed value.
    ch.SetBorderWidth(0);
    ch.SetPercent3D(101);
    ch.SetLineWidth(-1);
    EXPECT_EQ(ch.changes, before);
    EXPECT_EQ(ch.GetValue(3, 1), 0);
    EXPECT_EQ(ch.GetSeriesName(3), QString());
    EXPECT_EQ(ch.GetSeriesColor(7), clBlack);  // the "no such slot" answer

    ch.SetNPoint(30);
    ch.SetSeriesColor(7, clBlack);
    EXPECT_EQ(ch.GetSeriesColor(7), clBlack);
    // Black is also what a missing slot returns, so reading black back cannot prove the store;
    // teal can, once 30 points have made slot 7 exist.
    ch.SetSeriesColor(7, clTeal);
    EXPECT_EQ(ch.GetSeriesColor(7), clTeal);
}

TEST(ChartModel, ChangesNotifyAndRelayOutAsTheirKindSays) {
    CountingChart ch;
    // Starts from a finished layout, so that a later Dirty of 0 means the layout was kept or
    // redone, not that it was never asked for.
    ch.paint();
    ASSERT_EQ(ch.Dirty(), 0);
    int changes = ch.changes;
    int inval = ch.invalidates;

    ch.SetLineWidth(3);  // bar chart: stored, nothing else
    EXPECT_EQ(ch.LineWidth(), 3);
    EXPECT_EQ(ch.changes, changes);
    EXPECT_EQ(ch.invalidates, inval);

    ch.SetKind(ckLine);
    ch.SetChart3D(false);
    // Counted anew because the two setup calls above may notify too; the checks below add exactly
    // one each.
    changes = ch.changes;
    ch.SetLineWidth(2);  // flat line: a repaint
    EXPECT_EQ(ch.changes, changes + 1);

    ch.SetForeColor(clRed);  // colours: repaint without layout
    EXPECT_EQ(ch.Dirty(), 0);
    EXPECT_EQ(ch.changes, changes + 2);

    ch.SetValue(1, 1, 5);
    EXPECT_EQ(ch.Dirty(), 0);  // recomputed at once
    // The extent is the rounded scale, not the value: 5 goes up to 6, as 50 goes to 60 in the
    // NiceScale table.
    EXPECT_EQ(ch.PositiveExtent(), 6);
    EXPECT_EQ(ch.changes, changes + 3);
}

TEST(ChartModel, BeginEndUpdateRecomputesOnce) {
    CountingChart ch;
    ch.paint();
    const int changes = ch.changes;
    const int inval = ch.invalidates;
    ch.BeginUpdate();
    for (int p = 1; p <= 6; ++p) ch.SetValue(1, p, p * 10);
    ch.SetPointLabel(1, QStringLiteral("pn"));
    // Six values and one label make seven notifications; the one sent by EndUpdate makes the
    // eighth below.
    EXPECT_EQ(ch.changes, changes + 7);  // OnChange for every change
    EXPECT_EQ(ch.invalidates, inval);    // no repaint
    EXPECT_EQ(ch.PositiveExtent(), 1);   // nothing recomputed
    RecordingCanvas c;
    ch.Paint(c);
    EXPECT_TRUE(c.ops.empty());  // paint draws nothing while updating
    ch.EndUpdate();
    EXPECT_EQ(ch.invalidates, inval + 1);
    EXPECT_EQ(ch.changes, changes + 8);
    EXPECT_EQ(ch.Dirty(), 0);
    // The largest value is 60, which the scale rounds to 80. Until EndUpdate the extent stayed at
    // 1, so readers of the layout see old figures during an update.
    EXPECT_EQ(ch.PositiveExtent(), 80);
    // One EndUpdate ends any number of BeginUpdate calls.
    ch.BeginUpdate();
    ch.BeginUpdate();
    ch.EndUpdate();
    EXPECT_FALSE(ch.Updating());
}

TEST(ChartModel, ResizeRelaysOutAtTheNextPaint) {
    TestChart ch;
    ch.paint();
    const CRect before = ch.Plot();
    EXPECT_EQ(before.Right, 204);
    ch.SetChartSize(420, 220);
    // The new size alone leaves the old plot in place; code that reads Plot() right after a resize
    // gets the layout of the last paint.
    EXPECT_EQ(ch.Plot(), before);
    ch.paint();
    EXPECT_EQ(ch.Plot().Right, 295);  // area right edge 320, depth 25
}

TEST(ChartModel, PercentOfValues) {
    TestChart ch;
    ch.SetKind(ckS100Bar);
    // A share is taken of the sum of absolute values and keeps its sign: |1| + |-3| = 4, so 1
    // gives 25 and -3 gives -75.
    ch.SetValue(1, 1, 1);
    ch.SetValue(2, 1, -3);
    ch.paint();
    EXPECT_EQ(ch.GetPercent(1, 1), 25);
    EXPECT_EQ(ch.GetPercent(2, 1), -75);
    ch.SetKind(ckPie);
    ch.SetValue(1, 2, 2);
    ch.SetValue(1, 3, 1);
    // The pie sums 1 + 2 + 1 = 4 over the points of series 1, so these are 1/4 and 2/4. The -3 of
    // series 2 takes no part.
    EXPECT_EQ(ch.GetPercent(1, 1), 25);
    EXPECT_EQ(ch.GetPercent(1, 2), 50);
    EXPECT_EQ(ch.GetPercent(2, 1), 0);  // a pie shows series 1 only
    ch.SetKind(ckBar);
    // A plain bar chart has no whole to take a share of, so the answer is 0.
    EXPECT_EQ(ch.GetPercent(1, 2), 0);
}

TEST(ChartModel, LegendChangesRelayOut) {
    CountingChart ch;
    ch.paint();
    const int changes = ch.changes;
    // The legend is changed through the reference, yet the chart hears of it and lays out at once:
    // two series below the plot take two columns without a paint.
    ch.Legend().SetAlignment(laBottom);
    EXPECT_EQ(ch.changes, changes + 1);
    EXPECT_EQ(ch.LegendColumns(), 2);
    // A legend outside the chart notifies nobody when changed; only SetLegend counts, which gives
    // the second change.
    TLegend other;
    other.SetVisible(false);
    ch.SetLegend(other);
    EXPECT_FALSE(ch.Legend().Visible());
    EXPECT_EQ(ch.changes, changes + 2);
}
