#include "platform/QmvCabinet.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

// GLib names a member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libgcab.h>
#pragma pop_macro("signals")

#include "platform/PlatformLog.h"

namespace qmvcab {

namespace {

// One folder holds at most 65535 data blocks of 32 KiB.
constexpr int64_t kMaxFolderBytes = int64_t(65535) * 32768;
constexpr int kHeaderSize = 36;
constexpr int kMaxName = 256;

template <class T>
struct GUnref {
    void operator()(T* p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using GPtr = std::unique_ptr<T, GUnref<T>>;

struct BytesUnref {
    void operator()(GBytes* b) const {
        if (b) g_bytes_unref(b);
    }
};
using BytesPtr = std::unique_ptr<GBytes, BytesUnref>;

struct ErrorFree {
    void operator()(GError* e) const {
        if (e) g_error_free(e);
    }
};

QString gerrorText(GError* e) { return e ? QString::fromUtf8(e->message) : QString(); }

// GBytes that share a QByteArray's data.
GBytes* bytesOf(const QByteArray& data) {
    auto* copy = new QByteArray(data);
    return g_bytes_new_with_free_func(copy->constData(), size_t(copy->size()),
                                      [](gpointer p) { delete static_cast<QByteArray*>(p); }, copy);
}

uint16_t le16(const uchar* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t le32(const uchar* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }

// The file table of a cabinet in memory, with where each name's bytes lie. The table may
// stop short of the data (a listing reads only the start of the file).
struct Table {
    std::vector<Entry> entries;
    std::vector<qsizetype> nameAt;
    int folders = 0;
};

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
        at += 4 + headerReserve;
    }
    auto skipString = [&]() {
        for (int i = 0; i < kMaxName && at + i < n; ++i)
            if (d[at + i] == 0) {
                at += i + 1;
                return true;
            }
        return false;
    };
    for (uint16_t bit : {uint16_t(0x0001), uint16_t(0x0002)})
        if (flags & bit)
            if (!skipString() || !skipString()) return fail("damaged cabinet names");
    if (at + qsizetype(folders) * (8 + folderReserve) > n) return fail("folder table cut short");
    if (filesAt < at || qsizetype(filesAt) > n) return fail("damaged file table offset");
    t.folders = folders;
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
        if (e.folder >= folders && e.folder < 0xFFFD) return fail("damaged folder index");
        at += 16;
        qsizetype len = 0;
        while (len < kMaxName && at + len < n && d[at + len] != 0) ++len;
        if (at + len >= n || d[at + len] != 0) return fail("damaged file name");
        e.name = QByteArray(reinterpret_cast<const char*>(d + at), len);
        t.nameAt.push_back(at);
        t.entries.push_back(std::move(e));
        at += len + 1;
    }
    return true;
}

bool isAscii(const QByteArray& s) {
    for (char c : s)
        if (uchar(c) >= 0x80) return false;
    return true;
}

// Unique names for libgcab: every name that repeats gets a stand-in. False when no stand-in
// is left.
bool uniqueNames(const std::vector<QByteArray>& names, std::vector<QByteArray>& out) {
    QSet<QByteArray> taken(names.begin(), names.end());
    QSet<QByteArray> used;
    out.clear();
    for (const QByteArray& name : names) {
        if (!used.contains(name)) {
            used.insert(name);
            out.push_back(name);
            continue;
        }
        const QByteArray s = StandIn(name, [&](const QByteArray& c) { return taken.contains(c) || used.contains(c); });
        if (s.isEmpty()) return false;
        used.insert(s);
        out.push_back(s);
    }
    return true;
}

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringLiteral(".") : (slash == 0 ? QStringLiteral("/") : path.left(slash));
}

// Writes bytes to a new temporary file beside path, flushed to the disk, and renames it to
// path. Without replace an existing path is left alone (EEXIST).
int writeInPlace(const QString& path, const QByteArray& bytes, bool replace) {
    QByteArray tmpl = QFile::encodeName(folderOf(path) + QStringLiteral("/.qmvcab-XXXXXX"));
    const int fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (w < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        done += w;
    }
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err) {
        // The file is private to the user until it takes its place, then as a plain new file.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::chmod(tmpl.constData(), 0666 & ~mask);
        const QByteArray target = QFile::encodeName(path);
        if (replace) {
            if (::rename(tmpl.constData(), target.constData()) != 0) err = errno;
        } else if (::renameat2(AT_FDCWD, tmpl.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) != 0) {
            err = errno;
            if (err == EINVAL || err == ENOSYS) {  // a file system without it
                err = 0;
                if (::link(tmpl.constData(), target.constData()) != 0) err = errno;
                ::unlink(tmpl.constData());
                return err;
            }
        }
    }
    if (err) ::unlink(tmpl.constData());
    return err;
}

