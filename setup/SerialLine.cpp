/*
 * Gives a POSIX terminal line the port calls of Windows: reads, writes and event waits that either
 * block or are started on a CSerialOverlapped record and finished later. No thread works in the
 * background; a started operation moves on when Step runs, once at the start and then inside
 * Drive, which the waiting caller enters through CSerialOverlapped::Wait. A line has one slot each
 * for a pending event wait, read and write, guarded by m_mutex, which Drive releases while it
 * sleeps in poll. Complete frees the slot, stores the result and signals the record's eventfd.
 * Close cancels what is pending and waits for running Drive calls before it closes the port.
 */
#include "setup/SerialLine.h"

#include "port/PortDevices.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

// As a read interval or multiplier this value is no duration: it selects the special read modes
// tested in Step.
constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
// How often the modem lines, the driver's counters and the output queue are
// looked at while an event wait asks for them.
constexpr int64_t kLinePollMs = 50;
// Events that poll() cannot report on the descriptor, so Step has to sample for them. EV_RXCHAR is
// left out because POLLIN announces it; a wait for that event alone needs no periodic wake-up.
constexpr uint32_t kLineEvents = CSerialLine::EV_TXEMPTY | CSerialLine::EV_CTS | CSerialLine::EV_DSR |
                                 CSerialLine::EV_RLSD | CSerialLine::EV_BREAK | CSerialLine::EV_ERR |
                                 CSerialLine::EV_RING;

// Taken from the steady clock, so that setting the system time neither stretches nor cuts a
// running timeout.
int64_t NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Held in a function, so the mutex exists at its first use whatever the order of static
// initialisation.
std::mutex& ModemSourceMutex()
{
    static std::mutex m;
    return m;
}

// One source shared by all lines of the process. Hold ModemSourceMutex() while touching it.
std::function<int()>& ModemSource()
{
    static std::function<int()> source;
    return source;
}

// Adds one to the eventfd's counter, which makes it readable. The result can be ignored: the
// descriptor does not block, and a write refused because the counter is full finds it readable
// already.
void Signal(int fd)
{
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(fd, &one, sizeof one);
}

// One read takes the whole count and sets it to zero, however many signals had piled up. With
// nothing signalled it returns at once, as the descriptor does not block.
void Drain(int fd)
{
    uint64_t value = 0;
    [[maybe_unused]] ssize_t n = ::read(fd, &value, sizeof value);
}

// The index is not checked here and must be 0 to 4; ConfigureLine tests the range before it calls.
char ParityLetter(int parity)
{
    static const char letters[] = {'N', 'O', 'E', 'M', 'S'};
    return letters[parity];
}

