// The printer maintenance actions against the fake printer on a
// pseudo-terminal and on 127.0.0.1, on a clock that moves by the program's
// own waits: the command streams of every action, the status request with
// its answers, silences and decoding.
#include "app/VelkApp.h"
#include "platform/MessageService.h"
#include "setup/PrinterActions.h"
#include "tests/port/PortTestSupport.h"
#include "tests/setup/PacedClock.h"
#include "tests/support/FakePrinter.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace velk;
using namespace velk::setup;
using namespace velk::test;

namespace {

// The explicit length of 1 keeps a byte 0, which a C string literal would take as its end.
std::string Byte(int b) { return std::string(1, static_cast<char>(b)); }

class Actions : public ::testing::Test {
protected:
    void SetUp() override
    {
        FreshSettings();
        SetMessageHandler(&messages);
    }
    void TearDown() override
    {
        SetDevice("COM3", "");
        SetMessageHandler(nullptr);
    }
    // Replaces the printer but changes only port and model codes in the input. Command, offset and
    // RS485 settings stay from the previous run, so a test that goes through several cases has to
    // reset them or may rely on them.
    void Serial(int pageCode, int storedCode)
    {
        printer = FakePrinter::Serial();
        SetDevice("COM3", printer->DevicePath());
        in.com.Port = "COM3:";
        in.pageModelCode = pageCode;
        in.storedModelCode = storedCode;
    }
    void Tcp(int pageCode, int storedCode)
    {
        printer = FakePrinter::Tcp();
        in.com.Port = "TCP/IP";
        in.com.IPaddress = printer->Host();
        in.com.IPport = printer->Port();
        in.pageModelCode = pageCode;
        in.storedModelCode = storedCode;
    }
    ActionResult Run(unsigned action)
    {
        fields.clear();
        ActionResult r = RunPrinterAction(action, in, fields);
        // Over TCP/IP the closed connection marks the end of the stream; after it, Received() is
        // complete.
        if (printer->GetKind() == FakePrinter::Kind::Tcp)
            printer->WaitPeerClosed();
        return r;
    }
    // What arrived, once the expected text is complete.
    std::string Stream(const std::string& expected)
    {
        // The wait ends as soon as the expected length is reached, so bytes that come later are
        // not seen here. On a timeout the comparison shows what did arrive.
        printer->WaitForBytes(expected.size(), 2000);
        return printer->Received();
    }

