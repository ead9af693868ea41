/*
 * Sends keypad files to the keypad and writes a received one to disk, with a KeypadChannel holding
 * the port, the job flag, the window and the wait cursor for the length of one command. A command
 * opens the channel, shows the window, moves its bytes and calls End. Outgoing text is paced by
 * WaitQueue, which pumps messages and looks for a failure, STOP or a stall, and then goes to
 * Write. The flags m_broken and m_stopPurged decide the finish: a broken channel or a STOP not yet
 * purged discards the queue, otherwise End waits for it to empty.
 */
#include "keypad/KeypadTransfer.h"

#include "app/VelkApp.h"
#include "keypad/KeypadDialogs.h"
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadStreams.h"
#include "keypad/KeypadUi.h"
#include "label/VelkDoc.h"
#include "port/PortDevices.h"
#include "port/SerialQueueProbe.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <climits>
#include <cstdio>

using namespace keypad;

namespace {

// The lines of a text file with the offset just after each line's end, for
// the progress bar. A CR before an LF is not part of a line.
struct FileLine {
    std::string text;
    size_t end;
};
std::vector<FileLine> LinesWithEnds(const std::string& bytes)
{
    // For "AB", CR LF, "C" the entries are ("AB", 4) and ("C", 5). A line end at the very end of
    // the text adds no empty line, and an empty text gives no entries.
    std::vector<FileLine> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t lf = bytes.find('\n', start);
        const size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        size_t stop = lf == std::string::npos ? bytes.size() : lf;
        // The test of stop > start keeps an empty line from looking at the byte before it, which
        // for the first line would lie before the string. A CR without an LF after it stays in the
        // text.
        if (lf != std::string::npos && stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines.push_back({bytes.substr(start, stop - start), end});
        start = end;
    }
    return lines;
}

int Percent(size_t position, size_t length)
{
    // Widened before the multiplication, because position * 100 passes 32 bits from about 42 MB on
    // where size_t is that narrow. 50 of 200 bytes gives 25; a length of 0 counts as done instead
    // of dividing by it.
    return length == 0 ? 100 : static_cast<int>(static_cast<uint64_t>(position) * 100 / length);
}

void ShowStalled()
{
    std::string text = velk::LoadString(IDS_KEYPAD_STALLED);
    // The limit is shown in seconds: 30000 ms puts 30 in place of %u.
    const size_t at = text.find("%u");
    if (at != std::string::npos)
        text.replace(at, 2, std::to_string(kKeypadStallLimitMs / 1000));
    velk::MessageBoxText(text, velk::MB_OK | velk::MB_ICONERROR, IDS_KEYPAD_STALLED);
}

// The lines of a text by SendKeypadLine, the progress bar after each, until
// the end, STOP or a broken channel.
void SendLines(KeypadChannel& channel, const std::string& bytes, bool eachCharacter)
{
    for (const FileLine& line : LinesWithEnds(bytes)) {
        if (channel.Ended())
            break;
        const bool goOn = SendKeypadLine(channel, line.text, eachCharacter);
        // line.end includes the line end, so the last line brings the bar to exactly 100.
        channel.SetPos(Percent(line.end, bytes.size()));
        if (!goOn)
            break;
    }
}

// A text character by character, each when at most `limit` bytes are queued;
// then the line end after an empty queue. A STOP purges the port and ends
// the text; its line end still goes. False after a STOP or a broken channel.
bool SendPacedText(KeypadChannel& channel, const std::string& text, int limit)
{
    bool stopped = false;
    for (char c : text) {
        if (!channel.WaitQueue(limit)) {
            // A broken channel comes here too; the test of Broken after the purge tells it from a
            // STOP.
            stopped = true;
            break;
        }
        channel.Write(std::string(1, c));
        if (channel.Broken())
            return false;
    }
    // STOP may also have come after the last wait, so it is asked once more. The purge must come
    // before the line end is written, or the line end would be discarded with the rest.
    if (stopped || channel.Stopped()) {
        stopped = true;
        channel.Purge();
    }
    if (channel.Broken())
        return false;
    // STOP is still set at this point, so the wait has to ignore it; otherwise a stopped text
    // would never get its line end.
    if (channel.WaitQueue(0, false))
        channel.Write("\r\n");
    return !stopped && !channel.Broken();
}

} // namespace