// Reverse of ParityLetter; 'N' and unknown letters both give 0.
int ParityIndex(char letter)
{
    switch (letter) {
    case 'O': return 1;
    case 'E': return 2;
    case 'M': return 3;
    case 'S': return 4;
    default: return 0;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// CSerialOverlapped

CSerialOverlapped::CSerialOverlapped() { m_fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

// A record that is still pending is taken off its line first, since the line holds a bare pointer
// to it and would otherwise go on using freed memory.
CSerialOverlapped::~CSerialOverlapped()
{
    if (CSerialLine* line = m_line.load())
        line->Cancel(*this);
    if (m_fd >= 0)
        ::close(m_fd);
}

void CSerialOverlapped::Set()
{
    if (m_fd >= 0)
        Signal(m_fd);
}

void CSerialOverlapped::Reset()
{
    if (m_fd >= 0)
        Drain(m_fd);
}

// Looks without draining, so the record stays signalled until Reset, like a manual-reset event.
bool CSerialOverlapped::IsSet() const
{
    pollfd p{m_fd, POLLIN, 0};
    return m_fd >= 0 && ::poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

bool CSerialOverlapped::IsPending() const { return m_line.load() != nullptr; }

// While the record is pending, the waiting thread does the work itself through Drive, because
// nothing else would move the bytes. Once it is finished, or was never started, only the eventfd
// is left to wait for.
bool CSerialOverlapped::Wait(uint32_t timeoutMs)
{
    if (CSerialLine* line = m_line.load())
        return line->Drive(*this, timeoutMs);
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    int r;
    do
        r = ::poll(&p, 1, timeoutMs == SERIAL_INFINITE ? -1 : static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)));
    while (r < 0 && errno == EINTR);
    return r == 1 && (p.revents & POLLIN);
}

// ---------------------------------------------------------------------------
// CSerialLine

CSerialLine::CSerialLine() { m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK); }

// The wake descriptor goes last because Close still signals it in AbortPending.
CSerialLine::~CSerialLine()
{
    CSerialLine::Close();
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

// An empty function removes the source, and ModemStatus then asks the port itself again.
void CSerialLine::SetModemStatusSource(std::function<int()> source)
{
    std::lock_guard<std::mutex> lock(ModemSourceMutex());
    ModemSource() = std::move(source);
}

// Turns a Windows port name into the device path of that number; other names come back unchanged,
// so a device path can be given directly.
std::string CSerialLine::DevicePathOf(const std::string& name)
{
    // "COMn" or "COMn:", in any case
    if (name.size() >= 4 && std::toupper(static_cast<unsigned char>(name[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(name[1])) == 'O' &&
        std::toupper(static_cast<unsigned char>(name[2])) == 'M') {
        // For "COM12:" the colon moves end from 6 to 5 and the loop reads positions 3 and 4,
        // giving n = 12. "COM:" leaves end at 3, so digits starts false and the name is returned
        // as it is.
        size_t end = name.size();
        if (name[end - 1] == ':')
            --end;
        int n = 0;
        bool digits = end > 3;
        for (size_t i = 3; i < end && digits; ++i) {
            digits = std::isdigit(static_cast<unsigned char>(name[i])) != 0;
            // n stops growing once it has five digits, so a long row of digits cannot overflow the
            // int.
            if (digits && n < 10000)
                n = n * 10 + (name[i] - '0');
        }
        if (digits && n >= 1)
            return ComDevicePath(n);
    }
    return name;
}

// The second and third arguments are ignored. The new port stays in a local until everything that
// can refuse the opening has passed, so those failures leave the line closed.
int32_t CSerialLine::Open(const std::string& deviceName, uint32_t, uint32_t, bool overlapped)
{
    if (m_hPort)
        return Result(SERIAL_ALREADY_INITIALIZED);
    if (m_wakeFd < 0)
        return Result(EMFILE);
    auto port = std::make_unique<velk::SerialPort>();
    if (!port->Open(DevicePathOf(deviceName)))
        return Result(port->LastErrno() ? port->LastErrno() : ENOENT);
    // This record serves the blocking calls of an overlapped line, those that are given no record
    // of their own.
    if (overlapped) {
        m_hOverlapEvent = std::make_unique<CSerialOverlapped>();
        if (!m_hOverlapEvent->IsValid()) {
            const int err = errno ? errno : EMFILE;
            m_hOverlapEvent.reset();
            return Result(err);
        }
    }
    m_bOverlapped = overlapped;
    m_hPort = std::move(port);
    // Closing signals the wake descriptor even when nobody waits; that leftover would wake the
    // first event wait for nothing.
    Drain(m_wakeFd);
    m_rxArmed = true;
    m_interrupt = false;
    m_hungUp = false;
    m_dwLastEvents = 0;
    {
        // The counters as they stand now become the base of ClearErrors, which so reports only
        // errors that come after the opening.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_errorBase = {};
        velk::SerialPort::ReadCountersOf(m_hPort->Descriptor(), m_errorBase);
    }
    ChangeEventMask(EV_BREAK | EV_ERR | EV_RXCHAR);
    // With these values a read of 20 bytes ends at the latest after 10 + 100 * 20 = 2010 ms, or
    // 100 ms after its last byte if that is sooner. A write of 5 bytes gets 10 + 100 * 5 = 510 ms.
    ConfigureTimeouts(0, 100, 10, 100, 100, 10);
    // the line's default setup: 9600 baud, 8 data bits, no parity, one stop bit
    velk::SerialSettings defaults;
    m_hPort->Configure(defaults);
    return Result(SERIAL_OK);
}

// Cancels the pending operations and returns when no thread is left inside Drive, which uses the
// port's descriptor. The wait releases m_mutex so those threads can leave; the caller must not
// hold it.
void CSerialLine::AbortPending()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // The list holds copies of the pointers, so Complete may clear the members while the loop
    // runs.
    for (CSerialOverlapped* r : {m_pendingEvent, m_pendingRead, m_pendingWrite})
        if (r)
            Complete(*r, ECANCELED);
    Signal(m_wakeFd);
    m_idle.wait(lock, [this] { return m_activeDrives == 0; });
}

// Closing a closed line succeeds. AbortPending has to come first: it ends the use of both the
// default record and the port, which are destroyed next.
int32_t CSerialLine::Close()
{
    if (!m_hPort)
        return Result(SERIAL_OK);
    AbortPending();
    m_hOverlapEvent.reset();
    m_hPort->Close();
    m_hPort.reset();
    m_dwActiveMask = 0;
    // -1 stands for no reading yet, so the first sample after it raises no modem event.
    m_lastModem = -1;
    m_haveCounters = false;
    m_outputBusy = false;
    return Result(SERIAL_OK);
}

// stopBits counts as on Windows: 0 is one, 1 is one and a half, 2 is two. So 8 data bits with
// stopBits 1 are refused, and so are 5 data bits with stopBits 2.
int32_t CSerialLine::ConfigureLine(uint32_t baudRate, int dataBits, int parity, int stopBits)
{
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    // A UART sends one and a half stop bits for "two" with 5 data bits: 1.5
    // exists only there, and two only with 6 to 8 data bits.
    const bool valid = baudRate > 0 && baudRate <= 0x7FFFFFFF && dataBits >= 5 && dataBits <= 8 && parity >= 0 &&
                       parity <= 4 && stopBits >= 0 && stopBits <= 2 && (stopBits != 1 || dataBits == 5) &&
                       (stopBits != 2 || dataBits != 5);
    if (!valid)
        return Result(SERIAL_INVALID_ARG);
    velk::SerialSettings current;
    if (!m_hPort->ReadSettings(current))
        return Result(m_hPort->LastErrno());
    // Starting from the current settings keeps the flow control that ConfigureFlowControl has set.
    velk::SerialSettings next = current;
    next.baudRate = static_cast<int>(baudRate);
    next.dataBits = dataBits;
    next.parity = ParityLetter(parity);
    // Both 1 and 2 become "two"; the number of data bits decides which of them the hardware sends.
    next.stopBits = stopBits == 0 ? 1 : 2;
    if (!m_hPort->Configure(next)) {
        const int err = m_hPort->LastErrno();
        m_hPort->Configure(current);   // a refused setup leaves the line as it was
        return Result(err == EINVAL || err == 0 ? SERIAL_INVALID_ARG : err);
    }
    return Result(SERIAL_OK);
}

int32_t CSerialLine::ChangeEventCharacter(char ch, bool adjustMask)
{
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    // A terminal line cannot tell a character's arrival without taking it:
    // the character is kept for QueryEventChar and its event never comes.
    m_chEventChar = ch;
    // Besides adding the flag that QueryEventMask will show, this ends an event wait in progress,
    // as each mask change does.
    if (adjustMask)
        return ChangeEventMask(m_dwActiveMask | EV_RXFLAG);
    return Result(SERIAL_OK);
}

// Notes the present state of modem lines, counters and output queue, so that later samples report
// changes from here on. Called with m_mutex held; ModemStatus then takes the source's mutex, so
// the order of locking is m_mutex first.
void CSerialLine::TakeBaseline()
{
    const int fd = m_hPort ? m_hPort->Descriptor() : -1;
    m_lastModem = ModemStatus();
    m_haveCounters = velk::SerialPort::ReadCountersOf(fd, m_lastCounters);
    const int queued = velk::SerialPort::OutputQueuedOf(fd);
    m_outputBusy = queued > 0;
}

int32_t CSerialLine::ChangeEventMask(uint32_t mask)
{
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dwActiveMask = mask;
    TakeBaseline();
    // A wait in progress ends with no events, as it does when the mask of a
    // Windows port is set.
    if (m_pendingEvent) {
        m_dwLastEvents = 0;
        Complete(*m_pendingEvent, SERIAL_OK);
    }
    return Result(SERIAL_OK);
}

// While the flag is on, event waits end at once with no events, including those started later,
// until a call with false. Reads and writes are not touched. The flag is set before the lock is
// taken, so a wait starting meanwhile finds it in Step.
void CSerialLine::InterruptEventWaits(bool on)
{
    m_interrupt = on;
    if (!on)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_pendingEvent) {
        m_dwLastEvents = 0;
        Complete(*m_pendingEvent, SERIAL_OK);
    }
    Signal(m_wakeFd);
}

// A line opened without overlapped accepts only plain blocking calls: no record and no time limit.
bool CSerialLine::CheckWait(CSerialOverlapped* overlapped, uint32_t timeoutMs)
{
    return m_bOverlapped || (overlapped == nullptr && timeoutMs == SERIAL_INFINITE);
}

// Called with m_mutex held, after the caller has found the slot and the record free. The timeouts
// are copied into the record, so a later ConfigureTimeouts does not change a transfer under way.
void CSerialLine::Start(CSerialOverlapped& record, CSerialOverlapped::Kind kind, void* data, uint32_t size)
{
    // A signal left from the record's last use would otherwise pass for the end of this operation.
    record.Reset();
    record.m_kind = kind;
    record.m_buffer = static_cast<unsigned char*>(data);
    record.m_size = size;
    record.m_start = NowMs();
    record.m_lastByte = record.m_start;
    record.m_result = 0;
    record.m_transferred = 0;
    if (kind == CSerialOverlapped::Kind::Read) {
        record.m_interval = m_readInterval;
        record.m_constant = m_readConstant;
        record.m_multiplier = m_readMultiplier;
        m_pendingRead = &record;
    } else if (kind == CSerialOverlapped::Kind::Write) {
        record.m_interval = 0;
        record.m_constant = m_writeConstant;
        record.m_multiplier = m_writeMultiplier;
        m_pendingWrite = &record;
    } else {
        m_pendingEvent = &record;
    }
    // Set last: IsPending and Wait read this link without the lock, and it marks the record as
    // pending.
    record.m_line = this;
}

// The one way an operation ends, whether done, failed, timed out by its own limits or cancelled.
// Called with m_mutex held.
void CSerialLine::Complete(CSerialOverlapped& record, int32_t result)
{
    // A completed read lets the next received-character event come (if bytes
    // are still waiting, at once).
    if (record.m_kind == CSerialOverlapped::Kind::Read)
        Rearm();
    record.m_result = result;
    if (m_pendingEvent == &record)
        m_pendingEvent = nullptr;
    if (m_pendingRead == &record)
        m_pendingRead = nullptr;
    if (m_pendingWrite == &record)
        m_pendingWrite = nullptr;
    record.m_kind = CSerialOverlapped::Kind::None;
    // The link is cleared before the signal, so a waiter woken by Set finds the record no longer
    // pending and its result stored.
    record.m_line = nullptr;
    record.Set();
}

// False means that the operation had already ended and its own result stands. The blocking calls
// use this to tell a real timeout from a completion that came just after Drive gave up.
bool CSerialLine::Cancel(CSerialOverlapped& record)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (record.m_line.load() != this)
        return false;
    Complete(record, ECANCELED);
    return true;
}

// An event wait that sleeps while disarmed does not watch for POLLIN, so it must be woken to look
// at the line again. The exchange limits the signal to a real change from disarmed to armed.
void CSerialLine::Rearm()
{
    if (!m_rxArmed.exchange(true))
        Signal(m_wakeFd);
}

int CSerialLine::ModemStatus()
{
    {
        std::lock_guard<std::mutex> lock(ModemSourceMutex());
        // The source runs with its mutex held, so it must not call SetModemStatusSource or query
        // the modem lines of a line: that would lock the same mutex twice.
        if (ModemSource())
            return ModemSource()();
    }
    return m_hPort ? velk::SerialPort::ModemStatusOf(m_hPort->Descriptor()) : -1;
}

// Moves one operation on without blocking, with m_mutex held. True means the record is finished.
// Otherwise pollEvents tells what to watch for on the line, and nextCheck when to call again at
// the latest, as a NowMs time or -1 for no limit.
bool CSerialLine::Step(CSerialOverlapped& record, int64_t now, int& pollEvents, int64_t& nextCheck)
{
    const int fd = m_hPort->Descriptor();
    pollEvents = 0;
    nextCheck = -1;
    // Keeps the earliest of several times.
    auto limit = [&nextCheck](int64_t at) { nextCheck = nextCheck < 0 ? at : std::min(nextCheck, at); };
    switch (record.m_kind) {
    case CSerialOverlapped::Kind::Event: {
        if (m_interrupt) {
            m_dwLastEvents = 0;
            Complete(record, SERIAL_OK);
            return true;
        }
        const uint32_t mask = m_dwActiveMask;
        uint32_t events = 0;
        // While disarmed, POLLIN is not asked for: unread bytes would make poll return at once,
        // again and again.
        if ((mask & EV_RXCHAR) && m_rxArmed && !m_hungUp) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 0) == 1) {
                int queued = 0;
                if ((p.revents & POLLIN) && ::ioctl(fd, FIONREAD, &queued) == 0 && queued > 0) {
                    // One event until the bytes have been read: the line stays
                    // readable, and the reader re-arms it.
                    events |= EV_RXCHAR;
                    m_rxArmed = false;
                } else if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
                    // Remembered so that a dead line raises the error once; without it each
                    // further wait would end at once with the same event.
                    m_hungUp = true;
                    events |= EV_ERR;
                }
            } else {
                pollEvents = POLLIN;
            }
        }
        if (mask & kLineEvents) {
            const int modem = ModemStatus();
            if (modem >= 0) {
                if (m_lastModem >= 0) {
                    // The XOR leaves the lines that differ: from CTS and DSR on to DSR alone
                    // leaves CTS, which raises EV_CTS. CTS, DSR and carrier count in both
                    // directions, ring only when it comes on.
                    const int changed = modem ^ m_lastModem;
                    if (changed & TIOCM_CTS)
                        events |= EV_CTS;
                    if (changed & TIOCM_DSR)
                        events |= EV_DSR;
                    if (changed & TIOCM_CD)
                        events |= EV_RLSD;
                    if ((changed & TIOCM_RI) && (modem & TIOCM_RI))
                        events |= EV_RING;
                }
                m_lastModem = modem;
            }
            velk::SerialPort::Counters c;
            const bool counters = velk::SerialPort::ReadCountersOf(fd, c);
            if (counters && m_haveCounters) {
                // the counters catch changes shorter than the polling period
                if (c.cts != m_lastCounters.cts)
                    events |= EV_CTS;
                if (c.dsr != m_lastCounters.dsr)
                    events |= EV_DSR;
                if (c.dcd != m_lastCounters.dcd)
                    events |= EV_RLSD;
                if (c.ring != m_lastCounters.ring)
                    events |= EV_RING;
                if (c.brk != m_lastCounters.brk)
                    events |= EV_BREAK;
                if (c.frame != m_lastCounters.frame || c.overrun != m_lastCounters.overrun ||
                    c.parity != m_lastCounters.parity || c.bufferOverrun != m_lastCounters.bufferOverrun)
                    events |= EV_ERR;
            }
            if (counters) {
                m_lastCounters = c;
                m_haveCounters = true;
            }
            // If the device offers neither modem status nor counters and EV_TXEMPTY is not wanted,
            // there is nothing to sample and no timed wake-up is set.
            bool polled = modem >= 0 || counters;
            if (mask & EV_TXEMPTY) {
                const int queued = velk::SerialPort::OutputQueuedOf(fd);
                // Reported only on the way from busy to empty; a queue that was empty all along
                // gives no event.
                if (queued == 0 && m_outputBusy)
                    events |= EV_TXEMPTY;
                m_outputBusy = queued > 0;
                polled = true;
            }
            if (polled)
                limit(now + kLinePollMs);
        }
        // Changes outside the mask are dropped for good, since the samples they were compared with
        // have already been replaced.
        events &= mask;
        if (events) {
            m_dwLastEvents = events;
            Complete(record, SERIAL_OK);
            return true;
        }
        return false;
    }
    case CSerialOverlapped::Kind::Read: {
        uint32_t done = record.m_transferred;
        bool ended = false;
        // A read of zero bytes skips the port and completes at once below.
        if (done < record.m_size) {
            const long n = m_hPort->Read(record.m_buffer + done, record.m_size - done);
            if (n < 0) {
                Complete(record, m_hPort->LastErrno() ? m_hPort->LastErrno() : EIO);
                return true;
            }
            if (n > 0) {
                done += static_cast<uint32_t>(n);
                record.m_transferred = done;
                record.m_lastByte = now;
            } else {
                ended = m_hPort->Closed();
            }
        }
        if (done >= record.m_size || ended) {
            // Bytes received before the line ended still count as a success with a short count;
            // the error is kept for a read that got nothing.
            Complete(record, done == 0 && ended ? EIO : SERIAL_OK);
            return true;
        }
        // The combinations mean what they do in the COMMTIMEOUTS of Windows. A read that runs out
        // of time completes with SERIAL_OK, so the caller has to look at the count.
        const uint32_t interval = record.m_interval, constant = record.m_constant,
                       multiplier = record.m_multiplier;
        if (interval == kAllOnes && constant == 0 && multiplier == 0) {
            // returns at once with what has arrived
            Complete(record, SERIAL_OK);
            return true;
        }
        if (interval == kAllOnes && multiplier == kAllOnes && constant > 0 && constant < kAllOnes) {
            // any byte returns at once; else waits the constant for one
            if (done > 0 || now >= record.m_start + constant) {
                Complete(record, SERIAL_OK);
                return true;
            }
            limit(record.m_start + constant);
        } else {
            if (constant || multiplier) {
                // Counted from the start and by the size asked for, not by what has arrived. The
                // cast keeps the product in 64 bits.
                const int64_t total = record.m_start + static_cast<int64_t>(multiplier) * record.m_size + constant;
                if (now >= total) {
                    Complete(record, SERIAL_OK);
                    return true;
                }
                limit(total);
            }
            // The gap is measured from the last byte and only once one has come: with 100 ms and a
            // byte at 500 the read ends at 600. A silent line is not limited by it, so without a
            // total limit the read goes on waiting.
            if (interval && interval != kAllOnes && done > 0) {
                if (now - record.m_lastByte >= interval) {
                    Complete(record, SERIAL_OK);
                    return true;
                }
                limit(record.m_lastByte + interval);
            }
        }
        pollEvents = POLLIN;
        return false;
    }
    case CSerialOverlapped::Kind::Write: {
        uint32_t done = record.m_transferred;
        if (done < record.m_size) {
            const long n = m_hPort->WriteSome(record.m_buffer + done, record.m_size - done);
            if (n < 0) {
                Complete(record, m_hPort->LastErrno() ? m_hPort->LastErrno() : EIO);
                return true;
            }
            done += static_cast<uint32_t>(n);
            record.m_transferred = done;
            // Noted here because a short output may drain between two samples; EV_TXEMPTY would
            // then be missed.
            if (n > 0)
                m_outputBusy = true;
        }
        if (done >= record.m_size) {
            Complete(record, SERIAL_OK);
            return true;
        }
        // With both values zero the write has no limit of its own. Running out of time completes
        // with SERIAL_OK and a count below the size.
        if (record.m_constant || record.m_multiplier) {
            const int64_t total =
                record.m_start + static_cast<int64_t>(record.m_multiplier) * record.m_size + record.m_constant;
            if (now >= total) {
                Complete(record, SERIAL_OK);
                return true;
            }
            limit(total);
        }
        pollEvents = POLLOUT;
        return false;
    }
    case CSerialOverlapped::Kind::None:
        break;
    }
    return true;
}