    PacedClock clock;
    RecordingMessageHandler messages;
    std::unique_ptr<FakePrinter> printer;
    PrinterActionInput in;
    StatusFields fields;
};

// The offset line "?06&" carries a sign in every case, "+0" included. In the "?15&" lines of code
// 1 the second number is 304 less twice the first: 304 - 2 * 24 = 256, 304 - 2 * 88 = 128. Code 9
// follows the same line from 790 to within one: 790 - 2 * 62 = 666 against 665.
const char kTestPrintCode9[] =
    "?07&60\r\n?13&4\r\n?12&1\r\n?06&-96\r\n?15&0,0,790,2,2\r\n?15&62,0,665,2,4\r\n"
    "?15&145,0,499,2,6\r\n?15&229,0,332,2,8\r\n?01&\r\n";
const char kTestPrintCode1[] =
    "?07&60\r\n?13&4\r\n?12&1\r\n?06&+0\r\n?15&0,0,304,2,2\r\n?15&24,0,256,2,4\r\n"
    "?15&56,0,192,2,6\r\n?15&88,0,128,2,8\r\n?01&\r\n";

TEST_F(Actions, TestPrintOverSerialAndTcp)
{
    for (bool tcp : {false, true}) {
        SCOPED_TRACE(tcp ? "TCP/IP" : "serial");
        tcp ? Tcp(9, 9) : Serial(9, 9);
        in.yOffset = -96;
        EXPECT_EQ(Run(ACTION_TEST_PRINT), ActionResult::Done);
        EXPECT_EQ(Stream(kTestPrintCode9), kTestPrintCode9);

        tcp ? Tcp(1, 1) : Serial(1, 1);
        // The input keeps the -96 of the first half, so the offset is set back.
        in.yOffset = 0;
        EXPECT_EQ(Run(ACTION_TEST_PRINT), ActionResult::Done);
        EXPECT_EQ(Stream(kTestPrintCode1), kTestPrintCode1);
    }
    EXPECT_TRUE(messages.shown.empty());
    // Entry 3 is the offset command, the fourth of the sequence.
    EXPECT_EQ(TestPrintCommands(320, -5)[3], "?06&-5\r\n");
    EXPECT_EQ(TestPrintCommands(320, 12)[3], "?06&+12\r\n");
}

TEST_F(Actions, ClockRestartFirmwareSetupAndCommand)
{
    // Friday 18 December 2026, 15:04:05.
    std::tm now{};
    // A std::tm counts years from 1900 and months from 0, so 126 and 11 are December 2026. The
    // command starts with the date as 261218, then weekday 5, and ends with the time as 150405.
    now.tm_year = 126;
    now.tm_mon = 11;
    now.tm_mday = 18;
    now.tm_wday = 5;
    now.tm_hour = 15;
    now.tm_min = 4;
    now.tm_sec = 5;
    clock.SetLocalTime(now);
    struct Case {
        unsigned action;
        const char* command;
        const char* expected;
    };
    // Restart is the one command sent without a line end. Action 99 is unknown: it sends nothing
    // and still returns Done.
    const Case cases[] = {
        {ACTION_SET_CLOCK, "", "?47&261218,5,0,1,150405\r\n"},
        {ACTION_RESTART, "", "!1"},
        {ACTION_FIRMWARE_SETUP, "", "?Y8&0,9\r\n"},
        {ACTION_SEND_COMMAND, "?54&22", "?54&22\r\n"},
        // A line end inside the typed text would start a second command.
        {ACTION_SEND_COMMAND, "!1\r\n!2", "!1!2\r\n"},
        {99, "", ""},
    };
    for (bool tcp : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.expected << (tcp ? " TCP/IP" : " serial"));
            tcp ? Tcp(12, 12) : Serial(12, 12);
            // Set for every case, so that no text typed for an earlier one is left in the input.
            in.command = c.command;
            EXPECT_EQ(Run(c.action), ActionResult::Done);
            EXPECT_EQ(Stream(c.expected), c.expected);
        }
    }
    // Restart: nothing follows the two characters.
    Serial(12, 12);
    Run(ACTION_RESTART);
    ::usleep(20000);
    // Stream() would return at the second byte and miss a line end that follows. The pause before
    // this check is real time, because the fake clock does not hold up the printer's thread.
    EXPECT_EQ(printer->Received(), "!1");
}

TEST_F(Actions, ResetByPageModelCode)
{
    // All page codes share these three commands. Codes 9 and 12 add the media and signal block,
    // and the closing commands differ between 12 and the two older codes.
    const std::string head = "!$\r\n!2\r\n?76&00000000\r\n";
    const std::string mediaAndSignals =
        "?83&0,0,0\r\n?83&0,1,0\r\n?83&0,2,0\r\n?83&0,3,0\r\n?83&1,0,0\r\n?83&1,1,0\r\n"
        "?83&1,2,0\r\n?83&1,3,0\r\n?83&1,4,0\r\n?83&1,5,0\r\n?20&2,0\r\n?20&3,0\r\n";
    const std::pair<int, std::string> cases[] = {
        {1, head + "?51&0\r\n?80&0\r\n"},
        {9, head + mediaAndSignals + "?51&0\r\n?80&0\r\n"},
        {12, head + mediaAndSignals + "?51&1\r\n?A4&1\r\n?A2&13,0\r\n?A8&0\r\n"},
    };
    for (const auto& [code, expected] : cases) {
        SCOPED_TRACE(code);
        // The stored code is 9 in all three cases, so the differences in the stream can come from
        // the page code alone.
        code == 9 ? Tcp(code, 9) : Serial(code, 9);
        const uint32_t start = clock.TickCount();
        EXPECT_EQ(Run(ACTION_RESET), ActionResult::Done);
        EXPECT_EQ(Stream(expected), expected);
        // The waits run on the fake clock, so the 5000 ms are counted without being spent.
        EXPECT_GE(clock.TickCount() - start, 5000u);   // the two waits
    }
}

