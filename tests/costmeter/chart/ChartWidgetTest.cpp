// The chart widget offscreen: every kind flat and in 3-D drawn to PNG (looked at by eye),
// and the mouse driving hints, the focus outline and clicks.
#include <gtest/gtest.h>

#include <QApplication>
#include <array>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "common/QmvTestEnv.h"
#include "costmeter/chart/SChart.h"

using namespace kosztomierz;

namespace {

// Indexed by the enum value, so the order must follow TCKind; the names also go into the PNG file
// names.
const char* KindName(TCKind k) {
    static const char* names[] = {"line", "bar",   "pie",  "area",  "sbar",  "sarea",
                                  "s100bar", "s100area", "hbar", "shbar", "s100hbar", "doughnut"};
    return names[k];
}

// A week of transfer in megabytes, or shares of a bill, as the windows fill them.
void FillSample(TSChart& ch, TCKind kind) {
    // Counts, values and texts go in as one update, so the layout is computed once at the end.
    ch.BeginUpdate();
    ch.SetKind(kind);
    if (IsPieKind(kind)) {
        const char16_t* names[] = {u"Internet", u"Telefon", u"Poczta", u"Inne"};
        const double v[3][4] = {{42.5, 18.25, 7.5, 3.2}, {30, 25, 12.5, 8}, {12, 40, 6, 10}};
        // A pie shows series 1 only; the doughnut gets a second ring to draw.
        const int rings = kind == ckDoughnut ? 2 : 1;
        ch.SetNSeries(rings);
        ch.SetNPoint(4);
        for (int p = 1; p <= 4; ++p) ch.SetPointLabel(p, QString::fromUtf16(names[p - 1]));
        for (int s = 1; s <= rings; ++s) {
            ch.SetSeriesName(s, QStringLiteral("rok %1").arg(2000 + s));
            // Series and points count from 1, the table from 0.
            for (int p = 1; p <= 4; ++p) ch.SetValue(s, p, v[s - 1][p - 1]);
        }
        ch.SetOptions(kind == ckPie ? TCOptions{coPieShowLabel, coPieShowPercent} : TCOptions{coPieShowPercent});
        ch.SetTitle(kind == ckPie ? QStringLiteral("Koszty w grudniu") : QStringLiteral("Koszty w latach"));
    } else {
        const char16_t* days[] = {u"pn", u"wt", u"śr", u"cz", u"pt", u"sb", u"nd"};
        const double sent[7] = {1.25, 0.8, 2.4, 0.35, 1.9, 3.1, 0.6};
        const double received[7] = {4.5, 2.75, 6.2, 1.5, 5.8, 9.35, 2.1};
        ch.SetNSeries(2);
        ch.SetNPoint(7);
        for (int p = 1; p <= 7; ++p) {
            ch.SetPointLabel(p, QString::fromUtf16(days[p - 1]));
            ch.SetValue(1, p, sent[p - 1]);
            ch.SetValue(2, p, received[p - 1]);
        }
        // This and the next line must follow the loop, which would otherwise overwrite the
        // negative values.
        if (kind == ckArea) ch.SetValue(1, 4, -1.75);  // an area crossing zero
        if (kind == ckSHBar) ch.SetValue(1, 2, -1.2);
        ch.SetSeriesName(1, QStringLiteral("wysłano"));
        ch.SetSeriesName(2, QStringLiteral("odebrano"));
        ch.SetSeriesColor(1, RGBColor(0x95, 0xD9, 0x62));  // 2.107's defaults
        ch.SetSeriesColor(2, RGBColor(0xDA, 0xA7, 0x61));
        ch.SetTitle(QStringLiteral("Transfer w tygodniu (MB)"));
        if (kind == ckLine) ch.SetOptions(TCOptions{coLineShowMarker});
        if (kind == ckBar) ch.SetXAxis(TAxisOptions{aoLabel, aoTick, aoGrid});
    }
    // A copy is changed and handed back, so the new font reaches the chart through its setter.
    QFont title = ch.TitleFont();
    title.setBold(true);
    ch.SetTitleFont(title);
    ch.EndUpdate();
}

// One fixed pixel format lets CountColor read each pixel as a QRgb and lets two grabs be compared
// directly.
QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

int CountColor(const QImage& img, QRgb c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        // The mask drops the alpha byte, so only red, green and blue decide; the comparison adds 1
        // for a match.
        for (int x = 0; x < img.width(); ++x) n += (line[x] & 0xFFFFFF) == (c & 0xFFFFFF);
    }
    return n;
}

