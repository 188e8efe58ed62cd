/*
 * Gives fuzz targets a repeatable environment and helpers for cutting raw input into values.
 * InitProcess runs once, before any target, and moves the program's folders into a temporary home;
 * a RunScope then surrounds a run, swapping the global warning service and clock for its own and
 * putting the old ones back at the end.
 */
#include "FuzzSupport.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "base/QmvClock.h"
#include "base/QmvGenericList.h"
#include "base/QmvList.h"
#include "base/QmvWarning.h"
#include "costmeter/dm_kosztomat.h"
#include "documents/Qmv_dm.h"
#include "scheduler/Terminarz_dm.h"

namespace qmvfuzz {

namespace {

// Answers No to every question and shows nothing.
class QuietWarnings : public IWarningService {
public:
    // Returns at once, so a run never waits for a click.
    int showDialog(const WarningRequest&) override { return mrCancel; }
    bool showMessageList(const QString&, const QString&, const QString&) override { return false; }
};

const double kDefaultNow = 37256.5;  // 2001-12-31 12:00

}  // namespace

struct RunScope::State {
    QuietWarnings warnings;
    FakeClock clock;
    IWarningService* oldWarnings = nullptr;
    IClock* oldClock = nullptr;
};

RunScope::RunScope(double now) : m(new State) {
    // 0 stands for the default time here, whereas setNow passes 0 on to the clock.
    m->clock.set(now != 0 ? now : kDefaultNow);
    m->oldWarnings = SetWarningService(&m->warnings);
    m->oldClock = SetClock(&m->clock);
    RegisterAllTypes();
}

// The globals point into State, so the old services must be back before it is deleted. Nested
// scopes must end in reverse order, or a dead service would be reinstalled.
RunScope::~RunScope() {
    TempList().Clear();
    SetClock(m->oldClock);
    SetWarningService(m->oldWarnings);
    delete m;
}

void RunScope::setNow(double now) { m->clock.set(now); }

// Called at process start and again by each RunScope, so the functions below must tolerate
// repetition.
void RegisterAllTypes() {
    RegisterQmvListTypes();
    RegisterQmvGenericListTypes();
    dokumenty::RegisterQmvDmTypes();
    zapamietak::RegisterTerminarzTypes();
    kosztomierz::RegisterDmKosztomatTypes();
}

QString ScratchDir() {
    // Shared by all runs and not emptied between them, so leftover files stay visible to later
    // runs.
    static QTemporaryDir dir;  // lives as long as the process, removed at its exit
    return dir.path();
}

void InitProcess(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static QTemporaryDir home;
    const QByteArray h = QFile::encodeName(home.path());
    qputenv("HOME", h);
    qputenv("XDG_CONFIG_HOME", h + "/.config");
    qputenv("XDG_DATA_HOME", h + "/.local/share");
    qputenv("XDG_CACHE_HOME", h + "/.cache");
    qputenv("XDG_RUNTIME_DIR", h);
    qputenv("QMV_REGISTRY", h + "/registry.sqlite");
    qputenv("QMV_DATA_DIR", h + "/data");
    qputenv("QMV_PROGRAM_DIR", h + "/program");
    // Created after the variables are set, because Qt chooses its platform plugin in this
    // constructor. It keeps references to argc and argv, which must outlive it, and is never
    // deleted.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    RegisterAllTypes();
}

void LoadList(tQmvList& list, const uint8_t* data, size_t size) {
    tQmvStream in(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    try {
        // A QmvError is an expected answer to malformed bytes; other exceptions escape to the
        // caller.
        list.Load(in);
    } catch (const QmvError&) {
    }
}

QStringList AskEntries(ras::IRasBackend& backend) {
    QStringList entries;
    backend.enumEntries(entries);
    for (const QString& e : entries) {
        QString number;
        backend.entryPhoneNumber(e, number);
        ras::DialParams params;
        backend.getDialParams(e, params);
    }
    return entries;
}

std::vector<ras::ConnInfo> PollConnections(ras::IRasBackend& backend) {
    std::vector<ras::ConnInfo> conns;
    backend.enumConnections(conns);
    for (const ras::ConnInfo& c : conns) {
        ras::ConnStatus st;
        backend.connectStatus(c.handle, st);
        ras::IpInfo ip;
        backend.ipProjection(c.handle, ip);
    }
    return conns;
}

// For n of at least 1 the result has exactly n parts. The last keeps any further separators: a,
// 0x1e, b, 0x1e, c with n = 2 gives "a" and "b", 0x1e, "c". Short input is padded with empty
// parts.
QList<QByteArray> Parts(const uint8_t* data, size_t size, int n) {
    QList<QByteArray> parts;
    const char* p = reinterpret_cast<const char*>(data);
    const char* const end = p + size;
    while (int(parts.size()) < n - 1) {
        const char* cut = p < end ? static_cast<const char*>(std::memchr(p, 0x1e, size_t(end - p))) : nullptr;
        if (!cut) break;
        parts.push_back(QByteArray(p, cut - p));
        p = cut + 1;
    }
    parts.push_back(QByteArray(p, end - p));
    while (int(parts.size()) < n) parts.push_back(QByteArray());
    return parts;
}

uint64_t TakeBits(const QByteArray& bytes, int count) {
    uint64_t v = 0;
    // Lowest byte first: 01 02 gives 0x0201, or 513. Missing bytes count as 0, and the uint8_t
    // cast prevents sign extension.
    for (int i = 0; i < count && i < 8 && i < bytes.size(); ++i) v |= uint64_t(uint8_t(bytes[i])) << (8 * i);
    return v;
}

// Any bit pattern can come out, including NaN and infinities, so callers must cope with them.
double TakeDouble(const QByteArray& bytes) {
    const uint64_t bits = TakeBits(bytes, 8);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

}  // namespace qmvfuzz
