// The data of a barcode: the composed text of each data kind, the software
// counter, SSCC serials, variable specifications, the counter objects of
// old files, names, and the services the label document uses.
#include "barcode/BarCode.h"
#include "label/BarcodeServices.h"
#include "label/ObjectArchive.h"
#include "label/VelkDoc.h"
#include "platform/Archive.h"
#include "tests/support/FakeClock.h"
#include "tests/barcode/BarcodeTestSupport.h"

#include <gtest/gtest.h>

using namespace velk;
using namespace velk::test;

namespace {

// Tuesday 5 March 2024, 14:05:09.
using FixedClock = velk::test::ScopedFixedClock;

TEST(BarCodeData, IndexConstructorDefaults)
{
    CBarCode b(7);
    EXPECT_EQ(b.m_nIndex, 7);
    EXPECT_EQ(b.m_bSelected, 0);
    // The mask for unturned bars; a barcode read with turned bars 1 gets 160, as the old counter
    // test below shows.
    EXPECT_EQ(b.m_nHandleMask, 80);
    EXPECT_EQ(b.m_strName, "");
    EXPECT_EQ(b.m_nDataKind, DATA_FIXED);
    EXPECT_EQ(b.m_bNotPrintable, 0);
    EXPECT_EQ(b.m_nSymbology, 0);
    EXPECT_EQ(b.m_nWide, 2);
    EXPECT_EQ(b.m_nNarrow, 1);
    EXPECT_EQ(b.m_nExp, 2);
    EXPECT_EQ(b.m_nOrientation, 0);
    EXPECT_EQ(b.m_bReadable, 1);
    EXPECT_EQ(b.m_nHeight, 90);
    EXPECT_EQ(b.m_counter.start, "1");
    EXPECT_EQ(b.m_counter.minimum, "1");
    EXPECT_EQ(b.m_counter.maximum, "100");
    EXPECT_EQ(b.m_counter.increment, "1");
    EXPECT_EQ(b.m_counter.repeat, 1);
    // Digits are stored as one less than the number shown, so 2 stands for three places, enough
    // for the default maximum of 100. The software counter's m_nSwDigits counts the same way.
    EXPECT_EQ(b.m_counter.digits, 2);
    EXPECT_EQ(b.m_strSwStart, "1");
    EXPECT_EQ(b.m_strSwIncrement, "1");
    EXPECT_EQ(b.m_nSwRepeat, 1);
    EXPECT_EQ(b.m_nSwDigits, 2);
    EXPECT_EQ(b.m_strSwLetters, "A");
    EXPECT_EQ(b.m_nSwLetterRepeat, 1);
    EXPECT_EQ(b.m_nRtcFormat, 0);
    // The same number makes CreateObjectForTool build a CBarCode and stands in the class registry,
    // so all three have to agree.
    EXPECT_EQ(b.GetType(), 32771);
    EXPECT_EQ(b.GetRuntimeClass()->name, "CBarCode");
    EXPECT_EQ(b.GetRuntimeClass()->schema, 1);
    EXPECT_FALSE(b.IsSizedByDragging());
}

TEST(BarCodeData, SpecialFormatsOfTheLocalTime)
{
    FixedClock clock;
    // The position in the array is the format number stored in the object, so the order must not
    // change. 5 March is day 31 + 29 + 5 = 65 of a leap year and lies in its tenth week. Formats
    // 19 to 27 repeat earlier ones without separators.
    const char* expected[28] = {
        "05-03-24", "03-05-24", "24-03-05", "05-03-2024", "03-05-2024", "2024-03-05", "10-24", "065",
        "Tuesday",  "March",    "14:05",    "02:05 PM",   "14:05:09",   "02:05:09 PM", "24",   "2024",
        "03",       "10",       "2",        "050324",     "030524",     "240305",     "05032024", "03052024",
        "20240305", "1024",     "1405",     "140509",
    };
    CBarCode b(1);
    b.m_nDataKind = DATA_SPECIAL;
    for (int f = 0; f < 28; ++f) {
        b.m_nSpecialFormat = f;
        EXPECT_EQ(b.ComposeData(), expected[f]) << "format " << f;
    }
}

TEST(BarCodeData, ClockFormats)
{
    FixedClock clock;
    // The printer clock has a numbering of its own: 5 is date and time here but a plain date among
    // the special formats. ComposeData shows the PC's time in the same shape.
    const char* rtc[13] = {"050324",         "030524",        "240305",   "140509",
                           "1405",           "240305140509",  "05032024", "03052024",
                           "20240305",       "20240305140509", "05/03/2024 14:05:09", "05/03/2024 14:05",
                           "05032024 1405"};
    const char* pc[4] = {"14:05", "02:05 PM", "14:05:09", "02:05:09 PM"};
    CBarCode b(1);
    b.m_nDataKind = DATA_PRINTER_CLOCK;
    for (int f = 0; f < 13; ++f) {
        b.m_nRtcFormat = f;
        EXPECT_EQ(b.ComposeData(), rtc[f]) << "printer clock " << f;
    }
    b.m_nDataKind = DATA_PC_TIME;
    for (int f = 0; f < 4; ++f) {
        b.m_nPcClockFormat = f;
        EXPECT_EQ(b.ComposeData(), pc[f]) << "PC clock " << f;
        // Emptied first, so that the text found afterwards can only come from
        // RefreshGeneratedValue, which stores the composed time in the field value.
        b.m_strFieldValue.clear();
        EXPECT_EQ(b.RefreshGeneratedValue(), -1);
        EXPECT_EQ(b.m_strFieldValue, pc[f]);
    }
}

TEST(BarCodeData, ComposedTextByKind)
{
    CBarCode b(1);
    b.m_strData = "DATA";
    // For these kinds the text is m_strData unchanged; nothing is composed.
    for (int kind : {0, 2, 7, 9}) {
        b.m_nDataKind = kind;
        EXPECT_EQ(b.ComposeData(), "DATA") << kind;
    }

    struct Counter {
        int kind;
        const char* start;
        // The digits are one less than the places shown. The combinations differ between the
        // kinds: for a printer counter 1 is text before and 2 text after the number, for a
        // software counter 1 is letters alone, 2 number then letters, 3 letters then number.
        int digits, combination;
        const char* extra;   // static text or letters
        const char* expected;
    } cases[] = {
        {DATA_PRINTER_COUNTER, "7", 3, 0, "LOT", "0007"},
        {DATA_PRINTER_COUNTER, "7", 3, 1, "LOT", "LOT0007"},
        {DATA_PRINTER_COUNTER, "7", 3, 2, "LOT", "0007LOT"},
        {DATA_PRINTER_COUNTER, "123456", 2, 0, "", "123456"},   // a longer start stays whole
        {DATA_SOFTWARE_COUNTER, "7", 3, 0, "AB", "0007"},
        {DATA_SOFTWARE_COUNTER, "7", 3, 1, "AB", "AB"},
        {DATA_SOFTWARE_COUNTER, "7", 3, 2, "AB", "0007AB"},
        {DATA_SOFTWARE_COUNTER, "7", 3, 3, "AB", "AB0007"},
        {DATA_SOFTWARE_COUNTER, "123456", 2, 0, "A", "456"},    // cut to its last digits
        {DATA_SOFTWARE_COUNTER, "1234567890123456", 15, 0, "A", "1234567890123456"},
    };
    for (const Counter& c : cases) {
        b.m_nDataKind = c.kind;
        // Both counters get the same settings, so one table serves both kinds and m_nDataKind
        // alone decides which set is read. A start that is too long shows the difference: with
        // digits 2 the printer counter keeps 123456, the software counter shows 456.
        b.m_counter.start = b.m_strSwStart = c.start;
        b.m_counter.digits = b.m_nSwDigits = c.digits;
        b.m_counter.format = b.m_nSwCombination = c.combination;
        b.m_counter.fixedText = b.m_strSwLetters = c.extra;
        EXPECT_EQ(b.ComposeData(), c.expected) << c.kind << " " << c.start << " " << c.combination;
    }
}

// Runs a software counter for some labels and returns the values shown.
std::vector<std::string> RunCounter(CBarCode& b, int labels)
{
    std::vector<std::string> values;
    // Takes the start values from the object's settings again, so one barcode can be run several
    // times without earlier steps carrying over.
    b.ResetCounter();
    for (int i = 0; i < labels; ++i) {
        // Puts the current value into m_strFieldValue. It has to come before the step, or the
        // first label would show the second value.
        b.RefreshGeneratedValue();
        values.push_back(b.m_strFieldValue);
        b.StepCounter();
    }
    return values;
}

using Values = std::vector<std::string>;

TEST(SoftwareCounter, SixteenDigitsRunAndWrap)
{
    CBarCode b(1);
    b.m_nDataKind = DATA_SOFTWARE_COUNTER;
    struct Case {
        // Start and increment are texts because they can have 16 digits. The running value has to
        // be exact to the last digit, which a double cannot promise above 2^53, about 9.007 x
        // 10^15.
        const char* start;
        const char* increment;
        // Direction 0 counts up, 1 down, and 2 keeps the value. The running number wraps at 16
        // digits in both directions whatever the digits setting; that setting only cuts what is
        // shown, so 98 + 25 = 123 appears as 23.
        int direction, digits;
        Values expected;
    } cases[] = {
        {"99999999", "1", 0, 8, {"099999999", "100000000", "100000001"}},
        {"99999999", "1", 0, 2, {"999", "000", "001"}},   // the last digits shown
        {"9999999999999999", "1", 0, 15, {"9999999999999999", "0000000000000000", "0000000000000001"}},
        {"0", "1", 1, 15, {"0000000000000000", "9999999999999999", "9999999999999998"}},
        {"100000000", "1", 1, 8, {"100000000", "099999999"}},
        {"12345678", "100000001", 0, 8, {"012345678", "112345679", "212345680"}},
        {"5", "3", 2, 1, {"05", "05", "05"}},                  // stopped
        {"98", "25", 0, 1, {"98", "23", "48"}},                 // 123 and 148 shown as 2 digits
    };
    for (const Case& c : cases) {
        b.m_strSwStart = c.start;
        b.m_strSwIncrement = c.increment;
        b.m_nSwDirection = c.direction;
        b.m_nSwDigits = c.digits;
        // The number of expected values decides how many labels are run.
        EXPECT_EQ(RunCounter(b, static_cast<int>(c.expected.size())), c.expected) << c.start << " " << c.increment;
    }
}

TEST(SoftwareCounter, LettersCarryAndWrap)
{
    CBarCode b(1);
    b.m_nDataKind = DATA_SOFTWARE_COUNTER;
    // Combination 1 shows the letters alone, so the number that runs beside them does not appear
    // in the values.
    b.m_nSwCombination = 1;
    struct Case {
        const char* letters;
        int direction;
        // The letters count like digits in base 26 with a fixed length: AZ carries to BA, and ZZ
        // starts again at AA without growing. Down from AA gives ZZ.
        Values expected;
    } cases[] = {
        {"AZ", 0, {"AZ", "BA", "BB"}},
        {"ZZ", 0, {"ZZ", "AA"}},
        {"A", 1, {"A", "Z", "Y"}},
        {"BA", 1, {"BA", "AZ"}},
        {"AA", 1, {"AA", "ZZ"}},
        {"Q", 2, {"Q", "Q"}},
    };
    for (const Case& c : cases) {
        b.m_strSwLetters = c.letters;
        // The letters have a direction of their own, apart from m_nSwDirection of the number.
        b.m_nSwLetterDirection = c.direction;
        EXPECT_EQ(RunCounter(b, static_cast<int>(c.expected.size())), c.expected) << c.letters;
    }
}

TEST(SoftwareCounter, StepsEveryModLabelsAndJoinsBothParts)
{
    CBarCode b(1);
    b.m_nDataKind = DATA_SOFTWARE_COUNTER;
    b.m_strSwStart = "8";
    b.m_nSwDigits = 1;
    b.m_nSwRepeat = 3;
    b.m_strSwLetters = "Y";
    b.m_nSwLetterRepeat = 2;
    b.m_nSwCombination = 2;
    // Number and letter step independently. The number changes after every third label (08, 09,
    // 10), the letter after every second one (Y, Z, A, B), and label 7 is the first where both
    // change together.
    EXPECT_EQ(RunCounter(b, 7), (Values{"08Y", "08Y", "08Z", "09Z", "09A", "09A", "10B"}));
    b.m_nSwCombination = 3;
    EXPECT_EQ(RunCounter(b, 4), (Values{"Y08", "Y08", "Z08", "Z09"}));
    // The run starts again from the object's settings.
    EXPECT_EQ(RunCounter(b, 1), (Values{"Y08"}));
    // A "Mod." of 0 steps on every label.
    b.m_nSwRepeat = 0;
    b.m_nSwLetterRepeat = 0;
    // With both repeats at 0 the number and the letter move on each label, which also shows that
    // the 0 is not used as a divisor.
    EXPECT_EQ(RunCounter(b, 3), (Values{"Y08", "Z09", "A10"}));
}

TEST(Sscc, CheckDigitAndIncrement)
{
    CBarCode b(1);
    // The result has 20 digits: 00, the 17 given ones and the check digit. Here the odd places add
    // up to 40, times 3 is 120, the even ones to 23; 143 needs 7 to reach 150. The zero case below
    // shows that an even ten gives 0, not 10.
    EXPECT_EQ(b.AddSsccCheckDigit("10614141123456789"), "00106141411234567897");
    EXPECT_EQ(b.AddSsccCheckDigit("00000000000000000"), "00000000000000000000");
    EXPECT_EQ(b.AddSsccCheckDigit("12345678901234567"), "00123456789012345675");

    // The serial is a text of 17 digits and stays that long: leading zeros are kept, a carry may
    // run through all places, and all nines wrap to zeros. The check digit is not part of
    // m_strData; AddSsccCheckDigit works it out separately.
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        {"99999999999999999", "00000000000000000"},
        {"12345678901234569", "12345678901234570"},
        {"00000000000000000", "00000000000000001"},
        {"09999999999999999", "10000000000000000"},
    };
    for (const Case& c : cases) {
        b.m_strData = c.before;
        b.IncrementSscc();
        EXPECT_EQ(b.m_strData, c.after);
    }
}