TEST_F(Actions, FileAndParallelPortsAreRefused)
{
    in.com.Port = "FILE";
    // Called without Run(), which would wait for a TCP/IP connection to close although a refused
    // action never opens one.
    printer = FakePrinter::Tcp();
    EXPECT_EQ(RunPrinterAction(ACTION_TEST_PRINT, in, fields), ActionResult::Refused);
    in.com.Port = "LPT1:";
    EXPECT_EQ(RunPrinterAction(ACTION_STATUS, in, fields), ActionResult::Refused);
    EXPECT_EQ(messages.Ids(), (std::vector<int>{IDS_NOT_ON_FILE_OR_LPT, IDS_NOT_ON_FILE_OR_LPT}));
    // A refusal comes before the fields are blanked: after a status request without an answer they
    // would hold the blank texts.
    EXPECT_TRUE(fields.empty());
}

// ------------------------------------------------------------ decoding

TEST(StatusDecoding, BytesAndTexts)
{
    // Both scales fall as the byte rises. From 94 down to -17 over 255 steps, byte 100 gives 94 -
    // 111 * 100 / 255 = 50.5, shown as 50. Contrast 128 gives 100 - 50.2 = 49.8 and shows 49, so
    // the fraction is cut and not rounded.
    const std::pair<int, const char*> temperature[] = {{0, "94"}, {100, "50"}, {255, "-17"}};
    for (auto [b, text] : temperature)
        EXPECT_EQ(TemperatureText(static_cast<uint8_t>(b)), text) << b;
    const std::pair<int, const char*> contrast[] = {{0, "100"}, {128, "49"}, {255, "0"}};
    for (auto [b, text] : contrast)
        EXPECT_EQ(ContrastText(static_cast<uint8_t>(b)), text) << b;
    // The text ends at the first CR or at the given length, whichever comes first; 11 characters
    // of this one are "J2.10-ABCDE".
    EXPECT_EQ(TextBeforeCr("J2.10-ABCDEFGHIJ\r\n", 11), "J2.10-ABCDE");
    EXPECT_EQ(TextBeforeCr("V1\r\nxx", 11), "V1");
    EXPECT_EQ(TextBeforeCr("NO-CR", 16), "NO-CR");

    StatusFields f;
    DecodeSensorTexts("LEFT\r\nMID\r\nRIGHT\r\n", f);
    // The texts arrive as left, middle, right, but the middle one belongs to field 115 and the
    // right one to 114.
    EXPECT_EQ(f, (StatusFields{{113, "LEFT"}, {115, "MID"}, {114, "RIGHT"}}));
    f.clear();
    DecodeSensorTexts("LEFT\r\nMID\r\n\r\n", f);   // no third text
    EXPECT_EQ(f, (StatusFields{{113, "LEFT"}, {115, "MID"}}));
    f.clear();
    DecodeSensorTexts("LEFT\r\nMID", f);   // the answer ends early
    EXPECT_EQ(f, (StatusFields{{113, "LEFT"}, {115, "MID"}}));
    f.clear();
    DecodeSensorTexts("LEFT\r", f);
    // Field 115 is set even when nothing follows the first text, whereas 114 is left out when its
    // text is missing.
    EXPECT_EQ(f, (StatusFields{{113, "LEFT"}, {115, ""}}));
    f.clear();
    DecodeSensorTexts(std::string(120, 'A'), f);
    // Without any CR the text is cut at 101 characters.
    EXPECT_EQ(f[113], std::string(101, 'A'));
}

