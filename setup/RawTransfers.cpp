/*
 * Moves whole files between the computer and the printer over a printer port: firmware, font
 * packs, any file of the user's choice, and the applicator programming read back into a file.
 * Firmware and fonts go in two steps: a header with the byte count on one channel, a wait, then
 * the data on a newly opened channel. Each command holds the job flag, while a Session looks after
 * the transfer window, the wait cursor and STOP. Commands on a picked printer also save the active
 * profile and put it back at the end.
 */
#include "setup/RawTransfers.h"

#include "app/VelkApp.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/FileIo.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/Paths.h"
#include "platform/StringTable.h"
#include "port/OutputUi.h"
#include "port/PortProfile.h"
#include "port/PortSocket.h"
#include "port/PrintJob.h"
#include "port/PrinterPort.h"
#include "port/SerialQueueProbe.h"
#include "setup/PrinterActions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <climits>
#include <cstdio>
#include <memory>

namespace velk::setup {

namespace {

constexpr int kHeaderWaitSeconds = 11;
constexpr int kSecondPartWaitSeconds = 26;
constexpr int kFinalWaitMs = 11000;
constexpr int kBlockPauseMs = 10;
constexpr uint32_t kReadBackPollMs = 2000;

// A file that can go after a "%i" header.
bool ReadTransferFile(const std::string& path, std::string& bytes)
{
    // Files over kMaxCountedFileBytes are refused here as well, and the user is told, so callers
    // simply return.
    if (ReadRegularFile(path, kMaxCountedFileBytes, bytes))
        return true;
    MessageBoxText(LoadString(IDS_FILE_UNREADABLE) + path, MB_OK | MB_ICONERROR, IDS_FILE_UNREADABLE);
    return false;
}

// The transfer window, destroyed and the cursor restored on every way out.
class Session {
public:
    Session(TransferUi& ui) : m_ui(ui) {}
    ~Session() { End(); }

    void Wait()
    {
        // BeginWait and EndWait are kept in pairs by m_waiting: a second Wait does not begin
        // again, and a second End, such as the destructor's after an explicit call, does nothing.
        if (!m_waiting)
            m_ui.BeginWait();
        m_waiting = true;
    }
    void OpenWindow(int messageId, const std::string& message, int rangeHigh)
    {
        // Without a window the transfer still runs; Stopped then stays false and the other calls
        // have no effect.
        m_window = GetOutputUi().CreateTransferProgress();
        if (!m_window)
            return;
        m_window->ClearStop();
        // An id of 0 means that the text in message is shown instead, as the read-back does with
        // its file path.
        m_window->SetItemText(IDC_PROGRESS_MESSAGE, messageId ? LoadString(messageId) : message);
        m_window->SetRange(0, rangeHigh);
    }
    bool Stopped() const { return m_window && m_window->Stopped(); }
    void SetPos(int pos)
    {
        if (m_window)
            m_window->SetPos(pos);
    }
    void SetStatus(int textId)
    {
        if (m_window)
            m_window->SetItemText(IDC_PROGRESS_STATUS, LoadString(textId));
    }
    void End()
    {
        if (m_window) {
            m_window->Destroy();
            m_window.reset();
        }
        if (m_waiting)
            m_ui.EndWait();
        m_waiting = false;
    }

