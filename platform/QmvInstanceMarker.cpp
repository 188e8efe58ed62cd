#include "platform/QmvInstanceMarker.h"

#include "platform/PlatformLog.h"
#include "platform/QmvPaths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cctype>
#include <functional>
#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace qmvinstance {

namespace {

QString bootId() {
    QFile f(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    return QString::fromLatin1(f.readAll().trimmed());
}

// The start time of a process (field 22 of its stat), in clock ticks since the boot.
QString startTime(qint64 pid) {
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return QString();
    const QByteArray stat = f.readAll();
    // The name in parentheses may hold spaces and parentheses: the fields follow the last ')'.
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0) return QString();
    const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
    // fields[0] is field 3 (the state).
    return fields.size() > 19 ? QString::fromLatin1(fields[19]) : QString();
}

}  // namespace

QString processToken(qint64 pid) {
    const QString boot = bootId();
    const QString start = startTime(pid);
    if (boot.isEmpty() || start.isEmpty()) return QString();
    return boot + u':' + QString::number(pid) + u':' + start;
}

QString ownProcessToken() {
    static const QString own = processToken(::getpid());
    return own;
}

bool processAlive(const QString& token) {
    const QStringList parts = token.split(u':');
    if (parts.size() != 3) return false;
    bool ok = false;
    const qint64 pid = parts[1].toLongLong(&ok);
    return ok && pid > 0 && processToken(pid) == token;
}

namespace {

// folder made when missing (its parents as usual), or "" when it is no safe folder: never a
// link, never another user's; a folder of ours open to others is closed.
QString ownFolder(const QString& folder) {
    if (folder.isEmpty()) return QString();
    QDir().mkpath(QFileInfo(folder).absolutePath());
    const QByteArray p = QFile::encodeName(folder);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) return QString();
    struct stat st;
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return QString();
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0) return QString();
    return folder;
}

QString markerName(const QString& programPath) {
    const QByteArray hash = QCryptographicHash::hash(programPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return QString::fromLatin1(hash.left(40)) + QStringLiteral(".lock");
}

}  // namespace

QString markerFolder() {
    QString runtime = qmvpaths::xdgFolder("XDG_RUNTIME_DIR");
    // Qt's own fallback takes a relative value as it is: the same folder is made here instead.
    if (runtime.isEmpty() && !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const struct passwd* user = ::getpwuid(::geteuid());
        runtime = user ? QDir::tempPath() + QStringLiteral("/runtime-") + QString::fromLocal8Bit(user->pw_name) : QString();
    } else if (runtime.isEmpty()) {
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    }
    if (!QDir::isAbsolutePath(runtime)) return QString();
    return ownFolder(runtime + QStringLiteral("/qmv"));
}

QString markerPath(const QString& programPath) {
    const QString folder = markerFolder();
    if (folder.isEmpty()) return QString();
    return folder + u'/' + markerName(programPath);
}

QString stateMarkerPath(const QString& programPath) {
    const QString folder = ownFolder(qmvpaths::xdgStateHome() + QStringLiteral("/QMV"));
    if (folder.isEmpty()) return QString();
    return folder + QStringLiteral("/.instance-") + markerName(programPath);
}

