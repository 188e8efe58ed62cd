#pragma once
// Runs a call under an alarm: a call that would wait forever on a blocking open or read is cut
// short by it (EINTR), and the caller tells the test it hung.
#include <csignal>
#include <unistd.h>

namespace nohang {

inline volatile std::sig_atomic_t g_rang = 0;

// Whether f ended before seconds passed without the alarm cutting it short.
template <class F>
bool finishesInTime(F&& f, unsigned seconds = 3) {
    g_rang = 0;
    struct sigaction ring {}, old {};
    ring.sa_handler = [](int) { g_rang = 1; };
    sigemptyset(&ring.sa_mask);
    ring.sa_flags = 0;  // no SA_RESTART: the waiting call ends with EINTR
    ::sigaction(SIGALRM, &ring, &old);
    ::alarm(seconds);
    f();
    ::alarm(0);
    ::sigaction(SIGALRM, &old, nullptr);
    return g_rang == 0;
}

}  // namespace nohang
