// The symbol width of every row against the elements that the
// symbology's standard gives for a sample value. Each expected width is the
// standard's count worked out by hand (bars and spaces of wide-and-narrow
// symbologies in dots of W and N, modules of the module-based ones), times
// the magnification.
#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct WidthCase {
    int row;
    const char* data;
    int wide, narrow, exp;
    int expected;
    const char* count;   // how the standard's elements add up
};

// W = 3 and N = 1 wherever the symbology has wide and narrow elements, so
// that a W taken for an N shows.
const WidthCase kCases[] = {
    // Industrial 2 of 5: start W N W N N N (10), per digit 2 wide and 3
    // narrow bars each with a narrow space (14), stop W N N N W (9).
    {0, "123", 3, 1, 2, 2 * (10 + 3 * 14 + 9), "10 + 3 x 14 + 9"},
    // Interleaved 2 of 5: start 4 narrow (4), per digit 2 wide of 5 (9),
    // stop W N N (5); an odd count gets a leading 0.
    {1, "123", 3, 1, 2, 2 * (4 + 4 * 9 + 5), "odd: 0123, 4 + 4 x 9 + 5"},
    {1, "1234", 3, 1, 1, 4 + 4 * 9 + 5, "4 + 4 x 9 + 5"},
    // EAN-13: 95 modules (3 + 42 + 5 + 42 + 3); the object takes two modules
    // more than the standard symbol.
    {2, "5901234123457", 3, 1, 2, 2 * (95 + 2), "95 modules + 2"},
    {3, "590123412345", 3, 1, 3, 3 * (95 + 2), "95 modules + 2 (check digit added)"},
    // EAN-8: 3 + 28 + 5 + 28 + 3 modules.
    {4, "96385074", 3, 1, 2, 2 * 67, "67 modules"},
    {5, "9638507", 3, 1, 1, 67, "67 modules (check digit added)"},
    // Code 39: each character 3 wide and 6 narrow elements (15) and a
    // narrow gap; start "*" (15) and gap, stop "*" (15).
    {6, "AB1", 3, 1, 1, 16 + 3 * 16 + 15, "start 16 + 3 x 16 + stop 15"},
    {11, "AB1", 3, 1, 1, 16 + 4 * 16 + 15, "check character added"},
    {30, "A-B", 3, 1, 2, 2 * (16 + 3 * 16 + 15), "$ start and stop"},
    {31, "A", 3, 1, 2, 2 * (16 + 2 * 16 + 15), "check character added"},
    // Codabar: start and stop letters 3 wide of 7 (13 each) with the gap
    // after the start; 0-9, - and $ 2 wide of 7 (11) plus a gap; : / . +
    // 3 wide of 7 (13) plus a gap.
    {7, "12:3", 3, 1, 1, 13 + 1 + 3 * 12 + 14 + 13, "A 12:3 A"},
    {8, "1", 3, 1, 1, 13 + 1 + 12 + 13, "B 1 B"},
    {9, "+", 3, 1, 1, 13 + 1 + 14 + 13, "C + C"},
    {10, "-$", 3, 1, 2, 2 * (13 + 1 + 2 * 12 + 13), "D -$ D"},
    {18, "0", 3, 1, 1, 13 + 1 + 12 + 13, "A 0 B"},
    {21, "9.", 3, 1, 1, 13 + 1 + 12 + 14 + 13, "B 9. A"},
    {24, "/", 3, 1, 1, 13 + 1 + 14 + 13, "C / A"},
    {29, "$-/.", 3, 1, 2, 2 * (13 + 1 + 2 * 12 + 2 * 14 + 13), "D $-/. C"},
    // UPC-A layout: 95 modules.
    {12, "123456789012", 3, 1, 2, 2 * 95, "95 modules"},
    {13, "12345678901", 3, 1, 1, 95, "95 modules (check digit added)"},
    // Code 128: 11 modules a symbol, 13 for the stop.
    {14, "ABC", 3, 1, 1, 4 * 11 + 11 + 13, "start B, A, B, C, check, stop"},
    {14, "123456", 3, 1, 2, 2 * (4 * 11 + 11 + 13), "start C, 12, 34, 56, check, stop"},
    {14, "12345", 3, 1, 1, 5 * 11 + 11 + 13, "start C, 12, 34, code B, 5, check, stop"},
    {14, "AB1234", 3, 1, 1, 6 * 11 + 11 + 13, "start B, A, B, code C, 12, 34, check, stop"},
    {14, "A12345", 3, 1, 1, 6 * 11 + 11 + 13, "start B, A, 1, code C, 23, 45, check, stop"},
    {14, "\x01" "a\x01", 3, 1, 1, 6 * 11 + 11 + 13, "start A, SOH, code B, a, code A, SOH, check, stop"},
    {14, "\x01" "a\x01" "a", 3, 1, 1, 7 * 11 + 11 + 13, "start A, SOH, shift, a, SOH, code B, a, check, stop"},
    {15, "12345678", 3, 1, 1, 6 * 11 + 11 + 13, "start C, FNC1, 12, 34, 56, 78, check, stop"},
    {15, "AB", 3, 1, 3, 3 * (4 * 11 + 11 + 13), "start B, FNC1, A, B, check, stop"},
    // Interleaved 2 of 5 with its check digit.
    {16, "123", 3, 1, 1, 4 + 4 * 9 + 5, "1234 with the check: 4 + 4 x 9 + 5"},
    {16, "12", 3, 1, 2, 2 * (4 + 4 * 9 + 5), "12c is odd: 012c"},
    // UPC-E: 3 + 42 + 6 modules.
    {17, "123456", 3, 1, 2, 2 * 51, "51 modules"},
    // EAN-13 with add-on: 95 modules, the add-on (5 digits: 4 + 5 x 7 +
    // 4 x 2 = 47; 2 digits: 4 + 7 + 2 + 7 = 20), and the object's margins:
    // 2 modules and a 21-dot gap for the 5-digit add-on, 5 modules and the
    // same gap for the 2-digit one.
    {32, "590123412345712345", 3, 1, 3, 3 * (95 + 2 + 47) + 21, "95 + 2 + 47 modules, gap 21 dots"},
    {32, "590123412345712345", 3, 1, 2, 2 * (95 + 2 + 47) + 20, "the gap is 21 / Exp. modules: 10 at Exp. 2"},
    {33, "590123412345712", 3, 1, 1, 95 + 5 + 20 + 21, "95 + 5 + 20 modules, gap 21 dots"},
    // Code 32: 6 base-32 characters in Code 39.
    {34, "12345678", 3, 1, 1, 16 + 6 * 16 + 15, "start, 6 characters, stop"},
    // PZN: "-" and 7 digits in Code 39.
    {35, "123456", 3, 1, 1, 16 + 8 * 16 + 15, "start, 8 characters, stop"},
    // Codabar with the modulo-11 check character (a digit here).
    {36, "123", 3, 1, 1, 13 + 1 + 4 * 12 + 13, "A 123c A"},
    {37, "4", 3, 1, 2, 2 * (13 + 1 + 2 * 12 + 13), "B 4c B"},
    {38, "55", 3, 1, 1, 13 + 1 + 3 * 12 + 13, "C 55c C"},
    {39, "7", 3, 1, 1, 13 + 1 + 2 * 12 + 13, "D 7c D"},
    // 34 characters: 10 in set A, then code C and 12 pairs.
    {40, "ABCDEFGHIJ123456789012345678901234", 3, 1, 1, 24 * 11 + 11 + 13,
     "start A, 10 characters, code C, 12 pairs, check, stop"},
    // SSCC: "00", 17 digits and the check digit, 20 digits in set C.
    {41, "10614141123456789", 3, 1, 2, 2 * (12 * 11 + 11 + 13), "start C, FNC1, 10 pairs, check, stop"},
    // Code 93: 9 modules a character; start 9, two check characters,
    // stop 9 and the termination bar.
    {42, "TEST93", 3, 1, 2, 2 * (9 + 6 * 9 + 2 * 9 + 9 + 1), "start, 6, C, K, stop, bar"},
};

