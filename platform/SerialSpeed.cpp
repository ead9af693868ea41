#include "platform/SerialSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

namespace velk::serial_speed {

bool SetExplicitRate(int fd, int rate)
{
    if (rate <= 0)
        return false;
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return false;
    t.c_cflag &= ~(CBAUD | (CBAUD << IBSHIFT));
    t.c_cflag |= BOTHER | (BOTHER << IBSHIFT);
    t.c_ispeed = static_cast<speed_t>(rate);
    t.c_ospeed = static_cast<speed_t>(rate);
    if (::ioctl(fd, TCSETS2, &t) != 0)
        return false;
    // A driver may round the rate or fall back to another one: only the rate
    // asked counts as set.
    termios2 back{};
    return ::ioctl(fd, TCGETS2, &back) == 0 && back.c_ospeed == static_cast<speed_t>(rate);
}

int ReadRate(int fd)
{
    termios2 t{};
    if (::ioctl(fd, TCGETS2, &t) != 0)
        return -1;
    return static_cast<int>(t.c_ospeed);
}

} // namespace velk::serial_speed
