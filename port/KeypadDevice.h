// The keypad terminal's USB device, behind an interface of our own: open by
// the USB product description, reset, time-outs, purge, queue status, read,
// write, close, each returning a status (0 for success). The Linux back end
// is the kernel's serial device of the keypad (PortDevices.h says where).
#pragma once

#include <memory>
#include <string>

enum KeypadStatus : int {
    KEYPAD_OK = 0,
    KEYPAD_INVALID_HANDLE = 1,
    KEYPAD_DEVICE_NOT_FOUND = 2,
    KEYPAD_DEVICE_NOT_OPENED = 3,
    KEYPAD_IO_ERROR = 4,
};

class KeypadDevice {
public:
    virtual ~KeypadDevice() = default;
    virtual int OpenByDescription(const std::string& description) = 0;
    virtual int Reset() = 0;
    virtual int SetTimeouts(unsigned readMs, unsigned writeMs) = 0;
    virtual int Purge(bool receive, bool transmit) = 0;
    // Bytes waiting to be read.
    virtual int GetQueueStatus(unsigned& queued) = 0;
    // Reads up to size bytes, waiting up to the read time-out for them.
    virtual int Read(void* data, unsigned size, unsigned& got) = 0;
    // Writes size bytes, waiting up to the write time-out for room.
    virtual int Write(const void* data, unsigned size, unsigned& written) = 0;
    virtual int Close() = 0;
    // The descriptor of the open device (-1 when closed), for callers that
    // drive the line themselves.
    virtual int Descriptor() const = 0;
};

// The device of this system (the serial back end).
std::unique_ptr<KeypadDevice> CreateKeypadDevice();
