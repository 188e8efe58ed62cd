/*
 * Finds the maker's programs, shortcuts, backup copies and data files through the registered
 * paths, lets a choice tick them, then deletes the ticked ones and clears the registry after them.
 * The Szukaj methods fill the lists, the Zaznacz methods set the ticks in them, Podsumowanie turns
 * the ticks into paths and Usun judges each path again before deleting it. Usun knows a kept copy
 * only by KopieAwaryjne, so SzukajKopiiAwaryjnych has to run first. Permission to delete is read
 * from the registered paths at that moment, so the Zapomnij methods belong after Usun; they also
 * look at the disk to see what is gone.
 */
#include "maintenance/Sprzatator.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "base/DataFileKinds.h"
#include "base/DsystemDates.h"
#include "base/DsystemFormat.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/NazwaAplikacji.h"
#include "base/QmvApp.h"
#include "base/QmvClock.h"
#include "base/QmvFiles.h"
#include "base/QmvList.h"
#include "base/QmvRegistry.h"
#include "base/SaveLedger.h"
#include "controls/FileFind.h"
#include "maintenance/Instalator.h"
#include "maintenance/KonserwacjaLog.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"
#include "platform/QmvShellLink.h"

namespace konserwacja {

namespace {

QString html(const QString& text) { return TekstZewnetrznyNaHtml(text); }

// Qt gives an empty canonical path for a file that does not exist, so the cleaned absolute path
// stands in. Paths of deleted or never present files can thus still be compared, though links in
// them are then not resolved.
QString kanoniczna(const QString& path) {
    const QFileInfo fi(path);
    const QString c = fi.canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(fi.absoluteFilePath()) : c;
}

QString folderOf(const QString& path) { return QFileInfo(path).absolutePath() + u'/'; }

bool jestDanymi(const QString& name) { return name.contains(QStringLiteral("tts"), Qt::CaseInsensitive); }

// Lists are compared by the exact text of the path, so a caller must build its paths the same way
// each time for a repeat to be noticed.
bool listed(const TListaSprzatania& lista, const QString& path) {
    return std::any_of(lista.begin(), lista.end(), [&](const TPozycjaSprzatania& p) { return p.sciezka == path; });
}

// More than 7 days before today.
bool starszyNizTydzien(TDateTime data) { return data > 0 && data < Date() - 7; }

bool istnieje(const QString& path) { return QFileInfo(path).isFile(); }

// A path by its folder, resolved, and its own name: a link is where it lies.
QString miejsce(const QString& path) {
    // Only the folder is resolved, so the result is the same before and after the file itself is
    // deleted. ZapomnijSciezki needs this to match a registered value with a file that is gone.
    const QFileInfo fi(path);
    return kanoniczna(fi.absolutePath()) + u'/' + fi.fileName();
}

// A key that exists and holds nothing.
bool pustyKlucz(TRegRoot root, const QString& key) {
    // Both reads must succeed: a key that cannot be read does not count as empty, and so is not
    // deleted by the callers.
    QStringList values, keys;
    return GetRegValueNames(root, key, values) && values.isEmpty() && GetRegKeyNames(root, key, keys) && keys.isEmpty();
}

// Inside a folder (the folder itself or below it); both canonical.
bool wewnatrz(const QString& path, const QString& folder) {
    // The slash after the folder keeps a neighbour with a longer name out: /home/a/Menu takes in
    // /home/a/Menu/x but not /home/a/Menu2/x. The root already ends in a slash, and adding another
    // would match nothing, hence its own case. Only the folder is resolved here; the path must
    // arrive resolved.
    const QString f = kanoniczna(folder);
    return !f.isEmpty() && (path.startsWith(f + u'/') || (f == u"/" && path.startsWith(f)));
}

}  // namespace

// These are starting values in public fields, which a caller can replace before a search. An empty
// ProgramBiezacy means no program is left out as the running one, and an empty shortcut folder is
// passed over.
TSprzatator::TSprzatator() {
    ProgramBiezacy = ProgramFilePath();
    FolderySkrotow = {ShellFolderPath(TShellFolder::sfDesktop), ShellFolderPath(TShellFolder::sfStartMenu)};
}

// A whole name must match, without regard to case, or fit the mask of the copies. The answer
// decides which unregistered data files get ticked and which leftovers count as the maker's.
bool TSprzatator::ZnanaNazwaDanych(const QString& fileName) {
    for (int k = 0; k < DataFileKindCount; ++k)
        if (fileName.compare(QString::fromUtf16(DataFileDefaultNames[k]), Qt::CaseInsensitive) == 0) return true;
    return qmvfs::matchesMask(QStringLiteral("kopia*.dat"), fileName);
}

// The choice between the two roots is made for the list as a whole: a single name in HKLM is
// enough for names held only in HKCU not to be returned. Zarejestrowana, in contrast, falls back
// for each value.
QStringList TSprzatator::NazwyZarejestrowane() const {
    QStringList names;
    GetRegValueNames(HKLM, QmvPathsRegKey, names);
    if (names.isEmpty()) GetRegValueNames(HKCU, QmvPathsRegKey, names);
    return names;
}

// An empty value in HKLM counts as absent, so it does not hide a filled one in HKCU. An empty
// result means the name has no usable path, and callers skip it.
QString TSprzatator::Zarejestrowana(const QString& name) const {
    const QString v = ReadRegValue(HKLM, QmvPathsRegKey, name, QString());
    return v.isEmpty() ? ReadRegValue(HKCU, QmvPathsRegKey, name, QString()) : v;
}

// The value names under the key are themselves the folder paths; the data of the values is not
// read. Folders no longer on disk are dropped and the rest made canonical, since SzukajProgramow
// compares them with canonical folders.
QStringList TSprzatator::FolderyInstalacji() const {
    QStringList foldery;
    GetRegValueNames(HKLM, KluczInstalacjiQmv, foldery);
    // An install of an earlier installer left only the fonts' folder.
    const QString czcionki = ReadRegValue(HKCU, QmvRegKey, QStringLiteral("Czcionki"), QString());
    if (!czcionki.isEmpty()) foldery << czcionki;
    QStringList wynik;
    for (const QString& f : foldery)
        if (!f.isEmpty() && QFileInfo(f).isDir()) wynik << kanoniczna(f);
    return wynik;
}

void TSprzatator::SzukajProgramow() {
    Programy.clear();
    const QStringList instalacje = FolderyInstalacji();
    // The running program is compared in canonical form, so it is left out of the list even when
    // its registered path leads through a link.
    const QString self = ProgramBiezacy.isEmpty() ? QString() : kanoniczna(ProgramBiezacy);
    for (const QString& name : NazwyZarejestrowane()) {
        // The try block is inside the loop so that one value that throws costs only its own line;
        // the search goes on with the next name.
        try {
            const QString path = Zarejestrowana(name);
            if (path.isEmpty() || !JestPlikiemProgramu(path) || kanoniczna(path) == self || listed(Programy, path))
                continue;
            TNazwaAplikacji info;
            GetAppNameInfo(path, info);
            TPozycjaSprzatania p;
            p.sciezka = path;
            p.rozmiar = FileSizeByName(path);
            p.data = GetFileDate(path);
            // Installed means lying directly in a recorded folder: with /opt/q recorded, /opt/q/a
            // counts and /opt/q/sub/a does not. Both ways of ticking programs depend on this flag.
            p.zainstalowany = instalacje.contains(kanoniczna(QFileInfo(path).absolutePath()));
            p.linia = Formatuj(u"<b>%s</b> z %s w %s<br>%s <b>(%s)</b><br>%s<z>%s</z>",
                               {html(info.Nazwa), html(info.Comments), html(path), html(info.FileDescription),
                                RozmiarSlownie(std::max<qint64>(p.rozmiar, 0), false),
                                p.zainstalowany ? QStringLiteral("ostatnio instalowany: ") + DataWzgledna(p.data)
                                                : QStringLiteral("nie instalowany przez instalator"),
                                path});
            Programy.push_back(std::move(p));
        } catch (const std::exception& e) {
            qCWarning(lcKonserwacja) << "uninstaller skipped the program value" << name << e.what();
        }
    }
}

// Walks each shortcut folder with its sub-folders and keeps the links that load and lead to a
// program of the maker. A link that cannot be loaded is not listed, because its target cannot be
// judged.
void TSprzatator::SzukajSkrotow() {
    Skroty.clear();
    for (const QString& folder : FolderySkrotow) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) continue;
        TFileSearch search;
        search.SearchFile = qmvpaths::withSlash(folder) + QStringLiteral("*") + qmvlink::kLinkExt;
        search.RecurseSubFolders = true;
        search.OnChangeFolder = [this](const QString& f, const TSearchRec&) {
            if (SplashText) SplashText(QStringLiteral("Wyszukuję skróty... ") + f);
        };
        search.OnFileFind = [this](const QString& f, const TSearchRec& rec) {
            // The test is on the folder's path, so a shortcut lying in a recycle or trash folder
            // is not offered, whatever its own name.
            if (f.contains(QStringLiteral("recycle"), Qt::CaseInsensitive) ||
                f.contains(QStringLiteral("trash"), Qt::CaseInsensitive))
                return;
            const QString path = f + rec.Name;
            if (!istnieje(path) || listed(Skroty, path)) return;
            qmvlink::LinkData link;
            if (!qmvlink::load(path, link)) return;
            // The text of the target is tested first, which spares reading program information for
            // unrelated links. The company name then decides, as a path may contain these letters
            // by chance.
            if (!link.target.contains(QStringLiteral("qmv"), Qt::CaseInsensitive)) return;
            TNazwaAplikacji info;
            GetAppNameInfo(link.target, info);
            if (!info.CompanyName.contains(QStringLiteral("qmv"), Qt::CaseInsensitive)) return;
            TPozycjaSprzatania p;
            p.sciezka = path;
            p.cel = link.target;
            p.rozmiar = FileSizeByName(path);
            p.data = GetFileDate(path);
            p.linia = Formatuj(u"<b>%s</b>  w %s<br>wskazuje na: %s<br>%s %s z %s<z>%s</z>",
                               {html(info.ProductName), html(f), html(link.target), html(info.ProductName),
                                html(info.Wersja), html(info.Comments), path});
            Skroty.push_back(std::move(p));
        };
        search.StartSearch();
    }
}

