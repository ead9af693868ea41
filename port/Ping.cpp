/*
 * Sends one ICMP echo request and passes each packet that comes back to Judge until one settles
 * the outcome or the wait fails. Ping resolves the addresses, opens and sets up the socket, sends
 * what BuildEchoRequest made and then waits. Failures go through Fail, which notes the reason in a
 * per-thread status; the next Ping on the thread overwrites it, so LastPingStatus has to be read
 * before that. The functions in ping_detail touch no socket and work on bytes alone.
 */
#include "port/Ping.h"

#include "platform/Clock.h"
#include "platform/Sockets.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace {

thread_local PingStatus t_status = PingStatus::Ok;
// Atomic because, unlike the status, it is shared by all threads.
std::atomic<bool> g_icmpDisabled{false};

constexpr int kMaxPayload = 1024;
// The reply to the largest request fits: 20 bytes of IP header without options, 12 of header and
// tick count and 1024 of payload make 1056.
constexpr size_t kReceiveBuffer = 1059;   // IP header, ICMP header and payload

// Returns false so that a caller can note the reason and leave in one statement.
bool Fail(PingStatus status)
{
    t_status = status;
    return false;
}

// Copied because p may be unaligned. The value stays in host order, matching the way
// BuildEchoRequest stores its fields.
uint16_t Read16(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Closes the socket on every way out of Ping once it is open.
class FdCloser {
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
private:
    int m_fd;
};

} // namespace

namespace ping_detail {

uint16_t Checksum(const uint8_t* data, size_t size)
{
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 1 < size; i += 2)
        sum += Read16(data + i);
    if (i < size)
        sum += data[i];   // an odd last byte, added as it is
    // Adds the carries back in until none is left. One pass may not do: 0x1FFFF becomes 0x10000,
    // and only the second pass gives 1.
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

std::vector<uint8_t> BuildEchoRequest(uint16_t identifier, uint16_t sequence, uint32_t tick,
                                      int payloadSize)
{
    if (payloadSize < 0)
        payloadSize = 0;
    if (payloadSize > kMaxPayload)
        payloadSize = kMaxPayload;
    // The 12 fixed bytes are there even without payload, so the offsets below stay inside. A
    // payload of 32 gives 44 bytes.
    std::vector<uint8_t> m(12 + static_cast<size_t>(payloadSize), 'E');
    m[0] = 8;
    m[1] = 0;
    // The vector was filled with 'E'; the checksum field must be zero while the sum is taken.
    m[2] = m[3] = 0;
    std::memcpy(&m[4], &identifier, 2);
    std::memcpy(&m[6], &sequence, 2);
    std::memcpy(&m[8], &tick, 4);
    uint16_t sum = Checksum(m.data(), m.size());
    std::memcpy(&m[2], &sum, 2);
    return m;
}

Verdict Judge(const uint8_t* packet, size_t size, bool ipHeaderIncluded, bool checkIdentifier,
              uint16_t identifier, uint16_t sequence)
{
    size_t header = 0;
    if (ipHeaderIncluded) {
        if (size < 1)
            return Verdict::Ignore;
        // The low four bits count 32-bit words: a first byte of 0x45 gives 5 * 4 = 20 bytes.
        header = static_cast<size_t>(packet[0] & 0x0F) * 4;
    }
    // Must precede the field reads below: behind a 20-byte IP header, fewer than 32 bytes in all
    // are ignored.
    if (size < header + 12)
        return Verdict::Ignore;
    const uint8_t* icmp = packet + header;
    if (checkIdentifier && Read16(icmp + 4) != identifier)
        return Verdict::Ignore;
    if (Read16(icmp + 6) != sequence)
        return Verdict::Ignore;
    // The type is looked at only after the fields have matched, so that packets belonging to
    // others cannot end the wait as Unexpected.
    if (icmp[0] == 0)
        return Verdict::Reply;
    if (icmp[0] == 8)
        return Verdict::Ignore;   // our own request, looped back
    return Verdict::Unexpected;
}

} // namespace ping_detail

PingStatus LastPingStatus() { return t_status; }

void SetIcmpSocketsDisabled(bool disabled) { g_icmpDisabled = disabled; }

