#include "platform/QmvSignals.h"

#include <pthread.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform/PlatformLog.h"

namespace {

void Nothing(int) {}

}  // namespace

void InstallProgramSignals() {
    struct sigaction a;
    std::memset(&a, 0, sizeof a);
    a.sa_handler = &Nothing;
    a.sa_flags = SA_RESTART;
    sigemptyset(&a.sa_mask);
    for (const int sig : {SIGXFSZ}) {
        if (sigaction(sig, &a, nullptr) != 0)
            qCWarning(lcPlatform) << "cannot catch signal" << sig << ":" << std::strerror(errno);
        // Blocked, it would stay blocked in every child too.
        sigset_t s;
        sigemptyset(&s);
        sigaddset(&s, sig);
        pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
    }
}
