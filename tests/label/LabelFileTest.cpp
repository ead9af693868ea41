// The label file: every version read from fixtures written from the layout
// tables, the four written versions byte for byte, the sentinel check of
// every header field, and the refusal of bad files.
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "tests/label/LabelFixtures.h"
#include "tests/label/ReadLabel.h"
#include "tests/label/TestObjects.h"
#include "tests/support/TestKit.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

using namespace labeltest;
using velk::Rect;

// Gives two upper-case digits and a space for each byte, so expected strings end in a space as
// well: 410 reads "9A 01 ". The loop variable is unsigned because a negative char would index
// outside the digits.
std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
        out += ' ';
    }
    return out;
}

// Compares byte strings and names the first offset where they differ.
::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected)
{
    // Only the common length is compared first, so a differing byte is reported with its offset
    // even when the sizes differ too.
    size_t n = std::min(actual.size(), expected.size());
    for (size_t i = 0; i < n; ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "first difference at offset " << i << ": got " << Hex(actual.substr(i, 8)) << "expected "
                   << Hex(expected.substr(i, 8));
    // Reached when one string is a prefix of the other; the sizes then tell how much is missing or
    // extra.
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << "sizes differ: " << actual.size() << " vs " << expected.size();
    return ::testing::AssertionSuccess();
}

// Reads a WORD with the low byte first: 9A 01 gives 0x9A + 0x100 = 410. The casts stop bytes from
// 0x80 up from being sign-extended, and at() throws if the offset lies outside the string.
unsigned WordAt(const std::string& bytes, size_t offset)
{
    return static_cast<unsigned char>(bytes.at(offset)) | (static_cast<unsigned char>(bytes.at(offset + 1)) << 8);
}

// Works on its own copy, so one fixture can serve many altered files. The value 0x10A is stored as
// 0A 01; bits above 16 are dropped.
std::string PutWord(std::string bytes, size_t offset, unsigned value)
{
    bytes.at(offset) = static_cast<char>(value & 0xFF);
    bytes.at(offset + 1) = static_cast<char>(value >> 8);
    return bytes;
}

// Walks the list to position i, counted from 0, and returns null past the end. The cast relies on
// the document's objects being CTestObject instances.
CTestObject* ObjectAt(CVelkDoc& doc, int i)
{
    int n = 0;
    for (CVel* o : doc.m_objects)
        if (n++ == i)
            return static_cast<CTestObject*>(o);
    return nullptr;
}

// Reading and writing labels changes the global theApp: the load and save versions and, when the
// label's own printer is in use, the whole profile. It is therefore reset around each test.
class LabelFile : public ::testing::Test {
protected:
    void SetUp() override { theApp.ResetToConstructorValues(); }
    void TearDown() override { theApp.ResetToConstructorValues(); }

    // The file is always called label.vlk, a name the title check in the last test depends on.
    std::string WriteTemp(const std::string& bytes)
    {
        std::string path = velk::test::NewTempFolder("lbl") + "/label.vlk";
        velk::test::WriteFile(path, bytes);
        return path;
    }

    TestClasses classes;
    velk::ScopedMessageRecorder messages;
};

// ---------------------------------------------------------------- written versions

TEST_F(LabelFile, WriterReproducesTheFixturesOfTheWrittenVersions)
{
    // Versions 410 and 400 share one fixture builder because their layouts are the same apart from
    // the version number; 370 and 360 have builders of their own.
    struct Case {
        int version;
        std::string fixture;
    } cases[] = {
        {410, Fixture410(410)},
        {400, Fixture410(400)},
        {370, Fixture370()},
        {360, Fixture360()},
    };
    for (const Case& c : cases) {
        CVelkDoc doc;
        // The document is filled from code and not read from the fixture, so a mistake shared by
        // reader and writer cannot hide itself here.
        SetUpLikeFixture(doc, c.version);
        EXPECT_TRUE(SameBytes(doc.LabelBytes(c.version), c.fixture)) << "version " << c.version;
        // Serialize writes the version the document is to be saved in.
        velk::Archive ar;
        doc.Serialize(ar);
        EXPECT_TRUE(SameBytes(ar.Bytes(), c.fixture)) << "version " << c.version;
        // Serialize takes no version argument. It picks the document's own save version and leaves
        // it in the application object, where it can be checked.
        EXPECT_EQ(theApp.m_nSaveVersion, c.version);
    }
}

// Complements the fixture comparison: a field that the reader drops, or puts in the wrong place,
// changes the second set of bytes.
TEST_F(LabelFile, WriteReadWriteIsIdentical)
{
    for (int version : {410, 400, 370, 360}) {
        CVelkDoc doc;
        SetUpLikeFixture(doc, version);
        const std::string first = doc.LabelBytes(version);
        CVelkDoc again;
        ASSERT_TRUE(ReadInto(again, first)) << version;
        EXPECT_TRUE(SameBytes(again.LabelBytes(version), first)) << "version " << version;
    }
}

TEST_F(LabelFile, EmptyNewLabel)
{
    // Set before the document is built, since a new document copies its configuration from the
    // active profile.
    theApp.m_printer.Port = "COM1:";
    CVelkDoc doc;
    const std::string bytes = doc.LabelBytes(410);
    // The version word 410 is 0x9A 0x01.
    EXPECT_EQ(Hex(bytes.substr(0, 2)), "9A 01 ");
    // Empty printer name at 122, Var_Mode at 123, the port at 125 as the
    // byte 5 and its five characters.
    EXPECT_EQ(bytes.substr(125, 6), std::string("\x05" "COM1:"));
    // ... ends with the code page, four zero WORDs and the count 0.
    ASSERT_GE(bytes.size(), 12u);
    // Counted from the end, because strings of varying length come before it: 2 bytes of code
    // page, 8 of zero WORDs and 2 of object count make 12.
    EXPECT_EQ(WordAt(bytes, bytes.size() - 12), static_cast<unsigned>(theApp.m_printer.Codepage));
    EXPECT_EQ(Hex(bytes.substr(bytes.size() - 10)), "00 00 00 00 00 00 00 00 00 00 ");

    CVelkDoc back;
    ASSERT_TRUE(ReadInto(back, bytes));
    EXPECT_EQ(back.LabelBytes(410), bytes);
    EXPECT_EQ(back.m_nWidth, doc.m_nWidth);
    EXPECT_EQ(back.m_nLength, doc.m_nLength);
}

// The first WORD is the version itself; from offset 2 on the two layouts have to agree.
TEST_F(LabelFile, Version400AndVersion410DifferOnlyInTheFirstWord)
{
    CVelkDoc doc;
    SetUpLikeFixture(doc, 410);
    std::string v400 = doc.LabelBytes(400);
    std::string v410 = doc.LabelBytes(410);
    ASSERT_EQ(v400.size(), v410.size());
    EXPECT_NE(v400.substr(0, 2), v410.substr(0, 2));
    EXPECT_EQ(v400.substr(2), v410.substr(2));
}

// ---------------------------------------------------------------- sentinel

// Every WORD field of the header gets the value 1000 + its offset; the few
// that must hold a valid value get a distinct valid one.
struct HeaderWord {
    // Pairs a file offset with a member pointer, so that a single table drives setting the values,
    // checking the bytes and checking what is read back.
    size_t offset;
    int CLabelFields::*field;
};
// Offsets left out here hold something other than a plain WORD field and are checked separately: 0
// the version, 16 the layout letter, 22 the resolution, 32 and 76 flag bits, 44 and 74 model
// numbers, and 88 a four-byte float.
const HeaderWord kHeaderWords[] = {
    {2, &CLabelFields::m_nSerialPort}, {4, &CLabelFields::m_nSerialBaud}, {6, &CLabelFields::m_nSerialParity},
    {8, &CLabelFields::m_nRecordLength}, {10, &CLabelFields::m_nContrast},
    {12, &CLabelFields::m_bContrastEnabled}, {14, &CLabelFields::m_nBackfeed},
    {18, &CLabelFields::m_nCopiesBeforeCut},
    {20, &CLabelFields::m_nPushButtonMode}, {24, &CLabelFields::m_nWidth}, {26, &CLabelFields::m_nLength},
    {28, &CLabelFields::m_nOffset}, {30, &CLabelFields::m_nSpeed}, {34, &CLabelFields::m_nCounterCount},
    {36, &CLabelFields::m_nClockCount}, {38, &CLabelFields::m_nVariableCount}, {40, &CLabelFields::m_nFeed},
    {42, &CLabelFields::m_nPrintEndSignal}, {46, &CLabelFields::m_nSerialDataBits},
    {48, &CLabelFields::m_nSerialStopBits}, {50, &CLabelFields::m_nAnticipoalzotestina},
    {52, &CLabelFields::m_nAnticipofreno}, {54, &CLabelFields::m_nDelayfoto},
    {56, &CLabelFields::m_nDelaytestinagiu}, {58, &CLabelFields::m_nDiamencoder},
    {60, &CLabelFields::m_nPeriodoscrittura}, {62, &CLabelFields::m_nRecnastroend},
    {64, &CLabelFields::m_nRecnastroinit}, {66, &CLabelFields::m_bRibbondavanti},
    {68, &CLabelFields::m_nRilasciofrenoinit}, {70, &CLabelFields::m_nRisencoder},
    {72, &CLabelFields::m_bVelocitacostante}, {78, &CLabelFields::m_nAvanzamentoprimadistampa},
    {80, &CLabelFields::m_nDelaytestinagiutwi}, {82, &CLabelFields::m_nAttesarecnastro},
    {84, &CLabelFields::m_nTimeoutNastro}, {86, &CLabelFields::m_bCopieMax},
    {92, &CLabelFields::m_bRecuperoDinamico}, {94, &CLabelFields::m_nMediaType},
};

// The configuration's WORDs, at the offsets of the strings "P1", "COM1:",
// "10.0.0.5", "XY" and "".
struct ConfigWord {
    // Holds only for the strings named above. With an empty printer name instead of "P1", for
    // example, Var_Mode moves from 125 to 123.
    size_t offset;
    int PrinterSettings::*field;
};
// The gaps belong to the model at 116, the list index at 120, the strings, the four-byte offset
// adjustment at 133 and the flag word at 196, all checked on their own.
const ConfigWord kConfigWords[] = {
    {118, &PrinterSettings::PrinterSX}, {125, &PrinterSettings::Var_Mode},
    {137, &PrinterSettings::CaratteriSpec}, {139, &PrinterSettings::FiltroCodici},
    {141, &PrinterSettings::LoopInf}, {143, &PrinterSettings::PartenzaAut},
    {145, &PrinterSettings::Pick}, {147, &PrinterSettings::StartPr}, {149, &PrinterSettings::Charset},
    {151, &PrinterSettings::Applicatore}, {153, &PrinterSettings::Startprliv},
    {155, &PrinterSettings::Startprmode}, {157, &PrinterSettings::Startprtime},
    {159, &PrinterSettings::Pickliv}, {161, &PrinterSettings::Outauxliv},
    {163, &PrinterSettings::IndRs485}, {165, &PrinterSettings::Rs485On},
    {176, &PrinterSettings::IPport}, {178, &PrinterSettings::RTC_Mode},
    {180, &PrinterSettings::PortSpeed}, {182, &PrinterSettings::PortParity},
    {184, &PrinterSettings::PortDatabits}, {186, &PrinterSettings::PortStopbits},
    {188, &PrinterSettings::PortXonXoff}, {190, &PrinterSettings::PortFlussoHardware},
    {192, &PrinterSettings::OldAddonFonts}, {194, &PrinterSettings::StartApp},
    {198, &PrinterSettings::CfgTrimmer}, {200, &PrinterSettings::CfgVelocita},
    {202, &PrinterSettings::CfgTipocarta}, {208, &PrinterSettings::Codepage},
};

// Gives the fields values that differ by offset, 1000 and up in the header and 2000 and up in the
// configuration, so two swapped fields cannot cancel out. All of them fit in a WORD.
void SetSentinels(CVelkDoc& doc)
{
    for (const HeaderWord& w : kHeaderWords)
        doc.*w.field = 1000 + static_cast<int>(w.offset);
    doc.m_nResolution = 2;
    doc.m_nLayoutLetter = 'Q';
    doc.m_fDiametroNastro = 123.25f;
    PrinterSettings& pc = doc.m_printerConfig;
    for (const ConfigWord& w : kConfigWords)
        pc.*w.field = 2000 + static_cast<int>(w.offset);
    // Differs from the application's model 12, which tells apart the header WORD at 44 and the
    // configuration's model at 116.
    pc.Model = 21;
    pc.ModelLISTA = 17;
    pc.NomeStampante = "P1";
    pc.Port = "COM1:";
    // Negative and too large for 16 bits, so both the sign and all four bytes are put to the test.
    pc.OffsetAdj = -123456;
    pc.IPaddress = "10.0.0.5";
    pc.CfgCustomcommandA = "XY";
    pc.CfgCustomcommandB = "";
}

TEST_F(LabelFile, SentinelValuesLandAtTheirOffsets)
{
    CVelkDoc doc;
    SetSentinels(doc);
    const std::string bytes = doc.LabelBytes(410);
    for (const HeaderWord& w : kHeaderWords)
        EXPECT_EQ(WordAt(bytes, w.offset), 1000 + w.offset) << "offset " << w.offset;
    for (const ConfigWord& w : kConfigWords)
        EXPECT_EQ(WordAt(bytes, w.offset), 2000 + w.offset) << "offset " << w.offset;
    EXPECT_EQ(WordAt(bytes, 16), unsigned('Q'));                   // layout letter
    EXPECT_EQ(WordAt(bytes, 22), 2u);                              // resolution
    // The header names the model of the active profile, not that of the label's configuration,
    // which was set to 21.
    EXPECT_EQ(WordAt(bytes, 44), 12u);                             // the application's model
    EXPECT_EQ(WordAt(bytes, 74), 17u);                             // the label's model-list index
    EXPECT_EQ(Hex(bytes.substr(88, 4)), "00 80 F6 42 ");           // 123.25f
    EXPECT_EQ(WordAt(bytes, 116), 21u);
    EXPECT_EQ(WordAt(bytes, 120), 17u);
    EXPECT_EQ(bytes.substr(122, 3), "\x02P1");
    // The literal is split because \x05C would be read as one hexadecimal escape; "\x02P1" needs
    // no split, as P is not a hexadecimal digit.
    EXPECT_EQ(bytes.substr(127, 6), "\x05" "COM1:");
    EXPECT_EQ(Hex(bytes.substr(133, 4)), "C0 1D FE FF ");          // -123456
    EXPECT_EQ(bytes.substr(167, 9), "\x08" "10.0.0.5");
    EXPECT_EQ(bytes.substr(204, 3), "\x02XY");
    EXPECT_EQ(bytes.substr(207, 1), std::string(1, '\0'));
    // Ten reserved WORDs, 96 to 114, stand between header and configuration; four more, 210 to
    // 216, follow the code page.
    for (size_t reserved = 96; reserved < 116; reserved += 2)
        EXPECT_EQ(WordAt(bytes, reserved), 0u) << reserved;
    for (size_t reserved = 210; reserved < 218; reserved += 2)
        EXPECT_EQ(WordAt(bytes, reserved), 0u) << reserved;
    // The object count at 218 takes the last two bytes, and without objects nothing follows it.
    EXPECT_EQ(bytes.size(), 220u);

    CVelkDoc back;
    // The model at offset 44 is the active one, so the reader does not rescale: the width comes
    // back as 1024 although code 12 is limited to 816 dots.
    ASSERT_TRUE(ReadInto(back, bytes));
    for (const HeaderWord& w : kHeaderWords) {
        if (w.field == &CLabelFields::m_nVariableCount)
            continue;   // recounted from the objects
        EXPECT_EQ(back.*w.field, static_cast<int>(1000 + w.offset)) << "offset " << w.offset;
    }
    for (const ConfigWord& w : kConfigWords)
        EXPECT_EQ(back.m_printerConfig.*w.field, static_cast<int>(2000 + w.offset)) << "offset " << w.offset;
    EXPECT_EQ(back.m_nLayoutLetter, 'Q');
    EXPECT_EQ(back.m_fDiametroNastro, 123.25f);
    // Compares the configuration as a whole, which also covers the strings and the flags that the
    // loop above does not reach.
    EXPECT_EQ(back.m_printerConfig, doc.m_printerConfig);
}

TEST_F(LabelFile, EachFlagHasItsBit)
{
    // One of the two member pointers is null in each entry: header flags use field, configuration
    // flags use configField. Offset and bit say where the flag is stored.
    struct Flag {
        size_t offset;
        int bit;
        int CLabelFields::*field;
        int PrinterSettings::*configField;
    } flags[] = {
        {32, 0, &CLabelFields::m_bCutter, nullptr},
        {32, 1, &CLabelFields::m_bContinuousPaper, nullptr},
        {32, 2, &CLabelFields::m_bLabelTakenSensor, nullptr},
        {32, 3, &CLabelFields::m_bReducedHeadEnergy, nullptr},
        {32, 4, &CLabelFields::m_nTextAlignment, nullptr},
        {32, 5, &CLabelFields::m_bRotate180, nullptr},
        {32, 6, &CLabelFields::m_bPreprinted, nullptr},
        {32, 7, &CLabelFields::m_bBlackMark, nullptr},
        {76, 0, &CLabelFields::m_bPrintAfterLastVariable, nullptr},
        {76, 1, &CLabelFields::m_bNoCopiesRequest, nullptr},
        {76, 2, &CLabelFields::m_bSpareFlag1, nullptr},
        {76, 3, &CLabelFields::m_bSpareFlag2, nullptr},
        {196, 0, nullptr, &PrinterSettings::CfgAbicarta},
        {196, 1, nullptr, &PrinterSettings::CfgAbicontrasto},
        {196, 2, nullptr, &PrinterSettings::CfgAbivelocita},
        {196, 3, nullptr, &PrinterSettings::CfgEcotrimmer},
    };
    // Starts from all flags at 0 and restores the string lengths on which offset 196 depends.
    auto clearAll = [&](CVelkDoc& doc) {
        for (const Flag& f : flags) {
            if (f.field)
                doc.*f.field = 0;
            else
                doc.m_printerConfig.*f.configField = 0;
        }
        doc.m_printerConfig.NomeStampante = "P1";
        doc.m_printerConfig.Port = "COM1:";
        doc.m_printerConfig.IPaddress = "10.0.0.5";
        doc.m_printerConfig.CfgCustomcommandA = "XY";
        doc.m_printerConfig.CfgCustomcommandB = "";
    };
    for (const Flag& f : flags) {
        CVelkDoc doc;
        clearAll(doc);
        if (f.field)
            doc.*f.field = 1;
        else
            doc.m_printerConfig.*f.configField = 1;
        const std::string bytes = doc.LabelBytes(410);
        // Looks at all three flag words, so a flag that lands in the wrong word, or in two of
        // them, is noticed. Bit 3 at offset 76, for example, expects 0, 8 and 0.
        for (size_t offset : {32u, 76u, 196u})
            EXPECT_EQ(WordAt(bytes, offset), offset == f.offset ? (1u << f.bit) : 0u)
                << "flag " << f.offset << "/" << f.bit << " in word " << offset;

        CVelkDoc back;
        ASSERT_TRUE(ReadInto(back, bytes));
        // Reads all flags back and expects 1 only for the one that was set; the entries are
        // compared by address, as they belong to the same table.
        for (const Flag& g : flags) {
            int value = g.field ? back.*g.field : back.m_printerConfig.*g.configField;
            EXPECT_EQ(value, &g == &f ? 1 : 0) << "reading flag " << g.offset << "/" << g.bit << " with "
                                              << f.offset << "/" << f.bit << " set";
        }
    }
}

// ---------------------------------------------------------------- reading every version

TEST_F(LabelFile, Version410And400AreReadWhole)
{
    // Both numbers run through the same expectations, since the layouts differ only in the version
    // WORD.
    for (int version : {410, 400}) {
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, Fixture410(version, true))) << version;
        EXPECT_EQ(theApp.m_nLoadVersion, version);
        EXPECT_TRUE(messages.shown.empty());
        EXPECT_EQ(doc.m_nSerialPort, fx::kSerialPort);
        EXPECT_EQ(doc.m_nLayoutLetter, 'C');
        EXPECT_EQ(doc.m_nWidth, 600);
        EXPECT_EQ(doc.m_nLength, 320);
        EXPECT_EQ(doc.m_nOffset, 16);
        EXPECT_EQ(doc.m_nMaxX, 599);
        // The offset shortens the usable length: 320 - 16 - 1 = 303. The document size ignores it
        // and is 320 + 80 = 400.
        EXPECT_EQ(doc.m_nMaxY, 303);
        EXPECT_EQ(doc.m_sizeDoc, (velk::Size{680, 400}));
        EXPECT_EQ(doc.m_bCutter, 1);
        EXPECT_EQ(doc.m_bContinuousPaper, 0);
        EXPECT_EQ(doc.m_bBlackMark, 1);
        EXPECT_EQ(doc.m_nMediaType, 3);          // the media word wins over the legacy flags
        EXPECT_EQ(doc.m_nSerialDataBits, 0);
        EXPECT_EQ(doc.m_nSerialStopBits, 1);
        EXPECT_EQ(doc.m_nRisencoder, 20001);
        EXPECT_EQ(doc.m_bNoCopiesRequest, 1);
        EXPECT_EQ(doc.m_bPrintAfterLastVariable, 0);
        EXPECT_EQ(doc.m_fDiametroNastro, 40.5f);
        EXPECT_EQ(doc.m_printerConfig.ModelLISTA, 16);   // from the configuration, not offset 74
        EXPECT_EQ(doc.m_printerConfig.OffsetAdj, -90);
        EXPECT_EQ(doc.m_printerConfig.IPaddress, "10.0.0.5");
        EXPECT_EQ(doc.m_printerConfig.CfgCustomcommandA, "XY");
        EXPECT_EQ(doc.m_printerConfig.Codepage, 1250);
        EXPECT_EQ(doc.m_printerConfig.CfgAbivelocita, 1);
        // Code 12 has 4.0 dots per millimetre at half resolution, doubled here.
        EXPECT_FLOAT_EQ(doc.m_fDotsPerMmX, 8.0f);
        ASSERT_EQ(doc.GetObjectCount(), 3u);
        EXPECT_EQ(ObjectAt(doc, 0)->m_rect, Rect(50, 60, 150, 90));
        EXPECT_EQ(ObjectAt(doc, 0)->m_strName, "TEXT001");
        EXPECT_EQ(ObjectAt(doc, 1)->m_nExtra, 8);
        EXPECT_EQ(ObjectAt(doc, 2)->GetType(), TYPE_BOX);
        // The index comes from the object's record; it is not the position in the list, which is
        // 2.
        EXPECT_EQ(ObjectAt(doc, 2)->m_nIndex, 3);
        EXPECT_EQ(doc.m_nVariableCount, 1);
    }
}

