/*
 * Writes, lists and extracts cabinet (MSCF) files. Create streams the sources through BlockWriter
 * into a temporary file, leaving a gap for the header and file table, fills the gap once the sizes
 * are known and then renames the file into place. List reads the header and table with parseTable;
 * Extract starts from the same list, checks it against the one libmspack reads and lets libmspack
 * decompress through the ms callbacks into temporary files. Destructors undo unfinished work, so
 * an early return needs no cleanup of its own. Extract uses the paths its target callback gives as
 * they are; SafePath is the helper that turns a stored name into a path below a folder.
 */
#include "platform/QmvCabinet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <mspack.h>

#include "platform/LocalZone.h"
#include "platform/PlatformLog.h"

namespace qmvcab {

namespace {

// One folder holds at most 65535 data blocks of 32 KiB.
constexpr int kBlock = 32768;
// 2,147,450,880 bytes, 32,768 short of 2 GiB. Data within this limit needs no more than 65535
// blocks, the most the 16-bit count of a folder entry can tell.
constexpr int64_t kMaxFolderBytes = int64_t(65535) * kBlock;
constexpr int kHeaderSize = 36;
constexpr int kFolderSize = 8;
constexpr int kMaxName = 256;
constexpr uint16_t kSetId = 12345;

// Put together byte by byte, so unaligned fields and any host byte order work: the bytes 39 30
// (hex) give 0x3039.
uint16_t le16(const uchar* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uchar* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// The file table of a cabinet in memory, with where each name's bytes lie. The table may
// stop short of the data (a listing reads only the start of the file).
struct Table {
    std::vector<Entry> entries;
    // Runs parallel to entries: one offset for each, counted from the start of the parsed bytes.
    std::vector<qsizetype> nameAt;
    int folders = 0;
};

// The bytes may end anywhere, so each field is checked against the size before it is read. Entries
// are appended, so t must come in empty; on failure it is emptied again and why, when given, gets
// the reason.
bool parseTable(const QByteArray& bytes, Table& t, QString* why) {
    auto fail = [&](const char* reason) {
        if (why) *why = QString::fromLatin1(reason);
        t = Table();
        return false;
    };
    const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype n = bytes.size();
    if (n < kHeaderSize || std::memcmp(d, "MSCF", 4) != 0) return fail("not a cabinet");
    const uint32_t filesAt = le32(d + 16);
    const int folders = le16(d + 26);
    const int files = le16(d + 28);
    const uint16_t flags = le16(d + 30);
    qsizetype at = kHeaderSize;
    int folderReserve = 0;
    if (flags & 0x0004) {
        if (n < at + 4) return fail("header cut short");
        const int headerReserve = le16(d + at);
        folderReserve = d[at + 2];
        // This may lead past the end of the bytes; the name and folder table checks below then
        // fail before anything is read there.
        at += 4 + headerReserve;
    }
    // Moves past one zero-terminated string; false when no zero comes within kMaxName bytes or
    // before the end.
    auto skipString = [&]() {
        for (int i = 0; i < kMaxName && at + i < n; ++i)
            if (d[at + i] == 0) {
                at += i + 1;
                return true;
            }
        return false;
    };
    // Each of the two bits brings a pair of strings, and the pairs stand in this order. They have
    // to be stepped over to find the folder table.
    for (uint16_t bit : {uint16_t(0x0001), uint16_t(0x0002)})
        if (flags & bit)
            if (!skipString() || !skipString()) return fail("damaged cabinet names");
    if (at + qsizetype(folders) * (8 + folderReserve) > n) return fail("folder table cut short");
    if (filesAt < at || qsizetype(filesAt) > n) return fail("damaged file table offset");
    t.folders = folders;
    // The walk goes on where the header says the file table lies, which need not be right behind
    // the folder entries. Each entry has 16 fixed bytes, then its name and a zero.
    at = filesAt;
    for (int i = 0; i < files; ++i) {
        if (at + 16 > n) return fail("file table cut short");
        Entry e;
        e.size = le32(d + at);
        e.offset = le32(d + at + 4);
        e.folder = le16(d + at + 8);
        e.dosDate = le16(d + at + 10);
        e.dosTime = le16(d + at + 12);
        e.attributes = le16(d + at + 14);
        // Values from 0xFFFD up are the format's marks for a file continued from or into another
        // cabinet, not positions in the folder table.
        if (e.folder >= folders && e.folder < 0xFFFD) return fail("damaged folder index");
        at += 16;
        qsizetype len = 0;
        while (len < kMaxName && at + len < n && d[at + len] != 0) ++len;
        // The loop above stops at a zero, at the end of the bytes or after kMaxName bytes. The end
        // is tested first here, so nothing behind the bytes is read.
        if (at + len >= n || d[at + len] != 0) return fail("damaged file name");
        e.name = QByteArray(reinterpret_cast<const char*>(d + at), len);
        t.nameAt.push_back(at);
        t.entries.push_back(std::move(e));
        at += len + 1;
    }
    return true;
}

// Keeps the low 16 bits only; callers make sure beforehand that counts and sizes fit.
void put16(uchar* p, uint32_t v) {
    p[0] = uchar(v);
    p[1] = uchar(v >> 8);
}
void put32(uchar* p, uint32_t v) {
    put16(p, v);
    put16(p + 2, v >> 16);
}

// The checksum of a data block as the format defines it: little-endian words XORed, the
// bytes left over taken high first.
uint32_t checksum(const uchar* d, size_t n, uint32_t sum) {
    // sum is the value so far, which lets flush chain two calls over separate pieces of a block.
    for (size_t i = n / 4; i > 0; --i, d += 4) sum ^= le32(d);
    uint32_t rest = 0;
    // Three bytes left over, 01 02 03, give 0x00010203, the reverse of the order within a full
    // word.
    switch (n & 3) {
        case 3:
            rest |= uint32_t(*d++) << 16;
            [[fallthrough]];
        case 2:
            rest |= uint32_t(*d++) << 8;
            [[fallthrough]];
        case 1:
            rest |= *d;
    }
    return sum ^ rest;
}

bool isAscii(const QByteArray& s) {
    for (char c : s)
        if (uchar(c) >= 0x80) return false;
    return true;
}

// "a" gives ".", "/a" gives "/" and "x/a" gives "x", so the result can always be opened as a
// folder name.
QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
}

Failure failure(int error, const QString& path, const QString& detail, int osError = 0) {
    Failure f;
    f.error = error;
    f.path = path;
    f.detail = detail;
    f.osError = osError;
    return f;
}

QString errnoText(int e) { return QString::fromLocal8Bit(std::strerror(e)); }

// Goes on after short writes and interrupts until everything is written; returns 0 or the errno.
// With at below zero it writes at the descriptor's own position and moves it; otherwise it writes
// at the given offset and leaves that position alone.
int writeAllTo(int fd, const void* data, size_t n, off_t at = -1) {
    const auto* p = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t w = at < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, at);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += w;
        n -= size_t(w);
        if (at >= 0) at += w;
    }
    return 0;
}

