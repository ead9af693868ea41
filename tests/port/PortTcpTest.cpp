// The TCP/IP channel, against the fake printer listening on 127.0.0.1.
#include "port/Ping.h"
#include "port/PrinterPort.h"
#include "platform/MessageService.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/FakePrinter.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <csignal>

using namespace velk;
using namespace velk::test;

namespace {

PortOpenParams TcpParams(const FakePrinter& printer)
{
    PortOpenParams p;
    p.deviceName = "TCP/IP";
    p.ipAddress = printer.Host();
    p.ipPort = printer.Port();
    return p;
}

// Polls the socket's count, pumping, until it reaches count (real time).
bool WaitForAnswer(CPrinterPort& port, int count, int timeoutMs = 5000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (port.GetSocket() && port.GetSocket()->ReceivedCount() < count) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        port.PumpMessages();
        ::usleep(1000);
    }
    return port.GetSocket() != nullptr;
}

class TcpChannel : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Both ways of checking that the printer is there: the ping, and
        // where no ICMP socket may be opened the connect itself.
        SetIcmpSocketsDisabled(GetParam());
        // A write to a closed connection must never end the process.
        std::signal(SIGPIPE, SIG_DFL);
        printer = FakePrinter::Tcp();
    }
    void TearDown() override { SetIcmpSocketsDisabled(false); }
    std::unique_ptr<FakePrinter> printer;
};

TEST_P(TcpChannel, CommandLinesAndBlocksArriveInOrder)
{
    ScopedMessageRecorder messages;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(TcpParams(*printer))) << (messages.shown.empty() ? "" : messages.shown[0].text);
    EXPECT_EQ(port.Kind(), PORT_TCPIP);
    ASSERT_NE(port.GetSocket(), nullptr);
    std::string block(512, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 7);
    port.WriteString("?14&9999\r\n");
    port.WriteString("?14&9999\r\n");
    port.WriteString("?14&5002\r\n");
    port.WriteBuffer(block.data(), static_cast<int>(block.size()));
    EXPECT_EQ(port.GetByteCount(), 10u);   // the last string's length, not the block's
    port.WriteString("\r\n\r\n");
    EXPECT_TRUE(port.Flush());
    std::string expected = "?14&9999\r\n?14&9999\r\n?14&5002\r\n" + block + "\r\n\r\n";
    ASSERT_TRUE(printer->WaitForBytes(expected.size()));
    EXPECT_EQ(printer->Received(), expected);
    port.Close();
    EXPECT_TRUE(printer->WaitPeerClosed());
    EXPECT_TRUE(messages.shown.empty());
}

TEST_P(TcpChannel, OutputLeavesInBlocksOf4096Bytes)
{
    CPrinterPort port;
    ASSERT_TRUE(port.Open(TcpParams(*printer)));
    std::string line(100, 'x');
    line += "\r\n";   // 102 bytes
    for (int i = 0; i < 40; ++i)
        port.WriteString(line.c_str());   // 4080 bytes: still held
    ::usleep(50000);
    EXPECT_EQ(printer->ReceivedCount(), 0u);
    port.WriteString(line.c_str());   // 4182: one block goes
    ASSERT_TRUE(printer->WaitForBytes(4096));
    ::usleep(20000);
    EXPECT_EQ(printer->ReceivedCount(), 4096u);
    port.FlushSocket();
    ASSERT_TRUE(printer->WaitForBytes(41 * 102));
    port.Close();
}

TEST_P(TcpChannel, AJobOfManySmallWritesPumpsOncePerMillisecond)
{
    CPrinterPort port;
    ASSERT_TRUE(port.Open(TcpParams(*printer)));
    ScopedFakeClock clock;
    ScopedPump pump;
    const std::string line = "?14&1\r\n";
    // Within one millisecond the messages are pumped now and then, never
    // after every write, and never not at all while the clock stands still.
    for (int i = 0; i < 320; ++i)
        port.WriteString(line);
    EXPECT_GE(pump.count, 2);
    EXPECT_LE(pump.count, 20);
    // Once per millisecond of the clock.
    pump.count = 0;
    for (int i = 0; i < 100; ++i) {
        clock.Advance(1);
        port.WriteString(line);
        port.WriteString(line);
    }
    EXPECT_EQ(pump.count, 100);
    port.WaitAllSent();
    port.Close();
    ASSERT_TRUE(printer->WaitForBytes(520 * line.size()));
    EXPECT_EQ(printer->ReceivedCount(), 520 * line.size());
}

