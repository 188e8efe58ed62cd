#pragma once
// The dialing component: dials a phone-book entry, hangs up its own connection, opens the
// system's dialogs for entries, reads and sets the user name and password stored for an
// entry (a stored password is never handed out: only whether there is one), gives state
// messages, and measures the dial-up adapter's traffic (64-bit counters since the last reset,
// each new connection counted from its own start) and link speed.
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "platform/RasBackend.h"

class QTimer;
class QWidget;

namespace kosztomierz {

enum TDialMode { dmAsync, dmSync };
enum TRasLanguage { ralgGerman, ralgEnglish, ralgCzech, ralgPortuguese, ralgPolish };

class TDialUp : public QObject {
    Q_OBJECT
public:
    using TStandartEv = std::function<void(TDialUp* Sender)>;
    using TOnNotConn = std::function<void(TDialUp* Sender, int ErrorCode, const QString& ErrorMessage)>;
    using TOnAsyncEvent = std::function<void(TDialUp* Sender, int32_t State, int Error, const QString& MessageText)>;
    using TOnError = std::function<void(TDialUp* Sender, int ErrorCode, const QString& ErrorMessage)>;
    using TOnEntryGet = std::function<void(TDialUp* Sender, const QString& EntryName)>;
    using TOnActiveConn = std::function<void(TDialUp* Sender, uint64_t Handle, int32_t Status, const QString& StatusString,
                                             const QString& EntryName, const QString& DeviceType,
                                             const QString& DeviceName)>;

    // What GetPassword gives for an entry with a stored password (never the password).
    static inline const QString kStoredPasswordMask = QStringLiteral("********");

    explicit TDialUp(QObject* owner = nullptr, std::shared_ptr<ras::IRasBackend> backend = nullptr);
    ~TDialUp() override;

    const QStringList& Entries() const { return m_entries; }  // nothing fills it
    TDialMode DialMode = dmAsync;
    QString Entry;
    TRasLanguage Language() const { return m_language; }
    void SetLanguage(TRasLanguage language);
    int TextBase() const { return m_textBase; }
    const QString& ServerIP() const { return m_serverIP; }  // never set
    const QString& ClientIP() const { return m_clientIP; }  // never set
    const QStringList& DUNA() const { return m_duna; }
    QString DUNA_Key;
    int64_t BytesXmit() const { return m_bytesXmit; }
    int64_t BytesRecv() const { return m_bytesRecv; }
    int64_t ConnectionSpeed() const { return m_speed; }
    uint64_t ConnectionHandle() const { return m_handle; }

    TOnEntryGet OnEntryGet;  // never raised
    TStandartEv OnDialing;
    TStandartEv OnConnect;
    TOnNotConn OnNotConnected;
    TOnAsyncEvent OnAsyncEvent;
    TOnError OnError;
    TOnActiveConn OnActiveConnection;  // never raised

    // 0 or a Remote Access error code.
    int Dial();
    int HangUpCurrent();
    // Hangs up and waits, at most HangUpWaitMs, until the connection is gone.
    int HangUpAndWait(uint64_t Handle);
    int CreateEntry();
    int EditEntry();
    int GetUserName(QString& Name);
    // kStoredPasswordMask when a password is stored with the entry, else empty.
    int GetPassword(QString& Password);
    // Whether the entry can dial without a typed password: one is stored with it, or the
    // dialer looks it up in a store of its own.
    int HasStoredPassword(bool& Stored);
    int GetDialParams(ras::DialParams& Params);
    int SetUserName(const QString& Name);
    int SetPassword(const QString& Password);
    void StateMessage(int32_t State, int Error, QString& Text) const;
    QString StateMessage(int32_t State, int Error) const;

    bool FindAdapterKeys();
    bool StartStatistics(bool Start, bool FindAdapter, const QString& DeviceName, int LineId);
    // Finds the adapter when none is chosen yet and reads its counters, with no new baseline:
    // a connection's traffic counts from its own start, whenever it is first read.
    bool FollowStatistics();
    bool UpdateStatistics();
    void ResetCounters();
    bool GetLineRate(int LineId, const QString& DeviceName, uint32_t& Rate);

    // The hand-over timer's event: delivers the oldest waiting dial event.
    void HandOver();
    int PendingEvents() const { return int(m_pending.size()); }
    QTimer* HandOverTimer() const { return m_handOver; }

    // Time limits of the waits (hang-up, synchronous dial) and the step between two questions
    // (default: handle pending events, then sleep 20 ms).
    int HangUpWaitMs = 10000;
    int SyncDialWaitMs = 120000;
    std::function<void()> WaitStep;

    ras::IRasBackend& Backend() const { return *m_backend; }

private:
    void notify(int32_t state, int32_t error);
    void waitStep();
    int dialSync();

    std::shared_ptr<ras::IRasBackend> m_backend;
    QWidget* m_ownerForm = nullptr;
    QStringList m_entries;
    TRasLanguage m_language = ralgEnglish;
    int m_textBase = 2000;
    QString m_serverIP, m_clientIP;
    QStringList m_duna;
    QTimer* m_handOver = nullptr;
    int64_t m_bytesXmit = 0, m_bytesRecv = 0, m_speed = 0;
    uint64_t m_rawSent = 0, m_rawRecv = 0;
    uint64_t m_baseSent = 0, m_baseRecv = 0;
    uint64_t m_instance = 0;
    int m_lineId = 0;
    QString m_deviceName;
    uint64_t m_handle = 0;
    struct Event {
        int32_t state;
        int32_t error;
    };
    std::deque<Event> m_pending;
    bool m_waiting = false;
};

}  // namespace kosztomierz
