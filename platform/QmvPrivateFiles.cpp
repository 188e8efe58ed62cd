/*
 * Creates, checks, reads and replaces files and folders meant for the current user alone. New
 * content goes through writeTemp, which makes a complete, synced file beside the target;
 * createPrivateFile then gives it a free name and replacePrivateFile renames it over an old file.
 * rewritePrivateFileInPlace is the exception and writes into the existing file. Functions that
 * change something report through failWith and done, which set the file layer's last error;
 * readPrivateFile gives its reason in its own parameters instead.
 */
#include "platform/QmvPrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/QmvFileLayer.h"

namespace qmvfs {

namespace {

// Returns false so that callers can write "return failWith(errno)". An err of 0 is reported as
// EACCES, so a failure never reads as success.
bool failWith(int err) {
    setLastError(errnoToWindows(err ? err : EACCES));
    return false;
}

bool done() {
    setLastError(errNone);
    return true;
}

// A complete 0600 file of bytes under a fresh name beside path; the name, or "" (errno set).
QByteArray writeTemp(const QString& path, const QByteArray& bytes) {
    static const char chars[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 16; ++attempt) {
        QString mark = QStringLiteral(".qmvtmp-");
        // Picks one of the 36 characters six times. A name already taken makes O_EXCL fail with
        // EEXIST, and the loop tries another, 16 times at most.
        for (int i = 0; i < 6; ++i) mark += QLatin1Char(chars[QRandomGenerator::global()->bounded(36)]);
        const QByteArray temp = QFile::encodeName(besideFile(path, QString(), mark));
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        int err = 0;
        // The umask may have taken bits from the mode given to open; fchmod sets exactly 0600. EIO
        // stands in when a write fails without setting errno.
        if (::fchmod(fd, 0600) != 0 || !writeAll(fd, bytes)) err = errno ? errno : EIO;
        // EINVAL means that the file does not support syncing, which is no reason to give up.
        if (!err && ::fsync(fd) != 0 && errno != EINVAL) err = errno;
        if (::close(fd) != 0 && !err) err = errno;
        if (err) {
            ::unlink(temp.constData());
            // unlink may have changed errno, and the caller reads the cause from it.
            errno = err;
            return {};
        }
        return temp;
    }
    errno = EEXIST;
    return {};
}

}  // namespace

bool isPrivateFolder(const QString& dir) {
    struct stat st;
    // cleanPath drops a trailing slash; with one, lstat would follow a link and describe the
    // folder behind it. The mask 077 covers group and others: 0750 leaves 050 and is refused, 0700
    // leaves 0.
    const QByteArray p = QFile::encodeName(QDir::cleanPath(dir));
    return ::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

bool makePrivateFolder(const QString& dir) {
    const QString clean = QDir::cleanPath(dir);
    const QByteArray p = QFile::encodeName(clean);
    QDir().mkpath(QFileInfo(clean).absolutePath());
    // An existing entry is not an error yet; the lstat below decides whether it is a folder of
    // ours. If the parents could not be made, mkdir fails here and gives the reason.
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) return failWith(errno);
    struct stat st;
    if (::lstat(p.constData(), &st) != 0) return failWith(errno);
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return failWith(EACCES);
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0) return failWith(errno);
    // The final state is read again from the disk, so success rests on what is there and not on
    // the calls having returned 0.
    return isPrivateFolder(clean) ? done() : failWith(EACCES);
}

QString makeTempPrivateFolder(const QString& parent, const QString& prefix) {
    // mkdtemp overwrites the six X in this buffer with the name it chose, so templ holds the real
    // path afterwards.
    QByteArray templ = QFile::encodeName(QDir::cleanPath(parent) + u'/' + prefix) + "XXXXXX";
    if (!::mkdtemp(templ.data())) {
        failWith(errno);
        return QString();
    }
    const QString made = QFile::decodeName(templ);
    if (!isPrivateFolder(made)) {
        failWith(EACCES);
        return QString();
    }
    done();
    return made;
}

