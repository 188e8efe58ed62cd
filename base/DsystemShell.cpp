/*
 * Joins the program to the desktop around it: web links, the clipboard, program and data paths,
 * file copies and moves, waiting, shortcuts and autostart. Shortcut work runs from a product name
 * to a file name, then to a full path in a shell folder, and ends in loading or saving through
 * qmvlink. The path that shortcuts point to comes from ProgramFilePath, whose override is the only
 * mutable state kept here, so SetProgramFilePath has to be called before the shortcut checks to
 * affect them. Failures come back as false or an empty string in most functions, while
 * KopiaZapasowaPliku and SprawdzSkrot can also throw.
 */
#include "base/DsystemShell.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrl>
#include <cmath>
#include <cstdio>

#include "base/DataFileKinds.h"
#include "base/NazwaAplikacji.h"
#include "base/QmvApp.h"
#include "base/QmvClock.h"
#include "base/QmvFiles.h"
#include "base/QmvRegistry.h"
#include "base/QmvWarning.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvLz.h"
#include "platform/QmvPaths.h"
#include "platform/QmvUrlOpener.h"
#include "platform/QmvShellLink.h"

namespace {

// Empty means no override, and ProgramFilePath then asks Qt.
QString g_programPath;

// A scheme in front ("http:", "mailto:"), but not a host with its port ("localhost:8080").
bool hasScheme(const QString& address) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QRegularExpressionMatch m = scheme.match(address);
    if (!m.hasMatch()) return false;
    const QString rest = address.mid(m.capturedLength());
    return rest.startsWith(QStringLiteral("//")) || rest.isEmpty() || !rest[0].isDigit();
}

// Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is returned.
QString fileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// A product name as a file name: no folder separators.
QString safeFileName(QString name) {
    name.replace(u'/', u'-');
    return name;
}

}  // namespace

bool OtworzAdres(const QString& adres) {
    QString a = adres.trimmed();
    if (a.isEmpty()) return false;
    if (!hasScheme(a)) a.prepend(QStringLiteral("http://"));
    return OpenWebLink(QUrl(a, QUrl::TolerantMode).toString(QUrl::FullyEncoded));
}

