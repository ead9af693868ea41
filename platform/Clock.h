// Time as the program sees it: a monotonic millisecond tick count (for
// time-outs, pauses and the splash delay), the wall-clock time (for dates
// and times printed on labels) and sleeping. Tests install a fake clock (tests/support/FakeClock.h).
#pragma once

#include <cstdint>
#include <ctime>

namespace velk {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, never going back; wraps at 2^32
    // like the Windows tick count.
    virtual uint32_t TickCount() = 0;
    // Seconds since the epoch (wall clock).
    virtual std::time_t Now() = 0;
    // Local broken-down time of Now().
    virtual std::tm LocalTime();
    // Blocks the calling thread (no messages are pumped).
    virtual void SleepMs(int ms) = 0;
};

// The system clock: steady_clock, system_clock and nanosleep.
class SystemClock : public Clock {
public:
    uint32_t TickCount() override;
    std::time_t Now() override;
    void SleepMs(int ms) override;
};

// The clock in force (the system clock unless a test replaced it).
Clock& GetClock();
// Installs a clock; nullptr restores the system clock. Not owned.
void SetClock(Clock* clock);

// Shorthands.
inline uint32_t TickCount() { return GetClock().TickCount(); }

} // namespace velk
