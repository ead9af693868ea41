// A serial port with the calls of a Windows communication port: open,
// configure, wait for port events, read and write with time-outs, on the
// termios line of velk::SerialPort.
//
// Every operation stores its result in m_nLastError and returns it: 0 for
// success, the numbers below, or the system's errno for a failure of the
// system.
//
// Overlapped I/O: a port opened with the overlapped flag accepts finite
// time-outs and completion records (CSerialOverlapped). An operation started
// on a caller's record returns at once; the record is set when the operation
// has completed. The thread that waits on the record carries the operation
// (its poll moves the bytes of a pending read or write and watches the line
// for the events of a pending event wait), so a record that nobody waits on
// does not move its bytes.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/SerialPort.h"

// Results.
constexpr int32_t SERIAL_OK = 0;
constexpr int32_t SERIAL_INVALID_FUNCTION = 1;      // finite time-out or record without overlapped I/O
constexpr int32_t SERIAL_INVALID_HANDLE = 6;        // the port is closed
constexpr int32_t SERIAL_ALREADY_INITIALIZED = 1247;  // open on an open port
constexpr int32_t SERIAL_TIMEOUT = 1460;            // the wait ran out; the operation was cancelled
constexpr int32_t SERIAL_INVALID_ARG = static_cast<int32_t>(0x80070057u);  // E_INVALIDARG
constexpr uint32_t SERIAL_INFINITE = 0xFFFFFFFFu;

class CSerialLine;

// The completion record of one overlapped operation: a manual-reset event
// (an eventfd) with the result and the byte count of the operation.
class CSerialOverlapped {
public:
    CSerialOverlapped();
    ~CSerialOverlapped();
    CSerialOverlapped(const CSerialOverlapped&) = delete;
    CSerialOverlapped& operator=(const CSerialOverlapped&) = delete;

    bool IsValid() const { return m_fd >= 0; }
    void Set();
    void Reset();
    bool IsSet() const;
    // Waits until the record is set, at most timeoutMs (SERIAL_INFINITE: no
    // limit), carrying a pending operation meanwhile. True when set.
    bool Wait(uint32_t timeoutMs);
    bool IsPending() const;
    // The completed operation's result (0 or errno) and the bytes it moved.
    int32_t Result() const { return m_result.load(); }
    uint32_t Transferred() const { return m_transferred.load(); }

private:
    friend class CSerialLine;
    int m_fd = -1;
    // The line whose operation is pending on the record (null when none);
    // the rest is guarded by the line's mutex.
    std::atomic<CSerialLine*> m_line{nullptr};
    enum class Kind { None, Event, Read, Write } m_kind = Kind::None;
    unsigned char* m_buffer = nullptr;
    uint32_t m_size = 0;
    int64_t m_start = 0;          // ms, monotonic
    int64_t m_lastByte = 0;
    std::atomic<int32_t> m_result{0};
    std::atomic<uint32_t> m_transferred{0};
    // The time-outs of the port captured when the operation started.
    uint32_t m_interval = 0, m_constant = 0, m_multiplier = 0;
};

class CSerialLine {
public:
    // Event bits.
    static constexpr uint32_t EV_RXCHAR = 0x0001;
    static constexpr uint32_t EV_RXFLAG = 0x0002;   // accepted, never reported
    static constexpr uint32_t EV_TXEMPTY = 0x0004;
    static constexpr uint32_t EV_CTS = 0x0008;
    static constexpr uint32_t EV_DSR = 0x0010;
    static constexpr uint32_t EV_RLSD = 0x0020;
    static constexpr uint32_t EV_BREAK = 0x0040;
    static constexpr uint32_t EV_ERR = 0x0080;
    static constexpr uint32_t EV_RING = 0x0100;
    // Error bits of ClearErrors.
    static constexpr uint32_t CE_RXOVER = 0x0001;
    static constexpr uint32_t CE_OVERRUN = 0x0002;
    static constexpr uint32_t CE_RXPARITY = 0x0004;
    static constexpr uint32_t CE_FRAME = 0x0008;
    static constexpr uint32_t CE_BREAK = 0x0010;

    CSerialLine();
    virtual ~CSerialLine();
    CSerialLine(const CSerialLine&) = delete;
    CSerialLine& operator=(const CSerialLine&) = delete;

    // Device name "COMn" (with or without a colon) is the serial device of
    // "COMn:" (settings "Devices"); any other name is a device path. The
    // queue sizes are not used (the driver's buffers are fixed). The line
    // starts at 9600 baud, 8 data bits, no parity, one stop bit.
    int32_t Open(const std::string& deviceName, uint32_t inQueue = 0, uint32_t outQueue = 0,
                 bool overlapped = false);
    virtual int32_t Close();
    bool IsOpen() const { return m_hPort != nullptr; }

    // parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits 0 one, 1 one
    // and a half (only with 5 data bits), 2 two.
    virtual int32_t ConfigureLine(uint32_t baudRate, int dataBits, int parity, int stopBits);
    virtual int32_t ChangeEventCharacter(char ch, bool adjustMask = true);
    virtual int32_t ChangeEventMask(uint32_t mask);
    virtual int32_t AwaitPortEvent(CSerialOverlapped* overlapped = nullptr, uint32_t timeoutMs = SERIAL_INFINITE);
    // 0 none, 1 hardware (RTS/CTS, DTR raised), 2 XON/XOFF both ways.
    virtual int32_t ConfigureFlowControl(int mode);
    // mode 0 explicit values, 1 a read waits for every byte asked.
    virtual int32_t ConfigureTimeouts(int mode, uint32_t readInterval = 0, uint32_t readTotalConstant = 0,
                                      uint32_t readTotalMultiplier = 0, uint32_t writeTotalMultiplier = 0,
                                      uint32_t writeTotalConstant = 0);

    // -1 on a closed port (0 for the mask and the character).
    virtual int32_t QueryBaudRate();
    virtual int32_t QueryDataBits();
    virtual int32_t QueryParity();
    virtual int32_t QueryStopBits();
    virtual int32_t QueryHandshaking();
    virtual uint32_t QueryEventMask();
    virtual char QueryEventChar();

    virtual int32_t Write(const char* text, uint32_t* written = nullptr, CSerialOverlapped* overlapped = nullptr,
                          uint32_t timeoutMs = SERIAL_INFINITE);
    virtual int32_t Write(const void* data, uint32_t size, uint32_t* written = nullptr,
                          CSerialOverlapped* overlapped = nullptr, uint32_t timeoutMs = SERIAL_INFINITE);
    virtual int32_t Read(void* data, uint32_t size, uint32_t* read = nullptr, CSerialOverlapped* overlapped = nullptr,
                         uint32_t timeoutMs = SERIAL_INFINITE);

    int32_t DiscardBuffers();
    int32_t SendBreak();
    uint32_t TakeEvents();
    uint32_t ClearErrors();
    bool IsCtsOn();
    bool IsDsrOn();
    bool IsRingOn();
    bool IsRlsdOn();

    // 0 free, 1 missing, 2 in use, -1 another failure.
    static int ProbePort(const std::string& deviceName);
    // The device path a name opens.
    static std::string DevicePathOf(const std::string& deviceName);

    int32_t GetLastError() const { return m_nLastError; }
    velk::SerialPort* Port() const { return m_hPort.get(); }

    // Tests: where the modem status comes from (TIOCM_* bits, -1 for none);
    // an empty function restores the driver's.
    static void SetModemStatusSource(std::function<int()> source);

protected:
    // While on, every event wait (pending or started) ends at once with no
    // events: how a listener is stopped without a race against its next wait.
    void InterruptEventWaits(bool on);

    std::atomic<int32_t> m_nLastError{0};
    std::unique_ptr<velk::SerialPort> m_hPort;
    std::atomic<uint32_t> m_dwLastEvents{0};
    std::atomic<uint32_t> m_dwActiveMask{0};
    std::unique_ptr<CSerialOverlapped> m_hOverlapEvent;

private:
    friend class CSerialOverlapped;
    int32_t Result(int32_t result) { return m_nLastError = result; }
    bool CheckWait(CSerialOverlapped* overlapped, uint32_t timeoutMs);
    int32_t Transfer(CSerialOverlapped::Kind kind, void* data, uint32_t size, uint32_t* count,
                     CSerialOverlapped* overlapped, uint32_t timeoutMs);
    // Starts the operation on the record and tries it once.
    void Start(CSerialOverlapped& record, CSerialOverlapped::Kind kind, void* data, uint32_t size);
    // Carries the record's operation until it completes or the time runs out.
    bool Drive(CSerialOverlapped& record, uint32_t timeoutMs);
    // One step of the operation; true when it has completed (lock held).
    bool Step(CSerialOverlapped& record, int64_t now, int& pollEvents, int64_t& nextCheck);
    void Complete(CSerialOverlapped& record, int32_t result);   // lock held
    // True when the operation was still pending and is now cancelled.
    bool Cancel(CSerialOverlapped& record);
    void AbortPending();
    int ModemStatus();
    bool ModemLineOn(int bit);
    // The line's setup for a query; false (error noted) when it cannot be read.
    bool LineSettings(velk::SerialSettings& settings);
    void TakeBaseline();   // lock held
    void Rearm();

    bool m_bOverlapped = false;
    char m_chEventChar = 0;
    uint32_t m_readInterval = 0, m_readConstant = 0, m_readMultiplier = 0;
    uint32_t m_writeMultiplier = 0, m_writeConstant = 0;

    std::mutex m_mutex;
    std::condition_variable m_idle;
    int m_activeDrives = 0;
    CSerialOverlapped* m_pendingEvent = nullptr;
    CSerialOverlapped* m_pendingRead = nullptr;
    CSerialOverlapped* m_pendingWrite = nullptr;
    int m_wakeFd = -1;                    // eventfd: re-armed input, interrupted waits
    std::atomic<bool> m_rxArmed{true};    // a received-character event may be reported
    std::atomic<bool> m_interrupt{false};
    bool m_hungUp = false;
    // What the last event check saw (modem lines, counters, output queue).
    int m_lastModem = -1;
    bool m_haveCounters = false;
    velk::SerialPort::Counters m_lastCounters;
    velk::SerialPort::Counters m_errorBase;
    bool m_outputBusy = false;
};
