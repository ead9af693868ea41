/*
 * Answers through the replacement probe when one is set; otherwise counts on the device, a serial
 * line first, then the USB descriptor, and gives 0 for a USB port with no open descriptor.
 */
#include "port/SerialQueueProbe.h"

#include "port/PrinterPort.h"
#include "platform/SerialPort.h"

#include <utility>

namespace {

SerialQueueProbe& Probe()
{
    // Built on first use, so a probe can be set from another file's static initialiser.
    static SerialQueueProbe probe;
    return probe;
}

int DeviceQueued(CPrinterPort& port)
{
    if (velk::SerialPort* line = port.GetSerialLine())
        return line->OutputQueued();
    if (port.Kind() == PORT_USB) {
        const int fd = port.GetHandle();
        return fd < 0 ? 0 : velk::SerialPort::OutputQueuedOf(fd);
    }
    return 0;
}

} // namespace

int QueuedForOutput(CPrinterPort& port)
{
    if (const SerialQueueProbe& probe = Probe())
        return probe(port);
    return DeviceQueued(port);
}

void SetSerialQueueProbe(SerialQueueProbe probe) { Probe() = std::move(probe); }