    // Pumps the messages until seconds have passed or STOP.
    void WaitPumping(int seconds)
    {
        Clock& clock = GetClock();
        const uint32_t start = clock.TickCount();
        // The unsigned difference stays right when the tick counter wraps past zero. It is cut to
        // whole seconds, so a wait of 11 ends once 11000 ms have passed.
        while (static_cast<int>((clock.TickCount() - start) / 1000) < seconds && !Stopped()) {
            PumpMessages();
            clock.SleepMs(10);
        }
    }

private:
    TransferUi& m_ui;
    std::unique_ptr<TransferProgressWindow> m_window;
    bool m_waiting = false;
};

PortOpenParams TransferParams(const CVelkApp& app, const char* fileTitle)
{
    PortOpenParams p = PortParamsFromProfile(app.m_printer);
    // Both kinds of flow control are switched on whatever the profile says.
    p.xonXoff = true;
    p.hardwareFlow = true;
    p.eventMask = 0;
    p.bufferSize = 8192;
    p.documentTitle = fileTitle;
    p.outputFolder = app.m_dirs.DirOutput;
    return p;
}

std::unique_ptr<CPrinterPort> OpenChannel(const PortOpenParams& params)
{
    auto port = std::make_unique<CPrinterPort>();
    // A null result means that the port did not open; callers only have to leave.
    if (!port->Open(params))
        return nullptr;
    port->SetStallLimit(kTransferStallLimitMs);
    return port;
}

// Closes the channel; a failure on the way is told. False after a failure.
bool CloseChannel(std::unique_ptr<CPrinterPort>& port)
{
    if (!port)
        return true;
    // The output has to drain before Failed is asked, since an error may show up only while the
    // last bytes go out. The failure text is fetched before the port is destroyed, and shown after
    // it is closed.
    port->WaitOutputQueueEmpty();
    const bool failed = port->Failed();
    const std::string failure = port->FailureText();
    port->Close();
    port.reset();
    if (failed)
        MessageBoxText(failure, MB_OK | MB_ICONERROR);
    return !failed;
}

// The default sends without any pause, as for a file of the user's choice. Font packs pause after
// each block; firmware also waits for the queue to empty each time.
struct BlockPacing {
    int pauseMs = 0;
    bool drainEach = false;
};

// Sends data[from, to) in blocks; the bar shows the bytes sent of total.
// False at STOP (the port purged) or when the printer stopped taking data.
bool SendBlocks(CPrinterPort& port, const std::string& data, size_t from, size_t to, int64_t total,
                BlockPacing pacing, Session& session)
{
    Clock& clock = GetClock();
    for (size_t off = from; off < to; off += kBlockSize) {
        const size_t n = std::min<size_t>(kBlockSize, to - off);
        port.WriteBuffer(data.data() + off, static_cast<int>(n));
        if (port.IsComPort()) {
            // On a COM port the next block waits until the queue has fallen to kBlockQueueLimit.
            // Only a new lowest length counts as progress and restarts the stall time; starting
            // from INT_MAX makes the first reading count.
            uint32_t lastProgress = clock.TickCount();
            int lowest = INT_MAX;
            for (;;) {
                PumpMessages();
                const int queued = QueuedForOutput(port);
                // STOP only leaves the waiting loop here; the purge and the false result follow
                // below, in the one place that also serves the other kinds of port.
                if (queued <= kBlockQueueLimit || session.Stopped())
                    break;
                if (queued < lowest) {
                    lowest = queued;
                    lastProgress = clock.TickCount();
                } else if (clock.TickCount() - lastProgress >= kTransferStallLimitMs) {
                    port.Purge();
                    MessageBoxId(IDS_TRANSFER_STALLED, MB_OK | MB_ICONERROR);
                    return false;
                }
                clock.SleepMs(1);
            }
        }
        if (session.Stopped()) {
            port.Purge();
            return false;
        }
        if (pacing.pauseMs > 0)
            WaitMilliseconds(pacing.pauseMs);
        if (pacing.drainEach)
            port.WaitOutputQueueEmpty();
        if (port.Failed())
            return false;
        // Reckoned in 64 bits so that the product with 100 cannot overflow an int: 30000 of 40000
        // bytes sent gives 75. As total is the size of the whole file, the bar goes on from where
        // the first part ended.
        session.SetPos(total > 0 ? static_cast<int>(static_cast<int64_t>(off + n) * 100 / total) : 100);
    }
    return true;
}

// Header on the open channel, wait, data on a new one: one part of a
// download. False when it did not end (STOP, a channel that did not open, a
// failure).
bool DownloadPart(std::unique_ptr<CPrinterPort>& port, const PortOpenParams& params, const char* prefix,
                  const std::string& data, size_t from, size_t to, BlockPacing pacing, Session& session)
{
    // Counts only the bytes of this part, not the whole file. The caller's open channel is used up
    // by the header: CloseChannel drains and closes it before the wait.
    port->WriteString(DownloadHeader(prefix, static_cast<int64_t>(to - from)));
    if (!CloseChannel(port))
        return false;
    session.WaitPumping(kHeaderWaitSeconds);
    if (session.Stopped())
        return false;
    port = OpenChannel(params);
    if (!port)
        return false;
    const bool sent = SendBlocks(*port, data, from, to, static_cast<int64_t>(data.size()), pacing, session);
    // CloseChannel stands first so that the port is closed, and its failure told, even when
    // sending ended early.
    return CloseChannel(port) && sent && !session.Stopped();
}

void DownloadPack(CVelkApp& app, TransferUi& ui, const char* fileName, bool twoParts)
{
    PrintJobGuard job;
    if (!job.Acquire())
        return;
    Session session(ui);
    session.Wait();
    std::string pack;
    // Read before a channel is opened, so an unreadable pack sends nothing to the printer.
    if (!ReadTransferFile(JoinPath(ProgramFolder(), fileName), pack))
        return;
    const PortOpenParams params = TransferParams(app, "fontext");
    std::unique_ptr<CPrinterPort> port = OpenChannel(params);
    if (!port)
        return;
    session.OpenWindow(IDS_UPGRADING, "", 100);
    const BlockPacing pacing{kBlockPauseMs, false};
    // A pack no larger than kFontPackPartLimit gives first equal to its size, and the second part
    // below is skipped.
    const size_t first = twoParts ? std::min<size_t>(pack.size(), kFontPackPartLimit) : pack.size();
    if (!DownloadPart(port, params, "?Z:&", pack, 0, first, pacing, session))
        return;
    if (first < pack.size()) {
        session.WaitPumping(kSecondPartWaitSeconds);
        if (session.Stopped())
            return;
        // DownloadPart closed the channel at the end of the first part, so the second header needs
        // a new one.
        port = OpenChannel(params);
        if (!port || !DownloadPart(port, params, "?Z;&", pack, first, pack.size(), pacing, session))
            return;
    }
    session.SetStatus(IDS_END_OF_PROCESS);
    WaitMilliseconds(kFinalWaitMs);
    session.End();
    MessageBoxId(twoParts ? IDS_FONTS_STORED : IDS_WAIT_RESTART, MB_OK);
}

// The start of a command on a printer the user picks: the job flag, the
// active profile saved as "Printer_tmp", the picker (which may change the
// active profile) and the channel. When it goes, the channel is closed and
// the saved profile is put back as the active one and as "Printer".
class PickedChannel {
public:
    explicit PickedChannel(CVelkApp& app) : m_app(app) {}
    ~PickedChannel()
    {
        // The channel closes before the profile is put back and before the job guard, a member, is
        // destroyed. The profile is restored only if Start got as far as saving it.
        port.reset();
        if (m_kept) {
            m_app.LoadPrinterSettings("Printer_tmp");
            m_app.SavePrinterSettings("Printer");
        }
    }
    PickedChannel(const PickedChannel&) = delete;
    PickedChannel& operator=(const PickedChannel&) = delete;