// The full answers of the two TCP/IP requests.
const std::string kTcpOld = Byte(100) + Byte(128) + Byte(2) + Byte(3) + "REL1.0\r";
// Four value bytes, the release, four sensor bytes, three texts and the three sensor names make 45
// bytes. The release stands before the sensor bytes, in the order of the TCP/IP requests.
const std::string kTcpNew = Byte(100) + Byte(128) + Byte(2) + Byte(3) + "FW1\r" + Byte(4) + Byte(5) + Byte(6) +
                            Byte(7) + "MODEL\rFONTS\r8MB\rLEFT\r\nMID\r\nRIGHT\n";

TEST(StatusDecoding, TcpAnswersOfEveryLength)
{
    StatusFields f;
    DecodeTcpStatus(kTcpNew, true, f);
    EXPECT_EQ(f, (StatusFields{{102, "50"}, {104, "49"}, {105, "2"}, {106, "3"}, {107, "FW1"}, {109, "4"},
                               {116, "5"}, {117, "6"}, {118, "7"}, {110, "MODEL"}, {111, "FONTS"},
                               {112, "8MB"}, {113, "LEFT"}, {115, "MID"}, {114, "RIGHT"}}));
    f.clear();
    DecodeTcpStatus(kTcpOld, false, f);
    // The short form stops after the release: five fields, and no entries for the rest.
    EXPECT_EQ(f, (StatusFields{{102, "50"}, {104, "49"}, {105, "2"}, {106, "3"}, {107, "REL1.0"}}));

    // Every shorter answer decodes within what arrived.
    for (size_t n = 0; n <= kTcpNew.size(); ++n) {
        f.clear();
        DecodeTcpStatus(kTcpNew.substr(0, n), true, f);
        // All 15 fields are set even for an empty answer, so no old value can remain on the page.
        // A value byte that did not arrive reads as 0.
        EXPECT_EQ(f.size(), 15u) << n;
        if (n < 4) {
            EXPECT_EQ(f[106], "0") << n;
        }
    }
    f.clear();
    // The 17 bytes are 4 values, "FW1" with its CR, 4 sensor bytes and five letters without a CR.
    DecodeTcpStatus(kTcpNew.substr(0, 17), true, f);   // up to "MODEL", whose L is dropped
    EXPECT_EQ(f[107], "FW1");
    EXPECT_EQ(f[118], "7");
    EXPECT_EQ(f[110], "");
    EXPECT_EQ(f[111], "MODE");
    EXPECT_EQ(f[114], "");
    for (size_t n = 0; n <= kTcpOld.size(); ++n) {
        f.clear();
        DecodeTcpStatus(kTcpOld.substr(0, n), false, f);
        // The last byte received is dropped, being the CR in a full answer. With 8 bytes the text
        // part is "REL1" and shows "REL"; with all 11 it is "REL1.0".
        EXPECT_EQ(f[107], n > 5 ? std::string("REL1.0").substr(0, n - 5) : "") << n;
    }
}

// ------------------------------------------------------ status request

// The answers of a new-protocol printer on a serial line.
struct SerialAnswer {
    // The order of the table is the order of the requests on the line, and RequestsUpTo() builds
    // on it.
    const char* request;
    std::string answer;
};
// Values are single bytes. The texts are filled up to a fixed length: 20 bytes for "?54&4" and
// "?54&10" to "?54&12", 80 bytes for the sensor names of "?54&13".
const SerialAnswer kSerialAnswers[] = {
    {"?54&0\r\n", Byte(100)},
    {"?54&1\r\n", Byte(128)},
    {"?54&2\r\n", Byte(0)},   // a byte 0 is an answer
    {"?54&3\r\n", Byte(255)},
    {"?54&6\r\n", Byte(1)},
    {"?54&7\r\n", Byte(2)},
    {"?54&8\r\n", Byte(3)},
    {"?54&9\r\n", Byte(4)},
    {"?54&4\r\n", std::string("J2.10-ABCDEFGH\r\n") + "    "},
    {"?54&10\r\n", "MODEL-NAME-123456789"},
    {"?54&11\r\n", std::string("FONTS\r\n") + std::string(13, ' ')},
    {"?54&12\r\n", std::string("8MB\r\n") + std::string(15, ' ')},
    {"?54&13\r\n", std::string("LEFT\r\nMID\r\nRIGHT\r\n") + std::string(62, ' ')},
};

