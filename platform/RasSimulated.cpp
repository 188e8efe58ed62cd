/*
 * Plays dial-up connections against a clock, from a text script or from direct setter calls, so
 * that code polling a RAS backend can run with no modem, pppd or network. Script lines and dials
 * become events in one queue sorted by due time, each tied to a session that links the events to a
 * connection handle and a progress callback. There is no timer: time moves only when a method
 * calls advance(), so the status queries and hangUp() do that before they look at the connections.
 * Byte counts are likewise not stepped but computed on reading, from a base, a rate and the time
 * since the base was set.
 */
#include "platform/RasSimulated.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace ras {

namespace {

// Splits a script line into words: blanks separate, quotes group (\" and \\ inside), '#'
// at the start of a word begins a comment.
bool SplitWords(const QString& line, QStringList& words, QString& error) {
    words.clear();
    QString word;
    bool inWord = false, quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'\\' && i + 1 < line.size() && (line[i + 1] == u'"' || line[i + 1] == u'\\')) {
                word += line[++i];
            } else if (c == u'"') {
                quoted = false;
            } else {
                word += c;
            }
        } else if (c.isSpace()) {
            // inWord decides, not the length of the word, so "" yields an empty word instead of
            // vanishing.
            if (inWord) words << word;
            word.clear();
            inWord = false;
        } else if (c == u'#' && !inWord) {
            break;
        } else if (c == u'"') {
            // Quotes may open in the middle of a word: devicename="USB modem" becomes the single
            // word devicename=USB modem, which SplitOption can then take apart.
            quoted = inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        error = QStringLiteral("niedomknięty cudzysłów");
        return false;
    }
    if (inWord) words << word;
    return true;
}

// Turns seconds into whole milliseconds: "1.5" gives 1500. The upper limit keeps the product at
// 1e12 at most, well inside int64_t, and the finite check keeps nan and inf away from llround.
bool ParseSeconds(const QString& text, int64_t& ms) {
    bool ok = false;
    const double s = text.toDouble(&ok);
    if (!ok || !std::isfinite(s) || s < 0 || s > 1e9) return false;
    ms = static_cast<int64_t>(std::llround(s * 1000.0));
    return true;
}

bool ParseInt(const QString& text, int32_t& value) {
    bool ok = false;
    value = text.toInt(&ok);
    return ok;
}

// Refuses a leading minus by itself, so a negative count can never arrive as a huge unsigned one.
bool ParseCount(const QString& text, uint64_t& value) {
    bool ok = false;
    value = text.toULongLong(&ok);
    return ok && !text.startsWith(u'-');
}

bool ParseState(const QString& text, int32_t& state) {
    static const std::pair<const char16_t*, int32_t> names[] = {
        {u"opening", csOpenPort},
        {u"authenticating", csAuthenticate},
        {u"connected", csConnected},
        {u"disconnected", csDisconnected},
    };
    for (const auto& [name, value] : names) {
        if (text.compare(QStringView(name), Qt::CaseInsensitive) == 0) {
            state = value;
            return true;
        }
    }
    // A state without a name here can be given by its number; negative numbers are refused.
    return ParseInt(text, state) && state >= 0;
}

// "key=value" -> key, value.
bool SplitOption(const QString& word, QString& key, QString& value) {
    // The first '=' splits, so user=a=b gives the value a=b. A word without '=' or with nothing
    // before it is no option; an empty value is allowed.
    const qsizetype eq = word.indexOf(u'=');
    if (eq <= 0) return false;
    key = word.left(eq).toLower();
    value = word.mid(eq + 1);
    return true;
}

