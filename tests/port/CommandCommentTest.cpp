// The comment lines of file output with "OutputCommenti" on.
#include "port/CommandComments.h"
#include "port/PrinterPort.h"
#include "platform/StringTable.h"
#include "tests/port/PortTestSupport.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

using namespace velk;
using namespace velk::test;

namespace {

// One command and the description expected for it. The same rows supply both the bytes written and
// the text awaited, so a new row needs no change in the test.
struct CommentCase {
    const char* command;
    const char* description;   // what follows "'___" on the comment line
};

// Descriptions as the command table gives them.
const CommentCase kCases[] = {
    {"?14&25\r\n", "Batch Print of labels"},
    {"?X1&3,40\r\n", "Printing period (mm)"},
    {"?X2&6,0\r\n", ""},                 // X2 6 and above: nothing
    {"?ZZ&\r\n", ""},                    // no such command
    {"^012\r\n", "Print one label"},     // an RS485 address line reads as command 01
    {"\r\n\r\n", ""},                    // the job's closing lines
    {"?07&80\r\n", "Printing Speed"},
    {"?00&\r\n", "Graphic buffer clear"},
    {"?92&1\r\n", "Bidimensional code PDF417"},
    {"?51&3\r\n", "Printing contrast, coarse tuning. 1 = low energy "},
    {"?02&\r\n", " "},                   // a number without a command holds a blank
    {"?99&\r\n", " "},
    {"?0A&\r\n", "Graphic data"},        // 11000 + 0 + ('A' - '0') = 11017
    {"?A0&1\r\n", "Opening Graphic Operations"},
    {"?A1&0\r\n", "Closing Graphic Operations"},
    {"?A2&0\r\n", "ASCII character receiving mode setting"},
    {"?A2&1\r\n", "National characters setting"},
    {"?A2&15\r\n", "Transmission of ETB character when StartPrint signal is enabled"},
    {"?A2&16\r\n", " "},
    {"?A2&17\r\n", "Infinite printing loop\t"},   // runs on into the text of A3
    {"?A2&\r\n", "ASCII character receiving mode setting"},
    {"?A3&1\r\n", "Infinite printing loop\t"},
    {"?A6&1\r\n", "Reflection mode (black mark) paper photosensor "},
    {"?A9&1\r\n", "Printing split"},
    {"?B3&\r\n", "Layout 'A' into RAM only"},
    {"?B4&2\r\n", "Distance between human readable text and bars of barcode"},
    {"?C0&\r\n", "COMBI Text"},
    {"?C2&\r\n", "COMBI UCC/EAN Barcode"},
    {"?F0&1\r\n", "Characters filter for barcodes"},
    {"?I0&5\r\n", "Local RS485 address"},
    {"?X0&\r\n", "Test lables"},
    {"?X1&0,1\r\n", "Encoder resolution"},
    {"?X1&4,1\r\n", " "},
    {"?X1&15,1\r\n", "Timeout of ribbon rewind motor"},
    {"?X1&99\r\n", ""},                  // beyond the description texts
    {"?X2&0,1\r\n", "Starting advancement"},
    {"?X2&5,1\r\n", "Ribbon saver optimizer"},
    {"?B5&\r\n", ""},
    {"?0&\r\n", ""},                     // '0', '&': below the first description
};

// Fixture that sends commands through a real file channel and hands back the output, so the
// comment lines are checked as they land on disk.
class CommentLines : public ::testing::Test {
protected:
    void SetUp() override { folder = NewTempFolder("comments"); }

    // Writes the commands to a file channel and returns the file.
    std::string WriteAll(const std::vector<std::string>& commands, bool comments)
    {
        PortOpenParams p;
        p.deviceName = "FILE";
        // Being unattended, the port asks for no file name: it puts .out in place of .vlk and
        // writes beside the label, which is where ReadFile looks below.
        p.documentPath = folder + "/Job.vlk";
        p.unattended = true;
        p.commentLines = comments;
        CPrinterPort port;
        // EXPECT, because a failing ASSERT returns without a value and so does not compile in a
        // function that returns a string.
        EXPECT_TRUE(port.Open(p));
        for (const std::string& c : commands)
            port.WriteString(c.c_str());
        // Close before reading: until then the written bytes may still sit in the port's buffer.
        port.Close();
        return ReadFile(folder + "/Job.out");
    }

    std::string folder;
};

TEST_F(CommentLines, EachCommandIsPrecededByItsDescription)
{
    std::vector<std::string> commands;
    std::string expected;
    for (const CommentCase& c : kCases) {
        commands.push_back(c.command);
        // Each command brings its own line end, so the next comment starts on a fresh line. The
        // first row gives "'___Batch Print of labels", a line end, then "?14&25" with its own.
        expected += std::string("'___") + c.description + "\r\n" + c.command;
    }
    EXPECT_EQ(WriteAll(commands, true), expected);
}

TEST_F(CommentLines, NoCommentsWhenThePreferenceIsOff)
{
    EXPECT_EQ(WriteAll({"?14&25\r\n", "^012\r\n"}, false), "?14&25\r\n^012\r\n");
}

TEST_F(CommentLines, BufferCommentReadsNoFurtherThanItsLength)
{
    // Exactly sized blocks: the sanitizer build sees any read past them.
    struct Block {
        std::string bytes;
        const char* line;
    };
    const Block blocks[] = {
        {"?14", "'___Batch Print of labels\r\n"},
        {"?1", "'___\r\n"},      // no third character: no description
        {"?X2&3", "'___Rewound ribbon sensor ON/OFF\r\n"},
        {"?", "'___\r\n"},
    };
    for (const Block& b : blocks) {
        // Sized without room for a terminator, and the copy below leaves it out, so the length
        // passed along is all that marks the end of the command.
        std::unique_ptr<char[]> heap(new char[b.bytes.size()]);
        std::memcpy(heap.get(), b.bytes.data(), b.bytes.size());
        EXPECT_EQ(CommandCommentLine(heap.get(), b.bytes.size()), b.line) << b.bytes;
    }

    PortOpenParams p;
    p.deviceName = "FILE";
    // No document path is given here, so the output name is the title with .out added; the title
    // may carry a folder.
    p.documentTitle = folder + "/Firmware";
    p.unattended = true;
    p.commentLines = true;
    CPrinterPort port;
    ASSERT_TRUE(port.Open(p));
    std::string data = "?14&25";
    std::unique_ptr<char[]> heap(new char[data.size()]);
    std::memcpy(heap.get(), data.data(), data.size());
    port.WriteBuffer(heap.get(), static_cast<int>(data.size()));
    port.Close();
    // The comment gets a line end, but the buffer's bytes follow as given, with nothing added
    // after them.
    EXPECT_EQ(ReadFile(folder + "/Firmware.out"), "'___Batch Print of labels\r\n?14&25");
}

TEST(CommandTexts, EveryDescriptionNumberExistsAndNoneBeyond)
{
    for (int n = 11000; n <= 11155; ++n)
        EXPECT_TRUE(StringTable::Instance().Has(n)) << n;
    EXPECT_FALSE(StringTable::Instance().Has(11156));
    // The number is 11000 plus the command's two digits: ?14 gives 11014, the same text that
    // kCases expects for it. Number 11003 holds a blank, so it still counts as present in the loop
    // above.
    EXPECT_EQ(LoadString(11014), "Batch Print of labels");
    EXPECT_EQ(LoadString(11003), " ");
}

} // namespace
