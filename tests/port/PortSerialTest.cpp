// The serial channel, over a pseudo-terminal whose other end is the fake
// printer.
#include "port/PrinterPort.h"
#include "platform/MessageService.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>

using namespace velk;
using namespace velk::test;

namespace {

class SerialChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        printer = FakePrinter::Serial();
        SetDevice("COM3", printer->DevicePath());
    }
    void TearDown() override { SetDevice("COM3", ""); }


    std::unique_ptr<FakePrinter> printer;
};

TEST_F(SerialChannel, CommandLinesArriveUnchanged)
{
    CPrinterPort port;
    ASSERT_TRUE(port.Open(ComParams(3)));
    EXPECT_EQ(port.Kind(), PORT_COM);
    EXPECT_TRUE(port.IsComPort());
    EXPECT_GE(port.GetHandle(), 0);
    // Bytes a printer must see exactly: no line-ending translation, no
    // stripping of the eighth bit.
    const std::string job = std::string("?14&9999\r\n?14&5002\r\n") + "?72&1;A\nB\r\n" + "\x8e\xff\x01" + "\r\n\r\n";
    for (const char* line : {"?14&9999\r\n", "?14&5002\r\n", "?72&1;A\nB\r\n", "\x8e\xff\x01", "\r\n\r\n"})
        EXPECT_EQ(port.WriteString(line), 0);
    port.WaitAllSent();
    port.Close();
    ASSERT_TRUE(printer->WaitForBytes(job.size()));
    EXPECT_EQ(printer->Received(), job);
    EXPECT_FALSE(port.Failed());
}

TEST(SerialLineSetup, ProfileValuesToLineFormat)
{
    struct Case {
        int baudIndex;
        uint8_t parity, dataBits, stopBits;
        bool xonXoff, hardware;
        speed_t speed;
        tcflag_t cflag;   // CSIZE, PARENB, PARODD, CSTOPB, CRTSCTS as expected
        tcflag_t iflag;   // IXON, IXOFF, INPCK as expected
    };
    const Case cases[] = {
        // PortSpeed 2 is passed as index 3: 9600 baud, 8N1.
        {3, 0, 1, 0, false, false, B9600, CS8, IXOFF},
        {0, 1, 0, 1, true, false, B1200, CS7 | PARENB | CSTOPB, IXON | IXOFF | INPCK},
        {1, 2, 1, 0, false, true, B2400, CS8 | PARENB | PARODD | CRTSCTS, IXOFF | INPCK},
        {2, 0, 1, 0, false, false, B4800, CS8, IXOFF},
        {4, 0, 1, 1, true, true, B19200, CS8 | CSTOPB | CRTSCTS, IXON | IXOFF},
        {5, 0, 1, 0, false, false, B38400, CS8, IXOFF},
        {6, 0, 1, 0, false, false, B57600, CS8, IXOFF},
    };
    const tcflag_t cmask = CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS;
    const tcflag_t imask = IXON | IXOFF | INPCK;
    for (const Case& c : cases) {
        PortOpenParams p = ComParams(1);
        p.baudIndex = c.baudIndex;
        p.parityIndex = c.parity;
        p.dataBitsIndex = c.dataBits;
        p.stopBitsIndex = c.stopBits;
        p.xonXoff = c.xonXoff;
        p.hardwareFlow = c.hardware;
        termios t{};
        t.c_iflag = ICRNL | IXANY | ISTRIP;
        t.c_oflag = OPOST | ONLCR;
        t.c_lflag = ICANON | ECHO | ISIG;
        ASSERT_TRUE(SerialPort::MakeTermios(SerialSettingsFor(p), t));
        SCOPED_TRACE(c.baudIndex);
        EXPECT_EQ(cfgetospeed(&t), c.speed);
        EXPECT_EQ(cfgetispeed(&t), c.speed);
        EXPECT_EQ(t.c_cflag & cmask, c.cflag);
        EXPECT_EQ(t.c_iflag & imask, c.iflag);
        EXPECT_EQ(t.c_cflag & (CLOCAL | CREAD), static_cast<tcflag_t>(CLOCAL | CREAD));
        // Raw: no translation in either direction, no echo, no signals.
        EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXANY), 0u);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), 0u);
        EXPECT_EQ(t.c_cc[VSTART], 17);
        EXPECT_EQ(t.c_cc[VSTOP], 19);
    }
}

