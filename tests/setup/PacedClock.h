// A fake clock for the tests of the printer exchanges: its sleeps also give
// the fake printer's thread a moment of real time, so that an answer sent
// at once is there before the program's read gives up.
#pragma once

#include "tests/support/FakeClock.h"

#include <unistd.h>

namespace velk::test {

class PacedClock : public FakeClock {
public:
    PacedClock() : FakeClock(100000) { SetClock(this); }
    ~PacedClock() override { SetClock(nullptr); }
    void SleepMs(int ms) override
    {
        ::usleep(40);
        Advance(static_cast<uint32_t>(ms));
    }
};

} // namespace velk::test
