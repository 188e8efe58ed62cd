/*
 * Drives the simulated dial-up backend with scripts and a test clock, and checks what its callers
 * see at chosen moments. The backend asks the fixture's clock for the time, so a test reaches a
 * script's event by advancing that clock and then querying by entry name or handle. A handle of 0
 * stands for "no connection" throughout. The last test leaves the fixture's backend aside and
 * checks which backend is made from the environment variable and the setting.
 */
#include <gtest/gtest.h>

#include "common/QmvTestEnv.h"
#include "platform/RasLinux.h"
#include "platform/RasSimulated.h"

namespace {

class RasSimulatedTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        // The callback captures the fixture and reads its clock at each call, so a later advanceMs
        // is seen by the backend without telling it. The base SetUp runs first.
        sim = std::make_unique<ras::SimulatedRas>([this] { return clock.monotonicMs(); });
    }
    // Checks the return code along with the state: a found handle must give 0, and handle 0 must
    // be refused as invalid. The default status is what comes back in the second case.
    ras::ConnStatus status(const QString& entry) {
        ras::ConnStatus st;
        const uint64_t h = sim->connectionOf(entry);
        EXPECT_EQ(sim->connectStatus(h, st), h ? 0 : int(ras::errInvalidHandle));
        return st;
    }
    std::unique_ptr<ras::SimulatedRas> sim;
};

TEST_F(RasSimulatedTest, ExampleScriptOfTheReadme) {
    QString error;
    ASSERT_TRUE(sim->loadScript(QStringLiteral(QMV_TEST_SOURCE_DIR "/../../examples/symulacja-polaczen.ras"), &error))
        << error.toStdString();
    QStringList names;
    ASSERT_EQ(sim->enumEntries(names), 0);
    EXPECT_EQ(names, (QStringList{"Dom", "Praca"}));
    ras::DialParams dom, praca;
    sim->getDialParams(QStringLiteral("Dom"), dom);
    sim->getDialParams(QStringLiteral("Praca"), praca);
    EXPECT_TRUE(dom.passwordStored);
    EXPECT_FALSE(praca.passwordStored);
    EXPECT_EQ(dom.userName, QStringLiteral("jan"));

    // The moments add up from the load: at 4 s "Dom" has no connection yet, at 4 + 6 = 10 s it is
    // connected.
    clock.advanceMs(4000);
    EXPECT_EQ(sim->connectionOf(QStringLiteral("Dom")), 0u);
    clock.advanceMs(6000);  // 10 s
    EXPECT_EQ(status(QStringLiteral("Dom")).state, ras::csConnected);
    std::vector<ras::ConnInfo> conns;
    ASSERT_EQ(sim->enumConnections(conns), 0);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].deviceType, QStringLiteral("modem"));
    EXPECT_EQ(conns[0].deviceName, QStringLiteral("Modem 56000"));
    ras::IpInfo ip;
    EXPECT_EQ(sim->ipProjection(conns[0].handle, ip), 0);
    EXPECT_EQ(ip.clientIp, QStringLiteral("10.12.0.7"));

    clock.advanceMs(60000);  // 70 s: the counters were set
    ras::AdapterCounters c;
    ASSERT_TRUE(sim->readCounters(QStringLiteral("PPP"), c));
    EXPECT_EQ(c.sent, 21000u);
    EXPECT_EQ(c.received, 300000u);
    EXPECT_EQ(c.speedBps, 50666u);
    // Ten seconds after the set value the count has grown from 300000 to 309000, so received bytes
    // run on at 900 a second between events.
    clock.advanceMs(10000);  // 80 s
    ASSERT_TRUE(sim->readCounters(QStringLiteral("PPP"), c));
    EXPECT_EQ(c.received, 309000u);

    clock.advanceMs(110000);  // 190 s
    EXPECT_EQ(status(QStringLiteral("Dom")).state, ras::csDisconnected);
    EXPECT_FALSE(sim->readCounters(QStringLiteral("PPP"), c));
    // At 191 s even the name lookup finds nothing: the connection is gone one second after it was
    // seen disconnected.
    clock.advanceMs(1000);
    EXPECT_EQ(sim->connectionOf(QStringLiteral("Dom")), 0u);

    // Dialing "Praca" ends in error 691.
    std::vector<std::pair<int, int>> progress;
    uint64_t h = 0;
    ASSERT_EQ(sim->dial(QStringLiteral("Praca"), h, [&](int32_t s, int32_t e) { progress.emplace_back(s, e); }), 0);
    clock.advanceMs(7000);
    // Delivers the progress that fell due in those 7 s before the list is compared. The callback
    // holds references to locals of this test, so they must outlive the dialing.
    sim->advance();
    // Each pair is state and error. State 5 is reported twice, first clean and then with 691, and
    // the closing state still carries the error.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}, {5, 0}, {5, 691}, {8193, 691}}));
    EXPECT_EQ(sim->connectionOf(QStringLiteral("Praca")), 0u);
}