// The release is cut at 11 characters and the model name at 16, although both answers carry more.
const StatusFields kSerialDecoded = {
    {102, "50"}, {104, "49"}, {105, "0"}, {106, "255"}, {109, "1"}, {116, "2"}, {117, "3"}, {118, "4"},
    {107, "J2.10-ABCDE"}, {110, "MODEL-NAME-12345"}, {111, "FONTS"}, {112, "8MB"},
    {113, "LEFT"}, {115, "MID"}, {114, "RIGHT"},
};

// The count may be at most the size of the table, 13.
std::string RequestsUpTo(size_t count)
{
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += kSerialAnswers[i].request;
    return s;
}

TEST_F(Actions, SerialStatusRequestDecodesEveryAnswer)
{
    Serial(12, 12);
    // The answers are registered before the run, since the program sends the next request only
    // after it has read the previous answer.
    for (const SerialAnswer& a : kSerialAnswers)
        printer->AnswerOn(a.request, a.answer);
    EXPECT_EQ(Run(ACTION_STATUS), ActionResult::Done);
    EXPECT_EQ(fields, kSerialDecoded);
    EXPECT_EQ(printer->Received(), RequestsUpTo(std::size(kSerialAnswers)));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Actions, SerialSilenceAfterEachRequestInTurn)
{
    StatusFields blank;
    // The blank texts are the starting point of every status request; answers then replace them
    // field by field.
    BlankStatusFields(blank);
    for (size_t silent = 0; silent < std::size(kSerialAnswers); ++silent) {
        SCOPED_TRACE(kSerialAnswers[silent].request);
        // A new printer for each round starts with no answers and nothing received.
        Serial(12, 12);
        for (size_t i = 0; i < silent; ++i)
            printer->AnswerOn(kSerialAnswers[i].request, kSerialAnswers[i].answer);
        messages.Clear();
        EXPECT_EQ(Run(ACTION_STATUS), ActionResult::NoAnswer);
        EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_PRINTER_NO_ANSWER});
        // Nothing is asked after the silent request.
        EXPECT_EQ(printer->Received(), RequestsUpTo(silent + 1));
        // The fields reached show their answers, the others stay blank.
        StatusFields expected = blank;
        for (size_t i = 0; i < silent; ++i) {
            // Entry i is the field filled by request i. The ninth request, "?54&4", fills 107. The
            // last request would fill three fields, but the loop never gets past its silence.
            const int field[] = {102, 104, 105, 106, 109, 116, 117, 118, 107, 110, 111, 112, 113};
            expected[field[i]] = kSerialDecoded.at(field[i]);
        }
        EXPECT_EQ(fields, expected);
    }
}

TEST_F(Actions, OldStoredModelStopsAfterTheRelease)
{
    // The page's new code asks the four sensors; the stored old code ends
    // the request after "?54&4".
    Serial(12, 9);
    for (const SerialAnswer& a : kSerialAnswers)
        printer->AnswerOn(a.request, a.answer);
    EXPECT_EQ(Run(ACTION_STATUS), ActionResult::Done);
    // Four values, four sensors and the release are nine requests; the model name and what follows
    // are not asked.
    EXPECT_EQ(printer->Received(), RequestsUpTo(9));
    EXPECT_EQ(fields[107], "J2.10-ABCDE");
    // The field was never answered and keeps its blank text.
    EXPECT_EQ(fields[110], "         ");

    // An old page code asks no more than the first five.
    Serial(9, 9);
    for (const SerialAnswer& a : kSerialAnswers)
        printer->AnswerOn(a.request, a.answer);
    EXPECT_EQ(Run(ACTION_STATUS), ActionResult::Done);
    EXPECT_EQ(printer->Received(), "?54&0\r\n?54&1\r\n?54&2\r\n?54&3\r\n?54&4\r\n");
    EXPECT_EQ(fields[109], "    ");
}

