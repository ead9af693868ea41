#include "app/VelkApp.h"

#include "platform/Clock.h"

void WaitMilliseconds(int ms)
{
    // Blocks without pumping messages until more than ms milliseconds have
    // passed on the monotonic clock (the 32-bit tick difference wraps safely).
    velk::Clock& clock = velk::GetClock();
    const uint32_t start = clock.TickCount();
    while (static_cast<long long>(static_cast<uint32_t>(clock.TickCount() - start)) <= ms)
        clock.SleepMs(1);
}
