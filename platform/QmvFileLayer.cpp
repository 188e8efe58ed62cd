/*
 * Wraps system and Qt file calls in functions that report failures as Windows-style codes, kept
 * per thread in t_lastError. Content reads and appends open files without waiting and refuse pipes
 * and devices. A save writes the whole content to a separate file in the target's folder and then
 * links or renames it into place, so the old file stays intact until the new one is complete.
 * Renaming and removing first check write permission on the file and its folder. Temporary names
 * are cut to the folder's limit in UTF-8 bytes, and later saves recognise and clear old ones by
 * the same rule.
 */
#include "platform/QmvFileLayer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>
#include <xxhash.h>
#ifdef QMV_XXH_DISPATCH
// XXH3 by the widest vector unit the processor has: the same prints, a few times fewer steps.
#include <xxh_x86dispatch.h>
#endif

namespace qmvfs {

namespace {

// Each thread has its own value, so it must be read on the thread that made the call, before the
// next call replaces it.
thread_local int t_lastError = errNone;

// Returns false so that a caller can leave with return fail(code).
bool fail(int code) {
    t_lastError = code;
    return false;
}

// Success also overwrites the code, so an error from a helper that was tolerated on the way
// doesn't remain.
bool ok() {
    t_lastError = errNone;
    return true;
}

bool statPath(const QString& path, struct stat& st) {
    const QByteArray p = QFile::encodeName(path);
    return ::stat(p.constData(), &st) == 0;
}

// A target that exists and is read-only cannot be replaced or removed.
bool guardTarget(const QString& path) {
    struct stat st;
    // A path that can't be examined passes, since a new file has no old one in its way. The
    // explicit test is needed because rename() and unlink() ask for rights on the folder, not on
    // the file.
    if (statPath(path, st) && !(st.st_mode & S_IWUSR)) return fail(errAccessDenied);
    return true;
}

// An entry of a folder that refuses writes cannot be made, renamed or removed.
bool guardFolderOf(const QString& path) {
    const QString dir = QFileInfo(path).absolutePath();
    // A missing folder passes too; the operation itself then reports the more fitting error.
    if (QFileInfo(dir).isDir() && !canWriteIn(dir)) return fail(errAccessDenied);
    return true;
}

}  // namespace

int lastError() { return t_lastError; }
void setLastError(int code) { t_lastError = code; }

// Several errno values share one code, so the mapping can't be reversed. A value not listed
// becomes errAccessDenied.
int errnoToWindows(int err) {
    switch (err) {
        case 0: return errNone;
        case ENOENT: return errFileNotFound;
        case ENOTDIR: return errPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case EISDIR: return errAccessDenied;
        case EEXIST: return errAlreadyExists;
        case ENOSPC:
        case EDQUOT: return errDiskFull;
        case EFBIG: return errFileTooLarge;
        case EIO: return errWriteFault;
        case EMFILE:
        case ENFILE: return errTooManyOpenFiles;
        case EBADF: return errInvalidHandle;
        case ENOMEM: return errNotEnoughMemory;
        case EXDEV: return errNotSameDevice;
        case EBUSY:
        case ETXTBSY: return errSharingViolation;
        case EOPNOTSUPP: return errNotSupported;
        case EINVAL: return errInvalidParameter;
        case EPIPE: return errBrokenPipe;
        case ENOSYS: return errCallNotImplemented;
        case EILSEQ: return errInvalidName;
        case ENOTEMPTY: return errDirNotEmpty;
        case ENAMETOOLONG: return errFilenameTooLong;
        case ETIMEDOUT: return errTimeout;
        case ELOOP: return errCantResolveFilename;
        default: return errAccessDenied;
    }
}

int getAttributes(const QString& path) {
    struct stat st;
    // A missing path gives -1 and leaves the last error as it was.
    if (path.isEmpty() || !statPath(path, st)) return -1;
    return attributesOf(st.st_mode, QFileInfo(path).fileName().startsWith(u'.'));
}

int attributesOf(unsigned mode, bool dotName) {
    int a = 0;
    if (S_ISDIR(mode)) a |= faDirectory;
    if (!(mode & S_IWUSR)) a |= faReadOnly;
    if (dotName) a |= faHidden;
    // faNormal stands only when no other attribute applies: a plain file with mode 0444 gives
    // faReadOnly alone, and a folder named ".cfg" with mode 0755 gives faDirectory | faHidden.
    return a == 0 ? faNormal : a;
}

bool setAttributes(const QString& path, int attrs) {
    struct stat st;
    if (!statPath(path, st)) return fail(errFileNotFound);
    mode_t mode = st.st_mode & 07777;
    // Only the read-only attribute has an effect; others are accepted and ignored. Setting it
    // takes write permission from everyone, clearing it gives it back to the owner alone: 0664
    // becomes 0444 and then 0644.
    if (attrs != faNormal && (attrs & faReadOnly))
        mode &= ~mode_t(S_IWUSR | S_IWGRP | S_IWOTH);
    else
        mode |= S_IWUSR;
    const QByteArray p = QFile::encodeName(path);
    if (::chmod(p.constData(), mode) != 0) return fail(errnoToWindows(errno));
    return ok();
}

bool isReadOnly(const QString& path) {
    const int a = getAttributes(path);
    // The test for a >= 0 matters: -1 has every bit set, so a missing file would otherwise count
    // as read-only.
    return a >= 0 && a != faNormal && (a & faReadOnly);
}

bool canWriteIn(const QString& dir) {
    struct stat st;
    // The owner's write bit is tested besides access(), because access() lets the superuser write
    // whatever the mode says.
    if (dir.isEmpty() || !statPath(dir, st) || !S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)) return false;
    const QByteArray p = QFile::encodeName(dir);
    // Making or removing an entry needs search permission on the folder as well as write
    // permission, hence X_OK.
    return ::access(p.constData(), W_OK | X_OK) == 0;
}

