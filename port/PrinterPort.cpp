/*
 * Carries printer commands to a serial, parallel, file, TCP or USB output behind one set of calls.
 * Opening picks the output by the device name's prefix; writes then go through one switch on the
 * port kind, into a buffer for files and network, straight to the device otherwise. The first
 * failure is latched with its text: later writes send nothing and return -1, reads return no data,
 * until the next opening. Closing flushes before it releases, whereas releasing alone drops what
 * is buffered. Waits may pump messages, so other program code can run in the middle of a job.
 */
#include "port/PrinterPort.h"

#include "port/CommandComments.h"
#include "port/OutputUi.h"
#include "port/PeerInput.h"
#include "port/Ping.h"
#include "port/PortDevices.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/Sockets.h"
#include "platform/StringTable.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

constexpr uint8_t XON = 17;
constexpr uint8_t XOFF = 19;

// Message numbers.
constexpr int kErrorOpeningOutput = 47;
constexpr int kTcpNotResponding = 93;
constexpr int kConnectFailed = 101;
constexpr int kSocketFailed = 102;
constexpr int kPortNotAvailable = 105;
constexpr int kDeviceOpeningError = 115;
constexpr int kDeviceBusy = 116;
constexpr int kDeviceNotOpen = 117;

// Time-outs and pauses, in milliseconds of the program's clock.
constexpr uint32_t kReadTimeout = 2000;
// The first elapsed time at which the rule in brackets is exceeded: 409 ms gives 40 in whole
// numbers, 410 ms gives 41.
constexpr uint32_t kPumpingBlockTimeout = 410;   // (elapsed x 100) / 1000 at most 40
constexpr uint32_t kRs485Pause = 1000;
constexpr unsigned kUsbTimeouts = 3000;
// The ping's wait, and the connect's where no ping is possible.
constexpr int kReachTimeout = 5000;
constexpr int kLingerSeconds = 10;
constexpr int kSendBufferBytes = 2097152;
// The network store is sent in whole multiples of this, so many small commands share one send.
constexpr size_t kStoreBlock = 4096;
constexpr size_t kFileBlock = 65536;
constexpr unsigned kUsbReadMax = 4096;
constexpr unsigned kUsbFlowReadMax = 600;
const char* const kKeypadFile = "__keypad.out";

// A text that is not in the string table is shown with textId 0.
void ShowError(int textId, const std::string& text, const std::string& caption)
{
    velk::Message m;
    m.textId = textId;
    m.text = text;
    m.caption = caption;
    m.flags = velk::MB_OK | velk::MB_ICONERROR;
    velk::ShowMessage(m);
}

// Waits a little between polls of a wait that has no time limit: such waits
// depend on the device, not on the program's clock, so they sleep for real.
void RestBriefly() { ::usleep(1000); }

// The failure of a printer that took nothing for the limit (ms).
std::string NoDataText(uint32_t limitMs)
{
    return velk::FormatC("the printer has taken no data for %u seconds", limitMs / 1000);
}

// A string shorter than the prefix compares unequal, so "CO" does not start with "COM", and an
// empty string is accepted as input.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.compare(0, std::strlen(prefix), prefix) == 0;
}

} // namespace

// Only the beginning counts, and case matters: "COM12:" is a serial port, "com1" is PORT_NONE,
// which Open() turns down without a message.
PortKind PortKindOfName(const std::string& name)
{
    if (StartsWith(name, "COM"))
        return PORT_COM;
    if (StartsWith(name, "LPT"))
        return PORT_LPT;
    if (StartsWith(name, "FILE"))
        return PORT_FILE;
    if (StartsWith(name, "TCP/IP"))
        return PORT_TCPIP;
    if (StartsWith(name, "USB"))
        return PORT_USB;
    return PORT_NONE;
}

// Only the baud index reads a table, so the caller checks its range first. The other indexes fall
// back when they match no case: parity to none, data bits to 8, stop bits to 1. Indexes of parity
// 1, data bits 0 and stop bits 0 give 'E', 7 and 1.
velk::SerialSettings SerialSettingsFor(const PortOpenParams& p)
{
    velk::SerialSettings s;
    s.baudRate = kPortBaudRates[p.baudIndex];
    s.parity = p.parityIndex == 1 ? 'E' : p.parityIndex == 2 ? 'O' : 'N';
    s.dataBits = p.dataBitsIndex == 0 ? 7 : 8;
    s.stopBits = p.stopBitsIndex == 1 ? 2 : 1;
    s.outputXonXoff = p.xonXoff;
    s.inputXonXoff = true;
    s.ctsFlow = p.hardwareFlow;
    s.dtrOn = false;
    s.errorChar = ' ';
    return s;
}