TEST_F(SerialChannel, TheOpenedLineIsRawWithTheProfileRateAndFlow)
{
    // What a pseudo-terminal keeps of the setup (it ignores the data
    // format): rate, flow control and raw mode.
    PortOpenParams p = ComParams(3);
    p.baudIndex = 6;
    p.xonXoff = true;
    p.hardwareFlow = true;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(p));
    termios t{};
    ASSERT_EQ(::tcgetattr(port.GetHandle(), &t), 0);
    EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B57600));
    EXPECT_NE(t.c_iflag & IXON, 0u);
    EXPECT_NE(t.c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(t.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP), 0u);
    EXPECT_EQ(t.c_oflag & OPOST, 0u);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

TEST_F(SerialChannel, OpeningFailuresGiveTheirMessages)
{
    struct Case {
        std::string device;   // what COM5 leads to
        int baudIndex;
        const char* text;
        const char* caption;
    };
    std::string plainFile = NewTempFolder("com") + "/not-a-terminal";
    WriteFile(plainFile, "");
    auto other = FakePrinter::Serial();
    const Case cases[] = {
        {printer->DevicePath(), 3, "The device is busy.", "Device opening error."},   // held by `first`
        {"/nonexistent/ttyS4", 3, "The device is not open.", "Device opening error."},
        {plainFile, 3, "Communication port is not available", "Error"},
        {other->DevicePath(), 7, "Device opening error (c1).", "Error"},   // no baud rate at index 7
        {other->DevicePath(), -1, "Device opening error (c1).", "Error"},
    };
    CPrinterPort first;
    ASSERT_TRUE(first.Open(ComParams(3)));
    for (const Case& c : cases) {
        SetDevice("COM5", c.device);
        PortOpenParams p = ComParams(5);
        p.baudIndex = c.baudIndex;
        ScopedMessageRecorder messages;
        CPrinterPort port;
        EXPECT_FALSE(port.Open(p)) << c.text;
        EXPECT_EQ(port.Kind(), PORT_NONE);
        ASSERT_EQ(messages.shown.size(), 1u) << c.text;
        EXPECT_EQ(messages.shown[0].text, c.text);
        EXPECT_EQ(messages.shown[0].caption, c.caption);
        EXPECT_EQ(messages.shown[0].flags & MB_ICONMASK, static_cast<unsigned>(MB_ICONERROR));
    }
    SetDevice("COM5", "");
    // A failed opening let the line go again; the busy one is free once the
    // first port has closed.
    SetDevice("COM6", other->DevicePath());
    CPrinterPort retry;
    EXPECT_TRUE(retry.Open(ComParams(6)));
    SetDevice("COM6", "");
    first.Close();
    CPrinterPort again;
    EXPECT_TRUE(again.Open(ComParams(3)));
}