// Repeats Step and sleep until the record is finished or timeoutMs has passed. False leaves the
// operation pending, so the caller may wait again or must Cancel it.
bool CSerialLine::Drive(CSerialOverlapped& record, uint32_t timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (record.m_line.load() != this) {
        // Released first, because Wait can come back into Drive if the record is started again,
        // and would then lock the mutex a second time.
        lock.unlock();
        return record.IsSet() || (timeoutMs != 0 && record.Wait(timeoutMs));
    }
    // AbortPending waits for this count to reach zero before the port may go away.
    ++m_activeDrives;
    const int64_t deadline = timeoutMs == SERIAL_INFINITE ? -1 : NowMs() + timeoutMs;
    const bool eventWait = record.m_kind == CSerialOverlapped::Kind::Event;
    bool completed = false;
    for (;;) {
        // Looked at after each sleep, since another thread may have completed or cancelled the
        // record while the lock was free.
        if (record.m_line.load() != this) {
            completed = true;
            break;
        }
        int64_t now = NowMs();
        int pollEvents = 0;
        int64_t next = -1;
        // Step comes before the deadline test, so a timeout of 0 still makes one attempt.
        if (Step(record, now, pollEvents, next)) {
            completed = true;
            break;
        }
        if (deadline >= 0 && now >= deadline)
            break;
        int64_t until = deadline;
        if (next >= 0)
            until = until < 0 ? next : std::min(until, next);
        const int waitMs = until < 0 ? -1 : static_cast<int>(std::clamp<int64_t>(until - now, 0, 0x7FFFFFFF));
        // The record's own event tells of an end brought about by another thread, the wake
        // descriptor of a change that concerns event waits, the line of data or room. poll skips
        // entries with a negative descriptor.
        pollfd fds[3] = {
            {record.m_fd, POLLIN, 0},
            {eventWait ? m_wakeFd : -1, POLLIN, 0},
            {pollEvents ? m_hPort->Descriptor() : -1, static_cast<short>(pollEvents), 0},
        };
        // Other threads need the lock during the sleep to start, cancel or close.
        lock.unlock();
        // (a hung-up line polls at once: the next step reads or writes its
        // error and completes)
        if (::poll(fds, 3, waitMs) > 0 && (fds[1].revents & POLLIN))
            Drain(m_wakeFd);
        lock.lock();
    }
    --m_activeDrives;
    m_idle.notify_all();
    return completed;
}

