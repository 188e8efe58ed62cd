/*
 * Makes weekly small copies and emergency copies of data files, keeps the settings that steer them
 * and picks the backup folder. Settings move between the store and the global UstawieniaKopii,
 * which the copy and folder functions read directly, so a change there takes effect at once. A
 * small copy goes beside its source under a name built from the date; once it exists, old copies
 * of the same file can be cleared. Failures in the copy paths are logged or shown in a box and
 * come back as false instead of an exception.
 */
#include "base/KopieZapasowe.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "base/BaseLog.h"
#include "base/DataFileKinds.h"
#include "base/QmvApp.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

// Starts with the defaults of the struct and an empty path, which FolderKopiiZapasowych treats as
// unusable and replaces with the default folder.
TUstawieniaKopii UstawieniaKopii;

namespace {

// Reading and writing share these value names; with a text changed here, a value saved under the
// old one is no longer found.
const QString kWykonujDuze = QStringLiteral("Wykonuj duże kopie");
const QString kKasujDuzeAuto = QStringLiteral("Kasuj duże kopie automatycznie");
const QString kKasujDuzeZapytaj = QStringLiteral("Kasuj duże kopie zapytaj");
const QString kDuzeCoDni = QStringLiteral("Duże kopie co dni");
const QString kKasujDuzePoDniach = QStringLiteral("Kasuj duże kopie po dniach");
const QString kSciezka = QStringLiteral("Ścieżka kopii zapasowych");
const QString kWykonujMale = QStringLiteral("Wykonuj małe kopie");
const QString kKasujMaleAuto = QStringLiteral("Kasuj małe kopie automatycznie");
const QString kKasujMalePoDniach = QStringLiteral("Kasuj małe kopie po dniach");

// The default passes through the same TAK/NIE text as a stored value. A stored text that JestTak
// does not know gives false, not the default.
bool readFlag(const QString& name, bool def) { return JestTak(ReadSettingString(SekcjaKopii, name, TakNie(def))); }

// Keeps the trailing "/", so a file name can be appended directly; a bare name gives an empty
// folder.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QString() : path.left(slash + 1);
}

QString nameOf(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

// Removes the small copies of a file that are at least the set number of days old, except
// the one just made, and reports what it did.
void usunStareMaleKopie(const QString& plik, const QString& kopia) {
    // The folder is made absolute, as MalaKopiaZapasowa does for the source, so the paths built
    // below can be compared with kopia.
    const QString folder = folderOf(qmvpaths::absoluteFromCurrent(plik));
    const TDateTime today = Date();
    int count = 0;
    qint64 total = 0;
    // "Kopia * " + the file's name, the name taken as it stands: a '*' or '?' in it is no
    // wildcard. A long name is shortened in its copies' names as NazwaMalejKopii shortens it.
    const QString koniec = u' ' + nameOf(plik);
    const int limit = qmvfs::longestName(folder);
    for (const QString& name : qmvfs::listFolder(folder, QStringLiteral("Kopia *"), qmvfs::listFiles)) {
        // The length test stops the space after "Kopia" from serving also as the space before the
        // name. For "x.dat", the file "Kopia x.dat" has 11 characters where 12 are needed, so it
        // is not taken for a copy, while "Kopia 2423 x.dat" is.
        const bool of = (name.size() >= 6 + koniec.size() && name.endsWith(koniec, Qt::CaseInsensitive)) ||
                        qmvfs::fittedHead(limit, name, koniec, QString()) >= 6;
        if (!of) continue;
        // A "Kopia yymmdd-hhnnss …" file keeps a file a restored copy replaced: not a small copy.
        static const QRegularExpression zachowany(QStringLiteral("^Kopia \\d{6}-\\d{6}( \\(\\d+\\))? "));
        if (zachowany.match(name).hasMatch()) continue;
        const QString path = folder + name;
        // The copy of this run is spared whatever its date, so the clean-up cannot undo the backup
        // it follows.
        if (path.toLower() == kopia.toLower()) continue;
        // The difference is in days: with a limit of 21, a difference of 20 keeps the copy and 21
        // lets it go.
        if (today - GetFileDate(path) < UstawieniaKopii.KasujMaleKopiePoDniach) continue;
        // The size has to be read before the file is removed.
        const qint64 size = FileSizeByName(path);
        if (qmvfs::removeFile(path)) {
            ++count;
            total += size > 0 ? size : 0;
        } else {
            PokazKomunikat(QStringLiteral("Nie udało się usunąć pliku!") + CRLF + path);
        }
    }
    // Nothing is reported when the removed files held no bytes. A kB is 1000 bytes here, rounded
    // down: 2500 bytes show as 2.
    if (count > 0 && total > 0)
        PokazKomunikat(QStringLiteral("Usunąłem stare, niepotrzebne kopie zapasowe.") + CRLF +
                       QStringLiteral("Liczba usuniętych plików: ") + QString::number(count) + CRLF +
                       QStringLiteral("Zaoszczędziłem ogółem: ") + QString::number(total / 1000) +
                       QStringLiteral(" kB"));
}

}  // namespace