TEST_F(LabelFile, Version370And360KeepWhatTheyDoNotHold)
{
    // A new document's configuration comes from the active profile.
    theApp.m_printer.CfgCustomcommandA = "ACTIVE";
    theApp.m_printer.Codepage = 4;
    theApp.m_printer.CfgTrimmer = 33;
    {
        // Built after the profile was filled in, so fields that the file lacks show the profile's
        // values after reading.
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, Fixture370(true)));
        EXPECT_EQ(doc.m_nMediaType, 3);
        // Version 370 stores this field, so 55 replaces the profile's 33, while the custom command
        // and the code page below keep what the profile gave them.
        EXPECT_EQ(doc.m_printerConfig.CfgTrimmer, 55);
        EXPECT_EQ(doc.m_printerConfig.CfgCustomcommandA, "ACTIVE");
        EXPECT_EQ(doc.m_printerConfig.Codepage, 4);
        EXPECT_EQ(ObjectAt(doc, 0)->m_nExtra, 0);   // no 400 fields in the records
        EXPECT_EQ(doc.m_nVariableCount, 1);
        EXPECT_TRUE(messages.shown.empty());
    }
    {
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, Fixture360(true)));
        // No media word: the black-mark flag gives media type 2.
        EXPECT_EQ(doc.m_nMediaType, 2);
        EXPECT_EQ(doc.m_printerConfig.PortFlussoHardware, 0);
        EXPECT_EQ(doc.m_printerConfig.IPport, 9100);
        // Version 360 does not hold this field yet, so the profile's 33 remains.
        EXPECT_EQ(doc.m_printerConfig.CfgTrimmer, 33);
        EXPECT_EQ(doc.m_printerConfig.OldAddonFonts, 0);
        EXPECT_EQ(doc.m_fDiametroNastro, 40.5f);
        EXPECT_EQ(ObjectAt(doc, 0)->m_rect, Rect(50, 60, 150, 90));
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST_F(LabelFile, VersionsBefore360WarnAndRescaleByOne)
{
    // The files differ in which fields they hold, so the expected values that depend on the
    // version stand in the table and the shared ones in the loop.
    struct Case {
        const char* what;
        std::string bytes;
        int dataBits, stopBits;      // 340 on hold their own; older files take them from the parity
        int risencoder;              // 350 holds the Weblane words
        int printAfterLastVariable;
    } cases[] = {
        {"350", Fixture350(), 0, 1, 20001, 0},
        {"340", Fixture340(), 0, 1, 20000, 1},
        {"330", Fixture330(330), 0, 0, 20000, 1},
        {"310", Fixture330(310), 0, 0, 20000, 1},
        {"300", Fixture330(300), 0, 0, 20000, 1},
    };
    for (const Case& c : cases) {
        // The recorder belongs to the fixture and would otherwise still hold the warning of the
        // case before.
        messages.Clear();
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, c.bytes)) << c.what;
        // Expected although these labels are for the active model, code 12: files of these
        // versions go through the conversion in any case.
        ASSERT_EQ(messages.Ids(), std::vector<int>{34}) << c.what;
        EXPECT_EQ(messages.shown[0].text, "Warning\nLabel created for printer model Lumex 5") << c.what;
        // Factors of 1 leave every dot where it was (320 * 7.52 / 7.52 in
        // double precision would give 319).
        EXPECT_EQ(doc.m_nWidth, 600) << c.what;
        EXPECT_EQ(doc.m_nLength, 320) << c.what;
        EXPECT_EQ(doc.m_nOffset, 16) << c.what;
        EXPECT_EQ(doc.m_nSerialDataBits, c.dataBits) << c.what;
        EXPECT_EQ(doc.m_nSerialStopBits, c.stopBits) << c.what;
        EXPECT_EQ(doc.m_nRisencoder, c.risencoder) << c.what;
        EXPECT_EQ(doc.m_bPrintAfterLastVariable, c.printAfterLastVariable) << c.what;
        EXPECT_EQ(doc.m_nMediaType, 2) << c.what;   // black mark
        EXPECT_EQ(doc.m_fDiametroNastro, 32.0f) << c.what;
        ASSERT_EQ(doc.GetObjectCount(), 1u) << c.what;
        CTestObject* text = ObjectAt(doc, 0);
        // The rectangle is unchanged too, which shows that scaling by 1 does not shift an object
        // by a dot.
        EXPECT_EQ(text->m_rect, Rect(50, 60, 150, 90)) << c.what;
        // Fonts adapted from model 12 to 12, then scaled by 1 (and once more
        // by the printable-area step).
        EXPECT_EQ(text->m_calls, (std::vector<std::string>{"Adapt 11,11", "Scale 1,1", "Scale 1,1"})) << c.what;
        EXPECT_EQ(doc.m_nVariableCount, 1) << c.what;
    }
}

