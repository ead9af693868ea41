/*
 * Wraps POSIX socket calls for IPv4: looking up and printing addresses, switching a descriptor's
 * blocking mode, moving bytes and waiting. The functions keep no state of their own, and those
 * that send, receive or wait start again when a signal interrupts them.
 */
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace velk {

bool ResolveIPv4(const std::string& host, uint32_t& address)
{
    // c_str() would end at an embedded zero byte, so another name than the one given would be
    // looked up.
    if (host.empty() || host.find('\0') != std::string::npos)
        return false;
    in_addr a{};
    if (::inet_aton(host.c_str(), &a) != 0) {
        address = a.s_addr;
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list)
        return false;
    bool found = false;
    for (addrinfo* p = list; p; p = p->ai_next) {
        if (p->ai_family == AF_INET && p->ai_addr) {
            address = reinterpret_cast<const sockaddr_in*>(p->ai_addr)->sin_addr.s_addr;
            found = true;
            break;
        }
    }
    ::freeaddrinfo(list);
    return found;
}

std::string IPv4ToString(uint32_t address)
{
    in_addr a{};
    a.s_addr = address;
    char buf[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &a, buf, sizeof buf);
    return buf;
}

bool SetNonBlocking(int fd, bool on)
{
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0)
        return false;
    flags = on ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return ::fcntl(fd, F_SETFL, flags) == 0;
}

long SendSome(int fd, const void* data, size_t size)
{
    for (;;) {
        // MSG_DONTWAIT holds for this one call, so it returns at once even on a blocking
        // descriptor.
        ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        // A full buffer is no error: the caller can wait with WaitFd for writing and then send the
        // rest.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        return -1;
    }
}

long ReceiveSome(int fd, void* data, size_t size)
{
    for (;;) {
        ssize_t n = ::recv(fd, data, size, MSG_DONTWAIT);
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        return -1;
    }
}

long UnacknowledgedBytes(int fd)
{
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0)
        return -1;
    return queued;
}

int WaitFd(int fd, bool forWriting, int timeoutMs)
{
    pollfd p{fd, static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    for (;;) {
        int r = ::poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        // An error or hang-up also counts as ready, since revents is not looked at; the next send
        // or receive then reports it.
        return r < 0 ? -1 : (r == 0 ? 0 : 1);
    }
}

} // namespace velk
