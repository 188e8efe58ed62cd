// The big backup of a data folder of about 50 MB: every kind's data file, the large lists at
// the sizes a long-used installation reaches, the small ones at a few hundred kB.
//
//   BM_DuzaKopia: one backup (MSZIP) in the benchmark's own loop.
//
// As whole processes, beside the cabinet tool on the same files:
//   bench_duza_kopia --folder DIR            writes the data folder into DIR
//   bench_duza_kopia --backup DIR OUT        one big backup of DIR into the folder OUT
//   farm-bench -- bench_duza_kopia --backup DIR OUT --vs "sh -c 'cd DIR && gcab -c -z OUT/g.cab *'"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "base/Cp1250.h"
#include "base/DataFileKinds.h"
#include "base/KopieZapasowe.h"
#include "common/QmvTestEnv.h"
#include "maintenance/DuzaKopiaZapasowa.h"

namespace {

// Bytes of each kind's file: the planner, the cost meter's log, the finance program's book
// and the contacts are the big ones.
int64_t rozmiar(TDataFileKind k) {
    switch (k) {
        case tts_Dane_Terminarza:
            return 10'000'000;
        case tts_Dziennik_Kosztomierza:
            return 8'000'000;
        case tts_Groszownik:
            return 8'000'000;
        case tts_Kontakty_Terminarza:
            return 4'000'000;
        case tts_Faktury:
            return 4'000'000;
        case tts_Kontrahenci:
            return 2'000'000;
        default:
            return 400'000;
    }
}

// Records of a list file: a type tag, CP1250 texts with their lengths, numbers and dates.
QByteArray dane(int64_t size, uint32_t seed) {
    static const char* const slowa[] = {"Spotkanie", "Kowalski", "ul. Długa", "Warszawa", "faktura", "zapłata",
                                        "połączenie", "Zielona Góra", "przypomnienie", "rachunek", "Łódź",
                                        "telefon", "imieniny", "przelew", "zakupy", "Kraków"};
    QByteArray b;
    b.reserve(size + 256);
    uint32_t x = seed * 2654435761u + 7;
    auto los = [&] { return x = x * 1103515245u + 12345u, x >> 8; };
    while (b.size() < size) {
        b += char(0x10 + los() % 4);
        for (int t = 0; t < 3; ++t) {
            QByteArray s = cp1250::encode(QString::fromUtf8(slowa[los() % 16])) + ' ' + QByteArray::number(los() % 1000);
            b += char(s.size());
            b += s;
        }
        for (int n = 0; n < 4; ++n) {
            const uint32_t v = los();
            b.append(reinterpret_cast<const char*>(&v), 4);
        }
        const double data = 37000 + (los() % 4000) + (los() % 1440) / 1440.0;
        b.append(reinterpret_cast<const char*>(&data), 8);
    }
    b.truncate(size);
    return b;
}

void zrobFolder(const QString& folder) {
    QDir().mkpath(folder);
    for (int k = 1; k < DataFileKindCount; ++k) {
        QFile f(folder + u'/' + DataFileDefaultName(TDataFileKind(k)));
        if (f.open(QIODevice::WriteOnly)) f.write(dane(rozmiar(TDataFileKind(k)), uint32_t(k)));
    }
}

// A backup of the data folder (all kinds) into the backup folder.
bool kopia(const QString& folder, const QString& kopie) {
    qputenv("QMV_DATA_DIR", QFile::encodeName(folder + u'/'));
    QDir().mkpath(kopie);
    UstawieniaKopii.SciezkaKopiiZapasowych = kopie + u'/';
    return konserwacja::DuzaKopiaZapasowa(QStringLiteral("Zapamiętak"), QString(), false, false, false, true);
}

void BM_DuzaKopia(benchmark::State& state) {
    TempHome home;
    const QString folder = home.root() + QStringLiteral("/dane");
    zrobFolder(folder);
    int64_t bajty = 0;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files)) bajty += f.size();
    int n = 0;
    for (auto _ : state) {
        const QString kopie = home.root() + QStringLiteral("/kopie%1").arg(n++);
        if (!kopia(folder, kopie)) state.SkipWithError("the backup failed");
        state.PauseTiming();
        QDir(kopie).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bajty);
}
BENCHMARK(BM_DuzaKopia)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("--folder")) {
        zrobFolder(args[2]);
        return 0;
    }
    if (args.size() >= 4 && args[1] == QLatin1String("--backup")) {
        TempHome home;
        return kopia(args[2], args[3]) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
