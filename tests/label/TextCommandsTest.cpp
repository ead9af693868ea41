// The printer commands of the printer-font text and its software counter:
// position, orientation, font codes and magnifications, every data kind by
// model group in printed and stored form, the per-label values, and the
// software counter's arithmetic.
#include "app/VelkApp.h"
#include "label/Text.h"
#include "port/PrinterPort.h"
#include "tests/support/FakeClock.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using velk::Rect;

// Runs each test from the application's constructor values, with a fixed clock and a folder of its
// own. theApp is shared by the whole program, so it is reset before and after; a model or download
// mode left behind would change the commands of the next test.
class TextCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp.ResetToConstructorValues();
        clock.SetLocalTime(velk::test::FixedLocalTime());   // 5 March 2024, 14:05:09
        velk::SetClock(&clock);
        folder = velk::test::NewTempFolder("text");
    }
    void TearDown() override
    {
        // The clock is a member of this fixture, so the pointer to it has to be withdrawn before
        // the fixture is destroyed.
        velk::SetClock(nullptr);
        theApp.ResetToConstructorValues();
    }

    // What the calls write through a file channel.
    std::string Capture(const std::function<void(CPrinterPort&)>& calls)
    {
        // Each call opens a port of its own on a newly numbered document, so one test can capture
        // several times without mixing the outputs.
        CPrinterPort port;
        PortOpenParams p;
        p.deviceName = "FILE";
        p.documentPath = folder + "/t" + std::to_string(++files) + ".vlk";
        p.unattended = true;
        EXPECT_TRUE(port.Open(p));
        calls(port);
        // Closed before reading, so that the file is complete. The output lies beside the
        // document, with .out in place of .vlk.
        port.Close();
        return velk::test::ReadFile(folder + "/t" + std::to_string(files) + ".out");
    }

    // A text "AB" at (141, 61)-(200, 100) in font 2, magnifications 1, 1.
    static std::unique_ptr<CText> Text(int kind = DATA_FIXED)
    {
        auto t = std::make_unique<CText>(1);
        t->m_strData = "AB";
        t->m_rect = Rect(141, 61, 200, 100);
        t->m_nFont = 2;
        t->m_nBaseExp = 1;
        t->m_nHeightExp = 1;
        t->m_nDataKind = kind;
        // The letter shows up in field commands such as ?53&B,4 and ?72&B,4; models 1 and 2 leave
        // it out of ?53.
        t->m_cFieldLetter = 'B';
        return t;
    }

    // The running numbers of a label, which WritePrintCommands takes by reference and moves on.
    // Field and variable start at different values above zero, so the output shows which one was
    // used: a variable text writes 4 and leaves 5 and 3.
    struct Numbers {
        int field = 4, counter = 0, clock = 0, var = 2;
    };
    // The label geometry of the tests: horizontal base 7, vertical base
    // -41, last column 399, last row 319, maximum print width 448.
    std::string Write(CText& t, Numbers& n, int rotation = 180, int headLeft = 0, int alignment = 0)
    {
        // The numbers are captured by reference, so the caller sees them advanced. The expected
        // result of -1 is checked here for the tests that write through this helper.
        return Capture([&](CPrinterPort& port) {
            EXPECT_EQ(t.WritePrintCommands(port, n.field, n.counter, n.clock, 7, -41, alignment, 448, 1999, 399, 319,
                                           rotation, headLeft, n.var),
                      -1);
        });
    }
    std::string Write(CText& t)
    {
        // Fresh numbers on each call, so a field written this way always has number 4 and the
        // caller can't see the counts move.
        Numbers n;
        return Write(t, n);
    }

    velk::FakeClock clock;
    std::string folder;
    int files = 0;
};

