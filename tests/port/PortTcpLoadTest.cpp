// The TCP/IP channel against printers that misbehave while a job runs or as
// it ends: one that floods the channel with answers, one that reads slowly
// and answers a byte now and then, one that resets the connection or falls
// silent with the job still queued. Each printer is a small server on
// 127.0.0.1 that the test starts; the port runs on the fake clock, advanced
// at each pump. The tests run in a process of their own, so that its peak
// memory shows what the channel kept.
#include "port/PrinterPort.h"
#include "tests/support/FakeClock.h"
#include "platform/MessageService.h"
#include "tests/port/PortTestSupport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fstream>
#include <functional>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace velk;
using namespace velk::test;

namespace {

// Peak resident memory of this process (kB), and its reset, as the kernel
// keeps them.
long PeakRssKb()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}
void ResetPeakRss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
constexpr long kMemoryBoundKb = 64 * 1024;

// FNV-1a over a byte stream, to compare what arrived with what was sent.
struct Digest {
    uint64_t value = 1469598103934665603ull;
    void Add(const char* data, size_t size)
    {
        for (size_t i = 0; i < size; ++i)
            value = (value ^ static_cast<unsigned char>(data[i])) * 1099511628211ull;
    }
};

// The job's bytes: a pattern that is not periodic over a block.
std::string JobBlock(size_t size, unsigned seed)
{
    std::string s(size, '\0');
    for (size_t i = 0; i < size; ++i)
        s[i] = static_cast<char>((i * 131 + seed * 7 + (i >> 9)) & 0xff);
    return s;
}

// A printer on 127.0.0.1 that accepts one connection and hands it to the
// behaviour, run on a thread of its own. The behaviour ends when it returns
// or the printer is destroyed.
class LoadPrinter {
public:
    using Behaviour = std::function<void(LoadPrinter&, int fd)>;

    explicit LoadPrinter(Behaviour behaviour, int receiveBuffer = 0) : m_behaviour(std::move(behaviour))
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (m_listen < 0)
            throw std::runtime_error("cannot create the listener");
        // Set on the listener, the accepted connection inherits it before
        // its window is announced.
        if (receiveBuffer > 0)
            ::setsockopt(m_listen, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(m_listen, 1) != 0)
            throw std::runtime_error("cannot listen on 127.0.0.1");
        socklen_t size = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &size);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { Run(); });
    }
    ~LoadPrinter()
    {
        stop = true;
        m_thread.join();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_conn >= 0)
            ::close(m_conn);
        ::close(m_listen);
    }

    PortOpenParams Params() const
    {
        PortOpenParams p;
        p.deviceName = "TCP/IP";
        p.ipAddress = "127.0.0.1";
        p.ipPort = m_port;
        return p;
    }

    // Resets the connection at once (what it still holds unread is lost).
    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_conn < 0)
            return;
        linger l{1, 0};
        ::setsockopt(m_conn, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(m_conn);
        m_conn = -1;
        resetDone = true;
    }

    // Reads what waits (without blocking): the count, 0 at the end of the
    // stream, -1 when nothing waits or the connection broke.
    long Take(int fd, size_t most)
    {
        if (m_buffer.size() < most)
            m_buffer.resize(most);
        ssize_t n = ::recv(fd, m_buffer.data(), most, MSG_DONTWAIT);
        if (n > 0) {
            received += static_cast<uint64_t>(n);
            digest.Add(m_buffer.data(), static_cast<size_t>(n));
        } else if (n == 0) {
            endOfStream = true;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            broken = true;
        }
        return n;
    }

    std::atomic<bool> stop{false};
    std::atomic<uint64_t> received{0};
    std::atomic<uint64_t> sent{0};
    std::atomic<bool> endOfStream{false};
    std::atomic<bool> broken{false};
    std::atomic<bool> resetDone{false};
    Digest digest;   // read by the test once the behaviour has ended

    bool WaitDone(int timeoutMs = 10000)
    {
        for (int i = 0; i < timeoutMs && !m_done; ++i)
            ::usleep(1000);
        return m_done;
    }

private:
    void Run()
    {
        pollfd p{m_listen, POLLIN, 0};
        while (!stop && ::poll(&p, 1, 10) == 0) {
        }
        if (stop)
            return;
        int c = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        if (c < 0)
            return;
        ::fcntl(c, F_SETFL, ::fcntl(c, F_GETFL) | O_NONBLOCK);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_conn = c;
        }
        m_behaviour(*this, c);
        m_done = true;
        // A behaviour that returns closes its end (unless reset meanwhile).
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_conn >= 0)
            ::close(m_conn);
        m_conn = -1;
    }

    Behaviour m_behaviour;
    int m_listen = -1;
    int m_conn = -1;
    int m_port = 0;
    std::mutex m_mutex;
    std::thread m_thread;
    std::vector<char> m_buffer;
    std::atomic<bool> m_done{false};
};