// With a record the wait is only started, and its end is learned from that record; without one the
// call blocks up to timeoutMs. The events themselves are fetched with TakeEvents.
int32_t CSerialLine::AwaitPortEvent(CSerialOverlapped* overlapped, uint32_t timeoutMs)
{
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    if (!CheckWait(overlapped, timeoutMs))
        return Result(SERIAL_INVALID_FUNCTION);
    if (overlapped && !overlapped->IsValid())
        return Result(EINVAL);
    CSerialOverlapped local;
    // The caller's record, else the line's own, else the local one. The local one may safely go
    // out of scope, because the blocking path returns only after the operation has ended or been
    // cancelled.
    CSerialOverlapped* record = overlapped ? overlapped : m_hOverlapEvent ? m_hOverlapEvent.get() : &local;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The second test also refuses a blocking call while another blocking call uses the line's
        // own record, even if that one is a read or write.
        if (m_pendingEvent || record->m_line.load())
            return Result(EBUSY);   // one event wait at a time
        Start(*record, CSerialOverlapped::Kind::Event, nullptr, 0);
        int pollEvents;
        int64_t next;
        if (overlapped) {
            // only started: it may end at once, else it stays pending
            Step(*record, NowMs(), pollEvents, next);
            return Result(SERIAL_OK);
        }
    }
    if (!Drive(*record, timeoutMs) && Cancel(*record))
        return Result(SERIAL_TIMEOUT);
    return Result(record->Result());
}