    bool Start(TransferUi& ui)
    {
        if (!m_job.Acquire())
            return false;
        m_app.SavePrinterSettings("Printer_tmp");
        m_kept = true;
        if (!ui.PickPrinter(m_app.m_printer.NomeStampante + "\r\n" + m_app.m_printer.Port))
            return false;
        // The parameters are made after the picker returns, because it may have changed the active
        // profile.
        port = OpenChannel(TransferParams(m_app, "fwupgr"));
        return port != nullptr;
    }

    std::unique_ptr<CPrinterPort> port;

private:
    PrintJobGuard m_job;
    CVelkApp& m_app;
    bool m_kept = false;
};

// One byte of the read-back within 2 s: serial through the port, TCP/IP
// from the socket's input.
bool ReadOneByte(CPrinterPort& port, std::string& pending, uint8_t& byte)
{
    // A socket may deliver many bytes at once: all of them move to pending, and later calls take
    // them from there one by one before looking at the socket again. The caller must therefore
    // pass the same pending string for the whole read-back.
    if (port.Kind() == PORT_TCPIP) {
        CPortSocket* socket = port.GetSocket();
        Clock& clock = GetClock();
        const uint32_t start = clock.TickCount();
        while (pending.empty() && socket && socket->IsOpen() && clock.TickCount() - start < kReadBackPollMs) {
            port.PumpMessages();
            if (!socket->ReceivedText().empty()) {
                pending += socket->ReceivedText();
                socket->ClearReceived();
            } else {
                clock.SleepMs(1);
            }
        }
        if (pending.empty())
            return false;
        byte = static_cast<uint8_t>(pending[0]);
        pending.erase(0, 1);
        return true;
    }
    if (!port.ReadBytesPumping(1) || port.GetByteCount() == 0)
        return false;
    const std::string text = port.GetReceivedText();
    // The cast through uint8_t keeps bytes above 127 from turning negative. An empty text despite
    // a byte count is taken as a zero byte.
    byte = text.empty() ? 0 : static_cast<uint8_t>(text[0]);
    return true;
}

} // namespace

std::string DownloadHeader(const char* prefix, int64_t length)
{
    // For "?Z4&" and 1234 the result is "?Z4&1234" followed by a line feed, character 10.
    return FormatC("%s%lld%c", prefix, static_cast<long long>(length), 10);
}

const char* FirmwarePrefix(const std::string& path)
{
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('/');
    // A dot before the last slash belongs to a folder: "fw.v2/image" has its dot at 2 and its
    // slash at 5, so it has no extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return nullptr;
    const std::string ext = path.substr(dot + 1);
    // Only all lower or all upper case is accepted; "Bin" gives nullptr.
    if (ext == "bin" || ext == "BIN")
        return "?Z4&";
    if (ext == "shf" || ext == "SHF")
        return "?Z1&";
    return nullptr;
}

bool ReadBackLine::Add(uint8_t byte)
{
    if (byte >= 32 && byte <= 127) {
        text += static_cast<char>(byte);
        // Keeps the last 13 characters, the length of "ENDALARMRESET", so that marker is found
        // even after other printable text. "EMPTY" must be the whole run since the last byte
        // outside 32 to 127, as the complete text is compared.
        if (text.size() > 13)
            text.erase(0, text.size() - 13);
    } else {
        text.clear();
    }
    return text == "ENDALARMRESET" || text == "EMPTY";
}

void OnFirmwareUpgrade(CVelkApp& app, TransferUi& ui)
{
    PrintJobGuard job;
    if (!job.Acquire())
        return;
    const PortOpenParams params = TransferParams(app, "fwupgr");
    std::unique_ptr<CPrinterPort> port = OpenChannel(params);
    if (!port)
        return;
    const std::string path = ui.AskFirmwareFile(app.m_dirs.DirConfig);
    if (path.empty())
        return;
    Session session(ui);
    session.Wait();
    std::string image;
    if (!ReadTransferFile(path, image))
        return;
    const char* prefix = FirmwarePrefix(path);
    // Checked before the header goes out, so a file of another type sends nothing. The session
    // ends first, to take the wait cursor away before the message.
    if (!prefix) {
        session.End();
        MessageBoxId(IDS_NOT_FIRMWARE_FILE, MB_OK | MB_ICONWARNING);
        return;
    }
    session.OpenWindow(IDS_UPGRADING, "", 100);
    port->WriteString(DownloadHeader(prefix, static_cast<int64_t>(image.size())));
    if (!CloseChannel(port))
        return;
    session.WaitPumping(kHeaderWaitSeconds);
    port = OpenChannel(params);
    if (!port)
        return;
    // Stays false when STOP came during the wait; the channel is then closed without the closing
    // message.
    bool done = false;
    if (!session.Stopped()) {
        done = SendBlocks(*port, image, 0, image.size(), static_cast<int64_t>(image.size()),
                          BlockPacing{kBlockPauseMs, true}, session);
        port->WaitOutputQueueEmpty();
        // Asked again after the queue has drained, since STOP or a failure may have come after the
        // last block was handed over.
        done = done && !session.Stopped() && !port->Failed();
        if (done) {
            session.SetStatus(IDS_END_OF_PROCESS);
            WaitMilliseconds(kFinalWaitMs);
        }
    }
    session.End();
    if (CloseChannel(port) && done)
        MessageBoxId(IDS_WAIT_RESTART, MB_OK);
}

void DownloadAdditionalFonts(CVelkApp& app, TransferUi& ui) { DownloadPack(app, ui, "VELK.SHC", true); }

void DownloadAdditionalFontsOld(CVelkApp& app, TransferUi& ui) { DownloadPack(app, ui, "VELK.SHF", false); }

void OnTransmitFile(CVelkApp& app, TransferUi& ui)
{
    PickedChannel channel(app);
    if (!channel.Start(ui))
        return;
    std::unique_ptr<CPrinterPort>& port = channel.port;
    const std::string path = ui.AskTransmitFile();
    if (path.empty())
        return;
    Session session(ui);
    session.Wait();
    std::string data;
    if (!ReadTransferFile(path, data))
        return;
    session.OpenWindow(IDS_TRANSMITTING, "", 100);
    WaitMilliseconds(1000);
    // The file goes out as it is, with no header and no pauses; on a COM port the queue limit in
    // SendBlocks still sets the pace.
    SendBlocks(*port, data, 0, data.size(), static_cast<int64_t>(data.size()), BlockPacing{}, session);
    port->WaitOutputQueueEmpty();
    if (!session.Stopped())
        session.SetStatus(IDS_END_OF_PROCESS);
    session.End();
    // Closed here so that a failure is told; the destructor of PickedChannel would just drop the
    // port.
    CloseChannel(port);
}

void OnReadApplicatorProgramming(CVelkApp& app, TransferUi& ui)
{
    // The rfind from position 0 tests for a beginning, so "LPT1:" matches, while "FILE" must be
    // the whole text.
    if (app.m_printer.Port == "FILE" || app.m_printer.Port.rfind("LPT", 0) == 0) {
        MessageBoxId(IDS_NOT_ON_FILE_OR_LPT, MB_OK);
        return;
    }
    PickedChannel channel(app);
    if (!channel.Start(ui))
        return;
    std::unique_ptr<CPrinterPort>& port = channel.port;
    const std::string path = ui.AskReadBackFile(app.m_dirs.DirConfig);
    if (path.empty())
        return;
    Session session(ui);
    session.Wait();
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        session.End();
        MessageBoxText(LoadString(47) + "(F)", MB_OK | MB_ICONERROR, 47);
        return;
    }
    session.OpenWindow(0, path, 2048);
    session.SetStatus(IDS_RECEIVING);
    // Input left from before is thrown away on both kinds of channel, so that it is not written to
    // the file as part of the answer.
    PurgeReceived(*port);
    if (CPortSocket* socket = port->GetSocket())
        socket->ClearReceived();
    port->WriteString(FormatC("?54&22%c", 13));
    port->FlushSocket();
    ReadBackLine line;
    std::string pending;
    long long count = 0;
    bool written = true;
    while (!session.Stopped() && !port->Failed()) {
        uint8_t byte = 0;
        // Two seconds without a byte do not end the read-back. The loop goes on until the end
        // marker, STOP, a port failure or a closed connection.
        if (!ReadOneByte(*port, pending, byte)) {
            if (port->Kind() == PORT_TCPIP && (!port->GetSocket() || !port->GetSocket()->IsOpen()))
                break;   // the printer closed the connection
            continue;
        }
        written &= std::fputc(byte, file.get()) != EOF;
        // The byte that completes the marker is already in the file, which therefore ends with the
        // marker and a line break.
        if (line.Add(byte)) {
            written &= std::fputs("\r\n", file.get()) != EOF;
            break;
        }
        ++count;
        // The length of the answer is not known beforehand, so the bar starts again from 0 after
        // every 2048 bytes.
        session.SetPos(static_cast<int>(count % 2048));
    }
    // Released from the pointer to close it by hand: buffered bytes may fail to reach the disk
    // only at this point, and the deleter would lose that result.
    const bool closed = std::fclose(file.release()) == 0;
    if (!written || !closed)
        MessageBoxText(LoadString(47) + "(F)", MB_OK | MB_ICONERROR, 47);
    if (!session.Stopped())
        session.SetStatus(IDS_END_OF_PROCESS);
    session.End();
    CloseChannel(port);
}

} // namespace velk::setup
