// Printing a text database of n records to a TCP printer on 127.0.0.1 (the
// test kit's fake printer), through the full composer (model 9, the
// variable-data phase) and the indexed composer (model 12, the Variable data
// run), against writing the same bytes straight to a socket, line by line.
//
//     bench_variable_records                 runs every size in its own process
//                                            and checks the results
//     bench_variable_records full|indexed N  one run: prints "seconds straight rss"
//
// The checks: the time grows linearly from 10,000 to 100,000 records (the
// time per record at 100,000 is at most 1.5 times that at 10,000), the peak
// resident size does not grow with the count (at most 8 MB more at 100,000
// than at 10,000), and the job takes at most twice the straight writes.
#include "app/VelkApp.h"
#include "bench/TempFolder.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "output/JobComposer.h"
#include "output/VariableDataDlg.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "port/Ping.h"
#include "port/PrinterPort.h"
#include "tests/support/FakePrinter.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

std::string Folder()
{
    static const velk::bench::TempFolder folder("velk-bench-records-");
    return folder.Path();
}

std::string MakeDatabase(long records)
{
    const std::string path = Folder() + "/records.txt";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("Serial\tName\tLot\r\n", f);
    for (long i = 0; i < records; ++i)
        std::fprintf(f, "%07ld\tCrate %ld\tLOT%ld\r\n", i, i % 977, i % 31);
    std::fclose(f);
    return path;
}

std::unique_ptr<CVelkDoc> MakeLabel(const std::string& database)
{
    auto doc = std::make_unique<CVelkDoc>();
    doc->m_nWidth = 400;
    doc->m_nLength = 300;
    doc->m_nMaxX = 399;
    doc->m_nMaxY = 299;
    doc->m_bPrintAfterLastVariable = 0;
    for (int field = 1; field <= 3; ++field) {
        auto* t = new CText(field);
        t->m_nDataKind = DATA_VARIABLE;
        t->m_nDataSource = SOURCE_DATABASE;
        t->m_bVariable = 1;
        t->m_strSource = database;
        t->m_nFieldNumber = field;
        t->m_nFont = 2;
        t->m_strData = "x";
        t->m_rect = velk::Rect(60, 40 + field * 30, 120, 60 + field * 30);
        doc->AddObject(t);
    }
    return doc;
}

// The program's clock with the composer's fixed pauses skipped (the media
// commands' two seconds would otherwise hide the cost per record).
class NoPauseClock : public velk::Clock {
public:
    uint32_t TickCount() override { return m_real.TickCount() + m_skipped; }
    std::time_t Now() override { return m_real.Now(); }
    void SleepMs(int ms) override { m_skipped += static_cast<uint32_t>(ms > 0 ? ms : 0); }
private:
    velk::Clock& m_real = velk::GetClock();
    uint32_t m_skipped = 0;
};

double Seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The bytes written straight to a fresh socket, one write per line.
double WriteStraight(const std::string& bytes)
{
    auto printer = velk::test::FakePrinter::Tcp();
    printer->SetRecording(false);
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(printer->Port()));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return -1;
    const auto start = std::chrono::steady_clock::now();
    size_t from = 0;
    while (from < bytes.size()) {
        size_t end = bytes.find('\n', from);
        end = end == std::string::npos ? bytes.size() : end + 1;
        size_t done = from;
        while (done < end) {
            ssize_t n = ::send(s, bytes.data() + done, end - done, MSG_NOSIGNAL);
            if (n <= 0)
                return -1;
            done += static_cast<size_t>(n);
        }
        from = end;
    }
    ::close(s);
    printer->WaitForBytes(bytes.size(), 60000);
    return Seconds(start);
}

int RunOne(bool indexed, long records)
{
    static velk::RecordingMessageHandler quiet;
    velk::SetMessageHandler(&quiet);
    SetIcmpSocketsDisabled(true);
    static NoPauseClock clock;
    velk::SetClock(&clock);
    theApp.m_printer.Model = indexed ? 12 : 9;
    theApp.m_printer.Port = "TCP/IP";
    const std::string database = MakeDatabase(records);
    auto doc = MakeLabel(database);
    doc->m_bCheckpointsOn = 0;
    auto printer = velk::test::FakePrinter::Tcp();
    printer->SetRecording(false);   // the count only: the printer's memory is not the job's
    PortOpenParams p;
    p.deviceName = "TCP/IP";
    p.ipAddress = "127.0.0.1";
    p.ipPort = printer->Port();
    p.unattended = true;
    SetVariableDataDialogRunner([](CVariableDataDlg& d) { d.OnPrint(); });
    auto compose = [&](CPrinterPort& port) {
        if (indexed)
            ComposeIndexedFieldJob(*doc, port, 1);
        else
            ComposeFullJob(*doc, port, 1);
        port.WaitAllSent();
        port.Close();
    };

    const auto start = std::chrono::steady_clock::now();
    {
        CPrinterPort port;
        if (!port.Open(p)) {
            std::fprintf(stderr, "the port did not open\n");
            return 2;
        }
        compose(port);
    }
    printer->WaitPeerClosed(60000);
    const double job = Seconds(start);
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    printer.reset();

    // The same bytes again, from a file channel, written straight.
    PortOpenParams f;
    f.deviceName = "FILE";
    f.documentPath = Folder() + "/job.vlk";
    f.unattended = true;
    {
        CPrinterPort port;
        if (!port.Open(f))
            return 2;
        compose(port);
    }
    std::string bytes;
    if (std::FILE* in = std::fopen((Folder() + "/job.out").c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;)
            bytes.append(buffer, n);
        std::fclose(in);
    }
    const double straight = WriteStraight(bytes);
    std::printf("%.6f %.6f %ld %zu\n", job, straight, usage.ru_maxrss, bytes.size());
    return 0;
}

struct Result {
    double job = 0, straight = 0;
    long rss = 0;
    size_t bytes = 0;
};

bool RunChild(const char* self, const char* kind, long records, Result& r)
{
    const std::string command = std::string(self) + " " + kind + " " + std::to_string(records);
    std::FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return false;
    const int n = std::fscanf(p, "%lf %lf %ld %zu", &r.job, &r.straight, &r.rss, &r.bytes);
    return ::pclose(p) == 0 && n == 4;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3)
        return RunOne(std::strcmp(argv[1], "indexed") == 0, std::atol(argv[2]));
    bool good = true;
    for (const char* kind : {"full", "indexed"}) {
        Result small, large;
        if (!RunChild(argv[0], kind, 10000, small) || !RunChild(argv[0], kind, 100000, large)) {
            std::printf("%s: a run failed\n", kind);
            return 1;
        }
        const double perSmall = small.job / 10000, perLarge = large.job / 100000;
        std::printf("%-8s 10000: %.3f s (straight %.3f s, %ld kB, %zu bytes)   100000: %.3f s (straight %.3f s, %ld kB, "
                    "%zu bytes)\n",
                    kind, small.job, small.straight, small.rss, small.bytes, large.job, large.straight, large.rss,
                    large.bytes);
        const bool linear = perLarge <= perSmall * 1.5;
        const bool flat = large.rss - small.rss <= 8 * 1024;
        const bool near = large.job <= 2 * large.straight;
        std::printf("         linear %s, memory flat %s, within 2x straight %s (%.2fx)\n", linear ? "yes" : "NO",
                    flat ? "yes" : "NO", near ? "yes" : "NO", large.job / large.straight);
        good = good && linear && flat && near;
    }
    return good ? 0 : 1;
}
