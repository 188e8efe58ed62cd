/*
 * Finds the maker's programs in a source folder, compares them with copies on disk, then copies
 * their files and registers the result. SzukajProgramow fills Programy, the ticks set on its
 * entries decide what ZbierzPliki puts into Pliki and Razem, and Kopiuj works through Pliki. These
 * steps share the fields of one TInstalator and must run in that order; after a tick or a folder
 * changes, the later steps have to run again. KopiujPlik does the work for a single file and
 * leaves the target untouched until its last step, the rename.
 */
#include "maintenance/Instalator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/BledySystemowe.h"
#include "base/DsystemFormat.h"
#include "base/DsystemShell.h"
#include "base/DsystemText.h"
#include "base/QmvClock.h"
#include "base/QmvFiles.h"
#include "base/QmvList.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "maintenance/KonserwacjaLog.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

namespace konserwacja {

namespace {

// Null means write(2). One variable serves the whole process, so a replacement set through
// UstawZapisDoPliku stays in force for every later KopiujPlik until it is set back to null.
TZapisDoPliku g_zapis = nullptr;

const QString CRLF = QStringLiteral("\r\n");

QString html(const QString& text) { return TekstZewnetrznyNaHtml(text); }

// The message of a failed system call, as the system's error reporting words it.
QString komunikatSystemu(int err, const QString& path) {
    // ReportLastError is given 0 and no errno, so the failure is first stored as the last error,
    // turned into its Windows code.
    qmvfs::setLastError(qmvfs::errnoToWindows(err));
    QString text = QString::fromLocal8Bit(std::strerror(err));
    ReportLastError(0, text);
    return text + CRLF + path;
}

// Resolves links, so two names of one file compare equal. canonicalFilePath is empty for a path
// that does not exist; the cleaned absolute path then stands in for it.
QString kanoniczna(const QString& path) {
    const QString c = QFileInfo(path).canonicalFilePath();
    return c.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : c;
}

// Returns true only when all the bytes are written; err is set only on failure. A write may take
// part of the data: if 40000 of 65536 bytes go out, the next turn offers the remaining 25536.
bool writeAll(int fd, const char* data, size_t size, int& err) {
    while (size > 0) {
        const long n = g_zapis ? g_zapis(fd, data, size) : long(::write(fd, data, size));
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            // A write that takes nothing sets no errno, and trying again could loop forever, so it
            // counts as a full disk.
            err = ENOSPC;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

bool JestPlikiemProgramu(const QString& path) {
    const QFileInfo fi(path);
    // A module a program loads is not a program.
    if (fi.fileName().endsWith(QLatin1String(".so")) || fi.fileName().contains(QLatin1String(".so."))) return false;
    // QFileInfo follows links, so a link to an executable file counts as well. Folders often carry
    // the execute bit too, and isFile keeps them out.
    return fi.isFile() && (fi.permissions() & QFileDevice::ExeOwner);
}

bool ProgramProducenta(const TNazwaAplikacji& info) {
    return !info.Comments.isEmpty() && info.CompanyName.contains(QStringLiteral("qmv"), Qt::CaseInsensitive);
}

void UstawZapisDoPliku(TZapisDoPliku zapis) { g_zapis = zapis; }

// Works in stages: make the folder, open and check the source, fill a temporary file, give it the
// source's mode and times, flush it, rename it. Once the temporary file exists, any failure goes
// through the one exit that removes it. blad is written only when the result is false.
bool KopiujPlik(const QString& zrodlo, const QString& cel, QString& blad) {
    if (!QFileInfo(zrodlo).isFile()) {
        blad = QStringLiteral("Plik nie istnieje.") + CRLF + zrodlo;
        return false;
    }
    const QFileInfo target(cel);
    const QString folder = target.absolutePath();
    if (!QDir().mkpath(folder)) {
        // mkpath keeps no error: find the part that stops it.
        QString part = folder;
        while (!QFileInfo::exists(part) && part.size() > 1) part = QFileInfo(part).absolutePath();
        // part is now the nearest ancestor that exists. If it is a folder, creating below it was
        // refused; if not, something else blocks the path. For /opt/a/b where /opt/a is a plain
        // file, the search stops at /opt/a and reports ENOTDIR.
        blad = komunikatSystemu(QFileInfo(part).isDir() ? EACCES : ENOTDIR, folder);
        return false;
    }
    // Never waits on a pipe or a device put at the name since it was looked at.
    const int in = ::open(QFile::encodeName(zrodlo).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) {
        blad = komunikatSystemu(errno, zrodlo);
        return false;
    }
    struct stat st {};
    // The check at the top looked at a name; this one looks at the opened file itself, which can
    // no longer be swapped. The same st later supplies the mode and the times.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        blad = QStringLiteral("Plik nie istnieje.") + CRLF + zrodlo;
        return false;
    }
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
    // The temporary file lies in the target's folder because rename cannot cross file systems.
    // mkostemp writes the chosen name over the X letters in tmpl, so tmpl is what the rename and
    // the unlink use afterwards.
    QByteArray tmpl = QFile::encodeName(folder + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
    const int out = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (out < 0) {
        // Saved first, because close may change errno.
        const int e = errno;
        ::close(in);
        blad = komunikatSystemu(e, cel);
        return false;
    }
    int err = 0;
    bool ok = true;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            ok = false;
            break;
        }
        if (n == 0) break;
        if (!writeAll(out, buffer, size_t(n), err)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    // mkostemp creates the file with mode 0600, so the source's bits are put on here. fchmod
    // ignores the umask, which makes the bits match exactly.
    if (ok && ::fchmod(out, st.st_mode & 07777) != 0) ok = false, err = errno;
    if (ok) {
        // Set after the last write, since a write would move the modification time again. The
        // result is not tested: a copy with other times still counts as a copy.
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::futimens(out, times);
    }
    // The data is flushed before the rename, so that after a crash the target's name does not
    // stand for contents that never reached the disk.
    if (ok && ::fsync(out) != 0) ok = false, err = errno;
    // close stands first in the condition so that the descriptor is released after a failure too;
    // its own error counts only when nothing failed earlier.
    if (::close(out) != 0 && ok) ok = false, err = errno;
    // The rename swaps the name in one step. A process running the old program keeps the old file
    // until it ends.
    if (ok && ::rename(tmpl.constData(), QFile::encodeName(cel).constData()) != 0) ok = false, err = errno;
    if (!ok) {
        ::unlink(tmpl.constData());
        blad = komunikatSystemu(err, cel);
        return false;
    }
    return true;
}

// KatalogZrodlowy and KatalogDocelowy stay empty here; the caller must set both before searching
// or collecting. The maker's folder stands before the home folder, and that order decides which
// installed copy is found first.
TInstalator::TInstalator() {
    ProgramBiezacy = ProgramFilePath();
    MiejscaInstalacji = {qmvpaths::makerDir(), qmvpaths::withSlash(QDir::homePath())};
}

// The target folder is searched before the usual places, so a copy that the install would replace
// wins over one elsewhere. A folder that appears twice is searched once.
QString TInstalator::ZnajdzZainstalowany(const QString& sciezka) const {
    const QString name = QFileInfo(sciezka).fileName();
    const QString self = kanoniczna(sciezka);
    QStringList places;
    if (!KatalogDocelowy.isEmpty()) places << qmvpaths::withSlash(KatalogDocelowy);
    for (const QString& p : MiejscaInstalacji)
        if (!places.contains(qmvpaths::withSlash(p))) places << qmvpaths::withSlash(p);
    auto hit = [&](const QString& folder) -> QString {
        const QString candidate = qmvfs::resolveCase(folder + name);
        // Comparing canonical paths keeps a program from being taken as its own installed copy
        // when the source folder is also one of the places, or is reached through a link.
        if (QFileInfo(candidate).isFile() && kanoniczna(candidate) != self) return candidate;
        return QString();
    };
    for (const QString& place : places) {
        if (!QFileInfo(place).isDir()) continue;
        QString found = hit(place);
        if (!found.isEmpty()) return found;
        // Goes one level down and no further. A file directly in the place wins over one in a
        // sub-folder, and the first match ends the search.
        for (const QString& sub : qmvfs::listFolder(place, QStringLiteral("*"), qmvfs::listFolders)) {
            found = hit(place + sub + u'/');
            if (!found.isEmpty()) return found;
        }
    }
    return QString();
}

QString TInstalator::LiniaProgramu(const TProgramDoInstalacji& p) {
    QString line = Formatuj(u"<z>%s</z><b>%s</b> <img src=\"ssys:%s\"> %s • %s",
                            {p.sciezka, html(p.info.ProductName), p.sciezka, html(p.info.Comments),
                             html(p.sciezka)});
    if (p.info.FileDescription != p.info.ProductName) line += QStringLiteral("<br>") + html(p.info.FileDescription);
    if (!p.naDysku.isEmpty()) {
        line += QStringLiteral(" • na dysku jest wersja z ") + html(p.infoNaDysku.Comments);
        if (p.stan == stanTaSama) {
            // Turning the opening tag into a closing one leaves the product name without bold, so
            // a program already present in the same version stands out less than the others.
            line.replace(QStringLiteral("<b>"), QStringLiteral("</b>"));
            line += QStringLiteral("...czyli ta sama!");
        }
    }
    return line;
}

// Rebuilds Programy from the files directly in the source folder. The new entries are all
// unticked, so ZaznaczWedlugStanow has to follow before ZbierzPliki can find anything.
void TInstalator::SzukajProgramow() {
    Programy.clear();
    const QString folder = qmvpaths::withSlash(KatalogZrodlowy);
    for (const QString& name : qmvfs::listFolder(folder, QStringLiteral("*"), qmvfs::listFiles)) {
        TProgramDoInstalacji p;
        p.sciezka = folder + name;
        if (!JestPlikiemProgramu(p.sciezka)) continue;
        GetAppNameInfo(p.sciezka, p.info);
        if (!ProgramProducenta(p.info)) continue;
        p.naDysku = ZnajdzZainstalowany(p.sciezka);
        if (!p.naDysku.isEmpty()) {
            GetAppNameInfo(p.naDysku, p.infoNaDysku);
            // Only equality of the Comments texts is tested, not which is newer: "5.1" against
            // "5.2" and "5.2" against "5.1" both give stanInnaWersja. Without a copy on disk the
            // state keeps its default, stanNowy.
            p.stan = p.infoNaDysku.Comments == p.info.Comments ? stanTaSama : stanInnaWersja;
        }
        // Built last, because the line shows the state and the copy found above.
        p.linia = LiniaProgramu(p);
        Programy.push_back(std::move(p));
    }
}

// Sets the tick of every program from its state, so ticks made by hand before the call are lost.
void TInstalator::ZaznaczWedlugStanow(bool nowe, bool noweWersje, bool juzZainstalowane) {
    for (TProgramDoInstalacji& p : Programy)
        p.zaznaczony = p.stan == stanNowy ? nowe : p.stan == stanInnaWersja ? noweWersje : juzZainstalowane;
}

int TInstalator::ZaznaczoneProgramy() const {
    int n = 0;
    for (const TProgramDoInstalacji& p : Programy) n += p.zaznaczony;
    return n;
}

QString LiczbaPlikow(qint64 n) {
    return OdmianaRzeczownika(QStringLiteral("%d %s"), QStringLiteral("plik"), QStringLiteral("pliki"),
                              QStringLiteral("plików"), n);
}

QString LiczbaProgramow(qint64 n) {
    return OdmianaRzeczownika(QStringLiteral("%d %s"), QStringLiteral("program"), QStringLiteral("programy"),
                              QStringLiteral("programów"), n);
}

bool PozostaloscKompilacji(const QString& nazwa) {
    static const char* const maski[] = {"CMakeLists.txt", "CMakeCache.txt", "*.cmake", "Makefile", "*.ninja",
                                        "compile_commands.json", "*.c", "*.cc", "*.cpp", "*.cxx", "*.h",
                                        "*.hpp", "*.moc", "*.qrc", "*.o", "*.obj", "*.a", "*.d"};
    // This also skips a temporary file that an interrupted KopiujPlik left behind, since those
    // names begin with a dot.
    if (nazwa.startsWith(u'.')) return true;
    for (const char* m : maski)
        if (qmvfs::matchesMask(QString::fromLatin1(m), nazwa)) return true;
    return false;
}

// All the tests come before the first change, so a false result leaves Pliki and Razem as they
// were.
bool TInstalator::DodajPlik(const QString& zrodlo) {
    const QString folder = qmvpaths::withSlash(KatalogZrodlowy);
    // A file under the source folder keeps its relative path: with source /src/, the file
    // /src/a/b.dat goes to a/b.dat in the target. A file from elsewhere keeps only its name.
    const QString rel = zrodlo.startsWith(folder) ? zrodlo.mid(folder.size()) : QFileInfo(zrodlo).fileName();
    // The installer's own files stay behind.
    if (rel.contains(QStringLiteral("instal"), Qt::CaseInsensitive)) return false;
    // Only the maker's: no build leftovers, no program of anyone else.
    if (PozostaloscKompilacji(QFileInfo(zrodlo).fileName())) return false;
    // Only programs are tested for their maker. Modules and data files are not programs by
    // JestPlikiemProgramu and pass without that test.
    const bool program = JestPlikiemProgramu(zrodlo);
    if (program) {
        TNazwaAplikacji info;
        GetAppNameInfo(zrodlo, info);
        if (!ProgramProducenta(info)) return false;
    }
    TPlikDoInstalacji f;
    f.zrodlo = zrodlo;
    f.cel = qmvpaths::withSlash(KatalogDocelowy) + rel;
    f.program = program;
    f.rozmiar = FileSizeByName(zrodlo);
    // A negative size means the size could not be read; added up, it would falsify Razem.
    if (f.rozmiar < 0) return false;
    // The folder scan in ZbierzPliki also meets programs the user left unticked; they are stopped
    // here.
    for (const TProgramDoInstalacji& p : Programy)
        if (p.sciezka == zrodlo && !p.zaznaczony) return false;
    f.linia = Formatuj(u"%s -> %s, %s", {html(zrodlo), html(f.cel), RozmiarSlownie(f.rozmiar, false)});
    // The line holds source, target and size, so it serves as the key for duplicates. Two ticked
    // programs in one folder have that folder scanned twice, and the second pass adds nothing.
    for (const TPlikDoInstalacji& g : Pliki)
        if (g.linia == f.linia) return false;
    Razem += f.rozmiar;
    Pliki.push_back(std::move(f));
    return true;
}

// Uses the ticks and KatalogDocelowy as they are at the call. Razem is reset together with the
// list, because DodajPlik only ever adds to it.
void TInstalator::ZbierzPliki() {
    Pliki.clear();
    Razem = 0;
    // The modules the programs load at their first use (network, sound) come from beside
    // them with the other files of their folder, and from nowhere else.
    for (const TProgramDoInstalacji& p : Programy) {
        if (!p.zaznaczony) continue;
        DodajPlik(p.sciezka);
        const QString folder = QFileInfo(p.sciezka).absolutePath() + u'/';
        for (const QString& name : qmvfs::listFolder(folder, QStringLiteral("*"), qmvfs::listFiles))
            DodajPlik(folder + name);
    }
}

QString TInstalator::LiniaIle() const {
    const auto programy = std::count_if(Pliki.begin(), Pliki.end(), [](const TPlikDoInstalacji& f) { return f.program; });
    return LiczbaProgramow(programy) + QStringLiteral(", ") + LiczbaPlikow(qint64(Pliki.size())) +
           QStringLiteral(", <b>") + RozmiarSlownie(Razem, false) + QStringLiteral("</b>");
}

// Copies first and registers afterwards. An early return leaves udane false, and files copied up
// to then stay in place. blad can be empty even so, when the user has already been told the
// reason.
TWynikKopiowania TInstalator::Kopiuj(const TOpcjeKopiowania& opcje,
                                     const std::function<void(const TPostepKopiowania&)>& postep) {
    TWynikKopiowania w;
    struct Skopiowany {
        QString cel;
        TNazwaAplikacji info;
    };
    std::vector<Skopiowany> programy;
    qint64 skopiowane = 0;
    for (size_t i = 0; i < Pliki.size(); ++i) {
        const TPlikDoInstalacji& f = Pliki[i];
        TPostepKopiowania stan;
        stan.indeks = int(i) + 1;
        stan.ile = int(Pliki.size());
        // Points into Pliki, so the callback must not change that list while the copy runs.
        stan.plik = &f;
        GetAppNameInfo(f.zrodlo, stan.info);
        // The report goes out before the file is copied, so this counts the bytes of earlier files
        // only: with files of 10 and 30 bytes the calls show 0 and 10 of 40.
        stan.skopiowane = skopiowane;
        stan.razem = Razem;
        if (postep) postep(stan);
        if (!QFileInfo(f.zrodlo).isFile()) {
            w.blad = QStringLiteral("Plik nie istnieje.") + CRLF + f.zrodlo;
            return w;
        }
        const bool exists = QFileInfo::exists(f.cel);
        // MakeFileWritable has told the user why when it refuses.
        if (exists && qmvfs::isReadOnly(f.cel) && !MakeFileWritable(f.cel)) return w;
        // A refusal skips this one file: it is not counted, reported or registered, and the copy
        // as a whole can still succeed.
        if (exists && opcje.potwierdzajZastapienie &&
            !ShowWarningDestructive(QStringLiteral("Czy zastąpić istniejący plik?") + CRLF + f.cel))
            continue;
        if (!KopiujPlik(f.zrodlo, f.cel, w.blad)) return w;
        skopiowane += FileSizeByName(f.cel);
        ++w.skopiowane;
        if (!stan.info.ProductName.isEmpty())
            w.raport << Formatuj(u"- %s, %s  (%s)", {stan.info.ProductName, stan.info.Wersja,
                                                       RozmiarSlownie(FileSizeByName(f.cel), false)});
        // The target is tested, not the source; this works because KopiujPlik carries the execute
        // bit over.
        if (JestPlikiemProgramu(f.cel)) programy.push_back({f.cel, stan.info});
    }

    // Every file is in place: now the system learns of the programs.
    const QString dzien = QString::number(qint64(std::floor(Now())));
    QStringList istniejace;
    GetRegValueNames(HKLM, KluczDeinstalacji, istniejace);
    // Points into programy, which gets no more entries after the copy loop, so the address stays
    // valid.
    const Skopiowany* deinstalator = nullptr;
    for (const Skopiowany& p : programy) {
        const QString name = QFileInfo(p.cel).fileName();
        // A name already registered keeps its first install day when the program is installed
        // again. Adding the new name to the list keeps a second file of that name in this run from
        // overwriting the value.
        if (!istniejace.contains(name, Qt::CaseInsensitive)) {
            WriteRegString(HKLM, KluczDeinstalacji, name, dzien);
            istniejace << name;
        }
        if (!ProgramProducenta(p.info)) continue;
        // The first of the maker's programs is only a fallback; one whose name contains
        // "sprzatator" takes its place. With a.bin, Sprzatator and b.bin copied in that order,
        // Sprzatator is kept.
        if (!deinstalator || name.contains(QStringLiteral("sprzatator"), Qt::CaseInsensitive)) deinstalator = &p;
        QString produkt = p.info.ProductName;
        if (produkt.isEmpty()) produkt = QFileInfo(p.cel).completeBaseName();
        if (opcje.skrotyNaPulpicie && ZapiszSkrotProgramu(TShellFolder::sfDesktop, produkt, p.cel).isEmpty())
            qCWarning(lcKonserwacja) << "installer could not write the desktop shortcut of" << p.cel;
        if (opcje.skrotyWMenu && ZapiszSkrotProgramu(TShellFolder::sfStartMenu, produkt, p.cel).isEmpty())
            qCWarning(lcKonserwacja) << "installer could not write the menu shortcut of" << p.cel;
    }
    if (deinstalator) {
        QString quoted = deinstalator->cel;
        // Backslashes are doubled before the quotes are escaped. In the other order the backslash
        // put before a quote would itself be doubled, and the quote would end the text early.
        quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        WriteRegString(HKLM, KluczDeinstalacjiQmv, QStringLiteral("DisplayName"), NazwaDeinstalacji);
        WriteRegString(HKLM, KluczDeinstalacjiQmv, QStringLiteral("UninstallString"),
                       u'"' + quoted + QStringLiteral("\" /sprzatator"));
    }

    const QString docelowy = qmvpaths::withSlash(KatalogDocelowy);
    // A font already in the target folder is left alone, and one that cannot be copied is only
    // logged, so fonts never make the install fail.
    for (const QString& font : {QStringLiteral("tahoma.ttf"), QStringLiteral("tahomabd.ttf")}) {
        const QString from = qmvfs::resolveCase(qmvpaths::withSlash(KatalogZrodlowy) + font);
        if (!QFileInfo(from).isFile() || QFileInfo::exists(qmvfs::resolveCase(docelowy + font))) continue;
        QString blad;
        if (!KopiujPlik(from, docelowy + font, blad)) qCWarning(lcKonserwacja) << "font not copied:" << blad;
    }
    WriteRegString(HKCU, QmvRegKey, QStringLiteral("Czcionki"), docelowy);
    QStringList instalacje;
    GetRegValueNames(HKLM, KluczInstalacjiQmv, instalacje);
    if (!instalacje.contains(docelowy)) WriteRegString(HKLM, KluczInstalacjiQmv, docelowy, dzien);
    // Set only here, so true means that both the copy loop and the registration were gone through.
    w.udane = true;
    return w;
}

}  // namespace konserwacja