// Takes the folder of each registered data file and lists the copies lying directly in it. Several
// names often share a folder, so a path already listed is passed over; a file whose size cannot be
// read is left out.
void TSprzatator::SzukajKopii() {
    Kopie.clear();
    for (const QString& name : NazwyZarejestrowane()) {
        if (!jestDanymi(name)) continue;
        const QString value = Zarejestrowana(name);
        if (value.isEmpty()) continue;
        const QString folder = folderOf(value);
        for (const QString& file : qmvfs::listFolder(folder, QStringLiteral("kopia*.dat"), qmvfs::listFiles)) {
            const QString path = folder + file;
            if (listed(Kopie, path)) continue;
            TPozycjaSprzatania p;
            p.sciezka = path;
            p.rozmiar = FileSizeByName(path);
            p.data = GetFileDate(path);
            if (p.rozmiar < 0) continue;
            p.linia = Formatuj(u"%s<br>%s, %s<z>%s</z>",
                               {html(path), DataWzgledna(p.data), RozmiarSlownie(p.rozmiar, false), path});
            Kopie.push_back(std::move(p));
        }
    }
}

// Gathers paths first and builds the lines afterwards, so that a file reached both by its
// registered value and by the scan of its folder gives one line.
void TSprzatator::SzukajBazDanych() {
    Bazy.clear();
    struct Found {
        QString path;
        bool registered;
    };
    std::vector<Found> found;
    // The first entry for a path wins, so the registered files must be added before the folder
    // scan. In the other order a registered file would be marked unregistered, and ZaznaczZbedne
    // would tick it as unused if its name is known.
    auto add = [&](const QString& path, bool registered) {
        for (const Found& f : found)
            if (f.path == path) return;
        found.push_back({path, registered});
    };
    const QStringList names = NazwyZarejestrowane();
    for (const QString& name : names)
        if (jestDanymi(name)) {
            const QString value = Zarejestrowana(name);
            if (!value.isEmpty() && istnieje(value)) add(QDir::cleanPath(value), true);
        }
    // This pass looks in the folders of all registered names, not just those of data files, so
    // data lying beside a program is found too. Copies are left to SzukajKopii.
    for (const QString& name : names) {
        const QString value = Zarejestrowana(name);
        if (value.isEmpty()) continue;
        const QString folder = folderOf(value);
        for (const QString& file : qmvfs::listFolder(folder, QStringLiteral("*.dat"), qmvfs::listFiles))
            if (!file.contains(QStringLiteral("kopia"), Qt::CaseInsensitive)) add(QDir::cleanPath(folder + file), false);
    }
    // Case is ignored first, so a.dat comes before B.dat. Paths that differ only in case are then
    // ordered by their exact text, which keeps the order the same from run to run.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        const int c = a.path.compare(b.path, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.path < b.path;
    });
    for (const Found& f : found) {
        const QFileInfo fi(f.path);
        TPozycjaSprzatania p;
        p.sciezka = f.path;
        p.zarejestrowana = f.registered;
        p.znanaNazwa = ZnanaNazwaDanych(fi.fileName());
        p.rozmiar = FileSizeByName(f.path);
        p.data = GetFileDate(f.path);
        p.linia = (f.registered ? QStringLiteral("*") : QString()) +
                  Formatuj(u"<b>%s</b> %s w %s<br>%s, %s <b>(%s)</b><z>%s</z>",
                           {html(fi.fileName()), QString(), html(fi.absolutePath() + u'/'),
                            RozmiarSlownie(std::max<qint64>(p.rozmiar, 0), false), DataDlugaZDniem(p.data),
                            DataWzgledna(p.data), f.path});
        Bazy.push_back(std::move(p));
    }
}