bool Ping(const PingRequest& request)
{
    using namespace ping_detail;
    t_status = PingStatus::Ok;

    // Names are resolved before any socket is opened, so an unknown host is reported as Unresolved
    // even where ICMP is not allowed.
    uint32_t target = 0;
    if (!request.host || !velk::ResolveIPv4(request.host, target))
        return Fail(PingStatus::Unresolved);
    uint32_t sourceAddress = 0;
    bool haveSource = request.source && *request.source;
    if (haveSource && !velk::ResolveIPv4(request.source, sourceAddress))
        return Fail(PingStatus::Unresolved);

    if (g_icmpDisabled)
        return Fail(PingStatus::NoIcmpSocket);
    // Remembers which kind was opened: a raw socket delivers the IP header too and leaves the
    // identifier to be compared here.
    bool raw = false;
    int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (fd < 0) {
        fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        raw = true;
    }
    // errno comes from the second, raw attempt; the reason of the datagram attempt is gone by now.
    if (fd < 0)
        return Fail(errno == EPERM || errno == EACCES || errno == EPROTONOSUPPORT
                        ? PingStatus::NoIcmpSocket
                        : PingStatus::SocketFailed);
    FdCloser closer(fd);

    if (haveSource) {
        sockaddr_in local{};
        local.sin_family = AF_INET;
        local.sin_addr.s_addr = sourceAddress;
        if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0)
            return Fail(PingStatus::SocketFailed);
    }
    int ttl = request.timeToLive & 0xFF;
    int tos = request.typeOfService & 0xFF;
    int pmtu = request.dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
    if (::setsockopt(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0
        || ::setsockopt(fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos) != 0
        || ::setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &pmtu, sizeof pmtu) != 0)
        return Fail(PingStatus::SocketFailed);

    // A process number above 65535 is cut to its low 16 bits: 70000 gives 4464.
    uint16_t identifier = static_cast<uint16_t>(::getpid() & 0xFFFF);
    uint16_t sequence = static_cast<uint16_t>(request.sequence & 0xFFFF);
    std::vector<uint8_t> message =
        BuildEchoRequest(identifier, sequence, velk::TickCount(), request.payloadSize);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = target;
    // Taken before sending, so the round-trip time includes the send itself.
    auto start = std::chrono::steady_clock::now();
    if (::sendto(fd, message.data(), message.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                 sizeof to) != static_cast<ssize_t>(message.size()))
        return Fail(PingStatus::SendFailed);

    // poll takes an int and waits without end on a negative one, so larger values are capped.
    int timeout = request.timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFF : static_cast<int>(request.timeoutMs);
    uint8_t buffer[kReceiveBuffer];
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        int r = ::poll(&p, 1, timeout);
        if (r < 0) {
            // A signal is no failure; the wait starts again with the full time-out.
            if (errno == EINTR)
                continue;
            return Fail(PingStatus::WaitFailed);
        }
        if (r == 0)
            return Fail(PingStatus::TimedOut);
        sockaddr_in from{};
        socklen_t fromSize = sizeof from;
        // poll may announce a packet that the kernel then discards. Without MSG_DONTWAIT the read
        // could block past the time-out.
        ssize_t n = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from),
                               &fromSize);
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)
                continue;
            return Fail(PingStatus::WaitFailed);
        }
        Verdict v = Judge(buffer, static_cast<size_t>(n), raw, raw, identifier, sequence);
        if (v == Verdict::Ignore)
            continue;
        if (v == Verdict::Unexpected)
            return Fail(PingStatus::Unexpected);
        auto elapsed = std::chrono::steady_clock::now() - start;
        // The reply is optional and written only on success; after a failure it still holds what
        // the caller put there.
        if (request.reply) {
            request.reply->address = from.sin_addr.s_addr;
            request.reply->roundTripMs = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
        }
        return true;
    }
}

bool PingPrinter(const std::string& host, PingReply* reply)
{
    PingRequest r;
    // Only borrowed: host outlives the call, since Ping returns before this function does.
    r.host = host.c_str();
    r.reply = reply;
    r.timeToLive = 10;
    r.timeoutMs = 5000;
    r.payloadSize = 32;
    r.typeOfService = 0;
    r.dontFragment = false;
    r.source = nullptr;
    r.sequence = 0;
    return Ping(r);
}