// A temporary file beside path, private to the user until it takes its place.
struct TempFile {
    // Set for as long as this object has to remove the file; an empty name tells the destructor
    // that nothing is left to do.
    QByteArray name;
    int fd = -1;
    int open(const QString& path) {
        // In the target's own folder, because a rename cannot cross file systems. mkostemp
        // replaces the X's in name and creates the file for its owner alone.
        name = QFile::encodeName(folderOf(path) + QStringLiteral("/.qmvcab-XXXXXX"));
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            name.clear();
            return errno;
        }
        return 0;
    }
    // Flushed to the disk and closed.
    int finish() {
        // The descriptor is closed even when the flush failed, and the flush error is the one
        // reported.
        const int err = ::fsync(fd) != 0 ? errno : 0;
        const int closed = close();
        return err ? err : closed;
    }
    int close() {
        const int err = ::close(fd) != 0 ? errno : 0;
        // Cleared even after an error, so the destructor does not close the number a second time
        // when it may belong to another file.
        fd = -1;
        return err;
    }
    // Renamed to path, with the mode of a plain new file. Without replace an existing path is
    // left alone (EEXIST).
    int place(const QString& path, bool replace) {
        // umask() tells the current mask only by setting a new one, so the old one is put back at
        // once. With a mask of 022 the file gets mode 0644.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(name.constData(), 0666 & ~mask);
        const QByteArray target = QFile::encodeName(path);
        int err = 0;
        if (replace) {
            // The rename swaps the name in one step: a reader finds either the old file or the
            // whole new one.
            if (::rename(name.constData(), target.constData()) != 0) err = errno;
        } else if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
            err = errno;
            if (err == EINVAL || err == ENOSYS) {  // a file system without it
                // A hard link also fails with EEXIST when the name is taken, so the promise not to
                // replace holds here too. The temporary name goes either way.
                err = ::link(name.constData(), target.constData()) != 0 ? errno : 0;
                ::unlink(name.constData());
                name.clear();
                return err;
            }
        }
        // After a failure the name stays set, and the destructor removes the temporary file.
        if (!err) name.clear();
        return err;
    }
    ~TempFile() {
        if (fd >= 0) ::close(fd);
        if (!name.isEmpty()) ::unlink(name.constData());
    }
};

// The stored date is local wall-clock time without a zone, so it is read back through the local
// zone. The access time is left as it is, a symbolic link is not followed, and a failure is only
// logged because the contents are already in place.
void setLocalDate(const QString& path, const Entry& e) {
    const DosFields f = FromDos(e.dosDate, e.dosTime);
    const QDateTime t = qmvtz::FromLocal(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second));
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(t.toSecsSinceEpoch());
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        qCWarning(lcPlatform) << "The date of the extracted file" << path << "could not be set:" << std::strerror(errno);
}

