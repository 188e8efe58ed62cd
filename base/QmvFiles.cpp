/*
 * Finds files along folder lists, appends to text files and logs, and converts file times and
 * shell folder numbers. Paths are first made absolute through qmvpaths, and the file layer in
 * qmvfs then does the listing, the lookup without regard to case and the appending. LogToFile
 * builds its stamp and hands the line to AppendLogLine, while GetFileTimes turns a Qt time into
 * 100-ns units for FillFileTimeInfo. Queries report a missing file by an empty or special value;
 * the appending routines raise EInOutError.
 */
#include "base/QmvFiles.h"

#include "base/DsystemText.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "base/Cp1250.h"
#include "base/DataFileKinds.h"
#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "platform/LocalZone.h"
#include "platform/QmvFileLayer.h"
#include "platform/QmvPaths.h"

namespace {

// Milliseconds between 1601-01-01 and 1970-01-01.
constexpr int64_t kEpochDeltaMs = 11644473600000LL;

// Pads 7 to "07"; a longer number is kept whole, not cut.
QString twoDigits(int v) { return QString::number(v).rightJustified(2, u'0'); }

// The class library's texts of input-output errors.
QString inOutText(int code) {
    switch (code) {
        case qmvfs::errFileNotFound: return QStringLiteral("File not found");
        case qmvfs::errPathNotFound: return QStringLiteral("Invalid filename");
        case qmvfs::errTooManyOpenFiles: return QStringLiteral("Too many open files");
        case qmvfs::errAccessDenied: return QStringLiteral("File access denied");
        case qmvfs::errDiskFull: return QStringLiteral("Disk full");
        default: return QStringLiteral("I/O error %1").arg(code);
    }
}

// The value of XDG_TEMPLATES_DIR in the user-dirs file, else ~/Templates.
QString templatesDir() {
    QFile f;
    const QString home = QDir::homePath();
    if (qmvfs::openRegularFile(f, qmvpaths::xdgConfigHome() + QStringLiteral("/user-dirs.dirs"))) {
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine()).trimmed();
            if (!line.startsWith(QStringLiteral("XDG_TEMPLATES_DIR="))) continue;
            // 18 is the length of "XDG_TEMPLATES_DIR=". With the home folder /home/u, the value
            // "$HOME/Wzory" in quotes loses them and becomes /home/u/Wzory. A value that is still
            // not absolute is passed over and the reading goes on.
            QString v = line.mid(18);
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) v = v.mid(1, v.size() - 2);
            v.replace(QStringLiteral("$HOME"), home);
            if (QDir::isAbsolutePath(v)) return v;
        }
    }
    return home + QStringLiteral("/Templates");
}

}  // namespace

int CountChar(QChar ch, const QString& s) { return IleZnakow(ch, s); }

QString GetField(QChar sep, int n, const QString& s) { return PoleRozdzielone(sep, n, s); }

int ListFilesInPaths(QStringList& list, const QString& mask, const QString& pathList) {
    list.clear();
    // Fields outnumber separators by one: "a;b" has one separator and two fields. An empty list
    // still gives one field, which is empty and skipped below.
    const int fields = CountChar(u';', pathList) + 1;
    for (int i = 1; i <= fields; ++i) {
        const QString folder = GetField(u';', i, pathList);
        if (folder.isEmpty()) continue;
        const QString dir = qmvpaths::withSlash(qmvpaths::absoluteFromCurrent(folder));
        // A missing folder is passed over without an error, so the list may name places that do
        // not exist on this machine.
        if (!QFileInfo(dir).isDir()) continue;
        for (const QString& name : qmvfs::listFolder(dir, mask)) list << dir + name;
    }
    return int(list.size());
}

namespace {

// The path of an existing file, its name looked up without regard to letter case; empty
// when there is none.
QString existingFile(const QString& path) {
    const QString p = qmvfs::resolveCase(path);
    // A folder bearing the wanted name does not count as found.
    return QFileInfo(p).isFile() ? p : QString();
}

}  // namespace

