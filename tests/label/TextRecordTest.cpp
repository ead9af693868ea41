// The record of a printer-font text in the label file, in every version.
#include "label/ObjectArchive.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "tests/support/FakeClock.h"
#include "platform/MessageService.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

namespace {

using velk::Archive;
using velk::ArchiveException;
using velk::Rect;

// Turns a hex listing into raw bytes, pairing digits in order. A character that is not a hex digit
// is skipped, so records can be spaced by item: "02 41 42" gives the three bytes 2, 65 and 66. A
// last digit without a partner is dropped, so a listing needs an even number of digits.
std::string Hex(const char* hex)
{
    std::string bytes;
    // -1 means that no first digit is waiting. The half pair survives a space, so "4 1" and "41"
    // give the same byte.
    int high = -1;
    for (const char* p = hex; *p; ++p) {
        int v;
        if (*p >= '0' && *p <= '9') v = *p - '0';
        else if (*p >= 'A' && *p <= 'F') v = *p - 'A' + 10;
        else if (*p >= 'a' && *p <= 'f') v = *p - 'a' + 10;
        else continue;
        if (high < 0) {
            high = v;
        } else {
            // For "41" this is 4 * 16 + 1 = 65. Appending one char at a time keeps zero bytes,
            // which the records are full of; building the string from a C string would stop at the
            // first one.
            bytes += static_cast<char>(high * 16 + v);
            high = -1;
        }
    }
    return bytes;
}

// A version-410 record, item by item.
const char* const kRecord410 =
    "02 41 42"                   // 1 data "AB"
    "01 00"                      // 2 orientation 1
    "07 01"                      // 3 font 7, inverse
    "02 00"                      // 4 width magnification 2
    "03 00"                      // 5 height magnification 3
    "01 00"                      // 6 variable
    "8D 00 3D 00 C8 00 64 00"    // 8 rectangle 141, 61, 200, 100
    "03 73 72 63"                // 9 source "src"
    "04 00"                      // 10 field number 4
    "07 54 45 58 54 30 30 31"    // 11 name "TEXT001"
    "00 00 01 00"                // 12 kind 0, not printable
    "01 37 01 32 03 39 39 39 01 33"   // 13 counter "7", "2", "999", "3"
    "04 00 01 00 05 00 01 00"    // 14 repeat 4, down, 6 digits, with prefix
    "02 4E 52"                   // 15 static "NR"
    "02 00"                      // 16 combination N+A
    "02 31 32 01 32"             // 17 start "12", increment "2"
    "06 00 01 00 07 00"          // 18 repeat 6, down, 8 digits
    "02 41 42"                   // 19 letters "AB"
    "08 00 02 00"                // 20 letter repeat 8, stopped
    "03 00 08 00"                // 21 PC clock 3, printer clock 8
    "02 00 1B 00 0F 27"          // 22 combination source, special 27, 9999 days
    "15 00";                     // 23 EURO direction 21

// Byte offsets of some items in kRecord410.
constexpr size_t kOrientationAt = 3, kFontAt = 5, kBaseExpAt = 7, kHeightExpAt = 9, kKindAt = 35,
                 kCounterDigitsAt = 53, kCounterFormatAt = 55, kCombinationAt = 60, kSwDigitsAt = 71,
                 kPcClockAt = 80, kPrinterClockAt = 82, kSourceAt = 84, kSpecialAt = 86, kEuroAt = 90,
                 kRecordSize = 92;

// Fixture for reading and writing CText records. Serialize takes the load version from theApp, and
// the measuring and TITLE rules depend on the printer model, so SetUp saves both before a test
// changes them and TearDown puts them back. The save version is not covered: a test that changes
// it has to reset it.
class TextRecordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole settings struct is copied, so a test may change any of its members without
        // leaking into the next test.
        m_printer = theApp.m_printer;
        m_loadVersion = theApp.m_nLoadVersion;
        m_clock.SetLocalTime(velk::test::FixedLocalTime());   // 5 March 2024, 14:05:09
        velk::SetClock(&m_clock);
        // Model code 12 has the TITLE font as font 6. The magnification limits and the COMPACT
        // measurements expected below hold for this model.
        theApp.m_printer.Model = 12;
    }
    void TearDown() override
    {
        // The clock is detached first because m_clock dies with the fixture, and the pointer given
        // to SetClock in SetUp would then dangle.
        velk::SetClock(nullptr);
        theApp.m_printer = m_printer;
        theApp.m_nLoadVersion = m_loadVersion;
    }

    // Loads one record under the given version and, on request, reports how many bytes were not
    // consumed. Zero left over shows that the reader took exactly the items of that layout. If
    // Serialize throws, the exception reaches the caller and *left keeps its old value, which is
    // why callers start it at 99.
    std::unique_ptr<CText> Read(const std::string& bytes, int version, size_t* left = nullptr)
    {
        // Has to be set before Serialize, which has no version parameter of its own.
        theApp.m_nLoadVersion = version;
        Archive ar(bytes.data(), bytes.size());
        // The default constructor leaves members such as the counter maximum empty, so a value
        // found there after loading came from Serialize and not from construction.
        auto text = std::make_unique<CText>();
        text->Serialize(ar);
        if (left)
            *left = ar.Remaining();
        return text;
    }

    PrinterSettings m_printer;
    int m_loadVersion = 0;
    velk::FakeClock m_clock;
};

