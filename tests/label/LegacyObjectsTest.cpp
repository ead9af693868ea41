// The legacy counter and clock objects of the two oldest label-file
// generations: their records, their replacement by texts and barcodes when
// such a file is opened, the files that are refused, and a version-300 file
// whose legacy objects stay as they are.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "label/BarcodeServices.h"
#include "label/LegacyObject.h"
#include "label/Text.h"
#include "label/VelkDoc.h"
#include "tests/support/FakeClock.h"
#include "platform/Archive.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/label/LegacyFixtures.h"
#include "tests/label/ReadLabel.h"
#include "tests/support/TestKit.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace legacytest;
using labeltest::ReadInto;

namespace {

// The fields a replacement receives, the rectangle, the index, the name,
// the printable flag, the handle mask and the data text, on one line.
std::string Describe(CVel* object)
{
    // The letters form a fixed key: k data kind, o orientation, f font, i inverse, x the two Exp.
    // factors, ct the counter values, sw the software counter values, with r, d and n for repeat,
    // direction and digits. kAllConverted is compared with this line character by character, so a
    // changed separator or order here must be repeated in each expected string.
    std::ostringstream s;
    if (auto* t = dynamic_cast<CText*>(object)) {
        s << "CText k" << t->m_nDataKind << " o" << t->m_nOrientation << " f" << t->m_nFont << " i" << t->m_bInverse
          << " x" << t->m_nBaseExp << "/" << t->m_nHeightExp << " ct[" << t->m_counter.start << ","
          << t->m_counter.minimum << "," << t->m_counter.maximum << "," << t->m_counter.increment << " r"
          << t->m_counter.repeat << " d" << t->m_counter.direction << " n" << t->m_counter.digits << "] sw["
          << t->m_nSwCombination << " " << t->m_strSwStart << "," << t->m_strSwIncrement << " r" << t->m_nSwRepeat
          << " d" << t->m_nSwDirection << " n" << t->m_nSwDigits << " " << t->m_strSwLetters << " r"
          << t->m_nSwLetterRepeat << " d" << t->m_nSwLetterDirection << "] rtc" << t->m_nPrinterClockFormat
          << " pc" << t->m_nPcClockFormat << " \"" << t->m_strData << "\"";
    } else if (auto* b = dynamic_cast<CBarCode*>(object)) {
        // A barcode has a single Exp., so x is one number here. The line adds s symbology, w and n
        // the bar widths, t readable text and h height, and it has no font or clock fields.
        s << "CBarCode k" << b->m_nDataKind << " s" << b->m_nSymbology << " w" << b->m_nWide << " n" << b->m_nNarrow
          << " x" << b->m_nExp << " o" << b->m_nOrientation << " t" << b->m_bReadable << " h" << b->m_nHeight
          << " ct[" << b->m_counter.start << "," << b->m_counter.minimum << "," << b->m_counter.maximum << "," << b->m_counter.increment
          << " r" << b->m_counter.repeat << " d" << b->m_counter.direction << " n" << b->m_counter.digits << "] sw["
          << b->m_nSwCombination << " " << b->m_strSwStart << "," << b->m_strSwIncrement << " r" << b->m_nSwRepeat
          << " d" << b->m_nSwDirection << " n" << b->m_nSwDigits << " " << b->m_strSwLetters << " r"
          << b->m_nSwLetterRepeat << " d" << b->m_nSwLetterDirection << "] \"" << b->m_strData << "\"";
    } else {
        // An object that is neither a text nor a barcode is reduced to its type number, so a
        // legacy object left unconverted shows up as a differing line and not as a failed cast.
        s << "type " << object->GetType();
    }
    const velk::Rect r = object->m_rect;
    s << " (" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ") #" << object->m_nIndex << " '"
      << object->m_strName << "' np" << object->m_bNotPrintable << " m" << object->m_nHandleMask;
    return s.str();
}

// The lines follow the order of m_objects, so comparing the whole vector also checks the number of
// objects and their sequence.
std::vector<std::string> DescribeAll(CVelkDoc& doc)
{
    std::vector<std::string> lines;
    for (CVel* object : doc.m_objects)
        lines.push_back(Describe(object));
    return lines;
}

// The tests share the global theApp and the global clock, so both are set before each test and put
// back after it. The read depends on them: the model decides the font cells that texts are
// measured with, and the clock supplies the text of converted clocks.
class LegacyObjects : public ::testing::Test {
protected:
    void SetUp() override
    {
        theApp.ResetToConstructorValues();
        // The model is set after the reset, so the reset cannot overwrite it. Another model could
        // measure the fonts differently, and the expected text rectangles would no longer hold.
        theApp.m_printer.Model = kModelCode;
        RegisterBarcodeClasses();
        // 19 December 2026, 09:05:07.
        std::tm t{};
        // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 mean December 2026. The
        // converted clocks show this moment as "26/12/19" and "09:05:07".
        t.tm_year = 126;
        t.tm_mon = 11;
        t.tm_mday = 19;
        t.tm_hour = 9;
        t.tm_min = 5;
        t.tm_sec = 7;
        clock.SetLocalTime(t);
        velk::SetClock(&clock);
    }
    void TearDown() override
    {
        // The fixture's clock is destroyed after TearDown, so it has to be uninstalled here before
        // the pointer given to SetClock goes stale.
        velk::SetClock(nullptr);
        theApp.ResetToConstructorValues();
    }

