/*
 * Runs a serial line through one non-blocking descriptor. OpenWith opens and locks it and puts a
 * terminal into raw mode; Configure then turns SerialSettings into a termios record, and
 * ReadSettings goes the other way. Read and WriteSome return at once, while the Wait calls poll up
 * to a timeout. Many failures leave their errno in m_errno, and signs that the other end has gone
 * set m_closed, which stays set until the next open. m_markState carries a parity mark cut between
 * two reads, so whatever discards input or changes the marking has to reset it.
 */
#include "platform/SerialPort.h"

#include "platform/SerialSpeed.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace velk {
namespace {

struct BaudEntry {
    int rate;
    speed_t code;
};

// Used both ways: BaudCode goes from rate to code, ReadSettings from code to rate. A rate not
// listed here goes through serial_speed.
constexpr BaudEntry kBaudRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},     {150, B150},
    {200, B200},       {300, B300},       {600, B600},       {1200, B1200},   {1800, B1800},
    {2400, B2400},     {4800, B4800},     {9600, B9600},     {19200, B19200}, {38400, B38400},
    {57600, B57600},   {115200, B115200}, {230400, B230400},
};

// Leaves code untouched when it returns false.
bool BaudCode(int rate, speed_t& code)
{
    for (const BaudEntry& e : kBaudRates)
        if (e.rate == rate) {
            code = e.code;
            return true;
        }
    return false;
}

SerialPort::OpenError Classify(int err)
{
    switch (err) {
    case EBUSY:
    case EWOULDBLOCK:
        return SerialPort::OpenError::Busy;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return SerialPort::OpenError::Missing;
    case EACCES:
    case EPERM:
    case EROFS:
        return SerialPort::OpenError::NoAccess;
    default:
        return SerialPort::OpenError::Other;
    }
}

} // namespace

SerialPort::~SerialPort() { Close(); }

bool SerialPort::Open(const std::string& path) { return OpenWith(path, O_RDWR); }
bool SerialPort::OpenWriteOnly(const std::string& path) { return OpenWith(path, O_WRONLY); }

bool SerialPort::OpenWith(const std::string& path, int flags)
{
    // A port object holds one line at a time, so the old line is released even if the new open
    // then fails.
    Close();
    m_path = path;
    m_openError = OpenError::None;
    m_errno = 0;
    m_closed = false;
    m_markState = 0;
    m_markErrors = false;
    m_rtsRequested = false;
    if (path.empty()) {
        m_openError = OpenError::Missing;
        m_errno = ENOENT;
        return false;
    }
    // O_NONBLOCK also keeps open itself from waiting for a carrier. O_CLOEXEC keeps started
    // programs from inheriting the descriptor, and with it the lock.
    int fd = ::open(path.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_errno = errno;
        m_openError = Classify(m_errno);
        return false;
    }
    // The lock keeps a second opener out even where TIOCEXCL does not
    // (a process with CAP_SYS_ADMIN ignores it).
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // flock reports a lock held elsewhere as EWOULDBLOCK; callers get EBUSY, which says the
        // same as Busy.
        m_errno = errno == EWOULDBLOCK ? EBUSY : errno;
        m_openError = OpenError::Busy;
        ::close(fd);
        return false;
    }
    m_isTty = ::isatty(fd) == 1;
    if (m_isTty && ::ioctl(fd, TIOCEXCL) != 0) {
        m_errno = errno;
        m_openError = Classify(m_errno);
        ::close(fd);
        return false;
    }
    // From here on the object owns the descriptor and Close releases it; the failure paths above
    // close fd themselves.
    m_fd = fd;
    m_isPty = false;
    m_setDataBits = 8;
    m_setParity = 'N';
    if (m_isTty) {
        // the slaves of the Unix 98 pseudo-terminals have majors 136 to 143
        struct stat st {};
        m_isPty = ::fstat(fd, &st) == 0 && major(st.st_rdev) >= 136 && major(st.st_rdev) <= 143;
    }
    if (m_isTty) {
        // Raw from the start, whatever Configure is asked later.
        termios t{};
        if (::tcgetattr(fd, &t) == 0) {
            ::cfmakeraw(&t);
            // CLOCAL ignores the modem status lines, so a missing carrier does not hang the line
            // up; CREAD turns the receiver on.
            t.c_cflag |= CLOCAL | CREAD;
            // With both at 0, a read returns at once with what is there, or 0 when nothing waits.
            t.c_cc[VMIN] = 0;
            t.c_cc[VTIME] = 0;
            ::tcsetattr(fd, TCSANOW, &t);
        }
    }
    return true;
}

