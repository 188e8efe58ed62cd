// Layout and paint of a 1,000-point line chart at 800 x 600 (goal: under 10 ms).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>

#include "costmeter/chart/SChart.h"

using namespace kosztomierz;

namespace {

void Fill(TSChart& ch, bool solid) {
    ch.resize(800, 600);
    ch.BeginUpdate();
    ch.SetKind(ckLine);
    ch.SetChart3D(solid);
    ch.SetNPoint(1000);
    ch.SetSeriesName(1, QStringLiteral("wysłano"));
    ch.SetSeriesName(2, QStringLiteral("odebrano"));
    for (int p = 1; p <= 1000; ++p) {
        ch.SetPointLabel(p, QString::number(p));
        ch.SetValue(1, p, 2 + std::sin(p / 30.0) * 1.5);
        ch.SetValue(2, p, 5 + std::cos(p / 45.0) * 3.25);
    }
    ch.EndUpdate();
}

// Each round: a full layout (as after EndUpdate) and a paint into the widget's buffer. The
// widget keeps laid-out label texts between paints; cold rounds start without them.
void LayoutAndPaint(benchmark::State& state, bool solid, bool cold) {
    TSChart ch;
    Fill(ch, solid);
    QImage image(800, 600, QImage::Format_RGB32);
    ChartTextCache cache;
    for (auto _ : state) {
        if (cold) cache.Clear();
        ch.BeginUpdate();
        ch.EndUpdate();  // dirty 1: title, legend, range, plot, every position
        QPainter p(&image);
        QPainterChartCanvas canvas(p, ch.ChartFont(), ch.FontColor(), ch.TitleFont(), ch.TitleFontColor(), &cache);
        ch.DrawChart(canvas);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_Line1000Flat(benchmark::State& state) { LayoutAndPaint(state, false, false); }
void BM_Line1000Solid(benchmark::State& state) { LayoutAndPaint(state, true, false); }
void BM_Line1000FlatNewLabels(benchmark::State& state) { LayoutAndPaint(state, false, true); }

}  // namespace

BENCHMARK(BM_Line1000Flat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1000Solid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Line1000FlatNewLabels)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return bench::UruchomZQt(argc, argv); }
