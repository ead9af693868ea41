// The symbology table, its printer codes by model, and the two data checks.
#include "barcode/BarcodeSymbologies.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

#include <string>

using namespace velk;

namespace {

// A row's position in the expected list is the number passed to FindSymbology, so the order
// matters as much as the values: a row inserted in the middle shifts every later one.
TEST(SymbologyTable, EveryRowWithItsTextCodeLengthsAndCharacters)
{
    // The code is compared separately from the row number because the two part at the end: row 41
    // (SSCC) shares code 15 with row 15 (EAN 128), and row 42 (CODE 93) has code 41.
    struct Row {
        const char* text;
        int code, min, max;
        BarcodeCharClass chars;
    };
    const BarcodeCharClass D = CHARS_DIGITS, C39 = CHARS_CODE39, CB = CHARS_CODABAR, ANY = CHARS_ANY;
    // Sizing the array by kSymbologyCount ties it to the table. Too many rows here do not compile,
    // and a forgotten one leaves a null text at the end, which fails the text comparison.
    const Row rows[kSymbologyCount] = {
        {"2/5", 0, 1, 99, D},
        {"2/5 I", 1, 1, 99, D},
        {"EAN 13", 2, 13, 13, D},
        {"EAN 13 CheckDigit", 3, 12, 12, D},
        {"EAN 8", 4, 8, 8, D},
        {"EAN 8 CheckDigit", 5, 7, 7, D},
        {"3/9", 6, 1, 99, C39},
        {"CODABAR 2/7 A/A", 7, 1, 99, CB},
        {"CODABAR 2/7 B/B", 8, 1, 99, CB},
        {"CODABAR 2/7 C/C", 9, 1, 99, CB},
        {"CODABAR 2/7 D/D", 10, 1, 99, CB},
        {"3/9 CheckDigit", 11, 1, 99, C39},
        {"UPC-B", 12, 12, 12, D},
        {"UPC-A", 13, 11, 11, D},
        {"128", 14, 1, 99, ANY},
        {"EAN 128", 15, 1, 99, ANY},
        {"2/5 I CheckDigit", 16, 1, 99, D},
        {"UPC-E", 17, 6, 6, D},
        {"CODABAR 2/7 A/B", 18, 1, 99, CB},
        {"CODABAR 2/7 A/C", 19, 1, 99, CB},
        {"CODABAR 2/7 A/D", 20, 1, 99, CB},
        {"CODABAR 2/7 B/A", 21, 1, 99, CB},
        {"CODABAR 2/7 B/C", 22, 1, 99, CB},
        {"CODABAR 2/7 B/D", 23, 1, 99, CB},
        {"CODABAR 2/7 C/A", 24, 1, 99, CB},
        {"CODABAR 2/7 C/B", 25, 1, 99, CB},
        {"CODABAR 2/7 C/D", 26, 1, 99, CB},
        {"CODABAR 2/7 D/A", 27, 1, 99, CB},
        {"CODABAR 2/7 D/B", 28, 1, 99, CB},
        {"CODABAR 2/7 D/C", 29, 1, 99, CB},
        {"3/9 $ sync", 30, 1, 99, C39},
        {"3/9 $ sync CheckDigit", 31, 1, 99, C39},
        {"EAN13 + ADDON 5", 32, 18, 18, D},
        {"EAN13 + ADDON 2", 33, 15, 15, D},
        {"CODE 32", 34, 8, 8, C39},
        {"PZN", 35, 6, 6, C39},
        {"CODABAR 2/7 A/A mod 11", 36, 1, 99, CB},
        {"CODABAR 2/7 B/B mod 11", 37, 1, 99, CB},
        {"CODABAR 2/7 C/C mod 11", 38, 1, 99, CB},
        {"CODABAR 2/7 D/D mod 11", 39, 1, 99, CB},
        {"128 - 34 DGT", 40, 34, 34, ANY},
        {"SSCC", 15, 17, 17, D},
        {"CODE 93", 41, 1, 99, C39},
    };
    for (int i = 0; i < kSymbologyCount; ++i) {
        // Must be an ASSERT, since the checks below dereference the pointer.
        const SymbologyInfo* info = FindSymbology(i);
        ASSERT_NE(info, nullptr) << i;
        EXPECT_STREQ(info->listText, rows[i].text) << i;
        EXPECT_EQ(info->printerCode, rows[i].code) << i;
        EXPECT_EQ(info->minLength, rows[i].min) << i;
        EXPECT_EQ(info->maxLength, rows[i].max) << i;
        EXPECT_EQ(info->chars, rows[i].chars) << i;
    }
    // The valid rows are 0 to 42; a number on either side gives null, not the nearest row.
    EXPECT_EQ(FindSymbology(-1), nullptr);
    EXPECT_EQ(FindSymbology(43), nullptr);
}

TEST(SymbologyTable, PrinterCodesAndRowsByModel)
{
    // A code of -1 means that the row number is not in the table.
    struct Case {
        int row, model, code;
    } cases[] = {
        {34, 1, 15}, {34, 2, 15}, {34, 3, 15}, {34, 4, 15}, {34, 8, 15}, {34, 9, 15},
        {34, 5, 34}, {34, 12, 34}, {34, 7, 34}, {41, 12, 15}, {41, 4, 15}, {42, 14, 41},
        {35, 4, 35}, {0, 12, 0},   {29, 12, 29}, {43, 12, -1}, {-1, 12, -1},
    };
    // The code lookup does not depend on whether the model lists the row: row 34 still gives 15 on
    // model 4, although IsSymbologyOnModel refuses that pair below.
    for (const Case& c : cases)
        EXPECT_EQ(SymbologyPrinterCode(c.row, c.model), c.code) << c.row << " on " << c.model;

    // CODE 93 is listed on 12 to 14 and 18 to 31 only; 34 to 40 are not
    // printed by 1 to 4, 8 and 9.
    EXPECT_EQ(SymbologyListCount(12), 43);
    EXPECT_EQ(SymbologyListCount(14), 43);
    EXPECT_EQ(SymbologyListCount(18), 43);
    EXPECT_EQ(SymbologyListCount(31), 43);
    // Models 11, 15 and 17 border the two ranges that list CODE 93, so their count is one lower:
    // 43 - 1 = 42.
    EXPECT_EQ(SymbologyListCount(11), 42);
    EXPECT_EQ(SymbologyListCount(15), 42);
    EXPECT_EQ(SymbologyListCount(17), 42);
    EXPECT_FALSE(IsSymbologyOnModel(42, 11));
    EXPECT_TRUE(IsSymbologyOnModel(42, 13));
    EXPECT_FALSE(IsSymbologyOnModel(34, 4));
    EXPECT_FALSE(IsSymbologyOnModel(40, 9));
    // Rows 41 and 33 lie just outside the block 34 to 40, so they stay available on models that do
    // not print the block.
    EXPECT_TRUE(IsSymbologyOnModel(41, 9));
    EXPECT_TRUE(IsSymbologyOnModel(33, 8));
    EXPECT_TRUE(IsSymbologyOnModel(34, 5));
}

TEST(SymbologyChecks, LengthOutsideTheRowAsksForTheMinimum)
{
    ScopedMessageRecorder messages;
    // The message names the row's minimum even when the text is too long: 100 characters for a row
    // of 1 to 99 ask for 1 digit. Lengths of 99 and 100 pin the upper limit as inclusive.
    struct Case {
        int row;
        std::string text;
        bool ok;
        const char* asked;   // the text shown when refused
    } cases[] = {
        {2, "590123412345", false, "Invalid characters number !\nPlease enter 13 digits."},
        {2, "5901234123457", true, nullptr},
        {0, std::string(100, '1'), false, "Invalid characters number !\nPlease enter 1 digits."},
        {0, std::string(99, '1'), true, nullptr},
        {0, "", false, "Invalid characters number !\nPlease enter 1 digits."},
        {41, "1234567890123456", false, "Invalid characters number !\nPlease enter 17 digits."},
        {40, std::string(35, 'A'), false, "Invalid characters number !\nPlease enter 34 digits."},
        {13, "12345678901", true, nullptr},
    };
    for (const Case& c : cases) {
        // The recorder keeps what it has collected, so without this the count of exactly one
        // message would include those of earlier cases.
        messages.Clear();
        EXPECT_EQ(CheckSymbologyLength(c.row, c.text), c.ok) << c.row << " " << c.text;
        if (c.ok) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            // Stops the test here if nothing was shown, because the next lines index the first
            // message.
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].textId, 63);
            EXPECT_EQ(messages.shown[0].text, c.asked);
            // Only the icon bits are compared; the button bits are left open.
            EXPECT_EQ(messages.shown[0].flags & MB_ICONMASK, unsigned(MB_ICONWARNING));
        }
    }
}