void SerialPort::Close()
{
    if (m_fd >= 0) {
        // Exclusive mode belongs to the terminal, not to the descriptor, so it could outlast this
        // close if another process still had the line open.
        if (m_isTty)
            ::ioctl(m_fd, TIOCNXCL);
        ::close(m_fd);   // also releases the flock
    }
    // The path, the last error and m_closed are left alone, so they can still be asked for after
    // closing.
    m_fd = -1;
    m_isTty = false;
}

bool SerialPort::IsSupportedBaudRate(int baudRate)
{
    speed_t code;
    return BaudCode(baudRate, code);
}

namespace {

tcflag_t SizeFlag(int dataBits)
{
    switch (dataBits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    // A value outside 5 to 7 is taken as 8 bits.
    default: return CS8;
    }
}

// Everything of the settings but the speed.
void FillTermios(const SerialSettings& s, termios& t)
{
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    // The record usually comes from the line and may hold an earlier format, so these bits are
    // cleared before the wanted ones are set. Seven data bits with even parity, for example, end
    // as CS7 | PARENB with PARODD and CMSPAR off.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= SizeFlag(s.dataBits);
    if (s.parity == 'E' || s.parity == 'O' || s.parity == 'M' || s.parity == 'S') {
        t.c_cflag |= PARENB;
        // With CMSPAR the parity bit is fixed: PARODD gives mark, else space.
        if (s.parity == 'O' || s.parity == 'M')
            t.c_cflag |= PARODD;
        if (s.parity == 'M' || s.parity == 'S')
            t.c_cflag |= CMSPAR;
        t.c_iflag |= INPCK;
    }
    if (s.stopBits == 2)
        t.c_cflag |= CSTOPB;
    if (s.ctsFlow)
        t.c_cflag |= CRTSCTS;
    // IGNPAR has to be off, or bad bytes would be dropped before PARMRK could mark them; ISTRIP
    // would cut every byte to 7 bits.
    t.c_iflag &= ~(IXON | IXOFF | IXANY | IGNPAR | PARMRK | ISTRIP | IGNBRK | BRKINT);
    if (s.parity != 'E' && s.parity != 'O' && s.parity != 'M' && s.parity != 'S')
        t.c_iflag &= ~INPCK;   // parity checking off with the parity
    if (s.outputXonXoff)
        t.c_iflag |= IXON;
    if (s.inputXonXoff)
        t.c_iflag |= IXOFF;
    if (s.errorChar >= 0)
        t.c_iflag |= PARMRK;   // decoded by Read: the bad byte becomes errorChar
    // The ASCII XON and XOFF characters, set even when both flow-control directions are off.
    t.c_cc[VSTART] = 17;
    t.c_cc[VSTOP] = 19;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

} // namespace

bool SerialPort::MakeTermios(const SerialSettings& s, termios& t)
{
    // The format is filled in before the rate is looked up, so on false the record is still usable
    // with the speed it came with. Configure relies on this.
    FillTermios(s, t);
    speed_t code;
    return BaudCode(s.baudRate, code) && ::cfsetispeed(&t, code) == 0 && ::cfsetospeed(&t, code) == 0;
}

bool SerialPort::ReadTermios(termios& t)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return false;
    }
    if (::tcgetattr(m_fd, &t) != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool SerialPort::Configure(const SerialSettings& s)
{
    termios t{};
    if (!ReadTermios(t))
        return false;
    // A rate without a constant: the rest is set with the speed the line has,
    // then the rate explicitly.
    const bool standardRate = MakeTermios(s, t);
    bool ok = true;
    // These have to match PARMRK in the record: Read must decode just when the driver marks, or
    // mark bytes would reach the caller or plain data would be taken for marks.
    m_markErrors = s.errorChar >= 0;
    m_errorChar = s.errorChar;
    m_markState = 0;
    if (::tcsetattr(m_fd, TCSANOW, &t) != 0) {
        m_errno = errno;
        ok = false;
    } else {
        m_setDataBits = s.dataBits;
        m_setParity = s.parity;
    }
    // This has to follow tcsetattr, because the record still carries the old speed and would put
    // it back. A rate of 250000, for example, has no entry in kBaudRates and is set here.
    if (!standardRate && !serial_speed::SetExplicitRate(m_fd, s.baudRate)) {
        m_errno = EINVAL;
        ok = false;
    }
    // DTR is a modem line and no part of termios. Its result is not counted, so a line without DTR
    // can still be configured successfully.
    SetDtr(s.dtrOn);
    return ok;
}

int SerialPort::InputQueued()
{
    if (m_fd < 0)
        return -1;
    int n = 0;
    if (::ioctl(m_fd, FIONREAD, &n) != 0) {
        m_errno = errno;
        if (errno == EIO)
            m_closed = true;
        return -1;
    }
    // An empty queue may mean a quiet line or a lost one; poll with a timeout of 0 tells them
    // apart without waiting.
    if (n == 0 && m_isTty) {
        // A line whose other end has gone reads end of file at once.
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)))
            m_closed = true;
    }
    return n;
}

