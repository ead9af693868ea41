// The serial line class on a pseudo-terminal whose other end is the fake
// printer.
#include "platform/SettingsStore.h"
#include "setup/SerialLine.h"
#include "tests/support/FakePrinter.h"

#include <gtest/gtest.h>

#include <sys/ioctl.h>
#include <termios.h>

#include <chrono>
#include <cstring>
#include <thread>

using namespace velk::test;

namespace {

class SerialLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer = FakePrinter::Serial();
        velk::SettingsStore::Instance().WriteString("Devices", "COM1", printer->DevicePath());
    }
    void TearDown() override { velk::SettingsStore::Instance().WriteString("Devices", "COM1", ""); }

    termios LineState(CSerialLine& line)
    {
        termios t{};
        EXPECT_EQ(::tcgetattr(line.Port()->Descriptor(), &t), 0);
        return t;
    }

    std::unique_ptr<FakePrinter> printer;
};

TEST_F(SerialLineTest, SecondOpenIsRefusedAndTheFirstStaysIntact)
{
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1", 1024, 1024, true), SERIAL_OK);
    EXPECT_EQ(line.Open("COM1", 1024, 1024, true), SERIAL_ALREADY_INITIALIZED);
    EXPECT_EQ(line.GetLastError(), SERIAL_ALREADY_INITIALIZED);
    // A second object finds the line busy; the probe says it is in use.
    CSerialLine other;
    EXPECT_EQ(other.Open("COM1:"), EBUSY);
    EXPECT_FALSE(other.IsOpen());
    EXPECT_EQ(CSerialLine::ProbePort("COM1"), 2);

    // the first opening still works, with its defaults: 9600 8N1
    EXPECT_EQ(line.QueryBaudRate(), 9600);
    EXPECT_EQ(line.QueryDataBits(), 8);
    EXPECT_EQ(line.QueryParity(), 0);
    EXPECT_EQ(line.QueryStopBits(), 0);
    EXPECT_EQ(line.QueryEventMask(), 0xC1u);
    uint32_t written = 0;
    EXPECT_EQ(line.Write("?54&10\r\n", &written), SERIAL_OK);
    EXPECT_EQ(written, 8u);
    ASSERT_TRUE(printer->WaitForText("?54&10\r\n"));
}

TEST_F(SerialLineTest, ProbePortTellsFreeMissingAndBusy)
{
    EXPECT_EQ(CSerialLine::ProbePort("COM1"), 0);
    EXPECT_EQ(CSerialLine::ProbePort("/dev/velk-no-such-port"), 1);
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1"), SERIAL_OK);
    EXPECT_EQ(CSerialLine::ProbePort(printer->DevicePath()), 2);
    line.Close();
    EXPECT_EQ(CSerialLine::ProbePort("COM1"), 0);
    // a missing device returns the system's error and stays closed
    EXPECT_EQ(line.Open("/dev/velk-no-such-port"), ENOENT);
    EXPECT_FALSE(line.IsOpen());
}

TEST_F(SerialLineTest, ClosedPortReportsInvalidHandle)
{
    CSerialLine line;
    char buffer[4];
    EXPECT_EQ(line.Read(buffer, 4), SERIAL_INVALID_HANDLE);
    EXPECT_EQ(line.Write("x"), SERIAL_INVALID_HANDLE);
    EXPECT_EQ(line.AwaitPortEvent(), SERIAL_INVALID_HANDLE);
    EXPECT_EQ(line.ConfigureLine(9600, 8, 0, 0), SERIAL_INVALID_HANDLE);
    EXPECT_EQ(line.ConfigureFlowControl(0), SERIAL_INVALID_HANDLE);
    EXPECT_EQ(line.ConfigureTimeouts(0), SERIAL_INVALID_HANDLE);
    EXPECT_EQ(line.ChangeEventMask(1), SERIAL_INVALID_HANDLE);
    EXPECT_EQ(line.QueryBaudRate(), -1);
    EXPECT_EQ(line.GetLastError(), SERIAL_INVALID_HANDLE);
    EXPECT_EQ(line.QueryHandshaking(), -1);
    EXPECT_EQ(line.QueryEventMask(), 0u);
    EXPECT_EQ(line.QueryEventChar(), 0);
    EXPECT_EQ(line.GetLastError(), SERIAL_INVALID_HANDLE);
    EXPECT_FALSE(line.IsCtsOn());
    EXPECT_EQ(line.Close(), SERIAL_OK);
}

