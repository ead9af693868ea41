/*
 * Runs the keypad over one serial line and turns the outcome of each operation into a
 * KeypadStatus. OpenByDescription finds the path, opens the line and configures it; before that,
 * and again after Close, the other status calls answer KEYPAD_INVALID_HANDLE. Read and Write share
 * one loop, Transfer, which works within the time-outs that SetTimeouts stored.
 */
#include "port/KeypadDevice.h"

#include "port/PortDevices.h"
#include "platform/SerialPort.h"

#include <chrono>

namespace {

class SerialKeypadDevice : public KeypadDevice {
public:
    int OpenByDescription(const std::string& description) override
    {
        std::string path = KeypadDevicePath(description);
        if (path.empty())
            return KEYPAD_DEVICE_NOT_FOUND;
        // A path taken from the settings is not checked beforehand, so a missing device can first
        // show here. It gets the same status as a failed lookup; other failures mean that the
        // device is there but could not be opened.
        if (!m_line.Open(path))
            return m_line.OpenFailure() == velk::SerialPort::OpenError::Missing ? KEYPAD_DEVICE_NOT_FOUND
                                                                                 : KEYPAD_DEVICE_NOT_OPENED;
        // The keypad's own line settings after a reset: 9600 baud, 8 data
        // bits, no parity, one stop bit, no flow control (its XON and XOFF
        // are read by the port, which holds its writes itself).
        velk::SerialSettings s;
        s.baudRate = 9600;
        s.parity = 'N';
        s.dataBits = 8;
        s.stopBits = 1;
        s.dtrOn = true;
        m_line.Configure(s);
        m_line.SetRts(true);
        return KEYPAD_OK;
    }

    // Sends nothing and leaves the queued bytes alone: the line already has its after-reset
    // settings from OpenByDescription.
    int Reset() override
    {
        if (!m_line.IsOpen())
            return KEYPAD_INVALID_HANDLE;
        return KEYPAD_OK;
    }

    int SetTimeouts(unsigned readMs, unsigned writeMs) override
    {
        if (!m_line.IsOpen())
            return KEYPAD_INVALID_HANDLE;
        // Only stored here; the next Read or Write turns the value into its deadline.
        m_readTimeout = readMs;
        m_writeTimeout = writeMs;
        return KEYPAD_OK;
    }

    int Purge(bool, bool) override
    {
        if (!m_line.IsOpen())
            return KEYPAD_INVALID_HANDLE;
        m_line.Purge();
        return m_line.Closed() ? KEYPAD_IO_ERROR : KEYPAD_OK;
    }

    int GetQueueStatus(unsigned& queued) override
    {
        // Cleared before the checks, so that a failing call leaves 0 and not an old count.
        queued = 0;
        if (!m_line.IsOpen())
            return KEYPAD_INVALID_HANDLE;
        int n = m_line.InputQueued();
        // The sign is tested before the cast below, which would turn -1 into 4294967295 waiting
        // bytes.
        if (n < 0 || m_line.Closed())
            return KEYPAD_IO_ERROR;
        queued = static_cast<unsigned>(n);
        return KEYPAD_OK;
    }

    int Read(void* data, unsigned size, unsigned& got) override
    {
        got = 0;
        if (!m_line.IsOpen())
            return KEYPAD_INVALID_HANDLE;
        char* p = static_cast<char*>(data);
        // A time-out is no error: with 10 bytes asked and 4 arrived, the result is KEYPAD_OK and
        // got is 4. Callers must compare got with size.
        return Transfer(
            size, got, m_readTimeout, [&](unsigned done) { return m_line.Read(p + done, size - done); },
            [&](int left) { m_line.WaitReadable(left); });
    }

    int Write(const void* data, unsigned size, unsigned& written) override
    {
        written = 0;
        if (!m_line.IsOpen())
            return KEYPAD_INVALID_HANDLE;
        const char* p = static_cast<const char*>(data);
        // As in Read, running out of time gives KEYPAD_OK with written below size; each part
        // resumes behind the bytes already taken.
        return Transfer(
            size, written, m_writeTimeout, [&](unsigned done) { return m_line.WriteSome(p + done, size - done); },
            [&](int left) { m_line.WaitWritable(left); });
    }

    int Close() override
    {
        if (!m_line.IsOpen())
            return KEYPAD_INVALID_HANDLE;
        m_line.Close();
        return KEYPAD_OK;
    }

    int Descriptor() const override { return m_line.Descriptor(); }

private:
    using TimePoint = std::chrono::steady_clock::time_point;
    // The steady clock keeps a change of the system time from stretching or cutting a wait.
    static TimePoint Deadline(unsigned ms) { return std::chrono::steady_clock::now() + std::chrono::milliseconds(ms); }
    // Whole milliseconds, rounded down and never negative: 0.9 ms left gives 0, which ends the
    // transfer.
    static int Left(TimePoint deadline)
    {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        return left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }

    // Moves `size` bytes, `step(done)` a part at a time, until all have gone
    // or `timeoutMs` has passed; `wait(left)` waits for the line between the
    // parts. `done` counts the bytes moved.
    template <class Step, class Wait>
    int Transfer(unsigned size, unsigned& done, unsigned timeoutMs, Step step, Wait wait)
    {
        // One deadline covers the whole transfer, so bytes that trickle in do not extend it.
        auto deadline = Deadline(timeoutMs);
        while (done < size) {
            // The step comes before the look at the clock, so even a time-out of 0 makes one
            // attempt. A result of 0 means that nothing moved yet and leads to the wait.
            long n = step(done);
            if (n < 0 || m_line.Closed())
                return KEYPAD_IO_ERROR;
            done += static_cast<unsigned>(n);
            if (done >= size)
                break;
            int left = Left(deadline);
            if (left <= 0)
                break;
            wait(left);
        }
        return KEYPAD_OK;
    }

    velk::SerialPort m_line;
    unsigned m_readTimeout = 0;
    unsigned m_writeTimeout = 0;
};

} // namespace

std::unique_ptr<KeypadDevice> CreateKeypadDevice() { return std::make_unique<SerialKeypadDevice>(); }