// Device and inode show that a file was replaced even when size and time agree; the nanoseconds
// tell apart writes within one second. On failure the stamp keeps its default values.
FileStamp fileStamp(const QString& path) {
    struct stat st;
    FileStamp stamp;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0) return stamp;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.seconds = qint64(st.st_mtim.tv_sec);
    stamp.nanoseconds = qint64(st.st_mtim.tv_nsec);
    return stamp;
}

// The final true marks a print that was really computed, so empty content also has a valid one.
ContentPrint contentPrint(QByteArrayView bytes) {
    const XXH128_hash_t h = XXH3_128bits(bytes.data(), size_t(bytes.size()));
    return {h.low64, h.high64, true};
}

// Reads in pieces of 256 KB, so memory use doesn't grow with the file. The streaming hash equals
// the one-shot hash, so the result can be compared with contentPrint() of the same bytes.
ContentPrint fileContentPrint(const QString& path) {
    // Never waits on a pipe or a device that stands at the file's name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return {};
    struct stat st;
    std::unique_ptr<XXH3_state_t, XXH_errorcode (*)(XXH3_state_t*)> state(XXH3_createState(), &XXH3_freeState);
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && state && XXH3_128bits_reset(state.get()) == XXH_OK;
    std::vector<char> piece(read ? size_t(256) << 10 : 0);
    while (read) {
        const ssize_t n = ::read(fd, piece.data(), piece.size());
        if (n == 0) break;
        if (n < 0) {
            // An interrupted read is tried again; any other error makes read false, which ends the
            // loop and gives an empty print below.
            read = errno == EINTR;
            continue;
        }
        XXH3_128bits_update(state.get(), piece.data(), size_t(n));
    }
    ::close(fd);
    if (!read) return {};
    const XXH128_hash_t h = XXH3_128bits_digest(state.get());
    return {h.low64, h.high64, true};
}

// Walks the path part by part, keeping parts that exist and replacing the others by an entry that
// differs only in case. With "/data/forms/Main.txt" on disk, "/data/Forms/main.TXT" keeps "/data",
// then takes "forms" and "Main.txt".
QString resolveCase(const QString& path) {
    if (path.isEmpty() || QFileInfo::exists(path)) return path;
    const QString clean = QDir::cleanPath(path);
    const bool absolute = clean.startsWith(u'/');
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    QString cur = absolute ? QStringLiteral("/") : QStringLiteral(".");
    QString built = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        QString next = built.isEmpty() || built.endsWith(u'/') ? built + part : built + u'/' + part;
        if (!QFileInfo::exists(next)) {
            // Sorted by name, so the choice is the same each time when several entries match.
            const QStringList entries =
                QDir(built.isEmpty() ? cur : built).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                               QDir::NoDotAndDotDot, QDir::Name);
            QString match;
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) {
                    match = e;
                    break;
                }
            // One part without a match gives the caller's path back unchanged, not a
            // half-corrected one.
            if (match.isEmpty()) return path;
            next = built.isEmpty() || built.endsWith(u'/') ? built + match : built + u'/' + match;
        }
        built = next;
    }
    return built;
}