int SerialPort::OutputQueuedOf(int fd)
{
    if (fd < 0)
        return -1;
    if (::isatty(fd) != 1)
        return 0;
    int n = 0;
    if (::ioctl(fd, TIOCOUTQ, &n) != 0)
        return -1;
    return n;
}

int SerialPort::OutputQueued()
{
    int n = OutputQueuedOf(m_fd);
    if (n < 0) {
        m_errno = errno;
        if (errno == EIO)
            m_closed = true;
    }
    return n;
}

// Works in place: each input byte yields at most one output byte, so out never passes i. With '?'
// as m_errorChar, the bytes 41 FF 00 80 FF FF (hex) become 41 3F FF and 3 is returned. Input
// ending after FF 00 leaves m_markState at 2, and the first byte of the next call completes the
// mark.
long SerialPort::Decode(unsigned char* data, long n)
{
    // With PARMRK the driver marks a bad byte as 0xFF 0x00 <byte> and a real
    // 0xFF as 0xFF 0xFF; the state carries a sequence cut between reads.
    long out = 0;
    for (long i = 0; i < n; ++i) {
        unsigned char c = data[i];
        switch (m_markState) {
        case 0:
            if (c == 0xFF)
                m_markState = 1;
            else
                data[out++] = c;
            break;
        case 1:
            if (c == 0x00) {
                m_markState = 2;
            } else {
                data[out++] = c;   // 0xFF 0xFF: the byte 0xFF itself
                m_markState = 0;
            }
            break;
        default:
            // The damaged byte in c is dropped; the replacement takes its place.
            data[out++] = static_cast<unsigned char>(m_errorChar);
            m_markState = 0;
            break;
        }
    }
    return out;
}

long SerialPort::Read(void* data, size_t size)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return -1;
    }
    if (size == 0)
        return 0;
    for (;;) {
        ssize_t n = ::read(m_fd, data, size);
        if (n > 0) {
            if (!m_markErrors)
                return n;
            long kept = Decode(static_cast<unsigned char*>(data), n);
            if (kept > 0)
                return kept;
            // Returning 0 here would tell the caller that nothing was waiting. The loop ends once
            // a byte is decoded or the queue is empty.
            continue;   // only a part of a mark sequence: read on
        }
        if (n == 0) {
            // A terminal in non-blocking raw mode reads 0 when nothing waits;
            // a hung-up one also reads 0 but polls as hung up.
            if (m_isTty) {
                pollfd p{m_fd, POLLIN, 0};
                if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)))
                    m_closed = true;
            }
            return 0;
        }
        // A signal interrupted the call before any data moved, so it is simply repeated.
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_errno = errno;
        if (errno == EIO)
            m_closed = true;
        return -1;
    }
}

long SerialPort::WriteSome(const void* data, size_t size)
{
    if (m_fd < 0) {
        m_errno = EBADF;
        return -1;
    }
    if (size == 0)
        return 0;
    for (;;) {
        ssize_t n = ::write(m_fd, data, size);
        // This may be less than size; sending the rest is up to the caller.
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        // A full driver buffer is no failure: the caller can use WaitWritable and try again.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        m_errno = errno;
        if (errno == EIO || errno == EPIPE || errno == ENXIO || errno == ENODEV)
            m_closed = true;
        return -1;
    }
}

bool SerialPort::WaitWritable(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLOUT, 0};
    int r = ::poll(&p, 1, timeoutMs);
    // poll reports these conditions although only POLLOUT was asked for.
    if (r == 1 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
        m_closed = true;
    return r == 1 && (p.revents & POLLOUT);
}

bool SerialPort::WaitReadable(int timeoutMs)
{
    if (m_fd < 0)
        return false;
    pollfd p{m_fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeoutMs);
    // A hang-up or an error also ends the wait with true; the Read that follows finds out which it
    // was.
    return r == 1;
}

bool SerialPort::Purge()
{
    // Without a terminal there are no queues to flush, so an open file reports success and a
    // closed port failure.
    if (m_fd < 0 || !m_isTty)
        return m_fd >= 0;
    // The rest of a half-read mark is about to be discarded, so the next byte must be taken as a
    // fresh one.
    m_markState = 0;
    return ::tcflush(m_fd, TCIOFLUSH) == 0;
}