    // OnOpenDocument takes a path, so the bytes go through a real file. Tests that need just the
    // parsing hand their bytes to ReadInto.
    std::string WriteTemp(const std::string& bytes)
    {
        const std::string path = velk::test::NewTempFolder("legacy") + "/old.vlk";
        velk::test::WriteFile(path, bytes);
        return path;
    }

    velk::FakeClock clock;
    velk::ScopedMessageRecorder messages;   // the rescaling notice of versionless files
};

// Model code 9 measures font 0 in 6 x 8 cells, font 2 in 16 x 24 and font 3
// in 8 x 13; a text keeps its left and top and takes its measured extent
// (turned by a quarter for orientation 1). Barcodes keep the rectangle of
// the record; orientation 1 offers the handles 160, 0 and 2 offer 80.
const std::vector<std::string> kAllConverted = {
    // 5 characters at Exp. 2 x 1, turned: 13 wide, 5 x 8 x 2 high.
    "CText k3 o1 f3 i1 x2/1 ct[65535,1,65535,5 r2 d1 n4] sw[0 1,1 r1 d0 n2 A r1 d0] rtc0 pc0 \"65535\" "
    "(100,120,113,200) #1 '' np0 m0",
    // 12 characters of 16 at Exp. 1, 24 x 2 high.
    "CText k3 o0 f2 i0 x1/2 ct[123456789012,1,999999999999,10 r1 d0 n11] sw[0 1,1 r1 d0 n2 A r1 d0] rtc0 pc0 "
    "\"123456789012\" (60,200,252,248) #2 '' np0 m0",
    // 4 digits and the letters: 6 x 6 wide, 8 high.
    "CText k4 o0 f0 i1 x1/1 ct[1,1,100,1 r1 d0 n2] sw[2 42,3 r2 d0 n3 AB r4 d1] rtc0 pc0 \"0042AB\" "
    "(100,200,136,208) #3 '' np0 m0",
    // The same record: the printer clock YY/MM/DD, the PC clock hh:mm:ss.
    "CText k6 o0 f3 i0 x1/1 ct[1,1,100,1 r1 d0 n2] sw[0 1,1 r1 d0 n2 A r1 d0] rtc2 pc0 \"26/12/19\" "
    "(300,300,364,313) #4 '' np0 m0",
    "CText k5 o0 f3 i0 x1/1 ct[1,1,100,1 r1 d0 n2] sw[0 1,1 r1 d0 n2 A r1 d0] rtc0 pc2 \"09:05:07\" "
    "(300,300,364,313) #5 '' np0 m0",
    // Old index 2 is symbology 6; the start padded to 3 + 1 digits.
    "CBarCode k3 s6 w3 n1 x2 o1 t0 h80 ct[7,1,999,1 r1 d0 n3] sw[0 1,1 r1 d0 n2 A r1 d0] \"0007\" "
    "(300,100,380,290) #6 '' np0 m160",
    "CBarCode k3 s6 w2 n1 x1 o0 t1 h60 ct[0042,1,99999,2 r3 d1 n5] sw[0 1,1 r1 d0 n2 A r1 d0] \"000042\" "
    "(120,250,223,310) #7 '' np0 m80",
    "CBarCode k4 s6 w2 n1 x3 o2 t1 h70 ct[1,1,100,1 r1 d0 n2] sw[0 100,1 r1 d1 n5 A r1 d0] \"000100\" "
    "(200,300,509,370) #8 '' np0 m80",
};

// Both generations are held against the same list: the contrast, backfeed and layout letter that
// 0xFFFF adds to the header must not change how an object is converted.
TEST_F(LegacyObjects, EveryClassIsReplacedInBothOldGenerations)
{
    for (int generation : {0xFFFF, 0}) {
        SCOPED_TRACE(generation);
        CVelkDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(WriteTemp(OldFile(generation, AllLegacyObjects()))));
        EXPECT_EQ(DescribeAll(doc), kAllConverted);
        // The header's counts are the file's.
        EXPECT_EQ(doc.m_nCounterCount, 1);
        // The packed header word is 1 | 2 << 2 = 9, which gives 9 & 3 = 1 counter and 9 >> 2 = 2
        // clocks. The counts are not taken from the objects: four of the converted ones have data
        // kind 3, yet the counter count stays 1.
        EXPECT_EQ(doc.m_nClockCount, 2);
    }
}

