// File output, the keypad capture file and the parallel channel (a file
// standing in for the printer).
#include "port/PortDevices.h"
#include "port/PrinterPort.h"
#include "platform/MessageService.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using namespace velk;
using namespace velk::test;

namespace {

// A path goes before the title. Only a .vlk at the very end is replaced, in capitals or not:
// Pallet.vlk.vlk keeps its first one and becomes Pallet.vlk.out, and the folder a.vlk.d is left
// alone. A path without that ending just gets .out added.
TEST(OutputFileName, OnlyTheFinalLabelExtensionIsReplaced)
{
    struct Case {
        const char* path;
        const char* title;
        const char* expected;
    };
    const Case cases[] = {
        {"/home/op/Labels/Pallet.VLK", "Pallet", "/home/op/Labels/Pallet.out"},
        {"/home/op/Labels/Pallet.vlk", "", "/home/op/Labels/Pallet.out"},
        {"/home/op/a.vlk.d/Pallet.vlk", "", "/home/op/a.vlk.d/Pallet.out"},
        {"/home/op/Pallet.vlk.vlk", "", "/home/op/Pallet.vlk.out"},
        {"/home/op/Pallet", "", "/home/op/Pallet.out"},
        {"", "Label1", "Label1.out"},
        {"", "Pallet.vlk", "Pallet.vlk.out"},   // a title stays whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutputFileNameFor(c.path, c.title), c.expected) << c.path << " | " << c.title;
}

// Fixture for attended and unattended file output. Labels and output lie in different folders, so
// the place where a file turns up shows which rule chose it.
class FileChannel : public ::testing::Test {
protected:
    void SetUp() override
    {
        labels = NewTempFolder("labels");
        output = NewTempFolder("out");
        params.deviceName = "FILE";
        params.documentPath = labels + "/Pallet.VLK";
        params.documentTitle = "Pallet";
        params.outputFolder = output;
    }
    std::string labels, output;
    PortOpenParams params;
};

TEST_F(FileChannel, SaveDialogProposesTheLabelNameInTheOutputFolder)
{
    // Takes the place of the save dialog: it counts the questions, keeps the proposed name and
    // folder, and replies with answerPath.
    ScriptedOutputUi ui;
    ui.answerPath = output + "/Chosen.out";
    ScopedMessageRecorder messages;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(params));
    EXPECT_EQ(port.Kind(), PORT_FILE);
    EXPECT_EQ(ui.asked, 1);
    EXPECT_EQ(ui.askedName, "Pallet.out");
    EXPECT_EQ(ui.askedFolder, output);
    port.WriteString("?14&25\r\n");
    port.WriteString("\r\n\r\n");
    port.Close();
    // The path from the dialog is used as it is; Pallet.out was only the proposal.
    EXPECT_EQ(ReadFile(output + "/Chosen.out"), "?14&25\r\n\r\n\r\n");
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(port.Failed());
}

TEST_F(FileChannel, UnattendedWritesBesideTheLabelWithoutAsking)
{
    ScriptedOutputUi ui;
    // SetUp has already named an output folder, but an unattended job passes it over and writes
    // beside the label.
    params.unattended = true;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(params));
    port.WriteString("?01&\r\n");
    port.Close();
    EXPECT_EQ(ui.asked, 0);
    EXPECT_EQ(ReadFile(labels + "/Pallet.out"), "?01&\r\n");
}