PortOpenParams KeypadChannelParams(const CVelkDoc* document)
{
    velk::SettingsStore& s = velk::SettingsStore::Instance();
    PortOpenParams p;
    const std::string port = s.GetString(kSection, kKeyPort, "COM1:");
    p.portNumber = PortNumberFromName(port);
    p.baudIndex = s.GetInt(kSection, kKeyPortSpeed, 2);
    p.parityIndex = static_cast<uint8_t>(s.GetInt(kSection, kKeyPortParity, 0));
    p.dataBitsIndex = static_cast<uint8_t>(s.GetInt(kSection, kKeyPortDatabits, 1));
    p.stopBitsIndex = static_cast<uint8_t>(s.GetInt(kSection, kKeyPortStopbits, 0));
    p.xonXoff = true;
    p.hardwareFlow = true;
    p.eventMask = 0;
    p.bufferSize = 8192;
    p.deviceName = port;
    // The network address is that of the printer settings, not of the section "Keypad".
    p.ipAddress = theApp.m_printer.IPaddress;
    p.ipPort = theApp.m_printer.IPport;
    if (document) {
        p.documentPath = document->GetPathName();
        p.documentTitle = document->GetTitle();
    }
    p.unattended = true;
    return p;
}

// ---------------------------------------------------------------- the channel

KeypadChannel::~KeypadChannel()
{
    // End gives the job flag back without asking whether it was taken, so it must not run for a
    // channel whose Open failed or that has already ended.
    if (m_open)
        End();
}

bool KeypadChannel::Open(const CVelkDoc* document)
{
    // The job flag is taken first and given back if the port does not open. m_open is set last, so
    // a failed Open leaves nothing for the destructor to undo.
    if (!m_port.Job().Acquire())
        return false;
    // The messages pumped meanwhile must not close the label it runs for.
    if (document)
        m_port.Job().AddDocument(document);
    m_lx = velk::SettingsStore::Instance().GetInt(kSection, kKeyLx, 0);
    m_port.SetStallLimit(kKeypadStallLimitMs);
    if (!m_port.Open(KeypadChannelParams(document))) {
        m_port.Job().Release();
        return false;
    }
    m_open = true;
    return true;
}

void KeypadChannel::ShowWindow(int statusText, const std::string& message, int rangeHigh)
{
    // m_cursor makes a second call harmless to the cursor and lets End take it back once.
    if (!m_cursor) {
        GetKeypadUi().SetWaitCursor(true);
        m_cursor = true;
    }
    m_window = GetOutputUi().CreateTransferProgress();
    // The transfer goes on without a window: SetPos then does nothing and Stopped stays false.
    if (!m_window)
        return;
    m_window->SetRange(0, rangeHigh);
    m_window->SetItemText(IDC_PROGRESS_STATUS, velk::LoadString(statusText));
    m_window->SetItemText(IDC_PROGRESS_MESSAGE, message);
}

void KeypadChannel::SetPos(int position)
{
    if (m_window)
        m_window->SetPos(position);
}

bool KeypadChannel::Stopped() const { return m_window && m_window->Stopped(); }

void KeypadChannel::ClearStop()
{
    if (m_window)
        m_window->ClearStop();
    // The next STOP is a new one with nothing purged for it yet; with the old flag kept, End would
    // wait for its bytes instead of discarding them.
    m_stopPurged = false;
}

bool KeypadChannel::WaitQueue(int limit, bool stopEnds)
{
    if (m_broken)
        return false;
    velk::Clock& clock = velk::GetClock();
    uint32_t since = clock.TickCount();
    // The smallest queue seen so far. A new low restarts the stall time: a queue going from 40 to
    // 39 bytes gets another 30 seconds, one that stays at 39 uses them up.
    int lowest = INT_MAX;
    for (;;) {
        m_port.PumpMessages();
        // While a USB keypad holds, even an empty queue does not end the wait, and the stall time
        // keeps running.
        const bool held = IsUsb() && !m_port.IsUsbSendAllowed();
        if (m_port.Failed()) {
            TellFailure();
            return false;
        }
        const int queued = QueuedForOutput(m_port);
        // Asked before the queue length, so STOP ends the wait even when the queue is already
        // short enough.
        if (stopEnds && Stopped())
            return false;
        if (!held && queued <= limit)
            return true;   // also -1: the next write tells of a device that went away
        if (!held && queued < lowest) {
            lowest = queued;
            since = clock.TickCount();
        } else if (clock.TickCount() - since >= kKeypadStallLimitMs) {
            m_broken = true;
            ShowStalled();
            return false;
        }
        clock.SleepMs(1);
    }
}