TEST(BarCodeData, VariableSpecificationAndFieldIds)
{
    CBarCode b(1);
    std::string spec = "x", data = "y";
    int id = -5;
    // Without a specification the call fails and leaves the id as it was.
    EXPECT_FALSE(b.GetVariableInfo(spec, id, data));
    EXPECT_EQ(id, -5);
    EXPECT_FALSE(b.SetVariableSpec("/data/items.txt", 3));
    EXPECT_TRUE(b.SetVariableSpec("/data/items.txt", 4));
    // The number 4 from the call before this is what the table expects back as field id for a
    // database source.
    EXPECT_EQ(b.GetVariableSpec(), "/data/items.txt");
    b.m_strData = "ABC";

    struct Case {
        // A database field reports its own number, a keyboard field that number plus 1001, and a
        // combined field, software counter or PC clock 2000. For the other rows the id is not
        // written at all.
        int kind, source, fieldId;
        // IsVariable also holds for software counters and PC clocks, whose values change per
        // label. The questions about a source are true only for DATA_VARIABLE, even if m_nSource
        // names that source.
        bool variable, keyboard, file, combined, serial;
    } cases[] = {
        {DATA_VARIABLE, SOURCE_KEYBOARD, 4 + 1001, true, true, false, false, false},
        {DATA_VARIABLE, SOURCE_DATABASE, 4, true, false, true, false, false},
        {DATA_VARIABLE, SOURCE_COMBINED, 2000, true, false, false, true, false},
        {DATA_VARIABLE, SOURCE_SERIAL, -5, true, false, false, false, true},
        {DATA_SOFTWARE_COUNTER, SOURCE_KEYBOARD, 2000, true, false, false, false, false},
        {DATA_PC_TIME, SOURCE_DATABASE, 2000, true, false, false, false, false},
        {DATA_FIXED, SOURCE_KEYBOARD, -5, false, false, false, false, false},
        {DATA_PRINTER_COUNTER, SOURCE_KEYBOARD, -5, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        b.m_nDataKind = c.kind;
        b.m_nSource = c.source;
        // Set again for each row, since the rows that expect -5 depend on GetVariableInfo leaving
        // it alone.
        id = -5;
        ASSERT_TRUE(b.GetVariableInfo(spec, id, data));
        EXPECT_EQ(spec, "/data/items.txt");
        EXPECT_EQ(data, "ABC");
        EXPECT_EQ(id, c.fieldId) << c.kind << "/" << c.source;
        EXPECT_EQ(b.IsVariable(), c.variable);
        EXPECT_EQ(b.IsKeyboardVariable(), c.keyboard);
        EXPECT_EQ(b.IsFileVariable(), c.file);
        EXPECT_EQ(b.IsCombinedVariable(), c.combined);
        EXPECT_EQ(b.IsSerialVariable(), c.serial);
        // The stored source comes back as it is, even for kinds that do not use one.
        EXPECT_EQ(b.GetVariableSource(), c.source);
    }
}

TEST(BarCodeData, LinkedPlacesNamesAndValues)
{
    CBarCode b(1), other(2);
    b.SetLinkedObject(0, &other);
    // There are 50 places, 0 to 49, and an object may be linked to itself. Reading outside them
    // gives a null pointer.
    b.SetLinkedObject(49, &b);
    b.SetLinkedObject(50, &other);   // outside the places: ignored
    b.SetLinkedObject(-1, &other);
    EXPECT_EQ(b.GetLinkedObject(0), &other);
    EXPECT_EQ(b.GetLinkedObject(49), &b);
    EXPECT_EQ(b.GetLinkedObject(1), nullptr);
    EXPECT_EQ(b.GetLinkedObject(50), nullptr);

    // Written with number 3 and read with 0: a barcode has one value, and the number makes no
    // difference here.
    b.SetFieldValue(3, "V1");
    EXPECT_EQ(b.GetFieldValue(0), "V1");
    EXPECT_EQ(b.GetFullValue(), "V1");

    // The return value is the next free number. A name is given only if there is none yet; the
    // second call therefore keeps BARCODE012 and hands back 40 unused.
    EXPECT_EQ(b.AssignDefaultName(12), 13);
    EXPECT_EQ(b.m_strName, "BARCODE012");
    EXPECT_EQ(b.AssignDefaultName(40), 40);
    EXPECT_EQ(b.m_strName, "BARCODE012");
    // The results follow from reading the last three characters as a number: BARCODE1000 ends in
    // 000 and gives 0, CODE099 gives 99, while B7 starts with a letter and gives 0.
    struct Name {
        const char* name;
        int number;
    } names[] = {{"BARCODE012", 12}, {"BARCODE1000", 0}, {"PALLET", 0}, {"B7", 0}, {"7", 7}, {"", 0}, {"CODE099", 99}};
    for (const Name& n : names) {
        b.m_strName = n.name;
        EXPECT_EQ(b.GetNameNumber(), n.number) << n.name;
    }
}

TEST(LegacyCounters, OldSymbologyNumbersMapToRows)
{
    ScopedBarcodeApp app;
    // The index is the number in the old file, the value the row used now. Rows 2 to 5, 12, 13 and
    // 17 do not occur, so the numbers drift apart: old 2 is row 6 and old 22 is row 29.
    const int map[23] = {0, 1, 6, 7, 8, 9, 10, 11, 14, 15, 16, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29};
    for (int old = 0; old < 23; ++old) {
        // A new object for each number, so that a symbology left from the pass before cannot
        // satisfy the check.
        CBarCode b(1);
        b.InitFromBarCounter(100, 120, 300, 210, 0, old, 1, 1, 3, 2, 90, 7, 1, 500, 2, 3, 1, 3);
        EXPECT_EQ(b.m_nSymbology, map[old]) << old;
    }
    CBarCode b(1);
    // After the rectangle come turned bars, old symbology, readable flag, narrow before wide, Exp.
    // and height, then start, minimum, maximum, increment, repeat, direction and digits. The
    // checks below use values that show up a swap of narrow and wide.
    b.InitFromBarCounter(100, 120, 190, 420, 1, 8, 0, 1, 3, 2, 90, 7, 1, 500, 2, 3, 1, 3);
    EXPECT_EQ(b.m_rect, Rect(100, 120, 190, 420));
    EXPECT_EQ(b.m_nDataKind, DATA_PRINTER_COUNTER);
    EXPECT_EQ(b.m_nOrientation, 1);
    EXPECT_EQ(b.m_nHandleMask, 160);
    EXPECT_EQ(b.m_bReadable, 0);
    EXPECT_EQ(b.m_nNarrow, 1);
    EXPECT_EQ(b.m_nWide, 3);
    EXPECT_EQ(b.m_nExp, 2);
    EXPECT_EQ(b.m_nHeight, 90);
    EXPECT_EQ(b.m_counter.start, "7");
    EXPECT_EQ(b.m_counter.minimum, "1");
    EXPECT_EQ(b.m_counter.maximum, "500");
    EXPECT_EQ(b.m_counter.increment, "2");
    EXPECT_EQ(b.m_counter.repeat, 3);
    EXPECT_EQ(b.m_counter.direction, 1);
    EXPECT_EQ(b.m_counter.digits, 3);
    // The text is composed at once from the counter: start 7 with digits 3 gives four places.
    EXPECT_EQ(b.m_strData, "0007");

    // A number outside the map, and values the object cannot print, are
    // refused with the file.
    EXPECT_THROW(b.InitFromBarCounter(100, 120, 300, 210, 0, 23, 1, 1, 3, 2, 90, 7, 1, 500, 2, 3, 1, 3),
                 ArchiveException);
    EXPECT_THROW(b.InitFromBarCounter(100, 120, 300, 210, 0, -1, 1, 1, 3, 2, 90, 7, 1, 500, 2, 3, 1, 3),
                 ArchiveException);
    // Valid but for an Exp. of 0; the call after it has a height of 0 instead.
    EXPECT_THROW(b.InitFromBarCounter(100, 120, 300, 210, 0, 2, 1, 1, 3, 0, 90, 7, 1, 500, 2, 3, 1, 3),
                 ArchiveException);
    EXPECT_THROW(b.InitFromBarCounter(100, 120, 300, 210, 0, 2, 1, 1, 3, 2, 0, 7, 1, 500, 2, 3, 1, 3),
                 ArchiveException);
}

TEST(LegacyCounters, SixteenDigitAndSoftwareCountersThroughTheDocumentServices)
{
    ScopedBarcodeApp app;
    CBarcodeServices* services = GetBarcodeServices();
    ASSERT_NE(services, nullptr);

    CBarCode b(1);
    // These counters pass their values as texts, which leaves room for 16 digits, and their
    // symbology is already the present row: 29 stays 29 and is not looked up in the old map. 43 is
    // refused further down.
    services->InitFromBarCounter16(b, 50, 60, 250, 150, 2, 29, 1, 2, 5, 1, 90, "1234567890123456", "1",
                                   "9999999999999999", "10", 1, 0, 15);
    EXPECT_EQ(b.m_nSymbology, 29);
    EXPECT_EQ(b.m_nDataKind, DATA_PRINTER_COUNTER);
    EXPECT_EQ(b.m_nWide, 5);
    EXPECT_EQ(b.m_nNarrow, 2);
    EXPECT_EQ(b.m_counter.maximum, "9999999999999999");
    EXPECT_EQ(b.m_strData, "1234567890123456");
    EXPECT_EQ(services->ComposeData(b), "1234567890123456");
    EXPECT_THROW(services->InitFromBarCounter16(b, 50, 60, 250, 150, 2, 43, 1, 2, 5, 1, 90, "1", "1", "9", "1", 1,
                                                0, 2),
                 ArchiveException);

    CBarCode s(1);
    // The combination stands before the start value, and the letters come last with their own
    // repeat and direction. Start 42 with digits 4 gives 00042, and combination 2 puts KA behind
    // it.
    services->InitFromBarCounterSW(s, 50, 60, 250, 150, 0, 14, 1, 1, 2, 3, 80, 2, "42", "5", 2, 1, 4, "KA", 3, 1);
    EXPECT_EQ(s.m_nDataKind, DATA_SOFTWARE_COUNTER);
    EXPECT_EQ(s.m_nSymbology, 14);
    EXPECT_EQ(s.m_nExp, 3);
    EXPECT_EQ(s.m_nHeight, 80);
    EXPECT_EQ(s.m_nSwCombination, 2);
    EXPECT_EQ(s.m_strSwStart, "42");
    EXPECT_EQ(s.m_strSwIncrement, "5");
    EXPECT_EQ(s.m_nSwRepeat, 2);
    EXPECT_EQ(s.m_nSwDirection, 1);
    EXPECT_EQ(s.m_nSwDigits, 4);
    EXPECT_EQ(s.m_strSwLetters, "KA");
    EXPECT_EQ(s.m_nSwLetterRepeat, 3);
    EXPECT_EQ(s.m_nSwLetterDirection, 1);
    EXPECT_EQ(s.m_strData, "00042KA");

    // Setting data by name, and the formats an older save version checks.
    services->SetData(s, "XYZ");
    EXPECT_EQ(s.m_strData, "XYZ");
    // The two format numbers are read back through the services, so the caller need not know the
    // class's members.
    s.m_nSpecialFormat = 21;
    s.m_nRtcFormat = 11;
    EXPECT_EQ(services->SpecialFormat(s), 21);
    EXPECT_EQ(services->PrinterClockFormat(s), 11);
}

TEST(BarcodeClasses, RegisteredForTheDocument)
{
    ScopedBarcodeApp app;
    const VelClassInfo* info = VelClassRegistry::Instance().Find("CBarCode");
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->type, 32771);
    EXPECT_EQ(info->schema, 1);

    // The caller owns the object that comes back, so it goes straight into a unique_ptr.
    std::unique_ptr<CVel> made(CVelkDoc::CreateObjectForTool(32771));
    ASSERT_NE(dynamic_cast<CBarCode*>(made.get()), nullptr);
    EXPECT_EQ(made->m_nIndex, 1);
    EXPECT_EQ(made->GetType(), 32771);

    // The automation sets the data by name, and the extent follows the new
    // data: "3/9", W 2, N 1, Exp. 2, "AB": 2 x (2 x 13 + 25) dots.
    CVelkDoc doc;
    auto* b = new CBarCode(1);
    b->m_nSymbology = 6;
    b->m_strName = "PART";
    // Far too small on purpose: the size checked below can then only come from the new data. The
    // left and top edges stay where they are.
    b->m_rect = Rect(100, 100, 110, 110);
    doc.AddObject(b);
    EXPECT_TRUE(doc.SetObjectDataByName("PART", "AB"));
    EXPECT_EQ(b->m_strData, "AB");
    // Each character takes 13 modules at wide 2 and narrow 1, the start and stop characters with
    // one gap 25 together. That makes 51 modules of 2 dots, 102 in all, so the right edge is 202;
    // the bottom is 100 + 90.
    EXPECT_EQ(b->m_rect, Rect(100, 100, 100 + 2 * (2 * 13 + 25), 190));
    // Names are compared with upper and lower case kept apart, so "part" finds nothing.
    EXPECT_FALSE(doc.SetObjectDataByName("part", "CD"));
}

} // namespace