QString FindFileInPaths(const QString& fileName, const QString& pathList, bool searchSubFolders) {
    if (fileName.isEmpty()) return QString();
    QString found = existingFile(qmvpaths::absoluteFromCurrent(fileName));
    if (!found.isEmpty()) return found;
    const int fields = CountChar(u';', pathList) + 1;
    for (int i = 1; i <= fields; ++i) {
        const QString folder = GetField(u';', i, pathList);
        if (folder.isEmpty()) continue;
        found = existingFile(qmvpaths::withSlash(qmvpaths::absoluteFromCurrent(folder)) + fileName);
        if (!found.isEmpty()) return found;
    }
    // Sub-folders get a second pass of their own, so a file lying directly in the last folder of
    // the list wins over one in a sub-folder of the first.
    if (!searchSubFolders) return QString();
    for (int i = 1; i <= fields; ++i) {
        const QString folder = GetField(u';', i, pathList);
        if (folder.isEmpty()) continue;
        // The folder itself is listed here, so its name is matched to the real letter case first;
        // existingFile does the same for whole paths only.
        const QString dir = qmvpaths::withSlash(qmvfs::resolveCase(qmvpaths::absoluteFromCurrent(folder)));
        if (!QFileInfo(dir).isDir()) continue;
        for (const QString& sub : qmvfs::listFolder(dir, QStringLiteral("*"), qmvfs::listFolders)) {
            found = existingFile(dir + sub + u'/' + fileName);
            if (!found.isEmpty()) return found;
        }
    }
    return QString();
}

bool AppendLineToFile(const QString& fileName, const QString& line) {
    if (fileName.isEmpty()) return false;
    // The text is encoded to Windows-1250 before the CR LF bytes are added. The error code is read
    // straight after the failed append, before another file call could replace it.
    if (!qmvfs::appendToFile(fileName, cp1250::encode(line) + "\r\n"))
        throw EInOutError(inOutText(qmvfs::lastError()));
    return true;
}

void AppendLogLine(const QString& fileName, const QString& line) {
    if (fileName.isEmpty()) return;
    QString path = fileName;
    // Any slash, even in a relative path, means the caller chose the place and the name is used as
    // given; only a bare name is moved to the data folder.
    if (!fileName.contains(u'/')) {
        const QString folder = DefaultDataDir();
        QDir().mkpath(folder);
        path = folder + fileName;
    }
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (!qmvfs::appendToFile(path, text.toUtf8() + '\n')) throw EInOutError(inOutText(qmvfs::lastError()));
}

void LogToFile(const QString& fileName, const QString& msg) {
    int y, mo, d, h, mi, s, ms;
    // The clock is read once for the whole stamp, and a test clock fixes it. 5 March 2024, 7:04:09
    // gives "05-03-2024 07:04:09"; the milliseconds are decoded but not written.
    DecodeDateTime(Now(), y, mo, d, h, mi, s, ms);
    const QString stamp = twoDigits(d) + u'-' + twoDigits(mo) + u'-' + QString::number(y).rightJustified(4, u'0') +
                          u' ' + twoDigits(h) + u':' + twoDigits(mi) + u':' + twoDigits(s);
    AppendLogLine(fileName, stamp + QStringLiteral(" - ") + msg);
}

TDateTime GetFileDate(const QString& fileName) {
    const QFileInfo fi(fileName);
    if (!fi.exists()) return 0;
    return FileTimeMsToDateTime(fi.lastModified().toMSecsSinceEpoch());
}

TDateTime FileTimeMsToDateTime(int64_t msSinceEpoch) {
    // The moment is built as UTC and then moved to local time, so the result can be compared with
    // Now(). FillFileTimeInfo, in contrast, leaves its values in UTC.
    const QDateTime t = qmvtz::ToLocal(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC));
    const QDate d = t.date();
    const QTime tm = t.time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec());
}

qint64 FileSizeByName(const QString& fileName) {
    // Looked at, never opened: a pipe at the name would hold the program in its open.
    const QByteArray native = QFile::encodeName(fileName);
    struct stat st;
    // stat follows symbolic links, so a link to a regular file gives the size of its target. An
    // empty file gives 0, which callers must keep apart from the -1 of a failure.
    if (fileName.isEmpty() || ::stat(native.constData(), &st) != 0 || !S_ISREG(st.st_mode) ||
        ::access(native.constData(), R_OK) != 0)
        return -1;
    return qint64(st.st_size);
}

