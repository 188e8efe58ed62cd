/*
 * Turns a progress value into a pixel fill and a percentage, and paints them as a box with a level
 * inside. The numbers come from one free function that needs no widget; the drawing goes into an
 * image, which the paint handler then copies to the screen. Nothing computed is kept: each paint
 * works from the stored range, origin, font and colours. Changes of the range or the progress are
 * painted at once, changes of look wait for the event loop.
 */
#include "controls/RarBar.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

TRarBarColors RarBarSchemeColors(TRBColorScheme scheme) {
    // Columns: rcPurpleBlue, rcAcid, rcLightGreen, rcLightBlue (0x00BBGGRR).
    static const TColor table[][4] = {
        {0xFF8080, 0x80FF80, 0xFF8080, 0x88C048},  // TopColor
        {0xE06868, 0x68E068, 0xE06868, 0x82963C},  // SideColor1
        {0xFF8080, 0x80FF80, 0xFF8080, 0x88C048},  // SideColor2
        {0xC06868, 0x68C068, 0xC06868, 0x82963C},  // EmptyColor1
        {0xDF8080, 0x80DF80, 0xDF8080, 0x88C048},  // EmptyColor2
        {0xA06868, 0x68A068, 0xA06868, 0xA06868},  // EmptyFrameColor1
        {0xBF8080, 0x80BF80, 0xBF8080, 0xBF8080},  // EmptyFrameColor2
        {0x64408C, 0x40648C, 0x648C40, 0xD05858},  // BottomFrameColor
        {0x7A408C, 0x407A8C, 0x7A8C40, 0xE05858},  // BottomColor
        {0x8060A0, 0x60A0A0, 0x80A060, 0xD08080},  // FilledFrameColor
        {0xA060A0, 0x60A0A0, 0xA0A060, 0xE08080},  // FilledColor
        {0x823C96, 0x3C8296, 0x82963C, 0xE06868},  // FilledSideColor1
        {0x8848C0, 0x4888C0, 0x88C048, 0xFF8080},  // FilledSideColor2
        {0xFFB0B0, 0xE0FFE0, 0xFFE0E0, 0xC8E988},  // EmptyLineColor
        {0xD060E0, 0x68A8E0, 0x98E068, 0xD0A8A8},  // FilledLineColor
        {clPurple, clAqua, 0x489008, clPurple},    // FontColor
    };
    // A value cast from outside the enum lands on the nearest column instead of reading past the
    // table.
    const int s = std::clamp(int(scheme), 0, 3);
    TColor c[16];
    for (int i = 0; i < 16; ++i) c[i] = table[i][s];
    // The values are handed over by position, so the rows of the table must keep the order of the
    // fields in TRarBarColors.
    return {c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8], c[9], c[10], c[11], c[12], c[13], c[14], c[15]};
}

// With a control height of 180 and y = 5 the box is 170 high and 160 of it can fill. In the range
// 0 to 100 a progress of 50 gives q = 80, so 80 pixels and 50%; a progress of 150 gives q = 240,
// cut to 160 pixels but still shown as 150%. A reversed range works too: from 100 down to 0, a
// progress of 25 fills 120 pixels and shows 75%.
TRarBarFill RarBarFillOf(int controlHeight, int y, int min, int max, int progress) {
    TRarBarFill f{controlHeight - y - 5, 0, 0};
    const int inner = f.height - 10;
    // An empty range would divide by zero below, and a negative inner height would give the clamp
    // an upper bound under its lower one.
    if (inner <= 0 || max == min) return f;
    // the class library's rounding: halves to the even neighbour
    const double q = (double(progress) - min) / ((double(max) - min) / inner);
    f.fill = int(std::clamp(std::nearbyint(q), 0.0, double(inner)));
    // Taken from q before it is rounded to whole pixels, so a low box does not make the percentage
    // coarser.
    f.percent = std::int64_t(std::nearbyint(q / (inner * 0.01)));
    return f;
}

TRarBar::TRarBar(QWidget* parent) : QWidget(parent) {
    m_colors = RarBarSchemeColors(m_scheme);
    m_font = font();
    m_font.setBold(true);
    resize(60, 180);
}

void TRarBar::changed() {
    // repaint() draws before it returns, so the bar moves even while a long job keeps the event
    // loop from running. Setting minimum, maximum and progress in turn therefore draws three times
    // on a visible bar.
    if (isVisible()) repaint();
}

void TRarBar::SetMin(int v) {
    m_min = v;
    changed();
}

void TRarBar::SetMax(int v) {
    m_max = v;
    changed();
}

void TRarBar::SetProgress(int v) {
    m_progress = v;
    changed();
}

void TRarBar::SetShowPercentage(bool on) {
    m_showPercentage = on;
    changed();
}

void TRarBar::SetColorScheme(TRBColorScheme scheme) {
    m_scheme = scheme;
    // Replaces whatever SetColors stored before.
    m_colors = RarBarSchemeColors(scheme);
    update();
}