TEST_F(RasSimulatedTest, ScriptErrorsNameTheLine) {
    const struct {
        const char* script;
        const char16_t* error;
    } cases[] = {
        {"entry Dom\nfoo bar", u"Scenariusz połączeń, wiersz 2: nieznane polecenie \"foo\"."},
        {"entry", u"Scenariusz połączeń, wiersz 1: brak nazwy połączenia."},
        {"entry Dom\nentry Dom", u"Scenariusz połączeń, wiersz 2: połączenie \"Dom\" opisano dwa razy."},
        {"entry Dom kolor=zielony", u"Scenariusz połączeń, wiersz 1: zła opcja \"kolor=zielony\"."},
        {"entry Dom password=może", u"Scenariusz połączeń, wiersz 1: zła opcja \"password=może\"."},
        {"at -1 Dom state 0", u"Scenariusz połączeń, wiersz 1: zły czas \"-1\"."},
        {"at 1,5 Dom state 0", u"Scenariusz połączeń, wiersz 1: zły czas \"1,5\"."},
        {"at 1 Dom state nijaki", u"Scenariusz połączeń, wiersz 1: zła wartość \"nijaki\"."},
        {"at 1 Dom state 5 error=x", u"Scenariusz połączeń, wiersz 1: zła wartość \"error=x\"."},
        {"at 1 Dom bytes 5 -1", u"Scenariusz połączeń, wiersz 1: zła wartość \"-1\"."},
        {"at 1 Dom fly", u"Scenariusz połączeń, wiersz 1: nieznane zdarzenie \"fly\"."},
        {"at 1 Dom", u"Scenariusz połączeń, wiersz 1: brak zdarzenia."},
        {"dial 1 Nikt state 0", u"Scenariusz połączeń, wiersz 1: połączenie \"Nikt\" nie ma wiersza entry."},
        {"entry \"Dom", u"Scenariusz połączeń, wiersz 1: niedomknięty cudzysłów."},
    };
    // Each script gets a backend of its own, so an entry left by one case cannot hide or cause a
    // failure in the next. The whole message is compared, with lines counted from 1: "foo" on the
    // second line gives "wiersz 2".
    for (const auto& c : cases) {
        ras::SimulatedRas s([this] { return clock.monotonicMs(); });
        QString error;
        EXPECT_FALSE(s.parseScript(QString::fromUtf8(c.script), &error)) << c.script;
        EXPECT_EQ(error, QString::fromUtf16(c.error));
        QStringList names;
        s.enumEntries(names);
        EXPECT_TRUE(names.isEmpty()) << c.script;  // nothing of a bad script is taken
    }
    QString error;
    // A file that cannot be read gives a message with its path and no line number.
    EXPECT_FALSE(sim->loadScript(env->root() + "/brak.ras", &error));
    EXPECT_EQ(error, QStringLiteral("Scenariusz %1: nie mogę odczytać pliku.").arg(env->root() + "/brak.ras"));
}