// The data blocks of one folder, written as they fill: 32 KiB of the files' bytes each, stored
// or compressed (MSZIP: "CK" and a deflate stream of its own).
class BlockWriter {
public:
    // The descriptor is borrowed and written at its current position; the caller places it at the
    // data area first and closes it afterwards.
    BlockWriter(int fd, int compression) : m_fd(fd), m_compression(compression) {}
    ~BlockWriter() {
        if (m_zReady) deflateEnd(&m_z);
    }
    // Has to succeed before the first add. Negative window bits give a raw deflate stream without
    // the zlib header, as MSZIP wants it. The buffer takes the 8-byte block header, "CK" and the
    // worst case deflateBound names for a full block.
    bool init() {
        if (m_compression != kCompressMsZip) return true;
        std::memset(&m_z, 0, sizeof m_z);
        m_zReady = deflateInit2(&m_z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        if (m_zReady) m_out.resize(8 + 2 + deflateBound(&m_z, kBlock));
        return m_zReady;
    }
    // Appends bytes; 0 or an errno (-1: the compressor failed).
    int add(const char* p, size_t n) {
        // Only full blocks are written here; the rest waits in m_in. Adding 40,000 bytes to an
        // empty writer writes one block of 32,768 and keeps 7,232. Files follow one another
        // without a gap, so a block can hold the end of one and the start of the next.
        while (n > 0) {
            const size_t take = std::min(n, size_t(kBlock) - m_fill);
            std::memcpy(m_in + m_fill, p, take);
            m_fill += take;
            p += take;
            n -= take;
            if (m_fill == size_t(kBlock))
                if (const int e = flush()) return e;
        }
        return 0;
    }
    // Writes what is waiting as one block and does nothing when nothing waits. add calls it for
    // full blocks; the caller calls it once more after the last file, as only the last block of a
    // folder may be short. Returns as add does.
    int flush() {
        if (m_fill == 0) return 0;
        uchar* out = m_out.data();
        size_t size = 0;
        if (m_compression == kCompressMsZip) {
            out[8] = 'C';
            out[9] = 'K';
            // Starts each block afresh, so its stream never refers back to the data of the block
            // before.
            deflateReset(&m_z);
            m_z.next_in = m_in;
            m_z.avail_in = uInt(m_fill);
            m_z.next_out = out + 10;
            m_z.avail_out = uInt(m_out.size() - 10);
            // The whole block has to be finished in this one call; any other result means the
            // stream is incomplete.
            if (deflate(&m_z, Z_FINISH) != Z_STREAM_END) return -1;
            size = 2 + (m_out.size() - 10 - m_z.avail_out);
        } else {
            if (m_out.size() < 8 + size_t(kBlock)) m_out.resize(8 + kBlock);
            out = m_out.data();
            std::memcpy(out + 8, m_in, m_fill);
            size = m_fill;
        }
        put16(out + 4, uint32_t(size));
        put16(out + 6, uint32_t(m_fill));
        // The checksum runs over the data first and then over the two size fields, so both must be
        // in the buffer by now. It fills the first four bytes, which it does not cover itself.
        put32(out, checksum(out + 4, 4, checksum(out + 8, size, 0)));
        if (const int e = writeAllTo(m_fd, out, 8 + size)) return e;
        // Counts the block headers too, since Create works out the size of the cabinet from it.
        m_written += 8 + int64_t(size);
        ++m_blocks;
        m_fill = 0;
        return 0;
    }
    int blocks() const { return m_blocks; }
    int64_t written() const { return m_written; }

private:
    int m_fd;
    int m_compression;
    // Holds a live zlib state only while m_zReady is true; the destructor ends it on that
    // condition.
    z_stream m_z;
    bool m_zReady = false;
    uchar m_in[kBlock];
    // Bytes waiting in m_in; below kBlock whenever add has returned 0.
    size_t m_fill = 0;
    std::vector<uchar> m_out = std::vector<uchar>(8 + kBlock);
    int m_blocks = 0;
    int64_t m_written = 0;
};

// libmspack reads the cabinet and writes each extracted file through these: the cabinet is
// one open file read at its own position by every reader, the output the file being
// written, whose bytes are counted.
struct MsState {
    // Both descriptors are borrowed; closing a libmspack file leaves them open.
    int cabFd = -1;
    int outFd = -1;
    int64_t written = 0;
    // The errno of a failed write. libmspack passes on only a code of its own, so this is how
    // Extract tells a full disk from damaged data.
    int writeError = 0;
    std::function<void(int64_t)> onWrite;
};

struct MsSystem {
    mspack_system base;  // first: libmspack passes its address back
    MsState* state;
};

struct MsFile {
    int fd;
    bool out;
    // A position for each reader, used with pread, so several open readers of the one descriptor
    // do not disturb each other.
    off_t pos;
    MsState* sys;
};

// The names handed to libmspack are tokens for descriptors that are open already; no path ever
// reaches it.
const char kCabToken[] = "cabinet";
const char kOutToken[] = "output";

mspack_file* msOpen(mspack_system* self, const char* name, int mode) {
    MsState* sys = reinterpret_cast<MsSystem*>(self)->state;
    const bool out = std::strcmp(name, kOutToken) == 0;
    // Just two combinations open: the output token for writing and the cabinet token for reading.
    // Anything else gets null, which libmspack takes as a failed open.
    if (out ? mode != MSPACK_SYS_OPEN_WRITE : (std::strcmp(name, kCabToken) != 0 || mode != MSPACK_SYS_OPEN_READ))
        return nullptr;
    if (out) sys->written = 0;
    return reinterpret_cast<mspack_file*>(new MsFile{out ? sys->outFd : sys->cabFd, out, 0, sys});
}
void msClose(mspack_file* f) { delete reinterpret_cast<MsFile*>(f); }
// Returns the bytes read, fewer or 0 at the end of the file, or -1 on an error.
int msRead(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<MsFile*>(file);
    if (f->out || bytes < 0) return -1;
    for (;;) {
        const ssize_t r = ::pread(f->fd, buffer, size_t(bytes), f->pos);
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return -1;
        f->pos += r;
        return int(r);
    }
}
int msWrite(mspack_file* file, void* buffer, int bytes) {
    auto* f = reinterpret_cast<MsFile*>(file);
    if (!f->out || bytes < 0) return -1;
    if (const int e = writeAllTo(f->fd, buffer, size_t(bytes))) {
        f->sys->writeError = e;
        return -1;
    }
    f->sys->written += bytes;
    if (f->sys->onWrite) f->sys->onWrite(f->sys->written);
    return bytes;
}
int msSeek(mspack_file* file, off_t offset, int mode) {
    auto* f = reinterpret_cast<MsFile*>(file);
    // The output is written front to back, so it cannot be moved in.
    if (f->out) return -1;
    off_t base = 0;
    if (mode == MSPACK_SYS_SEEK_CUR) base = f->pos;
    else if (mode == MSPACK_SYS_SEEK_END) {
        struct stat st;
        if (::fstat(f->fd, &st) != 0) return -1;
        base = st.st_size;
    } else if (mode != MSPACK_SYS_SEEK_START) return -1;
    // A position behind the end is allowed, and reads there return 0; only one before the start is
    // refused.
    if (base + offset < 0) return -1;
    f->pos = base + offset;
    return 0;
}
off_t msTell(mspack_file* file) { return reinterpret_cast<MsFile*>(file)->pos; }
void msMessage(mspack_file*, const char* format, ...) {
    char text[256];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    qCDebug(lcPlatform) << "Cabinet reader:" << text;
}
void* msAlloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }
void msFree(void* p) { std::free(p); }
// libmspack passes the source first and the destination second, the reverse of memmove.
void msCopy(void* src, void* dest, size_t bytes) { std::memmove(dest, src, bytes); }

