/*
 * Runs one TCP connection to a printer over a non-blocking socket and does the waiting itself,
 * pumping messages while it sends and closes. The order is Create, Connect, SendAll, Close. When
 * the connection fails during sending or receiving, Ended records in m_unsent what the printer had
 * not taken and drops the socket, while m_lastError keeps the reason. Create clears both for a new
 * connection.
 */
#include "port/PortSocket.h"

#include "port/PeerInput.h"
#include "platform/CFormat.h"
#include "platform/Clock.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace {
// While the printer's receive window is full, the send waits in slices of
// this many milliseconds and pumps messages between them; so does the wait
// for the printer's close.
constexpr int kSendSliceMs = 20;
} // namespace

CPortSocket::CPortSocket(int owner) : m_nOwner(owner) {}

// Close may wait for the printer and pump messages, so destroying an open socket can take time.
CPortSocket::~CPortSocket() { Close(); }

bool CPortSocket::Create()
{
    // An earlier socket is dropped at once, without the wait that Close makes.
    Drop();
    m_peerClosed = false;
    m_sendingShut = false;
    m_unsent = 0;
    m_lastError = 0;
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_lastError = errno;
        return false;
    }
    return true;
}

bool CPortSocket::Connect(const std::string& host, int port, int timeoutMs)
{
    if (m_fd < 0) {
        m_lastError = EBADF;
        return false;
    }
    uint32_t address = 0;
    if (!velk::ResolveIPv4(host, address)) {
        m_lastError = EHOSTUNREACH;
        return false;
    }
    // Checked before the cast to 16 bits, which would turn 65537 into port 1.
    if (port < 0 || port > 65535) {
        m_lastError = EINVAL;
        return false;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = address;
    if (::connect(m_fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0)
        return true;
    // EINPROGRESS is the normal answer of a non-blocking socket, and after EINTR the attempt goes
    // on as well; both are waited for below.
    if (errno != EINPROGRESS && errno != EINTR) {
        m_lastError = errno;
        return false;
    }
    // One deadline for the whole attempt, however often the wait returns early.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            m_lastError = ETIMEDOUT;
            return false;
        }
        int r = velk::WaitFd(m_fd, true, static_cast<int>(left));
        if (r < 0) {
            m_lastError = errno;
            return false;
        }
        if (r == 0)
            continue;
        // A socket also becomes writable when the attempt has failed; SO_ERROR tells the two
        // apart.
        int error = 0;
        socklen_t size = sizeof error;
        if (::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0)
            error = errno;
        if (error != 0) {
            m_lastError = error;
            return false;
        }
        return true;
    }
}