TEST_F(LegacyObjects, ACounterBetweenATextAndABoxKeepsItsPlace)
{
    // The counter's record rectangle is (100, 120, 180, 140), but the text is measured anew: 5
    // digits of 8 dots at Exp. 2 are 80 wide and one row is 13 high, which gives (100, 120, 180,
    // 133). The bottom edge shows that the record's height was dropped.
    const std::vector<ListEntry> list = {
        {"CText", OldTextRecord()}, {"CTxCounter", TxCounterRecord(0, 0x0003)}, {"CBox", BoxRecord()}};
    for (int generation : {0xFFFF, 0}) {
        SCOPED_TRACE(generation);
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, OldFile(generation, list)));
        ASSERT_EQ(doc.GetObjectCount(), 3u);
        std::vector<int> types, indices;
        for (CVel* object : doc.m_objects) {
            types.push_back(object->GetType());
            indices.push_back(object->m_nIndex);
        }
        // The converted counter has the same type as the plain text before it, so the types alone
        // cannot tell them apart. The data kind and the description below do that.
        EXPECT_EQ(types, (std::vector<int>{TYPE_TEXT, TYPE_TEXT, TYPE_BOX}));
        // The replacement takes over the list position and the index of the object it replaces, so
        // the box after it is still number 3.
        EXPECT_EQ(indices, (std::vector<int>{1, 2, 3}));
        auto* fixed = dynamic_cast<CText*>(doc.m_objects.GetHead());
        ASSERT_NE(fixed, nullptr);
        EXPECT_EQ(fixed->m_strData, "LOT");
        EXPECT_EQ(fixed->m_nDataKind, DATA_FIXED);
        // Orientation 0, a font word without its high byte: not inverse.
        EXPECT_EQ(Describe(*std::next(doc.m_objects.begin())),
                  "CText k3 o0 f3 i0 x2/1 ct[65535,1,65535,5 r2 d1 n4] sw[0 1,1 r1 d0 n2 A r1 d0] rtc0 pc0 "
                  "\"65535\" (100,120,180,133) #2 '' np0 m0");
    }
}

