/*
 * Packs the programs' data files into one dated cabinet, clears out old cabinets and brings single
 * files back from them. PlanowanaDuzaKopia works out from day numbers in the settings whether a
 * backup is due and leaves the work to DuzaKopiaZapasowa. A restore is split over two runs:
 * OdtworzZKopii extracts the picked file to a waiting place and records it in the registry, and
 * DokonczOdtwarzanie, at a later start, swaps it in and drops the record. That registry key is all
 * that ties the two halves together.
 */
#include "maintenance/DuzaKopiaZapasowa.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>

#include "base/DataFileKinds.h"
#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/KopieZapasowe.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvCursors.h"
#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "base/SysFormat.h"
#include "maintenance/KonserwacjaLog.h"
#include "maintenance/cabfiles.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

namespace konserwacja {

namespace {

QString g_ostatnia;
std::function<int()> g_losuj;

// Where the restores that wait are kept: one value per data file, holding its waiting file.
const QString kKluczOdtwarzania = QmvRegKey + QStringLiteral("\\") + SekcjaKopii + QStringLiteral("\\Odtwarzanie");
// DokonczOdtwarzanie works the waiting name out again and compares it with the recorded one, so
// after a change of this suffix the restores already waiting would be dropped.
const QString kRozszerzenieOczekujacego = QStringLiteral(".odtworzenie");

QString nazwaPliku(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Logging is a side matter: an exception from it ends here, so a log that cannot be written does
// not stop the backup.
void loguj(const QString& tekst) {
    try {
        LogToFile(PlikRaportuKopii, tekst);
    } catch (...) {
        qCWarning(lcKonserwacja) << "The backup log was not written:" << ExceptionMessage(std::current_exception());
    }
}

// The date as a whole day number, so it fits an integer setting and ages come from plain
// subtraction.
int dzisiaj() { return int(Date()); }

// The files a big backup holds: plik (when given), then, for a program's backup or without
// plik, the data file of every kind the locator finds (the reference kinds only with wszystkie).
QStringList plikiKopii(const QString& nazwa, const QString& plik, bool wszystkie) {
    QStringList pliki;
    auto dodaj = [&](const QString& p) {
        // Leaves out empty paths, missing files and repeats, so a plik that is also one of the
        // data files goes into the cabinet once, as long as both paths are spelled alike.
        if (!p.isEmpty() && QFileInfo(p).isFile() && !pliki.contains(p)) pliki << p;
    };
    dodaj(qmvpaths::absoluteFromCurrent(plik));
    if (!nazwa.isEmpty() || plik.isEmpty())
        for (int k = 0; k < DataFileKindCount; ++k) {
            const auto kind = TDataFileKind(k);
            if (!wszystkie && IsReferenceDataKind(kind)) continue;
            dodaj(LocateDataFile(kind, DataFileDefaultName(kind)));
        }
    return pliki;
}

void logujBrakPlikow() {
    qCInfo(lcKonserwacja) << "No big backup: no data file in" << qmvpaths::dataDir();
}

// lstat does not follow links, so a symbolic link standing in the waiting place is not taken for a
// regular file.
bool jestZwyklymPlikiem(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// nazwa only chooses the form and does not appear in the result. The leading underscore of the
// other form keeps backups around one file outside MaskaStarychKopii, and so out of the clean-up.
QString NazwaDuzejKopii(const QString& nazwa, const QString& plik, TDateTime chwila) {
    // The quoted underscore is literal text: 31 December 2001, 7:55:00 gives 20011231_075500.
    const QString stempel = FormatDateTime(QStringLiteral("yyyymmdd\"_\"hhnnss"), chwila);
    if (!nazwa.isEmpty()) return QStringLiteral("qmvKopiaZapasowa_") + stempel + QStringLiteral(".cab");
    return QStringLiteral("_qmvKopiaZap_") + nazwaPliku(plik) + u'_' + stempel + QStringLiteral(".cab");
}

QString OstatniaDuzaKopia() { return g_ostatnia; }

void UstawLosowanie(std::function<int()> losuj) { g_losuj = std::move(losuj); }

bool DuzaKopiaZapasowa(const QString& nazwa, const QString& plik, bool pytaj, bool komunikaty, bool usunStare,
                       bool wszystkie) {
    if (!UstawieniaKopii.WykonujDuzeKopie ||
        (pytaj && !PytajOkAnuluj(QStringLiteral("Pora wykonać kopię zapasową. Czy mam ją zrobić teraz?") + CRLF +
                                 QStringLiteral("Kopia zapasowa zajmuje od 250kB do 1.5MB, powstanie w folderze Moje "
                                                "dokumenty i będzie zawierać wszystkie pliki danych, używane przez "
                                                "nasze programy. Zalecamy zrobienie takiej kopii. Zawsze będziesz "
                                                "mógł ją usunąć...")))) {
        // A refusal, or big backups being switched off, stores today as well, so
        // PlanowanaDuzaKopia counts its days from here and does not come back at the next start.
        WriteSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, dzisiaj());
        return false;
    }

    // No cabinet without a file to put in it.
    const QStringList pliki = plikiKopii(nazwa, plik, wszystkie);
    if (pliki.isEmpty()) {
        logujBrakPlikow();
        if (komunikaty)
            ShowInformation(QStringLiteral("Nie wykonano kopii zapasowej - nie ma jeszcze żadnych plików danych do "
                                           "skopiowania.") +
                            CRLF + qmvpaths::dataDir());
        return false;
    }

    TCABFile cab;
    cab.CompressionType = typMSZIP;
    cab.ReplaceExisting = false;
    const QString folder = FolderKopiiZapasowych();
    QString sciezka = folder + NazwaDuzejKopii(nazwa, plik, Now());
    if (QFileInfo::exists(sciezka)) {
        // The stamp is exact to the second, so two backups within one second want the same name.
        // The four characters of ".cab" are cut off and a number goes in before them: with 57
        // drawn, qmvKopiaZapasowa_20011231_075500.cab becomes
        // qmvKopiaZapasowa_20011231_07550057.cab.
        QRandomGenerator los(quint32(DateTimeToMSecs(Now())));
        const QString rdzen = sciezka.chopped(4);
        while (QFileInfo::exists(sciezka))
            sciezka = rdzen + QString::number(g_losuj ? g_losuj() : int(los.bounded(100))) + QStringLiteral(".cab");
    }
    cab.CABFile = sciezka;
    loguj(QStringLiteral("Diruri: ") + sciezka);
    // Asked once more for a file that has appeared under the chosen name since the search above.
    if (QFileInfo::exists(sciezka)) {
        if (komunikaty) ShowInformation(QStringLiteral("Nie mogę wykonać kopii - plik istnieje.") + CRLF + sciezka);
        return false;
    }

    bool wynik = false;
    {
        // The guard lives only in this inner block, so the busy cursor is gone before the outcome
        // is shown.
        CursorGuard kursor(crSAVE);
        loguj(QStringLiteral("Diruri: START"));
        for (const QString& p : pliki) cab.CABFileContents.Add().Name = p;
        try {
            wynik = cab.CreateCAB();
            if (wynik) {
                loguj(QStringLiteral("Diruri: CREATED"));
                // The path and the day are recorded only once the cabinet is written. After a
                // failure the old day stays, so a planned backup remains due.
                g_ostatnia = sciezka;
                WriteSettingString(SekcjaOstatniejKopii, WartoscKopiaZapasowa, sciezka);
                WriteSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, dzisiaj());
            } else {
                loguj(QStringLiteral("Diruri: ERROR"));
            }
        } catch (...) {
            qCWarning(lcKonserwacja) << "The big backup" << sciezka
                                     << "failed:" << ExceptionMessage(std::current_exception());
            // An exception counts like a plain failure: the caller gets false and the user the
            // same message.
            wynik = false;
        }
    }

    if (komunikaty) {
        if (wynik)
            PokazKomunikat(QStringLiteral("Kopia zapasowa została wykonana pomyślnie.") + CRLF + sciezka + CRLF +
                           QStringLiteral("- zajmuje: ") + QString::number(FileSizeByName(sciezka) / 1000) +
                           QStringLiteral(" kB"));
        else
            PokazKomunikat(QStringLiteral("Nie udało się wykonać kopii zapasowej!"));
    }
    // Old backups go only after a new one has succeeded, and the new one is passed along to be
    // spared. With both settings off nothing is removed; with only the asking one on,
    // UsunStareDuzeKopie asks about each file.
    if (usunStare && wynik && (UstawieniaKopii.KasujDuzeKopieAutomatycznie || UstawieniaKopii.KasujDuzeKopieZapytaj))
        UsunStareDuzeKopie(folder, sciezka);
    return wynik;
}

bool PlanowanaDuzaKopia(const QString& nazwa) {
    if (!UstawieniaKopii.WykonujDuzeKopie) return false;
    const int dzis = dzisiaj();
    // -1 stands for a day not stored yet. Without a backup day the count runs from the first
    // start; when that is missing too, this is the first start, so today is stored and no backup
    // is made.
    int od = ReadSettingInt(SekcjaOstatniejKopii, WartoscDataKopii, -1);
    if (od < 0) {
        od = ReadSettingInt(SekcjaOstatniejKopii, WartoscPierwszeUruchomienie, -1);
        if (od < 0) {
            WriteSettingInt(SekcjaOstatniejKopii, WartoscPierwszeUruchomienie, dzis);
            return false;
        }
    }
    // With an interval of 7 and day 37256 stored, day 37262 is too early (6 days) and day 37263 is
    // due.
    if (dzis - od < UstawieniaKopii.DuzeKopieCoDni) return false;
    // Nothing to back up yet is no failure: no cabinet, no message, no backup recorded.
    if (plikiKopii(nazwa, QString(), false).isEmpty()) {
        // Checked here because DuzaKopiaZapasowa also returns false for an empty list, and that
        // would be reported below as a failure.
        logujBrakPlikow();
        return false;
    }
    // An empty nazwa would choose the name form meant for a single file, with no file name to put
    // in it, so the application title stands in. The call asks nothing and shows nothing itself;
    // the one message on failure comes from here.
    const bool wynik = DuzaKopiaZapasowa(nazwa.isEmpty() ? ApplicationTitle() : nazwa, QString(), false, false,
                                         false, false);
    if (!wynik) PokazKomunikat(QStringLiteral("Nie udało się wykonać kopii zapasowej!"));
    return wynik;
}

void UsunStareDuzeKopie(const QString& folder, const QString& oprocz) {
    const TDateTime dzis = Date();
    int ile = 0;
    qint64 razem = 0;
    const QString f = qmvpaths::withSlash(folder);
    for (const QString& nazwa : qmvfs::listFolder(f, MaskaStarychKopii, qmvfs::listFiles)) {
        const QString sciezka = f + nazwa;
        // Compared without regard to letter case, so the fresh backup is spared even when its path
        // is spelled differently.
        if (sciezka.toLower() == oprocz.toLower()) continue;
        // The limit itself is old enough: with 30 days set, a backup aged 29 stays and one aged 30
        // may go.
        if (dzis - GetFileDate(sciezka) < UstawieniaKopii.KasujDuzeKopiePoDniach) continue;
        if (!UstawieniaKopii.KasujDuzeKopieAutomatycznie &&
            !PytajOkAnuluj(QStringLiteral("Czy mam usunąć starą, zapewne zbędną kopię zapasową?") + CRLF +
                           QStringLiteral("nazwa pliku: ") + nazwa + CRLF +
                           QStringLiteral("Uwaga: nie usuwaj tej kopii, jeśli nie jesteś pewien, czy jest zbędna. ") +
                           QStringLiteral("Nazwa pliku zawiera datę wykonania (rok i numer tygodnia), więc od razu "
                                          "zorientujesz się, ") +
                           QStringLiteral("czy jest bardzo stara, czy nie.")))
            continue;
        // Read before the removal, as there is nothing left to measure afterwards.
        const qint64 rozmiar = FileSizeByName(sciezka);
        if (qmvfs::removeFile(sciezka)) {
            ++ile;
            // A size that is not positive adds nothing, so it cannot lower the total shown at the
            // end.
            razem += rozmiar > 0 ? rozmiar : 0;
        } else {
            PokazKomunikat(QStringLiteral("Nie udało się usunąć pliku!") + CRLF + nazwa);
        }
    }
    if (ile > 0 && razem > 0)
        PokazKomunikat(QStringLiteral("Usunąłem stare, niepotrzebne kopie zapasowe.") + CRLF +
                       QStringLiteral("Liczba usuniętych plików: ") + QString::number(ile) + CRLF +
                       QStringLiteral("Zaoszczędziłem ogółem: ") + QString::number(razem / 1000) + QStringLiteral(" kB"));
}

QString NaglowekListyKopii(const QString& folder) {
    return QStringLiteral("Kopie zapasowe dostępne w <b>") + TekstZewnetrznyNaHtml(folder);
}

std::vector<TKopiaNaLiscie> ListaKopii(const QString& folder) {
    std::vector<TKopiaNaLiscie> lista;
    const QString f = qmvpaths::withSlash(folder);
    // The three masks begin with different characters (q, a space, an underscore), so no file is
    // listed twice.
    for (const QString& maska : MaskiDuzychKopii)
        for (const QString& nazwa : qmvfs::listFolder(f, maska, qmvfs::listFiles)) {
            const QString sciezka = f + nazwa;
            // The try sits inside the loop, so a backup that fails to be described loses only its
            // own line.
            try {
                if (!QFileInfo(sciezka).isFile()) continue;
                // Paths are the user's: they go into the text escaped, and a click is taken by
                // the line, never by what its link says.
                const QString s = TekstZewnetrznyNaHtml(sciezka);
                lista.push_back({sciezka, Formatuj(QStringLiteral("%s<br><b>%s, %s</b><z>%s</z> <a href=\"%s\">"
                                                                  "Odtwórz z tej kopii</a>"),
                                                   {s, DataWzgledna(GetFileDate(sciezka)),
                                                    RozmiarSlownie(FileSizeByName(sciezka), false), s, s})});
            } catch (...) {
                qCWarning(lcKonserwacja) << "The backup" << sciezka << "is left out of the list:"
                                         << ExceptionMessage(std::current_exception());
            }
        }
    return lista;
}

TqmvPickItems LinieOdtwarzania(const TCABFile& cab) {
    TqmvPickItems linie;
    // One line per file, in the cabinet's own order: OdtworzZKopii uses the picked line number
    // directly as the index into CABFileContents. Skipping or sorting lines here would restore the
    // wrong file.
    for (int i = 0; i < cab.CABFileContents.Count(); ++i) {
        const TCABFileEntry& e = cab.CABFileContents.Items(i);
        const QString n = TekstZewnetrznyNaHtml(e.Name);
        linie.push_back({Formatuj(QStringLiteral("<b>%s</b><br>    %s - %s<br>     <a href=\"%s\">Odtwórz...</a>"),
                                  {n, FormatujDate(QStringLiteral("d mmmmm yyyy, h:mm"), e.Date),
                                   RozmiarSlownie(e.Size, false), n}),
                         nullptr});
    }
    return linie;
}

QString CelOdtwarzania(const QString& nazwaWKopii) {
    // A bare file name only: a name with a folder is none of the data files.
    if (nazwaWKopii.isEmpty() || nazwaWKopii.contains(u'\\') || nazwaWKopii.contains(u'/')) return QString();
    // Default names of all kinds are tried before any name from the registry, so a file named like
    // one kind's default goes to that kind, even if another kind is registered under the same
    // name. The result is the place the locator gives, which need not carry the default name.
    for (int k = 0; k < DataFileKindCount; ++k) {
        const auto kind = TDataFileKind(k);
        if (DataFileDefaultName(kind).compare(nazwaWKopii, Qt::CaseInsensitive) == 0)
            return LocateDataFile(kind, DataFileDefaultName(kind));
    }
    // A data file kept under a name of its own.
    for (int k = 0; k < DataFileKindCount; ++k) {
        // The full path registered for the kind is returned, although only its last part is
        // compared.
        const QString p = ReadRegValue(HKLM, QmvPathsRegKey, DataFileKindName(TDataFileKind(k)), QString());
        if (!p.isEmpty() && nazwaPliku(p).compare(nazwaWKopii, Qt::CaseInsensitive) == 0) return p;
    }
    return QString();
}

QString PlikOczekujacy(const QString& cel) { return qmvfs::besideFile(cel, QString(), kRozszerzenieOczekujacego); }

std::vector<std::pair<QString, QString>> OczekujaceOdtworzenia() {
    std::vector<std::pair<QString, QString>> lista;
    QStringList nazwy;
    if (!GetRegValueNames(HKCU, kKluczOdtwarzania, nazwy)) return lista;
    // The value's name is the data file and its content the waiting file, so each data file has
    // one record at most: a second restore of the same file before the next start replaces the
    // first.
    for (const QString& cel : nazwy) lista.emplace_back(cel, ReadRegValue(HKCU, kKluczOdtwarzania, cel, QString()));
    return lista;
}

bool OdtworzZKopii(const QString& kabina) {
    if (!ShowWarningPartsDestructive(QStringLiteral("Czy spróbować odtworzyć dane z kopii zapasowej?"), kabina))
        return false;
    // The data as they are now go into a backup of their own first; its outcome does not
    // stop the restore.
    DuzaKopiaZapasowa(QString(), QString(), false, true, false, false);

    TCABFile cab;
    cab.CABFile = kabina;
    // A cabinet that opens but holds no files is treated like a damaged one, since there would be
    // nothing to pick.
    if (!cab.ReadContents() || cab.CABFileContents.Count() == 0) {
        ShowInformation(QStringLiteral("Nie mogę odczytać tej kopii zapasowej - plik jest uszkodzony albo nie jest kopią "
                                       "zapasową.") +
                        CRLF + kabina);
        return false;
    }
    const TqmvPickItems linie = LinieOdtwarzania(cab);
    const int wybrany = PickFromList(&linie, QStringLiteral("Którą bazę danych chcesz odtworzyć?"), kabina, -1);
    // A negative number means that nothing was picked. The restore ends before anything is
    // extracted, though the fresh backup made above stays.
    if (wybrany < 0 || wybrany >= cab.CABFileContents.Count()) return false;

    const QString nazwa = cab.CABFileContents.Items(wybrany).Name;
    const QString cel = CelOdtwarzania(nazwa);
    // Checked before extracting, because without a target there is no place to put the waiting
    // file beside.
    if (cel.isEmpty()) {
        ShowWarning(QStringLiteral("Plik ") + nazwa +
                    QStringLiteral(" nie jest plikiem danych naszych programów - nie wiem, gdzie go odtworzyć."));
        return false;
    }
    const QString oczekujacy = PlikOczekujacy(cel);
    try {
        // A large cabinet takes its time: the windows stay painted meanwhile.
        CursorGuard kursor(crSAVE);
        // Only the waiting file is written here; the data file itself stays as it is until
        // DokonczOdtwarzanie runs.
        ExtractOffThread(cab, [&] { cab.ExtractTo(wybrany, oczekujacy); });
    } catch (const QmvError& e) {
        ShowInformation(QStringLiteral("Nie udało się odtworzyć danych z kopii zapasowej!") + CRLF + kabina + CRLF +
                        e.message());
        return false;
    }
    // Recorded after the extraction, so a failed extraction adds no record for the next start to
    // act on.
    if (!WriteRegString(HKCU, kKluczOdtwarzania, cel, oczekujacy)) {
        // Without a record no later start would look for the waiting file, so it is not left
        // behind.
        qmvfs::removeFile(oczekujacy);
        ShowInformation(QStringLiteral("Nie udało się odtworzyć danych z kopii zapasowej!") + CRLF + kabina + CRLF +
                        QStringLiteral("Nie mogłem zapisać w ustawieniach programu, który plik odtworzyć przy "
                                       "następnym uruchomieniu."));
        return false;
    }
    ShowInformation(QStringLiteral("Plik danych zostanie odtworzony z kopii zapasowej przy następnym uruchomieniu "
                                   "programu.") +
                    CRLF + cel + CRLF +
                    QStringLiteral("Zamknij teraz program (a także drugi program, jeśli jest uruchomiony) i uruchom go "
                                   "ponownie. Obecna wersja pliku zostanie zachowana jako \"Kopia ") +
                    nazwaPliku(cel) + QStringLiteral("\"."));
    return true;
}

void DokonczOdtwarzanie() {
    const auto lista = OczekujaceOdtworzenia();
    if (lista.empty()) return;
    QStringList odtworzone, nieudane;
    for (const auto& [cel, oczekujacy] : lista) {
        // Only a pair of our own making, and a plain file waiting.
        if (oczekujacy != PlikOczekujacy(cel) || !jestZwyklymPlikiem(oczekujacy)) {
            // The recorded path has to equal what PlikOczekujacy gives for this target, so a
            // changed registry value cannot bring some other file in. The pair is skipped and the
            // remaining ones go on.
            qCWarning(lcKonserwacja) << "A restore of" << cel << "is dropped: no file waits in" << oczekujacy;
            continue;
        }
        // Stays empty when there was no data file to keep; the success message then names no
        // previous version.
        QString kopia;
        try {
            if (QFileInfo::exists(cel)) {
                kopia = KopiaZapasowaPliku(cel);
                // An empty result means that no copy was made. Throwing sends it down the same
                // path as a real exception, so the current file is not replaced without a copy of
                // it.
                if (kopia.isEmpty()) throw QmvError(QStringLiteral("Kopia ") + nazwaPliku(cel));
            }
        } catch (...) {
            qCWarning(lcKonserwacja) << "The copy of" << cel << "before its restore failed:"
                                     << ExceptionMessage(std::current_exception());
            // The data file is left untouched, and the message names the waiting file, so the user
            // can still reach the restored data.
            nieudane << cel + CRLF + QStringLiteral("(nie udało się zachować obecnej wersji pliku; dane z kopii "
                                                     "czekają w pliku ") +
                            oczekujacy + u')';
            continue;
        }
        // Reached only with the current version copied or with no data file there at all, so a
        // swap does not cost the user the only copy.
        if (ZamienPlik(oczekujacy, cel))
            odtworzone << cel + (kopia.isEmpty() ? QString() : CRLF + QStringLiteral("(poprzednia wersja: ") + kopia + u')');
        else
            nieudane << cel + CRLF + QStringLiteral("(dane z kopii czekają w pliku ") + oczekujacy + u')';
    }
    // The whole key goes whatever the outcome, so a failed restore is not tried again at each
    // start. Its waiting file is not deleted here, which is why the message below gives its path.
    DeleteRegKey(HKCU, kKluczOdtwarzania);
    if (!odtworzone.isEmpty())
        ShowInformation(QStringLiteral("Dane zostały odtworzone z kopii zapasowej:") + CRLF + odtworzone.join(CRLF));
    if (!nieudane.isEmpty())
        ShowInformation(QStringLiteral("!Nie udało się odtworzyć danych z kopii zapasowej:") + CRLF + nieudane.join(CRLF));
}

}  // namespace konserwacja
