#include "port/PortSocket.h"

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

#include <cerrno>
#include <chrono>

namespace {
constexpr size_t kReceiveBlock = 4096;
// While the printer's receive window is full, the send waits in slices of
// this many milliseconds and pumps messages between them.
constexpr int kSendSliceMs = 20;
} // namespace

CPortSocket::CPortSocket(int owner) : m_nOwner(owner) {}

CPortSocket::~CPortSocket() { Close(); }

bool CPortSocket::Create()
{
    Close();
    m_peerClosed = false;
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
    if (errno != EINPROGRESS && errno != EINTR) {
        m_lastError = errno;
        return false;
    }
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
    linger l{};
    l.l_onoff = 1;
    l.l_linger = seconds;
    return m_fd >= 0 && ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &l, sizeof l) == 0;
}

bool CPortSocket::SetSendBuffer(int bytes)
{
    return m_fd >= 0 && ::setsockopt(m_fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes) == 0;
}

bool CPortSocket::SetNoDelay()
{
    int one = 1;
    return m_fd >= 0 && ::setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) == 0;
}

bool CPortSocket::SendAll(const void* data, size_t size)
{
    const char* p = static_cast<const char*>(data);
    uint32_t lastProgress = velk::GetClock().TickCount();
    while (size > 0) {
        if (m_fd < 0) {
            if (m_lastError == 0)
                m_lastError = m_peerClosed ? EPIPE : EBADF;
            return false;
        }
        long n = velk::SendSome(m_fd, p, size);
        if (n < 0) {
            m_lastError = errno;
            m_peerClosed = true;
            Close();
            return false;
        }
        if (n == 0) {
            if (m_stallLimit != 0 && velk::GetClock().TickCount() - lastProgress >= m_stallLimit) {
                // What is still queued will not reach the printer: drop the
                // connection at once instead of lingering over it.
                m_lastError = ETIMEDOUT;
                SetLinger(0);
                Close();
                return false;
            }
            // The printer is not reading: wait for room, keeping the
            // window alive and collecting what it may say meanwhile.
            velk::WaitFd(m_fd, true, kSendSliceMs);
            velk::PumpMessages();
            OnReceive();
            continue;
        }
        p += n;
        size -= static_cast<size_t>(n);
        lastProgress = velk::GetClock().TickCount();
    }
    return true;
}

void CPortSocket::OnReceive()
{
    char block[kReceiveBlock];
    while (m_fd >= 0) {
        long n = velk::ReceiveSome(m_fd, block, sizeof block);
        if (n > 0) {
            for (long i = 0; i < n; ++i)
                if (block[i] == '\0')
                    block[i] = '\x01';
            m_strReceived.append(block, static_cast<size_t>(n));
            m_nReceived += static_cast<int>(n);
            continue;
        }
        if (n == 0) {
            // The printer closed the connection.
            m_peerClosed = true;
            m_lastError = EPIPE;
            Close();
            return;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return;
        int error = errno;
        m_lastError = error;
        m_peerClosed = true;
        Close();
        velk::MessageBoxText(velk::FormatC("Error number is %d", error), velk::MB_OK);
        return;
    }
}

void CPortSocket::Close()
{
    if (m_fd < 0)
        return;
    // Unread bytes at close would make the system reset the connection and
    // could cost the printer the end of the job: take them first.
    char scratch[kReceiveBlock];
    while (velk::ReceiveSome(m_fd, scratch, sizeof scratch) > 0) {
    }
    ::shutdown(m_fd, SHUT_RDWR);
    ::close(m_fd);
    m_fd = -1;
}