// Parses the event words (from `first` on) of an "at" or "dial" line.
bool ParseEvent(const QStringList& w, qsizetype first, SimulatedRas::Event& e, QString& error) {
    using K = SimulatedRas::EventKind;
    // On "at 5 Home state connected" first is 3, so w[first] is "state" and n below is 1. The
    // caller has only made sure of three words, so the event itself may be absent.
    if (first >= w.size()) {
        error = QStringLiteral("brak zdarzenia");
        return false;
    }
    const QString what = w[first].toLower();
    const qsizetype n = w.size() - first - 1;  // arguments
    // Sets the message and returns false, so that callers can report and leave in one statement.
    auto bad = [&](const QString& word) {
        error = QStringLiteral("zła wartość \"%1\"").arg(word);
        return false;
    };
    if (what == u"state") {
        e.kind = K::State;
        if (n < 1 || n > 2) return bad(w.join(u' '));
        if (!ParseState(w[first + 1], e.state)) return bad(w[first + 1]);
        // The optional last word must be error=NUMBER, as in "state disconnected error=5"; no
        // other key is accepted.
        if (n == 2) {
            QString key, value;
            if (!SplitOption(w[first + 2], key, value) || key != u"error" || !ParseInt(value, e.error))
                return bad(w[first + 2]);
        }
        return true;
    }
    if (what == u"ip") {
        // "ip fail" has one argument and must be tested before the check for two addresses. The
        // addresses themselves are kept as text and not checked.
        if (n == 1 && w[first + 1].compare(u"fail", Qt::CaseInsensitive) == 0) {
            e.kind = K::IpFail;
            return true;
        }
        if (n != 2) return bad(w.join(u' '));
        e.kind = K::Ip;
        e.client = w[first + 1];
        e.server = w[first + 2];
        return true;
    }
    if (what == u"bytes" || what == u"rate") {
        // Both take the sent number first. For bytes the numbers are new totals, for rate they are
        // bytes per second.
        e.kind = what == u"bytes" ? K::Bytes : K::Rate;
        if (n != 2) return bad(w.join(u' '));
        if (!ParseCount(w[first + 1], e.sent)) return bad(w[first + 1]);
        if (!ParseCount(w[first + 2], e.received)) return bad(w[first + 2]);
        return true;
    }
    if (what == u"gone") {
        e.kind = K::Gone;
        if (n != 0) return bad(w.join(u' '));
        return true;
    }
    error = QStringLiteral("nieznane zdarzenie \"%1\"").arg(w[first]);
    return false;
}

// The dial of an entry without "dial" lines: connected after 5 s, then 200 bytes/s out and 2000
// in. At 7 s the counters therefore show 400 sent and 4000 received.
std::vector<SimulatedRas::Event> DefaultDialSequence(const QString& entry) {
    using K = SimulatedRas::EventKind;
    std::vector<SimulatedRas::Event> seq;
    // The returned pointer holds only until the next add(), which may move the vector's contents;
    // fill in the event before adding another.
    auto add = [&](int64_t ms, K kind, int32_t state = 0) {
        SimulatedRas::Event e;
        e.atMs = ms;
        e.entry = entry;
        e.kind = kind;
        e.state = state;
        seq.push_back(e);
        return &seq.back();
    };
    add(0, K::State, csOpenPort);
    add(1000, K::State, csConnectDevice);
    add(3000, K::State, csAuthenticate);
    add(4000, K::State, csAuthenticated);
    add(5000, K::State, csConnected);
    SimulatedRas::Event* ip = add(5000, K::Ip);
    ip->client = QStringLiteral("10.0.0.2");
    ip->server = QStringLiteral("10.0.0.1");
    SimulatedRas::Event* rate = add(5000, K::Rate);
    rate->sent = 200;
    rate->received = 2000;
    return seq;
}

}  // namespace

// The start time taken here is the zero point of all "at" lines, even those of a script loaded
// later: an event at 5 s loaded 8 s after construction is applied at once.
SimulatedRas::SimulatedRas(MonotonicSource clock) : m_clock(std::move(clock)) {
    if (!m_clock) m_clock = SteadyMs;
    m_startMs = m_clock();
}

bool SimulatedRas::loadScript(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Scenariusz %1: nie mogę odczytać pliku.").arg(path);
        return false;
    }
    return parseScript(QString::fromUtf8(f.readAll()), error, path);
}

