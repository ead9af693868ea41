/*
 * Plays the device end of a connection: a pseudo-terminal or a loopback TCP socket served by a
 * background thread, or a plain file without one. The thread polls for bytes, counts and records
 * them, and then applies the rules that answer, hang up or send XOFF. One mutex guards the state
 * shared with the test's thread and is given up only while the thread polls or sleeps, or a caller
 * waits. Changes are announced through m_changed, on which the Wait methods sleep.
 */
#include "tests/support/FakePrinter.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velk::test {
namespace {

// Resetting the descriptor to -1 makes a second call harmless and tells the other methods that
// there is nothing to use.
void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Tries send first, because MSG_NOSIGNAL turns a write to a closed peer into an error instead of a
// SIGPIPE that would end the test program. A pseudo-terminal is no socket, so ENOTSOCK leads to
// write. A negative descriptor sends nothing, and on a lasting error the rest is dropped silently.
void WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (fd >= 0 && done < bytes.size()) {
        ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == ENOTSOCK)
            n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // The descriptors are non-blocking: when the buffer is full, wait up to 10 ms for room
            // and try the same remainder again, as often as it takes.
            if (errno == EAGAIN) {
                pollfd p{fd, POLLOUT, 0};
                ::poll(&p, 1, 10);
                continue;
            }
            return;
        }
        done += static_cast<size_t>(n);
    }
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

} // namespace

FakePrinter::FakePrinter(Kind kind) : m_kind(kind) {}

std::unique_ptr<FakePrinter> FakePrinter::Serial()
{
    std::unique_ptr<FakePrinter> p(new FakePrinter(Kind::Serial));
    p->m_master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p->m_master < 0 || ::grantpt(p->m_master) != 0 || ::unlockpt(p->m_master) != 0)
        throw std::runtime_error("cannot open a pseudo-terminal");
    char name[128] = {};
    if (::ptsname_r(p->m_master, name, sizeof name) != 0)
        throw std::runtime_error("cannot name the pseudo-terminal");
    p->m_path = name;
    // Held open so that the pair survives the port's closing and opening it;
    // raw, so that nothing is echoed before the port sets the line up.
    p->m_slaveHold = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (p->m_slaveHold >= 0) {
        termios t{};
        if (::tcgetattr(p->m_slaveHold, &t) == 0) {
            ::cfmakeraw(&t);
            ::tcsetattr(p->m_slaveHold, TCSANOW, &t);
        }
    }
    ::fcntl(p->m_master, F_SETFL, ::fcntl(p->m_master, F_GETFL) | O_NONBLOCK);
    // Started last, because the thread uses m_master and its non-blocking mode from its first
    // turn.
    p->Start();
    return p;
}