// Copies in use by a running program go only to KopieUzywane, so they never reach Podsumowanie.
// The others arrive ticked, as no page shows them: Szukaj and Lista do not cover this list, and
// the caller must start this search itself.
void TSprzatator::SzukajKopiiAwaryjnych() {
    KopieAwaryjne.clear();
    KopieUzywane.clear();
    for (const SaveLedger::KeptCopy& k : SaveLedger::instance().keptCopies()) {
        if (k.running) {
            KopieUzywane << k.copy;
            continue;
        }
        TPozycjaSprzatania p;
        p.sciezka = k.copy;
        p.cel = k.file;
        p.rozmiar = k.size;
        p.data = GetFileDate(k.copy);
        p.zaznaczona = true;
        p.linia = k.file.isEmpty()
                      ? Formatuj(u"%s<br>kopia awaryjna, %s", {html(k.copy), RozmiarSlownie(k.size, false)})
                      : Formatuj(u"%s<br>kopia awaryjna pliku <b>%s</b>, %s",
                                 {html(k.copy), html(k.file), RozmiarSlownie(k.size, false)});
        KopieAwaryjne.push_back(std::move(p));
    }
}

void TSprzatator::Szukaj(int strona) {
    switch (strona) {
        case stronaProgramy: SzukajProgramow(); break;
        case stronaSkroty: SzukajSkrotow(); break;
        case stronaKopie: SzukajKopii(); break;
        case stronaBazy: SzukajBazDanych(); break;
        default: break;
    }
}

