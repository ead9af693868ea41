// The I/O signal test dialog on the offscreen platform against the fake
// printer on a pseudo-terminal, on 127.0.0.1 and as a parallel-port file,
// on a fake clock; the ".iod" caption lines.
#include "app/VelkApp.h"
#include "platform/MessageService.h"
#include "setup/IoTest.h"
#include "setup/ui/IoTestDlg.h"
#include "tests/port/PortTestSupport.h"
#include "tests/setup/PacedClock.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <QAbstractButton>
#include <gtest/gtest.h>

using namespace velk;
using namespace velk::setup;
using namespace velk::test;

namespace {

// The dialog sends the state of all 16 outputs for one change, one command per channel, numbered
// from 0: CH 3 on is "?B1&2,1". The text must have 16 characters, one per channel.
std::string Outputs(const std::string& bits)
{
    std::string s;
    for (int k = 0; k < 16; ++k)
        s += "?B1&" + std::to_string(k) + "," + bits.substr(static_cast<size_t>(k), 1) + "\r\n";
    return s;
}

class IoTest : public ::testing::Test {
protected:
    // The dialog takes port and folders from the global theApp, so each test starts with default
    // printer settings and an empty configuration folder.
    void SetUp() override
    {
        FreshSettings();
        SetMessageHandler(&messages);
        theApp.m_printer = PrinterSettings{};
        theApp.m_dirs.DirConfig = NewTempFolder("config");
    }
    void TearDown() override
    {
        // The device mappings and theApp outlive the fixture and would otherwise reach the next
        // test.
        SetDevice("COM3", "");
        SetDevice("LPT1", "");
        SetMessageHandler(nullptr);
        theApp.m_printer = PrinterSettings{};
    }
    // "COM3:" is mapped to the fake printer's pseudo-terminal. Call this before the dialog is
    // used.
    void Serial()
    {
        printer = FakePrinter::Serial();
        SetDevice("COM3", printer->DevicePath());
        theApp.m_printer.Port = "COM3:";
    }
    // The input lamps are buttons 120 to 135, so channel n is button 119 + n.
    std::vector<bool> Inputs(const CIOTestDlg& dlg)
    {
        std::vector<bool> on;
        for (int k = 0; k < 16; ++k)
            on.push_back(dlg.Button(120 + k)->isChecked());
        return on;
    }
    // Channels are counted from 1 and must lie in 1 to 16, since the index is not checked: On({2,
    // 4}) sets entries 1 and 3.
    static std::vector<bool> On(std::initializer_list<int> channels)
    {
        std::vector<bool> on(16, false);
        for (int c : channels)
            on[static_cast<size_t>(c - 1)] = true;
        return on;
    }

    // The clock installs itself when constructed. Being declared first, it is in place before the
    // other members and is removed after them.
    PacedClock clock;
    RecordingMessageHandler messages;
    std::unique_ptr<FakePrinter> printer;
};

TEST_F(IoTest, OutputsAllOffAndInputsOverSerial)
{
    Serial();
    CIOTestDlg dlg;
    // Output n is button 264 + n, so 267 is CH 3 and 280 is CH 16.
    dlg.Button(267)->click();   // CH 3
    const std::string first = Outputs("0010000000000000");
    // The bytes arrive on the printer's side with a delay. If they do not come in time, the empty
    // text makes the comparison fail.
    EXPECT_EQ(printer->WaitForBytes(first.size()) ? printer->Received() : "", first);
    printer->ClearReceived();
    // This lights CH 16 without a click. The stream compared below holds one set of commands, so
    // changing the state from code must send nothing.
    dlg.Button(280)->setChecked(true);
    dlg.Button(142)->click();   // All OFF
    EXPECT_FALSE(dlg.Button(267)->isChecked());
    EXPECT_FALSE(dlg.Button(280)->isChecked());
    const std::string off = Outputs("0000000000000000");
    EXPECT_EQ(printer->WaitForBytes(off.size()) ? printer->Received() : "", off);

    printer->ClearReceived();
    // The answer serves a single request, which leaves the second click below without one.
    printer->AnswerOn("?B2&\r\n", "0101000000000001", true);
    dlg.Button(282)->click();
    EXPECT_EQ(printer->Received(), "?B2&\r\n");
    // Character n of the answer is channel n: "0101000000000001" has its ones at 2, 4 and 16.
    EXPECT_EQ(Inputs(dlg), On({2, 4, 16}));
    EXPECT_TRUE(messages.shown.empty());

    // A silent printer: told, the lamps keep the last reading.
    dlg.Button(282)->click();
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_PRINTER_NO_ANSWER});
    EXPECT_EQ(Inputs(dlg), On({2, 4, 16}));
}

TEST_F(IoTest, InputsOverTcp)
{
    printer = FakePrinter::Tcp();
    theApp.m_printer.Port = "TCP/IP";
    theApp.m_printer.IPaddress = printer->Host();
    theApp.m_printer.IPport = printer->Port();
    printer->AnswerOn("?B2&\r\n", "1000000000000010", true);
    CIOTestDlg dlg;
    dlg.Button(282)->click();
    // Over TCP/IP a successful reading is confirmed with a message, while the serial line above
    // stays quiet.
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_STATUS_RECEIVED});
    EXPECT_EQ(Inputs(dlg), On({1, 15}));
    // Ids() collects across clicks, so the first message is cleared before the second click is
    // checked.
    messages.Clear();
    dlg.Button(282)->click();   // nothing comes
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_PRINTER_NO_ANSWER});
    EXPECT_EQ(Inputs(dlg), On({1, 15}));
}