// Delivers the event before returning, so the effect can be checked on the next line. A press
// reports its button as held; a release does not, as the button is already up, and a move counts
// as hovering.
void Send(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

}  // namespace

TEST(ChartWidget, EveryKindFlatAndSolidToPng) {
    const QString dir = TestOutputDir();
    for (int k = ckLine; k <= ckDoughnut; ++k) {
        const TCKind kind = TCKind(k);
        // Flat goes on the left half and solid on the right, so the two drawings cover the whole
        // uninitialised image.
        QImage sheet(2 * 480, 320, QImage::Format_RGB32);
        QPainter sp(&sheet);
        for (bool solid : {false, true}) {
            TSChart ch;
            ch.resize(480, 320);
            FillSample(ch, kind);
            ch.SetChart3D(solid);
            const QImage img = Grab(ch);
            ASSERT_EQ(img.size(), QSize(480, 320));
            const QString name = QStringLiteral("chart_%1_%2.png").arg(KindName(kind), solid ? "3d" : "flat");
            EXPECT_TRUE(img.save(dir + u'/' + name)) << name.toStdString();
            sp.drawImage(solid ? 480 : 0, 0, img);
            // The colour of slice or series 1 is on the picture (legend box at least).
            EXPECT_GT(CountColor(img, ColorToQColor(ch.GetSeriesColor(1)).rgb()), 40) << name.toStdString();
        }
        // The painter must let go of the image before it is saved.
        sp.end();
        sheet.save(dir + QStringLiteral("/chart_%1_sheet.png").arg(KindName(kind)));
    }
}

TEST(ChartWidget, CaptionsRotatedLabelsAndLegendBelowToPng) {
    TSChart ch;
    ch.resize(480, 360);
    FillSample(ch, ckBar);
    ch.BeginUpdate();
    // Ten characters each, from 10-12-2001 to 16-12-2001, long enough to need room when rotated.
    for (int p = 1; p <= 7; ++p) ch.SetPointLabel(p, QStringLiteral("%1-12-2001").arg(9 + p));
    ch.SetOptions(TCOptions{coRotateBottomLabel});
    ch.SetTopCaption(QStringLiteral("MB"));
    ch.SetLeftCaption(QStringLiteral("transfer"));
    ch.SetBottomCaption(QStringLiteral("dzień"));
    ch.Legend().SetAlignment(laBottom);
    ch.EndUpdate();
    const QImage img = Grab(ch);
    EXPECT_TRUE(img.save(TestOutputDir() + QStringLiteral("/chart_captions.png")));
    // The rotated labels end just below the plot; the left caption lies left of the labels.
    EXPECT_GT(ch.Plot().Left, ch.Caption(2).X + 10);
    // The turned labels run downwards between the plot and the legend, so the gap must hold their
    // length.
    EXPECT_GT(ch.LegendBox().Top, ch.Plot().Bottom + 60);
}

