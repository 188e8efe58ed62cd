#include "costmeter/TekstyPowitania.h"

#include <QFileInfo>

#include "base/DataFileKinds.h"
#include "base/DsystemText.h"
#include "base/QmvApp.h"
#include "base/QmvClock.h"
#include "base/QmvEndpoints.h"
#include "base/QmvFiles.h"
#include "base/QmvGenericList.h"
#include "base/QmvStream.h"
#include "costmeter/KosztomierzLog.h"
#include "scheduler/Terminarz_dm.h"

namespace kosztomierz {

namespace {

// What the last read left: the file, its size and time then, and why it failed.
struct OstatnieCzytanie {
    QString plik;
    qint64 rozmiar = -1;
    TDateTime data = 0;
    QString blad;
} g_czytanie;

}  // namespace

QString CzytajTerminarz() {
    using namespace zapamietak;
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    RegisterTerminarzTypes();
    const QString plik = LocateDataFile(tts_Dane_Terminarza, DataFileDefaultName(tts_Dane_Terminarza));
    if (!QFileInfo::exists(plik)) {
        Terminarz().ListaTerminarza.reset();
        Terminarz().PlikTerminarza = plik;
        g_czytanie = {plik, -1, 0, {}};
        return {};
    }
    const qint64 rozmiar = FileSizeByName(plik);
    const TDateTime data = GetFileDate(plik);
    if (plik == g_czytanie.plik && rozmiar == g_czytanie.rozmiar && data == g_czytanie.data) return g_czytanie.blad;
    g_czytanie = {plik, rozmiar, data, {}};
    try {
        tQmvStream strumien;
        strumien.LoadFromFile(plik);
        std::unique_ptr<tQmvGenericLIst> lista(new tQmvGenericLIst(QmvBlank));
        lista->Load(strumien);
        Terminarz().ListaTerminarza = std::move(lista);
        Terminarz().PlikTerminarza = plik;
    } catch (const std::exception& e) {
        g_czytanie.blad = QStringLiteral("Nie mogę odczytać terminarza (") + TekstZewnetrznyNaHtml(plik) +
                          QStringLiteral("): ") + TekstZewnetrznyNaHtml(QString::fromUtf8(e.what()));
        qCWarning(lcKosztomierz) << "planner entries not read:" << plik << e.what();
    }
    return g_czytanie.blad;
}

int ListaZadanDnia(TStringList& Lines, bool Notatki, bool Zadania, bool KasaZaplacona, TDateTime Data, bool Wplywy,
                   bool DoZaplaty, bool Wazne, bool NieWazne, bool Pilne, bool NiePilne, bool Zrobione,
                   bool NieZrobione) {
    using namespace zapamietak;
    const int ile = FiltrujWpisyDnia(Notatki, Zadania, KasaZaplacona, Data, Wplywy, DoZaplaty, Wazne, NieWazne, Pilne,
                                     NiePilne, Zrobione, NieZrobione);
    // The scratch list is anyone's: its entries are taken out at once.
    const std::vector<QmvPersistent*> wpisy = TempList().Entries();
    for (QmvPersistent* p : wpisy)
        if (auto* wpis = dynamic_cast<TTerminarzItem*>(p)) Lines.AddObject(OpisWpisuHtml(*wpis, 0), wpis);
    return ile;
}

QString ZadaniaNaDzis() {
    const QString blad = CzytajTerminarz();
    TStringList linie;
    const int ile = ListaZadanDnia(linie, false, true, true, Date(), true, true, true, true, true, true, false, true);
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
    if (!blad.isEmpty()) tekst += QStringLiteral("<br>") + blad;
    return tekst;
}

}  // namespace kosztomierz
