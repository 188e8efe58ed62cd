#pragma once
// The connection watcher: polls Remote Access on a timer, keeps one watched entry per
// phone-book entry, sorts the connection state into four statuses (0 disconnected, 1
// opening, 2 authenticating, 3 connected), measures how long a connection has been up,
// fetches its IP addresses once it is connected, and raises OnQmvEntryChanged whenever
// anything about an entry has changed (every poll while a connection is up).
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/SysDate.h"
#include "platform/RasBackend.h"

class QTimer;
class QWidget;

namespace kosztomierz {

struct TqmvIPInfo {
    QString ClientIP;  // the address the connection gave this computer
    QString ServerIP;  // the far end's address
    bool Valid = false;  // fetched for the current connection
};

// The status class of a watched entry (kept as one byte).
enum TStatusWpisu : uint8_t {
    swRozlaczony = 0,     // disconnected
    swOtwieranie = 1,     // opening the port, dialing
    swAutoryzacja = 2,    // authenticating
    swPolaczony = 3,      // connected
};

class TqmvRasEntry {
public:
    QString EntryName;
    QString PhoneNumber;
    QString DeviceType;
    QString DeviceName;
    TqmvIPInfo IPInfo;
    TDateTime StartTime = 0;  // local time the connection reached authentication; 0 before
    TDateTime PrevDuration = 0;
    TDateTime Duration = 0;  // updated only while connected, from a monotonic clock
    int32_t PrevState = 0, State = 0;
    int32_t PrevError = 0, Error = 0;
    TStatusWpisu PrevStatus = swRozlaczony, Status = swRozlaczony;
    int32_t PrevPhase = 0, Phase = 0;

    bool IsConnected() const { return Status == swPolaczony; }
    bool IsDisconnected() const { return Status == swRozlaczony; }
    // The addresses were fetched for this connection and the client's is a real one.
    bool IPValid() const;
    bool HasChanged() const;
    void PhaseText(QString& Text) const;
    QString PhaseText() const;
    void StateText(QString& Text) const;
    QString StateText() const;

private:
    friend class tQmvRasControl;
    int64_t m_startMs = 0;  // monotonic moment of StartTime
    bool m_listed = false;  // listed by the last poll
};

// The watched entries in phone-book order, by name (exact match).
class TqmvRasEntries {
public:
    int Count() const { return int(m_items.size()); }
    const QString& Name(int i) const { return m_items[size_t(i)]->EntryName; }
    TqmvRasEntry* Object(int i) const { return m_items[size_t(i)]; }
    int IndexOf(const QString& name) const;
    TqmvRasEntry* Find(const QString& name) const;
    QStringList Names() const;

private:
    friend class tQmvRasControl;
    std::vector<TqmvRasEntry*> m_items;
};

// The entries of the watcher that exists, or nullptr while none does.
TqmvRasEntries* WatchedRasEntries();

// Status class and phase number of a connection state; false for states that leave both as
// they were.
bool StatusOfState(int32_t state, TStatusWpisu& status, int32_t& phase);
// The Polish text of a connection state; empty for states without one.
QString RasStateText(int32_t state);
// The state's text as an entry in that state with that error shows it: "(błąd: 691/ ...),
// state" (the plain state text for no error or a pending one).
QString RasStateText(int32_t state, int32_t error);

class tQmvRasControl : public QObject {
    Q_OBJECT
public:
    using TqmvEntryChanged = std::function<void(tQmvRasControl* Sender, TqmvRasEntry* Entry)>;

    // The owner must be a window with no other watcher. A backend failure never makes this
    // fail: the entries are then empty. Without a backend the process's default is used.
    explicit tQmvRasControl(QWidget* owner, std::shared_ptr<ras::IRasBackend> backend = nullptr);
    ~tQmvRasControl() override;

    const TqmvRasEntries& Entries() const { return m_entries; }
    int TimerInterval() const { return m_interval; }
    // 1..20000 ms is taken; any other value is ignored.
    void SetTimerInterval(int ms);
    QTimer* Timer() const { return m_timer; }
    ras::IRasBackend& Backend() const { return *m_backend; }

    TqmvEntryChanged OnQmvEntryChanged;
    // Where the error of a pass run by the timer goes; unset: the message dialog, at once.
    std::function<void(std::exception_ptr)> OnPollError;

    // One pass over the active connections at `now` (local time) and `monotonicMs`.
    // Raises "Błąd numer 5312A1..." once per entry the phone book does not know; an error
    // raised by the event handler is raised again after the pass has been finished.
    void Tick(TDateTime now, int64_t monotonicMs);
    // Tick at the clock's present moment.
    void Poll();
    // The timer's event: Poll, with any error going to OnPollError or the message dialog.
    void TimerEvent();

    bool IsAnyConnected() const;
    bool IsAnyActive() const;
    TqmvRasEntry* FindEntry(const QString& Name) const { return m_entries.Find(Name); }
    // Rebuilds Entries from the phone book; 0 or the backend's error.
    int RefreshEntries();
    // Raises "NAME: Nie mogę pobrać ustawień połączenia!" when the entry cannot be read.
    void GetPhoneNumber(const QString& Name, QString& Number);
    // Hangs up every active connection without waiting; false when there was none or a
    // hang-up failed.
    bool HangUpAll();
    // Starts the system's dialer for a known entry; raises a warning naming the entry when it
    // is not known or the dialer cannot be started.
    void DialWithSystemDialer(const QString& Name);

private:
    void changed(TqmvRasEntry* e, std::exception_ptr& firstError);

    std::shared_ptr<ras::IRasBackend> m_backend;
    QWidget* m_owner = nullptr;
    QTimer* m_timer = nullptr;
    int m_entryCount = 0;
    int m_interval = 500;
    TqmvRasEntries m_entries;
    std::vector<std::unique_ptr<TqmvRasEntry>> m_owned;  // also entries a refresh replaced
    QSet<QString> m_unknownReported;
    bool m_inTick = false;
};

// Installs the process's Remote Access backend: a simulated one when QMV_RAS_SCRIPT or the
// setting names a script, else the Linux one. Returns why a named script could not be used
// (empty when all went well).
QString InstallRasBackend(const QString& scriptSetting = {});

}  // namespace kosztomierz