TEST(ChartWidget, HoverShowsTheHintAndOutlineClickFires) {
    TSChart ch;
    ch.resize(480, 320);
    FillSample(ch, ckBar);
    // In a flat chart the bar position can be worked out below without any depth offset.
    ch.SetChart3D(false);
    ch.SetShowHint(true);
    ch.show();
    // The grab also performs the layout, so Plot() and Zero() are valid for the sums below.
    const QImage before = Grab(ch);
    ASSERT_EQ(ch.Dirty(), 0);

    // The middle of the received bar of Wednesday.
    const int band = ch.Plot().Width() / 7;
    // A band holds a gap, two bars and a gap. With a band of 50: gap 7, bar width (50 - 14) / 2 =
    // 18, and the middle of the second bar at 7 + 18 + 9 = 34.
    const int gap = band / 8 + 1;
    const int w = (band - 2 * gap) / 2;
    // Two sevenths of the plot width is where the third day starts. Five pixels above the zero
    // line is inside the bar, whose value is positive.
    const QPoint at(ch.Plot().Left + RoundEven(2.0 / 7 * ch.Plot().Width()) + gap + w + w / 2, ch.Zero() - 5);
    Send(ch, QEvent::MouseMove, at);  // skipped after the layout
    EXPECT_EQ(ch.HintWindow(), nullptr);
    Send(ch, QEvent::MouseMove, at);
    // Stops the test here if no hint came, as the lines below use the pointer.
    ASSERT_NE(ch.HintWindow(), nullptr);
    EXPECT_EQ(ch.HintWindow()->Text(), QStringLiteral("odebrano\rśr\r6,2"));
    EXPECT_TRUE(ch.HintWindow()->isVisible());
    const QRect hg = ch.HintWindow()->geometry();
    // QRect counts its bottom row as inside, so one more pixel gives the edge that touches the
    // mouse.
    EXPECT_EQ(hg.bottomLeft() + QPoint(0, 1), ch.mapToGlobal(at));  // bottom-left at the mouse
    EXPECT_EQ(hg.size(), ch.HintWindow()->HintSize(QStringLiteral("odebrano\rśr\r6,2")));

    const QImage focused = Grab(ch);
    EXPECT_NE(focused, before);  // the XOR outline
    focused.save(TestOutputDir() + QStringLiteral("/chart_focus.png"));
    const QImage hint = Grab(*ch.HintWindow());
    hint.save(TestOutputDir() + QStringLiteral("/chart_hint.png"));
    // The hint: framed in the text colour, its three lines on the hint background.
    ASSERT_EQ(hint.size(), hg.size());
    const QRgb text = ColorToQColor(clInfoText).rgb(), back = ColorToQColor(clInfoBk).rgb();
    EXPECT_EQ(hint.pixel(0, 0) & 0xFFFFFF, text & 0xFFFFFF);
    EXPECT_EQ(hint.pixel(hint.width() - 1, hint.height() - 1) & 0xFFFFFF, text & 0xFFFFFF);
    // The first pixel inside the frame: the frame is one pixel wide and must not spread.
    EXPECT_EQ(hint.pixel(1, hint.height() - 2) & 0xFFFFFF, back & 0xFFFFFF);
    EXPECT_GT(CountColor(hint, back), hint.width() * hint.height() / 2);
    // Each third of the height holds one line of text.
    for (int row = 0; row < 3; ++row) {
        // Leaves out the frame and cuts the rest into thirds: a height of 41 has 39 rows inside,
        // so the strips start at 1, 14 and 27.
        const QImage band = hint.copy(2, 1 + row * (hint.height() - 2) / 3, hint.width() - 4, (hint.height() - 2) / 3);
        // Pixels that are not background are text; a missing line would leave almost none.
        EXPECT_GT(band.width() * band.height() - CountColor(band, back), 5) << row;
    }

    // A list rather than the last click, so that firing twice would show in its size.
    std::vector<std::array<int, 3>> clicks;
    ch.OnClick = [&](int s, int p, int l) { clicks.push_back({s, p, l}); };
    Send(ch, QEvent::MouseButtonPress, at, Qt::LeftButton);
    EXPECT_EQ(ch.HintWindow(), nullptr);
    // Released one pixel away from the press, which still counts as a click on the same bar.
    Send(ch, QEvent::MouseButtonRelease, at + QPoint(1, 0), Qt::LeftButton);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0], (std::array<int, 3>{2, 3, 0}));
    EXPECT_EQ(Grab(ch), before);  // the outline is gone with the hit

    // No layout came in between, so this first move is not skipped and the hint returns at once.
    // Leaving the widget must then remove it without a further move.
    Send(ch, QEvent::MouseMove, at);
    ASSERT_NE(ch.HintWindow(), nullptr);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&ch, &leave);
    EXPECT_EQ(ch.HintWindow(), nullptr);
}

TEST(ChartWidget, UnbufferedPaintDrawsTheSame) {
    TSChart a;
    a.resize(300, 200);
    FillSample(a, ckSBar);
    TSChart b;
    b.resize(300, 200);
    FillSample(b, ckSBar);
    // The only difference between the two charts; size and data are equal, so the pixels must be
    // too.
    b.BufferedDisplay = false;
    const QImage first = Grab(a);
    EXPECT_EQ(first, Grab(b));
    // Later paints draw the kept texts: the same pixels.
    for (int i = 0; i < 2; ++i) {
        a.SetForeColor(a.ForeColor());  // a repaint from scratch
        EXPECT_EQ(Grab(a), first) << i;
    }
}
