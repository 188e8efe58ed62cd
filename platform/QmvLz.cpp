/*
 * Copies a file into a temporary one beside the destination, then renames it into place. The first
 * eight bytes of the source choose the way: libmspack expands an SZDD file by name, and a plain
 * read and write loop handles the rest. Failures travel as negative numbers in the same return
 * value as the byte count, so a single test for less than zero stops the copy before the
 * destination is replaced.
 */
#include "platform/QmvLz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/QmvFileLayer.h"

namespace qmvlz {

namespace {

constexpr unsigned char kSzdd[8] = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};

int lzErrorOf(int mspackError) {
    switch (mspackError) {
        // libmspack reports a failed open without saying which file it was, so this code covers
        // the source and the target alike.
        case MSPACK_ERR_OPEN: return LZERROR_BADINHANDLE;
        case MSPACK_ERR_WRITE: return LZERROR_WRITE;
        case MSPACK_ERR_NOMEMORY: return LZERROR_GLOBALLOC;
        case MSPACK_ERR_ARGS: return LZERROR_BADVALUE;
        case MSPACK_ERR_READ:
        case MSPACK_ERR_SEEK:
        case MSPACK_ERR_SIGNATURE:
        case MSPACK_ERR_DATAFORMAT:
        case MSPACK_ERR_CHECKSUM:
        case MSPACK_ERR_DECRUNCH: return LZERROR_READ;
        default: return LZERROR_UNKNOWNALG;
    }
}

// Permissions of a new file under the process's umask.
QFileDevice::Permissions newFilePermissions() {
    // The umask can only be read by setting it, so it is changed and put back at once. It belongs
    // to the whole process, not to one thread.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    // With a umask of 022 this gives 0644: the owner writes, everybody reads.
    const mode_t mode = 0666 & ~mask;
    QFileDevice::Permissions p;
    if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
    if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
    if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
    if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
    if (mode & S_IROTH) p |= QFileDevice::ReadOther;
    if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
    return p;
}

int64_t plainCopy(QFile& in, QFile& out) {
    int64_t total = 0;
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = in.read(buf.data(), buf.size());
        if (n < 0) return LZERROR_READ;
        if (n == 0) break;
        if (out.write(buf.constData(), n) != n) return LZERROR_WRITE;
        total += n;
    }
    // QFile buffers its writes, so a full disk may show only here and not in the loop.
    if (!out.flush()) return LZERROR_WRITE;
    return total;
}

int64_t expandSzdd(const QString& source, const QString& target) {
    msszdd_decompressor* d = mspack_create_szdd_decompressor(nullptr);
    if (!d) return LZERROR_GLOBALLOC;
    const QByteArray in = QFile::encodeName(source), out = QFile::encodeName(target);
    const int err = d->decompress(d, in.constData(), out.constData());
    mspack_destroy_szdd_decompressor(d);
    if (err != MSPACK_ERR_OK) return lzErrorOf(err);
    return QFileInfo(target).size();
}

}  // namespace

bool isSzdd(const char* head, int64_t size) {
    // The size is tested first, so a short file, or the -1 of a failed peek, never reaches the
    // comparison.
    return size >= int64_t(sizeof kSzdd) && std::memcmp(head, kSzdd, sizeof kSzdd) == 0;
}

int64_t copy(const QString& source, const QString& destination) {
    QFile in;
    if (QFileInfo(source).isDir()) return -qmvfs::errAccessDenied;
    // Never waits on a pipe or a device at the source's name: only a regular file is copied.
    if (!qmvfs::openRegularFile(in, source)) return -qmvfs::lastError();
    char head[8];
    // Peeking leaves the read position at 0, so the plain copy still starts with the first byte.
    const qint64 got = in.peek(head, sizeof head);
    const bool compressed = isSzdd(head, got);

    // The destination: refused like the expander's create when it is a folder or read-only.
    const QFileInfo dst(destination);
    if (dst.isDir() || (dst.exists() && qmvfs::isReadOnly(destination))) return -qmvfs::errAccessDenied;
    if (!dst.absoluteDir().exists()) return -qmvfs::errPathNotFound;
    // In the destination's own folder, because a rename cannot cross file systems.
    QTemporaryFile tmp(qmvfs::besideFile(dst.absoluteFilePath(), QStringLiteral("."), QStringLiteral(".XXXXXX")));
    tmp.setAutoRemove(true);
    if (!tmp.open()) return -qmvfs::errnoToWindows(errno ? errno : EACCES);

    int64_t result;
    if (compressed) {
        in.close();
        // libmspack opens both files itself by name; closing the temporary file leaves it on disk.
        tmp.close();
        result = expandSzdd(source, tmp.fileName());
    } else {
        result = plainCopy(in, tmp);
        tmp.close();
    }
    // On this return and the next the destructor of tmp deletes the partial file.
    if (result < 0) return result;

    // A temporary file is created for its owner alone, so it takes the replaced file's
    // permissions, or those an ordinary new file would get.
    tmp.setPermissions(dst.exists() ? QFile::permissions(destination) : newFilePermissions());
    const QByteArray from = QFile::encodeName(tmp.fileName()), to = QFile::encodeName(dst.absoluteFilePath());
    if (::rename(from.constData(), to.constData()) != 0) return LZERROR_WRITE;
    tmp.setAutoRemove(false);
    return result;
}

}  // namespace qmvlz
