// Laying out and drawing a 40-line mini-HTML list item text (goal: under 1 ms).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "controls/MiniHtml.h"
#include "platform/QmvFonts.h"

namespace {

// Builds one HTML text and times two uses of it: DrawHtml painting into an image, and MeasureHtml
// working out the size without a painter. Both take the same text, font and width of 520, and the
// text is made before the timed loops.
QString FortyLines() {
    QString html;
    for (int i = 0; i < 40; ++i) {
        // Entry 7 gives image idx:1 (7 % 3), "Wpis 7", link R:7 and the time 12:07, padded to two
        // digits.
        html += QStringLiteral("<IMG src=\"idx:%1\"><b>Wpis %2</b> zadanie: <font color=\"#1D5287\">"
                               "zadzwonić do pana Kowalskiego</font> o 12:%3, "
                               "<i>kwota</i> 1 234,50 zł <a href=\"R:%2\">szczegóły</a><z>%2</z><br>")
                    .arg(i % 3)
                    .arg(i)
                    .arg(i % 60, 2, 10, QLatin1Char('0'));
    }
    return html;
}

void BM_LayoutAndDraw40Lines(benchmark::State& state) {
    const QString html = FortyLines();
    QList<QPixmap> images;
    // Three images cover the indexes 0 to 2 that the text refers to.
    for (int i = 0; i < 3; ++i) {
        QPixmap px(16, 16);
        px.fill(Qt::red);
        images.push_back(px);
    }
    QImage img(520, 660, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&img);
    p.setFont(DefaultFormFont());
    minihtml::Options o;
    // Options keeps a pointer, so the list must outlive the drawing.
    o.images = &images;
    o.linkColor = Qt::blue;
    for (auto _ : state) {
        // Clears the previous round's drawing; this fill is part of the measured time.
        img.fill(Qt::white);
        const QSize s = DrawHtml(p, html, QRect(0, 0, 520, 660), o);
        benchmark::DoNotOptimize(s);
    }
}
BENCHMARK(BM_LayoutAndDraw40Lines)->Unit(benchmark::kMicrosecond);

void BM_Measure40Lines(benchmark::State& state) {
    const QString html = FortyLines();
    const QFont font = DefaultFormFont();
    for (auto _ : state) benchmark::DoNotOptimize(MeasureHtml(html, font, 520));
}
BENCHMARK(BM_Measure40Lines)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::UruchomZQt(argc, argv); }
