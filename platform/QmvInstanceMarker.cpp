#include "platform/QmvInstanceMarker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QStandardPaths>
#include <cerrno>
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