// Any number other than the first three pages gives Bazy, so a caller must not pass a page without
// a list and expect an empty one.
TListaSprzatania& TSprzatator::Lista(int strona) {
    switch (strona) {
        case stronaProgramy: return Programy;
        case stronaSkroty: return Skroty;
        case stronaKopie: return Kopie;
        default: return Bazy;
    }
}

// Sets each tick anew instead of adding to the user's choice: a line that does not qualify is
// unticked.
void TSprzatator::ZaznaczWszystkie(int strona) {
    for (TPozycjaSprzatania& p : Lista(strona))
        p.zaznaczona = strona == stronaProgramy ? p.zainstalowany
                       : strona == stronaBazy   ? p.zarejestrowana || p.znanaNazwa
                                                : true;
}

void TSprzatator::ZaznaczZbedne(int strona) {
    switch (strona) {
        case stronaProgramy:
        case stronaKopie:
            for (TPozycjaSprzatania& p : Lista(strona)) {
                // The date is read again, since the file may have been written or deleted after
                // the search. With Date() at 45000 the limit is 44993: a file of 44992.9 is
                // ticked, one of exactly 44993 is not. A date of 0 never passes.
                p.data = GetFileDate(p.sciezka);
                p.zaznaczona = istnieje(p.sciezka) && starszyNizTydzien(p.data) &&
                               (strona != stronaProgramy || p.zainstalowany);
            }
            break;
        case stronaSkroty:
            // A shortcut is needless when it no longer loads or when its program is about to go.
            // The second test reads the ticks in Programy, so the programs must be searched and
            // ticked before this page.
            for (TPozycjaSprzatania& s : Skroty) {
                qmvlink::LinkData link;
                s.wczytany = qmvlink::load(s.sciezka, link);
                if (s.wczytany) s.cel = link.target;
                bool naUsuwanyProgram = false;
                for (const TPozycjaSprzatania& p : Programy)
                    if (p.zaznaczona && p.sciezka.compare(s.cel, Qt::CaseInsensitive) == 0) naUsuwanyProgram = true;
                s.zaznaczona = !s.wczytany || naUsuwanyProgram;
            }
            break;
        case stronaBazy:
            for (TPozycjaSprzatania& p : Bazy) p.zaznaczona = !p.zarejestrowana && p.znanaNazwa;
            break;
        default: break;
    }
}