// Ties a libmspack reader to one open cabinet. system holds the address of sys, and libmspack
// keeps that of system.base, so the object must stay where it was built: no copies, no moves.
struct Decompressor {
    MsState sys;
    MsSystem system{{msOpen, msClose, msRead, msWrite, msSeek, msTell, msMessage, msAlloc, msFree, msCopy, nullptr},
                    &sys};
    mscab_decompressor* d = nullptr;
    mscabd_cabinet* cab = nullptr;
    explicit Decompressor(int fd) {
        sys.cabFd = fd;
        d = mspack_create_cab_decompressor(&system.base);
    }
    ~Decompressor() {
        // The cabinet belongs to the decompressor and has to be closed before that is destroyed.
        if (d && cab) d->close(d, cab);
        if (d) mspack_destroy_cab_decompressor(d);
    }
};

// The folders below folder that have to be made for path, made; what was made is removed
// again unless kept.
struct MadeFolders {
    std::vector<QByteArray> made;
    bool keep = false;
    // Climbs from folder to the nearest path that exists, then makes the missing ones from the top
    // down: for "a/b/c" with only "a" present, "a/b" and then "a/b/c". If one cannot be made,
    // those made before it are already listed for the destructor.
    bool make(const QString& folder) {
        if (QFileInfo(folder).isDir()) return true;
        QStringList missing;
        QString f = folder;
        // exists() is false for a link that leads nowhere, so links are asked for separately and
        // end the climb.
        while (!f.isEmpty() && f != u'/' && !QFileInfo::exists(f) && !QFileInfo(f).isSymLink()) {
            missing.prepend(f);
            f = folderOf(f);
        }
        for (const QString& m : missing) {
            const QByteArray n = QFile::encodeName(m);
            if (::mkdir(n.constData(), 0777) != 0) return false;
            made.push_back(n);
        }
        return QFileInfo(folder).isDir();
    }
    ~MadeFolders() {
        if (keep) return;
        // Deepest first, because rmdir takes only empty folders. One that has been filled in the
        // meantime stays.
        for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->constData());
    }
};

}  // namespace