TEST_F(TextCommands, TheWorkedExamples)
{
    // AB in font 9, orientation 0, magnifications 2 and 3, the label turned,
    // at left 141 and top 61, horizontal base 10, vertical base -41.
    for (int model : {5, 12}) {
        theApp.m_printer.Model = model;
        auto tHolder = Text();
        CText& t = *tHolder;
        t.m_nFont = 9;
        t.m_nBaseExp = 2;
        t.m_nHeightExp = 3;
        int field = 0, counter = 0, clockNo = 0, var = 0;
        std::string written = Capture([&](CPrinterPort& port) {
            // Expected y is 61 - 41 = 20. The magnifications 2 and 3 go out joined as 23, and font
            // 9 as code 17.
            t.WritePrintCommands(port, field, counter, clockNo, 10, -41, 0, 320, 4094, 299, 319, 180, 0, var);
        });
        // Code 12 scales x to its head: trunc(151 x 0.125 x 7.52) = 141.
        EXPECT_EQ(written, model == 5 ? "?52&10,151,20,17,23;AB\r\n" : "?52&10,141,20,17,23;AB\r\n");
        EXPECT_EQ(t.m_nOutputCount, 1);
        EXPECT_EQ(t.m_strFieldValue, "AB");
        // A fixed text printed directly takes no field number.
        EXPECT_EQ(field, 0);
    }
}