// Replaces a ".vlk" ending, in whatever case, by ".out" and appends ".out" to any other path:
// "a/Label.VLK" becomes "a/Label.out", "a/label.txt" becomes "a/label.txt.out". A document without
// a path is named after its title.
std::string OutputFileNameFor(const std::string& documentPath, const std::string& documentTitle)
{
    if (documentPath.empty())
        return documentTitle + ".out";
    std::string base = documentPath;
    if (base.size() >= 4) {
        std::string ext = base.substr(base.size() - 4);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        // Only the comparison uses the lowered copy; the base keeps the case of the path, which
        // matters on a case-sensitive file system.
        if (ext == ".vlk")
            base.resize(base.size() - 4);
    }
    return base + ".out";
}

int PumpWaitingMessages()
{
    velk::PumpMessages();
    return 0;
}

CPrinterPort::CPrinterPort() = default;

CPrinterPort::~CPrinterPort() { Release(); }

// ---------------------------------------------------------------------------
// Opening and closing

bool CPrinterPort::Open(const PortOpenParams& p)
{
    // Lets go of the previous output without flushing it; a caller that wants its last bytes
    // delivered calls Close() before opening again.
    Release();
    m_strDeviceName = p.deviceName;
    m_bCommentLines = p.commentLines;
    m_bFailed = false;
    m_strFailure.clear();
    m_nLastResult = 0;
    PortKind kind = PortKindOfName(p.deviceName);
    bool ok = false;
    switch (kind) {
    case PORT_USB: ok = OpenUsb(); break;
    case PORT_COM: ok = OpenSerial(p); break;
    case PORT_LPT: ok = OpenParallel(p); break;
    case PORT_FILE: ok = OpenFile(p); break;
    case PORT_TCPIP: ok = OpenTcp(p); break;
    default: break;
    }
    // The openers may leave a half-opened line or socket behind when they return false; this is
    // the one place that clears it away.
    if (!ok) {
        Release();
        return false;
    }
    // Set only after the output is ready. Until then the kind is PORT_NONE, so a write that
    // arrives while a message box or the ping is running does nothing.
    m_nKind = kind;
    return true;
}

// Must be called while the line object still exists, because the reason is read from it: a device
// in use gives text 116, every other reason 117.
void CPrinterPort::DeviceOpenFailed(const velk::SerialPort& line)
{
    int text = line.OpenFailure() == velk::SerialPort::OpenError::Busy ? kDeviceBusy : kDeviceNotOpen;
    ShowError(text, velk::LoadString(text), velk::LoadString(kDeviceOpeningError));
}

bool CPrinterPort::OpenSerial(const PortOpenParams& p)
{
    m_line = std::make_unique<velk::SerialPort>();
    if (!m_line->Open(ComDevicePath(p.portNumber))) {
        DeviceOpenFailed(*m_line);
        return false;
    }
    // Discards what the line held from before, so that an old answer is not read as the reply to
    // the first command.
    m_line->Purge();
    // The line setup needs a valid baud index; any other is refused rather
    // than read past the table.
    constexpr int kBaudCount = static_cast<int>(sizeof kPortBaudRates / sizeof kPortBaudRates[0]);
    if (p.baudIndex < 0 || p.baudIndex >= kBaudCount) {
        ShowError(0, "Device opening error (c1).", "Error");
        return false;
    }
    if (!m_line->IsTerminal()) {
        ShowError(kPortNotAvailable, velk::LoadString(kPortNotAvailable), "Error");
        return false;
    }
    m_line->Configure(SerialSettingsFor(p));   // as with the line's time-outs and event mask, a refusal is not reported
    if (!p.hardwareFlow)
        m_line->SetRts(true);
    return true;
}

// The device is opened for writing only, which is why the read methods return at once for this
// kind.
bool CPrinterPort::OpenParallel(const PortOpenParams& p)
{
    m_line = std::make_unique<velk::SerialPort>();
    if (!m_line->OpenWriteOnly(LptDevicePath(p.portNumber))) {
        DeviceOpenFailed(*m_line);
        return false;
    }
    m_line->Purge();
    return true;
}

// Leaves m_nKind alone, so each caller decides when writing may begin. On failure the descriptor
// is closed and the members keep their values.
bool CPrinterPort::CreateOutputFile(const std::string& path)
{
    // O_CLOEXEC keeps the descriptor out of programs started later, and O_NOCTTY prevents a path
    // that names a terminal from becoming the controlling terminal.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0)
        return false;
    // Others may read the file while it is written, but not write it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    // The lock belongs to the open file, so it lasts as long as this descriptor and ends when
    // Release() closes it.
    m_file = fd;
    m_fileBuffer.clear();
    m_strOutputPath = path;
    return true;
}

