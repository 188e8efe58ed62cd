// The simulated Remote Access's connection script, then a minute of the cost meter's polling
// over it: entries, connections and their states, addresses and counters, a dial of every
// entry and a hang-up.
#include "FuzzSupport.h"
#include "FuzzTargets.h"

#include "platform/RasSimulated.h"

using namespace ras;

namespace fuzz_ras_script {

int fuzzOne(const uint8_t* data, size_t size) {
    qmvfuzz::RunScope scope;
    int64_t nowMs = 1000;
    SimulatedRas sim([&nowMs] { return nowMs; });
    QString error;
    if (!sim.parseScript(QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size)), &error,
                         QStringLiteral("fuzz"))) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    const QStringList entries = qmvfuzz::AskEntries(sim);
    IAdapterStats& stats = sim.adapterStats();
    QStringList keys;
    stats.adapterKeys(keys);
    for (const QString& k : keys) stats.startCounters(k, true);
    for (int step = 0; step < 120; ++step) {
        nowMs += 500;
        sim.advance();
        if (step == 2)
            for (const QString& e : entries) {
                uint64_t handle = 0;
                sim.dial(e, handle, [](int32_t, int32_t) {});
            }
        const std::vector<ConnInfo> conns = qmvfuzz::PollConnections(sim);
        if (step == 60)
            for (const ConnInfo& c : conns) sim.hangUp(c.handle);
        for (const QString& k : keys) {
            AdapterCounters counters;
            stats.readCounters(k, counters);
        }
    }
    return 0;
}

}  // namespace fuzz_ras_script
