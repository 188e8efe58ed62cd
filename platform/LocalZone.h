#pragma once
// The local time zone read once and then watched. While TZ is unset, glibc looks at
// /etc/localtime at every local-time conversion (Qt asks for one each time it converts); with
// TZ naming that file it reads it once, and a file-system watcher tells when it changes.
class QObject;

namespace qmvtz {

// For a program's life (owner: its application object). Leaves a TZ the user set alone.
void WatchLocalZone(QObject* owner);

}  // namespace qmvtz