bool isSpecialFile(const QString& path) {
    struct stat st;
    // stat follows links, so a link to a device counts as special. A missing path doesn't.
    return !path.isEmpty() && statPath(path, st) && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Returns a descriptor the caller must close, or -1 with the last error set. Success leaves the
// last error untouched.
int openRegularFile(const QString& path, int flags, unsigned mode) {
    // Opened without waiting: a pipe with nobody at its other end, a terminal or a device that
    // waits for a line would hold the program here for good.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode_t(mode));
    if (fd < 0) {
        // ENXIO: a pipe nobody reads, opened for writing.
        fail(errno == ENXIO ? errBadFileType : errnoToWindows(errno));
        return -1;
    }
    struct stat st;
    // The open descriptor is examined rather than the name, which could meanwhile point to
    // something else. A folder can be opened for reading, so it has to be refused here.
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        ::close(fd);
        fail(!statted ? errReadFault : S_ISDIR(st.st_mode) ? errAccessDenied : errBadFileType);
        return -1;
    }
    // O_NONBLOCK was meant for the open alone; it is taken off again unless the caller asked for
    // it.
    if (!(flags & O_NONBLOCK)) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool openRegularFile(QFile& file, const QString& path) {
    const int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0) return false;
    // With AutoCloseHandle the QFile closes the descriptor from here on; if its open fails, the
    // descriptor is still ours to close.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(errAccessDenied);
    }
    return ok();
}

bool copyFileTime(const QString& from, const QString& to) {
    struct stat st;
    if (!statPath(from, st)) return fail(errnoToWindows(errno));
    // UTIME_OMIT leaves the access time of the target as it is; only the modification time is
    // copied.
    const timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    if (::utimensat(AT_FDCWD, QFile::encodeName(to).constData(), times, 0) != 0) return fail(errnoToWindows(errno));
    return ok();
}

bool readWholeFile(const QString& path, QByteArray& out) {
    QFile f;
    if (!openRegularFile(f, path)) {
        if (lastError() == errBadFileType) return false;
        // The reason is worked out afresh from the path: an existing file is denied, a missing one
        // in an existing folder is not found, and a missing folder is a path error.
        return fail(QFileInfo::exists(path) ? errAccessDenied
                                            : (QFileInfo(path).dir().exists() ? errFileNotFound : errPathNotFound));
    }
    out = f.readAll();
    if (f.error() != QFileDevice::NoError) return fail(errReadFault);
    return ok();
}

