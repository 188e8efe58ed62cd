/*
 * Runs the Linux dial-up backend against a made-up file tree, where processes, pid files,
 * interfaces and peers are plain files that tests write and alter between calls. The fixture's
 * options carry hooks that replace signal sending and address lookup; tests adjust them, then
 * build a backend. They poll enumConnections and connectStatus and compare states, errors and
 * recorded signals. Dialing starts small shell scripts in place of pppd, and since these run on
 * their own, their effects are waited for. The last part checks real signal dispositions in
 * started children and in a forked one.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QProcess>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <functional>

#include "common/NoHang.h"
#include "common/QmvTestEnv.h"
#include "platform/QmvSignals.h"
#include "platform/RasLinux.h"

namespace {

// A fixture tree: peers, processes, pid files and interfaces under one root.
class RasLinuxTest : public QmvTest {
protected:
    void SetUp() override {
        QmvTest::SetUp();
        // The root ends in a slash because the paths are made by plain joining, as in root +
        // "proc/100/". The peers folder is left out here on purpose of the tests that begin
        // without one.
        root = env->root() + "/sys-root/";
        QDir().mkpath(root + "proc");
        QDir().mkpath(root + "run");
        options.root = root;
        // The hooks hold the fixture itself, so a test can change signalAnswer or addresses after
        // the backend is built and the next call sees the new value.
        options.sendSignal = [this](int pid, int sig) {
            sentSignals.emplace_back(pid, sig);
            return signalAnswer;
        };
        options.interfaceAddresses = [this](const QString& ifname, ras::IpInfo& out) {
            if (!addresses.contains(ifname)) return false;
            out = addresses[ifname];
            return true;
        };
    }
    void peer(const QString& name, const QByteArray& text) { writeFile(root + "etc/ppp/peers/" + name, text); }
    // Writes the three proc files that describe one process, in the kernel's form: cmdline has a
    // NUL after every argument, the last one too, and the start time is field 22 of stat. Pid and
    // start time together make up the handle, so a reused pid with another start is another
    // process.
    void proc(int pid, const QByteArray& comm, const QList<QByteArray>& args, uint64_t start) {
        const QString d = root + QStringLiteral("proc/%1/").arg(pid);
        writeFile(d + "comm", comm + "\n");
        writeFile(d + "cmdline", args.join('\0') + '\0');
        writeFile(d + "stat", QStringLiteral("%1 (%2) S 1 %1 %1 0 -1 4194624 0 0 0 0 0 0 0 0 20 0 1 0 %3 12345 67 0\n")
                                  .arg(pid)
                                  .arg(QString::fromLatin1(comm))
                                  .arg(start)
                                  .toLatin1());
    }
    void pppd(int pid, const QByteArray& peerName, uint64_t start = 5000) {
        proc(pid, "pppd", {"/usr/sbin/pppd", "call", peerName}, start);
    }
    // The flags are the kernel's hexadecimal interface flags, whose lowest bit means up: 0x1090
    // has it clear, 0x10d1 has it set. The ifindex later comes back as the instance of the
    // counters.
    void iface(const QString& name, const char* flags, int ifindex, uint64_t tx = 0, uint64_t rx = 0) {
        const QString d = root + "sys/class/net/" + name + "/";
        writeFile(d + "flags", QByteArray(flags) + "\n");
        writeFile(d + "ifindex", QByteArray::number(ifindex) + "\n");
        writeFile(d + "statistics/tx_bytes", QByteArray::number(qulonglong(tx)) + "\n");
        writeFile(d + "statistics/rx_bytes", QByteArray::number(qulonglong(rx)) + "\n");
    }
    // Builds a separate backend from the options as they stand, so a test sets its program paths
    // and hooks before calling this.
    std::unique_ptr<ras::LinuxRas> backend() { return std::make_unique<ras::LinuxRas>(options); }
    // Checks the return code against the expected one and hands back the status. When an error is
    // expected, the check of the code is the whole point and the callers drop the result.
    ras::ConnStatus status(ras::LinuxRas& b, uint64_t h, int expected = 0) {
        ras::ConnStatus st;
        EXPECT_EQ(b.connectStatus(h, st), expected);
        return st;
    }
    // A stand-in for pppd that records its arguments, one a line, and ends with `exitCode`.
    QString fakeProgram(int exitCode) {
        // Set here so that recordedArgs knows where to look; every fake program of one test writes
        // to this same file, and each run overwrites what the last one left.
        argsFile = env->root() + "/args.txt";
        // QString::arg replaces only numbered markers, so the %s meant for printf stays in the
        // script while %1 and %2 become the file and the exit code. Run without arguments, this
        // printf still writes one newline.
        const QString p = writeFile(env->root() + QStringLiteral("/fake-pppd-%1").arg(exitCode),
                                    QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\nexit %2\n")
                                        .arg(argsFile)
                                        .arg(exitCode)
                                        .toUtf8());
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return p;
    }
    // Only one trailing newline is cut, so "call\ndom\n" gives two items and not a third empty
    // one. An empty text gives a list holding one empty string, which differs from an empty list.
    QStringList recordedArgs() {
        QString text = QString::fromUtf8(readFile(argsFile));
        if (text.endsWith(u'\n')) text.chop(1);
        return text.split(u'\n');
    }

    QString root;
    ras::LinuxRasOptions options;
    // Pid and signal of each request made through the hook, in order; they are recorded even when
    // signalAnswer makes the request fail.
    std::vector<std::pair<int, int>> sentSignals;
    // What the signal hook answers: 0 for success, otherwise an errno such as EPERM.
    int signalAnswer = 0;
    QMap<QString, ras::IpInfo> addresses;
    QString argsFile;
};

TEST_F(RasLinuxTest, EntriesAreThePeersThatArePlainSafeFiles) {
    auto b = backend();
    // The list starts with a stray name to show that the call replaces old content, even when it
    // finds nothing.
    QStringList names{"x"};
    EXPECT_EQ(b->enumEntries(names), 0);  // no peers folder: no entries, no error
    EXPECT_TRUE(names.isEmpty());
    for (const char* n : {"provider", "Dom", ".hidden", "dom~", "dom.bak", "dom.dpkg-old", "dom.orig", "-evil", "..x"})
        peer(QString::fromLatin1(n), "noauth\n");
    // A folder among the peers is no entry. Of the names above, those with a leading dot or dash
    // and the backup copies are dropped too, and the two left come back sorted, not in the order
    // of writing.
    QDir().mkpath(root + "etc/ppp/peers/katalog");
    EXPECT_EQ(b->enumEntries(names), 0);
    EXPECT_EQ(names, (QStringList{"Dom", "provider"}));
}

// What could not be read of the peers is kept, with the errno met and the group that may read
// it as the file system tells (its permission bits allowing). The refusals are those of a user
// outside the group, brought by the opener (root meets none).
TEST_F(RasLinuxTest, PeersThatCannotBeReadAreToldWithTheGroupThatMayReadThem) {
    const group* dialout = ::getgrnam("dialout");
    const QString folder = root + "etc/ppp/peers";
    // Giving files to another group needs root, but root can open them whatever their mode; that
    // is why the refusals below come from the opener while the owners and modes are real.
    if (!dialout || ::geteuid() != 0) GTEST_SKIP() << "needs the group dialout and the right to give it";
    const gid_t gDialout = dialout->gr_gid;
    QSet<QByteArray> odmowa;  // refused with EACCES
    int bladFolderu = 0;       // another errno for the folder
    // Stands in for open() on the folder as well as on single peers. It sets errno before
    // returning -1, since the reported error is taken from there; a path in the refused set gives
    // EACCES ahead of the other folder error.
    options.openPath = [&](const QByteArray& p, int flags) {
        if (odmowa.contains(p) || (bladFolderu && p == QFile::encodeName(folder))) {
            errno = odmowa.contains(p) ? EACCES : bladFolderu;
            return -1;
        }
        return ::open(p.constData(), flags);
    };
    // The access report belongs to the latest listing, so it is fetched right after
    // enumConnections' counterpart for entries has run. The names start with a stray item, which a
    // refused listing must also clear.
    const auto dostep = [](ras::LinuxRas& b, QStringList& names) {
        names = {"x"};
        const int kod = b.enumEntries(names);
        return std::pair{kod, b.phoneBookAccess()};
    };
    auto b = backend();
    QStringList names;

    // No folder, then an empty one: nothing refused.
    auto [kod, a] = dostep(*b, names);
    // A missing folder is the state of a machine with no peers, so it gives code 0 and no refusal,
    // yet the report still carries the folder's path.
    EXPECT_EQ(kod, 0);
    EXPECT_TRUE(names.isEmpty());
    EXPECT_EQ(a.folder, folder);
    EXPECT_FALSE(a.refused());
    ASSERT_TRUE(QDir().mkpath(folder));
    std::tie(kod, a) = dostep(*b, names);
    EXPECT_EQ(kod, 0);
    EXPECT_FALSE(a.refused());

    // The folder refused: its group, when its bits let the group list it.
    peer("dom", "connect \"chat '' ATDT0202122 CONNECT ''\"\n");
    peer("praca", "connect \"chat '' ATDT0209876 CONNECT ''\"\n");
    odmowa << QFile::encodeName(folder);
    // Naming the group needs its permission bits: 02750 gives it read and search, so dialout is
    // named, while 0700 gives it nothing and the name stays empty. The third gid is chosen to have
    // no group name, and the answer then falls back to dip.
    const struct {
        gid_t gid;
        mode_t mode;
        const char* grupa;
    } foldery[] = {{gDialout, 02750, "dialout"}, {gDialout, 0700, ""}, {gid_t(4242424), 0750, "dip"}};
    for (const auto& f : foldery) {
        SCOPED_TRACE(f.grupa);
        // A uid of -1 leaves the owner as it is and changes the group alone.
        ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), uid_t(-1), f.gid), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), f.mode), 0);
        std::tie(kod, a) = dostep(*b, names);
        EXPECT_EQ(kod, int(ras::errAccessDenied));
        EXPECT_TRUE(names.isEmpty());
        EXPECT_EQ(a.folder, folder);
        EXPECT_EQ(a.folderError, EACCES);
        EXPECT_TRUE(a.unreadable.isEmpty());
        EXPECT_EQ(a.group, QString::fromLatin1(f.grupa));
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);

    // The folder read, one peer refused: it stays an entry, its number unknown, the other read.
    odmowa = {QFile::encodeName(folder + "/praca")};
    // The refused set now holds just this peer, so the folder opens again. For a file the group's
    // read bit is enough, and mode 0640 has it, so dialout is named below.
    ASSERT_EQ(::chown(QFile::encodeName(folder + "/praca").constData(), uid_t(-1), gDialout), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/praca").constData(), 0640), 0);
    std::tie(kod, a) = dostep(*b, names);
    EXPECT_EQ(kod, 0);
    EXPECT_EQ(names, (QStringList{"dom", "praca"}));
    EXPECT_EQ(a.folderError, 0);
    EXPECT_EQ(a.unreadable, QStringList{"praca"});
    EXPECT_EQ(a.entryError, EACCES);
    EXPECT_EQ(a.group, QStringLiteral("dialout"));
    QString number = "x";
    // A number that cannot be read is an empty answer with code 0, not an error; getDialParams on
    // the same peer does fail, because its user and password state would otherwise be made up.
    EXPECT_EQ(b->entryPhoneNumber(QStringLiteral("praca"), number), 0);
    EXPECT_EQ(number, QString());
    EXPECT_EQ(b->entryPhoneNumber(QStringLiteral("dom"), number), 0);
    EXPECT_EQ(number, QStringLiteral("0202122"));
    // Asked for alone, the refused peer says the same; its user and password cannot be told.
    const ras::PhoneBookAccess wpis = b->entryAccess(QStringLiteral("praca"));
    EXPECT_TRUE(wpis.refused());
    EXPECT_EQ(wpis.folder, folder);
    EXPECT_EQ(wpis.unreadable, QStringList{"praca"});
    EXPECT_EQ(wpis.entryError, EACCES);
    EXPECT_EQ(wpis.group, QStringLiteral("dialout"));
    ras::DialParams parametry;
    EXPECT_EQ(b->getDialParams(QStringLiteral("praca"), parametry), int(ras::errAccessDenied));
    EXPECT_FALSE(b->entryAccess(QStringLiteral("dom")).refused());
    // A peer that does not exist is not a refusal: nothing was there to be read.
    EXPECT_FALSE(b->entryAccess(QStringLiteral("nie-ma")).refused());
    EXPECT_EQ(b->getDialParams(QStringLiteral("dom"), parametry), 0);

    // Both refused, a group without read access to them.
    odmowa << QFile::encodeName(folder + "/dom");
    // Mode 0600 gives the group of dom no access. Dialout would still open praca, but not both
    // peers, so no group is named for the pair.
    ASSERT_EQ(::chmod(QFile::encodeName(folder + "/dom").constData(), 0600), 0);
    std::tie(kod, a) = dostep(*b, names);
    EXPECT_EQ(names, (QStringList{"dom", "praca"}));
    EXPECT_EQ(a.unreadable, (QStringList{"dom", "praca"}));
    EXPECT_EQ(a.group, QString());

    // Another failure of the folder: no group to name. Then all is readable again.
    odmowa.clear();
    bladFolderu = EIO;
    std::tie(kod, a) = dostep(*b, names);
    // An I/O error is a general failure, not a denial, since no membership of a group would cure
    // it; the errno itself is still kept in folderError.
    EXPECT_EQ(kod, int(ras::errGenFailure));
    EXPECT_EQ(a.folderError, EIO);
    EXPECT_EQ(a.group, QString());
    bladFolderu = 0;
    std::tie(kod, a) = dostep(*b, names);
    EXPECT_EQ(kod, 0);
    EXPECT_FALSE(a.refused());
    EXPECT_EQ(names.size(), 2);
}

TEST_F(RasLinuxTest, PhoneNumberFromTheChatCommandOrScript) {
    writeFile(root + "etc/chatscripts/dom", "ABORT BUSY\n'' ATZ\nOK ATDT0202122\nCONNECT ''\n");
    writeFile(root + "etc/chatscripts/gsm", "'' AT\nOK 'ATD\\T'\nCONNECT ''\n");
    // The number follows the dial command, with its tone or pulse letter removed: ATDP0209876
    // gives 0209876. In the gsm script \T stands for the value of -T, here *99#. A peer with no
    // chat command, or with a script path that climbs through "..", gives an empty number and
    // still code 0.
    const struct {
        const char* name;
        const char* text;
        const char* number;
    } cases[] = {
        {"t-arg", "connect \"/usr/sbin/chat -v -f /etc/chatscripts/gsm -T *99#\"\n", "*99#"},
        {"chatfile", "# modem\n/dev/ttyS0 115200\nconnect '/usr/sbin/chat -v -f /etc/chatscripts/dom'\n", "0202122"},
        {"inline", "connect \"chat -v '' ATZ OK ATDP0209876 CONNECT ''\"\n", "0209876"},
        {"pppoe", "plugin rp-pppoe.so\nnic-eth0\nuser \"jan@isp\"\n", ""},
        {"outside", "connect \"chat -f /etc/../../../etc/chatscripts/dom\"\n", ""},
    };
    auto b = backend();
    for (const auto& c : cases) {
        peer(QString::fromLatin1(c.name), c.text);
        QString number = "x";
        EXPECT_EQ(b->entryPhoneNumber(QString::fromLatin1(c.name), number), 0) << c.name;
        EXPECT_EQ(number, QString::fromUtf8(c.number)) << c.name;
    }
    QString number;
    // A missing peer and a name holding a slash get the same answer, so a name cannot lead out of
    // the peers folder.
    EXPECT_EQ(b->entryPhoneNumber(QStringLiteral("brak"), number), int(ras::errCannotFindPhonebookEntry));
    EXPECT_EQ(b->entryPhoneNumber(QStringLiteral("../chatscripts/dom"), number), int(ras::errCannotFindPhonebookEntry));
}

// A chat script is read only when it is a regular file at its name: a FIFO there never hangs
// the look for the number, a link is not followed, and another user's file is not taken.
TEST_F(RasLinuxTest, AChatScriptThatIsNoFileIsNeverWaitedOn) {
    writeFile(root + "etc/chatscripts/dom", "'' ATZ\nOK ATDT0202122\nCONNECT ''\n");
    const QString fifo = root + "etc/chatscripts/fifo";
    // Opening a FIFO for reading normally waits until someone opens it for writing, and nobody
    // does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    ASSERT_TRUE(QFile::link(root + "etc/chatscripts/dom", root + "etc/chatscripts/link"));
    const QString foreign = writeFile(root + "etc/chatscripts/obcy", "'' ATZ\nOK ATDT0207777\nCONNECT ''\n");
    const bool root0 = ::geteuid() == 0;
    if (root0) {
        // Only root can give a file away, so without root this case is skipped in the loop below.
        ASSERT_EQ(::chown(QFile::encodeName(foreign).constData(), 65534, 65534), 0);
    }
    auto b = backend();
    for (const char* name : {"fifo", "link", "obcy"}) {
        SCOPED_TRACE(name);
        if (!root0 && QByteArray(name) == "obcy") continue;
        peer(QString::fromLatin1(name), "connect '/usr/sbin/chat -v -f /etc/chatscripts/" + QByteArray(name) + "'\n");
        QString number = QStringLiteral("x");
        // Starts at -1, so a call that did not finish cannot pass for one that returned 0.
        int rc = -1;
        EXPECT_TRUE(nohang::finishesInTime([&] { rc = b->entryPhoneNumber(QString::fromLatin1(name), number); }))
            << "the look hung";
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(number, QString());
    }
    // The control case: this is the very script the link pointed to, and under its own name it
    // yields the number. The empty answers above therefore come from what the files are, not from
    // what they say.
    peer(QStringLiteral("dom"), "connect '/usr/sbin/chat -v -f /etc/chatscripts/dom'\n");
    QString number;
    EXPECT_EQ(b->entryPhoneNumber(QStringLiteral("dom"), number), 0);
    EXPECT_EQ(number, QStringLiteral("0202122"));
}

TEST_F(RasLinuxTest, OnlyWhetherAPasswordIsSetIsTold) {
    peer("dom", "user jan # the secret is in pap-secrets\n/dev/ttyUSB0\n");
    peer("inline", "user \"anna\"\npassword \"tajne haslo\"\n");
    peer("bez", "noauth\nttyS1\n");
    auto b = backend();
    ras::DialParams p;
    // A user line alone: pppd looks the secret up in its secrets files, which may hold it or not.
    ASSERT_EQ(b->getDialParams(QStringLiteral("dom"), p), 0);
    // The same structure is used for all three peers, so each call must reset what the one before
    // it set: after inline has stored a password, bez has to read false again.
    EXPECT_EQ(p.userName, QStringLiteral("jan"));
    EXPECT_FALSE(p.passwordStored);
    EXPECT_TRUE(p.secretElsewhere);
    ASSERT_EQ(b->getDialParams(QStringLiteral("inline"), p), 0);
    EXPECT_EQ(p.userName, QStringLiteral("anna"));
    EXPECT_TRUE(p.passwordStored);
    EXPECT_FALSE(p.secretElsewhere);
    ASSERT_EQ(b->getDialParams(QStringLiteral("bez"), p), 0);
    EXPECT_EQ(p.userName, QString());
    EXPECT_FALSE(p.passwordStored);
    EXPECT_FALSE(p.secretElsewhere);
    // The backend only reads peer files, so changing the password or the user is refused even for
    // a peer that exists.
    EXPECT_EQ(b->setPassword(QStringLiteral("dom"), QStringLiteral("x")), int(ras::errNotSupported));
    EXPECT_EQ(b->setUserName(QStringLiteral("dom"), QStringLiteral("x")), int(ras::errNotSupported));
    EXPECT_EQ(b->getDialParams(QStringLiteral("nie"), p), int(ras::errCannotFindPhonebookEntry));

    // A bare device word such as ttyS1 is completed to its path under /dev.
    const ras::PeerOptions o = ras::ParsePeerOptions("user anna\npassword \"tajne haslo\"\nttyS1\n");
    EXPECT_TRUE(o.hasPasswordOption);
    EXPECT_EQ(o.deviceName, QStringLiteral("/dev/ttyS1"));
}

TEST_F(RasLinuxTest, ConnectionsAndTheirStates) {
    peer("dom", "/dev/ttyS0\nuser jan\n");
    peer("dsl", "plugin rp-pppoe.so\nnic-eth0\nuser \"x@isp\"\n");
    peer("gsm", "/dev/ttyUSB0\n");
    pppd(100, "dom", 1000);                                   // dialing: no interface yet
    pppd(200, "dsl", 2000);                                   // interface there, not up
    // The file's name gives the interface and its content the pid, which joins process 200 to
    // ppp0.
    writeFile(root + "run/ppp0.pid", "200\n");
    iface("ppp0", "0x1090", 7);
    pppd(300, "gsm", 3000);                                   // up, pid file of a linkname
    // With a linkname the file's name does not say which interface it is, so that comes from the
    // second line, ppp1.
    writeFile(root + "run/ppp-gsm.pid", "300\nppp1\n");
    iface("ppp1", "0x10d1", 8);
    proc(400, "pppd", {"/usr/sbin/pppd", "/dev/ttyS3", "115200"}, 4000);  // not called for a peer
    proc(500, "bash", {"pppd", "call", "dom"}, 5000);          // not pppd
    proc(600, "pppd", {"pppd", "call", "../../etc/passwd"}, 6000);  // no such peer name

    auto b = backend();
    std::vector<ras::ConnInfo> conns;
    ASSERT_EQ(b->enumConnections(conns), 0);
    ASSERT_EQ(conns.size(), 3u);
    // Keyed by peer name, so the checks below do not depend on the order of the list.
    std::map<QString, ras::ConnInfo> by;
    for (const auto& c : conns) by[c.entryName] = c;
    EXPECT_EQ(by["dom"].handle, ras::LinuxRas::processHandle(100, 1000));
    EXPECT_EQ(by["dom"].deviceType, QStringLiteral("modem"));
    EXPECT_EQ(by["dom"].deviceName, QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(by["dsl"].deviceType, QStringLiteral("PPPoE"));
    EXPECT_EQ(by["dsl"].deviceName, QStringLiteral("eth0"));
    // The state is worked out from what exists: no interface yet means the device is still being
    // connected, an interface that is not up means authentication, and one that is up means
    // connected.
    EXPECT_EQ(status(*b, by["dom"].handle).state, ras::csConnectDevice);
    EXPECT_EQ(status(*b, by["dsl"].handle).state, ras::csAuthenticate);
    EXPECT_EQ(status(*b, by["gsm"].handle).state, ras::csConnected);

    ras::IpInfo ip;
    // Connected is not enough for an address: the hook knows none for ppp1 until the next line
    // adds it, and until then the projection counts as incomplete.
    EXPECT_EQ(b->ipProjection(by["gsm"].handle, ip), int(ras::errProjectionNotComplete));
    addresses["ppp1"] = {QStringLiteral("10.64.1.2"), QStringLiteral("10.64.0.1")};
    EXPECT_EQ(b->ipProjection(by["gsm"].handle, ip), 0);
    EXPECT_EQ(ip.clientIp, QStringLiteral("10.64.1.2"));
    EXPECT_EQ(ip.serverIp, QStringLiteral("10.64.0.1"));
    // This process has no interface, so there is nothing to look an address up for.
    EXPECT_EQ(b->ipProjection(by["dom"].handle, ip), int(ras::errProjectionNotComplete));

    // The link comes up; then pppd ends and its pid goes to another pppd.
    writeFile(root + "sys/class/net/ppp0/flags", "0x10d1\n");
    EXPECT_EQ(status(*b, by["dsl"].handle).state, ras::csConnected);
    // Same pid and same peer, but the start time goes from 2000 to 9000, so the old handle must no
    // longer match.
    pppd(200, "dsl", 9000);
    status(*b, by["dsl"].handle, ras::errInvalidHandle);
    EXPECT_EQ(b->hangUp(by["dsl"].handle), int(ras::errInvalidHandle));
    QDir(root + "proc/100").removeRecursively();
    status(*b, by["dom"].handle, ras::errInvalidHandle);
    // The refused hang-up above sent nothing, so the new owner of the pid was left alone.
    EXPECT_TRUE(sentSignals.empty());
}

TEST_F(RasLinuxTest, ProcessThatBecomesPppdIsFoundWithinAFewPasses) {
    peer("dom", "/dev/ttyS0\n");
    peer("gsm", "/dev/ttyUSB0\n");
    // Sixteen shells that the first pass looks at and finds not to be pppd. When two of them
    // change below, pid and start stay the same, so those alone cannot show the change.
    for (int pid = 100; pid < 116; ++pid) proc(pid, "sh", {"/bin/sh", "/usr/bin/pon"}, 1000);
    auto b = backend();
    std::vector<ras::ConnInfo> conns;
    b->enumConnections(conns);
    EXPECT_TRUE(conns.empty());
    // pon execs pppd: same pid, same start.
    pppd(105, "dom", 1000);
    pppd(106, "gsm", 1000);
    writeFile(root + "run/ppp0.pid", "106\n");  // a pid file names it: seen at once
    iface("ppp0", "0x1090", 4);
    b->enumConnections(conns);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].entryName, QStringLiteral("gsm"));
    // Counts from the pass that found gsm. The loop gives up at 20 so a failure ends the test,
    // while the accepted limit, checked after it, is 8.
    int passes = 1;
    while (conns.size() < 2 && passes < 20) {
        b->enumConnections(conns);
        ++passes;
    }
    EXPECT_EQ(conns.size(), 2u);
    EXPECT_LE(passes, 8);
}

// With no pid file, no ppp interface and no pppd known, polls leave the processes alone until
// something happens in the folders: a dialing pppd is found from its device lock, a
// connected one at once from its pid file.
TEST_F(RasLinuxTest, QuietPollsLookAtTheProcessesOnlyAfterAnEvent) {
    peer("dom", "/dev/ttyS0\n");
    peer("gsm", "/dev/ttyUSB0\n");
    proc(100, "sh", {"/bin/sh", "/usr/bin/pon", "dom"}, 1000);
    auto b = backend();
    std::vector<ras::ConnInfo> conns;
    b->enumConnections(conns);
    EXPECT_TRUE(conns.empty());
    pppd(100, "dom", 1000);  // pon became pppd, which dials: no pid file, no interface yet
    // Forty polls is well beyond the 8 passes within which a changed process must be found when
    // the backend is looking, so an empty list here shows that it is not looking.
    for (int polls = 0; polls < 40; ++polls) {
        b->enumConnections(conns);
        ASSERT_TRUE(conns.empty()) << "poll " << polls << " looked without an event";
    }
    // The new file in run/lock is the event that sends the next poll back to the processes. It
    // holds the pid padded to ten characters, the usual form of such locks.
    writeFile(root + "run/lock/LCK..ttyS0", "       100\n");
    b->enumConnections(conns);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].entryName, QStringLiteral("dom"));
    // Known now: every poll looks, and sees it end.
    QDir(root + "proc/100").removeRecursively();
    b->enumConnections(conns);
    EXPECT_TRUE(conns.empty());

    // With the one known pppd gone, the polls are quiet again, so the second connection has to be
    // noticed through its pid file.
    for (int i = 0; i < 3; ++i) b->enumConnections(conns);
    pppd(200, "gsm", 2000);
    writeFile(root + "run/ppp0.pid", "200\n");
    b->enumConnections(conns);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].entryName, QStringLiteral("gsm"));
}

// The folders watched may be made after the watcher starts.
TEST_F(RasLinuxTest, AnInterfaceInAFolderMadeLaterIsSeen) {
    peer("dom", "/dev/ttyS0\n");
    auto b = backend();
    std::vector<ras::ConnInfo> conns;
    // These polls run while run/pppd and the interface folder do not exist yet, so whatever
    // watches them must pick them up once they appear.
    for (int i = 0; i < 3; ++i) b->enumConnections(conns);
    EXPECT_TRUE(conns.empty());
    pppd(100, "dom", 1000);
    // Folder and file appear together, so the file may already be there when the folder is first
    // noticed.
    writeFile(root + "run/pppd/ppp0.pid", "100\n");
    iface("ppp0", "0x1091", 7);
    b->enumConnections(conns);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].entryName, QStringLiteral("dom"));
}

TEST_F(RasLinuxTest, HangUpSignalsOnlyTheVerifiedPppd) {
    peer("dom", "/dev/ttyS0\n");
    pppd(100, "dom", 1000);
    auto b = backend();
    // The handle is worked out from pid and start time, with no listing before it: hangUp checks
    // the process itself when it is called.
    const uint64_t h = ras::LinuxRas::processHandle(100, 1000);
    EXPECT_EQ(b->hangUp(h), 0);
    EXPECT_EQ(sentSignals, (std::vector<std::pair<int, int>>{{100, SIGTERM}}));
    signalAnswer = EPERM;
    EXPECT_EQ(b->hangUp(h), int(ras::errAccessDenied));
    // The denied request was recorded like the first, so the list is emptied before the cases that
    // must send nothing.
    sentSignals.clear();
    // One tick off the real start time is enough to refuse.
    EXPECT_EQ(b->hangUp(ras::LinuxRas::processHandle(100, 999)), int(ras::errInvalidHandle));
    // Pid, start time and the words "call dom" all still match; only the program is another, so
    // its name has to be checked as well.
    proc(100, "sleep", {"sleep", "call", "dom"}, 1000);  // the pid is something else now
    EXPECT_EQ(b->hangUp(h), int(ras::errInvalidHandle));
    EXPECT_EQ(b->hangUp(0), int(ras::errInvalidHandle));
    EXPECT_TRUE(sentSignals.empty());
}

TEST_F(RasLinuxTest, DefaultSignalOnAFixtureTreeNeverReachesRealProcesses) {
    peer("dom", "/dev/ttyS0\n");
    // The test's own pid is a real, running process: a signal that got through would end the test
    // run itself.
    const int self = int(QCoreApplication::applicationPid());
    pppd(self, "dom", 1000);
    // Fresh options with only the root set, so the signal hook of the fixture is not in play and
    // the backend's default decides.
    ras::LinuxRasOptions o;
    o.root = root;
    ras::LinuxRas b(o);
    EXPECT_EQ(b.hangUp(ras::LinuxRas::processHandle(self, 1000)), int(ras::errAccessDenied));
}

TEST_F(RasLinuxTest, DialRunsPppdWithAnArgumentListForExistingPeersOnly) {
    peer("dom", "/dev/ttyS0\n");
    peer("moja sieć", "/dev/ttyS1\n");
    options.pppd = fakeProgram(0);
    auto b = backend();
    std::vector<int> states;
    uint64_t h = 0;
    // Most of these break the rules for names; "nie ma" is a proper name with no peer file. All
    // get the same error, and the handle stays 0.
    for (const char* bad : {"../dom", "-dom", "a/b", "nie ma", "", ".."}) {
        EXPECT_EQ(b->dial(QString::fromUtf8(bad), h, {}), int(ras::errCannotFindPhonebookEntry)) << bad;
        EXPECT_EQ(h, 0u);
    }
    // No arguments were recorded, so none of the refused names got as far as starting the program.
    EXPECT_FALSE(QFile::exists(argsFile));
    ASSERT_EQ(b->dial(QStringLiteral("moja sieć"), h, [&](int32_t s, int32_t) { states.push_back(s); }), 0);
    EXPECT_NE(h, 0u);
    const QStringList expected{"call", "moja sieć"};
    // The program runs on its own after dial returns, so its record is waited for. The name with a
    // space arrives as one line, hence as one argument.
    WaitUntil([&] { return recordedArgs() == expected; });
    EXPECT_EQ(recordedArgs(), expected);
    EXPECT_EQ(states, std::vector<int>{ras::csOpenPort});
}

TEST_F(RasLinuxTest, FailedDialIsListedOnceAsDisconnectedWithTheReason) {
    peer("dom", "/dev/ttyS0\n");
    options.pppd = fakeProgram(19);  // we failed to authenticate
    auto b = backend();
    std::vector<std::pair<int, int>> progress;
    uint64_t h = 0;
    ASSERT_EQ(b->dial(QStringLiteral("dom"), h, [&](int32_t s, int32_t e) { progress.emplace_back(s, e); }), 0);
    // The first report comes when the dial begins, the second once the end of the program has been
    // noticed.
    WaitUntil([&] { return progress.size() >= 2; });
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}, {ras::csDisconnected, ras::errAuthenticationFailure}}));
    std::vector<ras::ConnInfo> conns;
    // The first listing after the failure still shows the dial, so a caller can ask for its
    // reason. The next listing drops it and its handle, so connectStatus has to be called between
    // the two.
    ASSERT_EQ(b->enumConnections(conns), 0);
    ASSERT_EQ(conns.size(), 1u);
    EXPECT_EQ(conns[0].handle, h);
    EXPECT_EQ(conns[0].entryName, QStringLiteral("dom"));
    const ras::ConnStatus st = status(*b, h);
    EXPECT_EQ(st.state, ras::csDisconnected);
    EXPECT_EQ(st.error, ras::errAuthenticationFailure);
    ASSERT_EQ(b->enumConnections(conns), 0);
    EXPECT_TRUE(conns.empty());
    status(*b, h, ras::errInvalidHandle);

    // Exit codes 0 and 5 count as no error; each of the others here has an error of its own, as 8
    // gives 678.
    const std::pair<int, int> exits[] = {{0, 0}, {5, 0}, {8, 678}, {7, 633}, {16, 629}, {15, 718}, {10, 734}, {1, 31}};
    for (const auto& [exit, error] : exits) EXPECT_EQ(ras::PppdExitToError(exit), error) << exit;
}

// pppd lies under the root unless a path of its own is given; one that cannot be started
// says whether it is missing or not ours to run.
TEST_F(RasLinuxTest, APppdThatCannotBeStartedSaysWhy) {
    peer("dom", "/dev/ttyS0\n");
    auto b = backend();
    // The root ends in a slash and may hold unneeded parts, so the expected path is cleaned before
    // the comparison.
    const QString pppd = QDir::cleanPath(root + "usr/sbin/pppd");
    EXPECT_EQ(b->pppdProgram(), pppd);
    uint64_t h = 0;
    // The tree has no such program yet, which is told apart from one that is there but may not be
    // run; the handle stays 0 in both cases.
    EXPECT_EQ(b->dial(QStringLiteral("dom"), h, {}), int(ras::errDialerMissing));
    EXPECT_EQ(h, 0u);
    EXPECT_TRUE(ras::ErrorText(ras::errDialerMissing).contains(QStringLiteral("pppd (zainstaluj pakiet ppp)")));
    EXPECT_FALSE(b->startSystemDialer(QStringLiteral("dom")));
    EXPECT_EQ(b->systemDialerProblem(), int(ras::errDialerMissing));

    writeFile(pppd, "#!/bin/sh\nexit 0\n");
    // Without any execute bit even root cannot run the file, so the result does not depend on who
    // runs the test.
    QFile::setPermissions(pppd, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(b->dial(QStringLiteral("dom"), h, {}), int(ras::errDialerNotAllowed));
    EXPECT_EQ(h, 0u);
    EXPECT_EQ(ras::PppdExitToError(3), int(ras::errDialerNotAllowed));  // neither setuid nor root
    EXPECT_FALSE(b->startSystemDialer(QStringLiteral("dom")));
    EXPECT_EQ(b->systemDialerProblem(), int(ras::errDialerNotAllowed));

    QFile::setPermissions(pppd, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The answer changes without another attempt to start the dialer, so it follows the file as it
    // is now and not the last failure.
    EXPECT_EQ(b->systemDialerProblem(), 0);
    EXPECT_EQ(b->dial(QStringLiteral("dom"), h, {}), 0);
    EXPECT_NE(h, 0u);
}

TEST_F(RasLinuxTest, HangingUpADialStillRunningEndsItWithoutAFailure) {
    peer("dom", "/dev/ttyS0\n");
    // With exec the sleep takes the place of the shell, so ending the started process ends the
    // sleep too and leaves nothing behind for 30 seconds.
    options.pppd = writeFile(env->root() + "/slow-pppd", "#!/bin/sh\nexec sleep 30\n");
    QFile::setPermissions(options.pppd, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto b = backend();
    std::vector<std::pair<int, int>> progress;
    uint64_t h = 0;
    ASSERT_EQ(b->dial(QStringLiteral("dom"), h, [&](int32_t s, int32_t e) { progress.emplace_back(s, e); }), 0);
    // The running program has no files in the made-up proc tree; its state comes from the
    // backend's own record of the dial.
    EXPECT_EQ(status(*b, h).state, ras::csConnectDevice);
    EXPECT_EQ(b->hangUp(h), 0);
    ras::ConnStatus st;
    // hangUp only asks for the end, so the handle stays valid until the process is gone.
    WaitUntil([&] { return b->connectStatus(h, st) != 0; });
    status(*b, h, ras::errInvalidHandle);
    std::vector<ras::ConnInfo> conns;
    b->enumConnections(conns);
    EXPECT_TRUE(conns.empty());
    // Just the first report: an end that was asked for does not bring a disconnected state or an
    // error.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST_F(RasLinuxTest, DialFollowsTheConnectionOfItsPeer) {
    peer("dom", "/dev/ttyS0\n");
    options.pppd = fakeProgram(0);  // detaches at once, as pppd does once the modem answered
    auto b = backend();
    std::vector<int> states;
    uint64_t h = 0;
    ASSERT_EQ(b->dial(QStringLiteral("dom"), h, [&](int32_t s, int32_t) { states.push_back(s); }), 0);
    // The started program has already done its part, and this process calls the same peer. The
    // backend ties it to the waiting dial, so the handle from dial stays good.
    pppd(700, "dom", 7000);  // the pppd that went on in the background
    writeFile(root + "run/ppp0.pid", "700\n");
    iface("ppp0", "0x1090", 3);
    std::vector<ras::ConnInfo> conns;
    b->enumConnections(conns);
    ASSERT_EQ(conns.size(), 1u);
    // The handle that dial gave now reports the state of process 700.
    EXPECT_EQ(status(*b, h).state, ras::csAuthenticate);
    writeFile(root + "sys/class/net/ppp0/flags", "0x10d1\n");
    // Progress is reported during the listing: the interface went up just before, and this call is
    // what passes csConnected on.
    b->enumConnections(conns);
    EXPECT_EQ(states, (std::vector<int>{ras::csOpenPort, ras::csAuthenticate, ras::csConnected}));
    // A peer that already has a connection cannot be dialed a second time.
    uint64_t again = 0;
    EXPECT_EQ(b->dial(QStringLiteral("dom"), again, {}), int(ras::errPortAlreadyOpen));
    EXPECT_EQ(b->hangUp(h), 0);
    // The signal goes to the process that took over, not to the program that dial started.
    EXPECT_EQ(sentSignals, (std::vector<std::pair<int, int>>{{700, SIGTERM}}));
}

TEST_F(RasLinuxTest, SystemDialerAndEntryEditorTakeTheNameAsOneArgument) {
    peer("dom", "/dev/ttyS0\n");
    // First the program, then its fixed arguments; the entry name is added last. No entry editor
    // is set, which is why editing and creating are refused at the end.
    options.systemDialer = {fakeProgram(0), QStringLiteral("--wybierz")};
    auto b = backend();
    EXPECT_FALSE(b->startSystemDialer(QStringLiteral("../dom")));
    EXPECT_TRUE(b->startSystemDialer(QStringLiteral("dom")));
    const QStringList expected{"--wybierz", "dom"};
    WaitUntil([&] { return recordedArgs() == expected; });
    EXPECT_EQ(recordedArgs(), expected);
    EXPECT_EQ(b->editEntry(QStringLiteral("dom"), nullptr), int(ras::errNotSupported));
    EXPECT_EQ(b->createEntry(nullptr), int(ras::errNotSupported));
}

TEST_F(RasLinuxTest, TheDesktopsConnectionEditorIsFoundOnThePathOrThePeerFileIsNamed) {
    peer("dom", "/dev/ttyS0\n");
    // Kept so the real search path can be put back. An empty folder takes its place, so an editor
    // installed on this machine cannot be found.
    const QByteArray path = qgetenv("PATH");
    const QString bin = env->root() + QStringLiteral("/bin");
    QDir().mkpath(bin);
    qputenv("PATH", bin.toUtf8());
    ras::FindConnectionEditor(options);
    EXPECT_TRUE(options.entryEditor.isEmpty());
    EXPECT_FALSE(backend()->canEditEntries());
    EXPECT_EQ(backend()->entryFile(QStringLiteral("dom")), root + QStringLiteral("etc/ppp/peers/dom"));
    // An empty name gives the folder that holds the peers.
    EXPECT_EQ(backend()->entryFile(QString()), root + QStringLiteral("etc/ppp/peers"));

    // The editor opens by itself (it does not take pppd's file); a new entry with --create.
    const QString editor = bin + QStringLiteral("/nm-connection-editor");
    // The copy keeps writing to the same arguments file, since that path is fixed in the script.
    QFile::copy(fakeProgram(0), editor);
    QFile::setPermissions(editor, QFile::ReadOwner | QFile::ExeOwner);
    ras::FindConnectionEditor(options);
    // Put back once the search is over and before the assertion that could leave the test early,
    // so later tests do not get the altered path.
    qputenv("PATH", path);
    ASSERT_EQ(options.entryCreator, (QStringList{editor, QStringLiteral("--create")}));
    auto b = backend();
    EXPECT_TRUE(b->canEditEntries());
    EXPECT_EQ(b->createEntry(nullptr), 0);
    WaitUntil([&] { return recordedArgs() == QStringList{"--create"}; });
    EXPECT_EQ(recordedArgs(), QStringList{"--create"});
    // Removed so that the next wait cannot be met by the record of the create call.
    QFile::remove(argsFile);
    EXPECT_EQ(b->editEntry(QStringLiteral("dom"), nullptr), 0);
    WaitUntil([&] { return QFile::exists(argsFile); });
    // A single newline is what the script writes when it gets no arguments, so the peer's name was
    // not passed on.
    EXPECT_EQ(readFile(argsFile), QByteArray("\n"));
}

TEST_F(RasLinuxTest, AdapterCountersOfTheLowestPppInterface) {
    ras::LinuxAdapterStats stats(root);
    QStringList keys;
    ras::AdapterCounters c;
    EXPECT_TRUE(stats.adapterKeys(keys));
    EXPECT_TRUE(keys.isEmpty());  // no PPP in the kernel
    // This device file is what marks PPP as present; the key appears even though no interface
    // exists yet.
    writeFile(root + "dev/ppp", "");
    EXPECT_TRUE(stats.adapterKeys(keys));
    EXPECT_EQ(keys, QStringList{"PPP"});
    EXPECT_TRUE(stats.startCounters(QStringLiteral("PPP"), true));
    EXPECT_FALSE(stats.readCounters(QStringLiteral("PPP"), c));  // no link yet

    iface("eth0", "0x1003", 2, 1, 1);
    // Lowest goes by number: as text, ppp10 would come before ppp2.
    iface("ppp10", "0x10d1", 12, 10, 10);
    // Both counters are past 32 bits, and the second is also above the largest signed 64-bit
    // value, about 9.2e18, so a narrower or signed type on the way would spoil it.
    iface("ppp2", "0x10d1", 9, 5'000'000'000ull, 18'000'000'000'000'000'000ull);
    EXPECT_EQ(stats.lowestPppInterface(), QStringLiteral("ppp2"));
    ASSERT_TRUE(stats.readCounters(QStringLiteral("PPP"), c));
    EXPECT_EQ(c.sent, 5'000'000'000ull);
    EXPECT_EQ(c.received, 18'000'000'000'000'000'000ull);
    EXPECT_EQ(c.instance, 9u);
    EXPECT_EQ(c.speedBps, 0u);  // the modem line rate is not known on Linux
    // Starts at 7 to show that a failed call still sets the rate to 0.
    uint32_t rate = 7;
    EXPECT_FALSE(stats.lineRate(QStringLiteral("/dev/ttyS0"), rate));
    EXPECT_EQ(rate, 0u);
    EXPECT_FALSE(stats.readCounters(QStringLiteral("Dial-Up Adapter"), c));

    // The sent counter is still readable, but one bad value fails the whole reading, and the
    // result is not half filled.
    writeFile(root + "sys/class/net/ppp2/statistics/rx_bytes", "nonsense\n");
    c = {};
    EXPECT_FALSE(stats.readCounters(QStringLiteral("PPP"), c));
    EXPECT_EQ(c.sent, 0u);  // untouched
}

TEST_F(RasLinuxTest, RealLoopbackCountersCanBeRead) {
    if (!QFile::exists("/sys/class/net/lo/statistics/rx_bytes")) GTEST_SKIP() << "no /sys/class/net/lo";
    // No root is given, so this reads the real system and not the tree of the fixture.
    ras::LinuxAdapterStats stats;
    ras::AdapterCounters c;
    EXPECT_TRUE(stats.readInterface(QStringLiteral("lo"), c));
    EXPECT_GT(c.instance, 0u);
    // The name becomes part of a path, so one with a slash is refused even where the path would
    // exist.
    EXPECT_FALSE(stats.readInterface(QStringLiteral("../lo"), c));
}

TEST(RasNames, SafeEntryNames) {
    // Wider than what the listing shows: a name may begin with dots, as "...x" does, and still be
    // safe, while the listing leaves such files out. Spaces and letters outside ASCII are allowed.
    for (const char* ok : {"provider", "Dom", "moja sieć", "a.b", "x-y", "...x"})
        EXPECT_TRUE(ras::IsSafeEntryName(QString::fromUtf8(ok))) << ok;
    for (const char* bad : {"", ".", "..", "-x", "a/b", "../a", "a\nb", "/etc/passwd"})
        EXPECT_FALSE(ras::IsSafeEntryName(QString::fromUtf8(bad))) << bad;
}

}  // namespace

namespace {

// Whether a signal is ignored in the status lines of a process.
bool Ignored(const QByteArray& status, int sig) {
    // SigIgn is a hexadecimal mask in which signal n has bit n - 1: for signal 25 that is bit 24,
    // the value 0x1000000.
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith("SigIgn:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    // Answers true after a missing line, so a caller that expects the signal not to be ignored
    // fails as well.
    ADD_FAILURE() << "no SigIgn line in: " << status.constData();
    return true;
}

// SIGXFSZ ignored by whoever started the program, then the program's own dispositions;
// restored afterwards.
class ProgramSignalsTest : public RasLinuxTest {
protected:
    void SetUp() override {
        RasLinuxTest::SetUp();
        // The order matters: the old disposition is saved first, then the signal is ignored as if
        // inherited, and only then does the program install its own handling over that.
        sigaction(SIGXFSZ, nullptr, &m_old);
        std::signal(SIGXFSZ, SIG_IGN);
        InstallProgramSignals();
    }
    void TearDown() override {
        // Dispositions belong to the whole process, so without this the later tests would run with
        // the changed one.
        sigaction(SIGXFSZ, &m_old, nullptr);
        RasLinuxTest::TearDown();
    }
    struct sigaction m_old {};
};

}  // namespace

// Every child begins with SIGXFSZ at its default, whichever road starts it: pppd as a
// process the watcher follows, the system dialer and the connection editor detached, and
// what Qt starts for the desktop (its address opener starts xdg-open detached). The program
// itself still lives through a write past the file size limit: the write fails with EFBIG
// (tried in a child process of the test: the limit is the whole process's).
TEST_F(ProgramSignalsTest, ChildrenGetTheDefaultAndTheProgramOutlivesTheFileSizeLimit) {
    peer("dom", "/dev/ttyS0\n");
    const QString report = env->root() + "/status.txt";
    // With exec, cat replaces the shell and reports on itself. An ignored signal stays ignored
    // across exec, so the report shows what the started child was given.
    const QString child = writeFile(env->root() + "/child",
                                    QStringLiteral("#!/bin/sh\nexec cat /proc/self/status > '%1'\n").arg(report).toUtf8());
    QFile::setPermissions(child, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    options.pppd = child;
    options.systemDialer = {child};
    options.entryCreator = {child};
    auto b = backend();
    uint64_t h = 0;
    // Each entry starts the same script in another way and tells whether the start worked; the
    // loop then treats them alike.
    const std::pair<const char*, std::function<bool()>> roads[] = {
        {"pppd", [&] { return b->dial(QStringLiteral("dom"), h, {}) == 0; }},
        {"system dialer", [&] { return b->startSystemDialer(QStringLiteral("dom")); }},
        {"connection editor", [&] { return b->createEntry(nullptr) == 0; }},
        {"desktop opener", [&] { return QProcess::startDetached(child, {}); }},
    };
    for (const auto& [road, start] : roads) {
        SCOPED_TRACE(road);
        // The report of the previous round would satisfy the wait at once, so it is removed before
        // each start.
        QFile::remove(report);
        ASSERT_TRUE(start());
        ASSERT_TRUE(WaitUntil([&] { return readFile(report).contains("SigIgn:"); }));
        EXPECT_FALSE(Ignored(readFile(report), SIGXFSZ));
    }

    // Worked out before the fork, so the child does little more than plain system calls.
    const QByteArray path = QFile::encodeName(env->root() + "/big");
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The limit is 1000 bytes and the buffer 1500, so the first write stores 1000 and returns
        // that count. The second starts at the limit and must fail with EFBIG. Were the signal at
        // its default, it would end the child there.
        const rlimit limit{1000, 1000};
        setrlimit(RLIMIT_FSIZE, &limit);
        const int fd = open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        static const char bytes[1500] = {};
        const bool first = write(fd, bytes, sizeof bytes) == 1000;
        const bool refused = write(fd, bytes, 10) < 0 && errno == EFBIG;
        // Leaves at once, without the exit handlers and buffered output inherited from the test
        // program; the exit code carries the result to the parent.
        _exit(first && refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Told apart from a wrong exit code: being ended by a signal means the limit killed the child
    // instead of failing its write.
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
