// The mini-HTML engine: parse, lay out at a width, draw with an image list, measure and hit
// test, as labels, list lines and messages use it.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "controls/MiniHtml.h"

using namespace minihtml;

namespace fuzz_minihtml {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QList<QByteArray> parts = qmvfuzz::Parts(data, size, 2);
    const uint64_t o = qmvfuzz::TakeBits(parts[0], 8);
    const QString html = QString::fromUtf8(parts[1]);

    static const QList<QPixmap> images = [] {
        QPixmap p(12, 12);
        p.fill(Qt::red);
        return QList<QPixmap>{p, p};
    }();
    Options opt;
    opt.images = (o & 1) ? &images : nullptr;
    opt.wordWrap = (o >> 1) & 1;
    opt.selected = (o >> 2) & 1;
    opt.align = Align((o >> 3) % 3);
    opt.scale = 1 + ((o >> 5) & 3) * 0.5;
    if ((o >> 7) & 1) opt.linkColor = Qt::blue;
    const int width = int((o >> 8) & 0x1ff);  // 0: no wrapping width

    const HtmlDocument doc = HtmlDocument::parse(html);
    doc.visibleText();
    QImage canvas(160, 60, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    QFont font = painter.font();
    font.setPointSizeF(6 + double((o >> 17) & 7));
    painter.setFont(font);
    const QRect rect(2, 2, width, 56);
    DrawHtml(painter, html, rect, opt);
    MeasureHtml(html, font, width, opt, &canvas);
    HtmlAnchorAt(html, font, rect, QPoint(int((o >> 20) & 0xff), int((o >> 28) & 0x3f)), opt, &canvas);
    return 0;
}

}  // namespace fuzz_minihtml
