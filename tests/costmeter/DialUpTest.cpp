/*
 * Tests the dial-up component against a simulated RAS backend that runs on the fixture's fake
 * clock. Dial starts a connection in the backend, whose states either queue up for a timer to hand
 * to the event handlers or are waited for in synchronous mode. Time passes only when a test or a
 * WaitStep callback advances the clock, so step counts are exact. The backend's call log shows
 * what was really requested and in which order, and its counters feed the traffic statistics.
 */
#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <stdexcept>

#include "base/QmvError.h"
#include "common/QmvTestEnv.h"
#include "costmeter/DialUp.h"
#include "platform/RasSimulated.h"

using namespace kosztomierz;

namespace {

// Two entries are ready in every test: "Dom" with a user, a stored password and a speed, and
// "Praca" with a user only. Dialling starts with "Dom" unless a test changes Entry.
class DialUpTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        // The backend reads the same clock the tests advance, so simulated connections progress in
        // step with the waits.
        sim = std::make_shared<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
        auto& dom = sim->addEntry(QStringLiteral("Dom"), QStringLiteral("0202122"));
        dom.user = QStringLiteral("jan");
        dom.passwordStored = true;
        dom.speed = 50666;
        sim->addEntry(QStringLiteral("Praca")).user = QStringLiteral("anna");
        dialUp = std::make_unique<TDialUp>(nullptr, sim);
        dialUp->Entry = QStringLiteral("Dom");
        // Waits step through fake time.
        dialUp->WaitStep = [this] {
            ++steps;
            clock.advanceMs(100);
        };
    }
    void TearDown() override {
        // The component goes first, while the clock and the rest of the base fixture are still set
        // up.
        dialUp.reset();
        QmvTest::TearDown();
    }

    std::shared_ptr<ras::SimulatedRas> sim;
    std::unique_ptr<TDialUp> dialUp;
    int steps = 0;
};

TEST_F(DialUpTest, AsyncDialHandsTheStatesOverInOrder) {
    dialUp->SetLanguage(ralgPolish);
    EXPECT_EQ(dialUp->TextBase(), 5000);
    QStringList seen;
    dialUp->OnAsyncEvent = [&](TDialUp*, int32_t state, int error, const QString& text) {
        seen << QStringLiteral("%1/%2 %3").arg(state).arg(error).arg(text);
    };
    int dialing = 0;
    dialUp->OnDialing = [&](TDialUp*) { ++dialing; };
    ASSERT_EQ(dialUp->Dial(), 0);
    EXPECT_EQ(dialing, 1);
    EXPECT_NE(dialUp->ConnectionHandle(), 0u);
    // Six seconds is past the five the built-in sequence needs to connect, so one advance()
    // produces all of its states.
    clock.advanceMs(6000);
    sim->advance();
    // No event loop runs here, so the timer is armed but can't fire, and the test empties the
    // queue itself. The timer must stop once nothing is pending.
    EXPECT_TRUE(dialUp->HandOverTimer()->isActive());
    EXPECT_EQ(dialUp->PendingEvents(), 5);
    while (dialUp->PendingEvents()) dialUp->HandOver();
    EXPECT_EQ(seen, (QStringList{"0/0 Otwieranie portu", "2/0 Łączenie z urządzeniem",
                                 "5/0 Sprawdzanie nazwy użytkownika i hasła", "14/0 Autoryzowane, logowanie do sieci ",
                                 "8192/0 Połączony"}));
    EXPECT_FALSE(dialUp->HandOverTimer()->isActive());
}

// An error of the state handler, run by the hand-over timer, is told and asks nothing: OK
// alone, whether it is the program's own error or another one.
TEST_F(DialUpTest, AnErrorOfTheStateHandlerIsToldWithOkAlone) {
    int n = 0;
    dialUp->OnAsyncEvent = [&](TDialUp*, int32_t, int, const QString&) {
        if (++n == 1) throw QmvError(QStringLiteral("!Nie obsłużyłem stanu\r\nOpis błędu."));
        if (n == 2) throw std::runtime_error("inny błąd");
    };
    ASSERT_EQ(dialUp->Dial(), 0);
    clock.advanceMs(6000);
    sim->advance();
    // WaitUntil lets the real timer deliver the events. The second message also proves that an
    // exception in the handler doesn't stop the delivery of later states.
    ASSERT_TRUE(WaitUntil([&] { return warnings.count() >= 2; }));
    EXPECT_EQ(warnings.texts().mid(0, 2), QStringList({"!Nie obsłużyłem stanu\r\nOpis błędu.", "inny błąd"}));
    EXPECT_TRUE(warnings.shown[0].information);
    EXPECT_TRUE(warnings.shown[1].information);
}

