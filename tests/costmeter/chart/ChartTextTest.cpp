/*
 * Checks the number rules behind the chart's axes and labels. ChartFloatText turns a value into
 * text, NiceScale rounds the two extents of an axis and returns the number of intervals, and
 * AxisLabelValue cleans a computed label before it becomes text.
 */
#include <gtest/gtest.h>

#include "common/QtPrinters.h"
#include "costmeter/chart/ChartText.h"

using namespace kosztomierz;

// At most 15 significant digits are shown, which hides the binary error of 0.1 + 0.2. The exponent
// form starts at 1E15 and below 0,0001.
TEST(ChartText, GeneralFloatFormatIsPolish) {
    struct {
        double v;
        const char16_t* text;
    } table[] = {
        {0, u"0"},
        {-0.0, u"0"},
        {1, u"1"},
        {-2.5, u"-2,5"},
        {0.1 + 0.2, u"0,3"},
        {1.0 / 3, u"0,333333333333333"},
        {1234567, u"1234567"},
        {123456789012345.0, u"123456789012345"},
        {1e15, u"1E15"},
        {2.5e20, u"2,5E20"},
        {0.0001, u"0,0001"},
        {0.00001, u"1E-5"},
        {-0.000012, u"-1,2E-5"},
        {0.9 - 3 * 0.3, u"1,11022302462516E-16"},
        {150, u"150"},
        {12.75, u"12,75"},
    };
    for (const auto& t : table) EXPECT_EQ(ChartFloatText(t.v), QString::fromUtf16(t.text)) << t.v;
}

TEST(ChartText, NiceScaleRoundsTheLargerExtentByTheTable) {
    // Largest value -> new extent and intervals; each row's boundaries included.
    struct {
        double L;
        double P;
        int K;
    } table[] = {
        {10, 15, 3},   {14, 15, 3},   {14.9, 20, 4}, {15, 20, 4},  {19, 20, 4},   {20, 25, 5},   {24, 25, 5},
        {25, 30, 3},   {29, 30, 3},   {30, 40, 4},   {39, 40, 4},  {40, 50, 5},   {49, 50, 5},   {50, 60, 3},
        {59, 60, 3},   {60, 80, 4},   {79, 80, 4},   {80, 90, 3},  {89, 90, 3},   {90, 100, 5},  {95, 100, 5},
        {99, 100, 5},  {99.5, 150, 3}, {7, 8, 4},    {1234, 1500, 3}, {100, 150, 3}, {0.07, 0.08, 4},
        {0.85, 0.9, 3}, {1, 1.5, 3},  {125, 150, 3}, {14.5, 20, 4}, {24.5, 30, 3}, {2.5e20, 3e20, 3},
    };
    for (const auto& t : table) {
        // Both extents go in and come out through the same variables, so each row needs fresh
        // ones.
        double N = 0, P = t.L;
        EXPECT_EQ(NiceScale(N, P), t.K) << t.L;
        EXPECT_EQ(P, t.P) << t.L;  // exact: read back from the decimal text
        EXPECT_EQ(N, 0) << t.L;
    }
}

// The larger side sets the step and the smaller is filled up with it. For 10 and 7 the step is 5:
// three steps to 15, two to 10, so five intervals.
TEST(ChartText, NiceScaleExtendsTheOtherSideByWholeSteps) {
    struct {
        double N, P;
        double outN, outP;
        int K;
    } table[] = {
        {3, 7, 4, 8, 6},     // step 2: 0..8 and two steps below
        {10, 7, 15, 10, 5},  // the negative side is the larger
        {4, 7, 6, 8, 7},     // 4 lies on a step: one step more
        {4, 8, 6, 9, 5},
        {5, 5, 6, 6, 6},     // equal: P is the larger
        {7, 0, 8, 0, 4},
    };
    for (const auto& t : table) {
        double N = t.N, P = t.P;
        EXPECT_EQ(NiceScale(N, P), t.K) << t.N << " " << t.P;
        EXPECT_DOUBLE_EQ(N, t.outN);
        EXPECT_DOUBLE_EQ(P, t.outP);
    }
}

TEST(ChartText, AxisLabelsNeverShowResidue) {
    // In binary 0.9 - 3 * S leaves about 1.1E-16 instead of 0, which would be printed at the zero
    // line.
    const double S = 0.9 / 3;
    EXPECT_EQ(AxisLabelValue(0.9 - 3 * S, S), 0.0);
    EXPECT_EQ(ChartFloatText(AxisLabelValue(0.9 - 3 * S, S)), QStringLiteral("0"));
    EXPECT_EQ(ChartFloatText(AxisLabelValue(0.9 - 1 * S, S)), QStringLiteral("0,6"));
    EXPECT_EQ(AxisLabelValue(2e-6, 1e-6), 2e-6);  // tiny scales keep their labels
}