int SpecialFolderToCSIDL(int folder) {
    // The position in this table is the value in TSpecialFolder, so both must keep the same order
    // and length. sfPersonal is 8 and finds 5, which GetSpecialFolderPath answers with the
    // documents folder.
    static const int csidl[] = {10, 3, 0, 16, 17, 20, 19, 18, 5, 4, 2, 8, 9, 11, 7, 21};
    return folder >= 0 && folder < int(std::size(csidl)) ? csidl[folder] : 17;
}

QString GetSpecialFolderPath(int csidl) {
    QString path;
    switch (csidl) {
        case 0:   // desktop
        case 16:  // desktop folder
            path = qmvpaths::desktopDir();
            break;
        case 5: path = qmvpaths::documentsDir(); break;
        case 20: path = qmvpaths::xdgDataHome() + QStringLiteral("/fonts"); break;
        case 2:   // programs
        case 11:  // start menu
            path = qmvpaths::xdgDataHome() + QStringLiteral("/applications");
            break;
        case 7: path = qmvpaths::xdgConfigHome() + QStringLiteral("/autostart"); break;
        case 21: path = templatesDir(); break;
        default: break;
    }
    // Catches both the numbers with no case above, such as 17, and a lookup that came back empty,
    // so the result is never just a slash.
    if (path.isEmpty()) path = QDir::homePath();
    return qmvpaths::withSlash(path);
}

QString GetMyDocumentsDir() { return GetSpecialFolderPath(SpecialFolderToCSIDL(sfPersonal)); }

QString GetDesktopDir() { return GetSpecialFolderPath(SpecialFolderToCSIDL(sfDesktopDirectory)); }

void FillFileTimeInfo(uint64_t fileTime, TFileTimeInfo& info) {
    std::memset(&info, 0, sizeof info);
    // Kept even when the value turns out to be unusable below; the date fields then stay zero.
    info.FileTime = fileTime;
    // Larger values are refused, as the signed 64-bit form of a file time cannot hold them.
    if (fileTime > uint64_t(INT64_MAX)) return;
    // Ten thousand units of 100 ns make a millisecond: 116444736000000000 becomes 11644473600000,
    // and less the delta it is 0, the start of 1970. The part below a millisecond is dropped here
    // but stays in FileTime.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(int64_t(fileTime / 10000) - kEpochDeltaMs, Qt::UTC);
    const QDate d = t.date();
    const QTime tm = t.time();
    // The check above still lets through times in the year 30828, one past the last year the
    // date-time record allows, so the year is tested as well.
    if (!t.isValid() || d.year() < 1601 || d.year() > 30827) return;
    TSystemTime& st = info.SystemTime;
    st.wYear = uint16_t(d.year());
    st.wMonth = uint16_t(d.month());
    // Qt counts Monday as 1 and Sunday as 7, so the remainder changes Sunday alone.
    st.wDayOfWeek = uint16_t(d.dayOfWeek() % 7);  // 0 = Sunday
    st.wDay = uint16_t(d.day());
    st.wHour = uint16_t(tm.hour());
    st.wMinute = uint16_t(tm.minute());
    st.wSecond = uint16_t(tm.second());
    st.wMilliseconds = uint16_t(tm.msec());
    // From the year 10000 on, DateTime stays 0 although SystemTime is filled.
    if (d.year() <= 9999)
        info.DateTime = EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec());
}

void GetFileTimes(const QString& fileName, int which, TFileTimeInfo& info) {
    // Cleared before the first return, so a missing file, an unknown value of which or a time the
    // file system does not keep all leave zeros and nothing from an earlier call.
    std::memset(&info, 0, sizeof info);
    const QFileInfo fi(fileName);
    if (!fi.exists()) return;
    QDateTime t;
    switch (which) {
        case 0:
            t = fi.birthTime();
            if (!t.isValid()) t = fi.metadataChangeTime();
            break;
        case 1: t = fi.lastRead(); break;
        case 2: t = fi.lastModified(); break;
        default: return;
    }
    if (!t.isValid()) return;
    const int64_t ms = t.toMSecsSinceEpoch() + kEpochDeltaMs;
    // A time before 1601 has no file time, and the unsigned conversion below would turn it into a
    // huge number.
    if (ms < 0) return;
    // Built from whole milliseconds, so FileTime comes out as a multiple of 10000 even where the
    // file system keeps finer times.
    FillFileTimeInfo(uint64_t(ms) * 10000, info);
}