// An unattended job takes the derived name as it is; otherwise the user is asked, with only the
// file part proposed. Cancelling returns false without a message. The "(P)" or "(Q)" after the
// error text tells the two ways apart.
bool CPrinterPort::OpenFile(const PortOpenParams& p)
{
    std::string name = OutputFileNameFor(p.documentPath, p.documentTitle);
    std::string path = name;
    if (!p.unattended) {
        if (!GetOutputUi().AskOutputFile(p.outputFolder, velk::FileNameOf(name), path))
            return false;
    }
    if (!CreateOutputFile(path)) {
        velk::MessageBoxText(velk::LoadString(kErrorOpeningOutput) + (p.unattended ? "(P)" : "(Q)"), velk::MB_OK,
                             kErrorOpeningOutput);
        return false;
    }
    return true;
}

// Pings first, so that a printer that is switched off is reported before a connection is tried.
// Where the system gives no ICMP socket the ping proves nothing, and the connect's own time-out
// takes over that check.
bool CPrinterPort::OpenTcp(const PortOpenParams& p)
{
    PingReply reply;
    reply.Clear();
    bool pinged = PingPrinter(p.ipAddress, &reply);
    bool noPing = !pinged && LastPingStatus() == PingStatus::NoIcmpSocket;
    if (!pinged && !noPing) {
        velk::MessageBoxId(kTcpNotResponding, velk::MB_OK);
        return false;
    }
    m_pSocket = std::make_unique<CPortSocket>(p.owner);
    if (!m_pSocket->Create()) {
        velk::MessageBoxText(velk::FormatC("%s %d.", velk::LoadString(kSocketFailed).c_str(), m_pSocket->LastError()),
                             velk::MB_OK, kSocketFailed);
        m_pSocket.reset();
        return false;
    }
    if (!m_pSocket->Connect(p.ipAddress, p.ipPort, kReachTimeout)) {
        // Read before the reset, which destroys the object that holds the error number.
        int error = m_pSocket->LastError();
        m_pSocket.reset();
        // Without a ping, the connect is the reachability check.
        if (noPing && (error == ETIMEDOUT || error == EHOSTUNREACH || error == ENETUNREACH))
            velk::MessageBoxId(kTcpNotResponding, velk::MB_OK);
        else
            velk::MessageBoxText(velk::FormatC("%s %d.", velk::LoadString(kConnectFailed).c_str(), error),
                                 velk::MB_OK, kConnectFailed);
        return false;
    }
    m_pSocket->SetLinger(kLingerSeconds);
    m_pSocket->SetSendBuffer(kSendBufferBytes);
    m_pSocket->SetCorked();
    // Each opening makes a new socket, so the limit remembered by the port has to be handed over
    // again.
    m_pSocket->SetStallLimit(m_nStallLimit);
    m_store.clear();
    // Room for two blocks: after a send at most 4095 bytes remain, and a further write of up to
    // 4096 then fits without moving the store.
    m_store.reserve(kStoreBlock * 2);
    return true;
}

bool CPrinterPort::OpenUsb()
{
    // Sending is allowed until the keypad says XOFF; an XOFF left from an earlier session would
    // otherwise hold the first write.
    m_nUsbFlowByte = XON;
    m_usbPending.clear();
    m_usb = CreateKeypadDevice();
    int status = m_usb->OpenByDescription(kKeypadDescription);
    if (status != KEYPAD_OK) {
        ShowError(0, velk::FormatC("USB device opening error #%02i", status), "Error");
        m_usb.reset();
        return false;
    }
    m_usb->Reset();
    m_usb->SetTimeouts(kUsbTimeouts, kUsbTimeouts);
    status = m_usb->Purge(true, false);
    if (status != KEYPAD_OK) {
        ShowError(0, velk::FormatC("USB device opening error #%02i", status), "Error");
        m_usb->Close();
        m_usb.reset();
        return false;
    }
    return true;
}

// Redirects the following writes to a file in the current directory. It goes round Open(), so the
// device name and the comment-line setting remain those of the last Open(). A failure that Close()
// notes for the previous output is cleared here.
bool CPrinterPort::OpenKeypadFile()
{
    Close();
    m_bFailed = false;
    m_strFailure.clear();
    if (!CreateOutputFile(kKeypadFile)) {
        velk::MessageBoxText(velk::LoadString(kErrorOpeningOutput) + " : " + kKeypadFile, velk::MB_OK,
                             kErrorOpeningOutput);
        return false;
    }
    m_nKind = PORT_FILE;
    return true;
}

// Delivers, then releases. A failure found on the way is kept by Fail() and survives Release(), so
// the caller can still ask for it after the close; if the flush had already failed, that earlier
// text stays.
void CPrinterPort::Close()
{
    const PortKind kind = m_nKind;
    Flush();
    // The job has reached a network printer only once it has taken every
    // byte before the connection ended.
    if (kind == PORT_TCPIP && m_pSocket && !m_pSocket->Close()) {
        const int error = m_pSocket->LastError();
        if (error == ETIMEDOUT)
            Fail(NoDataText(m_pSocket->CloseWaitLimit()), 0);
        else
            Fail("the printer closed the connection before it had taken all data", error == EPIPE ? 0 : error);
    }
    Release();
}