TEST_F(LegacyObjects, TheStartWordIsUnsignedAndTheInverseFlagIsTheHighByte)
{
    // Read as signed 16-bit numbers, 65535 and 32768 would become -1 and -32768. The font word
    // splits into bytes: 0x0100 is font 0 with the inverse flag, 0x0003 is font 3 without it.
    struct Case {
        unsigned fontWord, start;
        const char* text;
        int font, inverse;
    } cases[] = {
        {0x0103, 65535, "65535", 3, 1},
        {0xFF03, 32768, "32768", 3, 1},   // any high byte is the flag
        {0x0003, 0, "00000", 3, 0},
        {0x0100, 12, "00012", 0, 1},
    };
    for (const Case& c : cases) {
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, OldFile(0xFFFF, {{"CTxCounter", TxCounterRecord(1, c.fontWord, c.start)}})));
        auto* text = dynamic_cast<CText*>(doc.m_objects.GetHead());
        ASSERT_NE(text, nullptr);
        // The counter keeps its start without padding, while the shown text is filled with zeros
        // to digits + 1 places. With digits 4, start 12 stays "12" in the counter and becomes
        // "00012" in the text.
        EXPECT_EQ(text->m_counter.start, std::to_string(c.start));
        EXPECT_EQ(text->m_strData, c.text);
        EXPECT_EQ(text->m_nFont, c.font);
        EXPECT_EQ(text->m_bInverse, c.inverse);
    }
}

TEST_F(LegacyObjects, OnlyTheOldBarcodeCounterMapsItsSymbology)
{
    // The same number means different things by class. In a CBcCounter, 2 is an old index and
    // becomes symbology 6, and 8 becomes 14; the CBcCounter16 record with 2 and the CBcCounterSW
    // record with 8 already hold symbologies and keep them.
    struct Case {
        const char* className;
        std::string record;
        int symbology;
    } cases[] = {
        {"CBcCounter", BcCounterRecord(0), 0},   {"CBcCounter", BcCounterRecord(2), 6},
        {"CBcCounter", BcCounterRecord(8), 14},  {"CBcCounter", BcCounterRecord(11), 18},
        {"CBcCounter", BcCounterRecord(22), 29}, {"CBcCounter16", BcCounter16Record("1", 2), 2},
        {"CBcCounter16", BcCounter16Record("1", 14), 14}, {"CBcCounterSW", BcCounterSWRecord(8), 8},
    };
    for (const Case& c : cases) {
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, OldFile(0xFFFF, {{c.className, c.record}}))) << c.className;
        ASSERT_EQ(doc.m_objects.GetHead()->GetType(), TYPE_BARCODE);
        EXPECT_EQ(doc.m_objects.GetHead()->GetSymbology(), c.symbology) << c.className;
    }
}

TEST_F(LegacyObjects, ConvertedLabelsSavedAs410ReadBackTheSame)
{
    for (int generation : {0xFFFF, 0}) {
        SCOPED_TRACE(generation);
        CVelkDoc doc;
        ASSERT_TRUE(ReadInto(doc, OldFile(generation, AllLegacyObjects())));
        const std::string path = velk::test::NewTempFolder("saved") + "/converted.vlk";
        ASSERT_TRUE(doc.OnSaveDocument(path));
        const std::string saved = velk::test::ReadFile(path);
        // The file starts with its version as a little-endian word: 410 is 0x019A, stored as 9A
        // 01. Neither byte is zero, so the string literal keeps both.
        EXPECT_EQ(saved.substr(0, 2), std::string("\x9A\x01"));

        CVelkDoc again;
        ASSERT_TRUE(again.OnOpenDocument(path));
        // The second read must not convert, measure or rescale again, so the rectangles are still
        // those of the first conversion.
        EXPECT_EQ(DescribeAll(again), kAllConverted);
        // Writing the reread document must give the same bytes, which also covers stored fields
        // that Describe does not print.
        EXPECT_EQ(again.LabelBytes(410), saved);
    }
}

