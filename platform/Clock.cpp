/*
 * Reads the system clocks through a replaceable global pointer that SetClock never leaves null, so
 * GetClock dereferences it unchecked.
 */
#include "platform/Clock.h"

#include <chrono>
#include <thread>

namespace velk {

std::tm Clock::LocalTime()
{
    // Now() is virtual, so an installed clock also decides the local time.
    std::time_t t = Now();
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

uint32_t SystemClock::TickCount()
{
    using namespace std::chrono;
    // The cast keeps the low 32 bits: 4294967297 ms becomes 1.
    return static_cast<uint32_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::time_t SystemClock::Now()
{
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

void SystemClock::SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
SystemClock g_systemClock;
Clock* g_clock = &g_systemClock;
} // namespace

Clock& GetClock() { return *g_clock; }
void SetClock(Clock* clock) { g_clock = clock ? clock : &g_systemClock; }

} // namespace velk
