// The one channel through which the program talks to a printer or to the
// keypad terminal: print and download jobs, maintenance actions and status
// requests, transfers, the I/O signal test and the keypad transfers. One
// object serves one request and is deleted after Close; it never reopens
// itself.
//
// The channel kind follows from the case-sensitive beginning of the device
// name: "COM" serial, "LPT" parallel, "FILE" an output file named after the
// label, "TCP/IP" a TCP stream, "USB" the keypad terminal. After every write
// the port pumps the waiting messages (on a TCP stream at most once per
// millisecond). Reads poll with fixed time-outs on the
// program's clock (velk::GetClock()).
//
// A failure part-way through a request (the printer closed the connection,
// the device went away, a write failed) is kept: Failed() turns true,
// FailureText() says what happened, and from then on writes do nothing and
// return -1 and reads return false, so that the caller can tell the user and
// end the request.
#pragma once

#include "port/KeypadDevice.h"
#include "port/PortSocket.h"
#include "port/PrintJob.h"
#include "platform/SerialPort.h"

#include <cstdint>
#include <memory>
#include <string>

enum PortKind : uint8_t {
    PORT_NONE = 0,
    PORT_COM = 1,
    PORT_LPT = 2,
    PORT_FILE = 3,
    PORT_TCPIP = 4,
    PORT_USB = 5,
};

// The kind a device name selects (PORT_NONE for a name of no kind).
PortKind PortKindOfName(const std::string& deviceName);

// What Open takes: the channel settings of the active printer profile (or of
// the keypad settings), the label's path and title for file output, and the
// few application values a channel depends on.
struct PortOpenParams {
    int portNumber = 1;          // COMn / LPTn (PortNumberFromName of the device name)
    int baudIndex = 3;           // into 1200, 2400, 4800, 9600, 19200, 38400, 57600 ("PortSpeed" + 1)
    uint8_t parityIndex = 0;     // 0 none, 1 even, 2 odd ("PortParity")
    uint8_t dataBitsIndex = 1;   // 0 = 7 bits, 1 = 8 bits ("PortDatabits")
    uint8_t stopBitsIndex = 0;   // 0 = one, 1 = two ("PortStopbits")
    bool xonXoff = false;        // output XON/XOFF flow control ("PortXonXoff")
    bool hardwareFlow = false;   // CTS output flow control ("PortFlussoHardware")
    uint32_t eventMask = 0;      // 0 from jobs and transfers, 1 (received character) from the tests
    int bufferSize = 8192;       // not used
    std::string deviceName;      // "COM1:" .. "COM16:", "LPT1:", "LPT2:", "FILE", "TCP/IP", "USB" ("Port")
    std::string ipAddress;       // host name or dotted address ("IPaddress")
    int ipPort = 4001;           // ("IPport")
    std::string documentPath;    // full path of the label file, for file output
    std::string documentTitle;   // label title, for file output of an unsaved label
    int owner = 0;               // handed to the socket
    // From the application:
    bool commentLines = false;   // general preference "OutputCommenti"
    bool unattended = false;     // a file channel takes its name without asking
    std::string outputFolder;    // default directory "DirOutput": where the Save dialog starts
};

// The baud rates of the baud index.
inline constexpr int kPortBaudRates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600};

// The line settings of a serial channel (the baud index must be valid): the
// profile's rate, format and output flow control; input XON/XOFF always on;
// DTR off; a byte received with a parity error becomes a blank.
velk::SerialSettings SerialSettingsFor(const PortOpenParams& params);

// The name of a file channel's output: the label's path without its final
// ".vlk" extension (in any case), or the title when the label has no path,
// and ".out" appended.
std::string OutputFileNameFor(const std::string& documentPath, const std::string& documentTitle);

// Pumps every waiting message of the user-interface thread; returns 0.
int PumpWaitingMessages();

class CPrinterPort {
public:
    CPrinterPort();
    virtual ~CPrinterPort();
    CPrinterPort(const CPrinterPort&) = delete;
    CPrinterPort& operator=(const CPrinterPort&) = delete;

    // Opens the channel. False after the user was told why, except for a
    // name of no kind and a cancelled Save dialog (false without a message).
    bool Open(const PortOpenParams& params);
    void Close();
    // Closes the current channel and makes the port a file channel writing
    // "__keypad.out" in the current folder.
    bool OpenKeypadFile();

    // Writes the text without its terminator, then pumps the messages.
    // 0, or -1 when the port has failed.
    int WriteString(const char* text);
    // Writes the whole string, whatever bytes it holds.
    int WriteString(const std::string& text);
    int WriteBuffer(const void* data, int length);
    // File channel only: the comment line of the command.
    void WriteCommandComment(const char* text);
    void WriteCommandComment(const char* data, size_t size);

    bool Flush();
    void FlushSocket();
    void Purge();
    int WaitOutputQueueEmpty();
    void WaitAllSent();