TEST_F(IoTest, ParallelPortReadsNothingFileIsRefused)
{
    const std::string lp = TempFolder() + "/lp0";
    printer = FakePrinter::File(lp);
    SetDevice("LPT1", lp);
    theApp.m_printer.Port = "LPT1:";
    theApp.m_printer.Model = 12;
    theApp.m_printer.Rs485On = 1;
    theApp.m_printer.IndRs485 = 5;
    CIOTestDlg dlg;
    dlg.Button(282)->click();
    // Reading inputs over the parallel port sends just the RS485 address, padded to three digits,
    // and no "?B2&", as no answer could be read.
    EXPECT_EQ(ReadFile(lp), "^005\r\n");
    dlg.Button(265)->click();
    EXPECT_EQ(ReadFile(lp), "^005\r\n" + Outputs("1000000000000000"));   // the device file opens anew
    EXPECT_TRUE(messages.shown.empty());

    // The port is looked up at each click, so the open dialog follows the change.
    theApp.m_printer.Port = "FILE";
    dlg.Button(282)->click();
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_NOT_ON_FILE_OR_LPT});
}

TEST(IoConfiguration, ReadFromRegularFilesOnly)
{
    const std::string folder = velk::test::NewTempFolder("iod");
    // The second line has no line end and must still be read.
    velk::test::WriteFile(folder + "/a.iod", "IN,3,A\r\nOUT,1,B");
    std::vector<IoCaption> captions;
    ASSERT_TRUE(ReadIoConfiguration(folder + "/a.iod", captions));
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[1].caption, "B");
    // Opening a pipe that has no writer can block, /dev/zero never ends, and a folder is no file
    // at all. Each has to be refused without hanging.
    const std::string fifo = velk::test::MakeFifo(folder, "pipe.iod");
    for (const std::string& path : {fifo, std::string("/dev/zero"), folder}) {
        // Starting from true makes sure that the refusal comes from the call itself.
        bool read = true;
        EXPECT_TRUE(velk::test::ReturnsWithin(fifo, 5, [&] { read = ReadIoConfiguration(path, captions); })) << path;
        EXPECT_FALSE(read) << path;
    }
}

TEST_F(IoTest, CaptionsFromConfigurationFiles)
{
    // The dialog reads this file while it is constructed, so it has to exist before. Of its lines
    // only the first two have a known kind, a channel from 1 to 16 and a caption.
    WriteFile(theApp.m_dirs.DirConfig + "/activeconfig.iod",
              "in,3,vacuum ok\r\nOUT,16,Lamp, red\r\nOUT,17,X\r\nIN,0,Y\r\nIN,5\r\nIN,99999999999,Z\r\nNO,1,W\r\n");
    CIOTestDlg dlg;
    EXPECT_EQ(dlg.Button(122)->text(), QStringLiteral("VACUUM OK"));
    // The caption is everything after the second comma, further commas included, in capitals.
    EXPECT_EQ(dlg.Button(280)->text(), QStringLiteral("LAMP, RED"));
    // "IN,5" has no caption part, so the button keeps its default text.
    EXPECT_EQ(dlg.Button(124)->text(), QStringLiteral("CH 5"));
    EXPECT_EQ(dlg.Button(120)->text(), QStringLiteral("CH 1"));
    EXPECT_EQ(dlg.Button(265)->text(), QStringLiteral("CH 1"));

    const std::string other = theApp.m_dirs.DirConfig + "/other.iod";
    WriteFile(other, "OUT,1,Pump\n");
    dlg.m_pickFile = [&] { return other; };
    dlg.Button(323)->click();
    EXPECT_EQ(dlg.Button(265)->text(), QStringLiteral("PUMP"));
    // A second file changes the captions it names and leaves the others as they were.
    EXPECT_EQ(dlg.Button(122)->text(), QStringLiteral("VACUUM OK"));

    // A missing caption differs from an empty one: "IN,16," is taken, "OUT,3" is not. Digits are
    // read up to the first other character, so "1x" is channel 1. 4294967297 is 2^32 + 1 and would
    // pass as channel 1 if it were cut to 32 bits.
    const struct {
        const char* line;
        bool taken;
        bool input;
        int channel;
        const char* caption;
    } cases[] = {
        {"IN,16,", true, true, 16, ""},
        {"out, 2,a,b,c", true, false, 2, "A,B,C"},
        {"IN,1x,Q", true, true, 1, "Q"},
        {"IN,,Q", false, false, 0, ""},
        {"IN,-3,Q", false, false, 0, ""},
        {"IN,4294967297,Q", false, false, 0, ""},
        {"OUT,3", false, false, 0, ""},
    };
    for (const auto& c : cases) {
        IoCaption got;
        ASSERT_EQ(ParseIoCaption(c.line, got), c.taken) << c.line;
        // For a refused line the content of the result is left open.
        if (c.taken) {
            EXPECT_EQ(got.input, c.input) << c.line;
            EXPECT_EQ(got.channel, c.channel) << c.line;
            EXPECT_EQ(got.caption, c.caption) << c.line;
        }
    }
}

} // namespace