TEST_F(SerialLineTest, WithoutOverlappedIoOnlyInfiniteWaitsWithoutRecord)
{
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1", 0, 0, false), SERIAL_OK);
    CSerialOverlapped record;
    char buffer[4];
    uint32_t count = 99;
    EXPECT_EQ(line.Read(buffer, 4, &count, nullptr, 100), SERIAL_INVALID_FUNCTION);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(line.Read(buffer, 4, &count, &record), SERIAL_INVALID_FUNCTION);
    EXPECT_EQ(line.Write("abc", &count, nullptr, 100), SERIAL_INVALID_FUNCTION);
    EXPECT_EQ(line.Write("abc", &count, &record), SERIAL_INVALID_FUNCTION);
    EXPECT_EQ(line.AwaitPortEvent(nullptr, 100), SERIAL_INVALID_FUNCTION);
    EXPECT_EQ(line.AwaitPortEvent(&record), SERIAL_INVALID_FUNCTION);
    // an infinite wait without a record works
    EXPECT_EQ(line.Write("abc", &count), SERIAL_OK);
    EXPECT_EQ(count, 3u);
    ASSERT_TRUE(printer->WaitForText("abc"));
}

TEST_F(SerialLineTest, FlowControlModesAndARefusedMode)
{
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1", 0, 0, true), SERIAL_OK);
    struct Case {
        int mode;
        tcflag_t cflag, iflag;   // CRTSCTS; IXON | IXOFF
    };
    const Case cases[] = {{1, CRTSCTS, 0}, {2, 0, IXON | IXOFF}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ASSERT_EQ(line.ConfigureFlowControl(c.mode), SERIAL_OK);
        const termios t = LineState(line);
        EXPECT_EQ(t.c_cflag & CRTSCTS, c.cflag);
        EXPECT_EQ(t.c_iflag & (IXON | IXOFF), c.iflag);
        EXPECT_EQ(line.QueryHandshaking(), c.mode);
    }
    ASSERT_EQ(line.ConfigureFlowControl(2), SERIAL_OK);
    const termios before = LineState(line);
    for (int mode : {3, -1}) {
        EXPECT_EQ(line.ConfigureFlowControl(mode), SERIAL_INVALID_ARG);
        const termios after = LineState(line);
        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    }
    EXPECT_EQ(line.ConfigureTimeouts(2), SERIAL_INVALID_ARG);
}

