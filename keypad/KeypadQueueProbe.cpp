/*
 * Counts the bytes waiting on a port's device; an installed probe answers first, and a negative
 * handle counts as an empty queue.
 */
#include "keypad/KeypadQueueProbe.h"

#include "port/PrinterPort.h"
#include "platform/SerialPort.h"

namespace {

KeypadQueueProbe& Probe()
{
    static KeypadQueueProbe probe;
    return probe;
}

} // namespace

int KeypadOutputQueued(CPrinterPort& port)
{
    if (const KeypadQueueProbe& probe = Probe())
        return probe(port);
    const int fd = port.GetHandle();
    return fd < 0 ? 0 : velk::SerialPort::OutputQueuedOf(fd);
}

void SetKeypadQueueProbe(KeypadQueueProbe probe) { Probe() = std::move(probe); }