// The same flag word is given to two versions that share a fixture builder. The difference in the
// result comes from the version number alone.
TEST_F(LabelFile, RotationBitIsReadFrom310On)
{
    // Clears bit 5, the rotation flag, and leaves the others as the fixture has them.
    const unsigned flagsWithoutRotation = fx::kLabelFlags & ~0x20;
    CVelkDoc v310;
    ASSERT_TRUE(ReadInto(v310, PutWord(Fixture330(310), 32, flagsWithoutRotation)));
    EXPECT_EQ(v310.m_bRotate180, 0);
    CVelkDoc v300;
    ASSERT_TRUE(ReadInto(v300, PutWord(Fixture330(300), 32, flagsWithoutRotation)));
    // Version 300 comes out turned even though the bit is clear; the black-mark check below shows
    // that the rest of the word is still read.
    EXPECT_EQ(v300.m_bRotate180, 1);
    EXPECT_EQ(v300.m_bBlackMark, 1);
}

TEST_F(LabelFile, OldGenerationFile)
{
    CVelkDoc doc;
    ASSERT_TRUE(ReadInto(doc, FixtureOld(3)));   // old number 3: model code 11
    // Files of the old generation have no version number of the later kind and are recorded as
    // 0xFFFF.
    EXPECT_EQ(theApp.m_nLoadVersion, 0xFFFF);
    // The label is for code 11 and the active model is 12, hence the warning, although the equal
    // factors leave the sizes alone.
    EXPECT_EQ(messages.Ids(), std::vector<int>{34});
    EXPECT_EQ(doc.m_nContrast, 30);
    EXPECT_EQ(doc.m_nBackfeed, 6);
    EXPECT_EQ(doc.m_nLayoutLetter, 'B');
    EXPECT_EQ(doc.m_nResolution, 1);
    // Model 11 and 12 share both rescale factors.
    EXPECT_EQ(doc.m_nWidth, 150);
    EXPECT_EQ(doc.m_nLength, 700);
    EXPECT_EQ(doc.m_nOffset, 10);
    EXPECT_EQ(doc.m_nSpeed, 75);
    EXPECT_EQ(doc.m_bRotate180, 1);
    EXPECT_EQ(doc.m_nCounterCount, 2);
    EXPECT_EQ(doc.m_nClockCount, 1);
    EXPECT_EQ(doc.m_nFeed, 3);
    EXPECT_EQ(doc.m_nPrintEndSignal, 1);
    EXPECT_EQ(doc.m_nMediaType, 2);         // continuous and black mark: the black mark wins
    EXPECT_EQ(doc.m_nSerialDataBits, 1);    // parity none: 8 data bits
    EXPECT_EQ(doc.m_nMaxX, 149);
    // 700 - 10 - 1: the offset is taken off the length before the last dot is counted.
    EXPECT_EQ(doc.m_nMaxY, 689);
    // These are the half-resolution factors, matching the resolution of 1 read above.
    EXPECT_FLOAT_EQ(doc.m_fDotsPerMmX, 4.0f);
    EXPECT_FLOAT_EQ(doc.m_fDotsPerMmY, 3.76f);
    ASSERT_EQ(doc.GetObjectCount(), 1u);
    EXPECT_EQ(ObjectAt(doc, 0)->m_strName, "TEXT001");
    EXPECT_EQ(ObjectAt(doc, 0)->m_bNotPrintable, 0);

    // An old file of the current model opens without the warning.
    messages.Clear();
    // Matches the model in the file. Together with the first half this shows that the warning
    // depends on the model and not on the age of the file.
    theApp.m_printer.Model = 11;
    CVelkDoc current;
    ASSERT_TRUE(ReadInto(current, FixtureOld(3)));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(LabelFile, VersionlessFile)
{
    {
        // Old number 16 is model code 2, whose factors equal model 12's.
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, FixtureVersionless(2, 16)));
        // The load version is recorded as 0, which keeps these files apart from the old
        // generation's 0xFFFF.
        EXPECT_EQ(theApp.m_nLoadVersion, 0);
        EXPECT_EQ(messages.Ids(), std::vector<int>{34});
        EXPECT_EQ(doc.m_nResolution, 2);
        EXPECT_EQ(doc.m_nLayoutLetter, 'A');
        EXPECT_EQ(doc.m_nWidth, 300);
        EXPECT_EQ(doc.m_nLength, 400);
        EXPECT_EQ(doc.m_nSpeed, 50);
        EXPECT_EQ(doc.m_bLabelTakenSensor, 1);
        EXPECT_EQ(doc.m_bRotate180, 1);
        EXPECT_EQ(doc.m_nCounterCount, 3);
        EXPECT_EQ(doc.m_nClockCount, 1);
        EXPECT_EQ(doc.m_nSerialBaud, 3);     // a new document's
        EXPECT_EQ(doc.m_nContrast, 50);
        ASSERT_EQ(doc.GetObjectCount(), 1u);
    }
    {
        // Old number 11 is model code 1: 6 dots per mm on both axes.
        messages.Clear();
        // The active model is still 12, so this label is converted from code 1 to code 12 and the
        // sizes really change.
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, FixtureVersionless(2, 11)));
        EXPECT_EQ(messages.shown.at(0).text, "Warning\nLabel created for printer model Norda 1");
        EXPECT_EQ(doc.m_nWidth, 400);    // 300 * 8 / 6
        EXPECT_EQ(doc.m_nLength, 501);   // 400 * 7.52 / 6 = 501.3
        CTestObject* text = ObjectAt(doc, 0);
        // The indexes are model codes less one: code 1 to code 12 is 0 to 11. The font is adapted
        // before the scaling.
        EXPECT_EQ(text->m_calls.at(0), "Adapt 0,11");
        EXPECT_EQ(text->m_calls.at(1), "Scale 1.33333,1.25333");
        // (50 - 41) * 8 / 6 + 41 = 53; (60 - 41) * 7.52 / 6 + 41 = 64.8
        EXPECT_EQ(text->m_rect.left, 53);
        EXPECT_EQ(text->m_rect.top, 64);
    }
}