void TSprzatator::Preselekcja(int strona, TWyborSprzatania wybor) {
    // With wywalNiektore neither branch runs and the ticks stay as they are.
    if (wybor == wywalWszystko) ZaznaczWszystkie(strona);
    else if (wybor == wywalZbedne) ZaznaczZbedne(strona);
}

QString TSprzatator::LiniaIle(const TListaSprzatania& lista) {
    int n = 0;
    qint64 bytes = 0;
    for (const TPozycjaSprzatania& p : lista) {
        // Existence and size are taken from the disk, not from the stored entry, so the figure
        // stays right after files have gone. A size of -1 counts as 0 and cannot lower the sum.
        if (!p.zaznaczona || !istnieje(p.sciezka)) continue;
        ++n;
        bytes += std::max<qint64>(FileSizeByName(p.sciezka), 0);
    }
    return Formatuj(u"<b>%d</b> %s, <b>%s</b>",
                    {n, FormaRzeczownika(QStringLiteral("plik"), QStringLiteral("pliki"), QStringLiteral("plików"), n),
                     RozmiarSlownie(bytes, false)});
}

QStringList TSprzatator::Podsumowanie() const {
    QStringList paths;
    for (const TListaSprzatania* l : {&Programy, &Skroty, &Bazy, &Kopie, &KopieAwaryjne})
        for (const TPozycjaSprzatania& p : *l)
            if (p.zaznaczona) paths << p.sciezka;
    return paths;
}

// A kept copy's line is already markup with its paths escaped, so it is returned untouched; a
// plain path still has to be escaped here.
QString TSprzatator::LiniaWPodsumowaniu(const QString& sciezka) const {
    for (const TPozycjaSprzatania& k : KopieAwaryjne)
        if (k.sciezka == sciezka) return k.linia;
    return html(sciezka);
}

// The result is plain text with line breaks, so the paths go in unescaped, unlike those in the
// list lines.
QString TSprzatator::OpisKopiiAwaryjnych(const QStringList& sciezki) const {
    QStringList kopie;
    for (const TPozycjaSprzatania& k : KopieAwaryjne)
        if (sciezki.contains(k.sciezka))
            // The dash holds to its path when the line wraps.
            kopie << QStringLiteral("-\u00A0") + k.sciezka +
                         (k.cel.isEmpty() ? QString() : QStringLiteral(" (kopia pliku ") + k.cel + u')');
    QString opis;
    if (!kopie.isEmpty())
        opis = QStringLiteral("Wśród nich są kopie awaryjne z danymi, których nie ma w plikach, do których "
                              "należą:") +
               CRLF + kopie.join(CRLF);
    const QString uzywane = LiniaKopiiUzywanych();
    if (!uzywane.isEmpty()) opis += (opis.isEmpty() ? QString() : CRLF) + uzywane;
    return opis;
}

QString TSprzatator::LiniaKopiiUzywanych() const {
    if (KopieUzywane.isEmpty()) return QString();
    return QStringLiteral("Kopie awaryjne, których używa działający program, zostają: ") +
           KopieUzywane.join(QStringLiteral(", ")) + u'.';
}

QString TSprzatator::LiniaPodsumowania(const QStringList& sciezki) {
    int n = 0;
    qint64 bytes = 0;
    for (const QString& path : sciezki) {
        if (!istnieje(path)) continue;
        ++n;
        bytes += std::max<qint64>(FileSizeByName(path), 0);
    }
    return Formatuj(u"<b>Czy na pewno usunąć %s, %s</b>", {LiczbaPlikow(n), RozmiarSlownie(bytes, false)});
}