namespace {

// Larger contents go to memory mapped for them in huge-page steps, filled in at once: fresh
// memory faulted in page by page costs far more than the read itself.
constexpr qint64 kOwnMappingFrom = 64 * 1024;
// Must be a power of two, because the roundings in filledMemory work with masks.
constexpr size_t kHugePage = size_t(2) << 20;

// Anonymous memory of at least size bytes, aligned to a huge page so the system can back it
// with huge pages, its pages present; nullptr when it cannot be had.
std::shared_ptr<char> filledMemory(size_t size) {
    // Rounds up to whole huge pages: 3 MB becomes 4 MB.
    const size_t length = (size + kHugePage - 1) & ~(kHugePage - 1);
    // One huge page more than needed, so that an aligned start is certain to lie inside the
    // mapping.
    void* p = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(p);
    const uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    // The spare 2 MB is given back in two parts, before and after the aligned block. A start 0.5
    // MB past a boundary gives 1.5 MB back in front and 0.5 MB behind; an aligned start gives all
    // of it back behind.
    if (aligned > start) ::munmap(p, aligned - start);
    if (start + kHugePage > aligned) ::munmap(reinterpret_cast<void*>(aligned + length), start + kHugePage - aligned);
    auto* memory = reinterpret_cast<char*>(aligned);
    // Advice only: without huge pages or populating the memory works all the same.
    ::madvise(memory, length, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    ::madvise(memory, length, MADV_POPULATE_WRITE);
#endif
    // munmap needs the length, so the deleter carries it; the last owner of the pointer releases
    // the mapping.
    return std::shared_ptr<char>(memory, [length](char* m) { ::munmap(m, length); });
}

// Up to size bytes from the start of an open file into memory; how many were there, or -1.
qint64 readAt(int fd, char* to, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        // pread takes its own position, so the descriptor's file offset neither matters nor moves.
        const ssize_t n = ::pread(fd, to + done, size_t(size - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;  // cut meanwhile: a short file
        done += n;
    }
    return done;
}

}  // namespace

// Small contents are owned by out. Large ones lie in mapped memory that out only points into, so
// the caller must hold keep for as long as out or a shared copy of it is used. Bytes beyond the
// given size aren't read.
bool readOpenFile(int fd, qint64 size, QByteArray& out, std::shared_ptr<const void>& keep) {
    keep.reset();
    out.clear();
    if (size <= 0) return ok();
    // The upper bound keeps the rounding up and the extra huge page in filledMemory from
    // overflowing size_t.
    if (size >= kOwnMappingFrom && size_t(size) <= std::numeric_limits<size_t>::max() - 2 * kHugePage) {
        if (std::shared_ptr<char> memory = filledMemory(size_t(size))) {
            const qint64 n = readAt(fd, memory.get(), size);
            if (n < 0) return fail(errReadFault);
            // fromRawData doesn't copy. n can be smaller than size when the file was shortened
            // meanwhile.
            out = QByteArray::fromRawData(memory.get(), qsizetype(n));
            keep = std::move(memory);
            return ok();
        }
    }
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    const qint64 n = readAt(fd, bytes.data(), size);
    if (n < 0) return fail(errReadFault);
    bytes.truncate(qsizetype(n));
    out = std::move(bytes);
    return ok();
}

bool readWholeFileBounded(const QString& path, QByteArray& out, std::shared_ptr<const void>& keep) {
    keep.reset();
    const int fd = openRegularFile(path, O_RDONLY);
    // Apart from special files, a failed open goes to readWholeFile, which tells a missing file
    // from a missing folder in its error code.
    if (fd < 0) return lastError() == errBadFileType ? false : readWholeFile(path, out);
    struct stat st{};
    const bool sized = ::fstat(fd, &st) == 0 && st.st_size > 0;
    const bool read = sized && readOpenFile(fd, st.st_size, out, keep);
    ::close(fd);
    // Some files, such as those under /proc, report size 0 and still have content. readWholeFile
    // reads them to their end, and keep stays empty.
    return sized ? read : readWholeFile(path, out);
}

namespace {

// The bytes of UTF-8 that the character at i of s (a pair of surrogates as one) takes; its
// length in QChars in count.
int utf8Bytes(QStringView s, qsizetype i, qsizetype& count) {
    const char16_t c = s[i].unicode();
    count = 1;
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    // A pair lies outside the 16-bit range and takes four bytes for two QChars, so the caller must
    // step over both. For comparison, "é" takes 2 bytes and "€" takes 3.
    if (QChar::isHighSurrogate(c) && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        count = 2;
        return 4;
    }
    return 3;  // a lone surrogate is written as U+FFFD
}

qsizetype utf8Size(QStringView s) {
    qsizetype bytes = 0, count = 0;
    for (qsizetype i = 0; i < s.size(); i += count) bytes += utf8Bytes(s, i, count);
    return bytes;
}

}  // namespace

int longestName(const QString& dir) {
    const long max = ::pathconf(QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir).constData(), _PC_NAME_MAX);
    // pathconf gives -1 when the folder can't be examined or has no limit; 255 is used then.
    return max > 0 && max < std::numeric_limits<int>::max() ? int(max) : 255;
}

QString fitName(int limit, const QString& head, const QString& name, const QString& tail) {
    // Only name is ever shortened. With limit 10, no head and the tail ".bak", room is 6 bytes;
    // "żółty" needs 8, so "żół" with exactly 6 remains and the result is "żół.bak". If head and
    // tail fill the limit, room is zero or negative and the result exceeds it.
    const qsizetype room = limit - utf8Size(head) - utf8Size(tail);
    if (utf8Size(name) <= room) return head + name + tail;
    // The longest start of name, in whole characters, that fits; never less than one.
    qsizetype end = 0, bytes = 0, count = 0;
    for (qsizetype i = 0; i < name.size(); i += count) {
        bytes += utf8Bytes(name, i, count);
        // Counted in bytes but cut between characters, so a surrogate pair is never split. The
        // test for i > 0 is what keeps the first character.
        if (i > 0 && bytes > room) break;
        end = i + count;
    }
    return head + name.left(end) + tail;
}

QString fitName(const QString& dir, const QString& head, const QString& name, const QString& tail) {
    return fitName(longestName(dir), head, name, tail);
}

QString besideFile(const QString& path, const QString& head, const QString& tail) {
    const qsizetype slash = path.lastIndexOf(u'/');
    // Without a slash lastIndexOf gives -1, so folder is empty and the limit of "." is used. The
    // folder part doesn't count towards the name's limit.
    const QString folder = path.left(slash + 1);
    return folder + fitName(slash < 0 ? QStringLiteral(".") : folder, head, path.mid(slash + 1), tail);
}

// Undoes fitName: finds the shortest head length for which head, name and tail rebuild entry, or
// -1. For "~report.bak" with the name "report" and the tail ".bak" it is 1.
qsizetype fittedHead(int limit, const QString& entry, const QString& name, const QString& tail) {
    if (name.isEmpty() || !entry.endsWith(tail)) return -1;
    // Building the name again with fitName also recognises names that were shortened. Comparing
    // the first character first spares most of that work.
    for (qsizetype k = 0; k + tail.size() < entry.size(); ++k)
        if (entry[k] == name[0] && fitName(limit, entry.left(k), name, tail) == entry) return k;
    return -1;
}

namespace {

// The temporary file of a save is named after its file with this mark and six random
// characters, so what a killed save leaves behind is told apart from anything else.
const QLatin1String kTempMark(".qmvtmp-");
constexpr int kTempRandom = 6;
// A temporary file this recent may be a save running in another program right now.
constexpr qint64 kLeftoverAgeSecs = 60;

QByteArray tempNameFor(const QString& path) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString random;
    // isTempNameOf accepts exactly these 36 characters; a change here must be made there too, or
    // leftovers are no longer recognised.
    for (int i = 0; i < kTempRandom; ++i) random += QLatin1Char(chars[QRandomGenerator::global()->bounded(36)]);
    // "data.txt" becomes something like "data.txt.qmvtmp-a1b2c3". A long name is shortened, the
    // mark and random part are not.
    return QFile::encodeName(besideFile(path, QString(), kTempMark + random));
}

// Whether entry is a save's temporary name whose file's part is stem.
bool isTempNameOf(const QString& entry, const QString& stem) {
    // The exact length comes first, so the slices below stay in range and a longer file name with
    // the same beginning is left alone.
    if (entry.size() != stem.size() + kTempMark.size() + kTempRandom || !entry.startsWith(stem) ||
        !QStringView(entry).mid(stem.size()).startsWith(kTempMark))
        return false;
    for (const QChar c : QStringView(entry).last(kTempRandom))
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9'))) return false;
    return true;
}

// Removes the temporary files of earlier saves of this file that never reached their rename
// (the program was killed in between): regular files of ours, untouched for a minute.
void removeLeftovers(const QString& path) {
    const QFileInfo fi(path);
    const QString dir = fi.absolutePath() + u'/';
    // The file's name as its temporary names hold it (shortened where it is long).
    const QString mark = kTempMark + QString(kTempRandom, u'x');
    const QString stem = fitName(dir, QString(), fi.fileName(), mark).chopped(mark.size());
    const time_t limit = ::time(nullptr) - kLeftoverAgeSecs;
    for (const QString& e : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTempNameOf(e, stem)) continue;
        const QByteArray p = QFile::encodeName(dir + e);
        struct stat st;
        // lstat doesn't follow links, so a link with such a name isn't a regular file and stays.
        if (::lstat(p.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            st.st_mtime < limit)
            ::unlink(p.constData());
    }
}

}  // namespace

