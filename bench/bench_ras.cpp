// One poll of the connection watcher with 20 entries and 3 live connections: on the simulated
// backend and on a fixture tree of the Linux backend (20 peers, 3 pppd among 300 processes).
#include "BenchMain.h"
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "base/QmvClock.h"
#include "costmeter/DialUp.h"
#include "costmeter/mjras.h"
#include "platform/RasLinux.h"
#include "platform/RasSimulated.h"

using namespace kosztomierz;

namespace {

constexpr int kEntries = 20;
constexpr int kLive = 3;
constexpr int kOtherProcesses = 300;

// The parent folders are made first, so a fixture path can be written without preparing its tree;
// the path has to hold a "/".
void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.left(path.lastIndexOf(u'/')));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// One watcher under a fake clock that is installed for the life of this object. The member order
// matters: clock is built before old installs it, and the destructor resets the watcher while the
// fake clock is still in place, then puts the former clock back.
struct Watched {
    FakeClock clock{EncodeDate(2024, 1, 16) + EncodeTime(10, 0, 0, 0), 1000};
    QWidget form;
    std::unique_ptr<tQmvRasControl> watcher;
    int64_t events = 0;
    IClock* old = SetClock(&clock);
    ~Watched() {
        watcher.reset();
        SetClock(old);
    }
    // The watcher's own timer is stopped, so the polls measured are those poll() makes. Events are
    // counted so that a benchmark can tell at its end whether the connections were noticed.
    void make(std::shared_ptr<ras::IRasBackend> backend) {
        watcher = std::make_unique<tQmvRasControl>(&form, backend);
        watcher->Timer()->stop();
        watcher->OnQmvEntryChanged = [this](tQmvRasControl*, TqmvRasEntry*) { ++events; };
    }
    // Time moves by hand, 500 ms a poll, however long the poll really takes.
    void poll() {
        clock.advanceMs(500);
        watcher->Poll();
    }
};

void BM_PollSimulated(benchmark::State& state) {
    Watched w;
    // The simulator reads the same fake clock as the watcher, so both move on together with each
    // w.poll().
    auto sim = std::make_shared<ras::SimulatedRas>([&w] { return w.clock.monotonicMs(); });
    for (int i = 0; i < kEntries; ++i) sim->addEntry(QStringLiteral("Połączenie %1").arg(i), QStringLiteral("020212%1").arg(i));
    for (int i = 0; i < kLive; ++i) {
        // The live entries are spread over the list: i * 7 gives 0, 7 and 14, which must stay
        // below kEntries for the names to match.
        const uint64_t h = sim->startConnection(QStringLiteral("Połączenie %1").arg(i * 7), ras::csConnected);
        sim->setIp(h, QStringLiteral("10.0.0.%1").arg(i + 2), QStringLiteral("10.0.0.1"));
        sim->setRate(h, 300, 5000);
    }
    w.make(sim);
    TDialUp dialUp(&w.form, sim);
    dialUp.StartStatistics(true, true, QString(), 0);
    for (auto _ : state) {
        w.poll();
        dialUp.UpdateStatistics();
    }
    // At least one change per live connection is expected from each poll: 1,000 iterations need
    // 3,000 events. Fewer means the loop timed a watcher that saw too little.
    if (w.events < int64_t(state.iterations()) * kLive) state.SkipWithError("the connections were not seen");
}
BENCHMARK(BM_PollSimulated)->Unit(benchmark::kMicrosecond);

void BM_PollFixtureTree(benchmark::State& state) {
    QTemporaryDir dir;
    const QString root = dir.path() + u'/';
    for (int i = 0; i < kEntries; ++i) {
        // One arg(i) fills all three %1 places: peer isp7 gets /dev/ttyS7, user jan7 and a number
        // ending in 7.
        Write(root + QStringLiteral("etc/ppp/peers/isp%1").arg(i),
              QStringLiteral("/dev/ttyS%1 115200\nuser jan%1\nconnect \"/usr/sbin/chat -v -f /etc/chatscripts/isp -T 020212%1\"\n"
                             "noipdefault\ndefaultroute\n")
                  .arg(i)
                  .toUtf8());
    }
    Write(root + "dev/ppp", "");
    // Writes the three files of one process in the /proc layout. In stat the pid also fills the
    // group and session fields, and start lands in field 22, the start time in clock ticks.
    auto proc = [&](int pid, const QByteArray& comm, const QByteArray& cmdline, int start) {
        const QString d = root + QStringLiteral("proc/%1/").arg(pid);
        Write(d + "comm", comm + "\n");
        Write(d + "cmdline", cmdline);
        Write(d + "stat", QStringLiteral("%1 (%2) S 1 %1 %1 0 -1 4194624 0 0 0 0 0 0 0 0 20 0 1 0 %3 1 1 0\n")
                              .arg(pid)
                              .arg(QString::fromLatin1(comm))
                              .arg(start)
                              .toLatin1());
    };
    // The length 8 is given because the arguments are separated by NULs; without it the array
    // would end after "bash". The pids 1000 to 1299 stay clear of the pppd ones from 5000.
    for (int i = 0; i < kOtherProcesses; ++i) proc(1000 + i, "bash", QByteArray("bash\0-l\0", 8), 100 + i);
    for (int i = 0; i < kLive; ++i) {
        const int pid = 5000 + i;
        // QStringLiteral takes its length from the literal, so the NULs between the arguments
        // survive toLatin1(). The peer named after "call" ties the process to an entry: isp0, isp7
        // or isp14.
        proc(pid, "pppd", QStringLiteral("/usr/sbin/pppd\0call\0isp%1\0").arg(i * 7).toLatin1(), 9000 + i);
        // The pid file ties interface ppp0, ppp1 or ppp2 to its pppd process.
        Write(root + QStringLiteral("run/ppp%1.pid").arg(i), QByteArray::number(pid) + "\n");
        const QString net = root + QStringLiteral("sys/class/net/ppp%1/").arg(i);
        Write(net + "flags", "0x10d1\n");
        Write(net + "ifindex", QByteArray::number(10 + i) + "\n");
        Write(net + "statistics/tx_bytes", "123456\n");
        // This count is above 4,294,967,295, so it does not fit in 32 bits.
        Write(net + "statistics/rx_bytes", "9876543210\n");
    }
    // Pid files of other services, with no matching process in the tree, lie beside the ppp ones.
    Write(root + "run/sshd.pid", "77\n");
    Write(root + "run/crond.pid", "78\n");

    ras::LinuxRasOptions options;
    options.root = root;
    // The addresses come from this function, as the interfaces exist only as fixture files. mid(3)
    // drops "ppp", so ppp2 gets 10.1.0.2.
    options.interfaceAddresses = [](const QString& ifname, ras::IpInfo& out) {
        out.clientIp = QStringLiteral("10.1.0.") + ifname.mid(3);
        out.serverIp = QStringLiteral("10.1.0.254");
        return true;
    };
    auto backend = std::make_shared<ras::LinuxRas>(options);
    Watched w;
    w.make(backend);
    TDialUp dialUp(&w.form, backend);
    dialUp.StartStatistics(true, true, QString(), 0);
    for (auto _ : state) {
        w.poll();
        dialUp.UpdateStatistics();
    }
    // The entry count shows that the peers folder was read, the events that the live connections
    // were found.
    if (w.watcher->Entries().Count() != kEntries || w.events < int64_t(state.iterations()) * kLive)
        state.SkipWithError("the fixture was not read");
}
BENCHMARK(BM_PollFixtureTree)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) { return bench::UruchomZQt(argc, argv); }
