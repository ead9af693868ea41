/*
 * Supplies fixed or UTC-based calendar times, so that test results do not depend on the machine's
 * time zone.
 */
#include "tests/support/FakeClock.h"

namespace velk {

std::tm FakeClock::LocalTime()
{
    if (m_hasLocal)
        return m_local;
    std::tm tm{};
    gmtime_r(&m_now, &tm);
    return tm;
}

} // namespace velk

namespace velk::test {

std::tm FixedLocalTime(int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = 124;
    tm.tm_mon = 2;
    tm.tm_mday = 5;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_wday = 2;
    // Counted from 0: 31 + 29 + 4 days precede 5 March in a leap year.
    tm.tm_yday = 64;
    return tm;
}

} // namespace velk::test