QString ProgramFilePath() {
    if (!g_programPath.isEmpty()) return g_programPath;
    // Qt knows the application path only once an application object exists; before that the answer
    // is empty.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

void SetProgramFilePath(const QString& path) { g_programPath = path; }

QString KatalogProgramu() { return qmvpaths::programDir(); }

QString KatalogDanych() { return DefaultDataDir(); }

void DodajBackslash(QString& path) {
    // An empty path stays empty, because adding the separator would turn it into the root folder.
    if (!path.isEmpty() && !path.endsWith(u'/')) path += u'/';
}

int64_t RozpakujLZ(const QString& zrodlo, const QString& cel) {
    // Errors are negative numbers in the same channel as the byte count, and KopiaZapasowaPliku
    // relies on that sign.
    if (zrodlo.isEmpty() || cel.isEmpty()) return qmvlz::LZERROR_BADVALUE;
    return qmvlz::copy(zrodlo, cel);
}

// An empty result means there was no regular file to copy or the previous copy could not be
// removed; a failed copy throws instead. Callers have to handle both.
QString KopiaZapasowaPliku(const QString& plik) {
    const QFileInfo fi(plik);
    if (!fi.isFile()) return QString();
    const QString kopia = qmvfs::besideFile(fi.absoluteFilePath(), QStringLiteral("Kopia "), QString());
    if (QFileInfo::exists(kopia) && !qmvfs::removeFile(kopia)) return QString();
    const int64_t n = RozpakujLZ(fi.absoluteFilePath(), kopia);
    // An empty file copied whole is a copy too.
    if (n < 0 || (n == 0 && fi.size() != 0))
        throw QmvError(QStringLiteral("Błąd biblioteki LZ %1").arg(n));
    return kopia;
}

bool ZamienPlik(const QString& zrodlo, const QString& cel) {
    const QFileInfo src(zrodlo), dst(cel);
    if (!src.isFile() || cel.isEmpty() || dst.isDir()) return false;
    // A POSIX rename needs write access to the folder, not to the file it replaces, so a read-only
    // destination has to be refused explicitly.
    if (dst.exists() && qmvfs::isReadOnly(cel)) return false;
    // With source and destination the same there is nothing to move. Leaving here also keeps the
    // fallback below from deleting the only copy.
    if (QDir::cleanPath(src.absoluteFilePath()) == QDir::cleanPath(dst.absoluteFilePath())) return true;
    // std::rename takes bytes, so the names go through Qt's file name encoding.
    const QByteArray a = QFile::encodeName(src.absoluteFilePath()), b = QFile::encodeName(dst.absoluteFilePath());
    if (std::rename(a.constData(), b.constData()) == 0) return true;
    // Another file system: a whole copy beside the destination, renamed over it, and only then
    // the source goes.
    QByteArray bytes;
    // The whole file passes through memory. If reading or writing fails, the source is still in
    // place.
    if (!qmvfs::readWholeFile(zrodlo, bytes) || !qmvfs::writeWholeFile(cel, bytes)) return false;
    // The permissions are read from the source, so this has to come before its removal.
    QFile::setPermissions(cel, QFile::permissions(zrodlo));
    qmvfs::removeFile(zrodlo);
    return true;
}

bool DoSchowka(const QString& tekst) {
    // The clipboard belongs to the GUI application; in a console program, or before the
    // application object exists, the call just reports false.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    QGuiApplication::clipboard()->setText(tekst);
    return true;
}

void Czekaj(double sekundy) {
    // Hours, minutes, seconds and the milliseconds of the fraction; a time that makes no time
    // of day waits 1 ms.
    int64_t ms = 1;
    // The small addition makes up for binary fractions: 1.001 - 1 times 1000 is slightly below 1
    // and would floor to 0, but with it the wait is 1001 ms. Zero seconds gives 0 and does not
    // sleep at all.
    if (std::isfinite(sekundy) && sekundy >= 0 && sekundy < 86400)
        ms = int64_t(std::floor(sekundy)) * 1000 + int64_t(std::floor((sekundy - std::floor(sekundy)) * 1000 + 1e-6));
    IClock& clock = Clock();
    const int64_t target = clock.monotonicMs() + ms;
    // The time left is measured again after each sleep, so a sleep that ends early is continued.
    // The monotonic clock keeps changes of the system time out of the wait.
    for (int64_t left = ms; left > 0; left = target - clock.monotonicMs()) clock.sleepMs(left);
}

// Tests which characters occur, not where they stand, apart from a final dot. Address and rejected
// domain are both lowered so that letter case cannot hide a match.
bool PoprawnyEmail(const QString& adres) {
    const QString a = adres.trimmed().toLower();
    return a.size() > 3 && a.contains(u'@') && a.contains(u'.') && !a.contains(u' ') && !a.contains(u',') &&
           !a.endsWith(u'.') && !a.contains(OdrzucanaDomenaEmail.toLower());
}

QString ShellFolderPath(TShellFolder folder) {
    switch (folder) {
        case TShellFolder::sfDesktop: return GetDesktopDir();
        case TShellFolder::sfFonts: return GetSpecialFolderPath(SpecialFolderToCSIDL(sfFonts));
        case TShellFolder::sfPersonal: return GetMyDocumentsDir();
        case TShellFolder::sfPrograms: return GetSpecialFolderPath(SpecialFolderToCSIDL(sfPrograms));
        case TShellFolder::sfStartMenu: return GetSpecialFolderPath(SpecialFolderToCSIDL(sfStartMenu));
        case TShellFolder::sfStartup: return GetSpecialFolderPath(SpecialFolderToCSIDL(sfStartup));
        case TShellFolder::sfTemplates: return GetSpecialFolderPath(SpecialFolderToCSIDL(sfTemplates));
        // The remaining values are listed rather than caught by a default, so a compiler can warn
        // when a new folder is added. They yield an empty path.
        case TShellFolder::sfNone:
        case TShellFolder::sfFavorites:
        case TShellFolder::sfRecent:
        case TShellFolder::sfSendTo: break;
    }
    return QString();
}

QString ShellLinkFileName(TShellFolder folder, const QString& name) {
    QString path = name;
    // With sfNone the name is itself the full path. Otherwise only its last part is used, and it
    // is appended directly, so the folder path must already end with a slash.
    if (folder != TShellFolder::sfNone) path = ShellFolderPath(folder) + fileNamePart(name);
    const QString ext = qmvlink::kLinkExt;
    // A Windows ending is replaced rather than extended, and a name that already has the right
    // ending is left alone, so callers may pass names with or without it.
    if (path.endsWith(QStringLiteral(".lnk"), Qt::CaseInsensitive))
        path = path.left(path.size() - 4) + ext;
    else if (!path.endsWith(ext, Qt::CaseInsensitive))
        path += ext;
    // A path whose file name is nothing but the extension came from an empty name and is reported
    // as no path.
    if (fileNamePart(path).compare(ext, Qt::CaseInsensitive) == 0) return QString();
    return path;
}

void SprawdzSkrotyProgramu() {
    const QString program = ProgramFilePath();
    TNazwaAplikacji info;
    GetAppNameInfo(program, info);
    QString product = info.ProductName;
    if (product.isEmpty()) product = QFileInfo(program).completeBaseName();
    const QString name = NazwaSkrotuProgramu(product);
    // The test covers the whole program path, folders included; a match skips only the desktop
    // shortcut.
    if (!program.contains(QStringLiteral("sprzatator"), Qt::CaseInsensitive))
        SprawdzSkrot(TShellFolder::sfDesktop, name, product);
    SprawdzSkrot(TShellFolder::sfStartMenu, name, product);
}

void SprawdzSkrot(TShellFolder folder, const QString& nazwaSkrotu, const QString& nazwaProduktu) {
    const QString program = ProgramFilePath();
    const QString folderPath = ShellFolderPath(folder);
    const QString path = ShellLinkFileName(folder, nazwaSkrotu);

    qmvlink::LinkData link;
    // A shortcut that cannot be read counts as missing.
    const bool found = QFileInfo(path).isFile() && qmvlink::load(path, link);
    bool save = false;
    if (found) {
        // Cleaning both paths keeps differences such as "./" or doubled slashes from being taken
        // for another file.
        if (QDir::cleanPath(link.target) != QDir::cleanPath(program)) {
            // Repairing replaces a shortcut the user may have made: only on a real Tak.
            save = ShowWarningDestructive(
                QStringLiteral("Znalazłem skrót do programu, ale wskazuje na inny plik, niż powinien. Poprawić?") +
                CRLF + QStringLiteral("program: ") + nazwaProduktu + CRLF + QStringLiteral("lokalizacja skrótu: ") +
                folderPath + CRLF + QStringLiteral("plik: ") + link.target);
        }
    } else {
        // A failed load may have filled some fields, so the new shortcut starts from defaults. A
        // repaired one keeps its loaded fields except the two set below.
        link = qmvlink::LinkData();
        save = ShowWarning(QStringLiteral("Czy stworzyć automatycznie skrót do programu?") + CRLF +
                           QStringLiteral("lokalizacja: skrótu: ") + folderPath + CRLF + QStringLiteral("program: ") +
                           nazwaProduktu);
    }
    if (save) {
        link.description = nazwaProduktu;
        link.target = program;
        if (!qmvlink::save(path, link)) throw EPBShellLink(qmvlink::errorText(qmvlink::LinkError::Write));
    }
    // Reached also when the user declines or nothing needed changing; only a failed save, which
    // throws, skips it.
    WriteRegString(HKCU, LnkRegKey, nazwaProduktu, path);
}

QString NazwaSkrotuProgramu(const QString& nazwaProduktu) {
    // Without the replacement of slashes, ShellLinkFileName would keep only the part after the
    // last one: "A/B" would become "B".
    return safeFileName(nazwaProduktu) + qmvlink::kLinkExt;
}

QString IkonaSkrotu(const QString& program) {
    const QFileInfo fi(program);
    // A PNG beside the program wins over an SVG. The fallback is not a file but an icon name that
    // the desktop theme resolves.
    for (const char* ext : {".png", ".svg"}) {
        const QString icon = fi.absolutePath() + u'/' + fi.completeBaseName() + QString::fromLatin1(ext);
        if (QFileInfo(icon).isFile()) return icon;
    }
    return QStringLiteral("application-x-executable");
}

// Unlike SprawdzSkrot it asks nothing, does not look at an existing shortcut, writes no registry
// value and reports failure as an empty string.
QString ZapiszSkrotProgramu(TShellFolder folder, const QString& nazwaProduktu, const QString& program) {
    const QString path = ShellLinkFileName(folder, NazwaSkrotuProgramu(nazwaProduktu));
    if (path.isEmpty()) return QString();
    qmvlink::LinkData link;
    link.description = nazwaProduktu;
    link.target = program;
    link.iconFile = IkonaSkrotu(program);
    return qmvlink::save(path, link) ? path : QString();
}

// ---- autostart ----

QString PlikAutostartu(const TAutostart& autostart) { return qmvlink::autostartPath(autostart.program); }

QString ExecAutostartu(const QString& sciezkaProgramu) {
    return qmvlink::buildExec(sciezkaProgramu, {QStringLiteral("/auto")});
}

void UstawAutostart(const TAutostart& autostart, bool wlacz, const QString& sciezkaProgramu) {
    // Autostart is kept in two places, the registry value and the qmvlink entry, and both are
    // updated on every call. The "/auto" argument has to stay the same here, in the call below and
    // in ExecAutostartu.
    WriteRegString(HKCU, KluczAutostartu, autostart.wartoscRun,
                   wlacz ? sciezkaProgramu + QStringLiteral(" /auto") : QString());
    qmvlink::setAutostart(autostart.program, autostart.nazwa, sciezkaProgramu, QStringLiteral("/auto"), wlacz);
}