TEST_F(Actions, Rs485AddressBeforeTheRequests)
{
    Serial(12, 12);
    in.com.Rs485On = 1;
    in.com.IndRs485 = 5;
    for (const SerialAnswer& a : kSerialAnswers)
        printer->AnswerOn(a.request, a.answer);
    EXPECT_EQ(Run(ACTION_STATUS), ActionResult::Done);
    EXPECT_EQ(printer->Received(), "^005\r\n" + RequestsUpTo(std::size(kSerialAnswers)));
    EXPECT_EQ(fields, kSerialDecoded);

    // An old stored code has no addressing.
    Serial(12, 9);
    Run(ACTION_RESTART);
    // The RS485 settings are still on from the first half, so the missing "^005" is due to the
    // stored code 9.
    EXPECT_EQ(Stream("!1"), "!1");
}

TEST_F(Actions, TcpStatusAnswersOfEveryLength)
{
    struct Case {
        int code;
        std::string answer;
        // The request that makes the printer answer: over TCP/IP all requests go out first and one
        // answer covers them.
        const char* last;
    };
    StatusFields blank;
    BlankStatusFields(blank);
    const Case cases[] = {{9, kTcpOld, "?54&4\r\n"}, {12, kTcpNew, "?54&13\r\n"}};
    for (const Case& c : cases) {
        // Shorter answers count as none. Code 12 needs 40 of the 45 bytes and code 9 needs 9 of
        // 11, so the lengths tried are 0, 1, 39 and 40 to 45, or 0, 1, 8 and 9 to 11.
        const size_t minimum = c.code == 12 ? 40 : 9;
        std::vector<size_t> lengths = {0, 1, minimum - 1};
        for (size_t n = minimum; n <= c.answer.size(); ++n)
            lengths.push_back(n);
        for (size_t n : lengths) {
            SCOPED_TRACE(::testing::Message() << "code " << c.code << " length " << n);
            Tcp(c.code, c.code);
            if (n > 0)
                printer->AnswerOn(c.last, c.answer.substr(0, n));
            messages.Clear();
            const ActionResult r = Run(ACTION_STATUS);
            if (n < minimum) {
                EXPECT_EQ(r, ActionResult::NoAnswer);
                EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_PRINTER_NO_ANSWER});
                // A short answer is dropped as a whole; even the values that did arrive are not
                // shown.
                EXPECT_EQ(fields, blank);
            } else {
                EXPECT_EQ(r, ActionResult::Done);
                EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_STATUS_RECEIVED});
                StatusFields expected = blank;
                // The decoder has its own tests above, so here it may supply the expected fields.
                DecodeTcpStatus(c.answer.substr(0, n), c.code == 12, expected);
                EXPECT_EQ(fields, expected);
            }
        }
    }
    // The requests of the new models, in order.
    Tcp(12, 12);
    Run(ACTION_STATUS);
    // The release is asked right after the first four values, while the serial line asks it after
    // the sensors. No answer is set up, yet every request arrives, as none waits for a reply.
    EXPECT_EQ(printer->Received(), RequestsUpTo(4) + "?54&4\r\n?54&6\r\n?54&7\r\n?54&8\r\n?54&9\r\n"
                                                     "?54&10\r\n?54&11\r\n?54&12\r\n?54&13\r\n");
}

} // namespace