TEST_F(SerialChannel, OpeningNeverMakesTheLineTheControllingTerminal)
{
    // A session leader without a terminal acquires the first terminal it
    // opens, unless the open says otherwise.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setsid();
        CPrinterPort port;
        if (!port.Open(ComParams(3)))
            ::_exit(2);
        int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY);
        ::_exit(tty < 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(SerialChannel, ReadsAndTheirTimeOutsOnTheClock)
{
    CPrinterPort port;
    ASSERT_TRUE(port.Open(ComParams(3)));
    ScopedFakeClock clock;
    ScopedPump pump;

    // 25 bytes queued when 20 are asked for: all 25 are taken.
    printer->Send("0123456789ABCDEFGHIJKLMNO");
    ASSERT_TRUE(WaitForInput(port, 25));
    EXPECT_TRUE(port.ReadBytes(20));
    EXPECT_EQ(port.GetReceivedText(), "0123456789ABCDEFGHIJKLMNO");
    EXPECT_EQ(port.GetByteCount(), 25u);

    // Nothing within 2 s: false, an empty text, and the wait lasted 2 s on
    // the clock without pumping.
    uint32_t start = clock.TickCount();
    EXPECT_FALSE(port.ReadBytes(20));
    EXPECT_EQ(port.GetReceivedText(), "");
    EXPECT_EQ(port.GetByteCount(), 0u);
    EXPECT_GE(clock.TickCount() - start, 2000u);
    EXPECT_LT(clock.TickCount() - start, 2010u);
    EXPECT_EQ(pump.count, 0);

    // The pumping read gives up on a block after about 410 ms...
    start = clock.TickCount();
    EXPECT_FALSE(port.ReadBytesPumping(20));
    EXPECT_GE(clock.TickCount() - start, 410u);
    EXPECT_LT(clock.TickCount() - start, 420u);
    EXPECT_GT(pump.count, 0);
    // ...and waits up to 2 s for a single byte.
    start = clock.TickCount();
    EXPECT_FALSE(port.ReadBytesPumping(1));
    EXPECT_GE(clock.TickCount() - start, 2000u);
    EXPECT_LT(clock.TickCount() - start, 2010u);

    // A single byte is read alone.
    printer->Send("XY");
    ASSERT_TRUE(WaitForInput(port, 2));
    EXPECT_TRUE(port.ReadBytes(1));
    EXPECT_EQ(port.GetReceivedText(), "X");
    EXPECT_TRUE(port.ReadBytesPumping(1));
    EXPECT_EQ(port.GetReceivedText(), "Y");

    // The end-of-label character: DC2 expected, form feed received.
    printer->Send("\x0c");
    ASSERT_TRUE(WaitForInput(port, 1));
    EXPECT_FALSE(port.ReadExpectedChar('\x12'));
    EXPECT_EQ(port.GetReceivedText(), "");
    EXPECT_EQ(port.GetByteCount(), 0u);
    printer->Send("\x12");
    ASSERT_TRUE(WaitForInput(port, 1));
    EXPECT_TRUE(port.ReadExpectedChar('\x12'));
    EXPECT_EQ(port.GetReceivedText(), "\x12");

    // An answer with a NUL byte is cut there; 0xFF arrives as itself.
    printer->Send(std::string("AB\0CD", 5));
    ASSERT_TRUE(WaitForInput(port, 5));
    EXPECT_TRUE(port.ReadBytes(5));
    EXPECT_EQ(port.GetReceivedText(), "AB");
    EXPECT_EQ(port.GetByteCount(), 5u);
    printer->Send("\xff\x41");
    ASSERT_TRUE(WaitForInput(port, 3));
    EXPECT_TRUE(port.ReadBytes(2));
    EXPECT_EQ(port.GetReceivedText(), "\xff\x41");
    EXPECT_FALSE(port.Failed());
}

TEST_F(SerialChannel, StatusAnswerToARequest)
{
    printer->AnswerOn("?54&\r\n", "S0123\r\n");
    CPrinterPort port;
    ASSERT_TRUE(port.Open(ComParams(3)));
    port.WriteString("?54&\r\n");
    port.Flush();
    ASSERT_TRUE(printer->WaitForText("?54&\r\n"));
    ASSERT_TRUE(port.ReadBytesPumping(1));
    std::string answer = port.GetReceivedText();
    while (answer.size() < 7 && port.ReadBytes(1))
        answer += port.GetReceivedText();
    EXPECT_EQ(answer, "S0123\r\n");

    // The end-of-label character after each printed label.
    printer->AnswerOn("?01&\r\n", "\x12");
    for (int label = 0; label < 3; ++label) {
        port.WriteString("?01&\r\n");
        EXPECT_TRUE(port.ReadExpectedChar('\x12')) << label;
    }
    EXPECT_FALSE(port.ReadExpectedChar('\x12'));   // no fourth label printed
}

TEST_F(SerialChannel, DataReceiveWindowWaitsUntilDataOrStop)
{
    CPrinterPort port;
    ASSERT_TRUE(port.Open(ComParams(3)));
    ScriptedOutputUi ui;
    ScopedPump pump;
    // The record comes while the window waits.
    pump.hook = [&](int n) {
        if (n == 5)
            printer->Send("RECORD-0001\r\n");
    };
    EXPECT_TRUE(port.ReadBytesWithCancel(13));
    EXPECT_EQ(port.GetReceivedText(), "RECORD-0001\r\n");
    EXPECT_EQ(ui.receiveWindows, 1);
    EXPECT_EQ(ui.receiveDestroyed, 1);

    // STOP ends the wait.
    pump.hook = nullptr;
    ui.stopAfterLooks = ui.looks + 3;
    EXPECT_FALSE(port.ReadBytesWithCancel(13));
    EXPECT_EQ(port.GetReceivedText(), "");
    EXPECT_EQ(ui.receiveDestroyed, 2);
}

TEST_F(SerialChannel, Rs485AddressSequence)
{
    struct PauseClock : ScopedFakeClock {
        CPrinterPort* port = nullptr;
        FakePrinter* printer = nullptr;
        bool sawAddressAndRts = false;
        int sleeps = 0;
        void SleepMs(int ms) override
        {
            if (sleeps++ == 0 && port && printer)
                sawAddressAndRts = port->GetSerialLine()->RtsRequested() && printer->WaitForText("^005\r\n", 2000);
            ScopedFakeClock::SleepMs(ms);
        }
    };
    CPrinterPort port;
    ASSERT_TRUE(port.Open(ComParams(3)));
    PauseClock clock;
    clock.port = &port;
    clock.printer = printer.get();
    ScopedPump pump;
    uint32_t start = clock.TickCount();
    port.SendRs485Address(5);
    // RTS raised, the address line written, then 1 s on the clock without
    // pumping (the write itself pumps once).
    EXPECT_TRUE(clock.sawAddressAndRts);
    EXPECT_GE(clock.TickCount() - start, 1000u);
    EXPECT_LT(clock.TickCount() - start, 1011u);
    EXPECT_EQ(pump.count, 1);

    port.WriteString("?54&\r\n");
    port.Rs485Receive();   // the request has left, RTS dropped
    EXPECT_FALSE(port.GetSerialLine()->RtsRequested());
    port.Rs485Transmit();
    EXPECT_TRUE(port.GetSerialLine()->RtsRequested());
    port.SendRs485Address(254);
    port.Close();
    ASSERT_TRUE(printer->WaitForText("^254\r\n"));
    EXPECT_EQ(printer->Lines(), (std::vector<std::string>{"^005", "?54&", "^254"}));
}

TEST_F(SerialChannel, XoffHoldsTheOutputUntilXon)
{
    PortOpenParams p = ComParams(3);
    p.xonXoff = true;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(p));
    printer->SendXoff();
    ::usleep(100000);   // time for the line to take the XOFF
    ScopedPump pump;
    bool heldMeanwhile = false;
    pump.hook = [&](int n) {
        if (n == 5) {
            heldMeanwhile = printer->ReceivedCount() == 0;
            printer->SendXon();
        }
    };
    port.WriteString("?01&\r\n");
    EXPECT_GE(pump.count, 5);
    EXPECT_TRUE(heldMeanwhile);
    ASSERT_TRUE(printer->WaitForText("?01&\r\n"));
    EXPECT_FALSE(port.Failed());
}