TEST_F(LegacyObjects, AFileOfVersion300KeepsItsLegacyObjectsAndWritesThemBack)
{
    const std::vector<ListEntry> list = AllLegacyObjects();
    CVelkDoc doc;
    ASSERT_TRUE(ReadInto(doc, Version300File(list)));
    std::vector<int> types, masks;
    for (CVel* object : doc.m_objects) {
        types.push_back(object->GetType());
        masks.push_back(object->m_nHandleMask);
    }
    // The numbers follow the order of the conversion table and are therefore not ascending. The
    // last three, 32789, 32821 and 32819, are the barcode variants, the ones with a nonzero handle
    // mask below.
    EXPECT_EQ(types, (std::vector<int>{32788, 32820, 32818, 32822, 32817, 32789, 32821, 32819}));
    // Text variants 0; barcode variants by orientation (1, 0, 2).
    EXPECT_EQ(masks, (std::vector<int>{0, 0, 0, 0, 0, 160, 80, 80}));
    // They draw and print nothing.
    velk::RecordingCanvas canvas;
    const std::string printed = velk::test::CaptureFileOutput([&](CPrinterPort& port) {
        for (CVel* object : doc.m_objects) {
            // The four running numbers start at 0 for each object, and a sum that is still 0
            // afterwards shows that the object has taken none of them.
            int field = 0, counter = 0, clock = 0, var = 0;
            object->Draw(canvas, 100);
            object->WritePrintCommands(port, field, counter, clock, 191, -41, 0, 832, 1600, 599, 399, 180, 0, var);
            EXPECT_EQ(field + counter + clock + var, 0);
            EXPECT_FALSE(object->IsVariable());
        }
    });
    EXPECT_TRUE(canvas.calls.empty());
    EXPECT_EQ(printed, "");
    // Saved as 4.10, the records follow the header as they were read.
    const std::string saved = doc.LabelBytes(410);
    const std::string records = ObjectList(list);
    // This guard comes first because the subtraction below is unsigned: with a saved file shorter
    // than the records it would wrap to a huge position and substr would throw.
    ASSERT_GT(saved.size(), records.size());
    EXPECT_EQ(saved.substr(saved.size() - records.size()), records);
    // Conversion depends on the generation of the file and not on the classes in it: the same
    // records in a 4.10 file come back as legacy objects.
    CVelkDoc again;
    ASSERT_TRUE(ReadInto(again, saved));
    EXPECT_EQ(again.GetObjectCount(), list.size());
    EXPECT_EQ(again.m_objects.GetHead()->GetType(), TYPE_TX_COUNTER);
}

// ---------------------------------------------------------------- refusals

// A file whose list is [counter, text, the object, box]: the refusal comes
// after the first counter has been replaced.
std::string RefusedFile(int generation, const ListEntry& bad)
{
    // The bad object is third of four. If it is a CTxCounter too, its tag is a reference back to
    // the class record written with the first object, so the refusal is also tested on that path.
    return OldFile(generation,
                   {{"CTxCounter", TxCounterRecord()}, {"CText", OldTextRecord()}, bad, {"CBox", BoxRecord()}});
}

