#include "platform/QmvInstanceMarker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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

QString markerFolder() {
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return QString();
    const QString folder = runtime + QStringLiteral("/qmv");
    const QByteArray p = QFile::encodeName(folder);
    if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST) return QString();
    struct stat st;
    // Never a link, never another user's folder; a folder of ours open to others is closed.
    if (::lstat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return QString();
    if ((st.st_mode & 077) != 0 && ::chmod(p.constData(), 0700) != 0) return QString();
    return folder;
}

QString markerPath(const QString& programPath) {
    const QString folder = markerFolder();
    if (folder.isEmpty()) return QString();
    const QByteArray hash = QCryptographicHash::hash(programPath.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + u'/' + QString::fromLatin1(hash.left(40)) + QStringLiteral(".lock");
}

namespace {

QString namedLockPath(const QString& name) {
    const QString folder = markerFolder();
    if (folder.isEmpty()) return QString();
    const QByteArray hash = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return folder + QStringLiteral("/n-") + QString::fromLatin1(hash.left(40)) + QStringLiteral(".lock");
}

// Takes the lock of path: the descriptor, -1 when another holds it, -2 when none can be had.
int lockPath(const QString& path) {
    if (path.isEmpty()) return -2;
    const QByteArray p = QFile::encodeName(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return -2;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            ::close(fd);
            return err == EWOULDBLOCK ? -1 : -2;
        }
        // A holder that released meanwhile removed the file this descriptor opened: the lock
        // is only good on the file the name has now.
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::stat(p.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    return -2;
}

}  // namespace

NamedLock::NamedLock(const QString& name) : m_path(namedLockPath(name)) {}

NamedLock::~NamedLock() { release(); }

NamedLock::State NamedLock::take() {
    if (held()) return Held;
    const int fd = lockPath(m_path);
    if (fd >= 0) {
        m_fd = fd;
        return Held;
    }
    return fd == -1 ? HeldElsewhere : Unavailable;
}

void NamedLock::release() {
    if (m_fd < 0) return;
    ::unlink(QFile::encodeName(m_path).constData());
    ::close(m_fd);
    m_fd = -1;
}

void NamedLock::abandon() {
    if (m_fd < 0) return;
    ::close(m_fd);
    m_fd = -1;
}

NamedLock::State NamedLock::probe(const QString& name) {
    NamedLock lock(name);
    const State state = lock.take();
    // Taken only to look: the file stays for its next holder, nobody waits on it.
    lock.abandon();
    return state;
}

InstanceMarker::InstanceMarker(const QString& programPath) : m_path(markerPath(programPath)) {}

InstanceMarker::~InstanceMarker() { release(); }

InstanceMarker::State InstanceMarker::acquire() {
    if (owned()) return Owned;
    if (m_path.isEmpty()) return Unavailable;
    auto lock = std::make_unique<QLockFile>(m_path);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return Owned;
    }
    return lock->error() == QLockFile::LockFailedError ? HeldElsewhere : Unavailable;
}

void InstanceMarker::release() {
    if (m_lock) m_lock->unlock();
    m_lock.reset();
}

bool InstanceMarker::owned() const { return m_lock && m_lock->isLocked(); }

}  // namespace qmvinstance
