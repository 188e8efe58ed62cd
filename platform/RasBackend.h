#pragma once
// Remote Access as the cost meter sees it: phone-book entries, active connections with their
// states and errors, dialing, hanging up, entry properties, IP addresses, and the adapter's
// traffic counters.
//
// The vocabulary is the one of Windows Remote Access, because every table of the callers is
// keyed by it: connection states (RASCONNSTATE: 0..23, 4096..4099, 8192 connected, 8193
// disconnected) and error codes (0 ok, 6 invalid handle, 600 pending, 691 authentication...).
//
// Two backends: a simulated one driven by a script (RasSimulated.h) and the Linux one over
// pppd (RasLinux.h). Everything runs on the main thread. Stored passwords never leave a
// backend: the layer tells only whether one is set.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/AdapterStats.h"

class QWidget;

namespace ras {

// Connection states.
enum ConnState : int32_t {
    csOpenPort = 0,
    csPortOpened = 1,
    csConnectDevice = 2,
    csDeviceConnected = 3,
    csAllDevicesConnected = 4,
    csAuthenticate = 5,
    csAuthNotify = 6,
    csAuthRetry = 7,
    csAuthCallback = 8,
    csAuthChangePassword = 9,
    csAuthProject = 10,
    csAuthLinkSpeed = 11,
    csAuthAck = 12,
    csReAuthenticate = 13,
    csAuthenticated = 14,
    csPrepareForCallback = 15,
    csWaitForModemReset = 16,
    csWaitForCallback = 17,
    csProjected = 18,
    csStartAuthentication = 19,
    csCallbackComplete = 20,
    csLogonNetwork = 21,
    csSubEntryConnected = 22,
    csSubEntryDisconnected = 23,
    csInteractive = 4096,
    csRetryAuthentication = 4097,
    csCallbackSetByCaller = 4098,
    csPasswordExpired = 4099,
    csConnected = 8192,
    csDisconnected = 8193,
};

// Error codes the backends give.
enum RasError : int {
    errNone = 0,
    errDialerMissing = 2,  // the program that dials is not installed
    errAccessDenied = 5,
    errInvalidHandle = 6,
    errGenFailure = 31,
    errNotSupported = 50,
    errDialerNotAllowed = 65,  // the user may not run the program that dials
    errPending = 600,
    errPortAlreadyOpen = 602,
    errBufferTooSmall = 603,
    errPortNotAvailable = 633,
    errPortDisconnected = 619,
    errCannotFindPhonebookEntry = 623,
    errHardwareFailure = 629,
    errNoAnswer = 678,
    errAuthenticationFailure = 691,
    errPppTimeout = 718,
    errProjectionNotComplete = 730,
    errPppLcpTerminated = 734,
};

// The Polish text of an error code ("Nieznany błąd." for codes the layer does not know).
QString ErrorText(int code);

struct ConnInfo {
    uint64_t handle = 0;
    QString entryName;
    QString deviceType;  // up to 16 characters
    QString deviceName;  // up to 128 characters
};

struct ConnStatus {
    int32_t state = 0;
    int32_t error = 0;
};

struct IpInfo {
    QString clientIp;  // this computer's address, dotted IPv4
    QString serverIp;  // the far end's address
};

struct DialParams {
    QString userName;
    bool passwordStored = false;  // a secret is stored with the entry; never the secret itself
    // The dialer looks the user's secret up in a store this program cannot read (pppd's
    // secrets files): one may be there or not.
    bool secretElsewhere = false;
};

// What the last enumEntries could not read of the phone book: the folder that holds the
// entries, or the files of some entries it listed. A missing folder is no refusal (there are
// simply no entries).
struct PhoneBookAccess {
    QString folder;           // where the entries are kept; empty where the system names none
    int folderError = 0;      // errno of reading the folder; 0 when it was read
    QStringList unreadable;   // entries listed whose files could not be read
    int entryError = 0;       // errno of the first of them
    // The group whose members may read what was refused (for EACCES and EPERM); empty when
    // no group may.
    QString group;