// Common path of Read and Write. With a record the buffer must stay valid until the operation has
// ended, since later steps go on using it.
int32_t CSerialLine::Transfer(CSerialOverlapped::Kind kind, void* data, uint32_t size, uint32_t* count,
                              CSerialOverlapped* overlapped, uint32_t timeoutMs)
{
    if (count)
        *count = 0;
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    if (!CheckWait(overlapped, timeoutMs))
        return Result(SERIAL_INVALID_FUNCTION);
    if ((overlapped && !overlapped->IsValid()) || (data == nullptr && size > 0))
        return Result(EINVAL);
    CSerialOverlapped local;
    CSerialOverlapped* record = overlapped ? overlapped : m_hOverlapEvent ? m_hOverlapEvent.get() : &local;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reads and writes have separate slots, so one of each can be under way at the same time
        // on different records.
        CSerialOverlapped* pending = kind == CSerialOverlapped::Kind::Read ? m_pendingRead : m_pendingWrite;
        if (pending || record->m_line.load())
            return Result(EBUSY);   // one read and one write at a time
        Start(*record, kind, data, size);
        int pollEvents;
        int64_t next;
        if (overlapped) {
            // If the first step finishes the transfer, count and result are final here. Otherwise
            // the call returns SERIAL_OK with a count of 0, and the record holds the real count
            // later.
            if (Step(*record, NowMs(), pollEvents, next)) {
                if (count)
                    *count = record->Transferred();
                return Result(record->Result());
            }
            return Result(SERIAL_OK);
        }
    }
    const bool done = Drive(*record, timeoutMs);
    const bool timedOut = !done && Cancel(*record);
    // Filled in after a timeout too, so the caller learns how much went through before the
    // cancellation.
    if (count)
        *count = record->Transferred();
    return Result(timedOut ? SERIAL_TIMEOUT : record->Result());
}