TEST_F(LabelFile, ModelCheck)
{
    // A 410 label warns when its model differs from the active one, unless the label's own printer
    // is used. The 350 and versionless files warn even with the own printer on, the latter
    // although its code 2 is the active model. The old-generation file of code 11 does not warn in
    // that mode.
    struct Case {
        const char* what;
        std::string bytes;
        int appModel;
        int ownPrinter;
        bool warning;
    } cases[] = {
        {"410, current model", Fixture410(), 12, 0, false},
        {"410, other model", Fixture410(), 20, 0, true},
        {"410, other model, label's own printer", Fixture410(), 20, 1, false},
        {"350, current model", Fixture350(), 12, 0, true},
        {"350, label's own printer", Fixture350(), 20, 1, true},
        {"versionless, label's own printer", FixtureVersionless(2, 16), 2, 1, true},
        {"old, label's own printer", FixtureOld(3), 12, 1, false},
    };
    for (const Case& c : cases) {
        // Reading with the label's own printer can replace the active profile, so each case starts
        // from the defaults before setting its own model.
        theApp.ResetToConstructorValues();
        theApp.m_printer.Model = c.appModel;
        theApp.m_printer.UsaStampanteinetichetta = c.ownPrinter;
        messages.Clear();
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, c.bytes)) << c.what;
        EXPECT_EQ(!messages.shown.empty(), c.warning) << c.what;
    }
}

