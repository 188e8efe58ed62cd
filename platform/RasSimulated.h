#pragma once
// A simulated Remote Access, driven by a small script or directly by tests.
//
// Script (UTF-8 text; one statement a line; words separated by blanks, "quoted words" may hold
// blanks, \" and \\ inside quotes; '#' starts a comment):
//
//   entry NAME [phone=NUMBER] [user=NAME] [password=yes|no] [device=TYPE]
//              [devicename=TEXT] [speed=BPS] [dialresult=CODE]
//       a phone-book entry; `password` says only whether one is stored; `speed` is the link
//       rate the adapter reports while the entry is connected; `dialresult` makes dialing the
//       entry fail at once with that code.
//   at SECONDS NAME EVENT      something happens to NAME's connection SECONDS after start
//                              (connections nobody dialed; NAME need not be an entry)
//   dial SECONDS NAME EVENT    something happens SECONDS after the program dials NAME
//
//   EVENT:  state STATE [error=CODE]    STATE is a number or opening (0), authenticating (5),
//                                       connected (8192), disconnected (8193)
//           ip CLIENT SERVER | ip fail  the link's addresses (or: asking for them fails)
//           bytes SENT RECEIVED         the counters at that moment
//           rate SENT RECEIVED          bytes per second from that moment on
//           gone                        the connection leaves the list
//
// The events of one entry from its first `at` line up to its `gone` make one connection; the
// `dial` lines of an entry make a fresh connection at each dial. An entry without `dial` lines
// dials through a built-in sequence: opening, device, authentication, connected after 5 s with
// addresses 10.0.0.2 / 10.0.0.1 and 200 / 2000 bytes a second. Hanging up a connection removes
// it from the list at once and drops what its script still had in store for it.
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "platform/RasBackend.h"

namespace ras {

class SimulatedRas : public IRasBackend, public IAdapterStats {
public:
    static inline const QString kAdapterKey = QStringLiteral("PPP");

    enum class EventKind { State, Ip, IpFail, Bytes, Rate, Gone };
    struct Event {
        int64_t atMs = 0;
        QString entry;
        EventKind kind = EventKind::State;
        int32_t state = 0;
        int32_t error = 0;
        QString client, server;
        uint64_t sent = 0, received = 0;
    };
    struct Entry {
        QString name;
        QString phone;
        QString user;
        bool passwordStored = false;
        QString deviceType = QStringLiteral("modem");
        QString deviceName = QStringLiteral("Modem");
        uint32_t speed = 0;
        int dialResult = 0;
        int phoneError = 0;     // entryPhoneNumber fails with this code
        int hangUpResult = 0;   // hangUp answers this code
        bool hangUpLingers = false;  // hangUp answers 0 but the connection stays
        std::vector<Event> onDial;
    };

    explicit SimulatedRas(MonotonicSource clock = SteadyMs);

    // Loads a script file / text. On failure `error` holds "Scenariusz ..., wiersz N: ...".
    bool loadScript(const QString& path, QString* error = nullptr);
    bool parseScript(const QString& text, QString* error = nullptr, const QString& source = {});

    // Direct control.
    Entry& addEntry(const QString& name, const QString& phone = {});
    Entry* findEntry(const QString& name);
    uint64_t startConnection(const QString& entry, int32_t state = csOpenPort, int32_t error = 0);
    void setState(uint64_t handle, int32_t state, int32_t error = 0);
    void setIp(uint64_t handle, const QString& client, const QString& server);
    void failIp(uint64_t handle);
    void setCounters(uint64_t handle, uint64_t sent, uint64_t received);
    void setRate(uint64_t handle, uint64_t sentPerSecond, uint64_t receivedPerSecond);
    void endConnection(uint64_t handle);  // leaves the list
    void failEnumEntries(int code) { m_enumEntriesError = code; }
    void failEnumConnections(int code) { m_enumConnectionsError = code; }
    void setAdapterPresent(bool present) { m_adapterPresent = present; }
    // Handle of the entry's connection in the list, or 0.
    uint64_t connectionOf(const QString& entry);
    // Applies every scripted event that is due.
    void advance();

    // Calls made by the program, for tests and the demo ("dial(Dom)", "hangUp(3)"...). Secrets
    // are never recorded.
    QStringList calls;

    // IRasBackend
    int enumEntries(QStringList& names) override;
    int entryPhoneNumber(const QString& entry, QString& number) override;
    int enumConnections(std::vector<ConnInfo>& out) override;
    int connectStatus(uint64_t handle, ConnStatus& out) override;
    int ipProjection(uint64_t handle, IpInfo& out) override;
    int hangUp(uint64_t handle) override;
    int dial(const QString& entry, uint64_t& handle, DialProgress progress) override;
    bool startSystemDialer(const QString& entry) override;
    int getDialParams(const QString& entry, DialParams& out) override;
    int setUserName(const QString& entry, const QString& userName) override;
    int setPassword(const QString& entry, const QString& secret) override;
    int createEntry(QWidget* owner) override;
    int editEntry(const QString& entry, QWidget* owner) override;
    IAdapterStats& adapterStats() override { return *this; }

    // IAdapterStats: one key; the counters of the first listed connection that is not
    // disconnected, its entry's speed, the connection's handle as the instance.
    bool adapterKeys(QStringList& keys) override;
    bool startCounters(const QString& key, bool start) override;
    bool readCounters(const QString& key, AdapterCounters& out) override;
    bool lineRate(const QString& deviceName, uint32_t& bps) override;

private:
    struct Connection {
        uint64_t handle = 0;
        QString entry;
        int32_t state = csOpenPort;
        int32_t error = 0;
        bool ipKnown = false;
        QString client, server;
        uint64_t sent = 0, received = 0;  // at rateFromMs
        uint64_t sentRate = 0, receivedRate = 0;
        int64_t rateFromMs = 0;
        int session = 0;
        bool lingering = false;  // hung up, but still listed
    };
    struct Session {
        QString entry;
        uint64_t handle = 0;
        bool cancelled = false;
        DialProgress progress;
    };
    struct Pending {
        int64_t dueMs;
        uint64_t seq;
        int session;
        Event event;
    };

    Connection* find(uint64_t handle);
    Connection& connectionFor(int session, const QString& entry);
    uint64_t newConnection(const QString& entry, int session);
    void removeConnection(uint64_t handle);
    void schedule(int64_t dueMs, int session, const Event& e);
    void apply(const Pending& p);
    void counters(const Connection& c, uint64_t& sent, uint64_t& received) const;
    int startDialSession(const QString& entry, uint64_t& handle, DialProgress progress);

    MonotonicSource m_clock;
    int64_t m_startMs = 0;
    std::vector<Entry> m_entries;
    std::vector<Connection> m_connections;  // in the order they appeared
    std::map<int, Session> m_sessions;
    std::vector<Pending> m_pending;  // sorted by (dueMs, seq)
    uint64_t m_nextHandle = 1;
    uint64_t m_nextSeq = 0;
    int m_nextSession = 1;
    int m_enumEntriesError = 0;
    int m_enumConnectionsError = 0;
    bool m_adapterPresent = true;
};

}  // namespace ras
