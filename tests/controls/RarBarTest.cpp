/*
 * Checks the bar in three steps: the arithmetic of RarBarFillOf on plain numbers, the colours of
 * each scheme, and the pixels of the drawn bar. The drawing tests work out their sample points
 * from the same figures as the arithmetic, so a change to the box's measures has to be followed in
 * both.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>

#include "common/QmvTestEnv.h"
#include "controls/RarBar.h"
#include "platform/QmvFonts.h"

TEST(RarBar, FillAndPercent) {
    // Inputs come first, then the expected results. The box is height - 2 * y and the fill has 10
    // less: 180 gives 170 and 160, so 50 of 100 fills 80.
    struct Case {
        int height, y, min, max, progress;
        int h, fill;
        std::int64_t percent;
    } cases[] = {
        {180, 5, 0, 100, 0, 170, 0, 0},
        {180, 5, 0, 100, 50, 170, 80, 50},
        {180, 5, 0, 100, 100, 170, 160, 100},
        {180, 5, 0, 100, 150, 170, 160, 150},     // above Max: full box, the text says more
        {180, 5, 0, 100, -20, 170, 0, -20},       // below Min: empty box, the text says less
        {180, 5, 0, 3, 1, 170, 53, 33},           // 53.33 and 33.33
        {180, 5, 10, 10, 5, 170, 0, 0},           // Max = Min
        {30, 5, 0, 16, 1, 20, 1, 6},              // 0.625 -> 1 and 6.25 -> 6
        {30, 5, 0, 32, 1, 20, 0, 3},              // 0.3125 -> 0 and 3.125 -> 3
        {30, 5, 0, 4, 1, 20, 2, 25},              // 2.5 -> 2: halves go to the even neighbour
        {30, 5, 0, 4, 3, 20, 8, 75},              // 7.5 -> 8
        {10, 5, 0, 100, 50, 0, 0, 0},             // H = 0
        {20, 5, 0, 100, 50, 10, 0, 0},            // H = 10: no room to fill
        {15, 5, 0, 100, 50, 5, 0, 0},             // H below 10
        {180, 5, -2147483647, 2147483647, 2147483647, 170, 160, 100},
    };
    // The last row spans 4294967294 from Min to Max, more than a 32-bit int holds, so the
    // differences must be taken in a wider type.
    for (const Case& c : cases) {
        const TRarBarFill f = RarBarFillOf(c.height, c.y, c.min, c.max, c.progress);
        EXPECT_EQ(f.height, c.h) << c.height << " " << c.progress;
        EXPECT_EQ(f.fill, c.fill) << c.height << " " << c.max << " " << c.progress;
        EXPECT_EQ(f.percent, c.percent) << c.height << " " << c.max << " " << c.progress;
    }
}

TEST(RarBar, SchemesSetEveryColour) {
    const TRarBarColors pb = RarBarSchemeColors(rcPurpleBlue);
    EXPECT_EQ(pb.EmptyLineColor, 0xFFB0B0);
    EXPECT_EQ(pb.FilledLineColor, 0xD060E0);
    EXPECT_EQ(pb.TopColor, 0xFF8080);
    EXPECT_EQ(pb.SideColor2, pb.TopColor);
    EXPECT_EQ(pb.BottomColor, 0x7A408C);
    EXPECT_EQ(pb.FontColor, clPurple);
    EXPECT_EQ(RarBarSchemeColors(rcAcid).FilledSideColor1, 0x3C8296);
    EXPECT_EQ(RarBarSchemeColors(rcAcid).FontColor, clAqua);
    EXPECT_EQ(RarBarSchemeColors(rcLightGreen).FontColor, 0x489008);
    EXPECT_EQ(RarBarSchemeColors(rcLightGreen).EmptyLineColor, 0xFFE0E0);
    const TRarBarColors lb = RarBarSchemeColors(rcLightBlue);
    EXPECT_EQ(lb.TopColor, 0x88C048);
    EXPECT_EQ(lb.SideColor2, 0x88C048);
    EXPECT_EQ(lb.BottomFrameColor, 0xD05858);
    EXPECT_EQ(lb.FilledColor, 0xE08080);

    // A new bar must already carry the purple-blue colours, without a call to SetColorScheme.
    TRarBar bar;
    EXPECT_EQ(bar.size(), QSize(60, 180));
    EXPECT_EQ(bar.ColorScheme(), rcPurpleBlue);
    EXPECT_EQ(bar.Colors(), pb);
    EXPECT_TRUE(bar.Font().bold());
    bar.SetColorScheme(rcLightBlue);
    EXPECT_EQ(bar.Colors(), lb);
}

TEST(RarBar, DrawsTheBoxFillAndText) {
    QApplication::setFont(DefaultFormFont());
    TRarBar bar;
    bar.SetColor(clWhite);
    bar.SetMax(4);
    bar.SetProgress(2);  // half: F = 80 of 160
    const TRarBarColors c = bar.Colors();
    QImage img = bar.Picture();
    // The box starts at 5 and is 180 - 2 * 5 = 170 high; 2 of 4 fills half of 170 - 10, which is
    // 80. The fill's level is therefore at 5 + 170 - 80 = 95.
    const int X = 0, Y = 5, H = 170, F = 80;
    EXPECT_EQ(img.pixelColor(X + 15, Y + 3), ColorToQColor(c.TopColor));
    // The two faces meet at x = 15, so 7 lies on the left one and 22 on the right. Y + 40 is above
    // the fill's level and Y + H - 40 below it.
    EXPECT_EQ(img.pixelColor(X + 7, Y + 40), ColorToQColor(c.SideColor1));     // empty part, left face
    EXPECT_EQ(img.pixelColor(X + 22, Y + 40), ColorToQColor(c.SideColor2));    // and right face
    EXPECT_EQ(img.pixelColor(X + 7, Y + H - 40), ColorToQColor(c.FilledSideColor1));
    EXPECT_EQ(img.pixelColor(X + 22, Y + H - 40), ColorToQColor(c.FilledSideColor2));
    EXPECT_EQ(img.pixelColor(X + 10, Y + H - F - 5), ColorToQColor(c.FilledColor));  // the fill's top
    EXPECT_EQ(img.pixelColor(X, Y + 40), ColorToQColor(c.EmptyLineColor));           // edges on top
    EXPECT_EQ(img.pixelColor(X + 30, Y + H - 40), ColorToQColor(c.FilledLineColor));
    EXPECT_EQ(img.pixelColor(X + 15, Y + H - 20), ColorToQColor(c.FilledLineColor));
    // Beside the box, where only the bar's own background shows.
    EXPECT_EQ(img.pixelColor(X + 45, 10), QColor(Qt::white));
    EXPECT_EQ(bar.PercentText(), u"50%");
    // the text stands beside the fill level, its bottom on it
    bool purple = false;
    // Searches the rows 79 to 94, just above the level 95. One pure purple pixel is enough, since
    // smoothed letters have few of them.
    for (int x = X + 33; x < 60; ++x)
        for (int y = Y + H - F - 16; y < Y + H - F; ++y) purple |= img.pixelColor(x, y) == QColor(128, 0, 128);
    EXPECT_TRUE(purple);
    bar.SetShowPercentage(false);
    img = bar.Picture();
    // With no text the whole strip beside the box must stay white. ASSERT stops at the first wrong
    // pixel and spares thousands of messages.
    for (int x = X + 33; x < 60; ++x)
        for (int y = 0; y < 180; ++y) ASSERT_EQ(img.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;

    // empty: the floor shows in the two empty colours
    bar.SetProgress(0);
    img = bar.Picture();
    EXPECT_EQ(img.pixelColor(X + 10, Y + H - 5), ColorToQColor(c.EmptyColor1));
    EXPECT_EQ(img.pixelColor(X + 20, Y + H - 5), ColorToQColor(c.EmptyColor2));
    EXPECT_EQ(img.pixelColor(X + 7, Y + H - 40), ColorToQColor(c.SideColor1));

    // a bar too low to fill draws its empty box and 0% without failing
    bar.SetShowPercentage(true);
    // 3 of 4 would be 75% on a taller bar, so the 0% comes from the height. After the margins of 5
    // the heights leave 10, 4, 0 and -6, none of them with room for a fill.
    bar.SetProgress(3);
    for (int h : {20, 14, 10, 4}) {
        bar.resize(60, h);
        EXPECT_EQ(bar.Fill().fill, 0) << h;
        EXPECT_EQ(bar.PercentText(), u"0%") << h;
        EXPECT_EQ(bar.Picture().size(), QSize(60, h));
    }
}

TEST(RarBar, PictureOfTheSchemes) {
    QApplication::setFont(DefaultFormFont());
    QWidget form;
    form.resize(4 * 70 + 10, 200);
    const TRBColorScheme schemes[] = {rcPurpleBlue, rcAcid, rcLightGreen, rcLightBlue};
    // Empty, partly filled, full and above Max, one for each scheme.
    const int progress[] = {0, 35, 100, 130};
    for (int i = 0; i < 4; ++i) {
        // The form is the parent and deletes the bars.
        auto* bar = new TRarBar(&form);
        bar->setGeometry(5 + 70 * i, 10, 68, 180);
        bar->SetColorScheme(schemes[i]);
        bar->SetProgress(progress[i]);
    }
    form.show();
    // The pixel read below is (82, 165): 7 into the second bar, and inside its fill, which reaches
    // from 185 up to 185 - 56 = 129.
    const QImage img = SavePicture(form, "rarbar-schemes.png");
    // the second bar (35 of 100: F = 56) shows its fill
    EXPECT_EQ(img.pixelColor(5 + 70 + 7, 10 + 5 + 170 - 20), ColorToQColor(RarBarSchemeColors(rcAcid).FilledSideColor1));
}
