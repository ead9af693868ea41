// The keypad terminal's USB channel, over a pseudo-terminal standing in for
// the keypad's serial device, and its XON/XOFF gate.
#include "port/PeerInput.h"
#include "port/PortDevices.h"
#include "port/PrinterPort.h"
#include "platform/MessageService.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>

using namespace velk;
using namespace velk::test;

namespace {

class UsbChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        keypad = FakePrinter::Serial();
        SetDevice("USBKeypad", keypad->DevicePath());
        params.deviceName = "USB";
        ASSERT_TRUE(port.Open(params));
        EXPECT_EQ(port.Kind(), PORT_USB);
    }
    void TearDown() override
    {
        port.Close();
        SetDevice("USBKeypad", "");
    }
    // Sends bytes from the keypad and lets them reach the port's side.
    void KeypadSends(const std::string& bytes)
    {
        if (bytes.empty())
            return;
        keypad->Send(bytes);
        ASSERT_TRUE(WaitForInput(port, static_cast<int>(bytes.size())));
    }

    std::unique_ptr<FakePrinter> keypad;
    PortOpenParams params;
    CPrinterPort port;
};

TEST_F(UsbChannel, AJustOpenedPortWritesAtOnce)
{
    ScopedPump pump;
    port.WriteString("$!\r\n");
    std::string block(512, 'k');
    port.WriteString("AB");
    port.WriteBuffer(block.data(), 512);   // 512 bytes whatever the last string was
    ASSERT_TRUE(keypad->WaitForBytes(4 + 2 + 512));
    EXPECT_EQ(keypad->Received(), "$!\r\nAB" + block);
    EXPECT_EQ(port.GetByteCount(), 2u);
}

TEST_F(UsbChannel, XoffHoldsEveryWriteUntilXon)
{
    KeypadSends("\x13");
    ScopedPump pump;
    bool heldMeanwhile = false;
    pump.hook = [&](int n) {
        if (n == 20) {
            heldMeanwhile = keypad->ReceivedCount() == 0;
            keypad->SendXon();
        }
    };
    port.WriteString("PLU0001\r\n");
    EXPECT_GE(pump.count, 20);
    EXPECT_TRUE(heldMeanwhile);
    ASSERT_TRUE(keypad->WaitForText("PLU0001\r\n"));
}

TEST_F(UsbChannel, TheLastFlowByteCountsAndDataIsKeptForTheReader)
{
    struct Case {
        std::string sent;
        bool allowed;
    };
    const Case cases[] = {
        {"\x13\x11", true},              // XOFF then XON in one block
        {"\x11\x13", false},             // XON then XOFF
        {"\x13OK", false},               // data after XOFF does not release
        {"OK\x11", true},
        {"", true},                      // nothing new: the state stays
    };
    for (const Case& c : cases) {
        KeypadSends(c.sent);
        EXPECT_EQ(port.IsUsbSendAllowed(), c.allowed) << c.sent.size();
    }
    // "OK" and "OK" arrived between the flow bytes: they wait for the read.
    EXPECT_TRUE(port.ReadBytes(1));
    EXPECT_EQ(port.GetReceivedText(), "OKOK");
    EXPECT_EQ(port.GetByteCount(), 4u);
}

TEST_F(UsbChannel, ReadsAndTheirTimeOuts)
{
    ScopedFakeClock clock;
    uint32_t start = clock.TickCount();
    EXPECT_FALSE(port.ReadBytes(4));
    EXPECT_GE(clock.TickCount() - start, 2000u);
    EXPECT_EQ(port.GetReceivedText(), "");

    // Any received byte satisfies the end-character read on this channel.
    KeypadSends("\x0c");
    EXPECT_TRUE(port.ReadExpectedChar('\x12'));
    EXPECT_EQ(port.GetReceivedText(), "\x0c");

    start = clock.TickCount();
    EXPECT_FALSE(port.ReadBytesPumping(20));
    EXPECT_GE(clock.TickCount() - start, 2000u);
    KeypadSends("READY\r\n");
    EXPECT_TRUE(port.ReadBytesPumping(20));
    EXPECT_EQ(port.GetReceivedText(), "READY\r\n");
}

