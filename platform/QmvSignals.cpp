#include "platform/QmvSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/PlatformLog.h"

namespace {

void Nothing(int) {}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

// How long the orderly end may take from the first end signal.
constexpr int kEndTimeLimitS = 10;
// The signal of the end's time limit.
constexpr int kTimeLimitSignal = SIGALRM;

std::atomic<int> g_endSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The pipe the handler writes to: read end, write end (both non-blocking, closed on exec).
int g_pipe[2] = {-1, -1};
pid_t g_pid = 0;
// The end's time limit: a POSIX timer, which no child inherits (neither by fork nor by exec).
timer_t g_timeLimit{};
bool g_hasTimeLimit = false;

// Blocked, a signal would stay blocked in every child.
void Unblock(int sig) {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sig);
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
}

void WriteToStderr(const char* text) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text, std::strlen(text));
}

// The orderly end took too long (a hung file system, a window that will not close, a helper
// waited on): the first end signal's default action ends the process now.
void OnEndTimeLimit(int) {
    if (::getpid() != g_pid) return;
    const int sig = g_endSignal.load();
    if (sig == 0) return;
    WriteToStderr("The end on a signal took too long: the signal's default action ends the program\n");
    struct sigaction a{};
    a.sa_handler = SIG_DFL;
    sigemptyset(&a.sa_mask);
    sigaction(sig, &a, nullptr);
    Unblock(sig);
    ::raise(sig);
    ::_exit(128 + sig);
}

void OnEndSignal(int sig) {
    // A child between fork and exec shares the handler (and with vfork the memory) but is not
    // the program.
    if (::getpid() != g_pid) return;
    const int saved = errno;
    int none = 0;
    if (g_endSignal.compare_exchange_strong(none, sig)) {
        // The first one starts the end's time limit.
        if (g_hasTimeLimit) {
            struct itimerspec limit{};
            limit.it_value.tv_sec = kEndTimeLimitS;
            timer_settime(g_timeLimit, 0, &limit, nullptr);
        } else {
            ::alarm(kEndTimeLimitS);
        }
    }
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// Catches sig with handler and unblocks it.
void Catch(int sig, void (*handler)(int)) {
    struct sigaction a;
    std::memset(&a, 0, sizeof a);
    a.sa_handler = handler;
    a.sa_flags = SA_RESTART;
    sigemptyset(&a.sa_mask);
    if (sigaction(sig, &a, nullptr) != 0)
        qCWarning(lcPlatform) << "cannot catch signal" << sig << ":" << std::strerror(errno);
    Unblock(sig);
}

// Reads what the handler wrote; calls onSignal for each signal.
class EndSignalWatcher : public QObject {
public:
    EndSignalWatcher(QObject* parent, std::function<void(int)> onSignal)
        : QObject(parent), m_onSignal(std::move(onSignal)) {
        m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, [this] { drain(); });
    }

private:
    void drain() {
        unsigned char bytes[64];
        for (;;) {
            const ssize_t n = ::read(g_pipe[0], bytes, sizeof bytes);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;
            for (ssize_t i = 0; i < n; ++i)
                if (m_onSignal) m_onSignal(bytes[i]);
        }
    }

    QSocketNotifier* m_notifier = nullptr;
    std::function<void(int)> m_onSignal;
};

}  // namespace

void InstallProgramSignals() {
    Catch(SIGXFSZ, &Nothing);
    // A write to a pipe whose reader is gone (the log's "| tee" closed with its terminal)
    // fails with EPIPE and is dropped.
    Catch(SIGPIPE, &Nothing);
}

void InstallEndSignals() {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcPlatform) << "no pipe for the end signals:" << std::strerror(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_pid = ::getpid();
    if (!g_hasTimeLimit) {
        struct sigevent e{};
        e.sigev_notify = SIGEV_SIGNAL;
        e.sigev_signo = kTimeLimitSignal;
        g_hasTimeLimit = timer_create(CLOCK_MONOTONIC, &e, &g_timeLimit) == 0;
        if (!g_hasTimeLimit) qCWarning(lcPlatform) << "no timer for the end's time limit:" << std::strerror(errno);
    }
    Catch(kTimeLimitSignal, &OnEndTimeLimit);
    for (const int sig : kEndSignals) {
        // Started ignored (nohup, a script's background job): it stays ignored, as asked (in
        // the children too), but not blocked.
        struct sigaction before;
        if (sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) {
            Unblock(sig);
            continue;
        }
        Catch(sig, &OnEndSignal);
    }
}

int EndSignalCaught() { return g_endSignal.load(); }

QObject* WatchEndSignals(QObject* parent, std::function<void(int)> onSignal) {
    if (g_pipe[0] < 0) return nullptr;
    return new EndSignalWatcher(parent, std::move(onSignal));
}
