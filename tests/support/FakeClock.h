// The test clocks: a clock that moves only when told to, and the same
// installed as the program's clock while it lives.
#pragma once

#include "platform/Clock.h"

#include <cstdint>
#include <ctime>

namespace velk {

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

} // namespace velk

namespace velk::test {

// The tests' fixed local time: Tuesday 5 March 2024 (day 64 of the year, week
// 10 counted from the first Monday), at 14:05:09 unless told otherwise.
std::tm FixedLocalTime(int hour = 14, int minute = 5, int second = 9);

// A fake clock installed while it lives.
class ScopedFakeClock : public FakeClock {
public:
    explicit ScopedFakeClock(uint32_t tick = 100000) : FakeClock(tick) { SetClock(this); }
    ~ScopedFakeClock() override { SetClock(nullptr); }
};

// A fake clock showing FixedLocalTime(), installed while it lives.
class ScopedFixedClock : public FakeClock {
public:
    ScopedFixedClock()
    {
        SetLocalTime(FixedLocalTime());
        SetClock(this);
    }
    ~ScopedFixedClock() override { SetClock(nullptr); }
};

} // namespace velk::test