TEST_F(LabelFile, LabelForAnotherModelIsRescaled)
{
    theApp.m_printer.Model = 20;   // 11.8 x 12.0, limits 632 dots wide at full resolution
    theApp.m_printer.NomeStampante = "ACTIVE";
    CVelkDoc doc;
    ASSERT_TRUE(ReadInto(doc, Fixture410()));
    EXPECT_EQ(doc.m_nWidth, 632);    // 600 * 11.8 / 8 = 885, limited
    EXPECT_EQ(doc.m_nLength, 510);   // 320 * 12 / 7.52 = 510.6
    EXPECT_EQ(doc.m_nOffset, 25);    // 16 * 12 / 7.52 = 25.5
    // The label was stored with the printer name "P1"; after a conversion it describes the active
    // printer.
    EXPECT_EQ(doc.m_printerConfig.NomeStampante, "ACTIVE");   // the label takes the active profile
    EXPECT_EQ(doc.m_printerConfig.Model, 20);
    CTestObject* box = ObjectAt(doc, 2);
    // 11.8 / 8 = 1.475 across and 12 / 7.52 = 1.59574 along. Objects get the plain factors even
    // though the label's width was cut to its limit.
    EXPECT_EQ(box->m_calls.at(0), "Scale 1.475,1.59574");
}