bool CPortSocket::SetLinger(int seconds)
{
    // With 0 seconds, closing discards what is queued; Ended relies on this.
    linger l{};
    l.l_onoff = 1;
    l.l_linger = seconds;
    return m_fd >= 0 && ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool CPortSocket::SetSendBuffer(int bytes)
{
    return m_fd >= 0 && ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

// The cork gathers small writes into full packets, so the tail of the data may stay behind until
// Push.
bool CPortSocket::SetCorked()
{
    int one = 1;
    return m_fd >= 0 && ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0 &&
           ::setsockopt(m_fd, IPPROTO_TCP, TCP_CORK, &one, sizeof one) == 0;
}

void CPortSocket::Push()
{
    if (m_fd < 0)
        return;
    // Taking the cork off sends the held part; putting it back gathers the next writes.
    int off = 0, on = 1;
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_CORK, &off, sizeof off);
    ::setsockopt(m_fd, IPPROTO_TCP, TCP_CORK, &on, sizeof on);
}

bool CPortSocket::SendAll(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    // Stalling is measured from the last bytes accepted, not from the start, so a slow printer
    // that keeps reading does not run into the limit.
    uint32_t lastProgress = velk::GetClock().TickCount();
    while (size > 0) {
        // Tested in every round, because OnReceive below may have dropped the socket. The reason
        // it noted is kept.
        if (m_fd < 0) {
            if (m_lastError == 0)
                m_lastError = m_peerClosed ? EPIPE : EBADF;
            return false;
        }
        long n = velk::SendSome(m_fd, p, size);
        if (n < 0) {
            m_lastError = errno;
            m_peerClosed = true;
            Ended();
            return false;
        }
        if (n == 0) {
            // A limit of 0 waits without end. The unsigned difference stays right when the tick
            // count wraps: from 0xFFFFFFF0 to 0x10 gives 32.
            if (m_stallLimit != 0 && velk::GetClock().TickCount() - lastProgress >= m_stallLimit) {
                m_lastError = ETIMEDOUT;
                Ended();
                return false;
            }
            // The printer is not reading: wait for room, keeping the
            // window alive and collecting what it may say meanwhile.
            velk::WaitFd(m_fd, true, kSendSliceMs);
            velk::PumpMessages();
            OnReceive();
            continue;
        }
        // A send may take only part of the data; the rest goes in the next round.
        p += n;
        size -= static_cast<size_t>(n);
        lastProgress = velk::GetClock().TickCount();
    }
    return true;
}

void CPortSocket::OnReceive()
{
    if (m_fd < 0)
        return;
    if (m_step.size() < kReceiveStep)
        m_step.resize(kReceiveStep);
    char* block = m_step.data();
    long n = velk::ReceiveSome(m_fd, block, kReceiveStep);
    if (n > 0) {
        const size_t size = static_cast<size_t>(n);
        // Counts every byte received, while m_strReceived keeps only the newest ones.
        m_nReceived += n;
        const size_t keep = std::min(size, kPeerInputLimit);
        char* kept = block + (size - keep);
        // Each zero byte becomes 1, so the kept text has no NUL inside and its length does not
        // change.
        std::replace(kept, kept + keep, '\0', '\x01');
        AppendNewest(m_strReceived, kept, keep);
        return;
    }
    if (n == 0) {
        // The printer closed the connection.
        m_peerClosed = true;
        m_lastError = EPIPE;
        Ended();
        return;
    }
    // Nothing has arrived: the usual case when SendAll calls this while waiting for room.
    if (errno == EAGAIN || errno == EWOULDBLOCK)
        return;
    // Saved first, because the calls in Ended may change errno. The message comes last, when the
    // socket is already dropped.
    int error = errno;
    m_lastError = error;
    m_peerClosed = true;
    Ended();
    velk::MessageBoxText(velk::FormatC("Error number is %d", error), velk::MB_OK);
}

bool CPortSocket::Close()
{
    // Already closed: answers whether the earlier end left anything unsent.
    if (m_fd < 0)
        return m_unsent == 0;
    Push();
    // Ends only the sending side, so the printer sees the end of the data and its own close can
    // still be awaited. Unsent needs to know whether this worked.
    m_sendingShut = ::shutdown(m_fd, SHUT_WR) == 0;
    velk::Clock& clock = velk::GetClock();
    uint32_t lastProgress = clock.TickCount();
    long lastQueued = -1;
    if (m_step.size() < kReceiveStep)
        m_step.resize(kReceiveStep);
    for (;;) {
        // Read and thrown away: closing with unread input would reset the connection and could
        // cost the printer data it has not read yet.
        long n = velk::ReceiveSome(m_fd, m_step.data(), kReceiveStep);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            // The printer closed its end (or the connection broke): what it
            // had not taken by then is lost.
            m_lastError = n == 0 ? EPIPE : errno;
            m_peerClosed = true;
            Ended();
            return m_unsent == 0;
        }
        const long queued = velk::UnacknowledgedBytes(m_fd);
        const uint32_t now = clock.TickCount();
        // Only a shrinking queue is progress: 5000 to 3000 bytes restarts the time, 3000 again
        // does not. The first valid count sets the mark.
        if (queued >= 0 && (lastQueued < 0 || queued < lastQueued)) {
            lastQueued = queued;
            lastProgress = now;
        }
        const bool allTaken = queued >= 0 && Unsent(queued) == 0;
        // Once all is taken only the short grace for the printer's own close applies; before that,
        // the longer CloseWaitLimit allows for a printer that is still working.
        if (now - lastProgress >= (allTaken ? kCloseGraceMs : CloseWaitLimit())) {
            if (allTaken) {
                // Everything has been taken; the printer keeps its end open.
                m_unsent = 0;
                Drop();
                return true;
            }
            m_lastError = ETIMEDOUT;
            Ended();
            return false;
        }
        // What the printer says now goes unread; while it says nothing, wait
        // a little for it.
        if (n < 0)
            velk::WaitFd(m_fd, false, kSendSliceMs);
        velk::PumpMessages();
    }
}

// With the sending side shut, 501 gives 500 and 1 gives 0. A negative count, from a failed query,
// gives 0.
long CPortSocket::Unsent(long unacknowledged) const
{
    // After the shutdown the end-of-stream mark counts as one more byte.
    if (unacknowledged > 0 && m_sendingShut)
        --unacknowledged;
    return std::max(unacknowledged, 0L);
}

void CPortSocket::Ended()
{
    // A second call changes nothing, so m_unsent keeps the count from the first end.
    if (m_fd < 0)
        return;
    // Has to be asked before Drop, while the descriptor is still open.
    m_unsent = Unsent(velk::UnacknowledgedBytes(m_fd));
    // What is still queued will not reach the printer: drop it at once
    // instead of lingering over it.
    if (m_unsent > 0)
        SetLinger(0);
    Drop();
}

void CPortSocket::Drop()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    // Marks the socket as gone, so that a later call cannot touch a descriptor number the system
    // has given out again.
    m_fd = -1;
}
