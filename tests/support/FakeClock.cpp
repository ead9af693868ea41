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