TEST(SymbologyChecks, CharactersOfEachClass)
{
    ScopedMessageRecorder messages;
    // Strings with control characters or a NUL pass their length, as a plain literal would end at
    // the NUL. The "c" stands in its own literal because it would otherwise be read as a third hex
    // digit of \x1f.
    struct Case {
        int row;
        std::string text;
        bool ok;
    } cases[] = {
        {14, std::string("AB\x01\x1f" "c", 5), true},   // control characters belong to "128"
        {14, std::string("A\0B", 3), true},
        {14, "A\xC0", false},                          // a byte above 127 belongs to no class
        {15, "\x7f", true},
        {6, "A *$%+-./9Z", true},
        {6, "abc", false},
        {6, "A,B", false},
        {7, "*:$+-./0", true},
        {22, "12,3", false},
        {36, "A", false},
        {2, "59012341234a", false},
        {41, "0061414112345678 ", false},
        {42, "CODE 93", true},
        {35, "12345\xB5", false},
    };
    for (const Case& c : cases) {
        messages.Clear();
        // Positions count from 1 and the last is included, so 1 to size covers the whole text.
        // Length is not judged here: row 2 wants 13 characters, yet its 12-character case is
        // refused for the letter, with message 57.
        EXPECT_EQ(CheckSymbologyCharacters(c.row, c.text, 1, static_cast<int>(c.text.size())), c.ok)
            << c.row << " " << c.text;
        if (c.ok) {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1u);
            EXPECT_EQ(messages.shown[0].textId, 57);
            EXPECT_EQ(messages.shown[0].text, "Invalid character in DATA field");
            // Here the whole flag value is compared, so this message carries no icon, unlike the
            // length warning.
            EXPECT_EQ(messages.shown[0].flags, unsigned(MB_OK));
        }
    }
}