void ToDos(int year, int month, int day, int hour, int minute, int second, uint16_t& dosDate, uint16_t& dosTime) {
    // The year has seven bits, counted from 1980, so 2107 is the last. Moments outside become the
    // first or last one the fields can hold.
    if (year < 1980) year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (year > 2107) year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
    // 31 Dec 2001 gives 0x2B9F, and 12:34:57 gives 0x645C. Seconds are stored halved, so 57 comes
    // back as 56.
    dosDate = uint16_t(((year - 1980) << 9) | (month << 5) | day);
    dosTime = uint16_t((hour << 11) | (minute << 5) | (second / 2));
}

DosFields FromDos(uint16_t dosDate, uint16_t dosTime) {
    DosFields f{1980 + (dosDate >> 9), (dosDate >> 5) & 0x0F, dosDate & 0x1F,
                dosTime >> 11, (dosTime >> 5) & 0x3F, (dosTime & 0x1F) * 2};
    // The fields may hold dates that do not exist. A date of 0 has month 0 and day 0 and becomes 1
    // Jan 1980; a bad time becomes midnight without touching the date.
    if (!QDate::isValid(f.year, f.month, f.day)) f.month = 1, f.day = 1;
    if (!QTime::isValid(f.hour, f.minute, f.second)) f.hour = 0, f.minute = 0, f.second = 0;
    return f;
}

// Sources that are missing or unreadable count as nothing here; Create reports them when it opens
// them. The sum serves as the total for progress.
int64_t TotalSourceBytes(const std::vector<Source>& sources) {
    int64_t total = 0;
    for (const Source& s : sources) {
        const QFileInfo fi(s.path);
        if (fi.isFile() && fi.isReadable()) total += fi.size();
    }
    return total;
}

