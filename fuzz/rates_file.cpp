// The finance records' rates file "gw_kursy.dat" in the data folder, read at start as the
// planner reads it, then amounts converted between the currencies of the table: a damaged
// file leaves every rate as it was, a rate read is a whole positive number.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "base/QmvError.h"
#include "finance/waluty.h"

using namespace groszownik;

namespace fuzz_rates_file {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QString plik = PlikKursowWalut();
    QDir().mkpath(QFileInfo(plik).absolutePath());
    {
        QFile f(plik);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    const auto poczatek = TabelaWalut;
    const int32_t ostatnia = Ostatnia, przedostatnia = Przedostatnia;
    TabelaWalut = WbudowanaTabelaWalut();
    const auto przed = TabelaWalut;
    CzytajKursyWalut();
    for (int i = 1; i < WalutyCount; ++i) {
        FUZZ_CHECK(TabelaWalut[i].Kurs > 0);
        FUZZ_CHECK(TabelaWalut[i].PoprzedniKurs >= 0);
        FUZZ_CHECK(TabelaWalut[i].Nazwa == przed[i].Nazwa && TabelaWalut[i].Symbol == przed[i].Symbol &&
                   TabelaWalut[i].Jednostka == przed[i].Jednostka);
    }
    const TMoney kwoty[] = {0, 1, 10000, -12345678, int64_t(1) << 50};
    for (int z = -1; z < WalutyCount; z += 5)
        for (int na = -1; na < WalutyCount; na += 3)
            for (TMoney k : kwoty) {
                try {
                    PrzeliczWalute(z, na, k);
                } catch (const QmvError&) {
                }
            }
    TabelaWalut = poczatek;
    Ostatnia = ostatnia;
    Przedostatnia = przedostatnia;
    QFile::remove(plik);
    return 0;
}

}  // namespace fuzz_rates_file