TEST_F(FileChannel, CancelAndCreationFailures)
{
    {
        ScriptedOutputUi ui;
        // Cancelling is not treated as an error: Open returns false and the port has no kind, yet
        // no message appears.
        ui.accept = false;
        ScopedMessageRecorder messages;
        CPrinterPort port;
        EXPECT_FALSE(port.Open(params));
        EXPECT_EQ(port.Kind(), PORT_NONE);
        EXPECT_TRUE(messages.shown.empty());
    }
    struct Case {
        bool unattended;
        const char* text;
    };
    // Both runs fail to create their file. The letter in the text tells where the name came from:
    // Q for the dialog, P for the label's path.
    const Case cases[] = {
        {false, "Error opening output file(Q)"},
        {true, "Error opening output file(P)"},
    };
    for (const Case& c : cases) {
        ScriptedOutputUi ui;
        ui.answerPath = output + "/no-such-folder/x.out";
        PortOpenParams p = params;
        p.unattended = c.unattended;
        // The attended run uses ui.answerPath and the unattended one this path, so both must point
        // into a folder that does not exist.
        p.documentPath = labels + "/no-such-folder/Pallet.vlk";
        ScopedMessageRecorder messages;
        CPrinterPort port;
        EXPECT_FALSE(port.Open(p));
        // ASSERT, because the lines below read shown[0], which must not be touched when nothing
        // was recorded.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].textId, 47);
        EXPECT_EQ(messages.shown[0].text, c.text);
    }
}

TEST_F(FileChannel, AFileThatCannotBeWrittenFailsTheJob)
{
    // /dev/full takes the opening but refuses every byte (no space left).
    ScriptedOutputUi ui;
    ui.answerPath = "/dev/full";
    CPrinterPort port;
    ASSERT_TRUE(port.Open(params));
    EXPECT_EQ(port.WriteString("?01&\r\n"), 0);   // still in the port's buffer
    // The refusal comes to light only when the buffer goes out. From then on the port counts as
    // failed, and writes return -1 instead of 0.
    port.Flush();
    EXPECT_TRUE(port.Failed());
    EXPECT_NE(port.FailureText().find("FILE"), std::string::npos);
    EXPECT_EQ(port.WriteString("?01&\r\n"), -1);
    port.Close();
}

TEST(OutputFileName, ALabelWithoutAPathWritesIntoTheTestsOwnTemporaryFolder)
{
    // The test kit gives every test process a working folder of its own, so
    // that output named after a title never lands in the source tree.
    const std::string cwd = std::filesystem::current_path().string();
    // A prefix test: rfind with position 0 can match only at the very start of cwd.
    EXPECT_EQ(cwd.rfind(TempFolder() + "/", 0), 0u) << cwd;
    PortOpenParams params;
    params.deviceName = "FILE";
    params.documentTitle = "Untitled";
    params.unattended = true;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(params));
    port.WriteString("?01&\r\n");
    port.Close();
    EXPECT_EQ(ReadFile(cwd + "/Untitled.out"), "?01&\r\n");
}

TEST(KeypadFile, CapturesIntoTheCurrentFolderAndReportsFailure)
{
    // The working folder belongs to the whole process, so it is remembered here and set again at
    // the end for tests that run later in it.
    std::string previous = std::filesystem::current_path().string();
    std::string folder = NewTempFolder("keypad");
    ASSERT_EQ(::chdir(folder.c_str()), 0);
    {
        CPrinterPort port;
        ASSERT_TRUE(port.OpenKeypadFile());
        EXPECT_EQ(port.Kind(), PORT_FILE);
        port.WriteString("?01&\r\n");
        port.Close();
        EXPECT_EQ(ReadFile(folder + "/__keypad.out"), "?01&\r\n");
    }
    {
        // A current folder that has gone: the file cannot be created.
        std::string gone = NewTempFolder("gone");
        ASSERT_EQ(::chdir(gone.c_str()), 0);
        std::filesystem::remove(gone);
        ScopedMessageRecorder messages;
        CPrinterPort port;
        EXPECT_FALSE(port.OpenKeypadFile());
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "Error opening output file : __keypad.out");
    }
    ASSERT_EQ(::chdir(previous.c_str()), 0);
}

TEST(ParallelChannel, WritesTheBytesToTheDevice)
{
    std::string folder = NewTempFolder("lpt");
    auto printer = FakePrinter::File(folder + "/lp1");
    // The entry has to be in place before Open looks for the device. Its name has no colon, while
    // the port's deviceName has one.
    SetDevice("LPT2", printer->DevicePath());
    PortOpenParams p;
    p.deviceName = "LPT2:";
    p.portNumber = 2;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(p));
    EXPECT_EQ(port.Kind(), PORT_LPT);
    port.WriteString("?14&9999\r\n");
    port.WriteString("?14&5002\r\n");
    EXPECT_TRUE(port.ReadBytes(5));   // nothing to read on this channel: true at once
    port.Close();
    EXPECT_EQ(printer->Lines(), (std::vector<std::string>{"?14&9999", "?14&5002"}));
    SetDevice("LPT2", "");
}

