// A serial line on POSIX termios: what the printer connection and the
// communication terminal use in place of the Windows serial driver.
//
// A line is opened raw (no translation of line endings, no echo, no signals),
// exclusively (TIOCEXCL, and an flock held for the life of the descriptor, so
// that a second program or a second port object sees the line as busy even
// when it runs as root), without becoming the controlling terminal
// (O_NOCTTY), and non-blocking, so that writes never stall the caller: a
// caller that must wait for room polls and pumps its messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct termios;

namespace velk {

// How a line is to be set up. The values are the ones the printer profiles
// store (baud rate in bits per second).
struct SerialSettings {
    // A rate without a termios constant is set as an explicit rate where the
    // driver takes one.
    int baudRate = 9600;
    char parity = 'N';           // 'N' none, 'E' even, 'O' odd, 'M' mark, 'S' space
    int dataBits = 8;            // 5 to 8
    int stopBits = 1;            // 1 or 2 (with 5 data bits a UART sends 1.5 for 2)
    bool outputXonXoff = false;  // the peer's XOFF stops our output
    bool inputXonXoff = false;   // we send XOFF when our input buffer fills
    bool ctsFlow = false;        // hardware (RTS/CTS) flow control
    bool dtrOn = false;          // state of DTR after setup
    // A byte received with a parity or framing error is replaced by this one
    // (-1: delivered as the driver gives it).
    int errorChar = -1;
};

class SerialPort {
public:
    // Why an Open failed.
    enum class OpenError { None, Busy, Missing, NoAccess, NotSerial, Other };

    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // Opens the device for reading and writing. False with OpenFailure() and
    // LastErrno() telling why. A device that is not a terminal opens (for
    // example a plain file standing in for a parallel printer) but every
    // termios call on it fails; IsTerminal() tells.
    bool Open(const std::string& path);
    // Opens for writing only (a parallel printer).
    bool OpenWriteOnly(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    bool IsTerminal() const { return m_isTty; }
    int Descriptor() const { return m_fd; }
    const std::string& Path() const { return m_path; }

    OpenError OpenFailure() const { return m_openError; }
    int LastErrno() const { return m_errno; }

    // Applies the settings; false when the line refused them (the settings
    // that could be applied stay).
    bool Configure(const SerialSettings& settings);
    // True when the baud rate is one termios knows.
    static bool IsSupportedBaudRate(int baudRate);
    // Puts the settings into a termios record (raw mode, the line's format,
    // flow control); false when the baud rate is unknown.
    static bool MakeTermios(const SerialSettings& settings, termios& t);

    // Bytes waiting in the driver's input queue (FIONREAD); -1 on failure
    // (for example the device went away).
    int InputQueued();
    // Bytes still in the driver's output queue (TIOCOUTQ); 0 for a device
    // that is not a terminal, -1 on failure.
    int OutputQueued();
    static int OutputQueuedOf(int fd);

    // Reads what is there, at most size bytes, without waiting. Returns the
    // number of bytes stored (0 when nothing was waiting) or -1 on failure;
    // Closed() becomes true when the other end has gone (end of file, EIO).
    long Read(void* data, size_t size);
    // Writes what the driver takes now, without waiting: the number of bytes
    // taken (0 when its buffer is full) or -1 on failure.
    long WriteSome(const void* data, size_t size);
    // Waits up to timeoutMs for room in the output buffer (poll).
    bool WaitWritable(int timeoutMs);
    bool WaitReadable(int timeoutMs);

    // Discards what is queued in both directions.
    bool Purge();

    // The line's present setup as the driver holds it (DTR from the modem
    // status, false where the line has none); false when it cannot be read.
    // A pseudo-terminal carries no character format (the kernel keeps it at
    // 8 bits without parity whatever is set): there the data bits and the
    // parity are those last set.
    bool ReadSettings(SerialSettings& settings);
    // The modem status bits (TIOCM_CTS, TIOCM_DSR, TIOCM_RI, TIOCM_CD...);
    // -1 where the line has none (a pseudo-terminal) or on failure.
    int ModemStatus();
    static int ModemStatusOf(int fd);
    // Starts (on) or ends a break on the line.
    bool SetBreak(bool on);
    // The driver's counters since the line was opened (TIOCGICOUNT): modem
    // line changes and receive errors; false where the driver keeps none.
    struct Counters {
        int cts = 0, dsr = 0, ring = 0, dcd = 0;
        int frame = 0, overrun = 0, parity = 0, brk = 0, bufferOverrun = 0;
    };
    bool ReadCounters(Counters& counters);
    static bool ReadCountersOf(int fd, Counters& counters);
    // Modem control lines.
    bool SetRts(bool on);
    bool SetDtr(bool on);
    // The state last asked of RTS (whether or not the line has one).
    bool RtsRequested() const { return m_rtsRequested; }

    // True once the other end has gone (read end of file, EIO, hang-up).
    bool Closed() const { return m_closed; }

private:
    bool OpenWith(const std::string& path, int flags);
    bool ReadTermios(termios& t);
    long Decode(unsigned char* data, long n);

    int m_fd = -1;
    bool m_isTty = false;
    bool m_closed = false;
    bool m_rtsRequested = false;
    bool m_markErrors = false;
    int m_errorChar = ' ';
    int m_markState = 0;   // bytes of a parity-mark sequence seen so far
    std::string m_path;
    OpenError m_openError = OpenError::None;
    int m_errno = 0;
    bool m_isPty = false;
    int m_setDataBits = 8;   // the format last set (reported for a pseudo-terminal)
    char m_setParity = 'N';
};

} // namespace velk
