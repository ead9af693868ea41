// Small helpers over POSIX IPv4 sockets shared by the printer connection
// (the ping and the TCP stream of a network printer).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velk {

// Resolves a host given as a dotted IPv4 address or, failing that, as a host
// name (the first IPv4 address of the lookup). The address is in network byte
// order. False when the text is empty or cannot be resolved.
bool ResolveIPv4(const std::string& host, uint32_t& addressNetworkOrder);

// The dotted text of an address in network byte order.
std::string IPv4ToString(uint32_t addressNetworkOrder);

// Makes a descriptor non-blocking; false on failure (errno set).
bool SetNonBlocking(int fd, bool on = true);

// Sends what the socket takes now without raising SIGPIPE (MSG_NOSIGNAL):
// the byte count taken, 0 when its buffer is full, -1 on failure (errno set).
long SendSome(int fd, const void* data, size_t size);

// Receives what is waiting without blocking: the byte count, 0 when the peer
// has closed the connection, -1 with errno EAGAIN when nothing waits, -1 with
// another errno on failure.
long ReceiveSome(int fd, void* data, size_t size);

// The bytes sent that the peer has not acknowledged yet (SIOCOUTQ; after a
// shutdown of the sending direction the end-of-stream mark counts as one
// byte); -1 on failure (errno set). A connection that ended keeps the count
// it had at its end.
long UnacknowledgedBytes(int fd);

// Waits up to timeoutMs (-1 without limit) for a descriptor to become
// readable or writable; 1 ready, 0 time-out, -1 failure.
int WaitFd(int fd, bool forWriting, int timeoutMs);

} // namespace velk