void TRarBar::SetColors(const TRarBarColors& colors) {
    // ColorScheme() goes on returning the last scheme set, even when these colours differ from it.
    m_colors = colors;
    update();
}

void TRarBar::SetColor(TColor c) {
    m_color = c;
    update();
}

void TRarBar::SetX(int v) {
    m_x = v;
    update();
}

void TRarBar::SetY(int v) {
    m_y = v;
    update();
}

void TRarBar::SetFont(const QFont& font) {
    m_font = font;
    update();
}

QString TRarBar::PercentText() const { return QString::number(Fill().percent) + u'%'; }

// Each of the three upright edges is H - 10 long, the same length the fill is measured in. With Y
// = 5, H = 170 and F = 80 the left edge runs from 10 to 170 and changes colour at 90. The middle
// edge is the nearest one and sits 5 pixels lower, which gives the slanted look.
QImage TRarBar::Picture() const {
    QImage img(size(), QImage::Format_RGB32);
    const QColor back = ColorToQColor(m_color);
    img.fill(back);
    QPainter p(&img);
    const TRarBarFill f = Fill();
    const int X = m_x, Y = m_y, H = f.height, F = f.fill;
    const TRarBarColors& c = m_colors;

    auto polygon = [&](std::initializer_list<QPoint> pts, TColor fill, TColor frame) {
        p.setPen(QPen(ColorToQColor(frame), 0));
        p.setBrush(ColorToQColor(fill));
        p.drawPolygon(QPolygon(QList<QPoint>(pts)));
    };
    // a vertical line from y1 down to y2, y2 left out
    auto vline = [&](int x, int y1, int y2, TColor color) {
        // Without this an empty stretch, such as the filled part at F = 0, would still be drawn,
        // as a short line going upwards.
        if (y2 <= y1) return;
        p.setPen(QPen(ColorToQColor(color), 0));
        p.drawLine(x, y1, x, y2 - 1);
    };
    auto edges = [&] {
        for (int dx : {0, 30}) {
            vline(X + dx, Y + 5, Y + H - 5 - F, c.EmptyLineColor);
            vline(X + dx, Y + H - 5 - F, Y + H - 5, c.FilledLineColor);
        }
        vline(X + 15, Y + 10, Y + H - F, c.EmptyLineColor);
        vline(X + 15, Y + H - F, Y + H, c.FilledLineColor);
    };

    edges();
    polygon({{X + 15, Y + 10}, {X, Y + 5}, {X + 15, Y}, {X + 30, Y + 5}}, c.TopColor, c.TopColor);
    polygon({{X, Y + 5}, {X + 15, Y + 10}, {X + 15, Y + H}, {X, Y + H - 5}}, c.SideColor1, c.SideColor1);
    polygon({{X + 15, Y + 10}, {X + 30, Y + 5}, {X + 30, Y + H - 5}, {X + 15, Y + H}}, c.SideColor2, c.SideColor2);
    // An empty box shows its floor as two triangles, one behind each side face. A filled one gets
    // the lower part of both sides, the floor, and last the surface at the fill level: below 10
    // filled pixels the surface overlaps the floor and has to lie over it.
    if (F < 1) {
        polygon({{X + 15, Y + H}, {X, Y + H - 5}, {X + 15, Y + H - 10}}, c.EmptyColor1, c.EmptyFrameColor1);
        polygon({{X + 15, Y + H - 10}, {X + 30, Y + H - 5}, {X + 15, Y + H}}, c.EmptyColor2, c.EmptyFrameColor2);
    } else {
        polygon({{X, Y + H - 5 - F}, {X + 15, Y + H - F}, {X + 15, Y + H}, {X, Y + H - 5}}, c.FilledSideColor1,
                c.FilledSideColor1);
        polygon({{X + 15, Y + H - F}, {X + 30, Y + H - 5 - F}, {X + 30, Y + H - 5}, {X + 15, Y + H}}, c.FilledSideColor2,
                c.FilledSideColor2);
        polygon({{X + 15, Y + H}, {X, Y + H - 5}, {X + 15, Y + H - 10}, {X + 30, Y + H - 5}}, c.BottomColor,
                c.BottomFrameColor);
        polygon({{X + 15, Y + H - F}, {X, Y + H - F - 5}, {X + 15, Y + H - F - 10}, {X + 30, Y + H - F - 5}},
                c.FilledColor, c.FilledFrameColor);
    }
    // Needed after the faces, whose outlines run along the same three columns and cover the lines
    // drawn before.
    edges();
    if (m_showPercentage) {
        const QString text = PercentText();
        const QFontMetrics fm(m_font, &img);
        // The text stands on the fill level of the middle edge and rises with it, 3 pixels to the
        // right of the box.
        const QRect r(X + 33, Y + H - F - fm.height(), fm.horizontalAdvance(text), fm.height());
        p.fillRect(r, back);
        p.setFont(m_font);
        p.setPen(ColorToQColor(c.FontColor));
        // drawText takes the baseline, hence the ascent added to the top.
        p.drawText(r.left(), r.top() + fm.ascent(), text);
    }
    return img;
}

void TRarBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, Picture());
}