TEST(SymbolWidth, EveryRowAgainstItsStandardElements)
{
    std::set<int> rows;
    for (const WidthCase& c : kCases) {
        EXPECT_EQ(SymbolWidth(c.row, c.wide, c.narrow, c.exp, c.data), c.expected)
            << "row " << c.row << " \"" << c.data << "\": " << c.count;
        rows.insert(c.row);
    }
    // Every row of the table has its case (the Codabar rows share one
    // formula; a sample of them stands for all).
    for (int row = 0; row < kSymbologyCount; ++row) {
        const bool codabarShared = (row >= 18 && row <= 29);
        if (!codabarShared) {
            EXPECT_TRUE(rows.count(row)) << "no case for row " << row;
        }
    }
}

TEST(SymbolWidth, AllCodabarRowsShareTheirCount)
{
    // "12:3": start and stop 13 + 13, gap 1, 3 digits 12 each, ":" 14.
    for (int row = 18; row <= 29; ++row)
        EXPECT_EQ(SymbolWidth(row, 3, 1, 1, "12:3"), 77) << row;
    for (int row = 7; row <= 10; ++row)
        EXPECT_EQ(SymbolWidth(row, 3, 1, 1, "12:3"), 77) << row;
}

TEST(SymbolWidth, ObjectUsesItsOwnSettings)
{
    CBarCode b(1);
    b.m_nSymbology = 6;
    b.m_nWide = 3;
    b.m_nNarrow = 1;
    b.m_nExp = 2;
    b.m_strData = "AB1";
    EXPECT_EQ(b.CalcSymbolWidth(), 2 * 79);
    // The "128" count is made on the OEM form of the text, where "Ä" is a
    // byte above 127: one set-B symbol each.
    b.m_nSymbology = 14;
    b.m_nExp = 1;
    b.m_strData = "\xC4\xC4";
    EXPECT_EQ(b.CalcSymbolWidth(), 3 * 11 + 11 + 13);
}

TEST(SymbolWidth, LongDataHasNoLimit)
{
    // 5000 digits of interleaved 2 of 5: 4 + 5000 x 9 + 5 dots at Exp. 1.
    EXPECT_EQ(SymbolWidth(1, 3, 1, 1, std::string(5000, '7')), 4 + 5000 * 9 + 5);
    // Code 128 of 3000 digits: start C, 1500 pairs, check, stop.
    EXPECT_EQ(SymbolWidth(14, 3, 1, 1, std::string(3000, '4')), 11 + 1500 * 11 + 11 + 13);
    // The longest counter a record can ask for: 65536 zeros.
    EXPECT_EQ(SymbolWidth(15, 3, 1, 1, std::string(65536, '0')), 22 + 32768 * 11 + 11 + 13);
    EXPECT_EQ(SymbolWidth(43, 3, 1, 1, "1"), 0);
    EXPECT_EQ(SymbolWidth(6, 3, 1, 0, "1"), 0);
}

} // namespace
