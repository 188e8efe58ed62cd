/*
 * Watches the phone-book connections by polling a ras backend. A timer calls Poll, which passes
 * the wall clock and a monotonic clock to Tick; Tick lists the running connections, copies the
 * state of the known ones into their TqmvRasEntry objects beside the previous values, and calls
 * OnQmvEntryChanged where something differs. RefreshEntries has to fill the entries first, since
 * Tick matches connections by entry name. WatchedRasEntries shares that list with other code while
 * the control lives. The remaining functions turn states and errors into texts, hang up, and start
 * the system dialer.
 */
#include "costmeter/mjras.h"

#include <QTimer>
#include <QWidget>
#include <set>

#include "base/DsystemFormat.h"
#include "base/QmvApplication.h"
#include "base/QmvClock.h"
#include "base/QmvError.h"
#include "base/QmvWarning.h"
#include "costmeter/KosztomierzLog.h"

namespace kosztomierz {

namespace {

// Borrowed from the control: set in its constructor and null once that control is gone, so users
// of WatchedRasEntries have to check it.
TqmvRasEntries* g_entries = nullptr;

// Phases count from 1, so 21 picks the row at index 20, the ended connection.
constexpr int32_t kDisconnectedPhase = 21;
// Durations are fractions of a day: 90 seconds are 90000 / 86400000, about 0.00104.
constexpr double kMsPerDay = 86400000.0;

// Odd rows: what the user sees; even rows: the same in English, never shown.
const char16_t* const kPhaseTexts[22] = {
    u"Przygotowuję urządzenia do połączenia",
    u"Preparing the devices for the connection",
    u"Urządzenia gotowy do łączenia",
    u"Devices ready to connect",
    u"Trwa łączenie urządzeń",
    u"Connecting the devices",
    u"Urządzenia zostały połączone",
    u"The devices are connected",
    u"Wszystkie urządzenia w szeregu zostały połączone",
    u"All devices in the chain are connected",
    u"Zaczyna się proces autoryzacji połączenia",
    u"Authentication of the connection begins",
    u"Trwa autoryzacja",
    u"Authenticating",
    u"Autoryzacja została zakończona",
    u"Authentication complete",
    u"Trwa logowanie do sieci",
    u"Logging on to the network",
    u"Połączyłem Cię z internetem",
    u"You are connected to the internet",
    u"Połączenie zostało zakończone",
    u"The connection has ended",
};

// "(błąd: %d/ %s), %s" of an error code, its text and the state text.
QString ErrorStateText(int32_t error, const QString& errorText, const QString& stateText) {
    return Formatuj(QStringLiteral("(błąd: %d/ %s), %s"), {error, errorText, stateText});
}

// Runs while the base class is being initialised, before the new control is a child of the window.
// The search therefore finds only an earlier control, and a refusal leaves nothing half built.
QWidget* CheckOwner(QWidget* owner) {
    if (!owner || !owner->isWindow()) RaiseWarning(QStringLiteral("Please drop the component onto a Form!"));
    if (!owner->findChildren<tQmvRasControl*>(Qt::FindDirectChildrenOnly).isEmpty())
        RaiseWarning(QStringLiteral("There is tQmvRasControl component already on this form"));
    return owner;
}

}  // namespace

// For a state without a row here it returns false and leaves status and phase untouched. Tick
// depends on that: it passes in the current values, so an intermediate state keeps the entry where
// it was.
bool StatusOfState(int32_t state, TStatusWpisu& status, int32_t& phase) {
    switch (state) {
    case ras::csOpenPort: status = swOtwieranie, phase = 1; return true;
    case ras::csPortOpened: status = swOtwieranie, phase = 3; return true;
    case ras::csConnectDevice: status = swOtwieranie, phase = 5; return true;
    case ras::csDeviceConnected: status = swOtwieranie, phase = 7; return true;
    case ras::csAllDevicesConnected: status = swOtwieranie, phase = 9; return true;
    case ras::csAuthenticate: status = swAutoryzacja, phase = 11; return true;
    case ras::csStartAuthentication: status = swAutoryzacja, phase = 13; return true;
    case ras::csAuthenticated: status = swAutoryzacja, phase = 15; return true;
    case ras::csLogonNetwork: status = swAutoryzacja, phase = 17; return true;
    case ras::csConnected: status = swPolaczony, phase = 19; return true;
    case ras::csDisconnected: status = swRozlaczony, phase = kDisconnectedPhase; return true;
    default: return false;
    }
}

QString RasStateText(int32_t state) {
    static const char16_t* const low[22] = {
        u"Otwieranie portu",
        u"Port otwarty",
        u"Łączenie z urządzeniem",
        u"Urządzenie gotowe",
        u"Wszystkie urządzenia podłączone",
        u"Sprawdzanie nazwy użytkownika i hasła",
        u"Autoryzacja: Informacja",
        u"Autoryzacja: Powtórzenie",
        u"Autoryzacja: Oddzwanianie",
        u"Autoryzacja: Zmiana hasła",
        u"Autoryzacja: Prezentacja",
        u"Autoryzacja: Prędkość połączenia",
        u"Autoryzacja: Potwierdzenie",
        u"Autoryzacja: Powtórzona",
        u"Autoryzowane, logowanie do sieci ",
        u"Przygotowywanie do oddzwonienia",
        u"Oczekiwanie na reset modemu",
        u"Oczekiwanie na oddzwonienie",
        u"Prezentacja",
        u"Start autoryzacji",
        u"Oddzwanianie zakończone",
        u"Łączenie do sieci",
    };
    static const char16_t* const paused[4] = {
        u"Interaktywnie",
        u"Powtórz autoryzację",
        u"Oddzwanienie ustawione",
        u"Hasło przestarzałe",
    };
    // The states form two separate ranges plus two single values. The second range is indexed from
    // csInteractive, which gives row 0, and a state outside them gives an empty text.
    if (state >= 0 && state <= 21) return QString::fromUtf16(low[state]);
    if (state >= ras::csInteractive && state <= ras::csPasswordExpired)
        return QString::fromUtf16(paused[state - ras::csInteractive]);
    if (state == ras::csConnected) return QStringLiteral("Połączony");
    if (state == ras::csDisconnected) return QStringLiteral("Rozłączony");
    return {};
}

// ---- TqmvRasEntry

bool TqmvRasEntry::IPValid() const {
    // Valid only says that the backend answered; the address must also be non-empty and differ
    // from two placeholder values.
    return IPInfo.Valid && !IPInfo.ClientIP.isEmpty() && IPInfo.ClientIP != u"0.0.0.0" &&
           IPInfo.ClientIP != u"1.0.0.0";
}

// Compares with the values saved just before the last update. As Duration is included, a connected
// entry counts as changed on each poll in which time has moved on, which keeps running costs up to
// date. A new IP address alone does not count.
bool TqmvRasEntry::HasChanged() const {
    return State != PrevState || Error != PrevError || Status != PrevStatus || Phase != PrevPhase ||
           Duration != PrevDuration;
}

void TqmvRasEntry::PhaseText(QString& Text) const {
    if (Phase == 0) {
        Text.clear();
    } else if (Phase >= 1 && Phase <= 22) {
        // Phase 19 reads index 18, the text for being connected to the internet.
        Text = QString::fromUtf16(kPhaseTexts[Phase - 1]);
    } else {
        Text = QString::number(Phase) + u' ' + kRangeCheckError;
    }
}

QString TqmvRasEntry::PhaseText() const {
    QString t;
    PhaseText(t);
    return t;
}

QString RasStateText(int32_t state, int32_t error) {
    const QString text = RasStateText(state);
    // A pending operation is not a failure, so it gets the plain state text just like error 0.
    if (error == 0 || error == ras::errPending) return text;
    return ErrorStateText(error, ras::ErrorText(error).left(512), text);
}

void TqmvRasEntry::StateText(QString& Text) const { Text = RasStateText(State, Error); }

QString TqmvRasEntry::StateText() const {
    QString t;
    StateText(t);
    return t;
}

// ---- TqmvRasEntries

int TqmvRasEntries::IndexOf(const QString& name) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i]->EntryName == name) return int(i);
    }
    return -1;
}