// Adds a script to the entries already there. Parsing works on copies, so a faulty line returns
// false with entries, sessions and queue unchanged.
bool SimulatedRas::parseScript(const QString& text, QString* error, const QString& source) {
    std::vector<Entry> entries = m_entries;
    std::vector<Event> timeline;
    // A carriage return left at the end of a line counts as a blank in SplitWords, so CRLF files
    // work too.
    const QStringList lines = text.split(u'\n');
    for (qsizetype ln = 0; ln < lines.size(); ++ln) {
        QStringList w;
        QString why;
        auto fail = [&]() {
            if (error) {
                *error = QStringLiteral("Scenariusz %1, wiersz %2: %3.")
                             .arg(source.isEmpty() ? QStringLiteral("połączeń") : source)
                             .arg(ln + 1)
                             .arg(why);
            }
            return false;
        };
        if (!SplitWords(lines[ln], w, why)) return fail();
        if (w.isEmpty()) continue;
        const QString cmd = w[0].toLower();
        if (cmd == u"entry") {
            if (w.size() < 2 || w[1].isEmpty()) {
                why = QStringLiteral("brak nazwy połączenia");
                return fail();
            }
            // Names are compared with their case, and entries made earlier by addEntry() or
            // another script count as duplicates as well.
            auto same = [&](const Entry& x) { return x.name == w[1]; };
            if (std::any_of(entries.begin(), entries.end(), same)) {
                why = QStringLiteral("połączenie \"%1\" opisano dwa razy").arg(w[1]);
                return fail();
            }
            Entry e;
            e.name = w[1];
            for (qsizetype i = 2; i < w.size(); ++i) {
                QString key, value;
                bool ok = SplitOption(w[i], key, value);
                if (ok) {
                    if (key == u"phone") e.phone = value;
                    else if (key == u"user") e.user = value;
                    else if (key == u"device") e.deviceType = value.left(16);
                    else if (key == u"devicename") e.deviceName = value.left(128);
                    else if (key == u"password") {
                        ok = value == u"yes" || value == u"no";
                        e.passwordStored = value == u"yes";
                    } else if (key == u"speed") {
                        uint64_t speed = 0;
                        // Read as 64 bits and then limited, so that the cast below loses nothing.
                        ok = ParseCount(value, speed) && speed <= UINT32_MAX;
                        e.speed = uint32_t(speed);
                    } else if (key == u"dialresult") {
                        ok = ParseInt(value, e.dialResult);
                    } else {
                        ok = false;
                    }
                }
                if (!ok) {
                    why = QStringLiteral("zła opcja \"%1\"").arg(w[i]);
                    return fail();
                }
            }
            entries.push_back(e);
        } else if (cmd == u"at" || cmd == u"dial") {
            Event e;
            if (w.size() < 3 || !ParseSeconds(w[1], e.atMs)) {
                why = QStringLiteral("zły czas \"%1\"").arg(w.size() > 1 ? w[1] : QString());
                return fail();
            }
            e.entry = w[2];
            if (!ParseEvent(w, 3, e, why)) return fail();
            if (cmd == u"at") {
                timeline.push_back(e);
            } else {
                // A "dial" line needs its entry line above it, or an entry from earlier. An "at"
                // line needs none, so a connection can appear for a name that is not in the entry
                // list.
                auto it = std::find_if(entries.begin(), entries.end(),
                                       [&](const Entry& x) { return x.name == e.entry; });
                if (it == entries.end()) {
                    why = QStringLiteral("połączenie \"%1\" nie ma wiersza entry").arg(e.entry);
                    return fail();
                }
                it->onDial.push_back(e);
            }
        } else {
            why = QStringLiteral("nieznane polecenie \"%1\"").arg(w[0]);
            return fail();
        }
    }

    // Nothing can fail from here on, so the object is changed only now.
    m_entries = std::move(entries);
    for (Entry& e : m_entries) {
        // Stable, so events with equal times keep their order in the script. Sorting covers events
        // kept from an earlier script too.
        std::stable_sort(e.onDial.begin(), e.onDial.end(),
                         [](const Event& a, const Event& b) { return a.atMs < b.atMs; });
    }
    // The timeline in time order; an entry's events up to its "gone" form one connection.
    std::stable_sort(timeline.begin(), timeline.end(),
                     [](const Event& a, const Event& b) { return a.atMs < b.atMs; });
    // The open session of each entry, 0 for none. With events at 0 s, "gone" at 10 s and another
    // event at 20 s, an entry gets two sessions and so two different handles.
    std::map<QString, int> open;
    for (const Event& e : timeline) {
        int& s = open[e.entry];
        if (s == 0) {
            s = m_nextSession++;
            m_sessions[s].entry = e.entry;
        }
        schedule(m_startMs + e.atMs, s, e);
        if (e.kind == EventKind::Gone) s = 0;
    }
    // Applies what is already due, so events at 0 s show without waiting for the first poll.
    advance();
    return true;
}