// The new cabinet grows under a temporary name, so a failure on the way leaves a cabinet already
// at cabPath as it was.
Failure Create(const QString& cabPath, const std::vector<Source>& sources, int compression, bool replace,
               const Progress& progress) {
    if (compression != kCompressNone && compression != kCompressMsZip)
        return failure(errCompressionType, cabPath, QStringLiteral("compression %1 cannot be written").arg(compression));
    // An early answer before any work is done. place refuses again at the end, for a file that
    // appears in between.
    if (!replace && QFileInfo::exists(cabPath)) return failure(errCabFile, cabPath, QStringLiteral("the file exists"), EEXIST);
    if (sources.size() > 0xFFFF) return failure(errCompress, cabPath, QStringLiteral("more files than one cabinet holds"));

    // The file table's place is known from the names; it is filled in when the files are
    // stored, with the sizes of what was read.
    int64_t tableSize = 0;
    for (const Source& s : sources) {
        if (s.name.isEmpty() || s.name.size() >= kMaxName || s.name.contains('\0'))
            return failure(errCompress, s.path, QStringLiteral("a name that a cabinet cannot hold"));
        // A name of 8 bytes takes 16 + 8 + 1 = 25 bytes. With that one file the data begin at 36 +
        // 8 + 25 = 69.
        tableSize += 16 + s.name.size() + 1;
    }
    const int64_t dataAt = kHeaderSize + kFolderSize + tableSize;
    const int64_t announced = TotalSourceBytes(sources);

    if (!QFileInfo(folderOf(cabPath)).isDir()) return failure(errCabFile, cabPath, QStringLiteral("no such folder"), ENOENT);
    TempFile out;
    if (const int e = out.open(cabPath)) return failure(errCabFile, cabPath, errnoText(e), e);
    // Leaves the gap for header and table; the blocks then follow one another from dataAt on.
    if (::lseek(out.fd, off_t(dataAt), SEEK_SET) < 0) return failure(errCabFile, cabPath, errnoText(errno), errno);

    BlockWriter blocks(out.fd, compression);
    if (!blocks.init()) return failure(errMemory, cabPath, QStringLiteral("the compressor cannot start"));
    // Filled with zeros, so the zero behind each name is there without being written.
    QByteArray table(qsizetype(tableSize), '\0');
    qsizetype at = 0;
    int64_t total = 0;
    std::vector<char> buffer(1 << 16);
    for (const Source& s : sources) {
        // Each file is read once, to its end: its size in the table is what was stored.
        const QByteArray path = QFile::encodeName(s.path);
        // Opened without waiting on a pipe or a device at the name; only a file is read.
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        struct stat st;
        if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            // Picked before the close below, which could change errno.
            const int e = fd < 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
            if (fd >= 0) ::close(fd);
            return failure(errOpenSource, s.path, errnoText(e), e);
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // Where this file begins in the folder's uncompressed data; the bytes read from here on
        // become its size.
        const int64_t start = total;
        int readError = 0;
        for (;;) {
            const ssize_t r = ::read(fd, buffer.data(), buffer.size());
            if (r < 0 && errno == EINTR) continue;
            // Kept until the loop has ended, so that the descriptor is closed before the error is
            // returned.
            if (r < 0) readError = errno;
            if (r <= 0) break;
            total += r;
            // Tested before the bytes are added, so the block count never outgrows its 16 bits.
            if (total > kMaxFolderBytes) {
                ::close(fd);
                return failure(errCompress, s.path, QStringLiteral("more data than one cabinet folder holds"));
            }
            if (const int e = blocks.add(buffer.data(), size_t(r))) {
                ::close(fd);
                return e < 0 ? failure(errCompress, cabPath, QStringLiteral("the compressor failed"))
                             : failure(errCabFile, cabPath, errnoText(e), e);
            }
            // A file that grew since the sizes were added up would push the count past the total,
            // so it is capped.
            if (progress) progress(std::min(total, announced), announced);
        }
        ::close(fd);
        if (readError) return failure(errReadSource, s.path, errnoText(readError), readError);

        // The modification time goes in as local wall-clock time, the form setLocalDate expects
        // when it reads it back.
        const QDateTime local = qmvtz::ToLocal(QDateTime::fromSecsSinceEpoch(st.st_mtime, Qt::UTC));
        const QDate ld = local.date();
        const QTime lt = local.time();
        uint16_t dd, dt;
        ToDos(ld.year(), ld.month(), ld.day(), lt.hour(), lt.minute(), lt.second(), dd, dt);
        // The hidden mark follows the name of the source file on the disk, not the name stored in
        // the cabinet.
        const QString fileName = s.path.mid(s.path.lastIndexOf(u'/') + 1);
        const uint16_t attrs = uint16_t(kAttrArchive | (::access(path.constData(), W_OK) == 0 ? 0 : kAttrReadOnly) |
                                        (fileName.startsWith(u'.') ? kAttrHidden : 0) |
                                        (isAscii(s.name) ? 0 : kAttrNameIsUtf8));
        auto* e = reinterpret_cast<uchar*>(table.data() + at);
        // Size, start in the folder, folder number 0 (there is just one), date, time and
        // attributes, then the name: the layout parseTable reads.
        put32(e, uint32_t(total - start));
        put32(e + 4, uint32_t(start));
        put16(e + 8, 0);
        put16(e + 10, dd);
        put16(e + 12, dt);
        put16(e + 14, attrs);
        std::memcpy(e + 16, s.name.constData(), size_t(s.name.size()));
        at += 16 + s.name.size() + 1;
    }
    // Writes the last, partly filled block; without it the end of the data would be missing.
    if (const int e = blocks.flush())
        return e < 0 ? failure(errCompress, cabPath, QStringLiteral("the compressor failed"))
                     : failure(errCabFile, cabPath, errnoText(e), e);

    const int64_t size = dataAt + blocks.written();
    // Data within the folder limit can still be too much here, as each block adds 8 bytes: a full
    // folder stored uncompressed would come to 2,147,975,160 bytes and more.
    if (size > 0x7FFFFFFF) return failure(errCompress, cabPath, QStringLiteral("more data than one cabinet holds"));
    // Starts as zeros, so the reserved fields and the flags need no lines of their own.
    uchar head[kHeaderSize + kFolderSize] = {};
    std::memcpy(head, "MSCF", 4);
    put32(head + 8, uint32_t(size));
    put32(head + 16, uint32_t(kHeaderSize + kFolderSize));
    head[24] = 3;  // format version 1.3
    head[25] = 1;
    put16(head + 26, 1);
    put16(head + 28, uint32_t(sources.size()));
    put16(head + 32, kSetId);
    put32(head + kHeaderSize, uint32_t(dataAt));
    put16(head + kHeaderSize + 4, uint32_t(blocks.blocks()));
    put16(head + kHeaderSize + 6, uint32_t(compression));
    // Both go to fixed offsets in the gap left at the start, now that sizes, block count and dates
    // are known.
    if (int e = writeAllTo(out.fd, head, sizeof head, 0); e || (e = writeAllTo(out.fd, table.constData(), size_t(table.size()),
                                                                             off_t(sizeof head))))
        return failure(errCabFile, cabPath, errnoText(e), e);
    // The data reach the disk before the name does, so the final name does not come to stand for a
    // half-written file after a crash.
    if (const int e = out.finish()) return failure(errCabFile, cabPath, errnoText(e), e);
    if (const int e = out.place(cabPath, replace)) return failure(errCabFile, cabPath, errnoText(e), e);
    // The last report is the full total, even when a source shrank or there was nothing to read.
    if (progress) progress(announced, announced);
    return {};
}