TEST_F(SerialLineTest, QueriesReadBackEveryLineSetting)
{
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1", 0, 0, true), SERIAL_OK);
    const uint32_t rates[] = {110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                              19200, 38400, 56000, 57600, 115200, 128000, 256000};
    for (uint32_t rate : rates)
        for (int bits = 5; bits <= 8; ++bits)
            for (int parity = 0; parity <= 4; ++parity)
                for (int stop = 0; stop <= 2; ++stop) {
                    SCOPED_TRACE(testing::Message() << rate << " " << bits << " " << parity << " " << stop);
                    // one and a half stop bits exist only with 5 data bits,
                    // two only with 6 to 8
                    const bool valid = (stop != 1 || bits == 5) && (stop != 2 || bits != 5);
                    const termios before = LineState(line);
                    const int32_t r = line.ConfigureLine(rate, bits, parity, stop);
                    if (!valid) {
                        EXPECT_EQ(r, SERIAL_INVALID_ARG);
                        const termios after = LineState(line);
                        EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
                        continue;
                    }
                    ASSERT_EQ(r, SERIAL_OK);
                    EXPECT_EQ(line.QueryBaudRate(), static_cast<int32_t>(rate));
                    EXPECT_EQ(line.QueryDataBits(), bits);
                    EXPECT_EQ(line.QueryParity(), parity);
                    EXPECT_EQ(line.QueryStopBits(), stop);
                }
    // What the line is given: a pseudo-terminal keeps the speed and the
    // stop bits (its kernel holds the format at 8 bits without parity), the
    // termios record built for the line has the rest.
    ASSERT_EQ(line.ConfigureLine(57600, 5, 4, 1), SERIAL_OK);   // space parity, 1.5 stop bits
    termios t = LineState(line);
    EXPECT_TRUE(t.c_cflag & CSTOPB);
    EXPECT_EQ(cfgetospeed(&t), B57600);
    struct Format {
        char parity;
        int bits, stop;
        tcflag_t cflag;
        bool check;
    };
    const Format formats[] = {
        {'M', 7, 2, CS7 | PARENB | PARODD | CMSPAR | CSTOPB, true},
        {'S', 5, 2, CS5 | PARENB | CMSPAR | CSTOPB, true},
        {'O', 6, 1, CS6 | PARENB | PARODD, true},
        {'E', 8, 1, CS8 | PARENB, true},
        {'N', 8, 1, CS8, false},
    };
    for (const Format& f : formats) {
        velk::SerialSettings s;
        s.parity = f.parity;
        s.dataBits = f.bits;
        s.stopBits = f.stop;
        termios built = LineState(line);
        built.c_iflag |= INPCK;
        ASSERT_TRUE(velk::SerialPort::MakeTermios(s, built));
        EXPECT_EQ(built.c_cflag & (CSIZE | PARENB | PARODD | CMSPAR | CSTOPB), f.cflag) << f.parity;
        EXPECT_EQ((built.c_iflag & INPCK) != 0, f.check) << f.parity;
    }
    EXPECT_EQ(line.ConfigureLine(9600, 9, 0, 0), SERIAL_INVALID_ARG);
    EXPECT_EQ(line.ConfigureLine(9600, 8, 5, 0), SERIAL_INVALID_ARG);
    EXPECT_EQ(line.ConfigureLine(0, 8, 0, 0), SERIAL_INVALID_ARG);
    // the event character is kept, its bit joins the mask
    EXPECT_EQ(line.ChangeEventCharacter('\r', true), SERIAL_OK);
    EXPECT_EQ(line.QueryEventChar(), '\r');
    EXPECT_EQ(line.QueryEventMask(), 0xC3u);
}

class StalledPrinter : public SerialLineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StalledPrinter, WriteThatCannotFinishTimesOutWithTheCountWritten)
{
    const bool xoff = GetParam();
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1", 0, 0, true), SERIAL_OK);
    printer->SetRecording(false);
    if (xoff) {
        ASSERT_EQ(line.ConfigureFlowControl(2), SERIAL_OK);
        printer->XoffAfterBytes(1000);
    } else {
        printer->SetReading(false);
    }
    const std::string data(1 << 20, 'x');
    uint32_t written = 0;
    EXPECT_EQ(line.Write(data.data(), static_cast<uint32_t>(data.size()), &written, nullptr, 200), SERIAL_TIMEOUT);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, data.size());
    if (xoff) {
        EXPECT_GE(written, 1000u);
    }
    EXPECT_EQ(line.GetLastError(), SERIAL_TIMEOUT);
    // the cancelled write has left the line usable
    EXPECT_EQ(line.DiscardBuffers(), SERIAL_OK);
    line.Close();
    EXPECT_FALSE(line.IsOpen());
}

INSTANTIATE_TEST_SUITE_P(ReadingStoppedOrXoff, StalledPrinter, ::testing::Values(false, true));

TEST_F(SerialLineTest, ReadTimeouts)
{
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1", 0, 0, true), SERIAL_OK);
    char buffer[16] = {};
    uint32_t got = 99;

    // all-ones interval, no totals: at once with what has arrived
    ASSERT_EQ(line.ConfigureTimeouts(0, 0xFFFFFFFFu, 0, 0, 0, 0), SERIAL_OK);
    EXPECT_EQ(line.Read(buffer, sizeof buffer, &got), SERIAL_OK);
    EXPECT_EQ(got, 0u);
    printer->Send("abc");
    while (line.Port()->InputQueued() < 3)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(line.Read(buffer, sizeof buffer, &got), SERIAL_OK);
    EXPECT_EQ(std::string(buffer, got), "abc");

    // a total time-out ends the read with what came, as success
    ASSERT_EQ(line.ConfigureTimeouts(0, 0, 30, 0, 0, 0), SERIAL_OK);
    printer->Send("de");
    while (line.Port()->InputQueued() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(line.Read(buffer, sizeof buffer, &got), SERIAL_OK);
    EXPECT_EQ(std::string(buffer, got), "de");

    // mode 1: a read waits for every byte asked, arriving in pieces
    ASSERT_EQ(line.ConfigureTimeouts(1, 0xFFFFFFFFu, 1, 1, 0, 0), SERIAL_OK);
    std::thread sender([this] {
        for (const char* piece : {"12", "345", "6", "789"}) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            printer->Send(piece);
        }
    });
    EXPECT_EQ(line.Read(buffer, 9, &got), SERIAL_OK);
    sender.join();
    EXPECT_EQ(std::string(buffer, got), "123456789");

    // a caller's time-out cancels it: what came, and 1460
    printer->Send("xy");
    EXPECT_EQ(line.Read(buffer, 9, &got, nullptr, 100), SERIAL_TIMEOUT);
    EXPECT_EQ(std::string(buffer, got), "xy");
}