namespace {

const QLatin1String kLockPrefix(".lock-");
const QLatin1String kInstancePrefix(".instance-");

// Whether dir is a real folder of this user that no one else can write or enter.
bool privateDir(const QByteArray& dir) {
    struct stat st;
    return ::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

bool ownRegularFile(const struct stat& st) { return S_ISREG(st.st_mode) && st.st_uid == ::geteuid(); }

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_ino == b.st_ino && a.st_dev == b.st_dev; }

// Sets aside what stands at a lock's name in a private folder of the user and is no regular
// file of the user (a FIFO, a link, a folder, another user's file): removed, or a folder that
// holds anything renamed out of the way. Only the thing seen (seen) is touched. Whether the name
// is free now.
bool setAside(const QByteArray& p, const struct stat& seen) {
    struct stat now;
    if (::lstat(p.constData(), &now) != 0) return errno == ENOENT;
    if (!sameFile(now, seen) || ownRegularFile(now)) return true;  // taken up meanwhile: looked at again
    qCWarning(lcPlatform) << QFile::decodeName(p) << "is no lock file of this user; set aside";
    if (!S_ISDIR(now.st_mode)) return ::unlink(p.constData()) == 0 || errno == ENOENT;
    if (::rmdir(p.constData()) == 0) return true;
    for (int n = 1; n < 100; ++n) {
        const QByteArray aside = p + ".aside-" + QByteArray::number(n);
        if (::renameat2(AT_FDCWD, p.constData(), AT_FDCWD, aside.constData(), RENAME_NOREPLACE) == 0) return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

std::function<void(LockStep, const QByteArray&)>& stepHook() {
    static std::function<void(LockStep, const QByteArray&)> hook;
    return hook;
}

void step(LockStep at, const QByteArray& p) {
    if (const auto& hook = stepHook()) hook(at, p);
}

// Opens the lock file at path for the lock: never waiting on what stands there, never through a
// link, and only a regular file of the user (made when missing). Anything else at that name is
// set aside first. The descriptor, or -1 (errno says why).
int openLockFile(const QByteArray& p) {
    for (int attempt = 0; attempt < 4; ++attempt) {
        struct stat st;
        if (::lstat(p.constData(), &st) == 0 && !ownRegularFile(st)) {
            if (!setAside(p, st)) return -1;
            continue;
        }
        step(LockStep::Looked, p);
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Something else came in between: looked at again.
            if (errno == ELOOP || errno == EISDIR || errno == ENXIO || errno == EWOULDBLOCK || errno == ETXTBSY)
                continue;
            return -1;
        }
        if (::fstat(fd, &st) == 0 && ownRegularFile(st)) return fd;
        ::close(fd);
        if (!setAside(p, st)) return -1;
    }
    errno = EAGAIN;
    return -1;
}

// Takes the lock file path: the descriptor, -1 when another holds it, -2 when none can be had.
// looks: how often a holder seen only for a moment (a shared look) is waited out.
int lockFile(const QString& path, int looks = 4) {
    if (path.isEmpty()) return -2;
    const QByteArray p = QFile::encodeName(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = openLockFile(p);
        if (fd < 0) return -2;
        step(LockStep::Opened, p);
        // A program looking holds a shared lock for a moment: tried again before giving up.
        int rc = ::flock(fd, LOCK_EX | LOCK_NB), err = errno;
        for (int wait = 0; wait < looks && rc != 0 && err == EWOULDBLOCK; ++wait) {
            ::usleep(2000u << wait);
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
            err = errno;
        }
        if (rc != 0) {
            ::close(fd);
            return err == EWOULDBLOCK ? -1 : -2;
        }
        // A holder that released meanwhile removed the file this descriptor opened: the lock
        // is only good on the file the name has now.
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::lstat(p.constData(), &named) == 0 && sameFile(held, named)) return fd;
        ::close(fd);
    }
    return -2;
}

// Whether the lock file at path, held by fd, is still the one at its name.
bool stillAt(int fd, const QString& path) {
    struct stat held, named;
    return fd >= 0 && ::fstat(fd, &held) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0 &&
           sameFile(held, named);
}

bool hexTail(const QString& name, qsizetype from, qsizetype to) {
    for (qsizetype i = from; i < to; ++i)
        if (!isxdigit(name[i].toLatin1())) return false;
    return true;
}

// Whether name is the name of a program's marker in the state folder.
bool isInstanceName(const QString& name) {
    const QLatin1String tail(".lock");
    return name.size() == kInstancePrefix.size() + 40 + tail.size() && name.startsWith(kInstancePrefix) &&
           name.endsWith(tail) && hexTail(name, kInstancePrefix.size(), kInstancePrefix.size() + 40);
}

}  // namespace

QString FileLock::lockPath(const QString& file) {
    const QFileInfo fi(file);
    const QString folder = QDir::cleanPath(fi.absolutePath());
    if (fi.fileName().isEmpty() || !privateDir(QFile::encodeName(folder))) return QString();
    const QByteArray hash = QCryptographicHash::hash(fi.fileName().toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + u'/' + kLockPrefix + QString::fromLatin1(hash.left(40));
}

bool FileLock::isLockName(const QString& name) {
    return name.size() == kLockPrefix.size() + 40 && name.startsWith(kLockPrefix) &&
           hexTail(name, kLockPrefix.size(), name.size());
}

void FileLock::removeStale(const QString& folder) {
    const QString clean = QDir::cleanPath(folder);
    if (!privateDir(QFile::encodeName(clean))) return;
    const QStringList names =
        QDir(clean).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!isLockName(name) && !isInstanceName(name)) continue;
        // Removed only by a holder, as a release removes it (what is no lock file is set aside).
        const QString path = clean + u'/' + name;
        const int fd = lockFile(path, 0);
        if (fd < 0) continue;
        ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
    }
}