void KeypadChannel::Write(const std::string& bytes)
{
    if (m_broken)
        return;
    m_port.WriteString(bytes);
    if (m_port.Failed())
        TellFailure();
}

void KeypadChannel::TellFailure()
{
    if (m_broken)
        return;
    // Set before the message is shown, so that a further call returns at the test above and the
    // user is told once.
    m_broken = true;
    velk::MessageBoxText(m_port.FailureText() + "\n\n" + velk::LoadString(IDS_KEYPAD_TRANSFER_ENDED),
                         velk::MB_OK | velk::MB_ICONERROR, IDS_KEYPAD_TRANSFER_ENDED);
}

void KeypadChannel::Purge()
{
    m_port.Purge();
    if (Stopped())
        m_stopPurged = true;
}

void KeypadChannel::End()
{
    if (m_open) {
        m_open = false;
        // Stopped asks the window, which is why the window is destroyed after the port has been
        // dealt with.
        if (m_broken || (Stopped() && !m_stopPurged)) {
            m_port.Purge();
        } else {
            // This wait watches the USB hold and the stall limit. It ignores STOP, because bytes
            // written after a purge are still meant to go.
            if (IsUsb())
                WaitQueue(0, false);
            m_port.WaitAllSent();
            if (m_port.Failed())
                TellFailure();
        }
        m_port.Close();
    }
    if (m_window) {
        m_window->Destroy();
        m_window.reset();
    }
    if (m_cursor) {
        GetKeypadUi().SetWaitCursor(false);
        m_cursor = false;
    }
    m_port.Job().Release();
}

bool SendKeypadLine(KeypadChannel& channel, const std::string& line, bool eachCharacter)
{
    if (eachCharacter)
        return SendPacedText(channel, line, 0);
    // The line goes in one write, and its CR LF only after the line has left the queue. A STOP
    // during either wait purges and leaves the line without an end, unlike the paced way.
    if (!channel.WaitQueue(0)) {
        if (channel.Stopped())
            channel.Purge();
        return false;
    }
    channel.Write(line);
    if (!channel.WaitQueue(0)) {
        if (channel.Stopped())
            channel.Purge();
        return false;
    }
    channel.Write("\r\n");
    return !channel.Broken();
}

// ---------------------------------------------------------------- the commands

void CVelkDoc::TransmitKeypadFile(const std::string& key, const std::string& defaultName)
{
    const std::string file = ReadKeypadFile(key, defaultName);
    KeypadChannel channel;
    if (!channel.Open(this))
        return;
    channel.ShowWindow(IDS_KEYPAD_SENDING, file, 100);
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        ShowKeypadOpenError('F');
        channel.End();
        return;
    }
    // Single characters are for LX1 on a channel other than USB; the other combinations get whole
    // lines.
    SendLines(channel, bytes, !channel.IsUsb() && channel.IsLx1());
    channel.End();
}

void CVelkDoc::OnKeypadTransmitDatabase()
{
    KeypadChannel channel;
    if (!channel.Open(this))
        return;
    std::string file;
    // The channel is already open while the file is asked for, so a cancelled dialog has to end it
    // as well.
    if (!GetKeypadUi().AskDatabaseFile(theApp.m_dirs.DirKeypad, file)) {
        channel.End();
        return;
    }
    std::string bytes;
    if (!ReadWholeFile(file, bytes)) {
        ShowKeypadOpenError('G');
        channel.End();
        return;
    }
    channel.ShowWindow(IDS_KEYPAD_SENDING, "Database", 100);
    SendLines(channel, bytes, true);
    // A STOP does not hold the end mark back, a broken channel does.
    if (!channel.Broken())
        channel.Write("$!");
    channel.End();
}