    bool ReadBytes(int count);
    bool ReadBytesPumping(int count);
    bool ReadBytesWithCancel(int count);
    bool ReadExpectedChar(char expected);
    std::string GetReceivedText() const { return m_strReceived; }
    // The bytes of the last read as they came, NUL bytes included
    // (GetByteCount() of them); the received text ends at the first NUL.
    const std::string& GetReceivedBytes() const { return m_receivedBytes; }
    // After a read, the number of bytes received; after a WriteString, the
    // text's length.
    uint32_t GetByteCount() const { return m_nByteCount; }
    uint32_t GetBytesTransferred() const { return m_nBytesTransferred; }
    int GetLastResult() const { return m_nLastResult; }

    // The descriptor of a COM or LPT device, or of the USB device; -1 when
    // none. For callers that drive the serial lines themselves.
    int GetHandle() const;
    // The serial line of a COM channel (null otherwise).
    velk::SerialPort* GetSerialLine() { return m_nKind == PORT_COM ? m_line.get() : nullptr; }
    bool IsComPort() const;
    bool IsUsbSendAllowed();

    void SendRs485Address(int address);
    void Rs485Transmit();
    void Rs485Receive();

    // The socket of a TCP/IP channel: callers that wait for an answer clear
    // its received text, write, FlushSocket, then poll its count while
    // calling PumpMessages().
    CPortSocket* GetSocket() { return m_pSocket.get(); }
    // Pumps the waiting messages and takes what the printer has sent on a
    // TCP/IP channel.
    void PumpMessages();

    PortKind Kind() const { return m_nKind; }
    const std::string& DeviceName() const { return m_strDeviceName; }
    const std::string& OutputPath() const { return m_strOutputPath; }
    void SetCommentLines(bool on) { m_bCommentLines = on; }

    bool Failed() const { return m_bFailed; }
    const std::string& FailureText() const { return m_strFailure; }

    // How long (ms of the program's clock) a write or a wait for the output
    // to leave (or, on the keypad's USB channel, a write held by XOFF) may go
    // on while the printer takes no byte, before the port
    // fails with "the printer takes no data"; 0 (the default) waits as long
    // as the printer holds the line. The print jobs set a limit, so that a
    // printer that stays silent ends the job instead of holding it for ever.
    void SetStallLimit(uint32_t ms);
    uint32_t StallLimit() const { return m_nStallLimit; }

    // The one-job-at-a-time flag of the job this port serves; it is given
    // back, at the latest, when the port is deleted.
    PrintJobGuard& Job() { return m_job; }

private:
    bool OpenSerial(const PortOpenParams& p);
    bool OpenParallel(const PortOpenParams& p);
    bool OpenFile(const PortOpenParams& p);
    bool OpenTcp(const PortOpenParams& p);
    bool OpenUsb();
    bool CreateOutputFile(const std::string& path);
    void DeviceOpenFailed(const velk::SerialPort& line);

    int Write(const char* data, size_t size, bool comment);
    bool WriteLine(const char* data, size_t size);
    bool WriteFileBytes(const char* data, size_t size);
    bool FlushFileBuffer();
    bool SendStored(bool all);
    bool WriteUsb(const char* data, size_t size);
    bool DrainSerial(bool pump);
    bool Stalled(uint32_t lastProgress);
    struct DueState {
        uint32_t tick = 0;
        int calls = 0;
    };
    static constexpr int kCallsPerDue = 32;
    bool Due(DueState& due);
    void TakeUsbInput();
    bool StartRead(int& count);
    bool ReadSerialQueued(int count, uint32_t start, uint32_t limit, bool pump, bool noteResult);
    bool ReadUsbPending(uint32_t start, bool pump);
    void SetReceived(const char* data, size_t size);
    void ClearReceived();
    void Fail(const std::string& what, int error);
    void Release();

    PortKind m_nKind = PORT_NONE;
    uint32_t m_nBytesTransferred = 0;
    std::unique_ptr<CPortSocket> m_pSocket;
    std::string m_store;                      // TCP/IP output not yet sent (4096-byte blocks)
    std::unique_ptr<velk::SerialPort> m_line; // COM and LPT
    std::unique_ptr<KeypadDevice> m_usb;
    std::string m_strDeviceName;
    int m_file = -1;                          // FILE
    std::string m_fileBuffer;
    std::string m_strOutputPath;
    int m_nLastResult = 0;
    std::string m_strReceived;
    std::string m_receivedBytes;
    uint32_t m_nByteCount = 0;
    uint8_t m_nUsbFlowByte = 17;
    std::string m_usbPending;                 // keypad bytes read by the flow test, kept for the reads (the newest kPeerInputLimit)
    bool m_bCommentLines = false;
    bool m_bFailed = false;
    std::string m_strFailure;
    uint32_t m_nStallLimit = 0;
    DueState m_pumpDue;                       // the messages pumped after a network write
    DueState m_receiveDue;                    // the printer's answers taken after a network send
    PrintJobGuard m_job;                      // last: released before the rest goes
};
