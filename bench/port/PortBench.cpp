// A 1 MB job of command lines sent to the TCP fake printer on 127.0.0.1:
// through the printer port (one WriteString per command, as the job
// composers write), straight to a socket with one send per command, and
// straight to a socket in sends of 4,096 bytes (the job's bytes gathered
// as a buffered writer would). The port's own cost per command must stay
// small: the first should take at most 1.5 times the second.
#include "port/PrinterPort.h"
#include "platform/CFormat.h"
#include "platform/Sockets.h"
#include "tests/support/FakePrinter.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

namespace {

const std::vector<std::string>& Job()
{
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> v;
        size_t total = 0;
        for (int i = 0; total < 1024 * 1024; ++i) {
            std::string line;
            switch (i % 4) {
            case 0: line = velk::FormatC("?72&%d,%d,%d,1,1;Lot %06d%c%c", i % 999, 40 + i % 700, 12, i, 13, 10); break;
            case 1: line = velk::FormatC("?15&%d,%d,%d,%d%c%c", i % 800, i % 600, 4, 120, 13, 10); break;
            case 2: line = velk::FormatC("?31&%d,%d,2,1,3,90;0123456789%04d%c%c", i % 500, i % 300, i % 10000, 13, 10); break;
            default: line = velk::FormatC("?14&%d%c%c", 1 + i % 9999, 13, 10); break;
            }
            total += line.size();
            v.push_back(line);
        }
        return v;
    }();
    return lines;
}

size_t JobBytes()
{
    size_t n = 0;
    for (const std::string& l : Job())
        n += l.size();
    return n;
}

void BM_ThroughPort(benchmark::State& state)
{
    std::signal(SIGPIPE, SIG_DFL);
    auto printer = velk::test::FakePrinter::Tcp();
    printer->SetRecording(false);
    PortOpenParams p;
    p.deviceName = "TCP/IP";
    p.ipAddress = "127.0.0.1";
    p.ipPort = printer->Port();
    CPrinterPort port;
    if (!port.Open(p)) {
        state.SkipWithError("the port did not open");
        return;
    }
    const auto& job = Job();
    size_t sent = 0;
    for (auto _ : state) {
        for (const std::string& line : job)
            port.WriteString(line.c_str());
        port.Flush();
        port.WaitAllSent();   // as a job ends: everything goes out now
        sent += JobBytes();
        printer->WaitForBytes(sent, 60000);
    }
    port.Close();
    state.SetBytesProcessed(static_cast<int64_t>(sent));
    state.counters["commands"] = static_cast<double>(job.size());
}
BENCHMARK(BM_ThroughPort)->Unit(benchmark::kMillisecond)->UseRealTime();

// A socket to the fake printer with the send buffer the port asks for; -1
// when it does not connect.
int ConnectStraight(int port)
{
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    int sndbuf = 2097152;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &sndbuf, sizeof sndbuf);
    return fd;
}

bool SendAll(int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// block 0: one send per command line; otherwise the lines gathered into
// sends of that many bytes.
void Straight(benchmark::State& state, size_t block)
{
    auto printer = velk::test::FakePrinter::Tcp();
    printer->SetRecording(false);
    const int fd = ConnectStraight(printer->Port());
    if (fd < 0) {
        state.SkipWithError("no connection");
        return;
    }
    const auto& job = Job();
    std::string pending;
    pending.reserve(block);
    size_t sent = 0;
    for (auto _ : state) {
        for (const std::string& line : job) {
            if (block == 0) {
                SendAll(fd, line.data(), line.size());
                continue;
            }
            for (size_t from = 0; from < line.size();) {
                const size_t n = std::min(block - pending.size(), line.size() - from);
                pending.append(line, from, n);
                from += n;
                if (pending.size() == block) {
                    SendAll(fd, pending.data(), pending.size());
                    pending.clear();
                }
            }
        }
        if (!pending.empty()) {
            SendAll(fd, pending.data(), pending.size());
            pending.clear();
        }
        sent += JobBytes();
        printer->WaitForBytes(sent, 60000);
    }
    ::close(fd);
    state.SetBytesProcessed(static_cast<int64_t>(sent));
    state.counters["commands"] = static_cast<double>(job.size());
}

void BM_DirectToSocket(benchmark::State& state) { Straight(state, 0); }
BENCHMARK(BM_DirectToSocket)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DirectToSocket4096(benchmark::State& state) { Straight(state, 4096); }
BENCHMARK(BM_DirectToSocket4096)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
