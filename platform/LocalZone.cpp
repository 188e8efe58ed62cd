#include "platform/LocalZone.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QObject>

#include <ctime>

namespace qmvtz {

namespace {

constexpr char kZoneFile[] = "/etc/localtime";

// glibc reads the zone again only when TZ changes.
void readZone() {
    qunsetenv("TZ");
    tzset();
    qputenv("TZ", QByteArray(":") + kZoneFile);
    tzset();
}

}  // namespace

void WatchLocalZone(QObject* owner) {
    if (qEnvironmentVariableIsSet("TZ") || !QFileInfo::exists(QLatin1String(kZoneFile))) return;
    readZone();
    // The file is usually a link that a zone change replaces: the folder tells of that, the
    // file of a change in place.
    auto* watcher = new QFileSystemWatcher(owner);
    watcher->addPath(QStringLiteral("/etc"));
    watcher->addPath(QLatin1String(kZoneFile));
    auto changed = [watcher] {
        readZone();
        if (!watcher->files().contains(QLatin1String(kZoneFile)) && QFileInfo::exists(QLatin1String(kZoneFile)))
            watcher->addPath(QLatin1String(kZoneFile));
    };
    QObject::connect(watcher, &QFileSystemWatcher::fileChanged, owner, changed);
    QObject::connect(watcher, &QFileSystemWatcher::directoryChanged, owner, [changed](const QString&) { changed(); });
}

}  // namespace qmvtz
