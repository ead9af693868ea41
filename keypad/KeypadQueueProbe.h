// How many bytes still wait to leave on the keypad channel: the kernel's
// output queue of the serial device, for "COMn:" and for the keypad's USB
// device alike (both are terminals here). The transfers pace the keypad by
// it. Tests replace the probe to script the queue.
#pragma once

#include <functional>

class CPrinterPort;

// The bytes queued for output on the port's device; 0 for a channel without
// a device queue, -1 when it cannot tell (the port reports a device that has
// gone when it next writes).
int KeypadOutputQueued(CPrinterPort& port);

using KeypadQueueProbe = std::function<int(CPrinterPort&)>;
// Installs a probe in place of the device's count (an empty one restores it).
void SetKeypadQueueProbe(KeypadQueueProbe probe);
