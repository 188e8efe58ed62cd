// The server address of a setting, read in the programs themselves (the network module is
// loaded only for the transfer).
#include "maintenance/KlientSieci.h"

namespace konserwacja {

// host and port are written while the text is being taken apart, so they mean something only after
// true.
bool RozbierzHostPort(const QString& tekst, int domyslnyPort, QString& host, int& port) {
    QString t = tekst.trimmed();
    port = domyslnyPort;
    QString portTekst;
    if (t.startsWith(QLatin1Char('['))) {
        const int koniec = t.indexOf(QLatin1Char(']'));
        if (koniec < 0) return false;
        host = t.mid(1, koniec - 1);
        const QString reszta = t.mid(koniec + 1);
        if (!reszta.isEmpty()) {
            if (!reszta.startsWith(QLatin1Char(':'))) return false;
            portTekst = reszta.mid(1);
        }
    } else if (t.count(QLatin1Char(':')) == 1) {
        // A single colon parts host from port: "abc:8080" gives abc and 8080.
        host = t.section(QLatin1Char(':'), 0, 0);
        portTekst = t.section(QLatin1Char(':'), 1);
    } else {
        // No colon, or several without brackets as in "::1": the whole text is the host and
        // domyslnyPort stands.
        host = t;
    }
    if (!portTekst.isNull()) {
        bool ok = false;
        port = portTekst.toInt(&ok);
        if (!ok || port <= 0 || port > 65535) return false;
    }
    // Refuses blanks, control characters, a path or a user part inside the host.
    for (QChar ch : host)
        if (ch.unicode() <= 32 || ch == QLatin1Char('/') || ch == QLatin1Char('@')) return false;
    return !host.isEmpty();
}

}  // namespace konserwacja