TEST_F(DialUpTest, DialHangsUpTheOwnConnectionFirst) {
    ASSERT_EQ(dialUp->Dial(), 0);
    const uint64_t first = dialUp->ConnectionHandle();
    clock.advanceMs(6000);
    ASSERT_EQ(dialUp->Dial(), 0);
    // The old handle is released before each dial, even when there is none yet, which gives the
    // initial hangUp(0).
    EXPECT_EQ(sim->calls, (QStringList{"hangUp(0)", "dial(Dom)", QStringLiteral("hangUp(%1)").arg(first), "dial(Dom)"}));
    EXPECT_NE(dialUp->ConnectionHandle(), first);
    EXPECT_EQ(sim->connectionOf(QStringLiteral("Dom")), dialUp->ConnectionHandle());
    EXPECT_EQ(dialUp->HangUpCurrent(), 0);
    EXPECT_EQ(dialUp->ConnectionHandle(), 0u);
    EXPECT_EQ(sim->connectionOf(QStringLiteral("Dom")), 0u);
}

// A failure reaches the caller twice, as the return value of Dial and through OnError. The first
// case fails while reading the entry's parameters, the second when the backend refuses to dial.
TEST_F(DialUpTest, FailuresAreCodesAndEventsNotExceptions) {
    std::vector<std::pair<int, QString>> errors;
    dialUp->OnError = [&](TDialUp*, int code, const QString& text) { errors.emplace_back(code, text); };
    dialUp->Entry = QStringLiteral("Nie ma");
    EXPECT_EQ(dialUp->Dial(), ras::errCannotFindPhonebookEntry);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].second, QStringLiteral("GetEntryDialParams failed"));

    sim->findEntry(QStringLiteral("Praca"))->dialResult = ras::errPortNotAvailable;
    dialUp->Entry = QStringLiteral("Praca");
    EXPECT_EQ(dialUp->Dial(), ras::errPortNotAvailable);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1], std::make_pair(int(ras::errPortNotAvailable), ras::ErrorText(ras::errPortNotAvailable)));
}

