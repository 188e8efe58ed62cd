// The update server's index and the signature file beside it, as the update wizard reads
// them: the offered files of a program, their list texts and addresses, what is signed for
// each (with the serial of its index), and the serial of the index.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <QCryptographicHash>

#include "base/Cp1250.h"
#include "base/QmvError.h"
#include "maintenance/autoakt.h"

using namespace konserwacja;

namespace fuzz_update_index {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    // index bytes, 0x1E, program name, 0x1E, signature file
    const QList<QByteArray> parts = qmvfuzz::Parts(data, size, 3);
    const QString program = cp1250::decode(parts[1]);
    const QByteArray skrot = QCryptographicHash::hash(parts[0], QCryptographicHash::Sha256);

    if (const auto p = CzytajPodpisIndeksu(parts[2])) {
        FUZZ_CHECK(p->podpis.size() == 64);
        // Written back, the signature file reads the same.
        const auto again = CzytajPodpisIndeksu(QByteArray::number(quint64(p->numer)) + '\n' + p->podpis.toBase64() + '\n');
        FUZZ_CHECK(again && again->numer == p->numer && again->podpis == p->podpis);
        TrescPodpisuIndeksu(p->numer, skrot);
    }
    for (const QByteArray& p : CzytajPodpisyPliku(parts[2])) FUZZ_CHECK(p.size() == 64);

    TIndeksAktualizacji indeks;
    try {
        indeks = CzytajIndeks(parts[0], program);
    } catch (const QmvError&) {
        return 0;
    }
    FUZZ_CHECK(!indeks.informacja.isEmpty());
    for (const TPozycjaIndeksu& plik : indeks.pliki) {
        // Every file offered lands in the data folder itself.
        FUZZ_CHECK(NazwaLokalnaDozwolona(plik.nazwa));
        FUZZ_CHECK(!plik.wersja.isEmpty() && !plik.opis.isEmpty() && !plik.sciezka.isEmpty());
        const QString adres = AdresPliku(QStringLiteral("https://s/"), plik.sciezka);
        for (QChar c : adres) FUZZ_CHECK(c.unicode() > 32 && c.unicode() < 127);
        // What is signed for a line names that line alone.
        const QByteArray tresc = TrescPodpisuPliku(7, plik.nazwa, plik.sciezka, skrot);
        FUZZ_CHECK(tresc.startsWith("qmv-aktualizacja-plik\n7\n" + plik.nazwa.toUtf8() + '\n'));
        TekstPozycji(plik, 0, 0);
        TekstPozycji(plik, 37256.5, 37000);
        PlikProgramu(plik.nazwa);
        WartoscRunOnce(QStringLiteral("/dane/"), plik.nazwa);
    }
    return 0;
}

}  // namespace fuzz_update_index
