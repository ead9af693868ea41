// The printer commands of a barcode, read back from a FILE channel and
// compared byte for byte with command streams written from the command
// formats: every data kind on the model groups (1 and 2; 11 to 13 and 18,
// whose x is scaled; the others), printing and storing formats, the SSCC
// readable line, and the per-label and stored-data commands.
#include "barcode/BarCode.h"
#include "tests/support/FakeClock.h"
#include "tests/barcode/BarcodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velk;
using namespace velk::test;

namespace {

// The running numbers of a job and the geometry arguments. With these
// arguments a barcode at (100, 300, 294, 390) stands at x 116, y 200 with
// rotation 180 (left + 16, top - 100), at x 59 with the alternative origin
// (left - 41); with rotation 0 at x 547 (800 - right + 41), y 252
// (600 - bottom + 42), at x 448 with the alternative origin (700 - right + 42).
struct Job {
    // WritePrintCommands receives these four by reference and moves them on as it uses numbers, so
    // one Job carried through several writes continues the numbering. The golden test compares
    // them afterwards with the row's After() values.
    int fieldNo = 0, counterNo = 0, clockNo = 0, variableNo = 0;
    int textAlign = 0;
    int rotation = 180;
    int altOrigin = 0;
    // This one is not passed to WritePrintCommands. The golden test copies it into
    // theApp.m_nDownloadObjectCounter before the write and compares that global, not this member,
    // after it.
    int objectCounter = 0;   // the application's stored-record counter