namespace {

std::function<qint64()>& writeClock() {
    // Made at the first use, so it is ready even for a call during the start-up of other static
    // objects.
    static std::function<qint64()> clock;
    return clock;
}

}  // namespace

std::function<qint64()> setWriteClock(std::function<qint64()> clock) {
    // Hands back the previous clock, so a caller can restore it; an empty function returns to the
    // system's own file times.
    return std::exchange(writeClock(), std::move(clock));
}

// Continues after partial writes and interruptions. On failure errno holds the reason and the last
// error isn't touched; the caller translates it.
bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller to report.
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += n;
    }
    if (const auto& clock = writeClock()) {
        const qint64 ms = clock();
        // Only the modification time is set: 1500 ms becomes 1 second and 500000000 nanoseconds.
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
        ::futimens(fd, times);
    }
    return true;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes) {
    if (!guardTarget(path)) return false;
    // A link is written through to the file it names.
    QFileInfo fi(path);
    for (int depth = 0; depth < 64 && fi.isSymLink(); ++depth) fi.setFile(fi.symLinkTarget());
    // Still a link after 64 steps means a circle or an overlong chain; the given path itself is
    // then the target.
    if (fi.isSymLink()) fi.setFile(path);
    if (!fi.dir().exists()) return fail(errPathNotFound);
    if (fi.isDir()) return fail(errAccessDenied);
    const QString real = fi.filePath();
    // Checks the folder of the file the link leads to, because the temporary file and the rename
    // happen there.
    if (!guardFolderOf(real)) return false;
    const QByteArray target = QFile::encodeName(real);
    struct stat old;
    const bool replacing = ::stat(target.constData(), &old) == 0;
    // A pipe or a device at the name stays: the rename would put a file in its place.
    if (replacing && !S_ISREG(old.st_mode)) return fail(S_ISDIR(old.st_mode) ? errAccessDenied : errBadFileType);
    // The content, the old file's mode, on disk; 0 or an errno.
    const auto fill = [&](int fd) -> int {
        if (!writeAll(fd, bytes)) return errno ? errno : EIO;
        // A new file's mode is filtered by the process's umask, so the old permissions are set
        // explicitly.
        if (replacing) ::fchmod(fd, old.st_mode & 07777);
        // The content must reach the disk before the name points to it, or a crash could leave the
        // name on an incomplete file. EINVAL means syncing isn't supported for this file and is
        // let pass.
        if (::fsync(fd) != 0 && errno != EINVAL) return errno;
        return 0;
    };

    // An unnamed file in the folder where the file system has them: it gets its name only
    // once it is complete.
    QByteArray temp;
    // If the program dies before the file is linked, the system discards it. Where this open
    // fails, the named way further down is taken.
    if (const int fd = ::open(QFile::encodeName(fi.absolutePath()).constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        fd >= 0) {
        if (const int err = fill(fd)) {
            ::close(fd);
            return fail(errnoToWindows(err));
        }
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd);
        // linkat doesn't replace an existing name, so this direct way serves new files only.
        // Should the name appear meanwhile, it fails and the save goes on with a temporary name
        // and a rename. The /proc entry is a link, hence AT_SYMLINK_FOLLOW.
        bool named = !replacing && ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, target.constData(), AT_SYMLINK_FOLLOW) == 0;
        if (named) {
            ::close(fd);
            removeLeftovers(real);
            return ok();
        }
        for (int i = 0; i < 16 && !named; ++i) {
            temp = tempNameFor(real);
            named = ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, temp.constData(), AT_SYMLINK_FOLLOW) == 0;
            // Only a name already taken is worth another try; other errors would come back each
            // time.
            if (!named && errno != EEXIST) break;
        }
        ::close(fd);
        if (!named) temp.clear();  // no /proc: the named way below
    }
    if (temp.isEmpty()) {
        int fd = -1;
        for (int i = 0; fd < 0 && i < 16; ++i) {
            temp = tempNameFor(real);
            // O_EXCL makes the open fail on an existing name, so another save's temporary file is
            // never overwritten.
            fd = ::open(temp.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) return fail(errnoToWindows(errno ? errno : EACCES));
        int err = fill(fd);
        // close can be the first to report a failed write; an earlier error takes precedence.
        if (::close(fd) != 0 && !err) err = errno;
        if (err) {
            ::unlink(temp.constData());
            return fail(errnoToWindows(err));
        }
    }
    // Both names are in one folder, and the rename replaces the old file in a single step: other
    // programs see either the old content or the new.
    if (::rename(temp.constData(), target.constData()) != 0) {
        // Saved before the clean-up, since unlink may change errno.
        const int err = errno;
        ::unlink(temp.constData());
        return fail(errnoToWindows(err));
    }
    removeLeftovers(real);
    return ok();
}

