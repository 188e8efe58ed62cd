#pragma once
// Remote Access over pppd.
//
//  - Entries are the peers in /etc/ppp/peers (regular files; backups and hidden files left
//    out; only names that are safe as pppd arguments). What could not be read there (the
//    folder, or peers listed in it) is kept with the errno met and the group that may read it
//    (Debian gives the peers to the group dip).
//  - Connections are running pppd processes that were called for a peer ("call NAME" or
//    "file /etc/ppp/peers/NAME" in /proc/PID/cmdline). The handle carries the pid and the
//    process start time, so a pid that the system gives to another process is never taken
//    for the old connection.
//  - A poll looks at the processes only while something points to a pppd: a pid file, a ppp
//    interface in /sys/class/net, a dial of ours, a pppd seen by the last look. The folders
//    are read again only after an event (LinkEvents: pid files, device locks, interfaces);
//    any such event also brings one look at every process (a pppd still dialing has neither
//    pid file nor interface yet, but takes its device lock). Where no events can be had,
//    the folders are read at every poll and the processes looked at every few polls.
//  - States: pppd running without its ppp interface = connecting the device (2); interface
//    present but not up = authenticating (5); interface up = connected (8192). The interface
//    of a pppd is found through /run/ppp*.pid (or /run/pppd/ppp*.pid); its flags come from
//    /sys/class/net/IF/flags and its addresses from the system (getifaddrs).
//  - Dialing runs `pppd call NAME` as a child with an argument list (no shell), for names that
//    exist as peers. A pppd that cannot be started is told apart: missing, or not ours to run.
//    While pppd is still our child its exit status tells why a dial failed; the failed
//    connection is listed once more as disconnected with that error.
//  - Hanging up sends SIGTERM to the pppd, after checking that the pid is still the same
//    pppd process (/proc/PID/stat start time, comm, cmdline).
//  - Only whether a peer has a user name or a password option is reported; secrets are never
//    read from the secrets files, and never set (that needs root).
//
// Every path lives under `root`, so tests run on fixture trees.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <unordered_map>
#include <memory>

#include "platform/AdapterStats.h"
#include "platform/LinkEvents.h"
#include "platform/RasBackend.h"

class QProcess;

namespace ras {

// What the cost meter needs from a peer's options file.
struct PeerOptions {
    QString user;
    bool hasUser = false;
    bool hasPasswordOption = false;  // the value itself is skipped, never kept
    QString deviceType = QStringLiteral("modem");
    QString deviceName;
    QString connect;  // the connect command
};

// Splits pppd option text (or a chat script) into words: blanks separate, '#' starts a
// comment, "double" and 'single' quotes group, backslash escapes the next character.
QStringList SplitOptionWords(const QByteArray& text);
PeerOptions ParsePeerOptions(const QByteArray& text);
// The number in a chat command's or chat script's words: the part after "ATD" (without a
// T or P dial modifier); "\T" stands for the -T argument of chat.
QString FindDialNumber(const QStringList& words);
// The error code for a pppd exit status.
int PppdExitToError(int exitStatus);

struct LinuxRasOptions {
    QString root = QStringLiteral("/");
    // The pppd program; a relative path lies under `root`.
    QString pppd = QStringLiteral("usr/sbin/pppd");
    // The system dialer: program and its first arguments; the entry name is appended. Empty:
    // pppd itself ("pppd call NAME"), started detached.
    QStringList systemDialer;
    // Programs that open a new peer / a peer's file for editing (the peer file's path is
    // appended when entryEditorTakesFile). Empty: not supported.
    QStringList entryCreator;
    QStringList entryEditor;
    bool entryEditorTakesFile = true;
    // Sends a signal; returns 0 or an errno. Default: kill(2) when root is "/", otherwise
    // nothing is ever signalled (fixture trees hold no real processes).
    std::function<int(int pid, int signal)> sendSignal;
    // The IPv4 addresses of an interface. Default: getifaddrs when root is "/", else none.
    std::function<bool(const QString& ifname, IpInfo& out)> interfaceAddresses;
    // Opens the peers folder and the peers as open(2) does: a descriptor, or -1 with errno
    // set. Default: open(2). (Tests refuse a path here as the system refuses a user outside
    // its group; a test run as root meets no such refusal.)
    std::function<int(const QByteArray& path, int flags)> openPath;
};

// The desktop's connection editor when one is on PATH (nm-connection-editor), for new peers
// and for changing one; else both lists stay empty.
void FindConnectionEditor(LinuxRasOptions& options);

class LinuxRas : public IRasBackend {
public:
    explicit LinuxRas(LinuxRasOptions options = {});
    ~LinuxRas() override;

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
    // The peers and secrets files belong to root.
    bool canSetDialParams() const override { return false; }
    int createEntry(QWidget* owner) override;
    int editEntry(const QString& entry, QWidget* owner) override;
    bool canEditEntries() const override { return !m_options.entryEditor.isEmpty() && !m_options.entryCreator.isEmpty(); }
    // The peer file an entry has or would have ("…/etc/ppp/peers/NAME"; the folder for none).
    QString entryFile(const QString& entry) const override;
    PhoneBookAccess phoneBookAccess() const override { return m_access; }
    PhoneBookAccess entryAccess(const QString& entry) const override;
    // pppd's problem, when the system dialer is pppd itself.
    int systemDialerProblem() const override;
    IAdapterStats& adapterStats() override { return m_stats; }