// Sends up to the first zero byte; data that may contain zeros needs the overload with a size.
// Null text sends nothing.
int32_t CSerialLine::Write(const char* text, uint32_t* written, CSerialOverlapped* overlapped, uint32_t timeoutMs)
{
    const size_t length = text ? std::strlen(text) : 0;
    return Write(text, static_cast<uint32_t>(std::min<size_t>(length, 0xFFFFFFFFu)), written, overlapped, timeoutMs);
}

int32_t CSerialLine::Write(const void* data, uint32_t size, uint32_t* written, CSerialOverlapped* overlapped,
                           uint32_t timeoutMs)
{
    return Transfer(CSerialOverlapped::Kind::Write, const_cast<void*>(data), size, written, overlapped, timeoutMs);
}

int32_t CSerialLine::Read(void* data, uint32_t size, uint32_t* read, CSerialOverlapped* overlapped,
                          uint32_t timeoutMs)
{
    return Transfer(CSerialOverlapped::Kind::Read, data, size, read, overlapped, timeoutMs);
}

// Mode 0 is no flow control, 1 RTS/CTS, 2 XON/XOFF in both directions. The other settings are read
// first and kept.
int32_t CSerialLine::ConfigureFlowControl(int mode)
{
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    if (mode < 0 || mode > 2)
        return Result(SERIAL_INVALID_ARG);
    velk::SerialSettings s;
    if (!m_hPort->ReadSettings(s))
        return Result(m_hPort->LastErrno());
    // Hardware: RTS/CTS with DTR raised (the line has no DSR/DTR flow).
    s.ctsFlow = mode == 1;
    s.dtrOn = mode == 1;
    s.outputXonXoff = mode == 2;
    s.inputXonXoff = mode == 2;
    if (!m_hPort->Configure(s))
        return Result(m_hPort->LastErrno());
    // RTS is set for each mode: on for 1, off for 0 and 2.
    m_hPort->SetRts(mode == 1);
    return Result(SERIAL_OK);
}