// The reverse of the test above: the profile follows the label, so there is no warning and nothing
// is rescaled.
TEST_F(LabelFile, LabelsOwnPrinterBecomesTheActiveOne)
{
    theApp.m_printer.Model = 20;
    theApp.m_printer.UsaStampanteinetichetta = 1;
    CVelkDoc doc;
    ASSERT_TRUE(ReadInto(doc, Fixture410()));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(theApp.m_printer.Model, 12);
    EXPECT_EQ(theApp.m_printer.Codepage, 1250);
    EXPECT_EQ(theApp.m_printer.NomeStampante, "P1");
    // The setting belongs to the user's profile and must survive being replaced by the label's
    // configuration, or the next label would be treated differently.
    EXPECT_EQ(theApp.m_printer.UsaStampanteinetichetta, 1);
    EXPECT_EQ(doc.m_nWidth, 600);
}

TEST_F(LabelFile, ObjectsOutsideThePrintableAreaAreMarked)
{
    // Printable area of the fixture: (41, 41 + 16) to (599 + 43, 303 + 43 + 16).
    struct Case {
        // Right and bottom are exclusive limits as well: 642 is outside, while 641 and 361 are the
        // last values inside.
        Rect rect;
        int storedFlag;
        int expected;
    } cases[] = {
        {Rect(50, 60, 150, 90), 0, 0},
        {Rect(50, 60, 150, 90), 1, 1},     // inside: keeps the flag of its record
        {Rect(50, 56, 150, 90), 0, 1},     // above the area moved down by the offset
        {Rect(50, 60, 642, 90), 0, 1},     // right edge on m_nMaxX + 43
        {Rect(50, 60, 641, 361), 0, 0},
    };
    for (const Case& c : cases) {
        // The file is produced by the writer from an altered object instead of by patching bytes
        // at fixed offsets.
        CVelkDoc source;
        SetUpLikeFixture(source, 410);
        CTestObject* first = ObjectAt(source, 0);
        first->m_rect = c.rect;
        first->m_bNotPrintable = c.storedFlag;
        std::string bytes = source.LabelBytes(410);
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, bytes));
        // The result is 1 when the stored flag is set or the rectangle is outside; being inside
        // does not clear a stored flag.
        EXPECT_EQ(ObjectAt(doc, 0)->m_bNotPrintable, c.expected)
            << c.rect.left << "," << c.rect.top << "," << c.rect.right << "," << c.rect.bottom;
    }
}