std::unique_ptr<FakePrinter> FakePrinter::Tcp()
{
    std::unique_ptr<FakePrinter> p(new FakePrinter(Kind::Tcp));
    p->m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (p->m_listen < 0)
        throw std::runtime_error("cannot create the listener");
    int one = 1;
    ::setsockopt(p->m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, so parallel tests do not collide; getsockname below
    // finds out which one it was.
    a.sin_port = 0;
    if (::bind(p->m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(p->m_listen, 4) != 0)
        throw std::runtime_error("cannot listen on 127.0.0.1");
    socklen_t size = sizeof a;
    ::getsockname(p->m_listen, reinterpret_cast<sockaddr*>(&a), &size);
    p->m_port = ntohs(a.sin_port);
    p->Start();
    return p;
}

// Start is not called, so nothing arrives through Run; the reading methods look into the file
// itself. An existing file is emptied.
std::unique_ptr<FakePrinter> FakePrinter::File(const std::string& path)
{
    std::unique_ptr<FakePrinter> p(new FakePrinter(Kind::File));
    p->m_path = path;
    std::ofstream(path, std::ios::binary | std::ios::trunc).flush();
    return p;
}

// The thread must be joined before any descriptor is closed, since it may still be polling them.
// The byte in the pipe ends its current poll at once.
FakePrinter::~FakePrinter()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    if (m_wake[1] >= 0) {
        char c = 0;
        (void)!::write(m_wake[1], &c, 1);
    }
    if (m_thread.joinable())
        m_thread.join();
    CloseFd(m_conn);
    CloseFd(m_listen);
    CloseFd(m_master);
    CloseFd(m_slaveHold);
    CloseFd(m_wake[0]);
    CloseFd(m_wake[1]);
}

void FakePrinter::Start()
{
    // The pipe has to exist before the thread polls it. Non-blocking mode lets Run drain it until
    // it is empty without getting stuck.
    if (::pipe2(m_wake, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create a pipe");
    m_thread = std::thread([this] { Run(); });
}

// Holds the mutex except during the poll and the pause after EIO, so rules run with the state
// locked. The poll set is rebuilt on each turn, because the connection and m_reading can change in
// between.
void FakePrinter::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    char buffer[65536];
    while (!m_stop) {
        pollfd fds[3];
        int n = 0;
        fds[n++] = {m_wake[0], POLLIN, 0};
        int data = m_kind == Kind::Serial ? m_master : m_conn;
        int dataIndex = -1, listenIndex = -1;
        // While reading is off the data descriptor is left out, so bytes stay in the system's
        // buffers and the sender is eventually held up, as by a busy printer.
        if (data >= 0 && m_reading) {
            dataIndex = n;
            fds[n++] = {data, POLLIN, 0};
        }
        if (m_listen >= 0) {
            listenIndex = n;
            fds[n++] = {m_listen, POLLIN, 0};
        }
        lock.unlock();
        ::poll(fds, static_cast<nfds_t>(n), 10);
        lock.lock();
        if (fds[0].revents & POLLIN) {
            char c;
            while (::read(m_wake[0], &c, 1) > 0) {
            }
        }
        if (listenIndex >= 0 && (fds[listenIndex].revents & POLLIN)) {
            int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (c >= 0) {
                // A new connection replaces the current one; only one is served at a time.
                CloseFd(m_conn);
                m_conn = c;
                m_peerClosed = false;
                ++m_connections;
                m_changed.notify_all();
            }
        }
        if (dataIndex >= 0 && (fds[dataIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
            // Fetched again, because the descriptor may have been closed during the poll or
            // replaced by the accept above. If the new connection has no data yet, the read gives
            // EAGAIN and nothing happens.
            int fd = m_kind == Kind::Serial ? m_master : m_conn;
            if (fd < 0)
                continue;
            ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) {
                Arrived(buffer, static_cast<size_t>(got), lock);
            } else if (m_kind == Kind::Tcp && (got == 0 || (errno != EAGAIN && errno != EINTR))) {
                // The port closed its end.
                CloseFd(m_conn);
                m_peerClosed = true;
                m_changed.notify_all();
            } else if (m_kind == Kind::Serial && got < 0 && errno == EIO) {
                // No one has the terminal open at the moment: wait.
                lock.unlock();
                ::usleep(2000);
                lock.lock();
            }
        }
    }
}

// The unnamed lock parameter shows that the caller holds the mutex. Bytes are counted even when
// they are not recorded, so byte limits work without recording while triggers, which search the
// recorded text, do not.
void FakePrinter::Arrived(const char* data, size_t size, std::unique_lock<std::mutex>&)
{
    size_t before = m_count;
    m_count += size;
    if (m_recording)
        m_received.append(data, size);
    for (Rule& r : m_rules) {
        if (r.once && r.fired)
            continue;
        if (!r.trigger.empty()) {
            if (!m_recording)
                continue;
            // The search covers all recorded text from scanFrom on, so a trigger may be split
            // between reads. With trigger AB, "xA" finds nothing and leaves scanFrom at 0; after
            // "B" the match is at 1 and scanFrom becomes 3. A repeating rule fires for each match
            // in the block.
            for (;;) {
                size_t at = m_received.find(r.trigger, r.scanFrom);
                if (at == std::string::npos)
                    break;
                r.scanFrom = at + r.trigger.size();
                r.fired = true;
                if (r.action == Rule::Answer)
                    SendLocked(r.answer);
                else if (r.action == Rule::Close)
                    CloseConnectionLocked();
                else
                    SendLocked(std::string(1, '\x13'));
                if (r.once)
                    break;
            }
        } else if (r.afterBytes > 0 && before < r.afterBytes && m_count >= r.afterBytes) {
            // Reached only by the block that crosses the limit. With a limit of 100 and 90 bytes
            // before, 20 more give 110 and fire; the next block starts at 110 and does not.
            r.fired = true;
            if (r.action == Rule::Close)
                CloseConnectionLocked();
            else if (r.action == Rule::Xoff)
                SendLocked(std::string(1, '\x13'));
            else
                SendLocked(r.answer);
        }
    }
    m_changed.notify_all();
}

void FakePrinter::SendLocked(const std::string& bytes)
{
    WriteAll(m_kind == Kind::Serial ? m_master : m_conn, bytes);
}

// Needs the mutex held. A TCP listener stays open, so the port can connect again, whereas a serial
// pair is gone for good.
void FakePrinter::CloseConnectionLocked()
{
    if (m_kind == Kind::Serial) {
        // A hang-up: the port's terminal reads end of file and writes fail.
        CloseFd(m_master);
        CloseFd(m_slaveHold);
    } else if (m_kind == Kind::Tcp) {
        CloseFd(m_conn);
    }
    m_changed.notify_all();
}

// Rules are checked in the order they were added, and only when bytes arrive.
void FakePrinter::AnswerOn(const std::string& trigger, const std::string& answer, bool once)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Rule r;
    r.action = Rule::Answer;
    r.trigger = trigger;
    r.answer = answer;
    r.once = once;
    m_rules.push_back(r);
}

void FakePrinter::CloseOn(const std::string& trigger)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Rule r;
    r.action = Rule::Close;
    r.trigger = trigger;
    r.once = true;
    m_rules.push_back(r);
}

// Works on the count, so it needs no recording. A limit of 0 does not fire.
void FakePrinter::CloseAfterBytes(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Rule r;
    r.action = Rule::Close;
    r.afterBytes = bytes;
    r.once = true;
    m_rules.push_back(r);
}

void FakePrinter::XoffAfterBytes(size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Rule r;
    r.action = Rule::Xoff;
    r.afterBytes = bytes;
    r.once = true;
    m_rules.push_back(r);
}

void FakePrinter::Send(const std::string& bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    SendLocked(bytes);
}

void FakePrinter::Disconnect()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    CloseConnectionLocked();
}