QString TakNie(bool b) { return b ? QStringLiteral("TAK") : QStringLiteral("NIE"); }

// The whole text has to match: an empty text, or a word with spaces around it, is false. TakNie's
// "TAK" is among the accepted words, so a written flag reads back unchanged.
bool JestTak(const QString& s) {
    for (const char* w : {"tak", "1", "yes", "ok", "true", "prawda"})
        if (s.compare(QLatin1String(w), Qt::CaseInsensitive) == 0) return true;
    return false;
}

namespace {

// A message in the system's box under the program's title, with no countdown.
WarningRequest komunikatSystemowy(const QString& tekst, bool informacja) {
    WarningRequest r;
    r.caption = ApplicationTitle();
    SplitWarning(tekst, r.header, r.body);
    r.seconds = -1;
    r.systemBox = true;
    r.information = informacja;
    return r;
}

}  // namespace

// Any result other than OK, such as closing the box, counts as a refusal.
bool PytajOkAnuluj(const QString& tekst) {
    return CurrentWarningService()->showDialog(komunikatSystemowy(tekst, false)) == mrOK;
}

void PokazKomunikat(const QString& tekst) { CurrentWarningService()->showDialog(komunikatSystemowy(tekst, true)); }

void WczytajUstawieniaKopii() {
    TUstawieniaKopii& u = UstawieniaKopii;
    u.WykonujDuzeKopie = readFlag(kWykonujDuze, true);
    u.KasujDuzeKopieAutomatycznie = readFlag(kKasujDuzeAuto, false);
    u.KasujDuzeKopieZapytaj = readFlag(kKasujDuzeZapytaj, true);
    u.DuzeKopieCoDni = ReadSettingInt(SekcjaKopii, kDuzeCoDni, 14);
    u.KasujDuzeKopiePoDniach = ReadSettingInt(SekcjaKopii, kKasujDuzePoDniach, 21);
    // The default argument is evaluated before the read, even when a path is stored. The call
    // therefore works with the path still in memory, and it can create the default folder and set
    // the current one.
    u.SciezkaKopiiZapasowych = ReadSettingString(SekcjaKopii, kSciezka, FolderKopiiZapasowych());
    u.WykonujMaleKopie = readFlag(kWykonujMale, true);
    u.KasujMaleKopieAutomatycznie = readFlag(kKasujMaleAuto, false);
    u.KasujMaleKopiePoDniach = ReadSettingInt(SekcjaKopii, kKasujMalePoDniach, 21);
}

void ZapiszUstawieniaKopii() {
    const TUstawieniaKopii& u = UstawieniaKopii;
    WriteSettingString(SekcjaKopii, kWykonujDuze, TakNie(u.WykonujDuzeKopie));
    WriteSettingString(SekcjaKopii, kKasujDuzeAuto, TakNie(u.KasujDuzeKopieAutomatycznie));
    WriteSettingString(SekcjaKopii, kKasujDuzeZapytaj, TakNie(u.KasujDuzeKopieZapytaj));
    WriteSettingInt(SekcjaKopii, kDuzeCoDni, u.DuzeKopieCoDni);
    WriteSettingInt(SekcjaKopii, kKasujDuzePoDniach, u.KasujDuzeKopiePoDniach);
    WriteSettingString(SekcjaKopii, kSciezka, u.SciezkaKopiiZapasowych);
    WriteSettingString(SekcjaKopii, kWykonujMale, TakNie(u.WykonujMaleKopie));
    WriteSettingString(SekcjaKopii, kKasujMaleAuto, TakNie(u.KasujMaleKopieAutomatycznie));
    WriteSettingInt(SekcjaKopii, kKasujMalePoDniach, u.KasujMaleKopiePoDniach);
}

QString DomyslnyFolderKopii() { return DefaultDataDir() + QStringLiteral("Kopie zapasowe/"); }