bool copyFile(const QString& from, const QString& to, bool overwrite) {
    QByteArray bytes;
    if (!readWholeFile(from, bytes)) return false;
    // Checked after reading, so an unreadable source is reported before an existing target.
    if (!overwrite && QFileInfo::exists(to)) return fail(errFileExists);
    if (!writeWholeFile(to, bytes)) return false;
    // A time that can't be copied doesn't fail the copy; ok() then clears the error it left. The
    // source's permissions aren't carried over.
    copyFileTime(from, to);
    return ok();
}

bool renameFile(const QString& from, const QString& to, bool replace) {
    if (!QFileInfo::exists(from)) return fail(errFileNotFound);
    if (!guardTarget(from)) return false;
    if (QFileInfo::exists(to)) {
        // rename() would silently replace an existing file, so the refusal has to come first.
        if (!replace) return fail(errAlreadyExists);
        if (!guardTarget(to)) return false;
    }
    // The entry leaves one folder and enters another, so both must accept changes.
    if (!guardFolderOf(from) || !guardFolderOf(to)) return false;
    const QByteArray a = QFile::encodeName(from), b = QFile::encodeName(to);
    if (::rename(a.constData(), b.constData()) != 0) return fail(errnoToWindows(errno));
    return ok();
}

bool removeFile(const QString& path) {
    if (!QFileInfo::exists(path)) return fail(errFileNotFound);
    if (!guardTarget(path)) return false;
    if (!guardFolderOf(path)) return false;
    const QByteArray p = QFile::encodeName(path);
    // Folders aren't removed: unlink refuses them, which is reported as errAccessDenied.
    if (::unlink(p.constData()) != 0) return fail(errnoToWindows(errno));
    return ok();
}