// An existing entry is returned as it is and the phone number given is ignored. The reference,
// like a findEntry() pointer, holds only until entries are added or a script is loaded.
SimulatedRas::Entry& SimulatedRas::addEntry(const QString& name, const QString& phone) {
    if (Entry* e = findEntry(name)) return *e;
    Entry e;
    e.name = name;
    e.phone = phone;
    m_entries.push_back(e);
    return m_entries.back();
}

SimulatedRas::Entry* SimulatedRas::findEntry(const QString& name) {
    for (Entry& e : m_entries) {
        if (e.name == name) return &e;
    }
    return nullptr;
}

SimulatedRas::Connection* SimulatedRas::find(uint64_t handle) {
    for (Connection& c : m_connections) {
        if (c.handle == handle) return &c;
    }
    return nullptr;
}

// Handles count upwards and are not reused, so an old handle cannot reach a newer connection.
// Session 0 is passed for connections started directly, which have no scripted events.
uint64_t SimulatedRas::newConnection(const QString& entry, int session) {
    Connection c;
    c.handle = m_nextHandle++;
    c.entry = entry;
    c.session = session;
    c.rateFromMs = m_clock();
    m_connections.push_back(c);
    return c.handle;
}

void SimulatedRas::removeConnection(uint64_t handle) {
    std::erase_if(m_connections, [&](const Connection& c) { return c.handle == handle; });
}

uint64_t SimulatedRas::startConnection(const QString& entry, int32_t state, int32_t error) {
    const uint64_t h = newConnection(entry, 0);
    setState(h, state, error);
    return h;
}

void SimulatedRas::setState(uint64_t handle, int32_t state, int32_t error) {
    if (Connection* c = find(handle)) {
        c->state = state;
        c->error = error;
    }
}

void SimulatedRas::setIp(uint64_t handle, const QString& client, const QString& server) {
    if (Connection* c = find(handle)) {
        c->ipKnown = true;
        c->client = client;
        c->server = server;
    }
}

void SimulatedRas::failIp(uint64_t handle) {
    // The addresses stay stored; ipProjection() only answers that the projection is not complete.
    if (Connection* c = find(handle)) c->ipKnown = false;
}

void SimulatedRas::setCounters(uint64_t handle, uint64_t sent, uint64_t received) {
    if (Connection* c = find(handle)) {
        c->sent = sent;
        c->received = received;
        // Restarts the count from the new base while the rates stay: with 1000 sent and a rate of
        // 200 per second, the counter reads 1100 half a second later.
        c->rateFromMs = m_clock();
    }
}

void SimulatedRas::setRate(uint64_t handle, uint64_t sentPerSecond, uint64_t receivedPerSecond) {
    if (Connection* c = find(handle)) {
        // Adds the bytes moved at the old rate to the base before the rate changes; without it the
        // new rate would apply to the past as well. Passing the connection's own fields as results
        // works because each total depends only on its own base and rate.
        counters(*c, c->sent, c->received);
        c->rateFromMs = m_clock();
        c->sentRate = sentPerSecond;
        c->receivedRate = receivedPerSecond;
    }
}

