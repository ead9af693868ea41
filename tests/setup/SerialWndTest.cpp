// The listener thread and the events it posts to a window.
#include "platform/SettingsStore.h"
#include "setup/SerialWnd.h"
#include "tests/setup/PumpSupport.h"
#include "tests/support/FakePrinter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/ioctl.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace velk::test;

namespace {

// A window that counts the events and, when asked, reads what arrived.
class Receiver : public QObject {
public:
    CSerialLine* line = nullptr;
    bool reading = true;
    int events = 0;
    uint32_t lastWParam = 0;
    intptr_t lastLParam = 0;
    std::string received;

    // Posted events are delivered on the thread that owns the receiver, so the plain counters need
    // no lock although another thread does the posting. Other event types go on to QObject.
    bool event(QEvent* e) override
    {
        if (e->type() != g_nSerialWndDefaultComMsg)
            return QObject::event(e);
        auto* s = static_cast<CSerialWndEvent*>(e);
        ++events;
        lastWParam = s->WParam();
        lastLParam = s->LParam();
        if (reading && line)
            ReadAll();
        return true;
    }
    // Only a read that yields no bytes ends the loop, so the timeouts set in OpenReading must let
    // a read come back empty.
    void ReadAll()
    {
        char block[256];
        uint32_t got = 0;
        do {
            line->Read(block, sizeof block, &got);
            received.append(block, got);
        } while (got > 0);
    }
};

// Processes events until the condition holds (real time, bounded).
class SerialWndTest : public ::testing::Test {
protected:
    // Maps COM1 to this test's own pseudo-terminal, so it has to happen before COM1 is opened.
    void SetUp() override
    {
        printer = FakePrinter::Serial();
        velk::SettingsStore::Instance().WriteString("Devices", "COM1", printer->DevicePath());
    }
    void TearDown() override { velk::SettingsStore::Instance().WriteString("Devices", "COM1", ""); }

    // An event posted before window.line is set waits in the queue until the test pumps, so the
    // window does not miss its line. The mask and the timeouts are set only on a port that opened.
    int32_t OpenReading(CSerialWnd& port, Receiver& window, intptr_t param = 0)
    {
        const int32_t r = port.Open("COM1", &window, 0, param, 1024, 1024);
        window.line = &port;
        if (r == SERIAL_OK) {
            port.ChangeEventMask(CSerialLine::EV_RXCHAR);
            port.ConfigureTimeouts(0, 0xFFFFFFFFu, 0, 0, 100, 10);
        }
        return r;
    }