// Sets the members to the values that kRecord410 encodes, in record order, so that writing the
// text must reproduce that record. ExpectFilled is the counterpart for reading; a new record item
// needs a change in all three places.
void Fill(CText& t)
{
    t.m_strData = "AB";
    t.m_nOrientation = 1;
    t.m_nFont = 7;
    t.m_bInverse = 1;
    t.m_nBaseExp = 2;
    t.m_nHeightExp = 3;
    t.m_bVariable = 1;
    t.m_rect = Rect(141, 61, 200, 100);
    t.m_strSource = "src";
    t.m_nFieldNumber = 4;
    t.m_strName = "TEXT001";
    t.m_nDataKind = DATA_FIXED;
    t.m_bNotPrintable = 1;
    t.m_counter.start = "7";
    t.m_counter.minimum = "2";
    t.m_counter.maximum = "999";
    t.m_counter.increment = "3";
    t.m_counter.repeat = 4;
    t.m_counter.direction = 1;
    // Digit counts are stored one below the real count: 5 means six digits, so start "7" shows as
    // 000007. The software counter's 7 below means eight digits in the same way.
    t.m_counter.digits = 5;
    t.m_counter.format = 1;
    t.m_counter.fixedText = "NR";
    t.m_nSwCombination = 2;
    t.m_strSwStart = "12";
    t.m_strSwIncrement = "2";
    t.m_nSwRepeat = 6;
    t.m_nSwDirection = 1;
    t.m_nSwDigits = 7;
    t.m_strSwLetters = "AB";
    t.m_nSwLetterRepeat = 8;
    t.m_nSwLetterDirection = 2;
    t.m_nPcClockFormat = 3;
    t.m_nPrinterClockFormat = 8;
    t.m_nDataSource = 2;
    t.m_nSpecialFormat = 27;
    t.m_nExpiryDays = 9999;
    t.m_nEuroDirection = 21;
}

// Checks a loaded text against the values of Fill. The EURO direction is a parameter because the
// shorter layouts do not store it: 21 is expected where the record holds it, 5 where the default
// applies.
void ExpectFilled(const CText& t, int euroDirection)
{
    EXPECT_EQ(t.m_strData, "AB");
    EXPECT_EQ(t.m_nOrientation, 1);
    EXPECT_EQ(t.m_nFont, 7);
    EXPECT_EQ(t.m_bInverse, 1);
    EXPECT_EQ(t.m_nBaseExp, 2);
    EXPECT_EQ(t.m_nHeightExp, 3);
    EXPECT_EQ(t.m_bVariable, 1);
    EXPECT_EQ(t.m_rect, Rect(141, 61, 200, 100));
    EXPECT_EQ(t.m_strSource, "src");
    EXPECT_EQ(t.m_nFieldNumber, 4);
    EXPECT_EQ(t.m_strName, "TEXT001");
    EXPECT_EQ(t.m_nDataKind, DATA_FIXED);
    EXPECT_EQ(t.m_bNotPrintable, 1);
    EXPECT_EQ(t.m_counter.start, "7");
    EXPECT_EQ(t.m_counter.minimum, "2");
    EXPECT_EQ(t.m_counter.maximum, "999");
    EXPECT_EQ(t.m_counter.increment, "3");
    EXPECT_EQ(t.m_counter.repeat, 4u);
    EXPECT_EQ(t.m_counter.direction, 1);
    EXPECT_EQ(t.m_counter.digits, 5);
    EXPECT_EQ(t.m_counter.format, 1);
    EXPECT_EQ(t.m_counter.fixedText, "NR");
    EXPECT_EQ(t.m_nSwCombination, 2);
    EXPECT_EQ(t.m_strSwStart, "12");
    EXPECT_EQ(t.m_strSwIncrement, "2");
    EXPECT_EQ(t.m_nSwRepeat, 6);
    EXPECT_EQ(t.m_nSwDirection, 1);
    EXPECT_EQ(t.m_nSwDigits, 7);
    EXPECT_EQ(t.m_strSwLetters, "AB");
    EXPECT_EQ(t.m_nSwLetterRepeat, 8);
    EXPECT_EQ(t.m_nSwLetterDirection, 2);
    EXPECT_EQ(t.m_nPcClockFormat, 3);
    EXPECT_EQ(t.m_nPrinterClockFormat, 8);
    EXPECT_EQ(t.m_nDataSource, 2);
    EXPECT_EQ(t.m_nSpecialFormat, 27);
    EXPECT_EQ(t.m_nExpiryDays, 9999);
    EXPECT_EQ(t.m_nEuroDirection, euroDirection);
    // The handle mask is not an item of the record, so loading must leave it at 0.
    EXPECT_EQ(t.m_nHandleMask, 0);
}