FileLock::FileLock(const QString& file) : m_path(lockPath(file)) {}

FileLock::~FileLock() { release(); }

FileLock::State FileLock::take() {
    if (held()) return Held;
    if (m_path.isEmpty()) return Unavailable;
    const int fd = lockFile(m_path);
    if (fd >= 0) {
        m_fd = fd;
        return Held;
    }
    return fd == -1 ? HeldElsewhere : Unavailable;
}

bool FileLock::stillHeld() const { return stillAt(m_fd, m_path); }

void FileLock::release() {
    if (m_fd < 0) return;
    if (stillHeld()) ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

void FileLock::abandon() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}

FileLock::State FileLock::probe(const QString& file) {
    const QString path = lockPath(file);
    if (path.isEmpty()) return Unavailable;
    const QByteArray p = QFile::encodeName(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // What is no lock file of the user holds no lock of the user's programs: nobody holds it
        // (a take sets it aside). Nothing at that name is waited on.
        struct stat st;
        if (::lstat(p.constData(), &st) != 0) return errno == ENOENT ? Held : Unavailable;
        if (!ownRegularFile(st)) return Held;
        step(LockStep::Looked, p);
        const int fd = ::open(p.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT || errno == ELOOP || errno == ENXIO) continue;  // changed meanwhile
            return Unavailable;
        }
        if (::fstat(fd, &st) != 0 || !ownRegularFile(st)) {
            ::close(fd);
            continue;
        }
        step(LockStep::Opened, p);
        // A shared lock: two programs looking never see each other, and one taking the lock at
        // this moment waits the look out.
        const int rc = ::flock(fd, LOCK_SH | LOCK_NB);
        const int err = errno;
        // What was looked at must still be the file at the name: one removed or replaced
        // meanwhile tells nothing of the holder of the name now.
        const bool there = stillAt(fd, path);
        ::close(fd);
        if (!there) continue;
        if (rc == 0) return Held;
        return err == EWOULDBLOCK ? HeldElsewhere : Unavailable;
    }
    return Unavailable;
}

void setLockStepHook(std::function<void(LockStep, const QByteArray&)> hook) { stepHook() = std::move(hook); }

InstanceMarker::InstanceMarker(const QString& programPath)
    : m_program(programPath), m_path(markerPath(programPath)), m_statePath(stateMarkerPath(programPath)) {}

InstanceMarker::~InstanceMarker() { release(); }

InstanceMarker::State InstanceMarker::acquire() {
    if (owned()) return Owned;
    // Both markers, where they can be kept: another process holding either runs. Only a lock
    // held on a regular file of the user counts; nothing else at a marker's name is waited on.
    bool elsewhere = false;
    const auto take = [&elsewhere](QString& path, int& into, const std::function<QString()>& again) {
        // A folder another program's end removed just now is made again.
        for (int attempt = 0; attempt < 3 && !path.isEmpty(); ++attempt) {
            const int fd = lockFile(path, 0);
            if (fd >= 0) {
                into = fd;
                return;
            }
            if (fd == -1) {
                elsewhere = true;
                return;
            }
            if (QFileInfo(QFileInfo(path).absolutePath()).isDir()) return;
            path = again();
        }
    };
    take(m_path, m_fd, [this] { return markerPath(m_program); });
    take(m_statePath, m_stateFd, [this] { return stateMarkerPath(m_program); });
    if (elsewhere) {
        release();
        return HeldElsewhere;
    }
    return owned() ? Owned : Unavailable;
}

void InstanceMarker::release() {
    const std::pair<int*, const QString*> markers[] = {{&m_fd, &m_path}, {&m_stateFd, &m_statePath}};
    for (const auto& [fd, path] : markers) {
        if (*fd < 0) continue;
        if (stillAt(*fd, *path)) ::unlink(QFile::encodeName(*path).constData());
        ::close(*fd);
        *fd = -1;
        // Its folder goes when nothing else is in it.
        ::rmdir(QFile::encodeName(QFileInfo(*path).absolutePath()).constData());
    }
}

bool InstanceMarker::owned() const { return m_fd >= 0 || m_stateFd >= 0; }

}  // namespace qmvinstance