bool TSprzatator::MoznaUsunac(const QString& sciezka) const {
    const QFileInfo fi(sciezka);
    if (sciezka.isEmpty() || fi.isDir() || (!fi.isFile() && !fi.isSymLink())) return false;
    // The folder, resolved, with the file's own name: a link is judged by where it lies.
    const QString path = kanoniczna(fi.absolutePath()) + u'/' + fi.fileName();
    if (fi.fileName().endsWith(qmvlink::kLinkExt, Qt::CaseInsensitive))
        for (const QString& folder : FolderySkrotow)
            if (!folder.isEmpty() && wewnatrz(path, folder)) return true;
    for (const QString& name : NazwyZarejestrowane()) {
        const QString value = Zarejestrowana(name);
        if (!value.isEmpty() && kanoniczna(QFileInfo(value).absolutePath()) == kanoniczna(fi.absolutePath()))
            return true;
    }
    return false;
}

TSprzatator::TWynikUsuwania TSprzatator::Usun(const QStringList& sciezki) const {
    TWynikUsuwania w;
    for (const QString& path : sciezki) {
        // Kept copies are handled before MoznaUsunac because they need not lie in a registered
        // folder. The ledger has the last word: a program started since the search may now be
        // using the copy.
        const bool kopia = std::any_of(KopieAwaryjne.begin(), KopieAwaryjne.end(),
                                       [&](const TPozycjaSprzatania& k) { return k.sciezka == path; });
        if (kopia) {
            const qint64 size = std::max<qint64>(FileSizeByName(path), 0);
            if (!SaveLedger::instance().removeKeptCopy(path)) {
                qCWarning(lcKonserwacja) << "uninstaller left the kept copy" << path
                                         << "(kept by a running program, or not removable)";
                continue;
            }
            qCInfo(lcKonserwacja) << "uninstaller removed the kept copy" << path;
            ++w.pliki;
            w.bajty += size;
            continue;
        }
        if (!MoznaUsunac(path)) {
            if (QFileInfo::exists(path)) qCWarning(lcKonserwacja) << "uninstaller left a path outside its folders:" << path;
            continue;
        }
        if (qmvfs::isReadOnly(path) && !MakeFileWritable(path)) continue;
        // The size is read before the removal, as there is nothing to measure afterwards, but it
        // is added only once the removal has succeeded.
        const qint64 size = std::max<qint64>(FileSizeByName(path), 0);
        if (!qmvfs::removeFile(path)) {
            qCWarning(lcKonserwacja) << "uninstaller could not delete" << path << qmvfs::lastError();
            continue;
        }
        ++w.pliki;
        w.bajty += size;
    }
    return w;
}

// Returns bare file names within the program's folder, the program first. With programs a and b
// beside libqmvx.so, erasing a gives only a, because b still needs the module; without b it gives
// both a and libqmvx.so.
QStringList TSprzatator::PlikiSamousuwania(const QString& program) {
    const QFileInfo self(program);
    const QString folder = self.absolutePath() + u'/';
    QStringList pliki{self.fileName()};
    bool programy = false;
    for (const QString& name : qmvfs::listFolder(folder, QStringLiteral("*"), qmvfs::listFiles))
        programy = programy || (name != self.fileName() && JestPlikiemProgramu(folder + name));
    if (!programy) pliki << qmvfs::listFolder(folder, QStringLiteral("libqmv*.so"), qmvfs::listFiles);
    return pliki;
}