TEST_F(RasSimulatedTest, QuotedNamesCommentsAndConnectionsAfterGone) {
    // In a raw string the backslashes reach the parser as written, so the script's own \" escape
    // is what is tested. The text also starts with an empty line.
    ASSERT_TRUE(sim->parseScript(QStringLiteral(R"(
# comment
entry "Mój \"dom\"" phone=12 devicename="Modem  V.90"   # trailing comment
at 1 "Mój \"dom\"" state connected
at 2 "Mój \"dom\"" gone
at 3 "Mój \"dom\"" state opening
)")));
    const QString name = QStringLiteral("Mój \"dom\"");
    clock.advanceMs(1000);
    const uint64_t first = sim->connectionOf(name);
    EXPECT_NE(first, 0u);
    clock.advanceMs(1000);
    EXPECT_EQ(sim->connectionOf(name), 0u);
    clock.advanceMs(1000);
    const uint64_t second = sim->connectionOf(name);
    EXPECT_NE(second, 0u);
    // A connection that comes after "gone" has a new handle, so an old handle cannot be taken for
    // it.
    EXPECT_NE(second, first);
    std::vector<ras::ConnInfo> conns;
    sim->enumConnections(conns);
    ASSERT_EQ(conns.size(), 1u);
    // Both spaces inside the quoted device name are kept.
    EXPECT_EQ(conns[0].deviceName, QStringLiteral("Modem  V.90"));
}

TEST_F(RasSimulatedTest, HangUpDropsWhatTheScriptStillHadForTheConnection) {
    ASSERT_TRUE(sim->parseScript(QStringLiteral(R"(
entry Dom
at 1 Dom state connected
at 5 Dom state 5
at 6 Dom gone
at 8 Dom state opening
)")));
    clock.advanceMs(2000);
    const uint64_t h = sim->connectionOf(QStringLiteral("Dom"));
    ASSERT_NE(h, 0u);
    EXPECT_EQ(sim->hangUp(h), 0);
    // The handle dies with the first hang-up; a second one is refused.
    EXPECT_EQ(sim->hangUp(h), int(ras::errInvalidHandle));
    // The clock now stands at 6 s, past both "state 5" and "gone" of the connection that was hung
    // up.
    clock.advanceMs(4000);
    EXPECT_EQ(sim->connectionOf(QStringLiteral("Dom")), 0u);  // its "state 5" did not bring it back
    clock.advanceMs(2000);
    EXPECT_NE(sim->connectionOf(QStringLiteral("Dom")), 0u);  // the next connection of the script
    // Dialing an entry that is connected is refused.
    uint64_t d = 0;
    EXPECT_EQ(sim->dial(QStringLiteral("Dom"), d, {}), int(ras::errPortAlreadyOpen));
    EXPECT_EQ(sim->dial(QStringLiteral("Nikt"), d, {}), int(ras::errCannotFindPhonebookEntry));
}

TEST_F(RasSimulatedTest, BackendChoiceFromEnvironmentOrSetting) {
    // A null array means the variable was unset, which differs from set but empty; the end of the
    // test restores whichever it was.
    const QByteArray oldScript = qgetenv(ras::kScriptVariable);
    const QString script = writeFile(env->root() + "/s.ras", "entry Dom\n");
    const QString bad = writeFile(env->root() + "/zly.ras", "entry\n");

    qunsetenv(ras::kScriptVariable);
    QString problem;
    auto b = ras::CreateRasBackend(QString(), ras::SteadyMs, &problem);
    EXPECT_NE(dynamic_cast<ras::LinuxRas*>(b.get()), nullptr);
    // With the variable unset, the setting's script decides.
    b = ras::CreateRasBackend(script, ras::SteadyMs, &problem);
    EXPECT_NE(dynamic_cast<ras::SimulatedRas*>(b.get()), nullptr);
    EXPECT_TRUE(problem.isEmpty());

    qputenv(ras::kScriptVariable, QFile::encodeName(script));
    // The setting names the faulty script here, so a simulated backend can only have come from the
    // variable.
    b = ras::CreateRasBackend(bad, ras::SteadyMs, &problem);  // the variable wins
    EXPECT_NE(dynamic_cast<ras::SimulatedRas*>(b.get()), nullptr);

    qputenv(ras::kScriptVariable, QFile::encodeName(bad));
    // A script that cannot be parsed leaves the Linux backend in use and the reason in problem,
    // with the script's path set before the line number.
    b = ras::CreateRasBackend(QString(), ras::SteadyMs, &problem);
    EXPECT_NE(dynamic_cast<ras::LinuxRas*>(b.get()), nullptr);
    EXPECT_EQ(problem, QStringLiteral("Scenariusz %1, wiersz 1: brak nazwy połączenia.").arg(bad));

    if (oldScript.isNull()) qunsetenv(ras::kScriptVariable);
    else qputenv(ras::kScriptVariable, oldScript);
}

}  // namespace