// Can be called at any time and repeatedly: each output is tested before it is closed, and the
// members end up empty. Buffered bytes are dropped, not written. The failure state is left alone
// for callers that ask after the close.
void CPrinterPort::Release()
{
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
    m_fileBuffer.clear();
    if (m_line) {
        // The output that a failed job left queued would hold the close
        // (the system waits for a serial line to drain).
        if (m_bFailed)
            m_line->Purge();
        m_line->Close();
    }
    m_line.reset();
    if (m_pSocket)
        m_pSocket->Close();
    m_pSocket.reset();
    m_store.clear();
    if (m_usb)
        m_usb->Close();
    m_usb.reset();
    m_usbPending.clear();
    m_nKind = PORT_NONE;
}

// Keeps the first failure only, since later ones are usually its consequences. For "COM1:" with
// the text "the device went away" and EIO the result is "Printer connection error on COM1: the
// device went away (Input/output error)." An error of 0 leaves out the bracket.
void CPrinterPort::Fail(const std::string& what, int error)
{
    if (m_bFailed)
        return;
    m_bFailed = true;
    // The port names of the profiles end with their own colon ("COM1:").
    std::string name = m_strDeviceName;
    if (!name.empty() && name.back() == ':')
        name.pop_back();
    m_strFailure = velk::FormatC("Printer connection error on %s: %s", name.c_str(), what.c_str());
    if (error)
        m_strFailure += velk::FormatC(" (%s)", std::strerror(error));
    m_strFailure += ".";
}

// ---------------------------------------------------------------------------
// Writing

int CPrinterPort::WriteString(const char* text)
{
    size_t size = text ? std::strlen(text) : 0;
    // The same counter holds the length of the last string written and, after a read, the number
    // of bytes received, so it has to be looked at before the next call.
    m_nByteCount = static_cast<uint32_t>(size);
    return Write(text, size, true);
}

int CPrinterPort::WriteString(const std::string& text)
{
    m_nByteCount = static_cast<uint32_t>(text.size());
    return Write(text.data(), text.size(), true);
}

// A null pointer or a length below 1 counts as an empty write, which still pumps the messages.
// Unlike WriteString() it leaves m_nByteCount alone.
int CPrinterPort::WriteBuffer(const void* data, int length)
{
    size_t size = data && length > 0 ? static_cast<size_t>(length) : 0;
    return Write(static_cast<const char*>(data), size, true);
}

// The common path of all writes. The comment line goes into the file ahead of its command. The
// messages are pumped even after a failure or with no port open, so a job that goes on calling
// does not freeze the interface. The result reports the latched failure, so -1 can stem from an
// earlier write or from the pump.
int CPrinterPort::Write(const char* data, size_t size, bool comment)
{
    if (m_nKind != PORT_NONE && !m_bFailed) {
        if (comment && m_nKind == PORT_FILE && m_bCommentLines)
            WriteCommandComment(data, size);
        if (size > 0)
            WriteLine(data, size);
    }
    if (m_nKind != PORT_TCPIP || Due(m_pumpDue))
        PumpMessages();
    return m_bFailed ? -1 : 0;
}

// A network job writes many small commands: the messages are pumped, and
// what the printer said is taken, at most once per millisecond of the
// program's clock (and after every kCallsPerDue calls, so that a clock that
// stands still never stops them).
bool CPrinterPort::Due(DueState& due)
{
    const uint32_t now = velk::GetClock().TickCount();
    if (now == due.tick && ++due.calls < kCallsPerDue)
        return false;
    due.tick = now;
    due.calls = 0;
    return true;
}

// Data may still be buffered when this returns true. For a serial or parallel port it returns once
// the driver has taken every byte, for USB once the keypad has; a file or network failure can
// therefore surface several writes later.
bool CPrinterPort::WriteLine(const char* data, size_t size)
{
    switch (m_nKind) {
    case PORT_COM:
    case PORT_LPT: {
        // The driver takes its own copy; only when its buffer is full (the
        // printer holds us with XOFF or CTS) does the write wait, pumping.
        size_t done = 0;
        uint32_t lastProgress = velk::GetClock().TickCount();
        while (done < size) {
            // May take a part or nothing. With 1000 bytes to write and 600 taken, the next round
            // offers the remaining 400.
            long n = m_line->WriteSome(data + done, size - done);
            if (n < 0) {
                m_nLastResult = -1;
                Fail("the device refused the data", m_line->LastErrno());
                return false;
            }
            // Each accepted byte restarts the stall time, so a slow printer can take longer than
            // the limit for the whole command without failing.
            if (n > 0)
                lastProgress = velk::GetClock().TickCount();
            done += static_cast<size_t>(n);
            m_nBytesTransferred = static_cast<uint32_t>(done);
            if (done < size) {
                if (Stalled(lastProgress)) {
                    m_nLastResult = -1;
                    return false;
                }
                // A line that reports room and still did not take everything gets a millisecond of
                // rest, which keeps this loop from spinning.
                if (m_line->WaitWritable(20))
                    RestBriefly();
                velk::PumpMessages();
            }
        }
        m_nLastResult = 1;
        return true;
    }
    case PORT_FILE:
        return WriteFileBytes(data, size);
    case PORT_TCPIP:
        m_store.append(data, size);
        if (m_store.size() >= kStoreBlock)
            return SendStored(false);
        return true;
    case PORT_USB:
        return WriteUsb(data, size);
    default:
        return true;
    }
}