// Mind the order: the read pair is constant then multiplier, the write pair multiplier then
// constant. The values apply to operations started from now on.
int32_t CSerialLine::ConfigureTimeouts(int mode, uint32_t readInterval, uint32_t readTotalConstant,
                                       uint32_t readTotalMultiplier, uint32_t writeTotalMultiplier,
                                       uint32_t writeTotalConstant)
{
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    if (mode != 0 && mode != 1)
        return Result(SERIAL_INVALID_ARG);
    std::lock_guard<std::mutex> lock(m_mutex);
    // Without read timeouts a read ends when its buffer is full, the line ends or fails, or it is
    // cancelled.
    if (mode == 1) {
        readInterval = 0;
        readTotalConstant = 0;
        readTotalMultiplier = 0;
    }
    m_readInterval = readInterval;
    m_readConstant = readTotalConstant;
    m_readMultiplier = readTotalMultiplier;
    m_writeMultiplier = writeTotalMultiplier;
    m_writeConstant = writeTotalConstant;
    return Result(SERIAL_OK);
}

// Also hands the outcome to Result, because the Query methods themselves can return no more than
// -1 on failure.
bool CSerialLine::LineSettings(velk::SerialSettings& s)
{
    if (!m_hPort) {
        Result(SERIAL_INVALID_HANDLE);
        return false;
    }
    if (!m_hPort->ReadSettings(s)) {
        Result(m_hPort->LastErrno());
        return false;
    }
    Result(SERIAL_OK);
    return true;
}

int32_t CSerialLine::QueryBaudRate()
{
    velk::SerialSettings s;
    return LineSettings(s) ? s.baudRate : -1;
}

