// The signals as the programs take them, each case in a child process of its own (dispositions
// are the whole process's): SIGTERM, SIGHUP and SIGINT no longer end it, the first one is the
// one remembered, one started ignored stays ignored, the end has a time limit, SIGPIPE ends
// nothing, and a program it starts begins with the defaults.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cerrno>
#include <csignal>

#include "common/QmvTestEnv.h"
#include "platform/QmvSignals.h"

namespace {

class EndSignals : public QmvTest {};

// Whether a signal's bit is set in a "Sig...:" line of a process's status.
bool Bit(const QByteArray& status, const char* line, int sig) {
    for (const QByteArray& l : status.split('\n'))
        if (l.startsWith(line)) return (l.mid(int(qstrlen(line))).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    ADD_FAILURE() << "no " << line << " in: " << status.constData();
    return true;
}

// In a child, first: the end signals at their defaults, whatever runs the test (nohup).
void DefaultEndSignals() {
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) std::signal(sig, SIG_DFL);
}

// In a child: starts a shell that writes its /proc/self/status to path, waits for it; false
// when it failed.
bool StatusOfAChild(const QByteArray& path) {
    const QByteArray command = "cat /proc/self/status > '" + path + "'";
    const pid_t child = fork();
    if (child == 0) {
        execl("/bin/sh", "sh", "-c", command.constData(), static_cast<char*>(nullptr));
        _exit(4);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for a child's end, at most ms; kills it past that. The wait status, or -1.
int WaitForChild(pid_t pid, int ms) {
    QElapsedTimer t;
    t.start();
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) return status;
        if (r < 0) return -1;
        if (t.elapsed() > ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        QThread::msleep(20);
    }
}

}  // namespace

TEST_F(EndSignals, CaughtRememberedAndDefaultInChildren) {
    const QByteArray report = QFile::encodeName(env->root() + QStringLiteral("/status.txt"));
    const QByteArray command = "cat /proc/self/status > '" + report + "'";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Started ignored and blocked, as a shell's background job may be; what is ignored
        // (a hangup under nohup, Ctrl+C for a background job) stays ignored.
        DefaultEndSignals();
        std::signal(SIGHUP, SIG_IGN);
        std::signal(SIGINT, SIG_IGN);
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, SIGINT);
        sigaddset(&s, SIGTERM);
        sigprocmask(SIG_BLOCK, &s, nullptr);
        InstallEndSignals();
        if (EndSignalCaught() != 0) _exit(2);
        raise(SIGTERM);
        raise(SIGINT);
        raise(SIGHUP);
        if (EndSignalCaught() != SIGTERM) _exit(3);
        const pid_t child = fork();
        if (child == 0) {
            execl("/bin/sh", "sh", "-c", command.constData(), static_cast<char*>(nullptr));
            _exit(4);
        }
        int status = 0;
        waitpid(child, &status, 0);
        _exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const QByteArray child = readFile(QFile::decodeName(report));
    for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(sig);
        EXPECT_EQ(Bit(child, "SigIgn:", sig), sig != SIGTERM);
        EXPECT_FALSE(Bit(child, "SigCgt:", sig));
        EXPECT_FALSE(Bit(child, "SigBlk:", sig));
    }
}

// Each end signal started ignored (nohup, a script's background job) stays ignored, in the
// program and in what it starts; the others are caught.
TEST_F(EndSignals, OneStartedIgnoredStaysIgnored) {
    const std::pair<const char*, int> cases[] = {{"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}, {"SIGINT", SIGINT}};
    for (const auto& [name, ignored] : cases) {
        SCOPED_TRACE(name);
        const QByteArray report = QFile::encodeName(env->root() + QStringLiteral("/status-") + name);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            DefaultEndSignals();
            std::signal(ignored, SIG_IGN);
            InstallEndSignals();
            raise(ignored);
            if (EndSignalCaught() != 0) _exit(2);
            _exit(StatusOfAChild(report) ? 0 : 5);
        }
        const int status = WaitForChild(pid, 30000);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        ASSERT_EQ(WEXITSTATUS(status), 0) << "2: the signal was caught";
        const QByteArray child = readFile(QFile::decodeName(report));
        for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
            SCOPED_TRACE(sig);
            EXPECT_EQ(Bit(child, "SigIgn:", sig), sig == ignored);
            EXPECT_FALSE(Bit(child, "SigCgt:", sig));
        }
    }
}

