/*
 * Answers every question about time through one replaceable clock. Now, Date, Time and MonotonicMs
 * all go to Clock(), which gives the installed clock or, with none set, the system one. The
 * installed pointer is neither owned nor locked, so a clock must stay alive until SetClock has
 * replaced it.
 */
#include "base/QmvClock.h"

#include <QDateTime>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/LocalZone.h"

namespace {

class SystemClock : public IClock {
public:
    TDateTime now() const override {
        // One reading serves both date and time; two readings around midnight could pair the old
        // date with the new time.
        const QDateTime t = qmvtz::CurrentLocal();
        const QDate d = t.date();
        const QTime tm = t.time();
        return EncodeDate(d.year(), d.month(), d.day()) +
               EncodeTime(tm.hour(), tm.minute(), tm.second(), tm.msec());
    }
    int64_t monotonicMs() const override {
        using namespace std::chrono;
        // The steady clock does not jump when the system time is changed, but its start is
        // arbitrary, so only differences mean something.
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
};

SystemClock g_system;
IClock* g_clock = nullptr;

}  // namespace

void IClock::sleepMs(int64_t ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

IClock* SetClock(IClock* clock) {
    IClock* old = g_clock;
    g_clock = clock;
    return old;
}

IClock& Clock() { return g_clock ? *g_clock : g_system; }

TDateTime Now() { return Clock().now(); }
TDateTime Date() { return static_cast<double>(DateOf(Now())); }
TDateTime Time() {
    // Days are the whole part and the time of day the fraction: 45000.75 gives 0.75, which is
    // 18:00.
    const TDateTime n = Now();
    return n - std::trunc(n);
}
int64_t MonotonicMs() { return Clock().monotonicMs(); }