namespace {

// The maker's file: a data file or its copy, a font, a module our programs load, a log, a
// program of the maker.
bool plikProducenta(const QString& path, const QString& name) {
    // The tests by name come first; only a file they do not settle is checked as a program and has
    // its program information read.
    for (const char* n : {"raport.txt", "!Stracone komunikaty.log", "exce.txt"})
        if (name.compare(QString::fromUtf8(n), Qt::CaseInsensitive) == 0) return true;
    if (TSprzatator::ZnanaNazwaDanych(name) || qmvfs::matchesMask(QStringLiteral("tahoma*.ttf"), name) ||
        qmvfs::matchesMask(QStringLiteral("libqmv*.so"), name))
        return true;
    if (!JestPlikiemProgramu(path)) return false;
    TNazwaAplikacji info;
    GetAppNameInfo(path, info);
    return ProgramProducenta(info);
}

// Below this depth a folder is not looked into: it is one foreign entry.
constexpr int kGlebokoscPozostalych = 8;

// Sorts the entries of one folder into ours and foreign, calling itself for sub-folders. The top
// folder is depth 0 and a call at depth 8 goes no deeper; folders met there are reported whole as
// foreign.
void pozostale(const QString& folder, const QStringList& pomijane, int glebokosc, TSprzatator::TPozostale& wynik) {
    const QString f = qmvpaths::withSlash(folder);
    for (const QString& name : qmvfs::listFolder(f, QStringLiteral("*"), qmvfs::listAll)) {
        const QString path = f + name;
        if (pomijane.contains(miejsce(path))) continue;
        const QFileInfo fi(path);
        // A link is never followed.
        if (fi.isSymLink()) {
            wynik.obce << path;
        } else if (fi.isDir() && name.compare(QStringLiteral("Kopie zapasowe"), Qt::CaseInsensitive) == 0) {
            // The backups' folder of the programs' own folder goes when empty.
            if (glebokosc > 0 || !qmvfs::listFolder(path, QStringLiteral("*"), qmvfs::listAll).isEmpty())
                wynik.nasze << path;
        } else if (fi.isDir()) {
            // The sub-folder gets a result of its own so that it can be folded into one line. A
            // folder sub holding only x.txt and y.txt is reported as sub; if it also holds
            // tahoma.ttf, that file goes to ours and x.txt and y.txt are named one by one as
            // foreign.
            TSprzatator::TPozostale w;
            if (glebokosc < kGlebokoscPozostalych) pozostale(path, pomijane, glebokosc + 1, w);
            if (w.nasze.isEmpty()) {
                wynik.obce << path;
            } else {
                wynik.nasze << w.nasze;
                wynik.obce << w.obce;
            }
        } else if (fi.isFile() && plikProducenta(path, name)) {
            wynik.nasze << path;
        } else {
            wynik.obce << path;
        }
    }
}

}  // namespace

// The exceptions are brought to the form the walk compares with, resolved folder plus own name, so
// they match however the caller spelled the folder.
TSprzatator::TPozostale TSprzatator::PozostalePliki(const QString& folder, const QStringList& oprocz) {
    QStringList pomijane;
    for (const QString& p : oprocz)
        if (!p.isEmpty()) pomijane << miejsce(p);
    TPozostale wynik;
    pozostale(folder, pomijane, 0, wynik);
    return wynik;
}

QString TSprzatator::LiniaFolderuZostaje(const QString& folder, const TPozostale& pozostale) {
    if (pozostale.nasze.isEmpty() && pozostale.obce.isEmpty()) return QString();
    QString tekst = QStringLiteral("Folder ") + folder + QStringLiteral(" zostaje, bo są w nim ");
    if (!pozostale.nasze.isEmpty())
        tekst += QStringLiteral("jeszcze pliki naszych programów:") + CRLF + pozostale.nasze.join(CRLF);
    if (!pozostale.obce.isEmpty())
        tekst += (pozostale.nasze.isEmpty() ? QString() : CRLF + QStringLiteral("oraz ")) +
                 QStringLiteral("pliki, które nie należą do naszych programów:") + CRLF + pozostale.obce.join(CRLF);
    return tekst;
}

QString TSprzatator::LiniaUsunietych(const TWynikUsuwania& w) {
    return Formatuj(u"Usunąłem łącznie %s, %s.", {LiczbaPlikow(w.pliki), RozmiarSlownie(w.bajty, false)});
}

void TSprzatator::ZapomnijProgramy(const QStringList& programy) {
    for (const QString& path : programy) {
        if (QFileInfo::exists(path)) continue;
        const QString name = QFileInfo(path).fileName();
        // The install entry is named by the bare file name, so equal names in different folders
        // share it. If /a/prog is deleted but /b/prog is still on disk, the entry stays for the
        // second.
        const bool zostal = std::any_of(programy.begin(), programy.end(), [&](const QString& inny) {
            return QFileInfo(inny).fileName().compare(name, Qt::CaseInsensitive) == 0 && QFileInfo::exists(inny);
        });
        if (!zostal && DeleteRegValue(HKLM, KluczDeinstalacji, name))
            qCInfo(lcKonserwacja) << "uninstaller removed the install entry of" << name;
    }
    QStringList wartosci, klucze;
    if (GetRegValueNames(HKLM, KluczDeinstalacji, wartosci) && wartosci.isEmpty() &&
        GetRegKeyNames(HKLM, KluczDeinstalacji, klucze) && klucze.isEmpty())
        DeleteRegKey(HKLM, KluczDeinstalacji);
}

