#include "port/SerialQueueProbe.h"

#include "port/PrinterPort.h"

namespace {

SerialQueueProbe g_queueProbe = nullptr;

int SerialLineQueued(CPrinterPort& port)
{
    velk::SerialPort* line = port.GetSerialLine();
    return line ? line->OutputQueued() : 0;
}

} // namespace

int QueuedForOutput(CPrinterPort& port) { return g_queueProbe ? g_queueProbe(port) : SerialLineQueued(port); }

void SetSerialQueueProbe(SerialQueueProbe probe) { g_queueProbe = probe; }