TEST_F(UsbChannel, AKeypadUnpluggedWhileHoldingEndsTheWrite)
{
    KeypadSends("\x13");
    ScopedPump pump;
    pump.hook = [&](int n) {
        if (n == 10)
            keypad->Disconnect();
    };
    EXPECT_EQ(port.WriteString("PLU0001\r\n"), -1);
    EXPECT_TRUE(port.Failed());
    EXPECT_FALSE(port.ReadBytes(1));
}

TEST_F(UsbChannel, AKeypadThatFloodsKeepsOnlyItsNewestBytes)
{
    // Far more than any reader needs, then a last line: the port keeps the
    // newest bytes, as much as the network channel keeps, and no more.
    constexpr size_t kFlood = 1 << 20;
    std::atomic<bool> done{false};
    std::thread flood([&] {
        const std::string chunk(4096, 'k');
        for (size_t sent = 0; sent < kFlood; sent += chunk.size())
            keypad->Send(chunk);
        keypad->Send("LAST\r\n");
        done = true;
    });
    // The flow test takes what the keypad sends; nothing holds the writes.
    while (!done || WaitForInput(port, 1, 20))
        ASSERT_TRUE(port.IsUsbSendAllowed());
    flood.join();
    std::string kept;
    ScopedFakeClock clock;   // the read that finds nothing more ends at once
    while (port.ReadBytes(1))
        kept += port.GetReceivedBytes();
    EXPECT_EQ(kept.size(), kPeerInputLimit);
    EXPECT_TRUE(kept == std::string(kPeerInputLimit - 6, 'k') + "LAST\r\n") << kept.substr(kept.size() - 16);
}

TEST(UsbFailure, TheMessageNamesThePortWithItsOneColon)
{
    auto keypad = FakePrinter::Serial();
    SetDevice("USBKeypad", keypad->DevicePath());
    PortOpenParams p;
    p.deviceName = "USB:";
    CPrinterPort port;
    ASSERT_TRUE(port.Open(p));
    keypad->Disconnect();
    ASSERT_TRUE(WaitForHangUp(port));
    EXPECT_EQ(port.WriteString("PLU0001\r\n"), -1);
    EXPECT_EQ(port.FailureText().rfind("Printer connection error on USB: the ", 0), 0u) << port.FailureText();
    EXPECT_EQ(port.FailureText().find("::"), std::string::npos) << port.FailureText();
    port.Close();
    SetDevice("USBKeypad", "");
}

TEST(UsbDevice, FoundByItsProductDescription)
{
    std::string folder = NewTempFolder("by-id");
    std::filesystem::create_symlink("/dev/null", folder + "/usb-Other_Maker_Scanner_0001-if00-port0");
    EXPECT_EQ(FindSerialByDescription(folder, kKeypadDescription), "");
    std::filesystem::create_symlink("/dev/null", folder + "/usb-Corvane_Keypad_LX2_A5XK3RJT-if00-port0");
    EXPECT_EQ(FindSerialByDescription(folder, kKeypadDescription),
              folder + "/usb-Corvane_Keypad_LX2_A5XK3RJT-if00-port0");
    EXPECT_EQ(FindSerialByDescription(folder + "/missing", kKeypadDescription), "");
}

TEST(UsbDevice, NoKeypadGivesTheStatusInTheMessage)
{
    SetDevice("USBKeypad", "/nonexistent/ttyUSB9");
    ScopedMessageRecorder messages;
    PortOpenParams p;
    p.deviceName = "USB";
    CPrinterPort port;
    EXPECT_FALSE(port.Open(p));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "USB device opening error #02");
    EXPECT_EQ(messages.shown[0].caption, "Error");
    SetDevice("USBKeypad", "");
}

} // namespace
