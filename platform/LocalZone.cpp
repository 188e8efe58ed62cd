#include "platform/LocalZone.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QMutex>
#include <QObject>
#include <QTimeZone>
#include <atomic>
#include <ctime>
#include <optional>

#include "platform/PlatformLog.h"

namespace qmvtz {

namespace {

bool g_fixed = false;  // TZ is ours (written once, before any thread)
// The zone taken up after a change of the zone file; until then glibc's, read at start.
std::atomic<bool> g_changed{false};
QMutex g_mutex;
QTimeZone g_zone;   // guarded by g_mutex
QTimeZone g_start;  // the zone file's at the start of the watch; guarded by g_mutex

std::optional<QTimeZone> changedZone() {
    if (!g_changed.load(std::memory_order_acquire)) return std::nullopt;
    QMutexLocker lock(&g_mutex);
    return g_zone;
}

void takeUp(const QString& zoneFile) {
    const QTimeZone zone = ZoneOfFile(zoneFile);
    if (!zone.isValid()) {
        qCWarning(lcPlatform) << "The zone file" << zoneFile << "changed, but its zone cannot be read; the old one stays";
        return;
    }
    {
        QMutexLocker lock(&g_mutex);
        // Another file of the folder changed: glibc's zone is still right.
        if (!g_changed.load() && zone == g_start) return;
        g_zone = zone;
    }
    g_changed.store(true, std::memory_order_release);
}

}  // namespace

bool FixLocalZone() {
    if (g_fixed) return true;
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(kSystemZoneFile)) return false;
    qputenv("TZ", ":" + QFile::encodeName(kSystemZoneFile));
    tzset();
    g_fixed = true;
    return true;
}

QTimeZone ZoneOfFile(const QString& zoneFile) {
    // A link (maybe through others) into the zone database: its path names the zone.
    const QString database = QStringLiteral("/zoneinfo/");
    QString path = zoneFile;
    for (int i = 0; i < 40; ++i) {
        path = QFileInfo(path).symLinkTarget();
        if (path.isEmpty()) break;
        const qsizetype at = path.lastIndexOf(database);
        if (at >= 0) {
            QString id = path.mid(at + database.size());
            if (id.startsWith(QLatin1String("posix/"))) id = id.mid(6);
            const QTimeZone zone(id.toUtf8());
            if (zone.isValid()) return zone;
            break;
        }
    }
    // A copied file: the rule its last line holds (TZif version 2 and later).
    QFile f(zoneFile);
    if (!f.open(QIODevice::ReadOnly) || f.size() > (1 << 20)) return QTimeZone();
    const QByteArray data = f.readAll();
    if (!data.startsWith("TZif") || !data.endsWith('\n')) return QTimeZone();
    const qsizetype start = data.lastIndexOf('\n', data.size() - 2);
    if (start < 0) return QTimeZone();
    const QByteArray rule = data.mid(start + 1, data.size() - start - 2);
    return rule.isEmpty() ? QTimeZone() : QTimeZone(rule);
}

void WatchLocalZone(QObject* owner, const QString& zoneFile) {
    if (!g_fixed || !QFileInfo::exists(zoneFile)) return;
    {
        QMutexLocker lock(&g_mutex);
        g_start = ZoneOfFile(zoneFile);
    }
    // The file is usually a link that a zone change replaces: the folder tells of that, the
    // file of a change in place.
    auto* watcher = new QFileSystemWatcher(owner);
    watcher->addPath(QFileInfo(zoneFile).absolutePath());
    watcher->addPath(zoneFile);
    auto changed = [watcher, zoneFile] {
        if (!QFileInfo::exists(zoneFile)) return;  // between the removal and the new link
        takeUp(zoneFile);
        if (!watcher->files().contains(zoneFile)) watcher->addPath(zoneFile);
    };
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, owner, changed);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, owner, [changed](const QString&) { changed(); });
}

QDateTime CurrentLocal() {
    const auto zone = changedZone();
    return zone ? QDateTime::currentDateTimeUtc().toTimeZone(*zone) : QDateTime::currentDateTime();
}

QDateTime ToLocal(const QDateTime& instant) {
    const auto zone = changedZone();
    return zone ? instant.toTimeZone(*zone) : instant.toLocalTime();
}

QDateTime FromLocal(QDate date, QTime time) {
    const auto zone = changedZone();
    return zone ? QDateTime(date, time, *zone) : QDateTime(date, time, Qt::LocalTime);
}

void ForgetZoneChange() {
    g_changed.store(false);
    QMutexLocker lock(&g_mutex);
    g_zone = QTimeZone();
}

}  // namespace qmvtz