TEST(ParallelChannel, DeviceMissingOrFull)
{
    SetDevice("LPT1", "/nonexistent/lp0");
    PortOpenParams p;
    p.deviceName = "LPT1:";
    p.portNumber = 1;
    {
        ScopedMessageRecorder messages;
        CPrinterPort port;
        EXPECT_FALSE(port.Open(p));
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].text, "The device is not open.");
        EXPECT_EQ(messages.shown[0].caption, "Device opening error.");
    }
    SetDevice("LPT1", "/dev/full");
    CPrinterPort port;
    ASSERT_TRUE(port.Open(p));
    // The file channel returned 0 at this point and failed at its flush; this channel reports the
    // refusal from the write itself.
    EXPECT_EQ(port.WriteString("?01&\r\n"), -1);
    EXPECT_TRUE(port.Failed());
    port.Close();
    SetDevice("LPT1", "");
}

TEST(DevicePaths, DefaultsAndOverrides)
{
    // Port numbers count from 1 and the device files from 0, so COM12 is ttyS11 and LPT2 is lp1.
    // An entry made with SetDevice goes before this rule, as COM7 shows.
    EXPECT_EQ(ComDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(ComDevicePath(3), "/dev/ttyS2");
    EXPECT_EQ(ComDevicePath(12), "/dev/ttyS11");
    EXPECT_EQ(LptDevicePath(1), "/dev/lp0");
    EXPECT_EQ(LptDevicePath(2), "/dev/lp1");
    EXPECT_EQ(ComDevicePath(0), "");
    SetDevice("COM7", "/dev/ttyUSB0");
    EXPECT_EQ(ComDevicePath(7), "/dev/ttyUSB0");
    SetDevice("COM7", "");

    struct Name {
        const char* name;
        int number;
    };
    // All the digits count, so "COM12:" is 12 and not 1; "FILE", which carries no number, gives 0.
    const Name names[] = {{"COM3:", 3}, {"COM12:", 12}, {"COM1:", 1}, {"LPT2:", 2}, {"COM16:", 16}, {"FILE", 0}};
    for (const Name& n : names)
        EXPECT_EQ(PortNumberFromName(n.name), n.number) << n.name;
}

TEST(DeviceNames, KindFromTheCaseSensitiveBeginning)
{
    struct Case {
        const char* name;
        PortKind kind;
    };
    // A kind needs its full beginning in the exact letters: "TCP" is too short for TCP/IP and
    // "com1:" has the wrong case, while "COM1:" and "COM16:" both pass.
    const Case cases[] = {
        {"COM1:", PORT_COM}, {"COM16:", PORT_COM}, {"LPT1:", PORT_LPT}, {"FILE", PORT_FILE},
        {"TCP/IP", PORT_TCPIP}, {"USB", PORT_USB}, {"com1:", PORT_NONE}, {"Tcp/Ip", PORT_NONE},
        {"TCP", PORT_NONE}, {"", PORT_NONE}, {"PRN", PORT_NONE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PortKindOfName(c.name), c.kind) << c.name;

    // A name of no kind does not open, and says nothing.
    ScopedMessageRecorder messages;
    PortOpenParams p;
    p.deviceName = "com1:";
    CPrinterPort port;
    EXPECT_FALSE(port.Open(p));
    EXPECT_EQ(port.Kind(), PORT_NONE);
    EXPECT_TRUE(messages.shown.empty());
    // Writes and reads on an unopened port do nothing; reads succeed.
    EXPECT_EQ(port.WriteString("?01&\r\n"), 0);
    EXPECT_TRUE(port.ReadBytes(1));
    EXPECT_TRUE(port.ReadExpectedChar('\x12'));
    port.Close();
}

} // namespace