    void Write(CPrinterPort& port, CBarCode& b)
    {
        // With rotation 180 the position comes from the left and top edges, with rotation 0 from
        // the right and bottom ones. A setup that replaces m_rect therefore moves the expected x
        // and y: a right edge of 412 gives 800 - 412 + 41 = 429.
        b.WritePrintCommands(port, fieldNo, counterNo, clockNo, 16, -100, textAlign, 800, 0, 700, 600, rotation,
                             altOrigin, variableNo);
    }
};

std::unique_ptr<CBarCode> Barcode(int row, const std::string& data)
{
    auto b = std::make_unique<CBarCode>(1);
    b->m_nSymbology = row;
    b->m_strData = data;
    // The commands take the position from this stored rectangle, not from the length of the data,
    // so the tests can change the text and still expect x 116, y 200.
    b->m_rect = Rect(100, 300, 294, 390);
    return b;
}

struct Golden {
    const char* what;
    // The printer model decides which commands exist at all, how symbologies are numbered and
    // whether x is scaled, so the same setup appears in several rows with different models.
    int model;
    int download;
    // Runs on a barcode with symbology 0 and no data and on a fresh Job. A row has to set whatever
    // differs from that, including the starting numbers it wants to see advance.
    std::function<void(CBarCode&, Job&)> setup;
    std::string expected;
    Job after;   // the running numbers afterwards
};

Job After(int fieldNo, int counterNo, int clockNo, int variableNo, int objectCounter)
{
    // Only the five compared numbers are filled in. Text alignment, rotation and origin keep the
    // defaults of Job and are not looked at in an After() value. The clock number comes before the
    // variable number in the argument list.
    Job j;
    j.fieldNo = fieldNo;
    j.counterNo = counterNo;
    j.clockNo = clockNo;
    j.variableNo = variableNo;
    j.objectCounter = objectCounter;
    return j;
}

const std::string kEan13 = "5901234123457";
// The default modules in command order: wide 2 (?09&), narrow 1 (?10&), Exp. 2 (?11&) and the
// readable flag (?13&), which is 2 for readable and 3 for not readable. These strings must stay
// above kGolden, because objects of one source file are constructed in order and the table copies
// them.
const std::string kModules = "?09&2\r\n?10&1\r\n?11&2\r\n?13&2\r\n";       // readable
const std::string kModulesPlain = "?09&2\r\n?10&1\r\n?11&2\r\n?13&3\r\n";  // not readable
// Weights 3 and 1 alternate from the left: the digits in odd places add up to 41, times 3 is 123,
// those in even places to 32. 155 needs 5 to reach the next multiple of ten.
const std::string kSscc = "12345678901234567";   // check digit 5

void Ean13(CBarCode& b, Job&)
{
    b.m_nSymbology = 2;
    b.m_strData = kEan13;
}

void Code39Plain(CBarCode& b, Job& j)
{
    b.m_nSymbology = 6;
    b.m_strData = "ABC";
    b.m_bReadable = 0;
    // A letter other than the default A and starting numbers other than 0 make it visible in the
    // stream that each of them really comes from the object, the job and the application.
    b.m_cFieldLetter = 'B';
    j.fieldNo = 5;
    j.objectCounter = 7;
}

void Counter(CBarCode& b, Job& j, int combination)
{
    b.m_nSymbology = 6;
    b.m_nDataKind = DATA_PRINTER_COUNTER;
    b.m_counter.start = "7";
    // The counter shows one digit more than this number, so a start of 7 is written as 0007.
    b.m_counter.digits = 3;
    b.m_counter.maximum = "9999";
    b.m_counter.minimum = "1";
    b.m_counter.direction = 1;
    b.m_counter.repeat = 2;
    b.m_counter.increment = "1";
    // The combination decides where the fixed text stands: 0 leaves it out, 1 puts it before the
    // number, 2 after it. Only with a text does the printer get a ?73& record, which uses up one
    // stored-record number.
    b.m_counter.format = combination;
    b.m_counter.fixedText = "LOT";
    // Starting at 1 shows that the closing ?83& commands run from counter 0 up to the current one,
    // not just for the counter of this barcode.
    j.counterNo = 1;
    j.objectCounter = 4;
}

void Sscc(CBarCode& b, Job&)
{
    b.m_nSymbology = 41;
    b.m_strData = kSscc;
    // The bars are written as not readable (?13&3); the digits come from a second field in a
    // printer font, placed after the bars.
    b.m_bReadable = 0;
    b.m_rect = Rect(100, 300, 412, 390);   // 156 x 2 wide
}

// Tuesday 5 March 2024, 14:05:09.
using FixedClock = velk::test::ScopedFixedClock;

// Rows with the same setup on different models belong together and show what the model changes. On
// 12, 13 and 18 x is multiplied by 0.94 and cut to whole dots, while y stays as it is: 547 becomes
// 514, 429 becomes 403.
const Golden kGolden[] = {
    // ---- fixed data, printing
    {"EAN 13 on 14", 14, 0, Ean13, kModules + "?52&11,132,200,2,90;5901234123457\r\n", After(0, 0, 0, 0, 0)},
    {"EAN 13 on 12: 116 x 0.125 x 7.52 = 109, then + 16", 12, 0, Ean13,
     kModules + "?52&11,125,200,2,90;5901234123457\r\n", After(0, 0, 0, 0, 0)},
    {"EAN 13 on 16", 16, 0, Ean13, kModules + "?52&11,132,200,2,90;5901234123457\r\n", After(0, 0, 0, 0, 0)},
    {"EAN 13 turned bars 2, rotation 0, on 13: 547 scaled 514, + 16", 13, 0,
     [](CBarCode& b, Job& j) {
         Ean13(b, j);
         // Turned bars 2 with rotation 0 give the same rotation code 1 as unturned bars at 180, so
         // the 16 dots for the readable digit go to x again. They are added after the scaling: 514
         // + 16 = 530.
         b.m_nOrientation = 2;
         j.rotation = 0;
     },
     kModules + "?52&11,530,252,2,90;5901234123457\r\n", After(0, 0, 0, 0, 0)},
    {"128 with a character of the 1252 page and a line break", 16, 0,
     [](CBarCode& b, Job&) {
         b.m_nSymbology = 14;
         // The byte C4 is sent as 8E, its place in the printer's character page, and the line
         // break is dropped because it would end the command. The expected literal is split before
         // the B, since a hex escape would otherwise take that letter as a further digit.
         b.m_strData = "A\xC4\r\nB";
     },
     kModules + "?52&11,116,200,14,90;A\x8E" "B\r\n", After(0, 0, 0, 0, 0)},
    {"CODE 32 on 4 is written as 15", 4, 0,
     [](CBarCode& b, Job&) {
         // The same object is written with number 15 on model 4 and with its own number 34 on
         // model 5, so the symbology in the command may differ from m_nSymbology.
         b.m_nSymbology = 34;
         b.m_strData = "12345678";
     },
     kModules + "?52&11,116,200,15,90;12345678\r\n", After(0, 0, 0, 0, 0)},
    {"CODE 32 on 5", 5, 0,
     [](CBarCode& b, Job&) {
         b.m_nSymbology = 34;
         b.m_strData = "12345678";
     },
     kModules + "?52&11,116,200,34,90;12345678\r\n", After(0, 0, 0, 0, 0)},
    {"CODE 93 on 14, alternative origin", 14, 0,
     [](CBarCode& b, Job& j) {
         // Symbology 42 goes out as 41 here. The alternative origin changes only x, to 100 - 41 =
         // 59; y stays 200.
         b.m_nSymbology = 42;
         b.m_strData = "AB";
         j.altOrigin = 1;
     },
     kModules + "?52&11,59,200,41,90;AB\r\n", After(0, 0, 0, 0, 0)},

    // ---- fixed and special data, storing a format
    {"3/9 stored on 14: one field for ?79&, the next for ?78&", 14, 1, Code39Plain,
     kModulesPlain + "?79&B,5,1,0,2,2,1\r\n?78&B,6,1,116,200,6,90,7;ABC\r\n", After(7, 0, 0, 0, 8)},
    {"3/9 stored on 12", 12, 1, Code39Plain,
     kModulesPlain + "?79&B,5,1,0,2,2,1\r\n?78&B,6,1,109,200,6,90,7;ABC\r\n", After(7, 0, 0, 0, 8)},
    {"3/9 stored on 2: printed as it is", 2, 1, Code39Plain,
     kModulesPlain + "?79&B,5,1,0,2,2,1\r\n?52&11,116,200,6,90;ABC\r\n", After(6, 0, 0, 0, 7)},
    {"special date stored on 16, rotation 0, alternative origin", 16, 1,
     [](CBarCode& b, Job& j) {
         b.m_nSymbology = 6;
         b.m_nDataKind = DATA_SPECIAL;
         // Format 24 is the date as year, month and day without separators, so the expected data
         // depends on the fixed clock held by the test. Stored special data is composed text and
         // takes a record number like fixed data, here 0.
         b.m_nSpecialFormat = 24;
         j.rotation = 0;
         j.altOrigin = 1;
     },
     kModules + "?79&A,0,1,1,2,2,1\r\n?78&A,1,3,448,252,6,90,0;20240305\r\n", After(2, 0, 0, 0, 1)},

    // ---- variable, software counter, PC clock
    {"variable 128 on 18", 18, 0,
     [](CBarCode& b, Job& j) {
         b.m_nSymbology = 14;
         b.m_nDataKind = DATA_VARIABLE;
         // Model 18 puts the field letter before the field number in ?53&, while model 1 in the
         // next row writes the number alone. Neither command carries data: the value follows for
         // each label through WriteVariableData.
         b.m_cFieldLetter = 'C';
         j.fieldNo = 4;
         j.variableNo = 2;
     },
     kModules + "?53&C,4,11,109,200,14,90\r\n", After(5, 0, 0, 3, 0)},
    {"variable 128 on 1", 1, 0,
     [](CBarCode& b, Job& j) {
         b.m_nSymbology = 14;
         b.m_nDataKind = DATA_VARIABLE;
         j.fieldNo = 3;
     },
     kModules + "?53&3,11,116,200,14,90\r\n", After(4, 0, 0, 1, 0)},
    {"software counter 2/5 I on 14, turned bars 1, rotation 0", 14, 1,
     [](CBarCode& b, Job& j) {
         b.m_nSymbology = 1;
         // Download mode is on in this row, yet the counter is written as a ?53& field as when
         // printing, and no stored-record number is used. Its value changes from label to label.
         b.m_nDataKind = DATA_SOFTWARE_COUNTER;
         b.m_nOrientation = 1;
         j.rotation = 0;
     },
     kModules + "?53&A,0,01,547,252,1,90\r\n", After(1, 0, 0, 1, 0)},
    {"PC clock 3/9 on 13", 13, 0,
     [](CBarCode& b, Job&) {
         b.m_nSymbology = 6;
         // A PC clock is a variable field for the printer too, so it advances both the field
         // number and the variable number, but not the clock number.
         b.m_nDataKind = DATA_PC_TIME;
     },
     kModules + "?53&A,0,11,109,200,6,90\r\n", After(1, 0, 0, 1, 0)},

    // ---- printer counters
    {"printer counter with a prefix on 14", 14, 0, [](CBarCode& b, Job& j) { Counter(b, j, 1); },
     kModules +
         "?18&1,0007,9999,1,2,2,1\r\n?82&1,1,116,200,1,6,90,1,1,4\r\n?73&04;LOT\r\n?83&0,1,1\r\n?83&1,1,1\r\n",
     After(0, 2, 0, 0, 5)},
    {"printer counter with a suffix on 12", 12, 0, [](CBarCode& b, Job& j) { Counter(b, j, 2); },
     kModules +
         "?18&1,0007,9999,1,2,2,1\r\n?82&1,1,109,200,1,6,90,1,2,4\r\n?73&04;LOT\r\n?83&0,1,1\r\n?83&1,1,1\r\n",
     After(0, 2, 0, 0, 5)},
    {"numeric printer counter on 3", 3, 0, [](CBarCode& b, Job& j) { Counter(b, j, 0); },
     kModules + "?18&1,0007,2,2,1\r\n?82&1,1,116,200,1,6,90,1,0,4\r\n?83&0,1,1\r\n?83&1,1,1\r\n",
     After(0, 2, 0, 0, 4)},
    {"printer counter on 2", 2, 0, [](CBarCode& b, Job& j) { Counter(b, j, 1); },
     kModules + "?83&0,1,1\r\n?83&1,1,1\r\n", After(0, 2, 0, 0, 4)},

    // ---- printer clocks
    {"printer clock on 14", 14, 0,
     [](CBarCode& b, Job& j) {
         b.m_nSymbology = 6;
         b.m_nDataKind = DATA_PRINTER_CLOCK;
         b.m_nRtcFormat = 5;
         // Clock number 1 is written as 3, that is two higher; the SSCC row below starts at 0 and
         // writes 2. The number advances even on model 1, which gets the ?20& line but no ?48&
         // field.
         j.clockNo = 1;
     },
     kModules + "?20&3,1\r\n?48&3,2,116,200,1,6,90,5\r\n", After(0, 0, 2, 0, 0)},
    {"printer clock on 1", 1, 0,
     [](CBarCode& b, Job& j) {
         b.m_nSymbology = 6;
         b.m_nDataKind = DATA_PRINTER_CLOCK;
         b.m_nRtcFormat = 5;
         j.clockNo = 1;
     },
     kModules + "?20&3,1\r\n", After(0, 0, 2, 0, 0)},

    // ---- SSCC: the code with "00" and its check digit, 8 x Exp. lower,
    // then the readable line in a printer font
    {"SSCC on 14", 14, 0, Sscc,
     kModulesPlain + "?52&11,116,200,15,74;00123456789012345675\r\n" +
         "?52&10,116,274,0,22;(00)123456789012345675\r\n",
     After(0, 0, 0, 0, 0)},
    {"SSCC stored on 12, rotation 0: 429 and 477 scaled", 12, 1,
     [](CBarCode& b, Job& j) {
         Sscc(b, j);
         // Three fields are used: 0 for ?79&, 1 for the bars and 2 for the readable line. The two
         // texts take records 0 and 1. The stored text field uses ?72&, not ?78&.
         j.rotation = 0;
     },
     kModulesPlain + "?79&A,0,1,0,2,2,1\r\n?78&A,1,3,403,252,15,74,0;00123456789012345675\r\n" +
         "?72&A,2,3,448,252,0,22,1;(00)123456789012345675\r\n",
     After(3, 0, 0, 0, 2)},
    {"SSCC on 14 with the home-position alignment", 14, 0,
     [](CBarCode& b, Job& j) {
         Sscc(b, j);
         j.rotation = 0;
         // With this alignment the bars keep x 429 and only the readable line moves, to x 740.
         j.textAlign = 1;
     },
     kModulesPlain + "?52&31,429,252,15,74;00123456789012345675\r\n" +
         "?52&30,740,252,0,22;(00)123456789012345675\r\n",
     After(0, 0, 0, 0, 0)},
    {"variable SSCC at Exp. 4 on 16: font 3, magnification 33", 16, 0,
     [](CBarCode& b, Job& j) {
         Sscc(b, j);
         b.m_nDataKind = DATA_VARIABLE;
         // The bars give up 8 x 4 = 32 of their 90 dots, which leaves 58, and the readable line
         // stands at 200 + 58 = 258. Variable data makes both parts ?53& fields, so two field and
         // two variable numbers are used.
         b.m_nExp = 4;
         b.m_rect = Rect(100, 300, 724, 390);
     },
     "?09&2\r\n?10&1\r\n?11&4\r\n?13&3\r\n?53&A,0,11,116,200,15,58\r\n?53&A,1,10,116,258,3,33\r\n",
     After(2, 0, 0, 2, 0)},
    {"variable SSCC on 1, turned bars 3, rotation 0", 1, 0,
     [](CBarCode& b, Job& j) {
         Sscc(b, j);
         b.m_nDataKind = DATA_VARIABLE;
         b.m_nOrientation = 3;
         // Bars turned to the side need a rectangle of 90 by 312 instead of 312 by 90. Rotation 0
         // then gives x 800 - 190 + 41 = 651 and y 600 - 612 + 42 = 30, shared by both fields.
         b.m_rect = Rect(100, 300, 190, 612);
         j.rotation = 0;
     },
     kModulesPlain + "?53&0,21,651,30,15,74\r\n?53&1,20,651,30,0,22\r\n", After(2, 0, 0, 2, 0)},
    {"SSCC printer counter writes no readable line", 14, 0,
     [](CBarCode& b, Job& j) {
         Sscc(b, j);
         // A printer clock value is made inside the printer, so the stream ends with the ?48&
         // field and has no second one for the digits. The bars are still shortened from 90 to 74.
         b.m_nDataKind = DATA_PRINTER_CLOCK;
     },
     kModulesPlain + "?20&2,1\r\n?48&2,2,116,200,1,15,74,0\r\n", After(0, 0, 1, 0, 0)},

    // ---- not printable: nothing written, the numbers of stored fixed data
    // still advance
    {"not printable 3/9 stored on 14", 14, 1,
     [](CBarCode& b, Job& j) {
         Code39Plain(b, j);
         // One field number and one record number are used, against two fields when the object is
         // printed, because no ?79& field is written. The record has to be counted since
         // WriteDownloadData writes the data of hidden objects too.
         b.m_bNotPrintable = 1;
     },
     "", After(6, 0, 0, 0, 8)},
    {"not printable SSCC stored on 14", 14, 1,
     [](CBarCode& b, Job& j) {
         Sscc(b, j);
         b.m_bNotPrintable = 1;
     },
     "", After(2, 0, 0, 0, 2)},
    {"not printable variable", 14, 0,
     [](CBarCode& b, Job&) {
         b.m_nDataKind = DATA_VARIABLE;
         // Variable data has no stored record, so here a hidden object leaves every number alone.
         b.m_bNotPrintable = 1;
     },
     "", After(0, 0, 0, 0, 0)},
};

TEST(BarCodeCommands, GoldenStreamsOfTheDataKindsAndModels)
{
    FixedClock clock;
    for (const Golden& g : kGolden) {
        // Each row gets its own application state for its model. The download mode is set after
        // this, once the scope is in place.
        ScopedBarcodeApp app(g.model);
        theApp.m_bDownloadMode = g.download;
        auto bOwner = Barcode(0, "");
        CBarCode& b = *bOwner;
        Job job;
        g.setup(b, job);
        // Must follow the setup call, which is what chooses the starting record number.
        theApp.m_nDownloadObjectCounter = job.objectCounter;
        // Writing an SSCC sends a longer text and shorter bars than the object holds, 74 instead
        // of 90 dots, so the values from before the write are kept to show that the object does
        // not retain them.
        const std::string data = b.m_strData;
        const int readable = b.m_bReadable, height = b.m_nHeight;

        const std::string out = CaptureFileOutput([&](CPrinterPort& port) { job.Write(port, b); });
        EXPECT_EQ(out, g.expected) << g.what;
        EXPECT_EQ(job.fieldNo, g.after.fieldNo) << g.what;
        EXPECT_EQ(job.counterNo, g.after.counterNo) << g.what;
        EXPECT_EQ(job.clockNo, g.after.clockNo) << g.what;
        EXPECT_EQ(job.variableNo, g.after.variableNo) << g.what;
        EXPECT_EQ(theApp.m_nDownloadObjectCounter, g.after.objectCounter) << g.what;
        // The object is as it was.
        EXPECT_EQ(b.m_strData, data) << g.what;
        EXPECT_EQ(b.m_bReadable, readable) << g.what;
        EXPECT_EQ(b.m_nHeight, height) << g.what;
        // An SSCC counts as two outputs, bars and readable line, even in the rows where it is
        // hidden or writes only one field.
        EXPECT_EQ(b.m_nOutputCount, b.m_nSymbology == 41 ? 2 : 1) << g.what;
    }
}

TEST(BarCodeCommands, ReadableDigitShiftAndRotationCodes)
{
    struct Case {
        int orientation, rotation;
        // The command up to the semicolon. The rotation code is the first digit after ?52& and
        // goes up by one for each turn of the bars, from 3 back to 0; rotation 0 starts two steps
        // further than 180. The 16 dots for the leading digit go to x with code 1, to y with code
        // 2, and nowhere with 3 and 0.
        const char* block;
    } cases[] = {
        {0, 180, "?52&11,132,200,2,90;"},
        {1, 180, "?52&21,116,216,2,90;"},
        {2, 180, "?52&31,116,200,2,90;"},
        {3, 180, "?52&01,116,200,2,90;"},
        {0, 0, "?52&31,547,252,2,90;"},
        {1, 0, "?52&01,547,252,2,90;"},
        {2, 0, "?52&11,563,252,2,90;"},
        {3, 0, "?52&21,547,268,2,90;"},
    };
    for (const Case& c : cases) {
        ScopedBarcodeApp app(14);
        auto bOwner = Barcode(2, kEan13);
        CBarCode& b = *bOwner;
        b.m_nOrientation = c.orientation;
        Job job;
        job.rotation = c.rotation;
        EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { job.Write(port, b); }),
                  kModules + c.block + kEan13 + "\r\n")
            << c.orientation << " " << c.rotation;
        // Without the readable digits nothing moves.
        b.m_bReadable = 0;
        const std::string plain = CaptureFileOutput([&](CPrinterPort& port) { job.Write(port, b); });
        // Only the position is searched for, as the rotation code differs from case to case.
        EXPECT_EQ(plain.find(c.rotation ? "116,200" : "547,252") != std::string::npos, true) << plain;
    }
}