bool List(const QString& cabPath, std::vector<Entry>& entries, QString* why) {
    entries.clear();
    QFile f(cabPath);
    if (!QFileInfo(cabPath).isFile() || !f.open(QIODevice::ReadOnly)) {
        if (why) *why = QStringLiteral("cannot be opened");
        return false;
    }
    // The header, then as much as the file table can take.
    QByteArray head = f.read(kHeaderSize);
    if (head.size() < kHeaderSize || !head.startsWith("MSCF")) {
        if (why) *why = QStringLiteral("not a cabinet");
        return false;
    }
    const auto* d = reinterpret_cast<const uchar*>(head.constData());
    // An upper bound with the longest name for each file: 10 files with a table at 44 ask for 44 +
    // 10 * 273 = 2,774 bytes. The file's size caps it below, and parseTable copes with whatever
    // arrives.
    const qint64 want = qint64(le32(d + 16)) + qint64(le16(d + 28)) * (16 + kMaxName + 1);
    head += f.read(std::max<qint64>(0, std::min(want, f.size()) - kHeaderSize));
    Table t;
    if (!parseTable(head, t, why)) return false;
    entries = std::move(t.entries);
    return true;
}

// Goes in passes: choose the entries, decompress them all, flush, then place them. A failure
// before the placing leaves no target changed; one during it leaves the files placed so far.
Failure Extract(const QString& cabPath, const Target& target, const MayReplace& mayReplace,
                const ExtractProgress& progress) {
    std::vector<Entry> entries;
    QString why;
    if (!QFileInfo(cabPath).isFile()) return failure(exCabinetNotFound, cabPath, QStringLiteral("cannot be opened"), ENOENT);
    if (!List(cabPath, entries, &why)) return failure(exNotACabinet, cabPath, why);

    // Declared first, so the temporary files in them are gone when they are removed.
    MadeFolders made;
    // index points into entries. file belongs to the open cabinet and is valid only as long as m
    // lives; temp removes its file unless that has been placed.
    struct Chosen {
        int index;
        QString path;
        const mscabd_file* file = nullptr;
        std::unique_ptr<TempFile> temp;
    };
    std::vector<Chosen> chosen;
    for (int i = 0; i < int(entries.size()); ++i) {
        // An empty path skips the entry, and without a target callback nothing is chosen.
        QString path = target ? target(i, entries[size_t(i)]) : QString();
        if (path.isEmpty()) continue;
        if (QFileInfo(path).isDir()) return failure(exTargetFile, path, QStringLiteral("a folder of that name exists"), EISDIR);
        chosen.push_back({i, std::move(path), nullptr, nullptr});
    }
    if (chosen.empty()) return {};

    const int fd = ::open(QFile::encodeName(cabPath).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return failure(exCabinetNotFound, cabPath, errnoText(errno), errno);
    // Declared before the decompressor and so destroyed after it: libmspack can still use the
    // descriptor while it closes the cabinet.
    struct CloseFd {
        int fd;
        ~CloseFd() { ::close(fd); }
    } closeFd{fd};
    // Only a file is read: a pipe at the name would never end.
    if (struct stat st; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return failure(exCorrupt, cabPath, QStringLiteral("not a file"));
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    Decompressor m(fd);
    if (!m.d) return failure(exCorrupt, cabPath, QStringLiteral("the cabinet reader cannot start"));
    m.cab = m.d->open(m.d, kCabToken);
    if (!m.cab) return failure(exCorrupt, cabPath, QStringLiteral("the cabinet reader refuses it (%1)").arg(m.d->last_error(m.d)));
    // The reader's file list is the table read above, entry for entry.
    std::vector<const mscabd_file*> files;
    // Stops one entry past the expected count, which is enough to show a difference and keeps an
    // overlong list from running on.
    for (const mscabd_file* f = m.cab->files; f && files.size() <= entries.size(); f = f->next) files.push_back(f);
    if (files.size() != entries.size()) return failure(exCorrupt, cabPath, QStringLiteral("the file table does not read the same"));
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i]->length != entries[i].size || files[i]->offset != entries[i].offset)
            return failure(exCorrupt, cabPath, QStringLiteral("the file table does not read the same"));
    // Gives each folder its position in the cabinet, as a sort key that does not depend on
    // addresses.
    QHash<const mscabd_folder*, int> folders;
    for (const mscabd_folder* f = m.cab->folders; f; f = f->next) folders.insert(f, int(folders.size()));
    auto folderIndex = [&](const mscabd_file* f) { return folders.value(f->folder, -1); };

    // Every file is decompressed (its checksums checked) into a temporary file beside its
    // target before any of them takes its place: a damaged cabinet writes nothing. In the
    // folders' order, so each folder is decompressed once.
    std::vector<size_t> order(chosen.size());
    std::vector<int> folderOfChosen(chosen.size());
    for (size_t k = 0; k < chosen.size(); ++k) {
        order[k] = k;
        chosen[k].file = files[size_t(chosen[k].index)];
        folderOfChosen[k] = folderIndex(chosen[k].file);
    }
    // Only order is sorted; chosen keeps the order of the table for the placing below. Within a
    // folder the files go by their offset, so the reader moves forward only.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return std::make_pair(folderOfChosen[a], chosen[a].file->offset) < std::make_pair(folderOfChosen[b], chosen[b].file->offset);
    });
    for (size_t k : order) {
        Chosen& c = chosen[k];
        const Entry& e = entries[size_t(c.index)];
        if (!made.make(folderOf(c.path))) return failure(exTargetFile, c.path, QStringLiteral("its folder cannot be made"), EACCES);
        c.temp = std::make_unique<TempFile>();
        if (const int er = c.temp->open(c.path)) return failure(exTargetFile, c.path, errnoText(er), er);
        // msOpen hands out this descriptor when libmspack opens the output token, so it has to be
        // set before extract.
        m.sys.outFd = c.temp->fd;
        m.sys.writeError = 0;
        m.sys.written = 0;
        if (progress) {
            progress(c.path, 0, e.size);
            m.sys.onWrite = [&](int64_t done) { progress(c.path, done, e.size); };
        }
        const int err = m.d->extract(m.d, const_cast<mscabd_file*>(c.file), kOutToken);
        // The callback refers to c and e of this round and must not outlive them.
        m.sys.onWrite = {};
        // Asked first, because a failed write also makes extract fail and would otherwise be
        // reported as a damaged cabinet.
        if (m.sys.writeError) return failure(exTargetFile, c.path, errnoText(m.sys.writeError), m.sys.writeError);
        if (err != MSPACK_ERR_OK || m.sys.written != int64_t(e.size))
            return failure(exCorrupt, cabPath, QStringLiteral("the data of an entry are damaged or cut short (%1)").arg(err));
        // Closed without a flush of its own; syncfs below covers all files at once, and few
        // descriptors stay open however many files are chosen.
        if (const int er = c.temp->close()) return failure(exTargetFile, c.path, errnoText(er), er);
    }
    // A name that is another's folder shows now, before any file takes its place.
    for (const Chosen& c : chosen)
        if (QFileInfo(c.path).isDir()) return failure(exTargetFile, c.path, QStringLiteral("a folder of that name exists"), EISDIR);
    // The data on the disk before the names: one flush for each file system written to.
    std::vector<dev_t> devices;
    QString lastFolder;
    for (const Chosen& c : chosen) {
        // Neighbours in the same folder need one look only; the device list then catches different
        // folders on one file system.
        if (folderOf(c.path) == lastFolder) continue;
        lastFolder = folderOf(c.path);
        const int dfd = ::open(QFile::encodeName(folderOf(c.path)).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat st;
        if (dfd < 0) return failure(exTargetFile, c.path, errnoText(errno), errno);
        int er = ::fstat(dfd, &st) != 0 ? errno : 0;
        if (!er && std::find(devices.begin(), devices.end(), st.st_dev) == devices.end()) {
            devices.push_back(st.st_dev);
            if (::syncfs(dfd) != 0) er = errno;
        }
        ::close(dfd);
        if (er) return failure(exTargetFile, c.path, errnoText(er), er);
    }

    // From here on files may lie in the new folders, so these stay even when a later file cannot
    // be placed.
    made.keep = true;
    for (Chosen& c : chosen) {
        QFileInfo fi(c.path);
        // exists() follows links and is false for a broken one, so a link is asked for as well.
        // Without a mayReplace callback whatever is there gets replaced.
        if (fi.exists() || fi.isSymLink()) {
            if (mayReplace && !mayReplace(c.path)) {
                // A refusal is not a failure: the temporary file is removed and the next one
                // follows.
                c.temp.reset();
                continue;
            }
        }
        if (const int er = c.temp->place(c.path, true)) return failure(exTargetFile, c.path, errnoText(er), er);
        c.temp.reset();
        // Set after the rename, by the final path.
        setLocalDate(c.path, entries[size_t(c.index)]);
    }
    return {};
}

