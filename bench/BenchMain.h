#pragma once
// The main of a benchmark that needs a QApplication (offscreen unless a platform is named).
#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

// po runs after the benchmarks, while the application still exists.
inline int UruchomZQt(int argc, char** argv, const std::function<void()>& po = {}) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (po) po();
    return 0;
}

}  // namespace bench
