#include "platform/QmvInstanceMarker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <cctype>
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
    QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) return QString();
    return ownFolder(runtime + QStringLiteral("/qmv"));
}

QString markerPath(const QString& programPath) {
    const QString folder = markerFolder();
    if (folder.isEmpty()) return QString();
    return folder + u'/' + markerName(programPath);
}

QString stateMarkerPath(const QString& programPath) {
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty()) state = QDir::homePath() + QStringLiteral("/.local/state");
    const QString folder = ownFolder(state + QStringLiteral("/QMV"));
    if (folder.isEmpty()) return QString();
    return folder + QStringLiteral("/.instance-") + markerName(programPath);
}

namespace {

const QLatin1String kLockPrefix(".lock-");

// Whether dir is a real folder of this user that no one else can write or enter.
bool privateDir(const QByteArray& dir) {
    struct stat st;
    return ::lstat(dir.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// Takes the lock file path: the descriptor, -1 when another holds it, -2 when none can be had.
int lockFile(const QString& path) {
    if (path.isEmpty()) return -2;
    const QByteArray p = QFile::encodeName(path);
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = ::open(p.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return -2;
        // A program looking holds a shared lock for a moment: tried again before giving up.
        int rc = -1, err = 0;
        for (int wait = 0; wait < 4; ++wait) {
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
            err = errno;
            if (rc == 0 || err != EWOULDBLOCK) break;
            ::usleep(2000u << wait);
        }
        if (rc != 0) {
            ::close(fd);
            return err == EWOULDBLOCK ? -1 : -2;
        }
        // A holder that released meanwhile removed the file this descriptor opened: the lock
        // is only good on the file the name has now.
        struct stat held, named;
        if (::fstat(fd, &held) == 0 && ::lstat(p.constData(), &named) == 0 && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev)
            return fd;
        ::close(fd);
    }
    return -2;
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
    if (name.size() != kLockPrefix.size() + 40 || !name.startsWith(kLockPrefix)) return false;
    for (qsizetype i = kLockPrefix.size(); i < name.size(); ++i)
        if (!isxdigit(name[i].toLatin1())) return false;
    return true;
}

void FileLock::removeStale(const QString& folder) {
    if (!privateDir(QFile::encodeName(QDir::cleanPath(folder)))) return;
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        if (!isLockName(name)) continue;
        // Removed only by a holder, as a release removes it.
        const int fd = lockFile(QDir::cleanPath(folder) + u'/' + name);
        if (fd < 0) continue;
        ::unlink(QFile::encodeName(QDir::cleanPath(folder) + u'/' + name).constData());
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

bool FileLock::stillHeld() const {
    struct stat held, named;
    return m_fd >= 0 && ::fstat(m_fd, &held) == 0 && ::lstat(QFile::encodeName(m_path).constData(), &named) == 0 &&
           held.st_ino == named.st_ino && held.st_dev == named.st_dev;
}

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
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? Held : Unavailable;
    // A shared lock: two programs looking never see each other, and one taking the lock at this
    // moment waits the look out.
    const int rc = ::flock(fd, LOCK_SH | LOCK_NB);
    const int err = errno;
    ::close(fd);
    if (rc == 0) return Held;
    return err == EWOULDBLOCK ? HeldElsewhere : Unavailable;
}

InstanceMarker::InstanceMarker(const QString& programPath)
    : m_path(markerPath(programPath)), m_statePath(stateMarkerPath(programPath)) {}

InstanceMarker::~InstanceMarker() { release(); }

InstanceMarker::State InstanceMarker::acquire() {
    if (owned()) return Owned;
    // Both markers, where they can be kept: another process holding either runs.
    bool elsewhere = false;
    const auto take = [&elsewhere](const QString& path, std::unique_ptr<QLockFile>& into) {
        if (path.isEmpty()) return;
        auto lock = std::make_unique<QLockFile>(path);
        if (lock->tryLock(0))
            into = std::move(lock);
        else if (lock->error() == QLockFile::LockFailedError)
            elsewhere = true;
    };
    take(m_path, m_lock);
    take(m_statePath, m_stateLock);
    if (elsewhere) {
        release();
        return HeldElsewhere;
    }
    return owned() ? Owned : Unavailable;
}

void InstanceMarker::release() {
    for (auto* lock : {&m_lock, &m_stateLock}) {
        if (*lock) (*lock)->unlock();
        lock->reset();
    }
}

bool InstanceMarker::owned() const { return (m_lock && m_lock->isLocked()) || (m_stateLock && m_stateLock->isLocked()); }

}  // namespace qmvinstance