int32_t CSerialLine::QueryDataBits()
{
    velk::SerialSettings s;
    return LineSettings(s) ? s.dataBits : -1;
}

int32_t CSerialLine::QueryParity()
{
    velk::SerialSettings s;
    return LineSettings(s) ? ParityIndex(s.parity) : -1;
}

// Gives the same codes that ConfigureLine takes: 0 for one stop bit, 1 for one and a half, 2 for
// two.
int32_t CSerialLine::QueryStopBits()
{
    velk::SerialSettings s;
    if (!LineSettings(s))
        return -1;
    if (s.stopBits == 1)
        return 0;
    return s.dataBits == 5 ? 1 : 2;   // "two" with 5 data bits is 1.5
}

// CTS flow is looked at first. XON/XOFF must be on in both directions to count as 2; one direction
// alone gives 0.
int32_t CSerialLine::QueryHandshaking()
{
    velk::SerialSettings s;
    if (!LineSettings(s))
        return -1;
    if (s.ctsFlow)
        return 1;
    return s.outputXonXoff && s.inputXonXoff ? 2 : 0;
}

uint32_t CSerialLine::QueryEventMask()
{
    if (!m_hPort) {
        Result(SERIAL_INVALID_HANDLE);
        return 0;
    }
    Result(SERIAL_OK);
    return m_dwActiveMask;
}

char CSerialLine::QueryEventChar()
{
    if (!m_hPort) {
        Result(SERIAL_INVALID_HANDLE);
        return 0;
    }
    Result(SERIAL_OK);
    return m_chEventChar;
}

int32_t CSerialLine::DiscardBuffers()
{
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    if (!m_hPort->Purge())
        return Result(errno ? errno : EIO);
    return Result(SERIAL_OK);
}

// Blocks the caller for the 100 ms that the break lasts.
int32_t CSerialLine::SendBreak()
{
    if (!m_hPort)
        return Result(SERIAL_INVALID_HANDLE);
    if (!m_hPort->SetBreak(true))
        return Result(m_hPort->LastErrno() ? m_hPort->LastErrno() : ENOTTY);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    m_hPort->SetBreak(false);
    return Result(SERIAL_OK);
}

uint32_t CSerialLine::TakeEvents()
{
    if (!m_hPort) {
        Result(SERIAL_INVALID_HANDLE);
        return 0;
    }
    Result(SERIAL_OK);
    // Reading and clearing are one step, so an event set is handed out once. The present mask is
    // applied again in case it has changed since the wait ended.
    return m_dwLastEvents.exchange(0) & m_dwActiveMask;
}

// Reports the kinds of errors counted since the last call or the opening. It keeps its own base,
// apart from m_lastCounters, so that event waits and this query do not use up each other's
// changes. A device without counters gives 0.
uint32_t CSerialLine::ClearErrors()
{
    if (!m_hPort) {
        Result(SERIAL_INVALID_HANDLE);
        return 0;
    }
    velk::SerialPort::Counters c;
    if (!velk::SerialPort::ReadCountersOf(m_hPort->Descriptor(), c)) {
        Result(SERIAL_OK);
        return 0;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    uint32_t errors = 0;
    if (c.bufferOverrun != m_errorBase.bufferOverrun)
        errors |= CE_RXOVER;
    if (c.overrun != m_errorBase.overrun)
        errors |= CE_OVERRUN;
    if (c.parity != m_errorBase.parity)
        errors |= CE_RXPARITY;
    if (c.frame != m_errorBase.frame)
        errors |= CE_FRAME;
    if (c.brk != m_errorBase.brk)
        errors |= CE_BREAK;
    m_errorBase = c;
    Result(SERIAL_OK);
    return errors;
}

// An unreadable modem status counts as off.
bool CSerialLine::ModemLineOn(int bit)
{
    if (!m_hPort) {
        Result(SERIAL_INVALID_HANDLE);
        return false;
    }
    const int modem = ModemStatus();
    return modem >= 0 && (modem & bit);
}

bool CSerialLine::IsCtsOn() { return ModemLineOn(TIOCM_CTS); }
bool CSerialLine::IsDsrOn() { return ModemLineOn(TIOCM_DSR); }
bool CSerialLine::IsRingOn() { return ModemLineOn(TIOCM_RI); }
bool CSerialLine::IsRlsdOn() { return ModemLineOn(TIOCM_CD); }

// Opens the port for a moment and closes it again: 0 means it could be opened, 1 that it is
// missing, 2 that it is busy, -1 another failure.
int CSerialLine::ProbePort(const std::string& deviceName)
{
    velk::SerialPort port;
    if (port.Open(DevicePathOf(deviceName))) {
        port.Close();
        return 0;
    }
    switch (port.OpenFailure()) {
    case velk::SerialPort::OpenError::Missing: return 1;
    case velk::SerialPort::OpenError::Busy: return 2;
    default: return -1;
    }
}
