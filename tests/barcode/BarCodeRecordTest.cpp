// The barcode record of the label file: its bytes, reading it back in every
// version written, the short record of the two oldest generations, and the
// records that are refused.
#include "barcode/BarCode.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "platform/MessageService.h"
#include "tests/barcode/BarcodeTestSupport.h"

#include <gtest/gtest.h>

using namespace velk;
using namespace velk::test;

namespace {

// A barcode whose every field differs from the defaults.
void FillAllFields(CBarCode& b)
{
    // Neighbouring fields of the record get different values, so two fields swapped in writing or
    // reading cannot go unnoticed. A value may come back further on, such as the 3 of m_nWide in
    // m_nSwCombination.
    b.m_nSymbology = 14;
    b.m_nWide = 3;
    b.m_nNarrow = 2;
    b.m_nExp = 4;
    b.m_nOrientation = 1;
    b.m_bReadable = 0;
    b.m_strData = "AB12";
    b.m_nHeight = 120;
    b.m_bSpecSet = 1;
    // With orientation 1 the bar height runs along x: 220 - 100 = 120, the m_nHeight set above.
    b.m_rect = Rect(100, 200, 220, 450);
    b.m_strSpec = "items.txt";
    b.m_nFieldNo = 5;
    b.m_strName = "BARCODE007";
    b.m_nDataKind = DATA_VARIABLE;
    b.m_bNotPrintable = 1;
    b.m_counter.start = "10";
    b.m_counter.minimum = "2";
    b.m_counter.maximum = "900";
    b.m_counter.increment = "3";
    b.m_counter.repeat = 4;
    b.m_counter.direction = 1;
    b.m_counter.digits = 5;
    b.m_counter.format = 2;
    b.m_counter.fixedText = "X";
    b.m_nSwCombination = 3;
    b.m_strSwStart = "77";
    b.m_strSwIncrement = "7";
    b.m_nSwRepeat = 6;
    b.m_nSwDirection = 2;
    b.m_nSwDigits = 7;
    b.m_strSwLetters = "QR";
    b.m_nSwLetterRepeat = 8;
    b.m_nSwLetterDirection = 1;
    b.m_nPcClockFormat = 3;
    b.m_nRtcFormat = 12;
    b.m_nSource = SOURCE_DATABASE;
    b.m_nSpecialFormat = 27;
}

// The record of FillAllFields, field by field in the file's order.
std::string AllFieldsRecord()
{
    // The numbers are written out instead of the constants: the W(2) after the name stands for
    // DATA_VARIABLE and the W(1) before the last word for SOURCE_DATABASE. Renumbering either
    // constant would change the file format, and the comparison with these bytes would then fail.
    // A value changed in FillAllFields has to be changed here too.
    return W(14) + W(3) + W(2) + W(4) + W(1) + W(0) + S("AB12") + W(120) + W(1) + W(100) + W(200) + W(220) +
           W(450) + S("items.txt") + W(5) + S("BARCODE007") + W(2) + W(1) + S("10") + S("2") + S("900") + S("3") +
           W(4) + W(1) + W(5) + W(2) + S("X") + W(3) + S("77") + S("7") + W(6) + W(2) + W(7) + S("QR") + W(8) +
           W(1) + W(3) + W(12) + W(1) + W(27);
}

// Compares the recorded fields one by one with EXPECT, so a single run names each field that
// differs. m_nHandleMask and m_nIndex are left out because they are not in the record. A field
// added to the record belongs here, in FillAllFields and in AllFieldsRecord.
void ExpectSameRecord(const CBarCode& a, const CBarCode& b)
{
    EXPECT_EQ(a.m_nSymbology, b.m_nSymbology);
    EXPECT_EQ(a.m_nWide, b.m_nWide);
    EXPECT_EQ(a.m_nNarrow, b.m_nNarrow);
    EXPECT_EQ(a.m_nExp, b.m_nExp);
    EXPECT_EQ(a.m_nOrientation, b.m_nOrientation);
    EXPECT_EQ(a.m_bReadable, b.m_bReadable);
    EXPECT_EQ(a.m_strData, b.m_strData);
    EXPECT_EQ(a.m_nHeight, b.m_nHeight);
    EXPECT_EQ(a.m_bSpecSet, b.m_bSpecSet);
    EXPECT_EQ(a.m_rect, b.m_rect);
    EXPECT_EQ(a.m_strSpec, b.m_strSpec);
    EXPECT_EQ(a.m_nFieldNo, b.m_nFieldNo);
    EXPECT_EQ(a.m_strName, b.m_strName);
    EXPECT_EQ(a.m_nDataKind, b.m_nDataKind);
    EXPECT_EQ(a.m_bNotPrintable, b.m_bNotPrintable);
    EXPECT_EQ(a.m_counter.start, b.m_counter.start);
    EXPECT_EQ(a.m_counter.minimum, b.m_counter.minimum);
    EXPECT_EQ(a.m_counter.maximum, b.m_counter.maximum);
    EXPECT_EQ(a.m_counter.increment, b.m_counter.increment);
    EXPECT_EQ(a.m_counter.repeat, b.m_counter.repeat);
    EXPECT_EQ(a.m_counter.direction, b.m_counter.direction);
    EXPECT_EQ(a.m_counter.digits, b.m_counter.digits);
    EXPECT_EQ(a.m_counter.format, b.m_counter.format);
    EXPECT_EQ(a.m_counter.fixedText, b.m_counter.fixedText);
    EXPECT_EQ(a.m_nSwCombination, b.m_nSwCombination);
    EXPECT_EQ(a.m_strSwStart, b.m_strSwStart);
    EXPECT_EQ(a.m_strSwIncrement, b.m_strSwIncrement);
    EXPECT_EQ(a.m_nSwRepeat, b.m_nSwRepeat);
    EXPECT_EQ(a.m_nSwDirection, b.m_nSwDirection);
    EXPECT_EQ(a.m_nSwDigits, b.m_nSwDigits);
    EXPECT_EQ(a.m_strSwLetters, b.m_strSwLetters);
    EXPECT_EQ(a.m_nSwLetterRepeat, b.m_nSwLetterRepeat);
    EXPECT_EQ(a.m_nSwLetterDirection, b.m_nSwLetterDirection);
    EXPECT_EQ(a.m_nPcClockFormat, b.m_nPcClockFormat);
    EXPECT_EQ(a.m_nRtcFormat, b.m_nRtcFormat);
    EXPECT_EQ(a.m_nSource, b.m_nSource);
    EXPECT_EQ(a.m_nSpecialFormat, b.m_nSpecialFormat);
}

// Reads one record from bytes with the given file version.
std::unique_ptr<CBarCode> ReadRecord(const std::string& bytes, int version, size_t* consumed = nullptr)
{
    // A single record does not carry its version. Serialize learns it from the application object,
    // so it has to be set before the call, and it stays set afterwards.
    theApp.m_nLoadVersion = version;
    Archive ar(bytes.data(), bytes.size());
    auto b = std::make_unique<CBarCode>();
    b->Serialize(ar);
    // Callers append extra bytes to the record and compare this position with the record's own
    // length, which shows that reading stopped at the right field.
    if (consumed)
        *consumed = ar.Position();
    return b;
}

// The four written versions share one layout, so a single expected byte string serves them all.
// The second half checks how values too wide for a word, or negative, are stored.
TEST(BarCodeRecord, FortyFieldsInTheFileOrder)
{
    ScopedBarcodeApp app;
    CBarCode b(1);
    FillAllFields(b);
    for (int version : {360, 370, 400, 410}) {
        // The version to write is also taken from the application object, so it is set before each
        // Serialize. After the loop it is still 410, which the last archive below uses.
        theApp.m_nSaveVersion = version;
        Archive ar;
        b.Serialize(ar);
        EXPECT_EQ(ar.Bytes(), AllFieldsRecord()) << version;
    }
    // A field keeps its low 16 bits.
    b.m_counter.direction = -1;
    // 0x12345 needs 17 bits; the record keeps 0x2345 and drops the leading 1.
    b.m_rect.left = 0x12345;
    Archive ar;
    b.Serialize(ar);
    EXPECT_EQ(ar.Bytes().substr(21, 2), W(0x2345));   // after 6 words, "AB12", height, flag
    // The counter's direction lies behind several texts, so it is found by its neighbours instead
    // of by an offset: repeat 4, direction -1 as 0xFFFF, digits 5.
    EXPECT_NE(ar.Bytes().find(W(4) + W(0xFFFF) + W(5)), std::string::npos);
}

// Versions 300 and 340 are read here although the writing test does not produce them; they use the
// same forty fields.
TEST(BarCodeRecord, ReadBackInEveryVersion)
{
    ScopedBarcodeApp app;
    CBarCode expected(1);
    FillAllFields(expected);
    for (int version : {300, 340, 360, 370, 400, 410}) {
        size_t consumed = 0;
        auto b = ReadRecord(AllFieldsRecord() + "tail", version, &consumed);
        EXPECT_EQ(consumed, AllFieldsRecord().size()) << version;
        ExpectSameRecord(*b, expected);
        // The mask is not in the record, so reading must derive it from the orientation. Handle n
        // is bit n - 1: handles 6 and 8 give 32 + 128 = 160.
        EXPECT_EQ(b->m_nHandleMask, 160);   // turned bars: handles 6 and 8
    }
}

// Fields 1 to 15 of the two oldest generations.
std::string ShortRecord(const std::string& spec, int orientation = 3, int height = 70)
{
    // The flag after the height follows the text: 0 for an empty spec, otherwise 1. The rectangle
    // is 190 - 110 = 80 wide while the height defaults to 70, so a reader that recomputed either
    // from the other would be noticed.
    return W(6) + W(3) + W(1) + W(2) + W(orientation) + W(1) + S("AB-1") + W(height) + W(spec.empty() ? 0 : 1) +
           W(110) + W(120) + W(190) + W(400) + S(spec) + W(9);
}

// The short record has no data kind and no source, so reading has to infer both from the spec. No
// spec gives fixed data, the exact text "from keyboard" gives a keyboard variable, and other text
// gives a database variable.
TEST(BarCodeRecord, OldestGenerationsEndAfterTheFieldNumber)
{
    ScopedBarcodeApp app;
    struct Case {
        int version;
        std::string spec;
        int kind, source;
    } cases[] = {
        {0xFFFF, "from keyboard", DATA_VARIABLE, SOURCE_KEYBOARD},
        {0xFFFF, "C:\\LABELS\\ITEMS.TXT", DATA_VARIABLE, SOURCE_DATABASE},
        {0xFFFF, "From keyboard", DATA_VARIABLE, SOURCE_DATABASE},   // compared exactly
        {0, "from keyboard", DATA_VARIABLE, SOURCE_KEYBOARD},
        {0, "items.txt", DATA_VARIABLE, SOURCE_DATABASE},
        {0, "", DATA_FIXED, SOURCE_KEYBOARD},
    };
    for (const Case& c : cases) {
        size_t consumed = 0;
        const std::string record = ShortRecord(c.spec);
        // The two words behind the record are bait: a reader that went on to a sixteenth field
        // would consume them and move the position past record.size().
        auto b = ReadRecord(record + W(0x4455) + W(0x6677), c.version, &consumed);
        EXPECT_EQ(consumed, record.size()) << c.version << " " << c.spec;
        EXPECT_EQ(b->m_nDataKind, c.kind) << c.spec;
        EXPECT_EQ(b->m_nSource, c.source) << c.spec;
        EXPECT_EQ(b->m_nSymbology, 6);
        EXPECT_EQ(b->m_nWide, 3);
        EXPECT_EQ(b->m_nNarrow, 1);
        EXPECT_EQ(b->m_nExp, 2);
        EXPECT_EQ(b->m_nOrientation, 3);
        EXPECT_EQ(b->m_nHandleMask, 160);
        EXPECT_EQ(b->m_strData, "AB-1");
        EXPECT_EQ(b->m_nHeight, 70);
        EXPECT_EQ(b->m_rect, Rect(110, 120, 190, 400));
        EXPECT_EQ(b->m_strSpec, c.spec);
        EXPECT_EQ(b->m_nFieldNo, 9);
        // The rest is what a new barcode has.
        EXPECT_EQ(b->m_nIndex, 1);
        // The name is the first field of the long record that the short one lacks; it and the
        // fields after it must keep their constructor values.
        EXPECT_EQ(b->m_strName, "");
        EXPECT_EQ(b->m_bNotPrintable, 0);
        EXPECT_EQ(b->m_counter.maximum, "100");
        EXPECT_EQ(b->m_strSwLetters, "A");
        EXPECT_EQ(b->m_nSwDigits, 2);
    }
    // Orientation 2 has upright bars, so the mask is that of handles 5 and 7: 16 + 64 = 80. The
    // records above cover only the turned case.
    auto flat = ReadRecord(ShortRecord("", 2), 0);
    EXPECT_EQ(flat->m_nHandleMask, 80);
}

// The cases sit on both sides of each limit: symbology up to 42, wide 1 to 16, narrow from 1 and
// below 17, Exp. 1 to 9, height from 1.
TEST(BarCodeRecord, RecordsOutsideTheTablesAreRefused)
{
    ScopedBarcodeApp app;
    // Offsets of the words in the record: symbology 0, wide 2, narrow 4,
    // Exp. 6; the height follows the data text "AB12" (12 + 5).
    struct Case {
        size_t offset;
        unsigned value;
        bool refused;
    } cases[] = {
        {0, 42, false}, {0, 43, true},  {0, 0xFFFF, true}, {2, 0, true},  {2, 16, false}, {2, 17, true},
        {4, 0, true},   {4, 1, false},  {4, 17, true},     {6, 0, true},  {6, 9, false},  {6, 10, true},
        {17, 0, true},  {17, 1, false},
    };
    for (const Case& c : cases) {
        std::string bytes = AllFieldsRecord();
        // Two bytes replace two bytes, so the later offsets stay valid. Both layouts begin with
        // the same fields, which lets the long record serve for version 0 as well; there the
        // reader stops after the field number.
        bytes.replace(c.offset, 2, W(c.value));
        for (int version : {410, 0}) {
            if (c.refused) {
                // The try block is used because the cause matters as well as the type: a value
                // outside its range must be reported as BadFormat. ADD_FAILURE is reached only
                // when nothing was thrown.
                try {
                    ReadRecord(bytes, version);
                    ADD_FAILURE() << "offset " << c.offset << " value " << c.value << " was read";
                } catch (const ArchiveException& e) {
                    EXPECT_EQ(e.cause(), ArchiveException::BadFormat);
                }
            } else {
                EXPECT_NO_THROW(ReadRecord(bytes, version)) << c.offset << " " << c.value;
            }
        }
    }
    // A record that ends early.
    EXPECT_THROW(ReadRecord(AllFieldsRecord().substr(0, 60), 410), ArchiveException);
    // Twelve bytes of words, five of data text and two of height make 19, so a cut at 20 leaves
    // half of the flag word.
    EXPECT_THROW(ReadRecord(ShortRecord("x").substr(0, 20), 0xFFFF), ArchiveException);
}

// A label document with two barcodes, written and read in one version.
TEST(BarCodeRecord, RoundTripThroughTheLabelFileInEveryWrittenVersion)
{
    // Here the records pass through the whole document, so the version, the object list and the
    // print order are checked along with the fields.
    ScopedBarcodeApp app;
    for (int version : {360, 370, 400, 410}) {
        CVelkDoc doc;
        doc.m_nWidth = 800;
        doc.m_nLength = 600;
        doc.m_nMaxX = 799;
        doc.m_nMaxY = 599;
        auto* first = new CBarCode(1);
        FillAllFields(*first);
        first->m_bNotPrintable = 0;   // inside the label: stays printable
        auto* second = new CBarCode(1);
        second->m_nSymbology = 41;
        second->m_strData = "10614141123456789";
        second->m_nDataKind = DATA_FIXED;
        second->m_bReadable = 0;
        // The size arguments are 0 because SetBounds works out the extent from the symbol. The
        // symbology and data therefore have to be set first.
        second->SetBounds(150, 500, 0, 0);
        second->m_strName = "SSCC";
        doc.AddObject(first);
        doc.AddObject(second);
        const std::string bytes = doc.LabelBytes(version);

        CVelkDoc read;
        Archive ar(bytes.data(), bytes.size());
        read.ReadLabel(ar);
        // ReadLabel is given no version, so it has to find it in the bytes. The value changes with
        // each pass, so one left over from the pass before would fail here.
        EXPECT_EQ(theApp.m_nLoadVersion, version);
        // ASSERT stops the test here, since the indexing below needs two objects.
        ASSERT_EQ(read.GetObjectCount(), 2u) << version;
        auto pos = read.GetFirstObjectPosition();
        std::vector<CBarCode*> objects;
        while (pos)
            objects.push_back(dynamic_cast<CBarCode*>(read.GetNextObject(pos)));
        // The variable object comes last in print order.
        ASSERT_NE(objects[0], nullptr);
        // dynamic_cast gives null for an object of another class, so both pointers are checked
        // before they are dereferenced.
        ASSERT_NE(objects[1], nullptr);
        ExpectSameRecord(*objects[0], *second);
        ExpectSameRecord(*objects[1], *first);
        // An SSCC takes 156 dots at Exp. 1, so the default Exp. of 2 gives 312; the height is 90.
        EXPECT_EQ(objects[0]->m_rect, Rect(150, 500, 150 + 312, 590));
    }
}

// The two oldest generations as whole label files: the label header of the
// generation, then two barcodes of the short record.
std::string OldLabelFile(int generation, const std::string& firstRecord)
{
    std::string header;
    // Generation 0xFFFF puts 21 words in front, its own mark first; generation 0 starts directly
    // with the resolution. From there on both files are the same.
    if (generation == 0xFFFF) {
        header = W(0xFFFF) + W(10) + W(0) + W(65);
        for (int i = 0; i < 17; ++i)
            header += W(0);
    }
    // Resolution 2, width 800, length 600, offset 0, speed 80, flags,
    // counters, 2 variables, feed, print end, old model number 3 (code 11).
    header += W(2) + W(800) + W(600) + W(0) + W(80) + W(0) + W(0) + W(2) + W(0) + W(0) + W(3);
    // An EAN 13 with turned bars at Exp. 1: the height of 60 spans x from 300 to 360, and the 97
    // dots of bars span y from 100 to 197.
    const std::string second = W(2) + W(1) + W(1) + W(1) + W(1) + W(0) + S("5901234123457") + W(60) + W(1) +
                               W(300) + W(100) + W(360) + W(197) + S("/labels/items.txt") + W(2);
    // After the object count of 2, the first object introduces its class: 0xFFFF, schema 1, name
    // length 8 and the name. The second only refers back to it with 0x8001, the class flag 0x8000
    // and index 1. This 0xFFFF is unrelated to the generation mark.
    return header + W(2) + W(0xFFFF) + W(1) + W(8) + "CBarCode" + firstRecord + W(0x8001) + second;
}

TEST(BarCodeRecord, LabelFilesOfTheOldestGenerations)
{
    ScopedBarcodeApp app(11);
    ScopedMessageRecorder messages;   // the old model's rescaling notice
    const std::string first = W(6) + W(2) + W(1) + W(2) + W(0) + W(1) + S("ABC") + W(90) + W(1) + W(100) +
                              W(100) + W(228) + W(190) + S("from keyboard") + W(3);
    for (int generation : {0xFFFF, 0}) {
        const std::string bytes = OldLabelFile(generation, first);
        CVelkDoc doc;
        Archive ar(bytes.data(), bytes.size());
        ASSERT_NO_THROW(doc.ReadLabel(ar)) << generation;
        // Each record must be read to its exact length: one field too many or too few would shift
        // the second object or leave bytes over.
        EXPECT_TRUE(ar.AtEnd());
        ASSERT_EQ(doc.GetObjectCount(), 2u);
        auto pos = doc.GetFirstObjectPosition();
        auto* keyboard = dynamic_cast<CBarCode*>(doc.GetNextObject(pos));
        auto* file = dynamic_cast<CBarCode*>(doc.GetNextObject(pos));
        ASSERT_NE(keyboard, nullptr);
        ASSERT_NE(file, nullptr);
        EXPECT_TRUE(keyboard->IsKeyboardVariable());
        EXPECT_EQ(keyboard->m_strData, "ABC");
        EXPECT_EQ(keyboard->m_nExp, 2);
        // The rectangle comes back as it stands in the file, so loading has not rescaled it.
        EXPECT_EQ(keyboard->m_rect, Rect(100, 100, 228, 190));   // "ABC": 2 x (3 x 13 + 25)
        EXPECT_EQ(keyboard->m_nHandleMask, 80);
        EXPECT_TRUE(file->IsFileVariable());
        EXPECT_EQ(file->m_nSymbology, 2);
        EXPECT_EQ(file->m_nOrientation, 1);
        EXPECT_EQ(file->m_nHandleMask, 160);
        EXPECT_EQ(file->m_strSpec, "/labels/items.txt");
        EXPECT_EQ(file->m_nFieldNo, 2);
        EXPECT_EQ(file->m_rect, Rect(300, 100, 360, 197));
        EXPECT_EQ(doc.m_nVariableCount, 2);
    }
}

// The same refusal as for a single record, seen from the user's side: OnOpenDocument returns false
// with exactly one message instead of letting the exception out, and the document is left empty.
TEST(BarCodeRecord, AFileWithABarcodeOfNoMagnificationDoesNotOpen)
{
    ScopedBarcodeApp app(11);
    ScopedMessageRecorder messages;
    // Only the fourth word, Exp. 0, is out of range; the other fields are acceptable, so the
    // refusal can be put down to it.
    const std::string first = W(6) + W(2) + W(1) + W(0) + W(0) + W(1) + S("ABC") + W(90) + W(0) + W(100) + W(100) +
                              W(202) + W(190) + S("") + W(0);
    const std::string path = NewTempFolder("labels") + "/old.vlk";
    WriteFile(path, OldLabelFile(0, first));
    CVelkDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(path));
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_UNEXPECTED_FILE_FORMAT});
    EXPECT_TRUE(doc.IsEmpty());
}

} // namespace