bool CPrinterPort::WriteFileBytes(const char* data, size_t size)
{
    if (m_file < 0)
        return true;
    m_fileBuffer.append(data, size);
    if (m_fileBuffer.size() >= kFileBlock)
        return FlushFileBuffer();
    return true;
}

// write() may take less than it is offered, and a signal may interrupt it before it takes
// anything; the loop goes on from where it stopped. After a real error the buffer is emptied, so
// the flush in Close() does not try the same bytes again.
bool CPrinterPort::FlushFileBuffer()
{
    if (m_file < 0 || m_fileBuffer.empty())
        return !m_bFailed;
    const char* p = m_fileBuffer.data();
    size_t left = m_fileBuffer.size();
    while (left > 0) {
        ssize_t n = ::write(m_file, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            Fail("the output file could not be written", errno);
            m_fileBuffer.clear();
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    m_fileBuffer.clear();
    return true;
}

// Without `all` only whole blocks leave: of 5000 stored bytes 4096 are sent and 904 stay for the
// next write. With `all` the rest goes too. An empty store reports just whether the port has
// failed.
bool CPrinterPort::SendStored(bool all)
{
    if (!m_pSocket || m_store.empty())
        return !m_bFailed;
    size_t size = all ? m_store.size() : m_store.size() / kStoreBlock * kStoreBlock;
    if (size == 0)
        return true;
    if (!m_pSocket->SendAll(m_store.data(), size)) {
        // The connection is lost for this job, so the stored bytes are given up and later flushes
        // find nothing to send.
        m_store.clear();
        int error = m_pSocket->LastError();
        if (error == ETIMEDOUT)
            Fail(NoDataText(m_nStallLimit), 0);
        else
            Fail(error == EPIPE || error == ECONNRESET ? "the printer closed the connection"
                                                       : "the data could not be sent",
                 error);
        return false;
    }
    m_store.erase(0, size);
    m_nBytesTransferred = static_cast<uint32_t>(size);
    // Take what the printer said meanwhile; a printer that has closed the
    // connection will not see what follows.
    if (Due(m_receiveDue))
        m_pSocket->OnReceive();
    if (m_pSocket->PeerClosed()) {
        Fail("the printer closed the connection", 0);
        return false;
    }
    return true;
}

// Empties the keypad's queue in pieces of up to 600 bytes, separating flow control from data. It
// runs before writes as well as in reads, so an answer that arrives during a write waits in
// m_usbPending. With 1000 bytes queued it reads 600, then 400.
void CPrinterPort::TakeUsbInput()
{
    unsigned queued = 0;
    int status = m_usb->GetQueueStatus(queued);
    if (status != KEYPAD_OK) {
        m_nLastResult = status;
        Fail("the keypad does not answer", 0);
        return;
    }
    while (queued > 0) {
        char buffer[kUsbFlowReadMax];
        unsigned got = 0;
        status = m_usb->Read(buffer, std::min(queued, kUsbFlowReadMax), got);
        // An I/O error that still delivered bytes is not a failure: those bytes are used and the
        // loop then ends.
        if (status != KEYPAD_OK && !(status == KEYPAD_IO_ERROR && got > 0)) {
            m_nLastResult = status;
            Fail("the keypad does not answer", 0);
            return;
        }
        // XON and XOFF steer the flow; the last one received counts. Every
        // other byte is data for the reads, of which the newest are kept.
        unsigned data = 0;
        // Data bytes are moved to the front of the same buffer. The write index never passes the
        // read index, so no unread byte is overwritten: 'A', XOFF, 'B' leaves "AB" and the flow
        // byte at XOFF.
        for (unsigned i = 0; i < got; ++i) {
            uint8_t c = static_cast<uint8_t>(buffer[i]);
            if (c == XON || c == XOFF)
                m_nUsbFlowByte = c;
            else
                buffer[data++] = static_cast<char>(c);
        }
        AppendNewest(m_usbPending, buffer, data);
        // A read that brought nothing would leave `queued` unchanged and the loop without an end.
        if (got == 0 || status != KEYPAD_OK)
            break;
        queued -= std::min(queued, got);
    }
}

// Takes in the keypad's input before it decides, because the XON that lifts a hold arrives there.
// False means either held or failed; the caller tells them apart by m_bFailed.
bool CPrinterPort::IsUsbSendAllowed()
{
    velk::PumpMessages();
    if (m_nKind != PORT_USB || !m_usb || m_bFailed)
        return false;
    TakeUsbInput();
    if (m_bFailed)
        return false;
    return m_nUsbFlowByte != XOFF;
}

bool CPrinterPort::WriteUsb(const char* data, size_t size)
{
    // Taken once for the whole hold: other input from the keypad does not restart the stall time,
    // only permission to send ends the wait.
    const uint32_t heldSince = velk::GetClock().TickCount();
    while (!IsUsbSendAllowed()) {
        if (m_bFailed || Stalled(heldSince))
            return false;
        // Held by XOFF: wait for the keypad to say something more.
        velk::WaitFd(m_usb->Descriptor(), false, 10);
    }
    unsigned written = 0;
    int status = m_usb->Write(data, static_cast<unsigned>(size), written);
    m_nLastResult = status;
    m_nBytesTransferred = written;
    if (status != KEYPAD_OK) {
        Fail("the keypad refused the data", 0);
        return false;
    }
    // The driver can report success and still have run out of time, so a short count is a failure
    // of its own; the rest is not sent again.
    if (written < size) {
        Fail("the keypad took no data within its time-out", 0);
        return false;
    }
    return true;
}

void CPrinterPort::WriteCommandComment(const char* text)
{
    WriteCommandComment(text, text ? std::strlen(text) : 0);
}

void CPrinterPort::WriteCommandComment(const char* data, size_t size)
{
    if (m_nKind != PORT_FILE || m_bFailed)
        return;
    std::string line = CommandCommentLine(data, size);
    WriteFileBytes(line.data(), line.size());
}

// Works before and during a connection: the value is remembered for later openings and passed to a
// socket that already exists. With 0 the port's own waits for progress have no limit.
void CPrinterPort::SetStallLimit(uint32_t ms)
{
    m_nStallLimit = ms;
    if (m_pSocket)
        m_pSocket->SetStallLimit(ms);
}

// More than a test: when the limit is reached it records the failure, so callers just return. At a
// limit of 30000 ms the text says 30 seconds.
bool CPrinterPort::Stalled(uint32_t lastProgress)
{
    if (m_nStallLimit == 0 || velk::GetClock().TickCount() - lastProgress < m_nStallLimit)
        return false;
    Fail(NoDataText(m_nStallLimit), 0);
    return true;
}

void CPrinterPort::PumpMessages()
{
    velk::PumpMessages();
    // Looked at after the pump, because a message handler may have closed the port or the
    // connection meanwhile.
    if (m_nKind == PORT_TCPIP && m_pSocket && m_pSocket->IsOpen())
        m_pSocket->OnReceive();
}

// ---------------------------------------------------------------------------
// Flushing and waiting for the output to leave

bool CPrinterPort::DrainSerial(bool pump)
{
    if (!m_line || m_nKind != PORT_COM)
        return true;
    // After a failure nothing more reaches the printer: do not wait for it.
    if (m_bFailed)
        return false;
    uint32_t lastProgress = velk::GetClock().TickCount();
    int lastQueued = -1;
    for (;;) {
        int queued = m_line->OutputQueued();
        if (queued == 0)
            return true;
        if (queued < 0) {
            Fail("the device went away", m_line->LastErrno());
            return false;
        }
        // Only a new lowest level counts as progress. Readings of 500, 480, 480 restart the time
        // at 480 and then let it run, and bytes added meanwhile do not pass for progress.
        if (lastQueued < 0 || queued < lastQueued) {
            lastQueued = queued;
            lastProgress = velk::GetClock().TickCount();
        } else if (Stalled(lastProgress)) {
            return false;
        }
        if (pump)
            PumpMessages();
        RestBriefly();
    }
}

// The result is always true; a failure shows in the recorded state and in the -1 of the next
// write. For a network port the last partial segment may stay in the cork, which FlushSocket()
// empties.
bool CPrinterPort::Flush()
{
    switch (m_nKind) {
    case PORT_COM:
        DrainSerial(false);
        break;
    case PORT_FILE:
        FlushFileBuffer();
        break;
    case PORT_TCPIP:
        SendStored(true);
        break;
    default:
        break;
    }
    return true;
}

void CPrinterPort::FlushSocket()
{
    if (m_nKind != PORT_TCPIP)
        return;
    // The store has to go to the socket before the push, or the end of the request would stay
    // behind and the printer would have nothing to answer.
    SendStored(true);
    // The caller waits for an answer to what it has sent.
    if (m_pSocket)
        m_pSocket->Push();
}

void CPrinterPort::Purge()
{
    switch (m_nKind) {
    case PORT_COM:
    case PORT_LPT:
        m_line->Purge();
        break;
    case PORT_USB:
        m_usb->Purge(true, true);
        // Input already taken from the device is dropped too, so that the next read does not
        // return an old answer.
        m_usbPending.clear();
        break;
    default:
        break;
    }
}

// Pumps while a serial line drains, unlike Flush(). The 0 comes back even if the wait failed.
int CPrinterPort::WaitOutputQueueEmpty()
{
    if (m_nKind == PORT_COM && !m_bFailed)
        DrainSerial(true);
    if (m_nKind == PORT_TCPIP && m_pSocket)
        m_pSocket->Push();
    return 0;
}

void CPrinterPort::WaitAllSent() { WaitOutputQueueEmpty(); }

// ---------------------------------------------------------------------------
// Reading

void CPrinterPort::ClearReceived()
{
    m_strReceived.clear();
    m_receivedBytes.clear();
    m_nByteCount = 0;
}

// The text and the raw bytes can differ in length: for the five bytes 'A', 'B', NUL, 'C', 'D' the
// text is "AB", while the byte copy and the count hold all five. Callers that expect binary
// answers use the latter.
void CPrinterPort::SetReceived(const char* data, size_t size)
{
    // The received text is a C string: it ends at the first NUL byte.
    m_strReceived.assign(data, strnlen(data, size));
    m_receivedBytes.assign(data, size);
    m_nByteCount = static_cast<uint32_t>(size);
}

// After a failure nothing is read (and nothing stays received); otherwise a
// read waits for one byte at least.
bool CPrinterPort::StartRead(int& count)
{
    if (m_bFailed) {
        ClearReceived();
        return false;
    }
    if (count < 1)
        count = 1;
    return true;
}

// Waits for `count` bytes on the serial line, up to `limit` ms from `start`
// (pumping the messages each round when `pump`), and reads what is queued.
// `noteResult` keeps the read's outcome for GetLastResult().
bool CPrinterPort::ReadSerialQueued(int count, uint32_t start, uint32_t limit, bool pump, bool noteResult)
{
    velk::Clock& clock = velk::GetClock();
    int queued = 0;
    for (;;) {
        if (pump)
            PumpMessages();
        queued = m_line->InputQueued();
        if (queued < 0 || m_line->Closed()) {
            Fail("the device went away", m_line->LastErrno());
            ClearReceived();
            return false;
        }
        // The queue is read before the time is checked, so bytes that are already there are
        // returned even when the limit has passed. After the limit a shorter answer is accepted:
        // with 10 expected and 4 queued, the read goes on with 4.
        if (queued >= count || clock.TickCount() - start >= limit)
            break;
        clock.SleepMs(1);
    }
    if (queued == 0) {
        ClearReceived();
        return false;
    }
    // A request for one byte takes exactly one and leaves the others for the next read; a larger
    // request takes all that is queued, which can be more than asked for.
    std::string buffer(count == 1 ? 1 : static_cast<size_t>(queued), '\0');
    long n = m_line->Read(buffer.data(), buffer.size());
    if (noteResult)
        m_nLastResult = n >= 0 ? 1 : 0;
    if (n <= 0) {
        if (n < 0)
            Fail("the device went away", m_line->LastErrno());
        ClearReceived();
        return false;
    }
    m_nBytesTransferred = static_cast<uint32_t>(n);
    SetReceived(buffer.data(), static_cast<size_t>(n));
    return true;
}

// Waits up to the read time-out from `start` for keypad input (pumping the
// messages each round when `pump`) and hands out at most one block of it.
bool CPrinterPort::ReadUsbPending(uint32_t start, bool pump)
{
    velk::Clock& clock = velk::GetClock();
    for (;;) {
        if (pump)
            PumpMessages();
        TakeUsbInput();
        if (m_bFailed) {
            ClearReceived();
            return false;
        }
        if (!m_usbPending.empty() || clock.TickCount() - start >= kReadTimeout)
            break;
        clock.SleepMs(1);
    }
    if (m_usbPending.empty()) {
        ClearReceived();
        return false;
    }
    // Of 5000 pending bytes the first read hands out 4096 and the next one 904. The count asked
    // for plays no part here.
    size_t n = std::min<size_t>(m_usbPending.size(), kUsbReadMax);
    m_nBytesTransferred = static_cast<uint32_t>(n);
    SetReceived(m_usbPending.data(), n);
    m_usbPending.erase(0, n);
    return true;
}

// True does not by itself mean that data came: kinds without input return true and leave the
// earlier received text in place. Callers check m_nBytesTransferred, which is set to 0 first.
bool CPrinterPort::ReadBytes(int count)
{
    m_nBytesTransferred = 0;
    if (m_nKind == PORT_NONE)
        return true;
    if (!StartRead(count))
        return false;
    uint32_t start = velk::GetClock().TickCount();
    if (m_nKind == PORT_COM)
        return ReadSerialQueued(count, start, kReadTimeout, false, true);
    if (m_nKind == PORT_USB)
        return ReadUsbPending(start, false);
    return true;   // LPT, FILE and TCP/IP: nothing to read here
}

bool CPrinterPort::ReadBytesPumping(int count)
{
    m_nBytesTransferred = 0;
    if (m_nKind != PORT_COM && m_nKind != PORT_USB)
        return true;
    if (!StartRead(count))
        return false;
    uint32_t start = velk::GetClock().TickCount();
    if (m_nKind == PORT_USB)
        return ReadUsbPending(start, true);
    // One byte is awaited like a normal answer, for up to 2000 ms; a block is given 410 ms from
    // the start, after which whatever has arrived is taken.
    uint32_t limit = count == 1 ? kReadTimeout : kPumpingBlockTimeout;
    return ReadSerialQueued(count, start, limit, true, false);
}

// Has no time limit: the wait ends when enough bytes are queued, the user stops it or the device
// fails. The pump in each round is what lets the stop reach the window. Bytes queued when the user
// stops are still read and returned as a success.
bool CPrinterPort::ReadBytesWithCancel(int count)
{
    m_nBytesTransferred = 0;
    if (m_nKind != PORT_COM)
        return true;
    if (!StartRead(count))
        return false;
    std::unique_ptr<DataReceiveWindow> window = GetOutputUi().CreateDataReceive();
    window->ClearStop();
    int queued = 0;
    for (;;) {
        PumpMessages();
        queued = m_line->InputQueued();
        if (queued < 0 || m_line->Closed()) {
            Fail("the device went away", m_line->LastErrno());
            queued = 0;
            break;
        }
        if (queued >= count || window->Stopped())
            break;
        RestBriefly();
    }
    window->Destroy();
    window.reset();
    if (queued <= 0) {
        ClearReceived();
        return false;
    }
    std::string buffer(static_cast<size_t>(queued), '\0');
    long n = m_line->Read(buffer.data(), buffer.size());
    if (n <= 0) {
        ClearReceived();
        return false;
    }
    m_nBytesTransferred = static_cast<uint32_t>(n);
    SetReceived(buffer.data(), static_cast<size_t>(n));
    return true;
}

// On a serial line the byte is consumed whether it matches or not, and a mismatch clears what was
// received. A received NUL leaves the text empty and is compared as 0, so '\0' can be expected as
// well.
bool CPrinterPort::ReadExpectedChar(char expected)
{
    m_nBytesTransferred = 0;
    if (m_nKind == PORT_USB)
        return ReadBytes(1);   // whatever arrives will do
    if (m_nKind != PORT_COM)
        return true;
    if (!ReadBytes(1))
        return false;
    if (m_nByteCount != 1 || static_cast<unsigned char>(m_strReceived.empty() ? 0 : m_strReceived[0])
                                 != static_cast<unsigned char>(expected)) {
        ClearReceived();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------
// Lines and RS485 addressing

int CPrinterPort::GetHandle() const
{
    if ((m_nKind == PORT_COM || m_nKind == PORT_LPT) && m_line)
        return m_line->Descriptor();
    if (m_nKind == PORT_USB && m_usb)
        return m_usb->Descriptor();
    return -1;
}

// Goes by the name given at the last opening, so the answer is the same after the port has been
// closed.
bool CPrinterPort::IsComPort() const { return StartsWith(m_strDeviceName, "COM"); }

// Address 5 is sent as "^005" with CR and LF. RTS is raised first so that the line is in its
// sending state when the bytes go out. The pause that follows applies to every port kind.
void CPrinterPort::SendRs485Address(int address)
{
    if (m_nKind == PORT_COM)
        m_line->SetRts(true);
    WriteString(velk::FormatC("^%03i%c%c", address, 13, 10));
    // A fixed pause on the clock, without pumping.
    velk::Clock& clock = velk::GetClock();
    uint32_t start = clock.TickCount();
    // The last sleep is shortened to what remains: at 995 ms it lasts 5 ms. The cap of 10 also
    // covers a clock that passes 1000 between the two readings, where the unsigned difference
    // would become huge.
    while (clock.TickCount() - start < kRs485Pause)
        clock.SleepMs(static_cast<int>(std::min<uint32_t>(10, kRs485Pause - (clock.TickCount() - start))));
}

void CPrinterPort::Rs485Receive()
{
    if (m_nKind != PORT_COM)
        return;
    // The queue has to be empty before RTS drops, or the tail of the command would go out after
    // the line has been turned round to listen. RTS is switched even if the drain fails.
    DrainSerial(false);
    m_line->SetRts(false);
}

void CPrinterPort::Rs485Transmit()
{
    if (m_nKind != PORT_COM)
        return;
    DrainSerial(false);
    m_line->SetRts(true);
}
