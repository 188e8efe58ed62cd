// Printing to a PDF file: a day-plan text of up to 40 pages and a report table of up to 2,000
// rows (goal: under 1 s each, time growing with the pages).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>

#include "base/QmvApp.h"
#include "common/PdfTools.h"
#include "common/PrintSamples.h"
#include "common/QmvTestEnv.h"
#include "documents/dprinter.h"
#include "documents/dprinter_drawtabele.h"
#include "documents/dprinter_opcje.h"
#include "documents/dprinter_tekst.h"
#include "platform/QmvFakePrinter.h"
#include "platform/QmvPrinter.h"

using namespace dokumenty;

namespace {

// The pages a job makes (printed once on a fake printer of the PDF target's geometry).
int PagesOf(const std::function<void()>& job) {
    qmvprint::FakePrinter* fake = nullptr;
    {
        auto p = std::make_unique<qmvprint::FakePrinter>(600, QPoint(0, 0), QSize(4958, 7016), QSize(4958, 7016));
        fake = p.get();
        qmvprint::SetPrinter(std::move(p));
    }
    job();
    return fake->documents.empty() ? 0 : fake->documents.back().pages;
}

// Runs the job into a PDF file once per iteration; counts its pages and the time per page.
void JobToPdf(benchmark::State& state, const QString& title, const std::function<void()>& job) {
    TempHome home;
    SetApplicationTitle(title);
    const int pages = PagesOf(job);
    const QString path = home.root() + "/wydruk.pdf";
    qmvprint::QtPrinter* pdf = UsePdfPrinter(path, nullptr);
    for (auto _ : state) {
        pdf->setOutputFileName(path);
        job();
    }
    state.counters["pages"] = pages;
    state.counters["per_page"] =
        benchmark::Counter(pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    ZwolnijDrukowanie();
}

void BM_DayPlanToPdf(benchmark::State& state) {
    const QString text = DayPlanText(int(state.range(0)));
    JobToPdf(state, "Zapamietak Plus", [&] { DrukujPlanDnia(text); });
}
BENCHMARK(BM_DayPlanToPdf)->Arg(100)->Arg(200)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_TableToPdf(benchmark::State& state) {
    const QStringList rows = ReportTableRows(int(state.range(0)));
    JobToPdf(state, "Kosztomierz Plus", [&] {
        QStringList r = rows;
        DrukujTabele(r, {.FirstRowHeader = true, .LastRowTotals = true, .HeaderOnFirstPage = true,
            .Title = "Raport połączeń", .Header = "<b>Raport połączeń</b> za styczeń 2002", .Percents = {0},
            .StretchColumn = 5, .KeepColumns = {1, 2, 3, 6}, .Inset = 5});
    });
}
BENCHMARK(BM_TableToPdf)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

// The same table on the fake printer: the engine's own share, without the PDF writer.
void BM_TableOnFakePrinter(benchmark::State& state) {
    TempHome home;
    const QStringList rows = ReportTableRows(int(state.range(0)));
    for (auto _ : state) {
        qmvprint::SetPrinter(std::make_unique<qmvprint::FakePrinter>(600, QPoint(0, 0), QSize(4958, 7016), QSize(4958, 7016)));
        QStringList r = rows;
        DrukujTabele(r, {.FirstRowHeader = true, .LastRowTotals = true, .HeaderOnFirstPage = true,
            .Title = "Raport połączeń", .Header = "<b>Raport połączeń</b> za styczeń 2002", .Percents = {0},
            .StretchColumn = 5, .KeepColumns = {1, 2, 3, 6}, .Inset = 5});
    }
    ZwolnijDrukowanie();
}
BENCHMARK(BM_TableOnFakePrinter)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::UruchomZQt(argc, argv, [] { qmvprint::SetPrinter(nullptr); });
}