// Drops the connection but does not cancel its session: a later event of that session brings up a
// new connection through connectionFor().
void SimulatedRas::endConnection(uint64_t handle) { removeConnection(handle); }

uint64_t SimulatedRas::connectionOf(const QString& entry) {
    // Due events come first, so a connection whose "gone" time has passed is no longer found.
    advance();
    for (const Connection& c : m_connections) {
        if (c.entry == entry) return c.handle;
    }
    return 0;
}

void SimulatedRas::counters(const Connection& c, uint64_t& sent, uint64_t& received) const {
    // A negative time would turn into a huge number in the unsigned cast. Fractions are cut on
    // each reading but never stored here, so they do not add up: at 3 bytes per second the count
    // is 1 after 500 ms and 3 after 1000 ms.
    const int64_t elapsed = std::max<int64_t>(0, m_clock() - c.rateFromMs);
    sent = c.sent + c.sentRate * uint64_t(elapsed) / 1000;
    received = c.received + c.receivedRate * uint64_t(elapsed) / 1000;
}

void SimulatedRas::schedule(int64_t dueMs, int session, const Event& e) {
    // The sequence number settles equal due times in order of scheduling. The default dial relies
    // on this, as its connected, address and rate events all fall at 5000 ms.
    Pending p{dueMs, m_nextSeq++, session, e};
    auto at = std::upper_bound(m_pending.begin(), m_pending.end(), p, [](const Pending& a, const Pending& b) {
        return a.dueMs != b.dueMs ? a.dueMs < b.dueMs : a.seq < b.seq;
    });
    m_pending.insert(at, std::move(p));
}

void SimulatedRas::advance() {
    // Read once, so the loop ends even if the clock keeps moving while events are applied.
    const int64_t now = m_clock();
    while (!m_pending.empty() && m_pending.front().dueMs <= now) {
        // Copied and taken off the queue before it is applied: a progress callback may dial, which
        // inserts into the queue and enters advance() again. Otherwise the same event would run
        // twice.
        const Pending p = m_pending.front();
        m_pending.erase(m_pending.begin());
        apply(p);
    }
}

SimulatedRas::Connection& SimulatedRas::connectionFor(int session, const QString& entry) {
    Session& s = m_sessions[session];
    // A session from the timeline has no connection until its first event, and one whose
    // connection was removed gets a new one with a new handle.
    if (s.handle == 0 || !find(s.handle)) s.handle = newConnection(entry, session);
    return *find(s.handle);
}

void SimulatedRas::apply(const Pending& p) {
    auto sit = m_sessions.find(p.session);
    // Events of a cancelled session stay in the queue until due and are dropped here.
    if (sit == m_sessions.end() || sit->second.cancelled) return;
    const Event& e = p.event;
    // Handled before connectionFor(), which would otherwise create a connection just to remove it.
    if (e.kind == EventKind::Gone) {
        if (sit->second.handle) removeConnection(sit->second.handle);
        sit->second.handle = 0;
        return;
    }
    Connection& c = connectionFor(p.session, e.entry);
    switch (e.kind) {
    case EventKind::State:
        // Stored before the callback, so connectStatus() called from it already sees the new
        // state. Do not use c after the callback, which may add or remove connections.
        c.state = e.state;
        c.error = e.error;
        // A copy: the callback may dial again and change the sessions.
        if (DialProgress progress = sit->second.progress) progress(e.state, e.error);
        break;
    case EventKind::Ip:
        c.ipKnown = true;
        c.client = e.client;
        c.server = e.server;
        break;
    case EventKind::IpFail: c.ipKnown = false; break;
    case EventKind::Bytes:
        c.sent = e.sent;
        c.received = e.received;
        // The due time, not the time of the poll, so late polls do not skew the count: 1000 bytes
        // set at 10 s under a rate of 200 per second read 1400 at 12 s.
        c.rateFromMs = p.dueMs;
        break;
    case EventKind::Rate: {
        // A connection created by a late poll has a rateFromMs after the due time; the limit makes
        // that zero instead of a negative time.
        const int64_t elapsed = std::max<int64_t>(0, p.dueMs - c.rateFromMs);
        c.sent += c.sentRate * uint64_t(elapsed) / 1000;
        c.received += c.receivedRate * uint64_t(elapsed) / 1000;
        c.rateFromMs = p.dueMs;
        c.sentRate = e.sent;
        c.receivedRate = e.received;
        break;
    }
    case EventKind::Gone: break;
    }
}

