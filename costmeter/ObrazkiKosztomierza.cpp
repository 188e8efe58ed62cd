/*
 * Draws the cost meter's status squares, tray pictures and program picture with QPainter at run
 * time. The squares are plain pixel work at a fixed size, while the monitor, the arrows and the
 * dial are laid out on a grid of 22 or 32 units and scaled to the size asked for. ObrazekTraya
 * turns a state into a tinted monitor, or into a green monitor with two arrows over it. The icon
 * functions call the picture functions once per size, so each size is drawn afresh instead of
 * being resampled. Squares and monitors share the colour constants below.
 */
#include "costmeter/ObrazkiKosztomierza.h"

#include <QPainter>
#include <QPainterPath>

#include "controls/HouseColours.h"
#include "platform/QmvFonts.h"

namespace kosztomierz {

namespace {

const QColor kBialy(255, 255, 255);
const QColor kZielony(40, 190, 60);
const QColor kZolty(250, 220, 30);
const QColor kCzerwony(220, 40, 30);
const QColor kSzary(150, 150, 150);
const QColor kPomaranczowy(250, 140, 20);
const QColor kObwodka(60, 60, 60);

// Pixels 0 to 10 are covered for the default side of 11: a one pixel outline reaches one past the
// given width, hence bok - 1.
QPixmap kwadrat(const QColor& kolor, int bok = 11) {
    QPixmap p(bok, bok);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setPen(kObwodka);
    g.setBrush(kolor);
    g.drawRect(0, 0, bok - 1, bok - 1);
    // A light edge at the top left, as the squares of the status lines have.
    g.setPen(kolor.lighter(150));
    g.drawLine(1, 1, bok - 3, 1);
    g.drawLine(1, 1, 1, bok - 3);
    return p;
}

// A small monitor with a screen of the colour.
QPixmap monitor(const QColor& ekran, int r) {
    QPixmap p(r, r);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The coordinates below assume a 22 unit picture; at r = 44 the factor is 2 and each unit
    // takes two pixels.
    const qreal s = r / 22.0;
    g.scale(s, s);
    g.setPen(QPen(kObwodka, 1.2));
    g.setBrush(QColor(225, 225, 225));
    g.drawRoundedRect(QRectF(2.5, 2.5, 17, 13), 2, 2);
    g.setBrush(ekran);
    g.setPen(QPen(kObwodka, 0.8));
    g.drawRect(QRectF(4.5, 4.5, 13, 9));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(120, 120, 120));
    g.drawRect(QRectF(9, 16, 4, 2.5));
    g.drawRoundedRect(QRectF(6, 18.5, 10, 2), 1, 1);
    return p;
}

// An arrow up (sent) or down (received) over the screen, lit or dimmed.
void strzalka(QPainter& g, int r, bool wGore, bool aktywna) {
    const qreal s = r / 22.0;
    // ObrazekTraya calls this twice on one painter, so the scale must be undone by the restore at
    // the end. Otherwise the second arrow would be scaled twice.
    g.save();
    g.scale(s, s);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath a;
    // The heads reach 3 units to each side, so the arrows span 5 to 11 and 11 to 17 and stay
    // inside the screen drawn by monitor.
    const qreal x = wGore ? 8.0 : 14.0;
    if (wGore) {
        a.moveTo(x, 5.5);
        a.lineTo(x + 3, 9.5);
        a.lineTo(x + 1.2, 9.5);
        a.lineTo(x + 1.2, 12.5);
        a.lineTo(x - 1.2, 12.5);
        a.lineTo(x - 1.2, 9.5);
        a.lineTo(x - 3, 9.5);
    } else {
        a.moveTo(x, 12.5);
        a.lineTo(x + 3, 8.5);
        a.lineTo(x + 1.2, 8.5);
        a.lineTo(x + 1.2, 5.5);
        a.lineTo(x - 1.2, 5.5);
        a.lineTo(x - 1.2, 8.5);
        a.lineTo(x - 3, 8.5);
    }
    a.closeSubpath();
    g.setPen(QPen(QColor(20, 60, 20), 0.6));
    g.setBrush(aktywna ? (wGore ? QColor(255, 255, 120) : QColor(255, 255, 255)) : QColor(20, 110, 30));
    g.drawPath(a);
    g.restore();
}

}  // namespace

QList<QPixmap> ProstokatyStatusu() {
    // The position in this list is the number in the status texts, so the order must follow
    // TProstokatStatusu.
    return {kwadrat(kBialy), kwadrat(kZielony), kwadrat(kZolty), kwadrat(kCzerwony), kwadrat(kSzary),
            kwadrat(kPomaranczowy)};
}

QPixmap ObrazekTraya(TObrazekTraya o, int r) {
    switch (o) {
        case TObrazekTraya::Program: return ObrazekProgramu(r);
        case TObrazekTraya::icoBialy: return monitor(kBialy, r);
        case TObrazekTraya::icoZolty: return monitor(kZolty, r);
        case TObrazekTraya::icoZielony: return monitor(kZielony, r);
        case TObrazekTraya::icoSzary: return monitor(kSzary, r);
        case TObrazekTraya::icoPomar: return monitor(kPomaranczowy, r);
        case TObrazekTraya::icoCzerw: return monitor(kCzerwony, r);
        case TObrazekTraya::przBoth:
        case TObrazekTraya::przReceived:
        case TObrazekTraya::przTransmit: {
            QPixmap p = monitor(kZielony, r);
            QPainter g(&p);
            // Each arrow is dimmed only in the state that names the other direction, so przBoth
            // lights both.
            strzalka(g, r, true, o != TObrazekTraya::przReceived);
            strzalka(g, r, false, o != TObrazekTraya::przTransmit);
            return p;
        }
    }
    return ObrazekProgramu(r);
}

QIcon IkonaTraya(TObrazekTraya o) {
    QIcon i;
    for (int r : {16, 22, 32, 48}) i.addPixmap(ObrazekTraya(o, r));
    return i;
}

QPixmap ObrazekProgramu(int r) {
    QPixmap p(r, r);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const qreal s = r / 32.0;
    g.scale(s, s);
    // A dial of a meter in the maker's blue, with a needle and the złoty sign.
    g.setPen(QPen(QColor(20, 50, 90), 1.5));
    g.setBrush(ColorToQColor(kHouseBlue));
    g.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    g.setBrush(ColorToQColor(kHouseCream));
    g.setPen(Qt::NoPen);
    // QPainter counts angles in sixteenths of a degree, anticlockwise from three o'clock, so this
    // fills the upper half of the dial.
    g.drawPie(QRectF(5, 5, 22, 22), 0, 180 * 16);
    g.setPen(QPen(QColor(220, 40, 30), 2, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(16, 16), QPointF(23, 9));
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(20, 50, 90));
    // Drawn after the needle so that the hub covers its start.
    g.drawEllipse(QPointF(16, 16), 2, 2);
    g.setPen(Qt::white);
    g.setFont(WindowsFont(QStringLiteral("Arial"), 7, true));
    g.drawText(QRectF(4, 17, 24, 12), Qt::AlignCenter, QStringLiteral("zł"));
    return p;
}

QIcon IkonaProgramu() {
    QIcon i;
    for (int r : {16, 22, 32, 48, 64}) i.addPixmap(ObrazekProgramu(r));
    return i;
}

}  // namespace kosztomierz