// Backslashes count as separators: folder "/out" and name "sub\a.txt" give "/out/sub/a.txt". A
// refused name gives an empty path, which Extract takes as an entry to skip, with the reason in
// why when given.
QString SafePath(const QString& folder, const QString& name, QString* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = QString::fromLatin1(reason);
        return QString();
    };
    if (name.isEmpty()) return refuse("an empty name");
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return refuse("a control character");
    // A colon is refused wherever it stands, not just after a first letter.
    if (name.contains(u':')) return refuse("a drive");
    QString n = name;
    n.replace(u'\\', u'/');
    if (n.startsWith(u'/')) return refuse("an absolute name");
    const QStringList parts = n.split(u'/');
    for (const QString& part : parts) {
        // Two separators in a row or one at the end leave an empty part.
        if (part.isEmpty()) return refuse("an empty part");
        if (part == QLatin1String(".") || part == QLatin1String("..")) return refuse("a part \".\" or \"..\"");
    }
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    for (const QString& part : parts) {
        path += u'/' + part;
        struct stat st;
        // Checked for each part as the path grows, since a link in the middle would lead out of
        // the folder. Parts that do not exist yet pass, and folder itself is not looked at.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return refuse("a symbolic link");
    }
    return path;
}

}  // namespace qmvcab
