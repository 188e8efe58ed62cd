/*
 * Checks how the connection watcher turns what a RAS backend reports into entry states and change
 * events. The tests set up phone-book entries in a simulated backend, build the watcher with
 * make(), then move a test clock and poll. The backend reads its time from that same clock, so
 * scripted states come due exactly when the clock is moved. The change handler copies the entry
 * into a list, and the tests compare that list, or the entry itself, with the expected values.
 * Entries normally have to be added before make(), since the watcher reads the phone book when it
 * is built.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>
#include <functional>

#include "base/QmvError.h"
#include "common/LogCapture.h"
#include "common/QmvTestEnv.h"
#include "costmeter/DialUp.h"
#include "costmeter/mjras.h"
#include "platform/RasSimulated.h"

using namespace kosztomierz;

namespace {

// A copy of the entry's values at the moment of one event. The watcher goes on updating the same
// entry, so keeping the pointer would show only the latest values. The handler fills this by
// position, so the order of fields must match the braces in make().
struct Seen {
    int32_t state, error;
    int status, phase;
    TDateTime start;
    int64_t durationMs;
    bool ipValid;
};

// Turns a length in days into milliseconds. Subtracting the value for 0 takes out whatever offset
// the date conversion adds, so a difference such as two seconds comes out as 2000.
int64_t Ms(TDateTime days) { return DateTimeToMSecs(days) - DateTimeToMSecs(0); }

class RasWatcherTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        sim = std::make_shared<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
    }
    void TearDown() override {
        // The watcher was given a plain pointer to the form, so it has to go first.
        watcher.reset();
        form.reset();
        QmvTest::TearDown();
    }
    // Assigning to a watcher that still exists would build the new one before the old one is
    // destroyed, and a second watcher on the same form throws. Tests that call this twice
    // therefore reset the watcher first.
    void make() {
        watcher = std::make_unique<tQmvRasControl>(form.get(), sim);
        watcher->OnQmvEntryChanged = [this](tQmvRasControl*, TqmvRasEntry* e) {
            events.push_back({e->State, e->Error, e->Status, e->Phase, e->StartTime, Ms(e->Duration), e->IPValid()});
            names << e->EntryName;
        };
    }
    // Moves the clock on and polls.
    void tick(int ms = 500) {
        clock.advanceMs(ms);
        // Polls directly instead of through TimerEvent(), so an error reaches the test as an
        // exception and not as a message.
        watcher->Poll();
    }

    std::shared_ptr<ras::SimulatedRas> sim;
    // Built with the fixture object, before SetUp() runs, so a QApplication must already exist by
    // then.
    std::unique_ptr<QWidget> form = std::make_unique<QWidget>();
    std::unique_ptr<tQmvRasControl> watcher;
    std::vector<Seen> events;
    QStringList names;
};

TEST_F(RasWatcherTest, RoadOfOneConnectionFromDialToVanishing) {
    ASSERT_TRUE(sim->parseScript(QStringLiteral(R"(
entry Dom phone=0202122 user=jan password=yes
dial 0 Dom state opening
dial 1 Dom state 2
dial 2 Dom state authenticating
dial 3 Dom state connected
dial 3 Dom ip 10.1.2.3 10.1.0.1
dial 10 Dom gone
)")));
    make();
    ASSERT_EQ(watcher->Entries().Count(), 1);
    TqmvRasEntry* dom = watcher->FindEntry(QStringLiteral("Dom"));
    ASSERT_NE(dom, nullptr);
    EXPECT_EQ(dom->PhoneNumber, QStringLiteral("0202122"));
    // The global pointer refers to the watcher's own list, not to a copy.
    EXPECT_EQ(WatchedRasEntries(), &watcher->Entries());

    tick();  // nothing yet
    EXPECT_TRUE(events.empty());

    // The dialer and the watcher share nothing but the backend; the watcher learns of the dialing
    // by polling alone.
    TDialUp dialer(form.get(), sim);
    dialer.Entry = QStringLiteral("Dom");
    ASSERT_EQ(dialer.Dial(), 0);
    // The clock does not move during Dial(), so this is also time 0 for the script's dial lines,
    // half a second after the watcher's first poll.
    const TDateTime dialed = clock.now();
    for (int i = 0; i < 24; ++i) tick();  // 12 s

    // opening (t=0.5), device (1), authenticating (2), connected (3) and every poll after it
    // while connected, then the vanished connection reported as disconnected once.
    ASSERT_GE(events.size(), 4u);
    EXPECT_EQ(events[0].state, ras::csOpenPort);
    EXPECT_EQ(events[0].status, 1);
    EXPECT_EQ(events[0].phase, 1);
    EXPECT_EQ(events[0].start, 0);
    EXPECT_EQ(events[1].state, ras::csConnectDevice);
    EXPECT_EQ(events[1].phase, 5);
    EXPECT_EQ(events[2].state, ras::csAuthenticate);
    EXPECT_EQ(events[2].status, 2);
    EXPECT_EQ(events[2].phase, 11);
    EXPECT_EQ(Ms(events[2].start - dialed), 2000);  // the start is set at authentication
    EXPECT_EQ(events[3].status, 3);
    EXPECT_EQ(events[3].phase, 19);
    // Authentication was seen 2 s after dialing and the connection at 3 s. Duration counts from
    // the first, which gives 1000.
    EXPECT_EQ(events[3].durationMs, 1000);
    EXPECT_TRUE(events[3].ipValid);
    EXPECT_EQ(dom->IPInfo.ClientIP, QStringLiteral("10.1.2.3"));
    EXPECT_EQ(dom->IPInfo.ServerIP, QStringLiteral("10.1.0.1"));

    // Connected from 3 s to 9.5 s: an event on every poll, 14 of them.
    int connectedEvents = 0;
    // The comparison adds 1 for each event with status 3 and 0 for the others.
    for (const Seen& s : events) connectedEvents += s.status == 3;
    EXPECT_EQ(connectedEvents, 14);

    const Seen& last = events.back();
    EXPECT_EQ(last.state, ras::csDisconnected);
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(last.phase, 21);
    EXPECT_EQ(last.start, 0);
    // The last poll that still found the connection was at 9.5 s and the start was at 2 s, hence
    // 7500. The poll at 10 s clears the start but must leave the duration alone.
    EXPECT_EQ(last.durationMs, 7500);  // the last measured value stays
    EXPECT_FALSE(last.ipValid);
    EXPECT_EQ(dom->PrevStatus, 3);
    EXPECT_EQ(dom->PhaseText(), QStringLiteral("Połączenie zostało zakończone"));
    EXPECT_EQ(dom->StateText(), QStringLiteral("Rozłączony"));
    EXPECT_FALSE(watcher->IsAnyActive());
    // Three events before the connection (opening, device, authenticating), 14 while connected and
    // one for the end make 18. More would mean the end was reported again on the polls up to 12 s.
    EXPECT_EQ(events.size(), 4u + 14u);
}

TEST_F(RasWatcherTest, DurationComesFromTheMonotonicClock) {
    sim->addEntry(QStringLiteral("Dom"));
    make();
    const uint64_t h = sim->startConnection(QStringLiteral("Dom"), ras::csConnected);
    tick();
    TqmvRasEntry* dom = watcher->FindEntry(QStringLiteral("Dom"));
    const TDateTime start = dom->StartTime;
    EXPECT_EQ(start, clock.now());
    // The wall clock goes back an hour (end of summer time); the connection goes on.
    clock.set(clock.now() - 1.0 / 24);
    // The wall clock now reads 59 minutes before the start. A duration taken from it would be
    // negative, while the monotonic clock gives the full 60000.
    tick(60000);
    EXPECT_EQ(Ms(dom->Duration), 60000);
    EXPECT_EQ(dom->StartTime, start);
    sim->endConnection(h);
    tick();
    // The closing poll comes 500 ms later, but that time is not added to the connection.
    EXPECT_EQ(Ms(dom->Duration), 60000);
    EXPECT_EQ(dom->StartTime, 0);
}

TEST_F(RasWatcherTest, StatesWithoutAClassChangeTheStateButNotStatusOrPhase) {
    sim->addEntry(QStringLiteral("Dom"));
    make();
    const uint64_t h = sim->startConnection(QStringLiteral("Dom"), ras::csAuthenticate);
    tick();
    TqmvRasEntry* dom = watcher->FindEntry(QStringLiteral("Dom"));
    // Each of these differs from the one before it, so each poll has a change to report. Status 2
    // and phase 11 are left over from the authentication seen first and must survive the whole
    // list.
    const int32_t unlisted[] = {6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 20, 22, 23, 4096, 4097, 4098, 4099};
    for (int32_t s : unlisted) {
        events.clear();
        sim->setState(h, s);
        tick();
        ASSERT_EQ(events.size(), 1u) << s;
        EXPECT_EQ(dom->State, s);
        EXPECT_EQ(dom->Status, 2) << s;
        EXPECT_EQ(dom->Phase, 11) << s;
        EXPECT_NE(dom->StartTime, 0) << s;
    }
    // A state that stays the same while not connected raises nothing.
    events.clear();
    tick();
    EXPECT_TRUE(events.empty());
}

TEST_F(RasWatcherTest, MoreThanTwentyConnectionsAreAllWatched) {
    for (int i = 0; i < 25; ++i) sim->addEntry(QStringLiteral("E%1").arg(i));
    make();
    for (int i = 0; i < 25; ++i) sim->startConnection(QStringLiteral("E%1").arg(i), ras::csConnected);
    tick();
    // A connected entry raises one event per poll, so 25 connections give 25 events in a single
    // pass.
    EXPECT_EQ(events.size(), 25u);
    EXPECT_TRUE(watcher->FindEntry(QStringLiteral("E24"))->IsConnected());
}

TEST_F(RasWatcherTest, UnknownEntryIsReportedOnceAndTheOthersAreStillWatched) {
    sim->addEntry(QStringLiteral("Dom"));
    make();
    // The unknown connection is started before the known one, and it must not keep the pass from
    // reaching Dom.
    sim->startConnection(QStringLiteral("Obce"), ras::csConnected);
    sim->startConnection(QStringLiteral("Dom"), ras::csConnected);
    // Through the timer's event: the message goes to the message dialog, once.
    clock.advanceMs(500);
    watcher->TimerEvent();
    EXPECT_TRUE(watcher->FindEntry(QStringLiteral("Dom"))->IsConnected());
    ASSERT_EQ(warnings.count(), 1);
    EXPECT_EQ(warnings.lastText(), QStringLiteral("!Błąd numer 5312A1. Zgłoś go do producenta!"));
    EXPECT_TRUE(warnings.shown.back().information);  // told, not asked: OK alone
    for (int i = 0; i < 5; ++i) {
        clock.advanceMs(500);
        watcher->TimerEvent();
    }
    EXPECT_EQ(warnings.count(), 1);
    // Dom is connected during all six timer events, the first one and the five in the loop, so it
    // is named six times although the message appeared once.
    EXPECT_EQ(names.count(QStringLiteral("Dom")), 6);
    // Another unknown entry is reported too.
    sim->startConnection(QStringLiteral("Inne"), ras::csOpenPort);
    // Poll() lets the error out, whereas TimerEvent() turned it into a message. Obce has already
    // been reported, so the throw here is due to Inne.
    EXPECT_THROW(tick(), QmvError);
}

TEST_F(RasWatcherTest, ErrorOfTheEventHandlerDoesNotStopThePass) {
    sim->addEntry(QStringLiteral("A"));
    sim->addEntry(QStringLiteral("B"));
    make();
    watcher->OnQmvEntryChanged = [this](tQmvRasControl*, TqmvRasEntry* e) {
        names << e->EntryName;
        if (e->EntryName == u"A") throw QmvError(QStringLiteral("cennik"));
    };
    sim->startConnection(QStringLiteral("A"), ras::csConnected);
    sim->startConnection(QStringLiteral("B"), ras::csConnected);
    clock.advanceMs(500);
    try {
        // The handler's error is held until the pass is over and then thrown, which is why B is in
        // the list as well.
        watcher->Poll();
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("cennik"));
    }
    EXPECT_EQ(names, (QStringList{"A", "B"}));
}

TEST_F(RasWatcherTest, DisconnectedStateSeenBeforeTheConnectionLeavesGivesOneEvent) {
    ASSERT_TRUE(sim->parseScript(QStringLiteral(R"(
entry Dom
at 1 Dom state authenticating
at 2 Dom state authenticating error=691
at 3 Dom state disconnected error=691
at 4 Dom gone
)")));
    make();
    for (int i = 0; i < 12; ++i) tick();
    // Twelve polls cover 6 s: authentication at 1 s, the same state with an error at 2 s,
    // disconnected at 3 s. A change of error alone is enough for an event, and the connection
    // leaving at 4 s adds none because the entry is already disconnected.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].error, 691);
    EXPECT_EQ(events[2].state, ras::csDisconnected);
    EXPECT_EQ(events[2].status, 0);
    EXPECT_EQ(events[2].start, 0);
    EXPECT_EQ(watcher->FindEntry(QStringLiteral("Dom"))->StateText(),
              QStringLiteral("(błąd: 691/ Odmowa dostępu: nieprawidłowa nazwa użytkownika lub hasło.), Rozłączony"));
}

TEST_F(RasWatcherTest, FailedEnumerationChangesNothing) {
    sim->addEntry(QStringLiteral("Dom"));
    make();
    const uint64_t h = sim->startConnection(QStringLiteral("Dom"), ras::csConnected);
    tick();
    sim->failEnumConnections(ras::errBufferTooSmall);
    events.clear();
    tick();
    tick();
    // A connected entry normally raises an event on every poll, so silence shows that the failed
    // passes were skipped. Treating a failed listing as an empty one would have ended the
    // connection here.
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(watcher->IsAnyConnected());
    sim->failEnumConnections(0);
    sim->endConnection(h);
    tick();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].status, 0);
    EXPECT_FALSE(watcher->IsAnyConnected());
}

TEST_F(RasWatcherTest, IpAddressesAreValidOnlyOnceFetchedAndFetchedOnce) {
    sim->addEntry(QStringLiteral("Dom"));
    make();
    const uint64_t h = sim->startConnection(QStringLiteral("Dom"), ras::csConnected);
    sim->failIp(h);
    tick();
    TqmvRasEntry* dom = watcher->FindEntry(QStringLiteral("Dom"));
    // A failed fetch leaves the addresses invalid, and the next poll tries again.
    EXPECT_FALSE(dom->IPInfo.Valid);
    EXPECT_FALSE(dom->IPValid());
    sim->setIp(h, QStringLiteral("10.0.0.5"), QStringLiteral("10.0.0.1"));
    tick();
    EXPECT_TRUE(dom->IPValid());
    sim->setIp(h, QStringLiteral("10.9.9.9"), QStringLiteral("10.0.0.1"));
    tick();
    // Once a fetch has succeeded, later polls keep its result, so the changed address is not
    // picked up.
    EXPECT_EQ(dom->IPInfo.ClientIP, QStringLiteral("10.0.0.5"));
    // The placeholder addresses of a link are not valid ones.
    for (const char* bad : {"0.0.0.0", "1.0.0.0"}) {
        dom->IPInfo.ClientIP = QString::fromLatin1(bad);
        EXPECT_FALSE(dom->IPValid()) << bad;
    }
}

TEST_F(RasWatcherTest, HangUpAllHangsUpEveryConnectionAndTellsWhetherAllWent) {
    sim->addEntry(QStringLiteral("A"));
    sim->addEntry(QStringLiteral("B")).hangUpResult = ras::errAccessDenied;
    sim->addEntry(QStringLiteral("C"));
    make();
    // With nothing to hang up the answer is false, so true means that at least one connection was
    // there and all of them went.
    EXPECT_FALSE(watcher->HangUpAll());  // no connection
    const uint64_t a = sim->startConnection(QStringLiteral("A"), ras::csConnected);
    const uint64_t b = sim->startConnection(QStringLiteral("B"), ras::csConnected);
    const uint64_t c = sim->startConnection(QStringLiteral("C"), ras::csAuthenticate);
    sim->calls.clear();
    EXPECT_FALSE(watcher->HangUpAll());
    // B's refusal does not stop the loop: C is still hung up after it.
    EXPECT_EQ(sim->calls, (QStringList{QStringLiteral("hangUp(%1)").arg(a), QStringLiteral("hangUp(%1)").arg(b),
                                       QStringLiteral("hangUp(%1)").arg(c)}));
    EXPECT_EQ(sim->connectionOf(QStringLiteral("A")), 0u);
    EXPECT_EQ(sim->connectionOf(QStringLiteral("C")), 0u);
    sim->findEntry(QStringLiteral("B"))->hangUpResult = 0;
    // Only B is left by now, and it no longer refuses.
    EXPECT_TRUE(watcher->HangUpAll());
}

TEST_F(RasWatcherTest, TimerIntervalTakesOnlyOneTo20000) {
    make();
    EXPECT_EQ(watcher->TimerInterval(), 500);
    EXPECT_TRUE(watcher->Timer()->isActive());
    EXPECT_EQ(watcher->Timer()->interval(), 500);
    // The values out of range come first, while the interval is still 500, so 500 is what must
    // remain after them. Both limits, 1 and 20000, are accepted. Moving the rows changes what the
    // rejected ones should expect.
    const std::pair<int, int> cases[] = {{0, 500}, {20001, 500}, {-5, 500}, {20000, 20000}, {1, 1}, {750, 750}};
    for (const auto& [set, expected] : cases) {
        watcher->SetTimerInterval(set);
        EXPECT_EQ(watcher->TimerInterval(), expected) << set;
        EXPECT_EQ(watcher->Timer()->interval(), expected) << set;
    }
}

TEST_F(RasWatcherTest, CreationNeverFailsOnTheBackend) {
    sim->addEntry(QStringLiteral("Dom"), QStringLiteral("0202122"));
    sim->addEntry(QStringLiteral("Zepsute")).phoneError = ras::errCannotFindPhonebookEntry;
    make();
    ASSERT_EQ(watcher->Entries().Names(), (QStringList{"Dom", "Zepsute"}));
    // While the watcher is being built, an unreadable number just stays empty; asking for it
    // explicitly with GetPhoneNumber() throws.
    EXPECT_EQ(watcher->FindEntry(QStringLiteral("Zepsute"))->PhoneNumber, QString());
    QString number;
    try {
        watcher->GetPhoneNumber(QStringLiteral("Zepsute"), number);
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("!Zepsute: Nie mogę pobrać ustawień połączenia!"));
    }

    watcher.reset();
    // Destroying the watcher clears the global pointer, so no one is left holding a list that is
    // gone.
    EXPECT_EQ(WatchedRasEntries(), nullptr);
    sim->failEnumEntries(ras::errBufferTooSmall);
    make();
    EXPECT_EQ(watcher->Entries().Count(), 0);
    // The constructor swallows this error and starts with an empty list, but an explicit refresh
    // returns the code to the caller.
    EXPECT_EQ(watcher->RefreshEntries(), ras::errBufferTooSmall);
}

// What the watcher drops to start without a phone book is logged with what failed.
TEST_F(RasWatcherTest, BackendFailuresAtCreationAreLogged) {
    struct Case {
        const char* what;
        std::function<void(ras::SimulatedRas&)> fail;
        QStringList logged;
    } cases[] = {
        {"phone number",
         [](ras::SimulatedRas& s) { s.addEntry(QStringLiteral("Zepsute")).phoneError = ras::errCannotFindPhonebookEntry; },
         {QStringLiteral("Reading the phone number of \"Zepsute\" failed: \"!Zepsute: Nie mogę pobrać ustawień "
                         "połączenia!\"")}},
        {"entries",
         [](ras::SimulatedRas& s) { s.failEnumEntries(ras::errBufferTooSmall); },
         {QStringLiteral("Listing the phone-book entries failed: %1 \"%2\"")
              .arg(ras::errBufferTooSmall)
              .arg(ras::ErrorText(ras::errBufferTooSmall))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        watcher.reset();
        // A new backend for each case keeps the entries and failures of one case out of the next.
        sim = std::make_shared<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
        c.fail(*sim);
        // The capture has to exist before make(), because the warnings are written during
        // construction.
        LogCapture log;
        make();
        QStringList logged;
        for (const LogCapture::Message& m : log.of(QStringLiteral("qmv.kosztomierz"), QtWarningMsg)) logged << m.text;
        EXPECT_EQ(logged, c.logged);
    }
}

TEST_F(RasWatcherTest, OneWatcherPerForm) {
    make();
    EXPECT_THROW(tQmvRasControl(form.get(), sim), QmvError);
    EXPECT_THROW(tQmvRasControl(nullptr, sim), QmvError);
    // A widget with a parent does not count as a form, even though the parent is one.
    QWidget child(form.get());
    try {
        tQmvRasControl w(&child, sim);
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("!Please drop the component onto a Form!"));
    }
}

TEST_F(RasWatcherTest, SystemDialerOnlyForKnownEntries) {
    sim->addEntry(QStringLiteral("Dom"));
    make();
    watcher->DialWithSystemDialer(QStringLiteral("Dom"));
    EXPECT_EQ(sim->calls, QStringList{"startSystemDialer(Dom)"});
    try {
        watcher->DialWithSystemDialer(QStringLiteral("-x; rm -rf"));
        FAIL() << "no error";
    } catch (const QmvError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("!Nie ma połączenia -x; rm -rf w książce połączeń: nie ma czego wybrać."));
    }
    // The name is looked up in the phone book before the backend is called, so the unknown one
    // adds no call.
    EXPECT_EQ(sim->calls.size(), 1);
}

TEST_F(RasWatcherTest, StateAndPhaseTexts) {
    TqmvRasEntry e;
    // An error is put before the state text as "(błąd: number/ text), ", except when connected:
    // 8192 with error 600 gives the plain text. A state without a text gives an empty one, so 9999
    // with an error ends right after the comma and space.
    const struct {
        int32_t state, error;
        const char16_t* text;
    } states[] = {
        {0, 0, u"Otwieranie portu"},
        {14, 0, u"Autoryzowane, logowanie do sieci "},
        {4098, 0, u"Oddzwanienie ustawione"},
        {8192, 0, u"Połączony"},
        {8192, 600, u"Połączony"},
        {5, 678, u"(błąd: 678/ Komputer zdalny nie odpowiada.), Sprawdzanie nazwy użytkownika i hasła"},
        {22, 0, u""},
        {9999, 12345, u"(błąd: 12345/ Nieznany błąd.), "},
    };
    for (const auto& s : states) {
        e.State = s.state;
        e.Error = s.error;
        EXPECT_EQ(e.StateText(), QString::fromUtf16(s.text)) << s.state;
    }
    // A phase outside the table does not fail; it gives its number followed by a fixed text, as 40
    // does.
    const std::pair<int32_t, const char16_t*> phases[] = {
        {0, u""},
        {3, u"Urządzenia gotowy do łączenia"},
        {19, u"Połączyłem Cię z internetem"},
        {40, u"40 Range check error"},
    };
    for (const auto& [phase, text] : phases) {
        e.Phase = phase;
        EXPECT_EQ(e.PhaseText(), QString::fromUtf16(text)) << phase;
    }
}

TEST_F(RasWatcherTest, ProgramTakesItsBackendFromTheScriptSetting) {
    const QString script = writeFile(env->root() + "/demo.ras", "entry Dom phone=0202122\nat 1 Dom state connected\n");
    const QByteArray old = qgetenv(ras::kScriptVariable);
    // With the variable unset, the path passed to InstallRasBackend() decides. An empty result
    // means success, otherwise it holds the error text.
    qunsetenv(ras::kScriptVariable);
    EXPECT_EQ(InstallRasBackend(script), QString());
    {
        // Built without a backend argument, so it uses the installed default. The block ends its
        // life before the default is replaced below.
        tQmvRasControl w(form.get());
        ASSERT_EQ(w.Entries().Names(), QStringList{"Dom"});
        clock.advanceMs(1000);  // script time follows the program's clock
        w.Poll();
        EXPECT_TRUE(w.IsAnyConnected());
    }
    EXPECT_NE(InstallRasBackend(env->root() + "/brak.ras"), QString());
    // Drops the installed default so that later tests do not inherit this script.
    ras::SetDefaultBackend(nullptr);
    if (!old.isNull()) qputenv(ras::kScriptVariable, old);
}

}  // namespace