// The wake byte makes Run rebuild its poll set at once instead of after up to 10 ms. When reading
// is turned off, a poll already under way may still bring in one more block.
void FakePrinter::SetReading(bool reading)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_reading = reading;
    if (m_wake[1] >= 0) {
        char c = 0;
        (void)!::write(m_wake[1], &c, 1);
    }
}

void FakePrinter::SetRecording(bool recording)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_recording = recording;
}

std::string FakePrinter::Received() const
{
    if (m_kind == Kind::File)
        return ReadWholeFile(m_path);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
}

size_t FakePrinter::ReceivedCount() const
{
    if (m_kind == Kind::File)
        return ReadWholeFile(m_path).size();
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_count;
}

// Splits at CR LF and keeps empty lines; a last line without an ending counts too. "a\r\nb" gives
// a and b, while "a\r\n" gives only a.
std::vector<std::string> FakePrinter::Lines() const
{
    std::string all = Received();
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        size_t at = all.find("\r\n", start);
        if (at == std::string::npos)
            break;
        lines.push_back(all.substr(start, at - start));
        start = at + 2;
    }
    if (start < all.size())
        lines.push_back(all.substr(start));
    return lines;
}

// scanFrom must go back with the text, or triggers would be searched for beyond its end. The fired
// marks stay, so a rule meant to run once is not armed again.
void FakePrinter::ClearReceived()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_received.clear();
    m_count = 0;
    for (Rule& r : m_rules)
        r.scanFrom = 0;
}

// The condition is checked before waiting and after each change, so bytes already there count at
// once. A file is looked at a single time and the timeout is not used.
bool FakePrinter::WaitForBytes(size_t count, int timeoutMs) const
{
    if (m_kind == Kind::File)
        return ReceivedCount() >= count;
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_count >= count; });
}

// Searches recorded text only, so bytes that arrive with recording off are not found.
bool FakePrinter::WaitForText(const std::string& text, int timeoutMs) const
{
    if (m_kind == Kind::File)
        return Received().find(text) != std::string::npos;
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.find(text) != std::string::npos; });
}

// Counts accepted connections in total, including those since closed or replaced.
int FakePrinter::Connections() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_connections;
}

// True once Run has seen the port's end close or fail, and until the next connection is accepted.
// Closing from this side, by Disconnect or a rule, does not set it.
bool FakePrinter::WaitPeerClosed(int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_peerClosed; });
}

} // namespace velk::test