void setLocalDate(const QString& path, const Entry& e) {
    const DosFields f = FromDos(e.dosDate, e.dosTime);
    const QDateTime t(QDate(f.year, f.month, f.day), QTime(f.hour, f.minute, f.second), Qt::LocalTime);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = time_t(t.toSecsSinceEpoch());
    times[1].tv_nsec = 0;
    if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) != 0)
        qCWarning(lcPlatform) << "The date of the extracted file" << path << "could not be set:" << std::strerror(errno);
}

Failure failure(int error, const QString& path, const QString& detail, int osError = 0) {
    Failure f;
    f.error = error;
    f.path = path;
    f.detail = detail;
    f.osError = osError;
    return f;
}

}  // namespace

void ToDos(int year, int month, int day, int hour, int minute, int second, uint16_t& dosDate, uint16_t& dosTime) {
    if (year < 1980) year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
    if (year > 2107) year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 58;
    dosDate = uint16_t(((year - 1980) << 9) | (month << 5) | day);
    dosTime = uint16_t((hour << 11) | (minute << 5) | (second / 2));
}

DosFields FromDos(uint16_t dosDate, uint16_t dosTime) {
    DosFields f{1980 + (dosDate >> 9), (dosDate >> 5) & 0x0F, dosDate & 0x1F,
                dosTime >> 11, (dosTime >> 5) & 0x3F, (dosTime & 0x1F) * 2};
    if (!QDate::isValid(f.year, f.month, f.day)) f.month = 1, f.day = 1;
    if (!QTime::isValid(f.hour, f.minute, f.second)) f.hour = 0, f.minute = 0, f.second = 0;
    return f;
}

QByteArray StandIn(const QByteArray& name, const std::function<bool(const QByteArray&)>& taken) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_";
    constexpr int base = sizeof(digits) - 1;
    const qsizetype len = name.size();
    if (len == 0) return {};
    // The last bytes of the name become a number in base 63, as many as it needs.
    for (int64_t k = 1;; ++k) {
        QByteArray s = name;
        int64_t v = k;
        qsizetype pos = len - 1;
        while (v > 0 && pos >= 0) {
            s[pos--] = digits[v % base];
            v /= base;
        }
        if (v > 0) return {};
        if (!taken(s)) return s;
        if (k > 1000000) return {};
    }
}

int64_t TotalSourceBytes(const std::vector<Source>& sources) {
    int64_t total = 0;
    for (const Source& s : sources) {
        const QFileInfo fi(s.path);
        if (fi.isFile() && fi.isReadable()) total += fi.size();
    }
    return total;
}