// Sends the flood (size bytes, the last megabyte, at least as long as the
// tail, ending in it) as fast as the connection
// takes it; reads what arrives when `reading`; with `reading`, goes on to the
// end of the stream and returns (closing), otherwise returns once the flood
// is out or the connection broke.
LoadPrinter::Behaviour Flood(uint64_t size, std::string tail, bool reading)
{
    return [size, tail, reading](LoadPrinter& printer, int fd) {
        std::string chunk(1 << 20, '\0');
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>('A' + i % 26);
        uint64_t left = size;
        std::string last;
        const std::string* current = &chunk;
        size_t offset = chunk.size();   // nothing of the current chunk left to send
        while (!printer.stop && !printer.broken) {
            pollfd p{fd, static_cast<short>((reading ? POLLIN : 0) | (left > 0 ? POLLOUT : 0)), 0};
            if (p.events == 0)
                return;
            ::poll(&p, 1, 10);
            if (reading && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
                if (printer.Take(fd, 1 << 16) == 0)
                    return;   // the job has ended: close
            }
            if (left > 0 && (p.revents & POLLOUT)) {
                if (offset == current->size()) {
                    // The next megabyte; the last one ends in the tail.
                    current = &chunk;
                    if (left <= chunk.size()) {
                        last = chunk.substr(0, static_cast<size_t>(left));
                        last.replace(last.size() - tail.size(), tail.size(), tail);
                        current = &last;
                    }
                    offset = 0;
                }
                ssize_t w = ::send(fd, current->data() + offset, current->size() - offset, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (w > 0) {
                    offset += static_cast<size_t>(w);
                    left -= static_cast<uint64_t>(w);
                    printer.sent += static_cast<uint64_t>(w);
                } else if (w < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                    printer.broken = true;
                }
            }
        }
    };
}

class TcpLoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::signal(SIGPIPE, SIG_DFL);   // a send into a reset connection must not end the process
        pump.hook = [this](int) {
            clock.Advance(step);
            if (hook)
                hook();
        };
    }
    ScopedFakeClock clock;
    ScopedPump pump;
    uint32_t step = 20;             // ms of the program's clock per pump
    std::function<void()> hook;     // run at each pump after the clock moved
    ScopedMessageRecorder messages;
};

// ---------------------------------------------------------------------------
// Answers that never stop

TEST_F(TcpLoad, AFloodOfAnswersIsCountedWholeAndKeptBoundedWhileTheJobGoesOn)
{
    // More than 2^31 bytes of answers while the printer takes the job.
    const uint64_t flood = (uint64_t(1) << 31) + (uint64_t(1) << 20) + 4099;
    const std::string tail("ST\0END\r\n", 8);
    LoadPrinter printer(Flood(flood, tail, true));
    CPrinterPort port;
    ASSERT_TRUE(port.Open(printer.Params()));
    port.SetStallLimit(60000);
    CPortSocket& socket = *port.GetSocket();
    socket.ClearReceived();
    ResetPeakRss();
    const long before = PeakRssKb();

    const std::string line = "?14&9999\r\n";
    uint64_t written = 0;
    for (long i = 0; i < 20000000 && static_cast<uint64_t>(socket.ReceivedCount()) < flood; ++i) {
        ASSERT_EQ(port.WriteString(line.c_str()), 0) << port.FailureText();
        written += line.size();
    }
    const uint64_t count = static_cast<uint64_t>(socket.ReceivedCount());
    const std::string text = socket.ReceivedText();
    port.Close();
    const long peak = PeakRssKb();

    EXPECT_EQ(count, flood);
    EXPECT_LE(text.size(), size_t(65536));
    ASSERT_GE(text.size(), size_t(8));
    EXPECT_EQ(text.substr(text.size() - 8), "ST\x01" "END\r\n");   // the newest bytes stay, a NUL as 0x01
    EXPECT_FALSE(port.Failed()) << port.FailureText();
    ASSERT_TRUE(printer.WaitDone());
    EXPECT_EQ(printer.received, written);
    EXPECT_TRUE(printer.endOfStream);
    EXPECT_LT(peak - before, kMemoryBoundKb) << before << " kB before, " << peak << " kB at the peak";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(TcpLoad, APrinterThatFloodsButTakesNothingEndsTheJobAtTheStallLimit)
{
    // The printer answers without end and reads nothing: the job must come
    // back to its writes and stop at its stall limit with a message.
    LoadPrinter printer(Flood(uint64_t(1) << 30, "", false));
    step = 1000;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(printer.Params()));
    port.SetStallLimit(60000);
    ResetPeakRss();
    const long before = PeakRssKb();
    const std::string block = JobBlock(1 << 20, 1);
    size_t text = 0;
    for (int i = 0; i < 512 && !port.Failed(); ++i) {
        port.WriteBuffer(block.data(), static_cast<int>(block.size()));
        if (port.GetSocket())
            text = std::max(text, port.GetSocket()->ReceivedText().size());
    }
    port.Close();
    const long peak = PeakRssKb();
    ASSERT_TRUE(port.Failed());
    EXPECT_NE(port.FailureText().find("TCP/IP"), std::string::npos) << port.FailureText();
    EXPECT_NE(port.FailureText().find("60 seconds"), std::string::npos) << port.FailureText();
    EXPECT_LE(text, size_t(65536));
    EXPECT_LT(peak - before, kMemoryBoundKb) << before << " kB before, " << peak << " kB at the peak";
}

