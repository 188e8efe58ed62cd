#pragma once
// The local time zone, read once and then watched. While TZ is unset, glibc looks at
// /etc/localtime at every local-time conversion (Qt asks for one each time it converts); with
// TZ naming that file it reads it once. TZ is set once, before any thread starts, and the
// environment is never written again: when a file-system watcher sees the zone file change,
// the zone it then holds is read into a QTimeZone, which the conversions below use from then on.
#include <QDateTime>
#include <QString>

class QObject;

namespace qmvtz {

// The zone file glibc reads when TZ is unset.
inline const QString kSystemZoneFile = QStringLiteral("/etc/localtime");

// At a program's start, before the application object and before any thread: names the zone
// file in TZ. Leaves a TZ the user set alone. True when TZ is ours.
bool FixLocalZone();

// For a program's life (owner: its application object): watches the zone file (tests name
// another) and takes up the zone it holds after a change. Only when FixLocalZone set TZ.
void WatchLocalZone(QObject* owner, const QString& zoneFile = kSystemZoneFile);

// The zone a zone file holds: the zone its link into the zone database names, else the rule
// at the end of the file. Invalid when neither can be read.
QTimeZone ZoneOfFile(const QString& zoneFile);

// Local date and time that follow a change of the zone file.
QDateTime CurrentLocal();
QDateTime ToLocal(const QDateTime& instant);
QDateTime FromLocal(QDate date, QTime time);

// Tests: back to the zone read at start, as if no change had been seen.
void ForgetZoneChange();

}  // namespace qmvtz