bool appendToFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty()) return fail(errFileNotFound);
    if (!guardTarget(path)) return false;
    // The folder's permission matters only when the file has to be created.
    if (!QFileInfo::exists(path) && !guardFolderOf(path)) return false;
    // O_APPEND puts each write at the end the file has at that moment, even when another program
    // appends too. Unlike a save this works in place, so a failure midway leaves the part already
    // written.
    const int fd = openRegularFile(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return fail(errnoToWindows(e));
        }
        done += n;
    }
    if (::close(fd) != 0) return fail(errnoToWindows(errno));
    return ok();
}

namespace {

// '*' and '?' over case-folded characters; the usual greedy match with one back-track point.
bool globMatch(const QString& mask, const QString& name) {
    qsizetype m = 0, n = 0, starM = -1, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m] == name[n])) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == u'*') {
            starM = m++;
            starN = n;
        } else if (starM >= 0) {
            // Back to the latest star, which now takes one more character. With "a*b" and "axbxb"
            // the star takes "x", then "xb", then "xbx", until the last "b" matches.
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*') ++m;
    // Stars left over match nothing; any other remaining character means the name was too short.
    return m == mask.size();
}

}  // namespace

bool matchesMask(const QString& mask, const QString& name) {
    // As on Windows, "*.*" also matches names without a dot, which globMatch would refuse.
    if (mask == QStringLiteral("*.*") || mask == QStringLiteral("*")) return true;
    const QString m = mask.toCaseFolded();
    const QString n = name.toCaseFolded();
    // "*." means names without a dot: "README" matches, "notes.txt" doesn't.
    if (m == QStringLiteral("*.")) return !n.contains(u'.');
    return globMatch(m, n);
}

QStringList listFolder(const QString& dir, const QString& mask, int what) {
    // QDir leaves out dot files and special entries unless asked, so they are requested here.
    QDir::Filters filters = QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    if (what & listFiles) filters |= QDir::Files;
    if (what & listFolders) filters |= QDir::Dirs;
    QStringList names;
    for (const QString& e : QDir(dir).entryList(filters, QDir::Unsorted))
        if (matchesMask(mask, e)) names << e;
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        // Names that differ only in case are ordered by their exact characters, so "A.txt" comes
        // before "a.txt" and the list has one fixed order whatever order the folder gives.
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

}  // namespace qmvfs
