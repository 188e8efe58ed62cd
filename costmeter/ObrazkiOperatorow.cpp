/*
 * Draws the 16 by 16 operator badges, each a rounded square in its own colour with short white
 * lettering centred on it.
 */
#include "costmeter/ObrazkiOperatorow.h"

#include <QPainter>

#include "platform/QmvFonts.h"

namespace kosztomierz {

namespace {

QPixmap obrazek(const QColor& kolor, const QString& litery) {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(kolor);
    g.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 3, 3);
    QFont f = WindowsFont(QStringLiteral("Arial"), 6.5, true);
    g.setFont(f);
    g.setPen(Qt::white);
    g.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, litery);
    return p;
}

}  // namespace

// The position in the list is the idx number, so a new badge belongs at the end.
QList<QPixmap> ObrazkiOperatorow() {
    return {obrazek(QColor(0, 82, 164), QStringLiteral("tp")), obrazek(QColor(230, 110, 0), QStringLiteral("N")),
            obrazek(QColor(0, 138, 76), QStringLiteral("D"))};
}

}  // namespace kosztomierz