// The four save versions share one layout, so the same 92 bytes are expected for each of them.
TEST_F(TextRecordTest, WritesTheRecordByteForByte)
{
    const std::string fixture = Hex(kRecord410);
    // Guards the offset constants: if an item is added to the listing or removed from it, this
    // stops the test before any comparison.
    ASSERT_EQ(fixture.size(), kRecordSize);
    for (int saveVersion : {410, 400, 370, 360}) {
        theApp.m_nSaveVersion = saveVersion;
        CText text(1);
        Fill(text);
        // An Archive made without a buffer is the writing kind; its output is collected and read
        // back with Bytes().
        Archive ar;
        text.Serialize(ar);
        EXPECT_EQ(ar.Bytes(), fixture) << "version " << saveVersion;
    }
    // TearDown does not restore the save version, so it is set back to 410 here for the tests that
    // follow.
    theApp.m_nSaveVersion = 410;
}

// Reads the same 92 bytes under seven versions, then a record two bytes shorter under 300 and 310.
// Checking the leftover count as well as the members catches a reader that stops early or takes an
// item belonging to another layout.
TEST_F(TextRecordTest, ReadsEveryVersionedLayout)
{
    const std::string fixture = Hex(kRecord410);
    for (int version : {330, 340, 350, 360, 370, 400, 410}) {
        // 99 cannot be mistaken for success: the count becomes 0 when Read fills it in and nothing
        // remains.
        size_t left = 99;
        auto text = Read(fixture, version, &left);
        ExpectFilled(*text, 21);
        EXPECT_EQ(left, 0u) << "version " << version;
    }
    // 300 and 310 end before the EURO direction, which takes its default.
    const std::string short310 = fixture.substr(0, kRecordSize - 2);
    for (int version : {300, 310}) {
        size_t left = 99;
        auto text = Read(short310, version, &left);
        ExpectFilled(*text, 5);
        EXPECT_EQ(left, 0u) << "version " << version;
    }
}

