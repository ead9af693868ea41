// How many bytes wait in a serial channel's output queue: the one probe
// through which the graphic rows, downloads and transfers pace a serial
// line. Tests replace it.
#pragma once

class CPrinterPort;

// The bytes queued for output on the port's serial line (0 for a channel
// without one, -1 when the line cannot tell).
int QueuedForOutput(CPrinterPort& port);

// The probe in force (nullptr restores the serial line's own count).
using SerialQueueProbe = int (*)(CPrinterPort& port);
void SetSerialQueueProbe(SerialQueueProbe probe);