TEST_P(TcpChannel, AnswersAreCollectedIntoTheSocketText)
{
    const std::string status("S\0001\r\n", 5);
    const std::string big(5000, 'R');
    printer->AnswerOn("?54&\r\n", status);
    printer->AnswerOn("?X9&\r\n", big);
    CPrinterPort port;
    ASSERT_TRUE(port.Open(TcpParams(*printer)));
    CPortSocket& socket = *port.GetSocket();

    socket.ClearReceived();
    port.WriteString("?54&\r\n");
    port.FlushSocket();
    ASSERT_TRUE(WaitForAnswer(port, 5));
    EXPECT_EQ(socket.ReceivedText(), "S\x01" "1\r\n");   // the NUL shows as 0x01 and counts
    EXPECT_EQ(socket.ReceivedCount(), 5);

    // More than one receive block, and answers spread over several
    // arrivals, append in order.
    socket.ClearReceived();
    port.WriteString("?X9&\r\n");
    port.FlushSocket();
    ASSERT_TRUE(WaitForAnswer(port, 5000));
    EXPECT_EQ(socket.ReceivedText(), big);
    printer->Send("AB");
    ASSERT_TRUE(WaitForAnswer(port, 5002));
    printer->Send("CD");
    ASSERT_TRUE(WaitForAnswer(port, 5004));
    EXPECT_EQ(socket.ReceivedText().substr(5000), "ABCD");
    EXPECT_EQ(socket.ReceivedCount(), 5004);
    port.Close();
}

TEST_P(TcpChannel, APrinterThatClosesTheConnectionFailsTheJob)
{
    printer->CloseOn("?01&\r\n");
    ScopedMessageRecorder messages;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(TcpParams(*printer)));
    port.WriteString("?01&\r\n");
    port.FlushSocket();
    ASSERT_TRUE(printer->WaitForText("?01&\r\n"));
    ::usleep(50000);
    // The job goes on writing: the port notices and reports it; the
    // process lives on (no SIGPIPE).
    std::string line(200, 'y');
    line += "\r\n";
    int result = 0;
    for (int i = 0; i < 200 && result == 0; ++i) {
        result = port.WriteString(line.c_str());
        if (result == 0 && i % 20 == 19) {
            port.FlushSocket();
            result = port.Failed() ? -1 : 0;
        }
    }
    EXPECT_EQ(result, -1);
    EXPECT_TRUE(port.Failed());
    EXPECT_NE(port.FailureText().find("TCP/IP"), std::string::npos);
    EXPECT_EQ(port.WriteString("?01&\r\n"), -1);
    port.Close();
}

TEST_P(TcpChannel, SendingIntoABrokenConnectionReturnsAnError)
{
    // Straight through the socket, without its receive notification
    // noticing the close first: the system answers with a reset and the
    // next send fails with EPIPE, which must not raise SIGPIPE.
    CPortSocket socket(0);
    ASSERT_TRUE(socket.Create());
    ASSERT_TRUE(socket.Connect(printer->Host(), printer->Port(), 5000));
    ASSERT_TRUE(socket.SendAll("?01&\r\n", 6));
    ASSERT_TRUE(printer->WaitForText("?01&\r\n"));
    printer->Disconnect();
    ::usleep(50000);
    bool ok = true;
    for (int i = 0; i < 20 && ok; ++i) {
        ok = socket.SendAll("?01&\r\n", 6);
        ::usleep(10000);
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(socket.LastError() == EPIPE || socket.LastError() == ECONNRESET) << socket.LastError();
    EXPECT_TRUE(socket.PeerClosed());
    EXPECT_FALSE(socket.IsOpen());
}

TEST_P(TcpChannel, AConnectionRefusedIsReported)
{
    // A bound socket that does not listen: the connect is refused.
    int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t size = sizeof a;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&a), &size);
    PortOpenParams p;
    p.deviceName = "TCP/IP";
    p.ipAddress = "127.0.0.1";
    p.ipPort = ntohs(a.sin_port);
    ScopedMessageRecorder messages;
    CPrinterPort port;
    EXPECT_FALSE(port.Open(p));
    EXPECT_EQ(port.Kind(), PORT_NONE);
    EXPECT_EQ(port.GetSocket(), nullptr);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 101);
    EXPECT_EQ(messages.shown[0].text, "TPC/IP - Failed to connect.\nWait a moment and retry !\nError nr.  111.");
    ::close(holder);
}

TEST_P(TcpChannel, AnAddressThatCannotBeResolved)
{
    PortOpenParams p;
    p.deviceName = "TCP/IP";
    p.ipAddress = "";
    p.ipPort = printer->Port();
    ScopedMessageRecorder messages;
    CPrinterPort port;
    EXPECT_FALSE(port.Open(p));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].textId, 93);
    EXPECT_EQ(messages.shown[0].text, "TCP/IP device is not responding");
}

INSTANTIATE_TEST_SUITE_P(Reachability, TcpChannel, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ConnectOnly" : "Ping";
                         });

} // namespace