TEST(BarCodeCommands, LongDataTextsMakeWholeCommands)
{
    ScopedBarcodeApp app(14);
    // 399 characters in one field: the command has to go out complete, in a single line with one
    // line end.
    auto bOwner = Barcode(14, std::string(99, 'X') + std::string(300, '7'));
        CBarCode& b = *bOwner;
    Job job;
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { job.Write(port, b); }),
              kModules + "?52&11,116,200,14,90;" + std::string(99, 'X') + std::string(300, '7') + "\r\n");
    // A NUL inside the data would end the line early: it is left out.
    b.m_strData = std::string("AB\0C", 4);
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { job.Write(port, b); }),
              kModules + "?52&11,116,200,14,90;ABC\r\n");
}

TEST(BarCodeCommands, SetupCommands)
{
    ScopedBarcodeApp app(14);
    auto bOwner = Barcode(6, "A");
        CBarCode& b = *bOwner;
    // Three different values, none of them a default, show which member each of the commands
    // takes.
    b.m_nWide = 16;
    b.m_nNarrow = 5;
    b.m_nExp = 9;
    b.m_bReadable = 0;
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { EXPECT_EQ(b.WriteSetupCommands(port), -1); }),
              Lines({"?09&16", "?10&5", "?11&9", "?13&3"}));
    // A hidden barcode writes no module parameters here, unlike WriteVariableData in the next
    // test, which still sends them.
    b.m_bNotPrintable = 1;
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { b.WriteSetupCommands(port); }), "");
}