// Tries the candidates in order, each only if the one before is not an existing folder. The result
// of mkpath is not needed, as the next test looks at the folder itself. If even the program's
// folder fails the test, its path is still returned, but the current folder stays as it was.
QString FolderKopiiZapasowych() {
    QString folder = UstawieniaKopii.SciezkaKopiiZapasowych;
    auto usable = [](const QString& f) {
        return !f.isEmpty() && QFileInfo(qmvpaths::absoluteFromCurrent(f)).isDir();
    };
    if (!usable(folder)) {
        folder = DomyslnyFolderKopii();
        QDir().mkpath(folder);
    }
    if (!usable(folder)) folder = GetMyDocumentsDir();
    if (!usable(folder)) folder = qmvpaths::programDir();
    if (usable(folder)) qmvpaths::setCurrentDir(folder);
    return qmvpaths::withSlash(folder);
}

// The index counts sevenths of a month, not calendar weeks: days 1 to 6 add 0, 7 to 13 add 1, and
// 28 to 31 add 4. As the month counts 7, two months never share an index. For 15 March 2024 it is
// 15 / 7 + 3 * 7 = 23, giving "Kopia 2423 ".
QString NazwaMalejKopii(const QString& plik, TDateTime date) {
    int y, m, d;
    DecodeDate(date, y, m, d);
    const QString head = QStringLiteral("Kopia ") + QString::number(y % 100) + QString::number(d / 7 + m * 7) + u' ';
    return qmvfs::besideFile(plik, head, QString());
}

// Also false when small copies are turned off, the name is empty or the source is not a file.
// przenies matters only when this week's copy exists: the source then takes the copy's place and
// leaves its own name. Otherwise the source is copied and stays.
bool MalaKopiaZapasowa(const QString& plik, bool przenies, bool porzadki) {
    bool result = false;
    QString kopia;
    try {
        const QString source = qmvpaths::absoluteFromCurrent(plik);
        if (!plik.isEmpty() && QFileInfo(source).isFile() && UstawieniaKopii.WykonujMaleKopie) {
            kopia = NazwaMalejKopii(source, Date());
            // The week's copy keeps the file as it was at the week's first save.
            if (!QFileInfo::exists(kopia))
                result = qmvfs::copyFile(source, kopia, false);
            else if (przenies)
                result = qmvfs::removeFile(kopia) && qmvfs::renameFile(source, kopia);
            else
                result = true;
        }
    } catch (...) {
        qCWarning(lcBase) << "The small backup copy of" << plik << "failed:" << ExceptionMessage(std::current_exception());
        result = false;
    }
    // A true result means kopia is filled in, which the clean-up relies on. It also runs when the
    // week's copy was already there. It can open boxes, and is skipped while the application
    // closes down.
    if (result && porzadki && !ApplicationClosingDown() && UstawieniaKopii.KasujMaleKopieAutomatycznie) {
        try {
            usunStareMaleKopie(plik, kopia);
        } catch (...) {
            // The copy was made; a failing clean-up does not stop the save.
            qCWarning(lcBase) << "Deleting the old small backup copies of" << plik
                              << "failed:" << ExceptionMessage(std::current_exception());
        }
    }
    return result;
}

bool AwaryjnaKopiaZapasowa(const QString& plik, QString* kopiaOut) {
    const TDateTime now = Now();
    // Seeded from the current milliseconds, so copies made within one second usually get different
    // numbers, though they can coincide.
    QRandomGenerator random(quint32(DateTimeToMSecs(now)));
    int y, mo, d, h, mi, s, ms;
    DecodeDateTime(now, y, mo, d, h, mi, s, ms);
    const QString folder = DefaultDataDir();
    // At 14:07:09 on 5 March 2024, with 12 drawn, the name begins "_akz_240305_140709_12".
    const QString name = qmvfs::fitName(folder,
                                        QStringLiteral("_akz_") + twoDigits(y % 100) + twoDigits(mo) + twoDigits(d) +
                                            u'_' + twoDigits(h) + twoDigits(mi) + twoDigits(s) + u'_' +
                                            QString::number(random.bounded(79)),
                                        nameOf(plik), QStringLiteral(".akz"));
    const QString kopia = folder + name;
    // The path is handed out before the copy is tried, so the caller has it after a failure too.
    if (kopiaOut) *kopiaOut = kopia;
    try {
        QDir().mkpath(folder);
        if (!qmvfs::copyFile(qmvpaths::absoluteFromCurrent(plik), kopia, true))
            PokazKomunikat(QStringLiteral("Nie udało się wykonać awaryjnej kopii zapasowej!") + CRLF + plik + CRLF +
                           kopia);
    } catch (...) {
        qCWarning(lcBase) << "The emergency copy of" << plik << "to" << kopia
                          << "failed:" << ExceptionMessage(std::current_exception());
    }
    // The answer comes from the disk, not from the result of copyFile.
    return QFileInfo::exists(kopia);
}