bool SerialPort::ReadSettings(SerialSettings& s)
{
    termios t{};
    if (!ReadTermios(t))
        return false;
    s = SerialSettings{};
    // -1 marks the rate as not found yet; a speed code missing from the table is then resolved by
    // asking serial_speed.
    s.baudRate = -1;
    // The output speed stands for both directions, since MakeTermios sets the two alike.
    const speed_t code = ::cfgetospeed(&t);
    for (const BaudEntry& e : kBaudRates)
        if (e.code == code)
            s.baudRate = e.rate;
    if (s.baudRate < 0)
        s.baudRate = serial_speed::ReadRate(m_fd);
    switch (t.c_cflag & CSIZE) {
    case CS5: s.dataBits = 5; break;
    case CS6: s.dataBits = 6; break;
    case CS7: s.dataBits = 7; break;
    default: s.dataBits = 8; break;
    }
    // Without PARENB the parity keeps its default 'N'. With it, PARODD and CMSPAR together give
    // 'M', and CMSPAR alone gives 'S', the reverse of FillTermios.
    if (t.c_cflag & PARENB) {
        const bool odd = (t.c_cflag & PARODD) != 0;
        if (t.c_cflag & CMSPAR)
            s.parity = odd ? 'M' : 'S';
        else
            s.parity = odd ? 'O' : 'E';
    }
    if (m_isPty) {
        s.dataBits = m_setDataBits;
        s.parity = m_setParity;
    }
    s.stopBits = (t.c_cflag & CSTOPB) ? 2 : 1;
    s.ctsFlow = (t.c_cflag & CRTSCTS) != 0;
    s.outputXonXoff = (t.c_iflag & IXON) != 0;
    s.inputXonXoff = (t.c_iflag & IXOFF) != 0;
    const int modem = ModemStatus();
    // The sign is tested first because -1 has every bit set and would read as DTR on.
    s.dtrOn = modem >= 0 && (modem & TIOCM_DTR) != 0;
    s.errorChar = m_markErrors ? m_errorChar : -1;
    return true;
}

int SerialPort::ModemStatusOf(int fd)
{
    int bits = 0;
    if (fd < 0 || ::ioctl(fd, TIOCMGET, &bits) != 0)
        return -1;
    return bits;
}

int SerialPort::ModemStatus()
{
    if (m_fd < 0 || !m_isTty)
        return -1;
    const int bits = ModemStatusOf(m_fd);
    if (bits < 0)
        m_errno = errno;
    return bits;
}

bool SerialPort::SetBreak(bool on)
{
    if (m_fd < 0 || !m_isTty)
        return false;
    // The break lasts until a call with false ends it; nothing here times it.
    if (::ioctl(m_fd, on ? TIOCSBRK : TIOCCBRK) != 0) {
        m_errno = errno;
        return false;
    }
    return true;
}

bool SerialPort::ReadCounters(Counters& c)
{
    if (m_fd < 0 || !m_isTty)
        return false;
    if (!ReadCountersOf(m_fd, c)) {
        m_errno = errno;
        return false;
    }
    return true;
}

// Fills c only on success. The values are running totals, so events are found by comparing two
// readings.
bool SerialPort::ReadCountersOf(int fd, Counters& c)
{
    serial_icounter_struct k{};
    if (fd < 0 || ::ioctl(fd, TIOCGICOUNT, &k) != 0)
        return false;
    c.cts = k.cts;
    c.dsr = k.dsr;
    c.ring = k.rng;
    c.dcd = k.dcd;
    c.frame = k.frame;
    c.overrun = k.overrun;
    c.parity = k.parity;
    c.brk = k.brk;
    c.bufferOverrun = k.buf_overrun;
    return true;
}

bool SerialPort::SetRts(bool on)
{
    // Stored before the checks, so RtsRequested also answers for a closed port or a plain file.
    m_rtsRequested = on;
    if (m_fd < 0 || !m_isTty)
        return false;
    int bits = TIOCM_RTS;
    return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

bool SerialPort::SetDtr(bool on)
{
    if (m_fd < 0 || !m_isTty)
        return false;
    int bits = TIOCM_DTR;
    // TIOCMBIS and TIOCMBIC change just the bits passed to them, so RTS keeps its state here, as
    // DTR does in SetRts.
    return ::ioctl(m_fd, on ? TIOCMBIS : TIOCMBIC, &bits) == 0;
}

} // namespace velk