TEST(BarCodeCommands, PerLabelValuesOfSoftwareCountersAndPcClocks)
{
    ScopedBarcodeApp app(14);
    FixedClock clock;
    auto counterOwner = Barcode(6, "");
        CBarCode& counter = *counterOwner;
    counter.m_nDataKind = DATA_SOFTWARE_COUNTER;
    counter.m_strSwStart = "99999999";
    counter.m_nSwDigits = 9;
    // Loads the running value from the start setting; the writes below show that running value and
    // not m_strSwStart.
    counter.ResetCounter();
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { EXPECT_EQ(counter.WriteVariableData(port, 0), -1); }),
              kModules + "?25&0099999999\r\n");
    EXPECT_EQ(counter.m_strFieldValue, "0099999999");
    // Writing does not advance the counter, this call does: 99999999 becomes 100000000, shown with
    // 9 + 1 digits as 0100000000.
    counter.StepCounter();
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { counter.WriteStoredFieldData(port, 0, 3); }),
              kModules + "?A5&03,0100000000\r\n");
    EXPECT_EQ(counter.m_strFieldValue, "0100000000");

    // Not printable: the module parameters only.
    counter.m_bNotPrintable = 1;
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { counter.WriteVariableData(port, 0); }), kModules);

    auto timeOwner = Barcode(6, "");
        CBarCode& time = *timeOwner;
    time.m_nDataKind = DATA_PC_TIME;
    time.m_nPcClockFormat = 1;
    time.m_bReadable = 0;
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { time.WriteVariableData(port, 0); }),
              kModulesPlain + "?25&02:05 PM\r\n");
    // The last argument is the field number, written with at least two digits: 3 became 03 above,
    // 12 stays 12.
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) { time.WriteStoredFieldData(port, 0, 12); }),
              kModulesPlain + "?A5&12,02:05 PM\r\n");

    // Other kinds write nothing per label.
    for (int kind : {0, 1, 2, 3, 6}) {
        auto otherOwner = Barcode(6, "ABC");
        CBarCode& other = *otherOwner;
        other.m_nDataKind = kind;
        EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) {
                      EXPECT_EQ(other.WriteVariableData(port, 0), -1);
                      EXPECT_EQ(other.WriteStoredFieldData(port, 0, 1), -1);
                  }),
                  "")
            << kind;
    }
}

TEST(BarCodeCommands, StoredDataRecords)
{
    ScopedBarcodeApp app(14);
    // The records are numbered from this counter in the order of the calls, as the ?78& fields of
    // a stored format are. Both passes must count the same objects, or a field would refer to the
    // text of another one.
    theApp.m_nDownloadObjectCounter = 7;
    auto bOwner = Barcode(6, "ABC");
        CBarCode& b = *bOwner;
    auto hiddenOwner = Barcode(6, "X-1");
        CBarCode& hidden = *hiddenOwner;
    // A hidden object still writes its record and takes number 08, in step with the number
    // WritePrintCommands uses up for it.
    hidden.m_bNotPrintable = 1;
    EXPECT_EQ(CaptureFileOutput([&](CPrinterPort& port) {
                  b.WriteDownloadData(port);
                  hidden.WriteDownloadData(port);
              }),
              Lines({"?73&07;ABC", "?73&08;X-1"}));
    EXPECT_EQ(theApp.m_nDownloadObjectCounter, 9);
}

} // namespace