// Records of versions 0 and 0xFFFF share one older, shorter layout without a data kind, so the
// reader has to derive the kind from the data, the variable word and the source string. Members
// that this layout lacks must end up with the same defaults that CText(1) has.
TEST_F(TextRecordTest, ReadsTheOldGenerations)
{
    // The second and sixth records hold the same data but differ in the variable word. With 0 the
    // data becomes a special date, shown as "05-03-24"; with 1 it stays literal. The variable word
    // therefore has to be examined before the data. The first record's skipped word is 9999 and
    // not 0, so a reader that used it would show a difference.
    struct Case {
        const char* record;
        int kind, special, source;
        const char* shown;
    } cases[] = {
        // data, orientation 0, font 3, exp 1 x 2, not variable, a skipped
        // word, rectangle (50, 60, 0, 0), source, field 0
        {"08 2A2A5745454B2A2A 0000 0300 0100 0200 0000 9999 3200 3C00 0000 0000 00 0000", DATA_SPECIAL, 6, 0,
         "10-24"},
        {"08 2A2A444154452A2A 0000 0300 0100 0200 0000 0000 3200 3C00 0000 0000 00 0000", DATA_SPECIAL, 0, 0,
         "05-03-24"},
        {"08 2A2A54494D452A2A 0000 0300 0100 0200 0000 0000 3200 3C00 0000 0000 00 0000", DATA_SPECIAL, 11, 0,
         "02:05 PM"},
        // "Hello" with the source "from keyboard"
        {"05 48656C6C6F 0000 0300 0100 0200 0100 0000 3200 3C00 0000 0000 0D 66726F6D206B6579626F617264 0000",
         DATA_VARIABLE, 0, SOURCE_KEYBOARD, "Hello"},
        // "Hello" with the source "DB.TXT"
        {"05 48656C6C6F 0000 0300 0100 0200 0100 0000 3200 3C00 0000 0000 06 44422E545854 0200", DATA_VARIABLE, 0,
         SOURCE_DATABASE, "Hello"},
        // "**DATE**" that is also variable: a variable text
        {"08 2A2A444154452A2A 0000 0300 0100 0200 0100 0000 3200 3C00 0000 0000 01 58 0000", DATA_VARIABLE, 0,
         SOURCE_DATABASE, "**DATE**"},
    };
    for (int version : {0, 0xFFFF}) {
        for (const Case& c : cases) {
            size_t left = 99;
            auto text = Read(Hex(c.record), version, &left);
            EXPECT_EQ(left, 0u);
            EXPECT_EQ(text->m_nDataKind, c.kind) << c.shown;
            EXPECT_EQ(text->m_strData, c.shown);
            EXPECT_EQ(text->m_nFont, 3);
            EXPECT_EQ(text->m_nHeightExp, 2);
            EXPECT_EQ(text->m_nIndex, 1);
            EXPECT_TRUE(text->m_strName.empty());
            // "100", "A" and direction 5 are not in these records. The default constructor leaves
            // the maximum empty, so loading has to supply it.
            EXPECT_EQ(text->m_counter.maximum, "100");
            EXPECT_EQ(text->m_strSwLetters, "A");
            EXPECT_EQ(text->m_nEuroDirection, 5);
            EXPECT_EQ(text->m_nHandleMask, 0);
            // Special texts are measured again on loading, the others keep the stored rectangle
            // with its 0, 0 corner. "10-24" has five characters, so its right edge is 50 + 8 * 5 =
            // 90 and its bottom edge 60 + 13 * 2 = 86.
            if (c.kind == DATA_SPECIAL) {
                EXPECT_EQ(text->m_nSpecialFormat, c.special);
                // Measured from the date: font 3 (8 x 13) at height 2.
                EXPECT_EQ(text->m_rect, Rect(50, 60, 50 + 8 * static_cast<int>(strlen(c.shown)), 86));
            } else {
                EXPECT_EQ(text->m_nDataSource, c.source);
                EXPECT_EQ(text->m_rect, Rect(50, 60, 0, 0));
            }
        }
    }
}

TEST_F(TextRecordTest, ReadingMeasuresTheKindsThatShowANewText)
{
    // A printer counter record: the data shows the counter's first value.
    std::string bytes = Hex(kRecord410);
    // Overwrites the low byte of the kind word; its high byte is already 0. The stored data "AB"
    // and the stored rectangle must then give way to the counter's text and its size.
    bytes[kKindAt] = DATA_PRINTER_COUNTER;
    auto text = Read(bytes, 410);
    EXPECT_EQ(text->m_strData, "NR000007");
    // COMPACT on model code 12: "NR000007" = 12 + 13 + 6 x 10 - 2 = 83 wide,
    // 19 high; turned (orientation 1) at 2 x 3.
    EXPECT_EQ(text->m_rect, Rect(141, 61, 141 + 19 * 3, 61 + 83 * 2));
}

TEST_F(TextRecordTest, TheClassTagAndTheRecordMakeAText)
{
    // The tag ends with the class name CText, and the record follows directly. Reading picks the
    // class from the tag, and writing the object again must give the identical bytes, tag
    // included.
    const std::string bytes = Hex("FFFF 0100 0500 4354657874") + Hex(kRecord410);
    theApp.m_nLoadVersion = 410;
    Archive in(bytes.data(), bytes.size());
    std::unique_ptr<CVel> object = ReadVelObject(in);
    auto* text = dynamic_cast<CText*>(object.get());
    ASSERT_NE(text, nullptr);
    ExpectFilled(*text, 21);
    EXPECT_TRUE(in.AtEnd());

    Archive out;
    WriteVelObject(out, *text);
    EXPECT_EQ(out.Bytes(), bytes);
}