TqmvRasEntry* TqmvRasEntries::Find(const QString& name) const {
    const int i = IndexOf(name);
    return i < 0 ? nullptr : m_items[size_t(i)];
}

QStringList TqmvRasEntries::Names() const {
    QStringList names;
    for (const TqmvRasEntry* e : m_items) names << e->EntryName;
    return names;
}

TqmvRasEntries* WatchedRasEntries() { return g_entries; }

// ---- tQmvRasControl

tQmvRasControl::tQmvRasControl(QWidget* owner, std::shared_ptr<ras::IRasBackend> backend)
    : QObject(CheckOwner(owner)), m_backend(std::move(backend)), m_owner(owner) {
    if (!m_backend) m_backend = ras::DefaultBackend();
    // Published before the entries are read, so the list can be found even if reading them fails.
    g_entries = &m_entries;
    // The program must start without a phone book; the entries stay empty.
    try {
        // The backend may fail by code or by exception; either way the failure is logged and
        // construction goes on.
        if (const int kod = RefreshEntries(); kod != ras::errNone)
            qCWarning(lcKosztomierz) << "Listing the phone-book entries failed:" << kod << ras::ErrorText(kod);
    } catch (...) {
        qCWarning(lcKosztomierz) << "Listing the phone-book entries failed:"
                                 << ExceptionMessage(std::current_exception());
    }
    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &tQmvRasControl::TimerEvent);
    m_timer->start(m_interval);
}

