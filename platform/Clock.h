// Time as the program sees it: a monotonic millisecond tick count (for
// time-outs, pauses and the splash delay), the wall-clock time (for dates
// and times printed on labels) and sleeping. Tests install a fake clock.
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

// A clock that moves only when told to; SleepMs advances it.
class FakeClock : public Clock {
public:
    explicit FakeClock(uint32_t tick = 0, std::time_t now = 0) : m_tick(tick), m_now(now) {}
    uint32_t TickCount() override { return m_tick; }
    std::time_t Now() override { return m_now; }
    std::tm LocalTime() override;
    void SleepMs(int ms) override { Advance(ms); }
    void Advance(uint32_t ms) { m_tick += ms; m_subsecond += ms; m_now += m_subsecond / 1000; m_subsecond %= 1000; }
    void SetTick(uint32_t tick) { m_tick = tick; }
    void SetNow(std::time_t now) { m_now = now; }
    // Fixes the local time that LocalTime() returns (default: gmtime of Now()).
    void SetLocalTime(const std::tm& tm) { m_local = tm; m_hasLocal = true; }
private:
    uint32_t m_tick;
    std::time_t m_now;
    uint32_t m_subsecond = 0;
    std::tm m_local{};
    bool m_hasLocal = false;
};

// The clock in force (the system clock unless a test replaced it).
Clock& GetClock();
// Installs a clock; nullptr restores the system clock. Not owned.
void SetClock(Clock* clock);

// Shorthands.
inline uint32_t TickCount() { return GetClock().TickCount(); }

} // namespace velk