// Patches a valid record and checks whether loading is refused. Where the table holds both sides
// of a limit, the limit is pinned exactly: font 122 passes and 123 does not, magnification 9
// passes and 10 does not. Digit counts are stored one lower, so the value 16 means 17 digits.
TEST_F(TextRecordTest, ValuesOutOfRangeRefuseTheRecord)
{
    // One byte to overwrite. Every value in the table fits a byte, and the high byte of a patched
    // word stays 0.
    struct Patch {
        size_t at;
        int value;
        const char* what;
    };
    // Several patches can apply together because some limits depend on another item: with the
    // TITLE font, on the model set in SetUp, stored magnifications are doubled and may reach 18
    // instead of 9.
    struct Case {
        std::vector<Patch> patches;
        bool refused;
    } cases[] = {
        {{{kOrientationAt, 4, "orientation 4"}}, true},
        {{{kFontAt, 123, "font 123"}}, true},
        {{{kFontAt, 122, "font 122"}}, false},
        {{{kBaseExpAt, 0, "magnification 0"}}, true},
        {{{kHeightExpAt, 0, "height magnification 0"}}, true},
        {{{kBaseExpAt, 10, "magnification 10"}}, true},
        {{{kBaseExpAt, 9, "magnification 9"}}, false},
        {{{kFontAt, 6, "TITLE font"}, {kBaseExpAt, 18, "doubled 9"}, {kHeightExpAt, 18, "doubled 9"}}, false},
        {{{kFontAt, 6, "TITLE font"}, {kHeightExpAt, 19, "above doubled 9"}}, true},
        {{{kKindAt, 9, "kind 9"}}, true},
        {{{kCounterDigitsAt, 16, "17 digits"}}, true},
        {{{kCounterFormatAt, 3, "counter format 3"}}, true},
        {{{kCombinationAt, 4, "combination 4"}}, true},
        {{{kSwDigitsAt, 16, "17 digits"}}, true},
        {{{kPcClockAt, 4, "PC clock format 4"}}, true},
        {{{kPrinterClockAt, 9, "printer clock format 9"}}, true},
        {{{kSourceAt, 4, "source 4"}}, true},
        {{{kSpecialAt, 28, "special format 28"}}, true},
        {{{kEuroAt, 22, "EURO direction 22"}}, true},
        {{{kEuroAt, 0, "EURO direction 0"}}, false},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so patches do not add up from one case to the next.
        std::string bytes = Hex(kRecord410);
        std::string what;
        for (const Patch& p : c.patches) {
            bytes[p.at] = static_cast<char>(p.value);
            what += std::string(p.what) + " ";
        }
        bool refused = false;
        try {
            Read(bytes, 410);
        } catch (const ArchiveException& e) {
            refused = true;
            // The refusal must be reported as a bad format; an archive error with another cause
            // fails the test.
            EXPECT_EQ(e.cause(), ArchiveException::BadFormat) << what;
        }
        EXPECT_EQ(refused, c.refused) << what;
    }
}

// Takes the range check through a whole label file: a document is saved to bytes, one font byte is
// changed, and both versions are opened from disk.
TEST_F(TextRecordTest, ALabelFileWithABadTextIsRefusedAndAGoodOneOpens)
{
    CVelkDoc doc;
    doc.OnNewDocument();
    auto* text = new CText(1);
    Fill(*text);
    text->m_bNotPrintable = 0;
    doc.AddObject(text);
    const std::string bytes = doc.LabelBytes(410);
    const size_t tag = bytes.find("CText");
    ASSERT_NE(tag, std::string::npos);
    // The record starts right after the five letters of the class name. The assertion that follows
    // confirms this position, since the patch below relies on it to hit the font byte.
    const size_t record = tag + 5;
    ASSERT_EQ(bytes.substr(record, 3), Hex("02 41 42"));

    const std::string folder = velk::test::NewTempFolder("text");
    const std::string good = folder + "/good.vlk";
    velk::test::WriteFile(good, bytes);
    std::string patched = bytes;
    // 200 is above the highest accepted font, 122.
    patched[record + kFontAt] = static_cast<char>(200);
    const std::string bad = folder + "/bad.vlk";
    velk::test::WriteFile(bad, patched);

    // One recorder serves both openings, so the order matters: the list must still be empty after
    // the good file, and then hold exactly the one message of the bad file.
    velk::ScopedMessageRecorder messages;
    CVelkDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(good));
    ASSERT_EQ(opened.GetObjectCount(), 1u);
    auto pos = opened.GetFirstObjectPosition();
    auto* back = dynamic_cast<CText*>(opened.GetNextObject(pos));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_strData, "AB");
    EXPECT_EQ(back->m_nFont, 7);
    EXPECT_EQ(back->m_counter.fixedText, "NR");
    EXPECT_TRUE(messages.Ids().empty());

    CVelkDoc refused;
    EXPECT_FALSE(refused.OnOpenDocument(bad));
    // A refused file must not leave a partly loaded document behind.
    EXPECT_EQ(refused.GetObjectCount(), 0u);
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_UNEXPECTED_FILE_FORMAT});
}

} // namespace