tQmvRasControl::~tQmvRasControl() {
    // A control made later may have put its own list here, and that one must stay.
    if (g_entries == &m_entries) g_entries = nullptr;
}

void tQmvRasControl::SetTimerInterval(int ms) {
    // An interval outside 1 to 20000 ms is ignored and the previous one stays in force.
    if (ms < 1 || ms > 20000) return;
    m_interval = ms;
    m_timer->setInterval(ms);
}

void tQmvRasControl::TimerEvent() {
    // No exception leaves a timer: the message goes to OnPollError, or to the message dialog.
    try {
        Poll();
    } catch (...) {
        const std::exception_ptr blad = std::current_exception();
        if (OnPollError)
            OnPollError(blad);
        else
            ShowInformation(ExceptionMessage(blad));
    }
}

// The wall clock gives the start time, the monotonic one the duration, so setting the system clock
// does not stretch or shorten a connection.
void tQmvRasControl::Poll() { Tick(Now(), MonotonicMs()); }

void tQmvRasControl::changed(TqmvRasEntry* e, std::exception_ptr& firstError) {
    // The previous values have to be saved before this call, otherwise no difference shows.
    if (!e->HasChanged() || !OnQmvEntryChanged) return;
    try {
        OnQmvEntryChanged(this, e);
    } catch (...) {
        // The first error of a pass is raised at its end; the others are only logged.
        if (!firstError) firstError = std::current_exception();
        else
            qCWarning(lcKosztomierz) << "Handling the change of" << e->EntryName
                                     << "failed:" << ExceptionMessage(std::current_exception());
    }
}