    bool refused() const { return folderError != 0 || !unreadable.isEmpty(); }
};

// Called for each state an asynchronous dial passes through (main thread).
using DialProgress = std::function<void(int32_t state, int32_t error)>;

class IRasBackend {
public:
    virtual ~IRasBackend() = default;

    // Phone-book entries in order; 0 or an error code.
    virtual int enumEntries(QStringList& names) = 0;
    virtual int entryPhoneNumber(const QString& entry, QString& number) = 0;
    // Active connections, with no limit on their number; 0 or an error code.
    virtual int enumConnections(std::vector<ConnInfo>& out) = 0;
    // 0, or errInvalidHandle once the connection is gone.
    virtual int connectStatus(uint64_t handle, ConnStatus& out) = 0;
    // The addresses of a connected link; non-zero until they are known.
    virtual int ipProjection(uint64_t handle, IpInfo& out) = 0;
    // Starts hanging up; does not wait. errInvalidHandle when the connection is gone.
    virtual int hangUp(uint64_t handle) = 0;
    // Dials asynchronously; `handle` is the new connection's. Progress arrives on the main
    // thread as the connection advances.
    virtual int dial(const QString& entry, uint64_t& handle, DialProgress progress) = 0;
    // Starts the system's own dialer for an entry; false when it cannot be started.
    virtual bool startSystemDialer(const QString& entry) = 0;
    // Why the system's own dialer cannot be started, where that can be told (errDialerMissing,
    // errDialerNotAllowed); errNone otherwise.
    virtual int systemDialerProblem() const { return errNone; }

    virtual int getDialParams(const QString& entry, DialParams& out) = 0;
    virtual int setUserName(const QString& entry, const QString& userName) = 0;
    // The secret goes to the system's own store; it is never kept or logged here.
    virtual int setPassword(const QString& entry, const QString& secret) = 0;
    // Whether setUserName and setPassword can store anything at all (false where the system
    // keeps them in files only its administrator may write).
    virtual bool canSetDialParams() const { return true; }
    // The system's dialogs for a new entry and for an entry's properties.
    virtual int createEntry(QWidget* owner) = 0;
    virtual int editEntry(const QString& entry, QWidget* owner) = 0;
    // Whether createEntry and editEntry have a program to open; when not, where entries are
    // made and changed by hand (empty: nowhere to name). entry may be empty (a new entry).
    virtual bool canEditEntries() const { return true; }
    virtual QString entryFile(const QString& entry) const { return {}; }
    // What the last enumEntries could not read (nothing, for a phone book that is always
    // read whole).
    virtual PhoneBookAccess phoneBookAccess() const { return {}; }
    // The same for one entry's file, read now: refused() when the entry exists and its file
    // cannot be read (getDialParams then fails).
    virtual PhoneBookAccess entryAccess(const QString& entry) const { return {}; }

    virtual IAdapterStats& adapterStats() = 0;
};

// Whether a text may name an entry at all: not empty, not "." or "..", no "/", no leading
// "-", no control characters. (Entry names become arguments of pppd and file names.)
bool IsSafeEntryName(const QString& name);

// Monotonic milliseconds, for backends that measure script time.
using MonotonicSource = std::function<int64_t()>;
int64_t SteadyMs();

// The environment variable that names a connection script for the simulated backend.
inline constexpr const char* kScriptVariable = "QMV_RAS_SCRIPT";
// The environment variable that moves the Linux backend's root (tests, demos).
inline constexpr const char* kRootVariable = "QMV_RAS_ROOT";

// Picks the backend: the script named by QMV_RAS_SCRIPT, else the script named by the
// setting (`settingScript`), runs the simulated backend; otherwise the Linux backend (root
// from QMV_RAS_ROOT, default "/"). A script that cannot be read leaves the Linux backend and
// puts the reason into `problem`.
std::shared_ptr<IRasBackend> CreateRasBackend(const QString& settingScript = {},
                                              MonotonicSource clock = SteadyMs,
                                              QString* problem = nullptr);

// The backend of this process: the one installed, else CreateRasBackend() made on first use.
std::shared_ptr<IRasBackend> DefaultBackend();
void SetDefaultBackend(std::shared_ptr<IRasBackend> backend);

}  // namespace ras
