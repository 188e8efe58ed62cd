/*
 * Turns the text files the kernel keeps for a ppp interface into traffic counters. Nothing but the
 * root path is kept between calls: readCounters looks up the lowest ppp interface afresh and
 * passes its name to readInterface, which reads three numbers with ReadU64. A link that comes or
 * goes is therefore seen at the next read.
 */
#include "platform/AdapterStats.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>

#include <cstdlib>
#include <cstring>

namespace ras {

namespace {

// A leading minus is refused whatever the conversion says. On failure value may already be
// overwritten, so callers use it only after true.
bool ReadU64(const QString& path, uint64_t& value) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    bool ok = false;
    const QByteArray text = f.read(64).trimmed();
    value = text.toULongLong(&ok);
    return ok && !text.startsWith('-');
}

}  // namespace

// cleanPath drops a trailing slash except for the root itself, which would become "//".
LinuxAdapterStats::LinuxAdapterStats(QString root) : m_root(QDir::cleanPath(root) + u'/') {
    if (m_root == u"//") m_root = QStringLiteral("/");
}

QString LinuxAdapterStats::lowestPppInterface() const {
    DIR* dir = ::opendir(QFile::encodeName(m_root + QStringLiteral("sys/class/net")).constData());
    if (!dir) return {};
    long best = -1;
    while (const dirent* de = ::readdir(dir)) {
        const char* n = de->d_name;
        // At most nine digits follow "ppp", so the number fits a long.
        if (std::strncmp(n, "ppp", 3) != 0 || n[3] < '0' || n[3] > '9' || std::strlen(n) > 12) continue;
        char* end = nullptr;
        const long unit = std::strtol(n + 3, &end, 10);
        // Compared as numbers: ppp2 comes before ppp10.
        if (*end == '\0' && (best < 0 || unit < best)) best = unit;
    }
    ::closedir(dir);
    return best < 0 ? QString() : QStringLiteral("ppp%1").arg(best);
}

bool LinuxAdapterStats::adapterKeys(QStringList& keys) {
    keys.clear();
    // A dial-up adapter exists where the kernel offers PPP, or a ppp link is up already.
    if (QFileInfo::exists(m_root + QStringLiteral("dev/ppp")) || !lowestPppInterface().isEmpty()) keys << kKey;
    return true;
}

bool LinuxAdapterStats::startCounters(const QString& key, bool) { return key == kKey; }

bool LinuxAdapterStats::readInterface(const QString& ifname, AdapterCounters& out) const {
    // The empty name of a missing link ends here too.
    if (ifname.isEmpty() || ifname.contains(u'/') || ifname.startsWith(u'.')) return false;
    const QString dir = m_root + QStringLiteral("sys/class/net/") + ifname + u'/';
    // Filled apart, so out stays untouched when the interface vanishes between two reads.
    AdapterCounters c;
    if (!ReadU64(dir + QStringLiteral("statistics/tx_bytes"), c.sent)) return false;
    if (!ReadU64(dir + QStringLiteral("statistics/rx_bytes"), c.received)) return false;
    if (!ReadU64(dir + QStringLiteral("ifindex"), c.instance)) return false;
    out = c;
    return true;
}

bool LinuxAdapterStats::readCounters(const QString& key, AdapterCounters& out) {
    if (key != kKey) return false;
    // The modem line rate is not known on Linux: the speed stays 0.
    return readInterface(lowestPppInterface(), out);
}

bool LinuxAdapterStats::lineRate(const QString&, uint32_t& bps) {
    bps = 0;
    return false;
}

}  // namespace ras