Failure Create(const QString& cabPath, const std::vector<Source>& sources, int compression, bool replace,
               const Progress& progress) {
    if (compression != kCompressNone && compression != kCompressMsZip)
        return failure(errCompressionType, cabPath, QStringLiteral("compression %1 cannot be written").arg(compression));
    if (!replace && QFileInfo::exists(cabPath)) return failure(errCabFile, cabPath, QStringLiteral("the file exists"), EEXIST);

    const int64_t announced = TotalSourceBytes(sources);
    // Every source is read whole first: what is stored is what its size in the table says.
    std::vector<QByteArray> data;
    data.reserve(sources.size());
    std::vector<QDateTime> dates;
    std::vector<uint16_t> attrs;
    int64_t total = 0;
    for (const Source& s : sources) {
        QFile f(s.path);
        errno = 0;
        if (!QFileInfo(s.path).isFile() || !f.open(QIODevice::ReadOnly))
            return failure(errOpenSource, s.path, f.errorString(), errno ? errno : ENOENT);
        QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError) return failure(errReadSource, s.path, f.errorString(), errno ? errno : EIO);
        total += bytes.size();
        if (total > kMaxFolderBytes) return failure(errCompress, s.path, QStringLiteral("more data than one cabinet folder holds"));
        const QFileInfo fi(s.path);
        dates.push_back(fi.lastModified().toLocalTime());
        attrs.push_back(uint16_t(kAttrArchive | (fi.isWritable() ? 0 : kAttrReadOnly) |
                                 (fi.fileName().startsWith(u'.') ? kAttrHidden : 0)));
        data.push_back(std::move(bytes));
    }
    std::vector<QByteArray> names;
    for (const Source& s : sources) names.push_back(s.name);
    std::vector<QByteArray> stored;
    if (!uniqueNames(names, stored)) return failure(errCompress, cabPath, QStringLiteral("too many files of one name"));

    GPtr<GCabFolder> folder(gcab_folder_new(compression));
    for (size_t i = 0; i < sources.size(); ++i) {
        BytesPtr bytes(bytesOf(data[i]));
        GPtr<GCabFile> file(gcab_file_new_with_bytes(stored[i].constData(), bytes.get()));
        const QDateTime& t = dates[i];
        uint16_t dd, dt;
        ToDos(t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(), t.time().second(),
              dd, dt);
        const DosFields f = FromDos(dd, dt);
        // libgcab takes the fields of the date as they stand: the local wall-clock time.
        GDateTime* gdt = g_date_time_new_utc(f.year, f.month, f.day, f.hour, f.minute, f.second);
        gcab_file_set_date_time(file.get(), gdt);
        g_date_time_unref(gdt);
        gcab_file_set_attributes(file.get(), attrs[i]);
        GError* err = nullptr;
        if (!gcab_folder_add_file(folder.get(), file.get(), FALSE, nullptr, &err)) {
            std::unique_ptr<GError, ErrorFree> e(err);
            return failure(errCompress, sources[i].path, gerrorText(err));
        }
    }
    data.clear();  // libgcab holds the bytes now

    GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    GError* err = nullptr;
    if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), &err)) {
        std::unique_ptr<GError, ErrorFree> e(err);
        return failure(errCompress, cabPath, gerrorText(err));
    }
    GPtr<GOutputStream> out(g_memory_output_stream_new_resizable());
    struct Pass {
        const std::vector<Source>* sources;
        const std::vector<QByteArray>* stored;
        const Progress* progress;
        int64_t announced;
        int64_t done = 0;
        size_t next = 0;
    } pass{&sources, &stored, &progress, announced};
    auto fileCallback = [](GCabFile*, gpointer user) -> gboolean {
        auto* p = static_cast<Pass*>(user);
        // libgcab writes the files in the order they were added: before file k, the sizes of
        // those before it are stored.
        if (*p->progress) (*p->progress)(std::min(p->done, p->announced), p->announced);
        if (p->next < p->sources->size()) p->done += QFileInfo((*p->sources)[p->next++].path).size();
        return TRUE;
    };
    if (!gcab_cabinet_write(cabinet.get(), out.get(), fileCallback, nullptr, &pass, nullptr, &err)) {
        std::unique_ptr<GError, ErrorFree> e(err);
        return failure(errCompress, cabPath, gerrorText(err));
    }
    g_output_stream_close(out.get(), nullptr, nullptr);
    auto* mem = G_MEMORY_OUTPUT_STREAM(out.get());
    QByteArray cab(static_cast<const char*>(g_memory_output_stream_get_data(mem)),
                   qsizetype(g_memory_output_stream_get_data_size(mem)));
    out.reset();
    cabinet.reset();
    folder.reset();

    // The real names and attributes into the file table (stand-ins have the names' lengths).
    Table t;
    QString why;
    if (!parseTable(cab, t, &why) || t.entries.size() != sources.size())
        return failure(errCompress, cabPath, QStringLiteral("the written file table does not read back: ") + why);
    for (size_t i = 0; i < sources.size(); ++i) {
        if (t.entries[i].name != stored[i])
            return failure(errCompress, cabPath, QStringLiteral("the written file table is not in the order given"));
        std::memcpy(cab.data() + t.nameAt[i], names[i].constData(), size_t(names[i].size()));
        const uint16_t a = uint16_t(attrs[i] | (isAscii(names[i]) ? 0 : kAttrNameIsUtf8));
        cab[t.nameAt[i] - 2] = char(a & 0xFF);
        cab[t.nameAt[i] - 1] = char(a >> 8);
    }

    if (!QFileInfo(folderOf(cabPath)).isDir()) return failure(errCabFile, cabPath, QStringLiteral("no such folder"), ENOENT);
    if (const int e = writeInPlace(cabPath, cab, replace))
        return failure(errCabFile, cabPath, QString::fromLocal8Bit(std::strerror(e)), e);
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
    const qint64 want = qint64(le32(d + 16)) + qint64(le16(d + 28)) * (16 + kMaxName + 1);
    head += f.read(std::max<qint64>(0, std::min(want, f.size()) - kHeaderSize));
    Table t;
    if (!parseTable(head, t, why)) return false;
    entries = std::move(t.entries);
    return true;
}