TEST_F(TextCommands, PositionByRotationHeadSideAndAlignment)
{
    // This model does not scale x to its head, so the expected columns are the plain sums.
    theApp.m_printer.Model = 16;
    struct Case {
        int rotation, headLeft, alignment, orientation;
        const char* line;
    };
    // Orientations 0 to 3 go out as 10, 20, 30 and 00 at rotation 180, and half a turn further, as
    // 30, 00, 10 and 20, at rotation 0. Alignment 1 moves the anchor to the opposite edge only
    // where the code is 30, which changes x, or 00, which changes y. First row: 141 + 7 = 148 and
    // 61 - 41 = 20. At rotation 0 with the head on the left, x is measured from the last column
    // 399 instead of the print width 448.
    const Case cases[] = {
        {180, 0, 0, 0, "?52&10,148,20,2,11;AB"},   // left + 7, top - 41
        {180, 1, 0, 0, "?52&10,100,20,2,11;AB"},   // left - 41
        {180, 0, 0, 2, "?52&30,148,20,2,11;AB"},
        {180, 0, 1, 2, "?52&30,206,20,2,11;AB"},   // home: right + 7 - 1
        {180, 1, 1, 2, "?52&30,158,20,2,11;AB"},   // home: right - 42
        {180, 0, 1, 3, "?52&00,148,58,2,11;AB"},   // home: bottom - 41 - 1
        {180, 0, 1, 1, "?52&20,148,20,2,11;AB"},
        {0, 0, 0, 0, "?52&30,289,261,2,11;AB"},    // 448 - right + 41, 319 - bottom + 42
        {0, 1, 0, 0, "?52&30,241,261,2,11;AB"},    // 399 - right + 42
        {0, 0, 1, 0, "?52&30,347,261,2,11;AB"},    // home: 448 - left + 40
        {0, 1, 1, 0, "?52&30,299,261,2,11;AB"},    // home: 399 - left + 41
        {0, 0, 1, 1, "?52&00,289,299,2,11;AB"},    // home: 319 - top + 41
        {0, 0, 0, 2, "?52&10,289,261,2,11;AB"},
        {0, 0, 1, 3, "?52&20,289,261,2,11;AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto tHolder = Text();
        CText& t = *tHolder;
        t.m_nOrientation = c.orientation;
        Numbers n;
        EXPECT_EQ(Write(t, n, c.rotation, c.headLeft, c.alignment), std::string(c.line) + "\r\n");
    }
}

TEST_F(TextCommands, FontCodesAndMagnifications)
{
    struct Case {
        int model, font, inverse, oldAddon, baseExp, heightExp, kind;
        const char* line;
    };
    // Inverse mostly adds 8 to the code: font 2 gives 10, and font 11 with the old add-on fonts
    // gives 32 + 8 = 40. With the newer ones font 11 inverse has a code of its own, 144. The same
    // code can come from different settings: 16 is plain font 8 on model 16, but inverse font 8 on
    // model 2.
    const Case cases[] = {
        {16, 2, 1, 0, 1, 1, DATA_FIXED, "?52&10,148,20,10,11;AB"},
        {16, 8, 0, 0, 1, 1, DATA_FIXED, "?52&10,148,20,16,11;AB"},
        {16, 10, 1, 0, 1, 1, DATA_FIXED, "?52&10,148,20,26,11;AB"},
        {16, 11, 0, 0, 1, 1, DATA_FIXED, "?52&10,148,20,32,11;AB"},
        {16, 11, 1, 0, 1, 1, DATA_FIXED, "?52&10,148,20,144,11;AB"},
        {16, 11, 1, 1, 1, 1, DATA_FIXED, "?52&10,148,20,40,11;AB"},
        {16, 18, 0, 1, 1, 1, DATA_FIXED, "?52&10,148,20,39,11;AB"},
        {16, 19, 0, 1, 1, 1, DATA_FIXED, "?52&10,148,20,48,11;AB"},
        {16, 22, 0, 1, 1, 1, DATA_FIXED, "?52&10,148,20,51,11;AB"},
        {16, 23, 0, 1, 1, 1, DATA_FIXED, "?52&10,148,20,23,11;AB"},
        {16, 23, 0, 0, 1, 1, DATA_FIXED, "?52&10,148,20,44,11;AB"},
        {16, 122, 0, 0, 1, 1, DATA_FIXED, "?52&10,148,20,143,11;AB"},
        // Codes 1 and 2 take the font number itself, but not for a software counter.
        {2, 8, 0, 0, 1, 1, DATA_FIXED, "?52&10,148,20,8,11;AB"},
        {2, 8, 1, 0, 1, 1, DATA_FIXED, "?52&10,148,20,16,11;AB"},
        {2, 8, 0, 0, 1, 1, DATA_SOFTWARE_COUNTER, "?53&4,10,148,20,16,11"},
        {2, 8, 0, 0, 1, 1, DATA_VARIABLE, "?53&4,10,148,20,8,11"},
        {5, 8, 0, 0, 1, 1, DATA_FIXED, "?52&10,148,20,16,11;AB"},
        {5, 8, 0, 0, 1, 1, DATA_SOFTWARE_COUNTER, "?53&B,4,10,148,20,16,11"},
        // The TITLE font keeps its magnifications doubled on the TITLE models.
        {5, 6, 0, 0, 4, 6, DATA_FIXED, "?52&10,148,20,6,23;AB"},
        {3, 6, 0, 0, 4, 6, DATA_FIXED, "?52&10,148,20,6,46;AB"},
        {16, 5, 0, 0, 9, 7, DATA_FIXED, "?52&10,148,20,5,97;AB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        theApp.m_printer.Model = c.model;
        // Set for each row, because the value is global and would otherwise carry over from the
        // row before.
        theApp.m_printer.OldAddonFonts = c.oldAddon;
        auto tHolder = Text(c.kind);
        CText& t = *tHolder;
        t.m_nFont = c.font;
        t.m_bInverse = c.inverse;
        t.m_nBaseExp = c.baseExp;
        t.m_nHeightExp = c.heightExp;
        EXPECT_EQ(Write(t), std::string(c.line) + "\r\n");
    }
}

TEST_F(TextCommands, CommandsByKindAndModel)
{
    // A row names only what differs from the fixed text AB: setUp changes a fresh text, then the
    // commands and the running numbers are compared.
    struct Case {
        const char* what;
        int model;
        bool download;
        std::function<void(CText&)> setUp;
        std::string lines;
        Numbers after;      // the running numbers afterwards (before: field 4, counter 0, clock 0, variable 2)
        int storedAfter;    // the download object counter afterwards (before: 7)
    };
    // The inner function captures k by value, since it is called after the outer one has returned.
    auto kind = [](int k) { return [k](CText& t) { t.m_nDataKind = k; }; };
    // Format 0 is a plain number; 1 and 2 also store the fixed text. In ?18 the start 7 is filled
    // to five places, one more than digits, followed by maximum 999 and minimum 1, with the
    // increment 3 last. Model 9 leaves both limits out, and model 1 writes no definition at all,
    // only the ?83 lines.
    auto counter = [](int format) {
        return [format](CText& t) {
            t.m_nDataKind = DATA_PRINTER_COUNTER;
            t.m_counter.start = "7";
            t.m_counter.minimum = "1";
            t.m_counter.maximum = "999";
            t.m_counter.increment = "3";
            t.m_counter.digits = 4;
            t.m_counter.direction = 1;
            t.m_counter.repeat = 2;
            t.m_counter.format = format;
            t.m_counter.fixedText = "NR";
        };
    };
    // The format is not sent as it stands: 8 ends the ?48 line with 6, 4 with 1 and 7 with 5.
    auto clockFormat = [](int format) {
        return [format](CText& t) {
            t.m_nDataKind = DATA_PRINTER_CLOCK;
            t.m_nPrinterClockFormat = format;
        };
    };
    // Model 12 scales x here too: trunc(148 x 0.125 x 7.52) = 139. In download mode a fixed text
    // becomes a stored field, which uses up field number 4 and download number 7, so the counts
    // end at 5 and 8. Model 2 ignores the mode and prints directly. A counter uses a download
    // number only when it has a fixed text to store: ?82 ends with 7 and ?73&07 follows.
    const Case cases[] = {
        {"fixed, printed", 12, false, kind(DATA_FIXED), "?52&10,139,20,2,11;AB\r\n", {4, 0, 0, 2}, 7},
        {"fixed, stored", 12, true, kind(DATA_FIXED), "?72&B,4,1,139,20,2,11,7;AB\r\n", {5, 0, 0, 2}, 8},
        {"fixed, stored on code 2", 2, true, kind(DATA_FIXED), "?52&10,148,20,2,11;AB\r\n", {4, 0, 0, 2}, 7},
        {"currency, printed", 16, false,
         [](CText& t) {
             t.m_nDataKind = DATA_CURRENCY;
             t.m_strData = "100";
             // 100 / 1.95583 is 51.129..., written with two decimals as 51.13.
             t.m_nEuroDirection = 1;   // DEM to EUR: 100 / 1.95583
         },
         "?52&10,148,20,2,11;51.13\r\n", {4, 0, 0, 2}, 7},
        {"special date, stored", 16, true,
         [](CText& t) {
             t.m_nDataKind = DATA_SPECIAL;
             // Format 0 gives day, month and a two-digit year, taken from the fixed clock as
             // 05-03-24.
             t.m_nSpecialFormat = 0;
         },
         "?72&B,4,1,148,20,2,11,7;05-03-24\r\n", {5, 0, 0, 2}, 8},
        {"variable", 16, false, kind(DATA_VARIABLE), "?53&B,4,10,148,20,2,11\r\n", {5, 0, 0, 3}, 7},
        {"PC time stored", 16, true, kind(DATA_PC_TIME), "?53&B,4,10,148,20,2,11\r\n", {5, 0, 0, 3}, 7},
        {"variable on code 1", 1, false, kind(DATA_VARIABLE), "?53&4,10,148,20,2,11\r\n", {5, 0, 0, 3}, 7},
        {"counter, numeric", 16, false, counter(0),
         "?18&0,00007,999,1,2,2,3\r\n?82&0,0,148,20,1,2,11,0,0,7\r\n?83&0,0,1\r\n?83&1,0,1\r\n", {4, 1, 0, 2}, 7},
        {"counter with prefix", 16, false, counter(1),
         "?18&0,00007,999,1,2,2,3\r\n?82&0,0,148,20,1,2,11,0,1,7\r\n?73&07;NR\r\n?83&0,0,1\r\n?83&1,0,1\r\n",
         {4, 1, 0, 2}, 8},
        {"counter without limits", 9, false, counter(2),
         "?18&0,00007,2,2,3\r\n?82&0,0,148,20,1,2,11,0,2,7\r\n?73&07;NR\r\n?83&0,0,1\r\n?83&1,0,1\r\n",
         {4, 1, 0, 2}, 8},
        {"counter on code 1", 1, false, counter(1), "?83&0,0,1\r\n?83&1,0,1\r\n", {4, 1, 0, 2}, 7},
        {"counter longer than its digits", 16, false,
         [&](CText& t) {
             // The common setup comes first because it sets the start as well. A start of seven
             // digits is wider than the five places and goes out uncut.
             counter(0)(t);
             t.m_counter.start = "1234567";
         },
         "?18&0,1234567,999,1,2,2,3\r\n?82&0,0,148,20,1,2,11,0,0,7\r\n?83&0,0,1\r\n?83&1,0,1\r\n", {4, 1, 0, 2}, 7},
        {"clock, date and time", 16, false, clockFormat(8), "?20&2,1\r\n?48&2,0,148,20,1,2,11,6\r\n", {4, 0, 1, 2}, 7},
        {"clock, hours and minutes", 16, false, clockFormat(4), "?20&2,1\r\n?48&2,1,148,20,1,2,11,1\r\n",
         {4, 0, 1, 2}, 7},
        {"clock, year first", 16, false, clockFormat(7), "?20&2,1\r\n?48&2,0,148,20,1,2,11,5\r\n", {4, 0, 1, 2}, 7},
        {"clock on code 1", 1, false, clockFormat(0), "?20&2,1\r\n", {4, 0, 1, 2}, 7},
        {"expiry date", 16, false,
         [](CText& t) {
             t.m_nDataKind = DATA_EXPIRY_DATE;
             // The command carries the number of days as given, not a finished date. It takes a
             // field number but no variable index.
             t.m_nExpiryDays = 30;
         },
         "?75&B,4,1,148,20,2,11,30\r\n", {5, 0, 0, 2}, 7},
        {"expiry date on code 2", 2, false, kind(DATA_EXPIRY_DATE), "", {4, 0, 0, 2}, 7},
        // Not printable: kinds 0, 1 and 8 keep their numbering, the others do nothing.
        {"fixed, stored, not printable", 16, true,
         [](CText& t) { t.m_bNotPrintable = 1; }, "", {5, 0, 0, 2}, 8},
        {"variable, not printable", 16, false,
         [](CText& t) {
             // Unlike the hidden fixed text above, a hidden variable gives up its place: field
             // stays 4 and variable stays 2.
             t.m_nDataKind = DATA_VARIABLE;
             t.m_bNotPrintable = 1;
         },
         "", {4, 0, 0, 2}, 7},
        {"counter, not printable", 16, false,
         [&](CText& t) {
             // Even with a fixed text to store, a hidden counter leaves both the counter number
             // and the download number alone.
             counter(1)(t);
             t.m_bNotPrintable = 1;
         },
         "", {4, 0, 0, 2}, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        theApp.m_printer.Model = c.model;
        theApp.m_bDownloadMode = c.download;
        // Global and moved on by some rows, so each row has to start from 7 again.
        theApp.m_nDownloadObjectCounter = 7;
        auto tHolder = Text();
        CText& t = *tHolder;
        c.setUp(t);
        // Positions are worked out for the label while writing; the object's own rectangle must
        // come through unchanged, or a second label would be placed differently.
        const Rect before = t.m_rect;
        Numbers n;
        EXPECT_EQ(Write(t, n), c.lines);
        EXPECT_EQ(n.field, c.after.field);
        EXPECT_EQ(n.counter, c.after.counter);
        EXPECT_EQ(n.clock, c.after.clock);
        EXPECT_EQ(n.var, c.after.var);
        EXPECT_EQ(theApp.m_nDownloadObjectCounter, c.storedAfter);
        // The count goes up even in rows that write nothing, such as the hidden texts.
        EXPECT_EQ(t.m_nOutputCount, 1);
        EXPECT_EQ(t.m_rect, before);
    }
}

TEST_F(TextCommands, VariableFieldsTakeTheirIndexesInOrder)
{
    theApp.m_printer.Model = 16;
    auto firstHolder = Text(DATA_VARIABLE);
    CText& first = *firstHolder;
    auto secondHolder = Text(DATA_VARIABLE);
    CText& second = *secondHolder;
    Numbers n;
    // Both texts share one set of numbers. Each notes the variable index as it stood before its
    // own step, so the first keeps 0 and the second 1, and the totals end at 2.
    n.field = 0;
    n.var = 0;
    Write(first, n);
    Write(second, n);
    EXPECT_EQ(first.m_nVarIndex, 0);
    EXPECT_EQ(second.m_nVarIndex, 1);
    EXPECT_EQ(n.field, 2);
    EXPECT_EQ(n.var, 2);
}

TEST_F(TextCommands, TextsGoOutWholeWithoutLineBreaksAndInThePrintersCoding)
{
    theApp.m_printer.Model = 16;
    auto tHolder = Text();
    CText& t = *tHolder;
    // If the CR LF were sent, the command would end there and the rest would begin a line of its
    // own that reads as another command. The 300 letters show that long data is not cut.
    t.m_strData = std::string(300, 'X') + "\r\n?14&9\xC4";   // A-umlaut is 142 in the printer's coding
    const std::string kept = t.m_strData;
    EXPECT_EQ(Write(t), "?52&10,148,20,2,11;" + std::string(300, 'X') + "?14&9\x8E\r\n");
    // Line breaks are removed and characters recoded on the way out only; the object keeps its
    // data as entered.
    EXPECT_EQ(t.m_strData, kept);
    // A NUL is removed too: what follows it is printed.
    t.m_strData = std::string("AB\0CD", 5);
    const std::string withNul = Write(t);
    // Compared from the semicolon on, since only the text matters here and not its position.
    EXPECT_EQ(withNul.substr(withNul.find(';')), ";ABCD\r\n");

    // The writes before this ran with the mode off and used no download number, so the counter's
    // fixed text is stored under 00.
    theApp.m_bDownloadMode = 1;
    auto counterHolder = Text(DATA_PRINTER_COUNTER);
    CText& counter = *counterHolder;
    counter.m_counter.format = 1;
    counter.m_counter.fixedText = "N\nR";
    EXPECT_NE(Write(counter).find("?73&00;NR\r\n"), std::string::npos);
    // The counter's values of the definition lose their line breaks and NULs.
    counter.m_counter.start = std::string("1\r\n2\0", 5);
    counter.m_counter.increment = "\n1";
    const std::string defined = Write(counter);
    // Takes out the ?18 line up to its first CR. Had the break inside the start value survived,
    // the line would stop after the 1 and the 12 could not be found.
    const size_t at = defined.find("?18&");
    ASSERT_NE(at, std::string::npos);
    const std::string line = defined.substr(at, defined.find('\r', at) - at);
    EXPECT_NE(line.find("12,"), std::string::npos) << line;
    // The increment is the last value of the line, so a cleaned "\n1" leaves 1 at its end.
    EXPECT_EQ(line.back(), '1') << line;
    EXPECT_EQ(defined.find('\0'), std::string::npos);
}

TEST_F(TextCommands, StoredTextsForDownload)
{
    theApp.m_printer.Model = 12;
    theApp.m_nDownloadObjectCounter = 7;
    auto tHolder = Text(DATA_PRINTER_COUNTER);
    CText& t = *tHolder;   // the kind does not matter
    t.m_strData = "Lot\xC4";
    auto hiddenHolder = Text();
    CText& hidden = *hiddenHolder;
    // The hidden text writes nothing but still uses up number 8, so the third call stores under 09
    // and the count ends at 10. The numbers of the later texts thus don't depend on whether an
    // earlier one is printable.
    hidden.m_bNotPrintable = 1;
    std::string written = Capture([&](CPrinterPort& port) {
        t.WriteDownloadData(port);
        hidden.WriteDownloadData(port);
        t.WriteDownloadData(port);
    });
    EXPECT_EQ(written, "?73&07;Lot\x8E\r\n?73&09;Lot\x8E\r\n");
    EXPECT_EQ(theApp.m_nDownloadObjectCounter, 10);
}

// A software counter started for a job.
std::unique_ptr<CText> SoftwareCounter(const std::string& start, const std::string& step, int direction, int digits,
                                       int combination = 0, const std::string& letters = "A", int letterDirection = 0)
{
    auto holder = std::make_unique<CText>(1);
    CText& t = *holder;
    t.m_nDataKind = DATA_SOFTWARE_COUNTER;
    t.m_strSwStart = start;
    t.m_strSwIncrement = step;
    t.m_nSwDirection = direction;
    // The object holds one less than the digits shown: a counter of nine digits is set to 8.
    t.m_nSwDigits = digits - 1;
    t.m_nSwRepeat = 1;
    t.m_nSwCombination = combination;
    t.m_strSwLetters = letters;
    t.m_nSwLetterRepeat = 1;
    t.m_nSwLetterDirection = letterDirection;
    // Comes last, because the reset loads the start values and repeats set above. A caller that
    // changes a repeat afterwards has to reset again.
    t.ResetCounter();
    return holder;
}

// Goes through a job label by label: work out the value, note it, then step. As the step follows
// the reading, the first entry is the start value itself.
std::vector<std::string> Values(CText& t, int labels)
{
    std::vector<std::string> values;
    for (int i = 0; i < labels; ++i) {
        t.RefreshGeneratedValue();
        values.push_back(t.m_strFieldValue);
        t.StepCounter();
    }
    return values;
}

TEST_F(TextCommands, SoftwareCounterArithmetic)
{
    using V = std::vector<std::string>;
    struct Case {
        const char* what;
        std::unique_ptr<CText> counter;
        V values;
    };
    // Digits limit what is shown, not the value: 99999999 + 1 in eight places reads 00000000. With
    // both halves stepped, 90123456 + 11111111 passes 10^8 and leaves 01234567, and the carry
    // makes the upper half 12345678 + 11111111 + 1 = 23456790. A step of 100000000 has only an
    // upper half. The letter rows stop the number with direction 2; combination 1 shows letters
    // alone, 2 puts them after the number and 3 before it.
    Case cases[] = {
        {"carry into the upper half", SoftwareCounter("99999999", "1", 0, 9), {"099999999", "100000000", "100000001"}},
        {"the carry cut to 8 digits", SoftwareCounter("99999999", "1", 0, 8), {"99999999", "00000000", "00000001"}},
        {"borrow from the upper half", SoftwareCounter("100000000", "1", 1, 9), {"100000000", "099999999"}},
        {"borrow below zero wraps", SoftwareCounter("0", "1", 1, 16), {"0000000000000000", "9999999999999999"}},
        {"16 digits wrap", SoftwareCounter("9999999999999999", "1", 0, 16), {"9999999999999999", "0000000000000000"}},
        {"a step of more than 8 digits", SoftwareCounter("1", "100000000", 0, 10), {"0000000001", "0100000001"}},
        {"both halves stepped", SoftwareCounter("1234567890123456", "1111111111111111", 0, 16),
         {"1234567890123456", "2345679001234567", "3456790112345678"}},
        {"stopped", SoftwareCounter("5", "1", 2, 3), {"005", "005"}},
        {"not a number reads as 0", SoftwareCounter("abc", "x", 0, 2), {"00", "00"}},
        {"letters up", SoftwareCounter("1", "1", 2, 1, 1, "AZ"), {"AZ", "BA", "BB"}},
        {"letters wrap", SoftwareCounter("1", "1", 2, 1, 1, "ZZ"), {"ZZ", "AA"}},
        {"letters down", SoftwareCounter("1", "1", 2, 1, 1, "BA", 1), {"BA", "AZ", "AY"}},
        {"a letter down wraps", SoftwareCounter("1", "1", 2, 1, 1, "A", 1), {"A", "Z"}},
        {"letters stopped", SoftwareCounter("1", "1", 2, 1, 1, "AZ", 2), {"AZ", "AZ"}},
        {"number then letters", SoftwareCounter("8", "1", 0, 2, 2, "AY"), {"08AY", "09AZ", "10BA"}},
        {"letters then number", SoftwareCounter("8", "1", 0, 2, 3, "AY"), {"AY08", "AZ09", "BA10"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected list also sets how many labels are run.
        EXPECT_EQ(Values(*c.counter, static_cast<int>(c.values.size())), c.values);
    }
}

TEST_F(TextCommands, SoftwareCounterRepeatsAndRestarts)
{
    auto tHolder = SoftwareCounter("1", "2", 0, 1, 2, "A");
    CText& t = *tHolder;
    t.m_nSwRepeat = 2;
    t.m_nSwLetterRepeat = 3;
    // The helper has already reset the counter with repeats of 1, so the new repeats take effect
    // only after this second reset.
    t.ResetCounter();
    // The number moves by 2 after every two labels: 1, 1, 3, 3, 5, 5, 7. The letter moves after
    // every three: A, A, A, B, B, B, C. The two countdowns run independently of each other.
    EXPECT_EQ(Values(t, 7), (std::vector<std::string>{"1A", "1A", "3A", "3B", "5B", "5B", "7C"}));
    // A new job starts again from the start.
    t.ResetCounter();
    EXPECT_EQ(Values(t, 1), std::vector<std::string>{"1A"});
}

TEST_F(TextCommands, PerLabelValues)
{
    theApp.m_printer.Model = 16;
    auto counterHolder = SoftwareCounter("99999999", "1", 0, 9);
    CText& counter = *counterHolder;
    auto hiddenHolder = SoftwareCounter("5", "1", 0, 2);
    CText& hidden = *hiddenHolder;
    hidden.m_bNotPrintable = 1;
    // Start letters with a line break inside; they must go out as AB on one line.
    auto lettersHolder = SoftwareCounter("1", "1", 0, 1, 1, "A\r\nB");
    CText& letters = *lettersHolder;
    CText time(1);
    time.m_nDataKind = DATA_PC_TIME;
    time.m_nPcClockFormat = 1;
    auto fixedHolder = Text();
    CText& fixed = *fixedHolder;
    std::string written = Capture([&](CPrinterPort& port) {
        counter.WriteVariableData(port, 0);
        // Sending a value does not step the counter. Only this call does, which is why the next
        // two writes both carry 100000000.
        counter.StepCounter();
        counter.WriteVariableData(port, 0);
        // A stored field is addressed by its number in two digits, so 3 becomes 03.
        counter.WriteStoredFieldData(port, 0, 3);
        hidden.WriteVariableData(port, 0);
        letters.WriteVariableData(port, 0);
        time.WriteVariableData(port, 0);
        time.WriteStoredFieldData(port, 0, 12);
        // A fixed text has no value that changes from label to label, so these two calls add
        // nothing to the output.
        fixed.WriteVariableData(port, 0);
        fixed.WriteStoredFieldData(port, 0, 1);
    });
    EXPECT_EQ(written, "?25&099999999\r\n?25&100000000\r\n?A5&03,100000000\r\n?25&AB\r\n?25&02:05 PM\r\n"
                       "?A5&12,02:05 PM\r\n");
    EXPECT_EQ(hidden.m_strFieldValue, "05");   // computed, not sent
}

TEST_F(TextCommands, PcClockFormats)
{
    struct Case {
        int model, font, format;
        const char* value;
    };
    // Formats 1 and 3 use the 12-hour clock, 2 and 3 add the seconds. Font 6 gets * in place of
    // the colon on model 16, while model 3 keeps the colon.
    const Case cases[] = {
        {16, 2, 0, "14:05"},     {16, 2, 1, "02:05 PM"},    {16, 2, 2, "14:05:09"}, {16, 2, 3, "02:05:09 PM"},
        {16, 6, 2, "14*05*09"},  {16, 6, 3, "02*05*09 PM"}, {3, 6, 2, "14:05:09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        theApp.m_printer.Model = c.model;
        CText t(1);
        t.m_nDataKind = DATA_PC_TIME;
        t.m_nFont = c.font;
        t.m_nPcClockFormat = c.format;
        // Works out the value from the fixed clock, 14:05:09, without a port.
        t.RefreshGeneratedValue();
        EXPECT_EQ(t.m_strFieldValue, c.value);
    }
}

} // namespace