    std::unique_ptr<FakePrinter> printer;
};

TEST(SerialWndMessage, RegisteredOnceByName)
{
    EXPECT_EQ(g_nSerialWndDefaultComMsg, RegisterWindowMessageName("CSerialWnd_DefaultComMsg"));
    // These bounds are Qt's range for application-defined events; a number outside it could clash
    // with Qt's own.
    EXPECT_GE(g_nSerialWndDefaultComMsg, QEvent::User);
    EXPECT_LE(g_nSerialWndDefaultComMsg, QEvent::MaxUser);
    EXPECT_NE(RegisterWindowMessageName("another"), g_nSerialWndDefaultComMsg);
}

TEST_F(SerialWndTest, StopWithoutListenerDoesNothing)
{
    CSerialWnd port;
    EXPECT_EQ(port.StopEventThread(100), SERIAL_OK);
    CSerialLineEx* ex = &port;
    EXPECT_FALSE(ex->HasEventThread());
}

TEST_F(SerialWndTest, BytesArriveInOrderWithBothParameters)
{
    Receiver window;
    CSerialWnd port;
    ASSERT_EQ(OpenReading(port, window, 77), SERIAL_OK);
    EXPECT_TRUE(port.HasEventThread());
    EXPECT_EQ(port.NotifyMessage(), g_nSerialWndDefaultComMsg);
    std::string sent;
    // Ten pieces of 7 characters and forty of 8 make 390 bytes, more than one 256-byte block of
    // ReadAll.
    for (int i = 0; i < 50; ++i) {
        const std::string piece = "piece" + std::to_string(i) + ";";
        sent += piece;
        printer->Send(piece);
    }
    ASSERT_TRUE(PumpUntil([&] { return window.received.size() >= sent.size(); }));
    EXPECT_EQ(window.received, sent);
    EXPECT_EQ(window.lastWParam & 0xFFFF, CSerialLine::EV_RXCHAR);
    EXPECT_EQ(window.lastLParam, 77);
    port.Close();
    EXPECT_EQ(port.TargetWindow(), nullptr);
    EXPECT_FALSE(port.HasEventThread());
}

TEST_F(SerialWndTest, NoEventFloodWhileUnread)
{
    Receiver window;
    window.reading = false;
    CSerialWnd port;
    ASSERT_EQ(OpenReading(port, window), SERIAL_OK);
    printer->Send("first");
    ASSERT_TRUE(PumpUntil([&] { return window.events > 0; }));
    // The first bytes are still unread, so this arrival must add no event; the 200 ms give an
    // extra one time to show up.
    printer->Send("second");
    Pump(200);
    EXPECT_EQ(window.events, 1);
    // reading lets the next event come
    window.ReadAll();
    EXPECT_EQ(window.received, "firstsecond");
    printer->Send("third");
    ASSERT_TRUE(PumpUntil([&] { return window.events == 2; }));
    window.ReadAll();
    EXPECT_EQ(window.received, "firstsecondthird");
}

// Runs 200 ports in turn against a busy sender, all with the same window. An event of a closed
// port may be delivered while a later one is open; the window then reads the later one, because
// window.line names the current port.
TEST_F(SerialWndTest, OpensAndClosesWhileThePrinterSends)
{
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        while (!stop) {
            printer->Send("0123456789");
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    Receiver window;
    for (int i = 0; i < 200; ++i) {
        CSerialWnd port;
        ASSERT_EQ(OpenReading(port, window), SERIAL_OK) << i;
        // Pumping only every tenth round lets events of closed ports queue up. It is done while
        // the current port is open, so window.line is valid.
        if (i % 10 == 0)
            QCoreApplication::processEvents();
        if (i % 2)
            port.Close();
        // else the destructor closes it
    }
    stop = true;
    sender.join();
    // events of closed ports may still be queued: they reach the window,
    // whose line is gone; it must not read
    window.line = nullptr;
    QCoreApplication::processEvents();
}

// A listener whose hook blocks until released.
class BlockingLine : public CSerialLineEx {
public:
    std::atomic<bool> entered{false};
    std::atomic<bool> release{false};
    // The release comes first, since closing has to end a listener that may be spinning in the
    // hook. The base destructor would be too late: the override and its flags are gone by then.
    ~BlockingLine() override
    {
        release = true;
        CSerialLineEx::Close();
    }

protected:
    // Called on the listener thread while the test watches and sets the flags from its own, hence
    // the atomics.
    void HandlePortEvent(uint32_t, uint32_t) override
    {
        entered = true;
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

TEST_F(SerialWndTest, StopThatRunsOutKeepsTheListener)
{
    BlockingLine line;
    ASSERT_EQ(line.Open("COM1", 0, 0, true), SERIAL_OK);
    ASSERT_EQ(line.ChangeEventMask(CSerialLine::EV_RXCHAR), SERIAL_OK);
    printer->Send("x");
    ASSERT_TRUE(PumpUntil([&] { return line.entered.load(); }));
    // The hook cannot return before release is set, so the 50 ms are bound to run out.
    EXPECT_EQ(line.StopEventThread(50), SERIAL_TIMEOUT);
    EXPECT_TRUE(line.HasEventThread());   // still running: not forgotten
    line.release = true;
    // With release set, the hook leaves its loop after the current 1 ms sleep, so waiting without
    // limit ends.
    EXPECT_EQ(line.StopEventThread(SERIAL_INFINITE), SERIAL_OK);
    EXPECT_FALSE(line.HasEventThread());
    EXPECT_EQ(line.EventThreadResult(), SERIAL_OK);
    // and it starts again
    EXPECT_EQ(line.StartEventThread(), SERIAL_OK);
    EXPECT_TRUE(line.HasEventThread());
    line.Close();
    EXPECT_FALSE(line.HasEventThread());
}

TEST_F(SerialWndTest, ModemLineChangesArePosted)
{
    // CTS starts on and DSR off. The later switch to TIOCM_DSR alone changes both, so the event
    // carries both bits, while the unchanged RING stays out.
    std::atomic<int> status{TIOCM_CTS};
    CSerialLine::SetModemStatusSource([&] { return status.load(); });
    Receiver window;
    CSerialWnd port;
    ASSERT_EQ(port.Open("COM1", &window), SERIAL_OK);
    ASSERT_EQ(port.ChangeEventMask(CSerialLine::EV_CTS | CSerialLine::EV_DSR | CSerialLine::EV_RING), SERIAL_OK);
    status = TIOCM_DSR;
    ASSERT_TRUE(PumpUntil([&] { return window.events > 0; }));
    EXPECT_EQ(window.lastWParam, CSerialLine::EV_CTS | CSerialLine::EV_DSR);
    port.Close();
    // The source is static and refers to the local status, so it must be cleared before the test
    // returns, and after Close, when no listener is left to call it.
    CSerialLine::SetModemStatusSource({});
}

} // namespace