Failure Extract(const QString& cabPath, const Target& target, const MayReplace& mayReplace,
                const ExtractProgress& progress) {
    QFile f(cabPath);
    if (!QFileInfo(cabPath).isFile() || !f.open(QIODevice::ReadOnly))
        return failure(exCabinetNotFound, cabPath, QStringLiteral("cannot be opened"), ENOENT);
    QByteArray cab = f.readAll();
    f.close();
    Table t;
    QString why;
    if (!parseTable(cab, t, &why)) return failure(exNotACabinet, cabPath, why);

    struct Chosen {
        int index;
        QString path;
        GCabFile* file = nullptr;
    };
    std::vector<Chosen> chosen;
    for (int i = 0; i < int(t.entries.size()); ++i) {
        const QString path = target ? target(i, t.entries[i]) : QString();
        if (!path.isEmpty()) chosen.push_back({i, path});
    }
    if (chosen.empty()) return {};

    // libgcab reads a cabinet whose names repeat through a copy with stand-ins.
    std::vector<QByteArray> names, stored;
    for (const Entry& e : t.entries) names.push_back(e.name);
    if (!uniqueNames(names, stored)) return failure(exCorrupt, cabPath, QStringLiteral("too many files of one name"));
    for (size_t i = 0; i < names.size(); ++i)
        if (stored[i] != names[i]) std::memcpy(cab.data() + t.nameAt[i], stored[i].constData(), size_t(stored[i].size()));

    QHash<QByteArray, int> byName;
    for (size_t i = 0; i < chosen.size(); ++i) byName.insert(stored[size_t(chosen[i].index)], int(i));

    BytesPtr bytes(bytesOf(cab));
    GPtr<GInputStream> in(g_memory_input_stream_new_from_bytes(bytes.get()));
    GPtr<GCabCabinet> cabinet(gcab_cabinet_new());
    GError* err = nullptr;
    if (!gcab_cabinet_load(cabinet.get(), in.get(), nullptr, &err)) {
        std::unique_ptr<GError, ErrorFree> e(err);
        return failure(exCorrupt, cabPath, gerrorText(err));
    }
    struct Pass {
        QHash<QByteArray, int>* byName;
        std::vector<Chosen>* chosen;
    } pass{&byName, &chosen};
    auto pick = [](GCabFile* file, gpointer user) -> gboolean {
        auto* p = static_cast<Pass*>(user);
        const auto it = p->byName->constFind(QByteArray(gcab_file_get_name(file)));
        if (it == p->byName->cend()) return FALSE;
        (*p->chosen)[size_t(*it)].file = file;
        return TRUE;
    };
    // Everything is decompressed (and its checksums checked) before anything is written.
    if (!gcab_cabinet_extract(cabinet.get(), nullptr, pick, nullptr, &pass, nullptr, &err)) {
        std::unique_ptr<GError, ErrorFree> e(err);
        return failure(exCorrupt, cabPath, gerrorText(err));
    }
    for (const Chosen& c : chosen) {
        GBytes* data = c.file ? gcab_file_get_bytes(c.file) : nullptr;
        const Entry& e = t.entries[size_t(c.index)];
        if (!data || g_bytes_get_size(data) != e.size)
            return failure(exCorrupt, cabPath, QStringLiteral("the data of an entry are missing or cut short"));
    }

    for (const Chosen& c : chosen) {
        const Entry& e = t.entries[size_t(c.index)];
        QFileInfo fi(c.path);
        if (fi.exists() || fi.isSymLink()) {
            if (fi.isDir()) return failure(exTargetFile, c.path, QStringLiteral("a folder of that name exists"), EISDIR);
            if (mayReplace && !mayReplace(c.path)) continue;
        }
        if (!QDir().mkpath(folderOf(c.path))) return failure(exTargetFile, c.path, QStringLiteral("its folder cannot be made"), EACCES);
        if (progress) progress(c.path, 0, e.size);
        gsize size = 0;
        const auto* p = static_cast<const char*>(g_bytes_get_data(gcab_file_get_bytes(c.file), &size));
        if (const int er = writeInPlace(c.path, QByteArray::fromRawData(p, qsizetype(size)), true))
            return failure(exTargetFile, c.path, QString::fromLocal8Bit(std::strerror(er)), er);
        setLocalDate(c.path, e);
        if (progress) progress(c.path, e.size, e.size);
    }
    return {};
}

QString SafePath(const QString& folder, const QString& name, QString* why) {
    auto refuse = [&](const char* reason) {
        if (why) *why = QString::fromLatin1(reason);
        return QString();
    };
    if (name.isEmpty()) return refuse("an empty name");
    for (QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return refuse("a control character");
    if (name.contains(u':')) return refuse("a drive");
    QString n = name;
    n.replace(u'\\', u'/');
    if (n.startsWith(u'/')) return refuse("an absolute name");
    const QStringList parts = n.split(u'/');
    for (const QString& part : parts) {
        if (part.isEmpty()) return refuse("an empty part");
        if (part == QLatin1String(".") || part == QLatin1String("..")) return refuse("a part \".\" or \"..\"");
    }
    QString path = folder;
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    for (const QString& part : parts) {
        path += u'/' + part;
        struct stat st;
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return refuse("a symbolic link");
    }
    return path;
}

}  // namespace qmvcab
