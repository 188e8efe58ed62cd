#pragma once
// Traffic counters of the dial-up adapter.
//
// The callers know the adapter by a key (the original kept one per dial-up adapter). On Linux
// there is one logical key, "PPP": it stands for the lowest-numbered ppp interface present at
// each read, so the key exists before any connection is made. Counters are 64-bit; `instance`
// changes whenever a new interface takes the key's place (a new connection), so a caller can
// count each connection from its own start.
#include <QString>
#include <QStringList>
#include <cstdint>

namespace ras {

struct AdapterCounters {
    uint64_t sent = 0;
    uint64_t received = 0;
    // Link speed in bits per second; 0 when unknown.
    uint32_t speedBps = 0;
    // Identity of the interface the counters belong to (0: none).
    uint64_t instance = 0;
};

class IAdapterStats {
public:
    virtual ~IAdapterStats() = default;
    // The keys of the dial-up adapters, sorted. False when the statistics cannot be reached.
    virtual bool adapterKeys(QStringList& keys) = 0;
    // Starts (or stops) the counters of an adapter. False for an unknown key.
    virtual bool startCounters(const QString& key, bool start) = 0;
    // The adapter's counters now. False (and `out` untouched) when there is nothing to read.
    virtual bool readCounters(const QString& key, AdapterCounters& out) = 0;
    // The rate of the modem call on a device; false when it is not known.
    virtual bool lineRate(const QString& deviceName, uint32_t& bps) = 0;
};

// The Linux statistics: /sys/class/net/<if>/statistics/{tx_bytes,rx_bytes} and ifindex,
// every path under `root`. The modem line rate is not known on Linux.
class LinuxAdapterStats : public IAdapterStats {
public:
    static inline const QString kKey = QStringLiteral("PPP");

    explicit LinuxAdapterStats(QString root = QStringLiteral("/"));

    bool adapterKeys(QStringList& keys) override;
    bool startCounters(const QString& key, bool start) override;
    bool readCounters(const QString& key, AdapterCounters& out) override;
    bool lineRate(const QString& deviceName, uint32_t& bps) override;

    // The counters of one named interface (no speed). False when it does not exist.
    bool readInterface(const QString& ifname, AdapterCounters& out) const;
    // The lowest-numbered pppN interface present, or empty.
    QString lowestPppInterface() const;

private:
    QString m_root;  // with a trailing "/"
};

}  // namespace ras
