/*
 * Runs one dial-up connection through an IRasBackend: dialing, hanging up, stored credentials,
 * state texts and traffic counts. Dial first drops the connection held in m_handle, then either
 * returns at once, with progress queued by notify and handed out by HandOver from a timer, or
 * polls in dialSync until there is an outcome. By default the waits run the event loop, so other
 * methods can be entered meanwhile. Traffic figures are differences between the backend's raw
 * counters and a stored baseline.
 */
#include "costmeter/DialUp.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <algorithm>

#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "costmeter/mjras.h"

namespace kosztomierz {

namespace {

constexpr int kWaitStepMs = 20;

// Position of a state in a language's block of 28 texts (1..28), 0 for none.
int StateTextNumber(int32_t state) {
    // Numbers follow the order of EnglishStateText: state 0 gives 1 and 21 gives 22, the
    // interactive group starts at 23, and the connected and disconnected states take the last two
    // places. The table and these offsets must change together.
    if (state >= 0 && state <= 21) return state + 1;
    if (state >= ras::csInteractive && state <= ras::csPasswordExpired) return 23 + (state - ras::csInteractive);
    if (state == ras::csConnected) return 27;
    if (state == ras::csDisconnected) return 28;
    return 0;
}

// The English block; the Polish one is the watcher's state texts. The other languages
// are never selected by the program and show the English texts.
QString EnglishStateText(int number) {
    static const char* const texts[28] = {
        "Opening port", "Port opened", "Connecting device", "Device connected", "All devices connected",
        "Verifying user name and password", "Authentication notify", "Authentication retry",
        "Authentication callback", "Changing password", "Registering on the network", "Authentication link speed",
        "Authentication acknowledged", "Re-authenticating", "Authenticated", "Preparing for callback",
        "Waiting for modem reset", "Waiting for callback", "Projected", "Starting authentication",
        "Callback complete", "Logging on to the network", "Interactive", "Retry authentication",
        "Callback set by caller", "Password expired", "Connected", "Disconnected"};
    return number >= 1 && number <= 28 ? QString::fromLatin1(texts[number - 1]) : QString();
}

}  // namespace

TDialUp::TDialUp(QObject* owner, std::shared_ptr<ras::IRasBackend> backend)
    : QObject(owner), m_backend(std::move(backend)) {
    if (!m_backend) m_backend = ras::DefaultBackend();
    if (auto* w = qobject_cast<QWidget*>(owner); w && w->isWindow()) m_ownerForm = w;
    m_handOver = new QTimer(this);
    m_handOver->setInterval(1);
    m_handOver->setSingleShot(true);
    connect(m_handOver, &QTimer::timeout, this, [this] {
        // No exception leaves a timer: the message goes to the message dialog.
        try {
            HandOver();
        } catch (const QmvError& e) {
            ShowInformation(e.message());
        } catch (const std::exception& e) {
            ShowInformation(QString::fromUtf8(e.what()));
        }
    });
    SetLanguage(ralgEnglish);
    FindAdapterKeys();
}

TDialUp::~TDialUp() = default;

void TDialUp::SetLanguage(TRasLanguage language) {
    m_language = language;
    m_textBase = 1000 * (int(language) + 1);
}

// Handling events here keeps the program responsive but lets handlers call back into this object
// during a wait; m_waiting exists for that case. A WaitStep that is set replaces both the event
// handling and the sleep.
void TDialUp::waitStep() {
    if (WaitStep) {
        WaitStep();
        return;
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, kWaitStepMs);
    QThread::msleep(kWaitStepMs);
}

// ---- dialing

void TDialUp::notify(int32_t state, int32_t error) {
    // Queued rather than delivered here, so OnAsyncEvent runs from the timer and not inside the
    // backend's callback.
    m_pending.push_back({state, error});
    m_handOver->start();
}

// Takes one event per call. The timer is restarted before OnAsyncEvent runs, so the rest of the
// queue is still delivered if the handler throws or runs an event loop of its own.
void TDialUp::HandOver() {
    m_handOver->stop();
    if (m_pending.empty()) return;
    const Event e = m_pending.front();
    m_pending.pop_front();
    if (!m_pending.empty()) m_handOver->start();
    if (OnAsyncEvent) OnAsyncEvent(this, e.state, e.error, StateMessage(e.state, e.error));
}

// In dmAsync a result of 0 means only that dialing has started; the outcome arrives through
// OnAsyncEvent. In dmSync the result is the outcome itself.
int TDialUp::Dial() {
    HangUpCurrent();
    ras::DialParams params;
    const int r = m_backend->getDialParams(Entry, params);
    if (r != ras::errNone) {
        if (OnError) OnError(this, r, QStringLiteral("GetEntryDialParams failed"));
        return r;
    }
    m_handle = 0;
    if (DialMode == dmSync) return dialSync();

    if (OnDialing) OnDialing(this);
    // The callback may outlive this object; the QPointer turns null on destruction and late events
    // are dropped.
    QPointer<TDialUp> self(this);
    uint64_t handle = 0;
    const int result = m_backend->dial(Entry, handle, [self](int32_t state, int32_t error) {
        if (self) self->notify(state, error);
    });
    m_handle = handle;
    if (result != ras::errNone && OnError) OnError(this, result, ras::ErrorText(result).left(100));
    return result;
}

int TDialUp::dialSync() {
    if (OnDialing) OnDialing(this);
    uint64_t handle = 0;
    int code = m_backend->dial(Entry, handle, {});
    m_handle = handle;
    if (code == ras::errNone) {
        // Blocking: until connected or failed, within the time limit.
        code = ras::errPppTimeout;
        const int64_t start = MonotonicMs();
        // The step count bounds the loop even if the clock stands still or WaitStep does not wait:
        // 120000 / 20 allows at most 6001 questions. Running out either way leaves code at the
        // timeout error set above.
        for (int step = 0; step <= SyncDialWaitMs / kWaitStepMs; ++step) {
            ras::ConnStatus st;
            const int q = m_backend->connectStatus(handle, st);
            if (q != ras::errNone) {
                code = ras::errPortDisconnected;
                break;
            }
            if (st.state == ras::csConnected) {
                code = ras::errNone;
                break;
            }
            // errPending marks a step still in progress, so it does not end the wait.
            if (st.error != 0 && st.error != ras::errPending) {
                code = st.error;
                break;
            }
            if (st.state == ras::csDisconnected) {
                code = ras::errPortDisconnected;
                break;
            }
            if (MonotonicMs() - start >= SyncDialWaitMs) break;
            waitStep();
        }
    }
    if (code != ras::errNone) {
        if (handle) HangUpAndWait(handle);
        if (OnNotConnected) OnNotConnected(this, code, ras::ErrorText(code).left(100));
    } else if (OnConnect) {
        OnConnect(this);
    }
    return code;
}

int TDialUp::HangUpCurrent() { return HangUpAndWait(m_handle); }

// Returns the answer of hangUp, not of the wait, so 0 does not prove that the connection is gone.
// An invalid handle counts as already gone. A call made from an event handled during the wait
// still hangs up but does not wait itself.
int TDialUp::HangUpAndWait(uint64_t Handle) {
    const int r = m_backend->hangUp(Handle);
    bool gone = r == ras::errInvalidHandle;
    if (r == ras::errNone && !m_waiting) {
        // Until the system has let the connection go, but not for ever, and never twice at once
        // (the events handled meanwhile may come back here).
        m_waiting = true;
        const int64_t start = MonotonicMs();
        for (int step = 0; step <= HangUpWaitMs / kWaitStepMs; ++step) {
            ras::ConnStatus st;
            if (m_backend->connectStatus(Handle, st) == ras::errInvalidHandle) {
                gone = true;
                break;
            }
            if (MonotonicMs() - start >= HangUpWaitMs) break;
            waitStep();
        }
        m_waiting = false;
    }
    // After a timeout the handle is kept, so a later HangUpCurrent can try again; hanging up some
    // other connection leaves the current handle alone.
    if (gone && Handle == m_handle) m_handle = 0;
    return r;
}

int TDialUp::CreateEntry() { return m_backend->createEntry(m_ownerForm); }

int TDialUp::EditEntry() { return m_backend->editEntry(Entry, m_ownerForm); }

// ---- user name and password

int TDialUp::GetUserName(QString& Name) {
    Name.clear();
    ras::DialParams p;
    const int r = m_backend->getDialParams(Entry, p);
    if (r == ras::errNone) Name = p.userName.left(256);
    return r;
}

int TDialUp::HasStoredPassword(bool& Stored) {
    Stored = false;
    ras::DialParams p;
    const int r = m_backend->getDialParams(Entry, p);
    // secretElsewhere counts here but not in GetPassword, which gives the mask only for a password
    // stored with the entry.
    if (r == ras::errNone) Stored = p.passwordStored || p.secretElsewhere;
    return r;
}

int TDialUp::GetDialParams(ras::DialParams& Params) {
    Params = {};
    const int r = m_backend->getDialParams(Entry, Params);
    if (r != ras::errNone) Params = {};
    return r;
}

int TDialUp::GetPassword(QString& Password) {
    ras::DialParams p;
    const int r = GetDialParams(p);
    Password = p.passwordStored ? kStoredPasswordMask : QString();
    return r;
}

int TDialUp::SetUserName(const QString& Name) {
    ras::DialParams p;
    // p is not used further: the read checks that the entry is available, and its error is
    // returned before anything is written.
    const int r = m_backend->getDialParams(Entry, p);
    if (r != ras::errNone) return r;
    return m_backend->setUserName(Entry, Name);
}

int TDialUp::SetPassword(const QString& Password) {
    ras::DialParams p;
    const int r = m_backend->getDialParams(Entry, p);
    if (r != ras::errNone) return r;
    return m_backend->setPassword(Entry, Password);
}

void TDialUp::StateMessage(int32_t State, int Error, QString& Text) const {
    if (Error != 0) {
        Text = ras::ErrorText(Error).left(100);
        return;
    }
    const int number = StateTextNumber(State);
    if (number == 0) {
        Text.clear();
    } else if (m_language == ralgPolish) {
        Text = RasStateText(State);
    } else {
        Text = EnglishStateText(number);
    }
}

QString TDialUp::StateMessage(int32_t State, int Error) const {
    QString t;
    StateMessage(State, Error, t);
    return t;
}

// ---- statistics

bool TDialUp::FindAdapterKeys() {
    m_duna.clear();
    const bool ok = m_backend->adapterStats().adapterKeys(m_duna);
    // Sorted so that taking first() as the default adapter does not depend on the order in which
    // the backend lists them.
    std::sort(m_duna.begin(), m_duna.end());
    return ok;
}

bool TDialUp::StartStatistics(bool Start, bool FindAdapter, const QString& DeviceName, int LineId) {
    m_lineId = LineId;
    m_deviceName = DeviceName;
    if (FindAdapter) {
        FindAdapterKeys();
        if (m_duna.isEmpty()) return false;
        DUNA_Key = m_duna.first();
    }
    bool result = m_backend->adapterStats().startCounters(DUNA_Key, Start);
    if (result) {
        // The fresh reading comes first because ResetCounters takes the last raw values as the
        // baseline: 5000 bytes read now become the zero, and a later 5600 shows as 600.
        if (Start) result = UpdateStatistics();
        ResetCounters();
    }
    return result;
}

bool TDialUp::FollowStatistics() {
    if (DUNA_Key.isEmpty()) {
        FindAdapterKeys();
        if (m_duna.isEmpty()) return false;
        DUNA_Key = m_duna.first();
    }
    return m_backend->adapterStats().startCounters(DUNA_Key, true) && UpdateStatistics();
}

bool TDialUp::UpdateStatistics() {
    ras::AdapterCounters c;
    if (!m_backend->adapterStats().readCounters(DUNA_Key, c)) return false;
    if (c.instance != m_instance) {
        // Another interface (a new connection): its counters start from its own zero.
        m_instance = c.instance;
        m_baseSent = m_baseRecv = 0;
    }
    m_rawSent = c.sent;
    m_rawRecv = c.received;
    // A raw value below its baseline means the counter started again, and both directions then get
    // a new baseline. With a baseline of 5000 and 300 read, the baseline becomes 300 and the count
    // 0; otherwise the unsigned difference would wrap to a huge number.
    if (m_rawSent < m_baseSent) ResetCounters();
    if (m_rawRecv < m_baseRecv) ResetCounters();
    // Set after the resets, which clear the speed too.
    m_speed = c.speedBps;
    m_bytesXmit = int64_t(std::min<uint64_t>(m_rawSent - m_baseSent, uint64_t(INT64_MAX)));
    m_bytesRecv = int64_t(std::min<uint64_t>(m_rawRecv - m_baseRecv, uint64_t(INT64_MAX)));
    return true;
}

// Does not read the adapter: bytes that passed since the last reading still count after the reset.
void TDialUp::ResetCounters() {
    m_baseSent = m_rawSent;
    m_baseRecv = m_rawRecv;
    m_bytesXmit = m_bytesRecv = m_speed = 0;
}

bool TDialUp::GetLineRate(int LineId, const QString& DeviceName, uint32_t& Rate) {
    Q_UNUSED(LineId);
    Rate = 0;
    return m_backend->adapterStats().lineRate(DeviceName, Rate);
}

}  // namespace kosztomierz