void tQmvRasControl::Tick(TDateTime now, int64_t monotonicMs) {
    // A handler may open a dialog that runs the event loop, and the timer can then fire again
    // inside this pass; the nested call returns at once. The Reset object clears the flag on each
    // way out, exceptions included.
    if (m_inTick) return;
    m_inTick = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_inTick};

    std::vector<ras::ConnInfo> conns;
    // A failed listing says nothing about the connections, so the entries stay as they are instead
    // of being taken for ended.
    if (m_backend->enumConnections(conns) != ras::errNone) return;

    std::exception_ptr firstError;
    QStringList unknown;
    std::set<TqmvRasEntry*> seen;
    for (const ras::ConnInfo& c : conns) {
        TqmvRasEntry* e = FindEntry(c.entryName);
        if (!e) {
            // Unknown names are gathered here and raised after the loops, so they do not keep the
            // known entries from being updated.
            if (!m_unknownReported.contains(c.entryName) && !unknown.contains(c.entryName)) unknown << c.entryName;
            continue;
        }
        if (seen.count(e)) continue;  // one connection per entry in a pass

        ras::ConnStatus st;
        const int q = m_backend->connectStatus(c.handle, st);
        if (q == ras::errInvalidHandle) continue;  // ended meanwhile: handled as vanished below
        // Marked as seen before the status code is checked: a connection that is listed but gives
        // no status this time must not look vanished.
        seen.insert(e);
        if (q != ras::errNone) continue;  // no news about it this time

        e->PrevState = e->State;
        e->PrevError = e->Error;
        e->PrevStatus = e->Status;
        e->PrevPhase = e->Phase;
        e->DeviceType = c.deviceType.left(16);
        e->DeviceName = c.deviceName.left(128);
        e->State = st.state;
        e->Error = st.error;
        // Start from the current values, which StatusOfState leaves alone for an intermediate
        // state.
        TStatusWpisu status = e->Status;
        int32_t phase = e->Phase;
        StatusOfState(e->State, status, phase);
        e->Status = status;
        e->PrevDuration = e->Duration;
        // No start time is kept up to swOtwieranie. The first poll that finds a later status sets
        // it, so the time spent authenticating counts too: a start at 10000 ms and a connected
        // poll at 70000 ms give a duration of one minute.
        if (e->Status <= swOtwieranie) {
            e->StartTime = 0;
            e->m_startMs = 0;
        } else {
            if (e->StartTime == 0) {
                e->StartTime = now;
                e->m_startMs = monotonicMs;
            }
            if (e->Status == swPolaczony) e->Duration = double(monotonicMs - e->m_startMs) / kMsPerDay;
        }
        if (e->Status != swPolaczony) {
            // Asked for again at each poll until the backend gives an address, then kept as long
            // as the entry stays connected.
            e->IPInfo.Valid = false;
        } else if (!e->IPInfo.Valid) {
            ras::IpInfo ip;
            if (m_backend->ipProjection(c.handle, ip) == ras::errNone) {
                e->IPInfo.ClientIP = ip.clientIp.left(15);
                e->IPInfo.ServerIP = ip.serverIp.left(15);
                e->IPInfo.Valid = true;
            }
        }
        e->Phase = phase;
        changed(e, firstError);
    }

    // A connection that left the list without being seen disconnected has ended.
    for (TqmvRasEntry* e : m_entries.m_items) {
        const bool listed = seen.count(e) > 0;
        // Needs the entry to have been listed in the pass before, so one that was never connected
        // causes no event, and one already reported as disconnected is not reported twice.
        if (e->m_listed && !listed && e->State != ras::csDisconnected) {
            e->PrevState = e->State;
            e->PrevError = e->Error;
            e->PrevStatus = e->Status;
            e->PrevPhase = e->Phase;
            e->PrevDuration = e->Duration;
            e->State = ras::csDisconnected;
            e->Status = swRozlaczony;
            e->Phase = kDisconnectedPhase;
            // The handler sees the start time already zero, while Duration still holds the last
            // measured length.
            e->StartTime = 0;
            e->m_startMs = 0;
            e->IPInfo.Valid = false;
            changed(e, firstError);
        }
        e->m_listed = listed;
    }

    // A handler's error goes first. The unknown names are then not yet marked as reported, so a
    // later pass raises them if they are still listed.
    if (firstError) std::rethrow_exception(firstError);
    if (!unknown.isEmpty()) {
        // Marked before raising, so each unknown name causes the warning once and not on every
        // poll.
        for (const QString& name : unknown) m_unknownReported.insert(name);
        RaiseWarning(QStringLiteral("Błąd numer 5312A1. Zgłoś go do producenta!"));
    }
}