TEST_F(LegacyObjects, ValuesTheReplacementCouldNotHoldRefuseTheFile)
{
    // Several values sit just past an accepted one: old index 22 converts in the symbology test,
    // 23 is refused here. Font word 0x017B is font 0x7B = 123 with the inverse flag in the high
    // byte.
    struct Case {
        const char* what;
        ListEntry object;
    } cases[] = {
        {"comma in a text counter", {"CTxCounter16", TxCounter16Record("1,2")}},
        {"line break in a text counter", {"CTxCounter16", TxCounter16Record("12\r\n")}},
        {"sign in a text counter", {"CTxCounter16", TxCounter16Record("-5")}},
        {"comma in a barcode counter", {"CBcCounter16", BcCounter16Record("1,0")}},
        {"font 123", {"CTxCounter", TxCounterRecord(1, 0x017B)}},
        {"font 200", {"CTxCounter16", TxCounter16Record("1", 200)}},
        {"orientation 4 of a counter", {"CTxCounter", TxCounterRecord(4)}},
        {"orientation 4 of a clock", {"CRtc", ClockRecord(2, 4)}},
        {"digits 16", {"CTxCounterSW", TxCounterSWRecord(16)}},
        {"combination 4", {"CTxCounterSW", TxCounterSWRecord(3, 4)}},
        {"printer clock format 9", {"CRtc", ClockRecord(9)}},
        {"PC clock format 4", {"CUpdTime", ClockRecord(4)}},
        {"old index 23", {"CBcCounter", BcCounterRecord(23)}},
        {"old index 65535", {"CBcCounter", BcCounterRecord(65535)}},
        {"wide bar 17", {"CBcCounter", BcCounterRecord(2, 17)}},
        {"symbology outside the table", {"CBcCounter16", BcCounter16Record("1", 9999)}},
        {"no bar height", {"CBcCounterSW", BcCounterSWRecord(6, 0)}},
    };
    for (int generation : {0xFFFF, 0}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " in generation " + std::to_string(generation));
            // The recorder lives as long as the test, so it is emptied for each case. Just the
            // last message is checked, because reading a versionless file may show the rescaling
            // notice first.
            messages.Clear();
            CVelkDoc doc;
            EXPECT_FALSE(doc.OnOpenDocument(WriteTemp(RefusedFile(generation, c.object))));
            // The counter and the text ahead of the bad object were already read, so an empty
            // document shows that a refusal discards them as well.
            EXPECT_TRUE(doc.IsEmpty());
            EXPECT_EQ(messages.Ids().back(), IDS_UNEXPECTED_FILE_FORMAT);
            // The document's header is a new document's again.
            EXPECT_EQ(doc.m_nWidth, CVelkDoc().m_nWidth);
        }
    }
}

TEST_F(LegacyObjects, EveryTruncationOfEachClassIsRefused)
{
    for (int generation : {0xFFFF, 0}) {
        for (const ListEntry& entry : AllLegacyObjects()) {
            const std::string whole = OldFile(generation, {entry});
            {
                // The complete file has to open first; otherwise the refusals below could come
                // from a bad record and not from the cut.
                CVelkDoc doc;
                ASSERT_TRUE(ReadInto(doc, whole)) << entry.className;
            }
            // The cuts run from the empty file to one byte short of the whole, through header,
            // object count, class tag and record. No prefix may pass as a shorter label, since the
            // count in front of the list promises an object.
            for (size_t cut = 0; cut < whole.size(); ++cut) {
                CVelkDoc doc;
                // The width is noted before the read, so a cut behind the header shows whether the
                // file's width of 600 was left in the refused document.
                const int width = doc.m_nWidth;
                EXPECT_FALSE(ReadInto(doc, whole.substr(0, cut))) << entry.className << " cut at " << cut;
                EXPECT_TRUE(doc.IsEmpty());
                EXPECT_EQ(doc.m_nWidth, width);
            }
        }
    }
}

TEST_F(LegacyObjects, WithoutBarcodeServicesABarcodeCounterRefusesTheFile)
{
    // The services are global and are put back on the last line of the test. Until then the checks
    // are EXPECT, which carries on after a failure; an ASSERT would return early and leave later
    // code without services.
    CBarcodeServices* installed = GetBarcodeServices();
    SetBarcodeServices(nullptr);
    for (const char* className : {"CBcCounter", "CBcCounter16", "CBcCounterSW"}) {
        std::vector<ListEntry> list;
        // Each class occurs once in AllLegacyObjects, so the list holds exactly one record and the
        // refusal can be put down to that class.
        for (const ListEntry& e : AllLegacyObjects())
            if (e.className == className)
                list.push_back(e);
        CVelkDoc doc;
        EXPECT_FALSE(ReadInto(doc, OldFile(0xFFFF, list))) << className;
        EXPECT_TRUE(doc.IsEmpty());
    }
    // Texts still convert.
    CVelkDoc doc;
    EXPECT_TRUE(ReadInto(doc, OldFile(0xFFFF, {{"CRtc", ClockRecord()}})));
    SetBarcodeServices(installed);
}

} // namespace