int SimulatedRas::startDialSession(const QString& entry, uint64_t& handle, DialProgress progress) {
    const Entry* e = findEntry(entry);
    const int s = m_nextSession++;
    Session& session = m_sessions[s];
    session.entry = entry;
    session.progress = std::move(progress);
    session.handle = newConnection(entry, s);
    // Given to the caller before advance(), because an event at 0 ms calls progress while the dial
    // is still running. The default sequence does so with its first state.
    handle = session.handle;
    const int64_t now = m_clock();
    // An entry's own "dial" lines replace the default sequence entirely; missing steps are not
    // filled in.
    const std::vector<Event> seq = e && !e->onDial.empty() ? e->onDial : DefaultDialSequence(entry);
    for (const Event& ev : seq) schedule(now + ev.atMs, s, ev);
    advance();
    return errNone;
}

int SimulatedRas::enumEntries(QStringList& names) {
    names.clear();
    if (m_enumEntriesError) return m_enumEntriesError;
    for (const Entry& e : m_entries) names << e.name;
    return errNone;
}

int SimulatedRas::entryPhoneNumber(const QString& entry, QString& number) {
    number.clear();
    const Entry* e = findEntry(entry);
    if (!e) return errCannotFindPhonebookEntry;
    if (e->phoneError) return e->phoneError;
    number = e->phone;
    return errNone;
}

int SimulatedRas::enumConnections(std::vector<ConnInfo>& out) {
    out.clear();
    // Comes before the forced error, so scripted time and progress callbacks go on even while
    // enumeration is made to fail.
    advance();
    if (m_enumConnectionsError) return m_enumConnectionsError;
    out.reserve(m_connections.size());
    for (const Connection& c : m_connections) {
        ConnInfo info;
        info.handle = c.handle;
        info.entryName = c.entry;
        // A connection without an entry is still listed, with the device fields left at their
        // defaults.
        if (const Entry* e = findEntry(c.entry)) {
            info.deviceType = e->deviceType;
            info.deviceName = e->deviceName;
        }
        out.push_back(info);
    }
    return errNone;
}

int SimulatedRas::connectStatus(uint64_t handle, ConnStatus& out) {
    advance();
    const Connection* c = find(handle);
    if (!c) return errInvalidHandle;
    out.state = c->state;
    out.error = c->error;
    return errNone;
}

int SimulatedRas::ipProjection(uint64_t handle, IpInfo& out) {
    advance();
    const Connection* c = find(handle);
    if (!c) return errInvalidHandle;
    // Tells a connection that has no address yet from a handle that is not known at all.
    if (!c->ipKnown) return errProjectionNotComplete;
    out.clientIp = c->client;
    out.serverIp = c->server;
    return errNone;
}

int SimulatedRas::hangUp(uint64_t handle) {
    calls << QStringLiteral("hangUp(%1)").arg(handle);
    advance();
    Connection* c = find(handle);
    if (!c) return errInvalidHandle;
    const Entry* e = findEntry(c->entry);
    // A forced failure leaves the connection and its session as they were, so its events keep
    // coming.
    if (e && e->hangUpResult) return e->hangUpResult;
    auto sit = m_sessions.find(c->session);
    // Without this, the next event of the session would bring the connection back through
    // connectionFor().
    if (sit != m_sessions.end()) sit->second.cancelled = true;
    // The connection stays listed in its last state. Its session is cancelled, so a scripted
    // "gone" no longer removes it, and a new dial of the entry gets errPortAlreadyOpen meanwhile.
    if (e && e->hangUpLingers) {
        c->lingering = true;
        return errNone;
    }
    removeConnection(handle);
    return errNone;
}