// The end has 10 s from the first end signal: a program held in a call that never returns (the
// opening of a FIFO nobody reads, restarted after each signal) is then ended by that signal's
// default action. What it starts meanwhile has no signal blocked, pending or caught.
TEST_F(EndSignals, TheFirstOneEndsAProgramHeldPastTheTimeLimit) {
    const QByteArray fifo = QFile::encodeName(env->root() + QStringLiteral("/nikt-nie-czyta"));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    struct Case {
        const char* name;
        int first;
        QByteArray report;
        pid_t pid = -1;
    };
    Case cases[] = {{"SIGTERM", SIGTERM, {}}, {"SIGHUP", SIGHUP, {}}, {"SIGINT", SIGINT, {}}};
    // The three at once: each waits out the limit.
    for (Case& c : cases) {
        c.report = QFile::encodeName(env->root() + QStringLiteral("/status-") + c.name);
        c.pid = fork();
        ASSERT_GE(c.pid, 0);
        if (c.pid == 0) {
            DefaultEndSignals();
            InstallProgramSignals();
            InstallEndSignals();
            raise(c.first);
            raise(SIGTERM);
            if (EndSignalCaught() != c.first) _exit(2);
            if (!StatusOfAChild(c.report)) _exit(5);
            const int fd = ::open(fifo.constData(), O_WRONLY);
            _exit(fd >= 0 ? 6 : 7);
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Once it is in the open (or about to be), another signal restarts it.
        WaitUntil([&] { return QFileInfo(QFile::decodeName(c.report)).size() > 0; }, 30000);
        kill(c.pid, SIGHUP);
    }
    int statuses[std::size(cases)];
    QElapsedTimer since;
    since.start();
    for (size_t i = 0; i < std::size(cases); ++i)
        statuses[i] = WaitForChild(cases[i].pid, std::max(0, 30000 - int(since.elapsed())));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const int status = statuses[i];
        SCOPED_TRACE(c.name);
        ASSERT_NE(status, -1) << "still running 30 s after the signal";
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit code " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.first);
        const QByteArray child = readFile(QFile::decodeName(c.report));
        for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGALRM, SIGPIPE}) {
            SCOPED_TRACE(sig);
            EXPECT_FALSE(Bit(child, "SigBlk:", sig));
            EXPECT_FALSE(Bit(child, "SigPnd:", sig));
            EXPECT_FALSE(Bit(child, "ShdPnd:", sig));
            EXPECT_FALSE(Bit(child, "SigCgt:", sig));
            EXPECT_FALSE(Bit(child, "SigIgn:", sig));
        }
    }
}

// A write to a pipe whose reader is gone fails with EPIPE; the program goes on, and what it
// starts begins with SIGPIPE's default.
TEST_F(EndSignals, AWriteToAGonePipeEndsNothing) {
    const QByteArray report = QFile::encodeName(env->root() + QStringLiteral("/status.txt"));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        InstallProgramSignals();
        int ends[2];
        if (pipe(ends) != 0) _exit(2);
        close(ends[0]);
        if (write(ends[1], "x", 1) != -1 || errno != EPIPE) _exit(3);
        _exit(StatusOfAChild(report) ? 0 : 5);
    }
    const int status = WaitForChild(pid, 30000);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const QByteArray child = readFile(QFile::decodeName(report));
    EXPECT_FALSE(Bit(child, "SigIgn:", SIGPIPE));
    EXPECT_FALSE(Bit(child, "SigCgt:", SIGPIPE));
}
