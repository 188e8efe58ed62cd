// The files the Linux Remote Access layer reads, in a fixture tree: a peer's options, its chat
// script, a pppd pid file, the pppd's /proc stat and command line, the interface's flags and
// counters. Then what the cost meter asks of it.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>

#include "platform/RasLinux.h"

using namespace ras;

namespace fuzz_pppd_files {

namespace {

void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

}  // namespace

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    const QList<QByteArray> p = qmvfuzz::Parts(data, size, 7);
    const QString root = qmvfuzz::ScratchDir() + QStringLiteral("/ras/");
    put(root + QStringLiteral("etc/ppp/peers/dom"), p[0]);
    put(root + QStringLiteral("etc/chatscripts/dom"), p[1]);
    put(root + QStringLiteral("run/ppp0.pid"), p[2]);
    put(root + QStringLiteral("proc/4242/comm"), "pppd\n");
    put(root + QStringLiteral("proc/4242/stat"), p[3]);
    put(root + QStringLiteral("proc/4242/cmdline"), p[4]);
    put(root + QStringLiteral("sys/class/net/ppp0/flags"), p[5]);
    put(root + QStringLiteral("sys/class/net/ppp0/statistics/tx_bytes"), p[6]);
    put(root + QStringLiteral("sys/class/net/ppp0/statistics/rx_bytes"), p[6].mid(p[6].size() / 2));

    LinuxRasOptions options;
    options.root = root;
    options.sendSignal = [](int, int) {
        FUZZ_CHECK(false);  // nothing here may signal a process
        return 0;
    };
    LinuxRas ras(options);
    for (const QString& e : qmvfuzz::AskEntries(ras)) FUZZ_CHECK(IsSafeEntryName(e));
    qmvfuzz::PollConnections(ras);
    IAdapterStats& stats = ras.adapterStats();
    QStringList keys;
    stats.adapterKeys(keys);
    for (const QString& k : keys) {
        AdapterCounters counters;
        stats.startCounters(k, true);
        stats.readCounters(k, counters);
    }
    ParsePeerOptions(p[0]);
    FindDialNumber(SplitOptionWords(p[1]));
    return 0;
}

}  // namespace fuzz_pppd_files
