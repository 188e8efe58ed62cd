// Cabinets of many entries through the cabinet component: listing, the restore's extraction of
// one entry among many of the same name, extracting everything.
//
//   BM_Listing/N, BM_OneAmongSameNamed/N, BM_ExtractAll/N: in the benchmark's own loop.
//
// As whole processes, beside the cabinet tool (bench/cabinet_vs_gcab.sh runs them all):
//   bench_cabinet --make CAB N [same]     a cabinet of N small entries (all of one name with "same")
//   bench_cabinet --list CAB              lists it as the restore does
//   bench_cabinet --restore-one CAB I OUT the restore's extraction of entry I to the file OUT
//   bench_cabinet --extract-all CAB DIR   every entry into DIR
//   bench_cabinet --backup CAB DIR        every file of DIR into CAB (MSZIP), as the big backup
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

#include "maintenance/cabfiles.h"
#include "platform/QmvCabinet.h"

using konserwacja::TCABFile;

namespace {

QByteArray content(int i) {
    QByteArray b = "record " + QByteArray::number(i) + ' ';
    while (b.size() < 100) b += char('a' + (i + b.size()) % 26);
    return b;
}

// N entries of 100 bytes each; with same, every entry is named "dane01.dat" (the names are
// written distinct and of one length, then made equal in the file table).
bool make(const QString& cab, int n, bool same) {
    QTemporaryDir src;
    std::vector<qmvcab::Source> sources;
    std::vector<QByteArray> names;
    for (int i = 0; i < n; ++i) {
        const QByteArray name = "d" + QByteArray::number(i).rightJustified(5, '0') + ".dat";
        const QString p = src.path() + u'/' + QString::fromLatin1(name);
        QFile f(p);
        if (!f.open(QIODevice::WriteOnly) || f.write(content(i)) != 100) return false;
        sources.push_back({p, name});
        names.push_back(name);
    }
    if (qmvcab::Create(cab, sources, qmvcab::kCompressMsZip, true)) return false;
    if (!same) return true;
    QFile f(cab);
    if (!f.open(QIODevice::ReadWrite)) return false;
    QByteArray bytes = f.readAll();
    qsizetype from = 0;
    for (const QByteArray& name : names) {
        const qsizetype at = bytes.indexOf(name + '\0', from);
        if (at < 0) return false;
        bytes.replace(at, name.size(), "dane01.dat");
        from = at + name.size();
    }
    f.seek(0);
    return f.write(bytes) == bytes.size();
}

int list(const QString& cab) {
    TCABFile c;
    c.CABFile = cab;
    return c.ReadContents() ? c.CABFileContents.Count() : -1;
}

bool restoreOne(const QString& cab, int index, const QString& out) {
    TCABFile c;
    c.CABFile = cab;
    if (!c.ReadContents() || index >= c.CABFileContents.Count()) return false;
    c.ExtractTo(index, out);
    return true;
}

void extractAll(const QString& cab, const QString& dir) {
    TCABFile c;
    c.CABFile = cab;
    c.TargetPath = dir;
    c.ExtractAll();
}

bool backup(const QString& cab, const QString& dir) {
    TCABFile c;
    c.CABFile = cab;
    c.CompressionType = konserwacja::typMSZIP;
    for (const QFileInfo& f : QDir(dir).entryInfoList(QDir::Files, QDir::Name))
        c.CABFileContents.Add().Name = f.absoluteFilePath();
    return c.CreateCAB();
}

void BM_Listing(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cab = dir.path() + QStringLiteral("/l.cab");
    if (!make(cab, int(state.range(0)), true)) state.SkipWithError("no cabinet");
    for (auto _ : state)
        if (list(cab) != state.range(0)) state.SkipWithError("listed wrong");
}
BENCHMARK(BM_Listing)->Arg(1000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_OneAmongSameNamed(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cab = dir.path() + QStringLiteral("/s.cab");
    const int n = int(state.range(0));
    if (!make(cab, n, true)) state.SkipWithError("no cabinet");
    for (auto _ : state)
        if (!restoreOne(cab, n - 1, dir.path() + QStringLiteral("/out.dat"))) state.SkipWithError("not extracted");
}
BENCHMARK(BM_OneAmongSameNamed)->Arg(1000)->Arg(4000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_ExtractAll(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cab = dir.path() + QStringLiteral("/a.cab");
    if (!make(cab, int(state.range(0)), false)) state.SkipWithError("no cabinet");
    int k = 0;
    for (auto _ : state) extractAll(cab, dir.path() + QStringLiteral("/out%1").arg(k++));
}
BENCHMARK(BM_ExtractAll)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() >= 4 && a[1] == QLatin1String("--make"))
            return make(a[2], a[3].toInt(), a.size() >= 5 && a[4] == QLatin1String("same")) ? 0 : 1;
        if (a.size() >= 3 && a[1] == QLatin1String("--list")) {
            std::printf("%d\n", list(a[2]));
            return 0;
        }
        if (a.size() >= 5 && a[1] == QLatin1String("--restore-one")) return restoreOne(a[2], a[3].toInt(), a[4]) ? 0 : 1;
        if (a.size() >= 4 && a[1] == QLatin1String("--extract-all")) {
            extractAll(a[2], a[3]);
            return 0;
        }
        if (a.size() >= 4 && a[1] == QLatin1String("--backup")) return backup(a[2], a[3]) ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
