/*
 * Turns the planner's entries file into the text shown for today. ZadaniaNaDzis first lets
 * CzytajTerminarz bring the cached entries in g_czytanie up to date, then ListaZadanDnia picks the
 * matching ones from that cache. The order matters, because ListaZadanDnia does not read the file
 * itself and gives 0 when nothing was read.
 */
#include "costmeter/TekstyPowitania.h"

#include <QFileInfo>

#include "base/DataFileKinds.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvClock.h"
#include "base/QmvEndpoints.h"
#include "base/QmvFiles.h"
#include "base/QmvGenericList.h"
#include "costmeter/KosztomierzLog.h"
#include "scheduler/Terminarz_dm.h"

namespace kosztomierz {

namespace {

// What the last read left: the file, its size and time then, why it failed, and the entries
// read (the cost meter's own copy, for reading only).
struct OstatnieCzytanie {
    QString plik;
    // -1 stands for no file, so one that appears later differs and is read.
    qint64 rozmiar = -1;
    TDateTime data = 0;
    // Kept so that a damaged file, unchanged since, gives the same reason without another read.
    QString blad;
    // The objects of the lines made by ListaZadanDnia point to these entries, so such lines must
    // not outlive a reread.
    std::unique_ptr<tQmvGenericLIst> wpisy;
} g_czytanie;

}  // namespace

QString CzytajTerminarz() {
    using namespace zapamietak;
    const QString plik = LocateDataFile(tts_Dane_Terminarza, DataFileDefaultName(tts_Dane_Terminarza));
    if (!QFileInfo::exists(plik)) {
        g_czytanie = {plik, -1, 0, {}, nullptr};
        return {};
    }
    const qint64 rozmiar = FileSizeByName(plik);
    const TDateTime data = GetFileDate(plik);
    if (plik == g_czytanie.plik && rozmiar == g_czytanie.rozmiar && data == g_czytanie.data) return g_czytanie.blad;
    // A damaged file keeps what was read before.
    std::unique_ptr<tQmvGenericLIst> wpisy = std::move(g_czytanie.wpisy);
    // The new size and date are noted before reading, so a failing file is not tried again until
    // it changes.
    g_czytanie = {plik, rozmiar, data, {}, nullptr};
    try {
        // If this throws, the assignment does not happen and wpisy still holds the earlier
        // entries.
        wpisy = WczytajWpisyDoOdczytu(plik);
    } catch (const std::exception& e) {
        g_czytanie.blad = QStringLiteral("Nie mogę odczytać terminarza (") + TekstZewnetrznyNaHtml(plik) +
                          QStringLiteral("): ") + TekstZewnetrznyNaHtml(QString::fromUtf8(e.what()));
        qCWarning(lcKosztomierz) << "planner entries not read:" << plik << e.what();
    }
    g_czytanie.wpisy = std::move(wpisy);
    return g_czytanie.blad;
}

int ListaZadanDnia(TStringList& Lines, const zapamietak::TFiltrWpisow& filtr) {
    using namespace zapamietak;
    if (!g_czytanie.wpisy) return 0;
    const std::vector<TTerminarzItem*> wpisy = WpisyPasujace(*g_czytanie.wpisy, filtr);
    for (TTerminarzItem* wpis : wpisy) Lines.AddObject(OpisWpisuHtml(*wpis, 0), wpis);
    return int(wpisy.size());
}

zapamietak::TFiltrWpisow FiltrZadanDnia(TDateTime Data) {
    zapamietak::TFiltrWpisow f;
    f.Zadania = f.KasaZaplacona = f.Wplywy = f.DoZaplaty = true;
    f.Data = Data;
    f.Wazne = f.NieWazne = f.Pilne = f.NiePilne = true;
    f.NieZrobione = true;
    return f;
}

QString ZadaniaNaDzis() {
    const QString blad = CzytajTerminarz();
    TStringList linie;
    const int ile = ListaZadanDnia(linie, FiltrZadanDnia(Date()));
    QString tekst;
    if (ile != 0) {
        QString razem;
        for (int i = 0; i < linie.Count(); ++i) razem += linie.Strings(i) + CRLF;
        tekst = QStringLiteral("Na dziś zaplanowano następujące zadania:<br>") + TekstNaHtml(razem);
    } else {
        tekst = QStringLiteral("Na dziś nic nie zaplanowałeś. Może nie zainstalowałeś jeszcze nowego Notesownika "
                               "Plus? Poszukaj go na ") +
                QStringLiteral("<a href=\"%1\">%1</a>").arg(AdresWWWProducenta) + QStringLiteral(".");
    }
    // Added after listed tasks too, since a damaged file may leave older entries to show.
    if (!blad.isEmpty()) tekst += QStringLiteral("<br>") + blad;
    return tekst;
}

}  // namespace kosztomierz
