#include "platform/QmvSignals.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <QObject>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/PlatformLog.h"

namespace {

void Nothing(int) {}

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};

volatile sig_atomic_t g_endSignal = 0;
// The pipe the handler writes to: read end, write end (both non-blocking, closed on exec).
int g_pipe[2] = {-1, -1};
pid_t g_pid = 0;

void OnEndSignal(int sig) {
    // A child between fork and exec shares the handler (and with vfork the memory) but is not
    // the program.
    if (::getpid() != g_pid) return;
    const int saved = errno;
    if (g_endSignal == 0) g_endSignal = sig;
    const unsigned char byte = static_cast<unsigned char>(sig);
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

// Catches sig with handler and unblocks it (blocked, it would stay blocked in every child).
void Catch(int sig, void (*handler)(int)) {
    struct sigaction a;
    std::memset(&a, 0, sizeof a);
    a.sa_handler = handler;
    a.sa_flags = SA_RESTART;
    sigemptyset(&a.sa_mask);
    if (sigaction(sig, &a, nullptr) != 0)
        qCWarning(lcPlatform) << "cannot catch signal" << sig << ":" << std::strerror(errno);
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, sig);
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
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

void InstallProgramSignals() { Catch(SIGXFSZ, &Nothing); }

void InstallEndSignals() {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCWarning(lcPlatform) << "no pipe for the end signals:" << std::strerror(errno);
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    g_pid = ::getpid();
    for (const int sig : kEndSignals) {
        // Started under nohup: a hangup stays ignored, as asked (in the children too).
        struct sigaction before;
        if (sig == SIGHUP && sigaction(SIGHUP, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        Catch(sig, &OnEndSignal);
    }
}

int EndSignalCaught() { return g_endSignal; }

QObject* WatchEndSignals(QObject* parent, std::function<void(int)> onSignal) {
    if (g_pipe[0] < 0) return nullptr;
    return new EndSignalWatcher(parent, std::move(onSignal));
}