TEST(SymbologyChecks, OnlyThePositionsAskedForAreLookedAt)
{
    ScopedMessageRecorder messages;
    // Positions 3 to 6 are " CD ", all in the Code 39 class; the lowercase letters on both sides
    // are not looked at.
    EXPECT_TRUE(CheckSymbologyCharacters(6, "ab CD ef", 3, 6));
    // One position further takes in the "e" at 7, which shows that the end position is inclusive.
    EXPECT_FALSE(CheckSymbologyCharacters(6, "ab CD ef", 3, 7));
    EXPECT_TRUE(CheckSymbologyCharacters(0, "12x", 1, 2));
    // The whole-text check looks at the length first: one message only.
    messages.Clear();
    // Twelve characters and a letter break both rules, but only the length message 63 appears.
    EXPECT_FALSE(CheckSymbologyData(2, "59012341234x"));
    EXPECT_EQ(messages.Ids(), std::vector<int>{63});
    messages.Clear();
    // With 13 characters the length passes, so the same letter now reaches the character check and
    // gives 57.
    EXPECT_FALSE(CheckSymbologyData(2, "590123412345x"));
    EXPECT_EQ(messages.Ids(), std::vector<int>{57});
    messages.Clear();
    EXPECT_TRUE(CheckSymbologyData(2, "5901234123457"));
    EXPECT_TRUE(messages.shown.empty());
}

} // namespace