TEST_F(DialUpTest, SyncDialWaitsForTheResult) {
    // The script gives "Praca" its own sequence ending in error 691. "Dom" isn't mentioned and
    // keeps the built-in one.
    ASSERT_TRUE(sim->parseScript(QStringLiteral(R"(
dial 0 Praca state opening
dial 2 Praca state authenticating
dial 4 Praca state authenticating error=691
)")));
    dialUp->DialMode = dmSync;
    QStringList seen;
    dialUp->OnConnect = [&](TDialUp*) { seen << "connect"; };
    dialUp->OnNotConnected = [&](TDialUp*, int code, const QString& text) { seen << QString::number(code) + " " + text; };
    EXPECT_EQ(dialUp->Dial(), 0);
    EXPECT_EQ(seen, QStringList{"connect"});
    // 50 steps of 100 ms each.
    EXPECT_EQ(steps, 50);  // the built-in sequence connects after 5 s

    dialUp->Entry = QStringLiteral("Praca");
    seen.clear();
    EXPECT_EQ(dialUp->Dial(), ras::errAuthenticationFailure);
    EXPECT_EQ(seen, QStringList{"691 " + ras::ErrorText(691)});
    // A failed synchronous dial must not leave its half-open connection behind, so the hang-up is
    // the last call in the log.
    EXPECT_EQ(sim->connectionOf(QStringLiteral("Praca")), 0u);  // hung up
    EXPECT_TRUE(sim->calls.last().startsWith(u"hangUp("));
}

TEST_F(DialUpTest, HangUpWaitHasATimeLimitAndDoesNotNest) {
    // The connection lingers after hanging up, so the wait can end only by its limit.
    sim->findEntry(QStringLiteral("Dom"))->hangUpLingers = true;
    ASSERT_EQ(dialUp->Dial(), 0);
    const uint64_t h = dialUp->ConnectionHandle();
    int nested = 0;
    // This replaces the fixture's callback and so has to count and advance the clock itself. On
    // the third step it calls HangUpAndWait again from inside the wait; nested becomes 1 if that
    // call returned 0 and would stay 0 if it never ran.
    dialUp->WaitStep = [&] {
        ++steps;
        clock.advanceMs(100);
        if (steps == 3) nested = dialUp->HangUpAndWait(h) == 0 ? 1 : 2;
    };
    // Running into the time limit still returns 0; that the connection is not gone shows only in
    // the handle being kept.
    EXPECT_EQ(dialUp->HangUpAndWait(h), 0);
    EXPECT_EQ(steps, 100);  // 10 s in steps of 100 ms, the nested call did not wait
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(dialUp->ConnectionHandle(), h);  // not gone: kept

    // Without any clock moving the wait still ends.
    steps = 0;
    dialUp->WaitStep = [&] { ++steps; };
    dialUp->HangUpWaitMs = 200;
    EXPECT_EQ(dialUp->HangUpAndWait(h), 0);
    // The clock stands still here, so the 200 ms never pass. The wait must therefore also be
    // bounded by its number of steps, or it would loop for ever.
    EXPECT_EQ(steps, 11);
}

TEST_F(DialUpTest, PasswordIsNeverHandedOut) {
    QString text;
    bool stored = false;
    EXPECT_EQ(dialUp->GetPassword(text), 0);
    // A stored password is reported as a fixed mask, and a missing one as an empty text.
    EXPECT_EQ(text, TDialUp::kStoredPasswordMask);
    EXPECT_EQ(dialUp->HasStoredPassword(stored), 0);
    EXPECT_TRUE(stored);
    EXPECT_EQ(dialUp->GetUserName(text), 0);
    EXPECT_EQ(text, QStringLiteral("jan"));

    dialUp->Entry = QStringLiteral("Praca");
    EXPECT_EQ(dialUp->GetPassword(text), 0);
    EXPECT_EQ(text, QString());
    EXPECT_EQ(dialUp->SetUserName(QStringLiteral("ania")), 0);
    EXPECT_EQ(dialUp->SetPassword(QStringLiteral("tajne-haslo")), 0);
    EXPECT_EQ(dialUp->HasStoredPassword(stored), 0);
    EXPECT_TRUE(stored);
    EXPECT_EQ(dialUp->GetUserName(text), 0);
    EXPECT_EQ(text, QStringLiteral("ania"));
    // The log of backend calls must not contain the password that was just set.
    EXPECT_FALSE(sim->calls.join(u' ').contains(QStringLiteral("tajne")));

    dialUp->Entry = QStringLiteral("Nie ma");
    EXPECT_EQ(dialUp->SetPassword(QStringLiteral("x")), ras::errCannotFindPhonebookEntry);
    EXPECT_EQ(dialUp->GetPassword(text), ras::errCannotFindPhonebookEntry);
    // The text still held "ania" from the call before, so this shows that a failing call clears
    // it.
    EXPECT_EQ(text, QString());
}

TEST_F(DialUpTest, StateMessages) {
    // An error code other than 0 takes precedence over the state: state 5 with 691 gives the
    // error's text. A state without a text, such as 22, gives an empty string, and German shows
    // the English wording.
    const struct {
        TRasLanguage language;
        int32_t state;
        int error;
        QString text;
    } cases[] = {
        {ralgPolish, 8192, 0, QStringLiteral("Połączony")},
        {ralgPolish, 8193, 0, QStringLiteral("Rozłączony")},
        {ralgPolish, 4099, 0, QStringLiteral("Hasło przestarzałe")},
        {ralgPolish, 5, 691, ras::ErrorText(691)},
        {ralgPolish, 22, 0, QString()},
        {ralgEnglish, 8192, 0, QStringLiteral("Connected")},
        {ralgEnglish, 0, 0, QStringLiteral("Opening port")},
        {ralgGerman, 4096, 0, QStringLiteral("Interactive")},
    };
    for (const auto& c : cases) {
        dialUp->SetLanguage(c.language);
        EXPECT_EQ(dialUp->StateMessage(c.state, c.error), c.text) << c.state;
    }
    // German was set last, and its base is 1000, against 5000 for Polish.
    EXPECT_EQ(dialUp->TextBase(), 1000);
}

TEST_F(DialUpTest, CountersPerConnectionIn64Bits) {
    // No dial-up adapter: nothing starts, the counters stay 0.
    sim->setAdapterPresent(false);
    EXPECT_FALSE(dialUp->StartStatistics(true, true, QString(), 0));
    EXPECT_EQ(dialUp->BytesRecv(), 0);
    sim->setAdapterPresent(true);

    // Started while a connection is up: counted from the start.
    const uint64_t a = sim->startConnection(QStringLiteral("Dom"), ras::csConnected);
    // The first figure is bytes sent, the second bytes received. What is already there when
    // statistics start becomes the baseline, so 1500 and 2600 later give 500 and 600.
    sim->setCounters(a, 1000, 2000);
    EXPECT_TRUE(dialUp->StartStatistics(true, true, QString(), 0));
    EXPECT_EQ(dialUp->DUNA(), QStringList{"PPP"});
    EXPECT_EQ(dialUp->DUNA_Key, QStringLiteral("PPP"));
    EXPECT_EQ(dialUp->BytesXmit(), 0);
    // The speed is filled in by the first update, not by the start.
    EXPECT_EQ(dialUp->ConnectionSpeed(), 0);
    sim->setCounters(a, 1500, 2600);
    EXPECT_TRUE(dialUp->UpdateStatistics());
    EXPECT_EQ(dialUp->BytesXmit(), 500);
    EXPECT_EQ(dialUp->BytesRecv(), 600);
    EXPECT_EQ(dialUp->ConnectionSpeed(), 50666);

    // The adapter's counter went back: both start again from 0.
    sim->setCounters(a, 100, 2700);
    EXPECT_TRUE(dialUp->UpdateStatistics());
    EXPECT_EQ(dialUp->BytesXmit(), 0);
    EXPECT_EQ(dialUp->BytesRecv(), 0);
    sim->setCounters(a, 150, 2800);
    EXPECT_TRUE(dialUp->UpdateStatistics());
    EXPECT_EQ(dialUp->BytesXmit(), 50);
    EXPECT_EQ(dialUp->BytesRecv(), 100);

    // Between connections nothing can be read and the figures stay.
    sim->endConnection(a);
    EXPECT_FALSE(dialUp->UpdateStatistics());
    EXPECT_EQ(dialUp->BytesRecv(), 100);

    // A new connection counts from its own start, past 4 GiB.
    const uint64_t b = sim->startConnection(QStringLiteral("Praca"), ras::csConnected);
    // The first reading counts in full, since this connection began after statistics were started.
    // 6,000,000,000 doesn't fit in 32 bits.
    sim->setCounters(b, 300, 6'000'000'000ull);
    EXPECT_TRUE(dialUp->UpdateStatistics());
    EXPECT_EQ(dialUp->BytesXmit(), 300);
    EXPECT_EQ(dialUp->BytesRecv(), 6'000'000'000ll);
    // 1,000,000 bytes a second for 10 seconds adds 10,000,000.
    sim->setRate(b, 0, 1'000'000);
    clock.advanceMs(10'000);
    EXPECT_TRUE(dialUp->UpdateStatistics());
    EXPECT_EQ(dialUp->BytesRecv(), 6'010'000'000ll);

    dialUp->ResetCounters();
    EXPECT_EQ(dialUp->BytesRecv(), 0);
    EXPECT_EQ(dialUp->ConnectionSpeed(), 0);
    // Starts at 1 so that the 0 written on failure can be seen.
    uint32_t rate = 1;
    EXPECT_FALSE(dialUp->GetLineRate(0, QStringLiteral("ttyS0"), rate));
    EXPECT_EQ(rate, 0u);
}

TEST_F(DialUpTest, EntryDialogsGoToTheBackend) {
    QWidget form;
    TDialUp owned(&form, sim);
    owned.Entry = QStringLiteral("Dom");
    EXPECT_EQ(owned.CreateEntry(), 0);
    EXPECT_EQ(owned.EditEntry(), 0);
    // Only editing passes the entry's name on. Constructing the two components that share this
    // backend adds no call of its own.
    EXPECT_EQ(sim->calls, (QStringList{"createEntry", "editEntry(Dom)"}));
}

}  // namespace
