// The echo request, the judging of received packets, and a real ping of the
// loopback address.
#include "port/Ping.h"
#include "platform/Sockets.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

using namespace ping_detail;

namespace {

uint16_t At16(const std::vector<uint8_t>& m, size_t at)
{
    uint16_t v;
    std::memcpy(&v, &m[at], 2);
    return v;
}

TEST(EchoRequest, LayoutAndChecksum)
{
    std::vector<uint8_t> m = BuildEchoRequest(0x1234, 7, 0xA1B2C3D4u, 32);
    ASSERT_EQ(m.size(), 44u);   // 12-byte header and 32 payload bytes
    EXPECT_EQ(m[0], 8);
    EXPECT_EQ(m[1], 0);
    EXPECT_EQ(At16(m, 4), 0x1234);
    EXPECT_EQ(At16(m, 6), 7);
    uint32_t tick;
    std::memcpy(&tick, &m[8], 4);
    EXPECT_EQ(tick, 0xA1B2C3D4u);
    for (size_t i = 12; i < m.size(); ++i)
        EXPECT_EQ(m[i], 'E') << i;
    // A message with its checksum in place sums to zero.
    EXPECT_EQ(Checksum(m.data(), m.size()), 0);

    EXPECT_EQ(BuildEchoRequest(1, 0, 0, 2000).size(), 12u + 1024u);
    EXPECT_EQ(BuildEchoRequest(1, 0, 0, 0).size(), 12u);
}

TEST(EchoRequest, InternetChecksumOfKnownBytes)
{
    // The example of RFC 1071: bytes 00 01 f2 03 f4 f5 f6 f7 sum to ddf2
    // (as big-endian words), so the checksum bytes are 22 0d.
    const uint8_t data[] = {0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7};
    uint16_t sum = Checksum(data, sizeof data);
    uint8_t bytes[2];
    std::memcpy(bytes, &sum, 2);
    EXPECT_EQ(bytes[0], 0x22);
    EXPECT_EQ(bytes[1], 0x0d);
    // An odd last byte is added as it is.
    const uint8_t odd[] = {0x00, 0x01, 0xf2};
    uint16_t oddSum = Checksum(odd, sizeof odd);
    uint16_t expected = static_cast<uint16_t>(~(0x0100 + 0x00f2));
    EXPECT_EQ(oddSum, expected);
}

TEST(EchoReply, WhichPacketsEndTheWait)
{
    const uint16_t id = 0x4242, seq = 3;
    // An IP header of 5 words (20 bytes), then an ICMP message.
    auto packet = [](uint8_t versionAndLength, uint8_t type, uint16_t pid, uint16_t sequence, size_t icmpSize) {
        size_t header = static_cast<size_t>(versionAndLength & 0x0F) * 4;
        std::vector<uint8_t> p(header + icmpSize, 0);
        p[0] = versionAndLength;
        if (icmpSize >= 8) {
            p[header] = type;
            std::memcpy(&p[header + 4], &pid, 2);
            std::memcpy(&p[header + 6], &sequence, 2);
        }
        return p;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        Verdict verdict;
    };
    const Case cases[] = {
        {"our reply", packet(0x45, 0, id, seq, 44), Verdict::Reply},
        {"reply with IP options", packet(0x46, 0, id, seq, 44), Verdict::Reply},
        {"another program's reply", packet(0x45, 0, 0x1111, seq, 44), Verdict::Ignore},
        {"our identifier, other sequence", packet(0x45, 0, id, 4, 44), Verdict::Ignore},
        {"our own request on the loopback", packet(0x45, 8, id, seq, 44), Verdict::Ignore},
        {"destination unreachable", packet(0x45, 3, id, seq, 44), Verdict::Unexpected},
        {"shorter than header and 12 bytes", packet(0x45, 0, id, seq, 11), Verdict::Ignore},
        {"exactly header and 12 bytes", packet(0x45, 0, id, seq, 12), Verdict::Reply},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Judge(c.bytes.data(), c.bytes.size(), true, true, id, seq), c.verdict) << c.what;

    // A datagram socket delivers the ICMP message alone, and its kernel
    // owns the identifier.
    std::vector<uint8_t> dgram = packet(0x45, 0, 0x7777, seq, 44);
    dgram.erase(dgram.begin(), dgram.begin() + 20);
    EXPECT_EQ(Judge(dgram.data(), dgram.size(), false, false, id, seq), Verdict::Reply);
}

TEST(PingLoopback, AnswersAndFailsWithoutSending)
{
    PingReply reply;
    reply.address = 5;
    reply.roundTripMs = 9;
    reply.Clear();
    EXPECT_EQ(reply.address, 0u);
    EXPECT_EQ(reply.roundTripMs, 0);

    // An empty host fails at once, without sending.
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(PingPrinter("", &reply));
    EXPECT_EQ(LastPingStatus(), PingStatus::Unresolved);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    SetIcmpSocketsDisabled(true);
    EXPECT_FALSE(PingPrinter("127.0.0.1", &reply));
    EXPECT_EQ(LastPingStatus(), PingStatus::NoIcmpSocket);
    SetIcmpSocketsDisabled(false);

    bool ok = PingPrinter("127.0.0.1", &reply);
    if (!ok && LastPingStatus() == PingStatus::NoIcmpSocket)
        GTEST_SKIP() << "this system allows no ICMP socket";
    // On the loopback a raw socket first sees our own request: it must not
    // end the wait.
    ASSERT_TRUE(ok) << static_cast<int>(LastPingStatus());
    EXPECT_EQ(LastPingStatus(), PingStatus::Ok);
    EXPECT_EQ(velk::IPv4ToString(reply.address), "127.0.0.1");
    EXPECT_GE(reply.roundTripMs, 0);
    EXPECT_LT(reply.roundTripMs, 5000);
}

} // namespace