// ---------------------------------------------------------------------------
// The end of a job

TEST_F(TcpLoad, ASlowPrinterThatAnswersMeanwhileGetsTheWholeJob)
{
    // Reads 512 KiB every 100 ms and sends a byte every half second: the
    // job's last megabytes are still queued when the port closes, and an
    // answer arrives before they have left.
    LoadPrinter printer(
        [](LoadPrinter& p, int fd) {
            for (int tick = 0; !p.stop && !p.broken; ++tick) {
                if (tick % 5 == 0 && ::send(fd, "S", 1, MSG_NOSIGNAL | MSG_DONTWAIT) == 1)
                    ++p.sent;
                size_t got = 0;
                while (got < (512u << 10)) {
                    long n = p.Take(fd, (512u << 10) - got);
                    if (n == 0)
                        return;   // the whole job has arrived: close
                    if (n < 0)
                        break;
                    got += static_cast<size_t>(n);
                }
                ::usleep(100000);
            }
        },
        65536);
    CPrinterPort port;
    ASSERT_TRUE(port.Open(printer.Params()));
    port.SetStallLimit(60000);
    Digest digest;
    size_t total = 0;
    for (unsigned i = 0; i < 128 && !port.Failed(); ++i) {   // 8 MiB
        const std::string block = JobBlock(65536, i);
        port.WriteBuffer(block.data(), static_cast<int>(block.size()));
        digest.Add(block.data(), block.size());
        total += block.size();
    }
    ASSERT_FALSE(port.Failed()) << port.FailureText();
    const uint64_t answersBefore = printer.sent;
    port.Close();
    EXPECT_FALSE(port.Failed()) << port.FailureText();
    ASSERT_TRUE(printer.WaitDone());
    EXPECT_FALSE(printer.broken);
    EXPECT_TRUE(printer.endOfStream);
    EXPECT_EQ(printer.received, total);
    EXPECT_EQ(printer.digest.value, digest.value);
    EXPECT_GT(printer.sent, answersBefore);   // it did answer while the job left
    EXPECT_TRUE(messages.shown.empty());
}

struct EndCase {
    const char* name;
    bool reset;            // the printer resets at the third pump of the close; otherwise it stays silent
    const char* failure;   // what the port's message says
    friend void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
};

class TcpJobEnd : public TcpLoad, public ::testing::WithParamInterface<EndCase> {};

TEST_P(TcpJobEnd, APrinterThatTakesNoMoreFailsTheJobWithTheMessage)
{
    // It reads nothing: a job of 1 MiB fits into the system's buffers, so
    // every write succeeds and the bytes are still queued at the close.
    LoadPrinter printer([](LoadPrinter& p, int) {
        while (!p.stop)
            ::usleep(1000);
    },
                        65536);
    step = 1000;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(printer.Params()));
    port.SetStallLimit(60000);
    const std::string block = JobBlock(1 << 20, 3);
    port.WriteBuffer(block.data(), static_cast<int>(block.size()));
    port.WriteString("\r\n\r\n");
    port.Flush();
    ASSERT_FALSE(port.Failed()) << port.FailureText();
    int closingPumps = 0;
    bool closing = true;
    hook = [&] {
        if (closing && ++closingPumps == 3 && GetParam().reset) {
            printer.Reset();
            ::usleep(20000);
        }
    };
    port.Close();
    closing = false;
    ASSERT_TRUE(port.Failed());
    EXPECT_NE(port.FailureText().find("TCP/IP"), std::string::npos) << port.FailureText();
    EXPECT_NE(port.FailureText().find(GetParam().failure), std::string::npos) << port.FailureText();
    EXPECT_EQ(printer.resetDone.load(), GetParam().reset);
    EXPECT_GT(closingPumps, 0);
}

INSTANTIATE_TEST_SUITE_P(Printers, TcpJobEnd,
                         ::testing::Values(EndCase{"Resets", true, "before it had taken all data"},
                                           EndCase{"FallsSilent", false, "60 seconds"}),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

} // namespace