void TSprzatator::ZapomnijSciezki(const QStringList& usuniete) {
    QStringList gone;
    for (const QString& path : usuniete) {
        const QFileInfo fi(path);
        // For a link exists() answers for its target, so a link with a missing target would look
        // deleted; the isSymLink test keeps it out of the list of files gone.
        if (!path.isEmpty() && !fi.exists() && !fi.isSymLink()) gone << miejsce(path);
    }
    // Both roots are cleaned, since a path may be registered in each, while Zarejestrowana shows
    // only the one that takes precedence.
    for (const TRegRoot root : {HKLM, HKCU}) {
        QStringList names;
        if (!GetRegValueNames(root, QmvPathsRegKey, names)) continue;
        for (const QString& name : names) {
            const QString value = ReadRegValue(root, QmvPathsRegKey, name, QString());
            if (!value.isEmpty() && gone.contains(miejsce(value)) && DeleteRegValue(root, QmvPathsRegKey, name))
                qCInfo(lcKonserwacja) << "uninstaller removed the registered path" << name << value;
        }
        if (pustyKlucz(root, QmvPathsRegKey)) DeleteRegKey(root, QmvPathsRegKey);
    }
}

// Works from the inside out in each root: the registered paths, the other sub-keys, the values,
// and last the maker's key. That key goes only when empty, because remaining paths or the ledger's
// records may still lie below it.
void TSprzatator::ZapomnijUstawienia() {
    for (const TRegRoot root : {HKLM, HKCU}) {
        // A registered path of a file still on disk stays: a later install finds the file.
        QStringList names, keys, values;
        GetRegValueNames(root, QmvPathsRegKey, names);
        for (const QString& name : names) {
            const QString value = ReadRegValue(root, QmvPathsRegKey, name, QString());
            if (value.isEmpty() || !QFileInfo::exists(value)) DeleteRegValue(root, QmvPathsRegKey, name);
        }
        if (pustyKlucz(root, QmvPathsRegKey)) DeleteRegKey(root, QmvPathsRegKey);
        // The save ledger keeps its records below the maker's key and tidies them itself.
        const auto zostaje = [root](const QString& key) {
            // The last part of the key's path is the sub-key's own name, such as "ścieżki" in
            // "Software\QMV\ścieżki". If any registered path was kept above, this stops the loop
            // below from deleting it with its key.
            return key.compare(QmvPathsRegKey.section(u'\\', -1), Qt::CaseInsensitive) == 0 ||
                   (root == HKCU && key.compare(QStringLiteral("Kopie awaryjne"), Qt::CaseInsensitive) == 0);
        };
        GetRegKeyNames(root, QmvRegKey, keys);
        for (const QString& key : keys)
            if (!zostaje(key)) DeleteRegKey(root, QmvRegKey + u'\\' + key);
        GetRegValueNames(root, QmvRegKey, values);
        for (const QString& value : values) DeleteRegValue(root, QmvRegKey, value);
        if (pustyKlucz(root, QmvRegKey)) DeleteRegKey(root, QmvRegKey);
    }
    qCInfo(lcKonserwacja) << "uninstaller removed the programs' settings";
    // Comes after both roots are done, since only then can the store be empty.
    if (RemoveSettingsStoreIfEmpty()) qCInfo(lcKonserwacja) << "uninstaller removed the empty settings store";
}

// The backups' folders go in a first pass over both lists, so a data folder that held nothing but
// an empty "Kopie zapasowe" is itself empty in the second. Folders given only in `foldery` are not
// removed themselves.
void TSprzatator::UsunPusteFoldery(const QStringList& foldery, const QStringList& dane) {
    // rmdir takes only an empty folder: nothing in it is ever lost.
    for (const QString& folder : foldery + dane) {
        if (folder.isEmpty()) continue;
        const QString kopie = qmvfs::resolveCase(qmvpaths::withSlash(folder) + QStringLiteral("Kopie zapasowe"));
        // A link to a folder also passes isDir, so it is ruled out separately and left in place.
        if (QFileInfo(kopie).isDir() && !QFileInfo(kopie).isSymLink() && QDir().rmdir(kopie))
            qCInfo(lcKonserwacja) << "uninstaller removed the empty folder" << kopie;
    }
    for (const QString& folder : dane) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir()) continue;
        if (QDir().rmdir(QDir::cleanPath(folder))) qCInfo(lcKonserwacja) << "uninstaller removed the empty folder" << folder;
    }
}

void TSprzatator::PorzadkujKopieAwaryjne() { SaveLedger::instance().tidyKeptCopies(); }

}  // namespace konserwacja