bool tQmvRasControl::IsAnyConnected() const {
    for (const TqmvRasEntry* e : m_entries.m_items) {
        if (e->Status == swPolaczony) return true;
    }
    return false;
}

bool tQmvRasControl::IsAnyActive() const {
    for (const TqmvRasEntry* e : m_entries.m_items) {
        // Dialling and authentication count as active here, unlike in IsAnyConnected.
        if (e->Status != swRozlaczony) return true;
    }
    return false;
}

int tQmvRasControl::RefreshEntries() {
    QStringList names;
    const int result = m_backend->enumEntries(names);
    m_entryCount = int(names.size());
    // Old watched objects stay alive: others may still hold them.
    m_entries.m_items.clear();
    if (result == ras::errNone) {
        for (const QString& name : names) {
            auto e = std::make_unique<TqmvRasEntry>();
            e->EntryName = name.left(256);
            // An unreadable phone number costs only the number; the entry is still added and
            // watched.
            try {
                GetPhoneNumber(name, e->PhoneNumber);
            } catch (const QmvError& blad) {
                qCWarning(lcKosztomierz) << "Reading the phone number of" << name << "failed:" << blad.message();
                e->PhoneNumber.clear();
            }
            m_entries.m_items.push_back(e.get());
            m_owned.push_back(std::move(e));
        }
    }
    return result;
}

void tQmvRasControl::GetPhoneNumber(const QString& Name, QString& Number) {
    Number.clear();
    if (m_backend->entryPhoneNumber(Name, Number) != ras::errNone) {
        // The backend may have filled in part of the number before failing.
        Number.clear();
        RaiseWarning(Name + QStringLiteral(": Nie mogę pobrać ustawień połączenia!"));
    }
    Number = Number.left(128);
}

// Gives false when the listing fails, when there is nothing to hang up, or when at least one
// hang-up fails; the others are tried all the same. A connection that ended in the meantime is not
// a failure.
bool tQmvRasControl::HangUpAll() {
    std::vector<ras::ConnInfo> conns;
    if (m_backend->enumConnections(conns) != ras::errNone || conns.empty()) return false;
    bool result = true;
    for (const ras::ConnInfo& c : conns) {
        ras::ConnStatus st;
        if (m_backend->connectStatus(c.handle, st) == ras::errInvalidHandle) continue;
        if (m_backend->hangUp(c.handle) != ras::errNone) result = false;
    }
    return result;
}

void tQmvRasControl::DialWithSystemDialer(const QString& Name) {
    // Checked against the watched entries, so a name missing since the last RefreshEntries is
    // refused before the dialer is started.
    if (!FindEntry(Name))
        RaiseWarning(QStringLiteral("Nie ma połączenia %1 w książce połączeń: nie ma czego wybrać.").arg(Name));
    if (m_backend->startSystemDialer(Name)) return;
    // If the backend names no problem, the message simply ends with a full stop.
    QString powod = QStringLiteral(".");
    if (const int kod = m_backend->systemDialerProblem(); kod != ras::errNone) {
        powod = ras::ErrorText(kod);
        powod[0] = powod[0].toLower();
        powod.prepend(QStringLiteral(": "));
    }
    RaiseWarning(QStringLiteral("Nie udało się uruchomić systemowego łączenia dla połączenia %1 (pppd call %1)").arg(Name) +
                 powod);
}

// Has to run before a control is created without a backend of its own: the control takes the
// default in its constructor and keeps it, so a later change does not reach it. The returned text
// is empty when no problem was reported.
QString InstallRasBackend(const QString& scriptSetting) {
    QString problem;
    ras::SetDefaultBackend(ras::CreateRasBackend(scriptSetting, [] { return MonotonicMs(); }, &problem));
    return problem;
}

}  // namespace kosztomierz