TEST_F(LabelFile, Gs1DatabarOutsideIsEncodedAgain)
{
    CVelkDoc source;
    // The right edge of 900 lies beyond the new label's area: code 12 gives a width of 816, so the
    // limit is 815 + 43 = 858. The second databar ends at 100 and must cause no calls.
    auto* databar = NewObject("CGs1Databar", Rect(50, 60, 900, 90));
    databar->m_strData = "(01)1234";
    source.m_objects.AddTail(databar);
    source.m_objects.AddTail(NewObject("CGs1Databar", Rect(50, 60, 100, 90)));
    // Leaves only the calls made while writing for the comparison below.
    classes.services.calls.clear();
    std::string bytes = source.LabelBytes(410);
    // Writing runs the same check.
    EXPECT_EQ(classes.services.calls,
              (std::vector<std::string>{"CopyData", "EncodeSymbolFile (01)1234", "RenderSymbol"}));
}

// ---------------------------------------------------------------- refusals

TEST_F(LabelFile, NewerReleaseIsRefusedWithItsVersion)
{
    // 411 is the first number above the newest version, and 65534 the last before 0xFFFF, which
    // marks the old generation. The message shows the number divided by 100.
    for (auto [word, shown] : {std::pair{411, " 4.11"}, std::pair{65534, " 655.34"}}) {
        messages.Clear();
        CVelkDoc doc;
        std::string path = WriteTemp(PutWord(Fixture410(), 0, word));
        EXPECT_FALSE(doc.OnOpenDocument(path));
        ASSERT_EQ(messages.Ids(), std::vector<int>{109});
        EXPECT_EQ(messages.shown[0].text, std::string("Cannot open file.\nPlease use release higher or equal to:") + shown);
        EXPECT_EQ(messages.shown[0].flags & velk::MB_ICONMASK, velk::MB_ICONINFORMATION);
        // The refused file leaves no objects behind in the document.
        EXPECT_TRUE(doc.IsEmpty());
    }
}

