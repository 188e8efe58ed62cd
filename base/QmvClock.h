#pragma once
// The one clock every routine asks for "now". Tests install their own.
#include <cstdint>

#include "base/SysDate.h"

class IClock {
public:
    virtual ~IClock() = default;
    // The present local moment.
    virtual TDateTime now() const = 0;
    // Milliseconds of a monotonic clock, for durations of running things.
    virtual int64_t monotonicMs() const = 0;
    // Blocks the thread for that long (no message processing).
    virtual void sleepMs(int64_t ms);
};

// A clock that tests set by hand.
class FakeClock : public IClock {
public:
    explicit FakeClock(TDateTime start = 0, int64_t mono = 0) : m_now(start), m_mono(mono) {}
    TDateTime now() const override { return m_now; }
    int64_t monotonicMs() const override { return m_mono; }
    void set(TDateTime t) { m_now = t; }
    // A fake clock does not block: it moves on.
    void sleepMs(int64_t ms) override { advanceMs(ms); }
    // Moves both clocks on.
    void advanceMs(int64_t ms) {
        m_now = MSecsToDateTime(DateTimeToMSecs(m_now) + ms);
        m_mono += ms;
    }

private:
    TDateTime m_now;
    int64_t m_mono;
};

// Installs a clock (nullptr: the system clock); returns the previous one.
IClock* SetClock(IClock* clock);
IClock& Clock();

TDateTime Now();
// Today at midnight.
TDateTime Date();
// The time of day alone.
TDateTime Time();
int64_t MonotonicMs();
