// The end signals as the programs take them, in a child process of its own (dispositions are
// the whole process's): SIGTERM, SIGHUP and SIGINT no longer end it, the first one is the one
// remembered, and a program it starts begins with their defaults.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace

TEST_F(EndSignals, CaughtRememberedAndDefaultInChildren) {
    const QByteArray report = QFile::encodeName(env->root() + QStringLiteral("/status.txt"));
    const QByteArray command = "cat /proc/self/status > '" + report + "'";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Started ignored and blocked, as a shell's background job may be; a hangup ignored
        // (nohup) stays ignored.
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
        EXPECT_EQ(Bit(child, "SigIgn:", sig), sig == SIGHUP);
        EXPECT_FALSE(Bit(child, "SigCgt:", sig));
        EXPECT_FALSE(Bit(child, "SigBlk:", sig));
    }
}
