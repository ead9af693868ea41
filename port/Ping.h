// One ICMP echo request towards a network printer, and the wait for its
// reply. The printer port pings a TCP/IP printer before it connects, and the
// Communication page's test button lights its lamp from the result.
//
// The request goes out over an ICMP datagram socket where the system allows
// one (net.ipv4.ping_group_range), else over a raw socket. Where neither may
// be opened, Ping fails with PingStatus::NoIcmpSocket and the caller checks
// reachability with the TCP connect itself, within the same time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PingReply {
    uint32_t address = 0;   // responding IPv4 address as received (network order)
    int roundTripMs = 0;
    void Clear()
    {
        address = 0;
        roundTripMs = 0;
    }
};

struct PingRequest {
    const char* host = nullptr;    // host name or dotted IPv4 address
    PingReply* reply = nullptr;    // receives the result
    int timeToLive = 10;           // low 8 bits used
    unsigned timeoutMs = 5000;     // wait for each incoming packet
    int payloadSize = 32;          // bytes after the 12-byte header, at most 1024
    int typeOfService = 0;         // low 8 bits used
    bool dontFragment = false;
    const char* source = nullptr;  // optional local address to bind to
    int sequence = 0;              // low 16 bits used
};

// Why the last Ping of this thread failed.
enum class PingStatus {
    Ok,
    Unresolved,      // host (or source) unknown: nothing was sent
    NoIcmpSocket,    // the system allows neither an ICMP datagram nor a raw socket
    SocketFailed,    // the socket could not be set up (bind, options)
    SendFailed,
    WaitFailed,      // poll failed
    TimedOut,        // no matching reply within the time-out
    Unexpected,      // a matching packet that is not an echo reply
};

// Sends the request and waits for the matching echo reply. True when it
// arrived (the reply then holds the address and round-trip time). Blocks the
// thread, without pumping messages, for up to the time-out per packet
// awaited; every packet that is not ours starts the full time-out again.
bool Ping(const PingRequest& request);

// The status of the last Ping on this thread.
PingStatus LastPingStatus();

// The values every caller passes (time-to-live 10, 5000 ms, 32 payload bytes,
// no type of service, no don't-fragment, no source, sequence 0).
bool PingPrinter(const std::string& host, PingReply* reply);

// Test seam: while set, Ping behaves as on a system that allows no ICMP
// socket at all.
void SetIcmpSocketsDisabled(bool disabled);

namespace ping_detail {

// The Internet checksum (RFC 1071) of a message.
uint16_t Checksum(const uint8_t* data, size_t size);

// The echo request message: type 8, code 0, checksum, identifier, sequence
// (host byte order), the tick count, then payloadSize bytes 'E'.
std::vector<uint8_t> BuildEchoRequest(uint16_t identifier, uint16_t sequence, uint32_t tick,
                                      int payloadSize);

enum class Verdict { Ignore, Reply, Unexpected };

// Judges one received packet. ipHeaderIncluded: the packet starts with the
// IP header (raw sockets), whose length is taken from its first byte.
// checkIdentifier: a datagram socket's kernel sets and filters the
// identifier itself, so it is not compared there. Our own echo requests
// (type 8, seen on the loopback by a raw socket) are ignored.
Verdict Judge(const uint8_t* packet, size_t size, bool ipHeaderIncluded, bool checkIdentifier,
              uint16_t identifier, uint16_t sequence);

} // namespace ping_detail