TEST_F(LabelFile, BadFilesAreRefusedAsUnexpectedFormat)
{
    std::string f410 = Fixture410();
    // The first object starts at 220, after the two-byte count at 218. Its tag is replaced by a
    // new-class tag with schema 1 and a name length of 0x40. The explicit length of 6 is needed
    // because the literal contains zero bytes.
    std::string longName = f410.substr(0, 220) + std::string("\xFF\xFF\x01\x00\x40\x00", 6) + std::string(64, 'C');
    // Most cases change one WORD of a good file. At 220 the first object's tag begins, with its
    // schema at 222 and the five letters of its class name ending before 231. The WORD at 255 is a
    // later object's tag, where the high bit marks a class named earlier. The huge count replaces
    // the WORD at 218 by 0xFFFF and a DWORD of 0x7FFFFFFF, the long form of a count. In the last
    // case a string starts at 122 with no bytes to fill its length.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"versionless word 3", FixtureVersionless(3, 16)},
        {"versionless word 0", FixtureVersionless(0, 16)},
        {"versionless word 409", FixtureVersionless(409, 16)},
        {"model code 0", PutWord(f410, 44, 0)},
        {"model code 32", PutWord(f410, 44, 32)},
        {"configuration model 0", PutWord(f410, 116, 0)},
        {"configuration model-list index 46", PutWord(f410, 120, 46)},
        {"layout letter 0x10A", PutWord(f410, 16, 0x10A)},
        {"layout letter 0x10D", PutWord(f410, 16, 0x10D)},
        {"layout letter 0x100", PutWord(f410, 16, 0x100)},
        {"layout letter [", PutWord(f410, 16, '[')},
        {"old-file layout letter 0x100", PutWord(FixtureOld(), 6, 0x100)},
        {"resolution 60000", PutWord(f410, 22, 60000)},
        {"resolution 0", PutWord(f410, 22, 0)},
        {"old model number 0", FixtureOld(0)},
        {"old model number 17", FixtureOld(17)},
        {"versionless old model number 40", FixtureVersionless(2, 40)},
        {"class CObList", f410.substr(0, 220) + std::string("\xFF\xFF\x01\x00\x07\x00", 6) + "CObList" + f410.substr(231)},
        {"class name of 64 characters", longName},
        {"schema 2", PutWord(f410, 222, 2)},
        {"object reference", PutWord(f410, 255, 0x0002)},
        {"class tag naming an object", PutWord(f410, 255, 0x8002)},
        {"count beyond the objects", PutWord(f410, 218, 4)},
        {"huge count", f410.substr(0, 218) + std::string("\xFF\xFF\xFF\xFF\xFF\x7F", 6) + f410.substr(220)},
        {"string beyond the end", PutWord(f410, 0, 410).substr(0, 122) + "\xFF\x00\x20"},
    };
    // A refused file must not touch the active profile, so the state before the loop is compared
    // after each case.
    const PrinterSettings before = theApp.m_printer;
    for (const Case& c : cases) {
        messages.Clear();
        CVelkDoc doc;
        std::string path = WriteTemp(c.bytes);
        EXPECT_FALSE(doc.OnOpenDocument(path)) << c.what;
        EXPECT_EQ(messages.Ids(), std::vector<int>{61701}) << c.what;
        // The expectation above does not stop the test, so the list may be empty here and must not
        // be indexed.
        if (!messages.shown.empty()) {
            EXPECT_EQ(messages.shown[0].text, "Unexpected file format.");
        }
        EXPECT_TRUE(doc.IsEmpty()) << c.what;
        EXPECT_EQ(theApp.m_printer, before) << c.what;
    }
}

TEST_F(LabelFile, EveryTruncationIsRefusedAndChangesNothing)
{
    // The label's own printer is on, so that a reader that got as far as the
    // configuration would already have changed the active profile.
    theApp.m_printer.UsaStampanteinetichetta = 1;
    theApp.m_printer.NomeStampante = "ACTIVE";
    // Taken after the two settings above, because it serves both as the expected state and as the
    // one restored after each file.
    const PrinterSettings before = theApp.m_printer;
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"410", Fixture410()}, {"370", Fixture370()}, {"360", Fixture360()}, {"350", Fixture350()},
        {"340", Fixture340()}, {"300", Fixture330(300)}, {"old", FixtureOld()}, {"versionless", FixtureVersionless()},
    };
    for (const Case& c : cases) {
        CVelkDoc fresh;
        // What an untouched document writes under this profile. Comparing all bytes catches a
        // single field left over from a partial read, which IsEmpty would miss.
        const std::string freshBytes = fresh.LabelBytes(410);
        // Starts at 1 because an empty file is accepted as a new label, and stops one byte short
        // of the whole file.
        for (size_t cut = 1; cut < c.bytes.size(); ++cut) {
            CVelkDoc doc;
            EXPECT_FALSE(ReadInto(doc, c.bytes.substr(0, cut))) << c.what << " cut at " << cut;
            EXPECT_TRUE(doc.IsEmpty()) << c.what << " cut at " << cut;
            EXPECT_EQ(doc.LabelBytes(410), freshBytes) << c.what << " cut at " << cut;
            EXPECT_EQ(theApp.m_printer, before) << c.what << " cut at " << cut;
        }
        CVelkDoc whole;
        // Shows that the uncut fixture is good, so the refusals above come from the missing bytes
        // and not from the fixture.
        EXPECT_TRUE(ReadInto(whole, c.bytes)) << c.what;
        // Reading the whole file may have made the label's printer the active one. Without this
        // line the profile check would fail for the next file.
        theApp.m_printer = before;
    }
}

// A file of length 0 has no version WORD to judge. It opens without a message, takes the path and
// starts its undo history with one snapshot.
TEST_F(LabelFile, EmptyFileOpensAsANewLabel)
{
    CVelkDoc doc;
    std::string path = WriteTemp("");
    EXPECT_TRUE(doc.OnOpenDocument(path));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_EQ(doc.UndoCount(), 1u);
}

TEST_F(LabelFile, OpeningTakesTheFirstSnapshotAndLeavesTheDocumentUnmodified)
{
    CVelkDoc doc;
    std::string path = WriteTemp(Fixture410());
    ASSERT_TRUE(doc.OnOpenDocument(path));
    // Reading sets nearly all fields, and none of that may count as an edit by the user.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.UndoCount(), 1u);
    // Taken from the file, so saving again keeps the version the label was opened in.
    EXPECT_EQ(doc.m_nDocSaveVersion, 410);
    EXPECT_EQ(doc.GetTitle(), "label.vlk");
    EXPECT_EQ(doc.m_bCheckpointsOn, 1);

    CVelkDoc missing;
    // The path with this ending does not exist. A file that cannot be opened gives its own message
    // with the full path, not the one for an unexpected format.
    EXPECT_FALSE(missing.OnOpenDocument(path + ".none"));
    EXPECT_EQ(messages.Ids(), std::vector<int>{61697});
    EXPECT_EQ(messages.shown.at(0).text, "Failed to open document " + path + ".none.");
}

} // namespace