TEST_F(SerialLineTest, OverlappedRecords)
{
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1", 0, 0, true), SERIAL_OK);
    ASSERT_EQ(line.ChangeEventMask(CSerialLine::EV_RXCHAR), SERIAL_OK);

    // an event wait started on a record stays pending, and completes when a
    // byte arrives while the record is waited on
    CSerialOverlapped record;
    ASSERT_EQ(line.AwaitPortEvent(&record), SERIAL_OK);
    EXPECT_TRUE(record.IsPending());
    EXPECT_FALSE(record.Wait(0));
    printer->Send("Z");
    ASSERT_TRUE(record.Wait(5000));
    EXPECT_EQ(line.TakeEvents(), CSerialLine::EV_RXCHAR);
    EXPECT_EQ(line.TakeEvents(), 0u);

    // while unread, no second received-character event: a new wait stays
    // pending; setting the mask ends it with no events
    ASSERT_EQ(line.AwaitPortEvent(&record), SERIAL_OK);
    EXPECT_FALSE(record.Wait(100));
    EXPECT_EQ(line.ChangeEventMask(CSerialLine::EV_RXCHAR), SERIAL_OK);
    EXPECT_TRUE(record.Wait(0));
    EXPECT_EQ(line.TakeEvents(), 0u);

    // a read on a record: what is there completes it at once
    char buffer[8] = {};
    uint32_t got = 0;
    CSerialOverlapped readRecord;
    ASSERT_EQ(line.Read(buffer, 1, &got, &readRecord), SERIAL_OK);
    EXPECT_TRUE(readRecord.IsSet());
    EXPECT_EQ(got, 1u);
    EXPECT_EQ(buffer[0], 'Z');
    // a pending read moves its bytes while it is waited on
    ASSERT_EQ(line.ConfigureTimeouts(1), SERIAL_OK);
    ASSERT_EQ(line.Read(buffer, 3, &got, &readRecord), SERIAL_OK);
    EXPECT_TRUE(readRecord.IsPending());
    printer->Send("pqr");
    ASSERT_TRUE(readRecord.Wait(5000));
    EXPECT_EQ(readRecord.Result(), SERIAL_OK);
    EXPECT_EQ(std::string(buffer, readRecord.Transferred()), "pqr");

    // closing the line ends what is pending on it
    ASSERT_EQ(line.AwaitPortEvent(&record), SERIAL_OK);
    line.Close();
    EXPECT_TRUE(record.IsSet());
    EXPECT_FALSE(record.IsPending());
    EXPECT_EQ(record.Result(), ECANCELED);
}

TEST_F(SerialLineTest, BreakAndModemStatus)
{
    CSerialLine line;
    ASSERT_EQ(line.Open("COM1", 0, 0, true), SERIAL_OK);
    EXPECT_EQ(line.SendBreak(), SERIAL_OK);
    // a pseudo-terminal has no modem lines
    EXPECT_FALSE(line.IsCtsOn());
    EXPECT_FALSE(line.IsDsrOn());
    EXPECT_EQ(line.ClearErrors(), 0u);
    CSerialLine::SetModemStatusSource([] { return TIOCM_CTS | TIOCM_RI; });
    EXPECT_TRUE(line.IsCtsOn());
    EXPECT_FALSE(line.IsDsrOn());
    EXPECT_TRUE(line.IsRingOn());
    EXPECT_FALSE(line.IsRlsdOn());
    CSerialLine::SetModemStatusSource({});
    EXPECT_FALSE(line.IsCtsOn());
}

} // namespace