TEST_F(SerialChannel, AHungUpLineFailsTheJobWithoutHanging)
{
    CPrinterPort port;
    ASSERT_TRUE(port.Open(ComParams(3)));
    ScopedFakeClock clock;
    port.WriteString("?01&\r\n");
    ASSERT_TRUE(printer->WaitForText("?01&\r\n"));
    printer->Disconnect();
    ASSERT_TRUE(WaitForHangUp(port));
    uint32_t start = clock.TickCount();
    EXPECT_FALSE(port.ReadBytes(1));
    EXPECT_LT(clock.TickCount() - start, 2000u);   // no waiting for a line that is gone
    EXPECT_TRUE(port.Failed());
    EXPECT_NE(port.FailureText().find("COM3:"), std::string::npos);
    EXPECT_EQ(port.WriteString("?01&\r\n"), -1);
    port.WaitAllSent();
    port.Close();
}

TEST_F(SerialChannel, AWriteToAHungUpLineFails)
{
    CPrinterPort port;
    ASSERT_TRUE(port.Open(ComParams(3)));
    printer->Disconnect();
    ASSERT_TRUE(WaitForHangUp(port));
    EXPECT_EQ(port.WriteString("?01&\r\n"), -1);
    EXPECT_TRUE(port.Failed());
    // The port's name keeps its one colon.
    EXPECT_EQ(port.FailureText().rfind("Printer connection error on COM3: the ", 0), 0u) << port.FailureText();
    EXPECT_EQ(port.FailureText().find("::"), std::string::npos) << port.FailureText();
    port.Close();
}

} // namespace