void CVelkDoc::ReceiveKeypadFile(const std::string& key, const std::string& defaultName)
{
    const std::string file = ReadKeypadFile(key, defaultName);
    if (FileIsPresent(file)) {
        std::string question = velk::LoadString(IDS_KEYPAD_OVERWRITE);
        const size_t at = question.find("%1");
        if (at != std::string::npos)
            question.replace(at, 2, file);
        if (velk::MessageBoxText(question, velk::MB_YESNO | velk::MB_ICONQUESTION, IDS_KEYPAD_OVERWRITE) !=
            velk::IDYES)
            return;
    }
    KeypadChannel channel;
    if (!channel.Open(this))
        return;
    channel.ShowWindow(IDS_KEYPAD_RECEIVING, file, 8192);
    // Opened after the port, since "wb" empties the file: a port that does not open leaves the old
    // content alone. Binary mode keeps the line ends just as the filter makes them.
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) {
        ShowKeypadOpenError('F');
        channel.End();
        return;
    }
    const KeypadReceiveRule rule = channel.IsUsb() ? KeypadReceiveRule::Usb
                                   : channel.IsLx1() ? KeypadReceiveRule::Lx1
                                                     : KeypadReceiveRule::Lx2;
    KeypadReceiveFilter filter(rule);
    CPrinterPort& port = channel.Port();
    uint32_t received = 0;
    bool writeFailed = false;
    std::string bytes;
    while (!filter.Ended() && !channel.Ended() && !writeFailed) {
        // USB is read in blocks of up to 4096 bytes, other channels byte by byte. No bytes without
        // a failure means another round, in which STOP is looked at again.
        if (!port.ReadBytesPumping(channel.IsUsb() ? 4096 : 1)) {
            if (port.Failed())
                channel.TellFailure();
            continue;
        }
        for (char c : port.GetReceivedBytes()) {
            bytes.clear();
            const bool end = filter.Feed(c, bytes);
            if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size())
                writeFailed = true;
            // The length is not known beforehand, so the bar runs round: byte 8191 shows 8191,
            // byte 8192 shows 0.
            channel.SetPos(static_cast<int>(++received % 8192));
            // What follows the end mark in the same block is dropped.
            if (end || writeFailed)
                break;
        }
    }
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(out) != 0 || writeFailed)
        ShowKeypadOpenError('F');
    channel.End();
}

void CVelkDoc::TransmitPluFile(const std::string& key, const std::string& defaultName, int mode)
{
    const std::string plu = ReadKeypadFile(key, defaultName);
    KeypadChannel channel;
    if (!channel.Open(this))
        return;
    channel.ShowWindow(IDS_KEYPAD_SENDING, plu, 100);
    std::string bytes;
    if (!ReadWholeFile(plu, bytes)) {
        ShowKeypadOpenError(mode == 0 ? 'H' : 'J');
        channel.End();
        return;
    }
    const std::vector<std::string> records = SplitLines(bytes);
    // Mode 0 sends the product names and then the ingredient texts; other modes send complete
    // product records.
    if (mode == 0) {
        for (const std::string& record : records)
            if (!SendPacedText(channel, PluTransmitName(record), 0))
                break;
        // The ingredients go also after a STOP of the names.
        channel.ClearStop();
        std::string ingredients;
        if (!channel.Broken()) {
            if (!ReadWholeFile(IngredientFileForPlu(plu), ingredients)) {
                ShowKeypadOpenError('I');
                channel.End();
                return;
            }
            for (const std::string& line : SplitLines(ingredients))
                if (!SendPacedText(channel, line.substr(0, kTransmitIngredientMax), 10))
                    break;
        }
    } else {
        std::string why;
        const int damaged = FindDamagedPluRecord(records, why);
        if (damaged >= 0) {
            std::string text = velk::LoadString(IDS_KEYPAD_PLU_DAMAGED);
            // %1 is filled before %2, because a number cannot bring in another mark while the
            // reason text might. Record 0 is shown to the user as 1.
            for (const auto& [place, value] : {std::pair<const char*, std::string>{"%1", std::to_string(damaged + 1)},
                                               std::pair<const char*, std::string>{"%2", why}}) {
                const size_t at = text.find(place);
                if (at != std::string::npos)
                    text.replace(at, 2, value);
            }
            velk::MessageBoxText(text, velk::MB_OK | velk::MB_ICONERROR, IDS_KEYPAD_PLU_DAMAGED);
            channel.End();
            return;
        }
        const int count = static_cast<int>(records.size());
        for (int n = 0; n < count && !channel.Ended(); ++n) {
            const std::string record = KeypadProductRecord(records[static_cast<size_t>(n)], n, count);
            for (char c : record) {
                if (!channel.WaitQueue(10))
                    break;
                channel.Write(std::string(1, c));
            }
            if (channel.Stopped())
                channel.Purge();
            if (channel.Broken())
                break;
            // The product record already ends with CR LF, and this LF is added to it. It goes
            // after a STOP too; the loop then ends at its test of Ended.
            if (channel.WaitQueue(10, false))
                channel.Write("\n");
        }
    }
    if (!channel.Broken())
        channel.Write("$!");
    channel.End();
}
