// How many bytes wait in a channel's output queue: the one probe through
// which the graphic rows, downloads, transfers and keypad transfers pace a
// serial line or the USB keypad's device (both are terminals here). Tests
// replace it.
#pragma once

#include <functional>

class CPrinterPort;

// The bytes queued for output on the port's serial line or keypad device (0
// for a channel without one, -1 when the device cannot tell).
int QueuedForOutput(CPrinterPort& port);

// The probe in force (an empty one restores the device's own count).
using SerialQueueProbe = std::function<int(CPrinterPort& port)>;
void SetSerialQueueProbe(SerialQueueProbe probe);