    static uint64_t processHandle(int pid, uint64_t startTime);
    // The peer file of a safe entry name that exists, else empty.
    QString peerFile(const QString& entry) const;
    // The pppd program's path.
    QString pppdProgram() const;
    // Why pppd cannot be started: errDialerMissing, errDialerNotAllowed, or errNone.
    int pppdProblem() const;
    const LinuxRasOptions& options() const { return m_options; }

private:
    struct Proc {
        int pid = 0;
        uint64_t start = 0;
        QString entry;
        QString ifname;
    };
    // A failed dial is listed once more, as disconnected with its error.
    enum class Failure { None, ToList, Listed, Done };
    struct DialRecord {
        QString entry;
        QProcess* process = nullptr;  // owned
        DialProgress progress;
        int32_t reported = -1;     // last state given to progress
        int exitError = 0;         // error of a failed pppd
        Failure failure = Failure::None;
    };

    QString path(const QString& relative) const { return m_root + relative; }
    // The pppd processes; a process seen before as another program is looked at again only
    // every few passes, unless everyProcess.
    std::vector<Proc> scanPppd(bool everyProcess = false) const;
    // Whether something points to a pppd, so a poll looks at the processes.
    bool pppdLikely() const;
    // Whether a pid file or ppp interface is in the folders.
    bool foldersPointToPppd() const;
    // The pppd with this pid (start time, and with `withPeer` its peer); false for another
    // process.
    bool readProc(int pid, Proc& out, bool withPeer) const;
    std::map<int, QString> pidInterfaces() const;
    int32_t stateOf(const Proc& p) const;
    bool findLive(uint64_t handle, Proc& out) const;
    bool liveForEntry(const QString& entry, Proc& out) const;
    PeerOptions peerOptions(const QString& entry) const;
    // The first 64 KiB of a peer, opened through the options' openPath; false when it cannot
    // be read or is no regular file.
    bool readPeer(const QString& file, QByteArray& out) const;
    QString chatFileNumber(const QString& chatFile) const;
    void finished(uint64_t handle, int exitCode, bool crashed);

    struct CachedPeer {
        bool valid = false;
        int64_t mtimeNs = 0;
        int64_t size = 0;
        uint64_t inode = 0;
        PeerOptions options;
    };

    LinuxRasOptions m_options;
    PhoneBookAccess m_access;  // of the last enumEntries
    mutable std::map<QString, CachedPeer> m_peers;
    std::map<uint64_t, Proc> m_listed;  // the last enumeration
    struct PidSeen {
        bool pppd = false;
        uint32_t round = 0;
    };
    mutable std::unordered_map<int, PidSeen> m_pidCache;  // processes of the last scan
    mutable uint32_t m_scanRound = 0;
    uint32_t m_pollsToScan = 0;  // while nothing points to a pppd: polls until the next look
    QString m_root;  // with a trailing "/"
    std::unique_ptr<LinkEvents> m_events;
    bool m_foldersPoint = false;  // what the folders showed at the last event
    uint32_t m_expectPolls = 0;   // after starting the system dialer: polls that look anyway
    LinuxAdapterStats m_stats;
    std::map<uint64_t, DialRecord> m_dials;
    uint64_t m_nextDial = 1;
};

}  // namespace ras