bool createPrivateFile(const QString& path, const QByteArray& bytes) {
    if (!canWriteIn(QFileInfo(path).absolutePath())) return failWith(EACCES);
    const QByteArray temp = writeTemp(path, bytes);
    if (temp.isEmpty()) return failWith(errno);
    const QByteArray target = QFile::encodeName(path);
    // Neither call follows or replaces what the target name holds.
    int rc = ::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // These errors mean that the kernel or file system lacks RENAME_NOREPLACE. link() also fails
    // with EEXIST on a taken name; once it succeeds the file has two names, and the temporary one
    // is removed.
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS || errno == ENOTSUP)) {
        rc = ::link(temp.constData(), target.constData());
        const int err = errno;
        ::unlink(temp.constData());
        // The check below reads errno, which unlink may have changed.
        errno = err;
    }
    if (rc != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(err);
    }
    return done();
}

bool isOwnRegularFile(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool readPrivateFile(const QString& path, qint64 maxSize, QByteArray& bytes, QString& why, ReadRefusal* refusal) {
    ReadRefusal kind = ReadRefusal::None;
    const auto refuse = [&](ReadRefusal k, const QString& reason) {
        kind = k;
        why = reason;
    };
    // O_NOFOLLOW makes a link at the last part of the path fail with ELOOP, and O_NONBLOCK keeps a
    // FIFO from blocking the open. The checks that follow use fstat on the open descriptor, so
    // they describe the very file that is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    struct stat st;
    QByteArray view;
    std::shared_ptr<const void> keep;
    if (fd < 0) {
        if (openError == ENOENT || openError == ENOTDIR)
            refuse(ReadRefusal::Gone, QStringLiteral("it does not exist"));
        else if (openError == ELOOP)
            refuse(ReadRefusal::NotOwn, QStringLiteral("it is a link"));
        else
            refuse(ReadRefusal::Transient, QString::fromLocal8Bit(std::strerror(openError)));
    } else if (::fstat(fd, &st) != 0) {
        refuse(ReadRefusal::Transient, QString::fromLocal8Bit(std::strerror(errno)));
    } else if (!S_ISREG(st.st_mode)) {
        refuse(ReadRefusal::NotOwn, QStringLiteral("it is not a regular file"));
    } else if (st.st_uid != ::geteuid()) {
        refuse(ReadRefusal::NotOwn, QStringLiteral("it belongs to another user"));
    } else if (st.st_size > maxSize) {
        refuse(ReadRefusal::NotOwn, QStringLiteral("it is too large (%1 B)").arg(qint64(st.st_size)));
    } else if (!isPrivateFolder(QFileInfo(path).absolutePath())) {
        refuse(ReadRefusal::Transient, QStringLiteral("its folder is not private to the user"));
    } else if (!readOpenFile(fd, st.st_size, view, keep)) {
        refuse(ReadRefusal::Transient, QStringLiteral("it cannot be read"));
    }
    // The branches above do not return, so the descriptor is closed here whichever one was taken.
    if (fd >= 0) ::close(fd);
    if (refusal) *refusal = kind;
    if (kind != ReadRefusal::None) return false;
    // A deep copy, so bytes does not depend on view or keep, which end with this function. On a
    // refusal bytes is left untouched.
    bytes = QByteArray(view.constData(), view.size());
    return true;
}

bool replacePrivateFile(const QString& path, const QByteArray& bytes) {
    const QByteArray target = QFile::encodeName(path);
    struct stat st;
    if (::lstat(target.constData(), &st) != 0) {
        // If another entry takes the name after this check, createPrivateFile fails and does not
        // overwrite it.
        if (errno == ENOENT) return createPrivateFile(path, bytes);
        return failWith(errno);
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || !canWriteIn(QFileInfo(path).absolutePath()))
        return failWith(EACCES);
    const QByteArray temp = writeTemp(path, bytes);
    if (temp.isEmpty()) return failWith(errno);
    // A rename replaces the name itself, never what a link there would point to.
    if (::rename(temp.constData(), target.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        return failWith(err);
    }
    return done();
}

bool rewritePrivateFileInPlace(const QString& path, const QByteArray& bytes) {
    // Opened without O_CREAT, so a missing file is an error, and without O_TRUNC, so nothing is
    // lost before type and owner are checked.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return failWith(errno);
    struct stat st;
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
        err = EACCES;
    else if (::ftruncate(fd, 0) != 0 || !writeAll(fd, bytes))
        err = errno ? errno : EIO;
    else if (::fsync(fd) != 0 && errno != EINVAL)
        err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    return err ? failWith(err) : done();
}

}  // namespace qmvfs