int SimulatedRas::dial(const QString& entry, uint64_t& handle, DialProgress progress) {
    calls << QStringLiteral("dial(%1)").arg(entry);
    handle = 0;
    const Entry* e = findEntry(entry);
    if (!e) return errCannotFindPhonebookEntry;
    if (e->dialResult) return e->dialResult;
    // A connection in any state blocks a second dial, even a disconnected one that is still
    // listed.
    if (connectionOf(entry)) return errPortAlreadyOpen;
    return startDialSession(entry, handle, std::move(progress));
}

bool SimulatedRas::startSystemDialer(const QString& entry) {
    calls << QStringLiteral("startSystemDialer(%1)").arg(entry);
    const Entry* e = findEntry(entry);
    if (!e) return false;
    uint64_t handle = 0;
    // The result says only that the entry exists: true comes back also when a forced dial error or
    // an open connection prevents the dial. No progress is reported and the handle is dropped.
    if (!e->dialResult && !connectionOf(entry)) startDialSession(entry, handle, {});
    return true;
}

int SimulatedRas::getDialParams(const QString& entry, DialParams& out) {
    const Entry* e = findEntry(entry);
    if (!e) return errCannotFindPhonebookEntry;
    out.userName = e->user;
    out.passwordStored = e->passwordStored;
    return errNone;
}

int SimulatedRas::setUserName(const QString& entry, const QString& userName) {
    calls << QStringLiteral("setUserName(%1)").arg(entry);
    Entry* e = findEntry(entry);
    if (!e) return errCannotFindPhonebookEntry;
    e->user = userName;
    return errNone;
}

int SimulatedRas::setPassword(const QString& entry, const QString& secret) {
    calls << QStringLiteral("setPassword(%1)").arg(entry);
    Entry* e = findEntry(entry);
    if (!e) return errCannotFindPhonebookEntry;
    // The secret is not kept, nor written to calls; only the flag is set. An empty one leaves the
    // flag as it was.
    if (!secret.isEmpty()) e->passwordStored = true;
    return errNone;
}

// Records the call and reports success without adding an entry.
int SimulatedRas::createEntry(QWidget*) {
    calls << QStringLiteral("createEntry");
    return errNone;
}

int SimulatedRas::editEntry(const QString& entry, QWidget*) {
    calls << QStringLiteral("editEntry(%1)").arg(entry);
    return findEntry(entry) ? errNone : errCannotFindPhonebookEntry;
}

// No adapter gives an empty list but still true, so absence is not reported as a failed query.
bool SimulatedRas::adapterKeys(QStringList& keys) {
    keys.clear();
    if (m_adapterPresent) keys << kAdapterKey;
    return true;
}

bool SimulatedRas::startCounters(const QString& key, bool) { return m_adapterPresent && key == kAdapterKey; }

bool SimulatedRas::readCounters(const QString& key, AdapterCounters& out) {
    if (!m_adapterPresent || key != kAdapterKey) return false;
    advance();
    for (const Connection& c : m_connections) {
        // The first connection in order of creation that is not disconnected supplies the numbers;
        // with several, the others are not added in.
        if (c.state == csDisconnected) continue;
        counters(c, out.sent, out.received);
        const Entry* e = findEntry(c.entry);
        out.speedBps = e && c.state == csConnected ? e->speed : 0;
        // The handle differs for each connection, so a reader can tell a new connection's counters
        // from a continued count.
        out.instance = c.handle;
        return true;
    }
    return false;
}

bool SimulatedRas::lineRate(const QString& deviceName, uint32_t& bps) {
    bps = 0;
    advance();
    for (const Connection& c : m_connections) {
        const Entry* e = findEntry(c.entry);
        // An entry with speed 0 counts as unknown and the search goes on; with no match the result
        // is false and bps stays 0.
        if (e && c.state == csConnected && e->deviceName == deviceName && e->speed) {
            bps = e->speed;
            return true;
        }
    }
    return false;
}

}  // namespace ras
