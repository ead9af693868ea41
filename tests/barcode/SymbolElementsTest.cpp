// Element rows of the screen encoders written by hand from the standards
// (for the rows no reader here covers), the Code 128 walk, what data a
// symbology cannot carry, and the picture and readable line of the object.
#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/Code128Walk.h"
#include "barcode/LinearSymbolEncoder.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/barcode/BarcodeTestSupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using velk::test::ScopedBarcodeApp;
using Elements = std::vector<unsigned char>;

Elements Encode(int row, const std::string& data, int wide = 3, int narrow = 1, int exp = 1)
{
    std::string copy = data;
    return EncodeSymbolElements(row, wide, narrow, exp, copy);
}

TEST(SymbolElements, RowsWrittenByHand)
{
    // 2 of 5 industrial, W 3, N 1: start W N W N N N; "1" = W N N N W bars,
    // "2" = N W N N W, each bar followed by N; stop W N N N W.
    EXPECT_EQ(Encode(0, "12"), (Elements{3, 1, 3, 1, 1, 1,                      //
                                         3, 1, 1, 1, 1, 1, 1, 1, 3, 1,          //
                                         1, 1, 3, 1, 1, 1, 1, 1, 3, 1,          //
                                         3, 1, 1, 1, 3}));
    // Code 39 "$ sync": "$" = n w n w n w n n n, "A" = w n n n n w n n w.
    const Elements dollar{1, 3, 1, 3, 1, 3, 1, 1, 1};
    const Elements a{3, 1, 1, 1, 1, 3, 1, 1, 3};
    Elements row30 = dollar;
    row30.push_back(1);
    row30.insert(row30.end(), a.begin(), a.end());
    row30.push_back(1);
    row30.insert(row30.end(), dollar.begin(), dollar.end());
    EXPECT_EQ(Encode(30, "A"), row30);
    // With the modulo-43 check: A = 10, so the check is A again.
    Elements row31 = dollar;
    for (int i = 0; i < 2; ++i) {
        row31.push_back(1);
        row31.insert(row31.end(), a.begin(), a.end());
    }
    row31.push_back(1);
    row31.insert(row31.end(), dollar.begin(), dollar.end());
    EXPECT_EQ(Encode(31, "A"), row31);
    // Orientation 2 paints the same runs mirrored with the band at the top.
    ScopedBarcodeApp app;
    CBarCode b(1);
    b.m_nSymbology = 0;
    b.m_nWide = 3;
    b.m_nNarrow = 1;
    b.m_nExp = 1;
    b.m_strData = "12";
    b.m_nOrientation = 2;
    b.SetBounds(41, 41, 0, 0);
    b.RebuildSymbol();
    const int w = b.SymbolImage().GetWidth();
    const int h = b.SymbolImage().GetHeight();
    ASSERT_EQ(w, 2 * 2 * (3 + 4) + 12 + 7);
    EXPECT_EQ(b.SymbolImage().GetPixel(w - 1, h - 1), velk::MakeRasterPixel(0, 0, 0));   // the start's first bar
    EXPECT_EQ(b.SymbolImage().GetPixel(w - 4, h - 1), velk::MakeRasterPixel(255, 255, 255));
    EXPECT_EQ(b.SymbolImage().GetPixel(0, 7), velk::MakeRasterPixel(255, 255, 255));     // band of 8 at the top
    EXPECT_EQ(b.SymbolImage().GetPixel(0, 8), velk::MakeRasterPixel(0, 0, 0));           // the stop's last bar
}

TEST(SymbolElements, Code128Walk)
{
    // "1234AB": START C, 12, 34, CODE B, A, B, check
    // (105 + 12 + 2 x 34 + 3 x 100 + 4 x 33 + 5 x 34) mod 103 = 787 mod 103 = 66.
    EXPECT_EQ(WalkCode128("1234AB", false).values, (std::vector<int>{105, 12, 34, 100, 33, 34, 66}));
    // In code set A the characters 96 to 127 take CODE B (or SHIFT) instead
    // of becoming control codes: START A, SOH, CODE B, a, CODE A, STX,
    // CODE B, {, x, check 3238 mod 103 = 45.
    const Code128Symbols a = WalkCode128("\x01" "a\x02{x", false);
    EXPECT_EQ(a.values, (std::vector<int>{103, 65, 100, 65, 101, 66, 100, 91, 88, 45}));
    EXPECT_EQ(Code128ModuleCount("\x01" "a\x02{x", false), 10 * 11 + 13);
    // SHIFT in code set A: "`" before a control character and a lowercase
    // letter; the last "b" (nothing after it) takes CODE B.
    EXPECT_EQ(WalkCode128("\x01" "a\x01`\x02" "b", false).values,
              (std::vector<int>{103, 65, 100, 65, 101, 65, 98, 64, 66, 100, 66,
                                (103 + 65 + 2 * 100 + 3 * 65 + 4 * 101 + 5 * 65 + 6 * 98 + 7 * 64 + 8 * 66 + 9 * 100 +
                                 10 * 66) % 103}));
    // Five digits after letters: one in code set B, then CODE C and two pairs.
    EXPECT_EQ(WalkCode128("AB12345", false).values,
              (std::vector<int>{104, 33, 34, 17, 99, 23, 45, (104 + 33 + 68 + 51 + 4 * 99 + 5 * 23 + 6 * 45) % 103}));
    // A byte from 138 has no pattern: no bars, the width still counted.
    const Code128Symbols high = WalkCode128(std::string("A\x8A"), false);
    EXPECT_FALSE(high.valid);
    EXPECT_EQ(high.Modules(), 4 * 11 + 13);
    EXPECT_TRUE(Encode(14, std::string("A\xFF")).empty());
}

TEST(SymbolElements, DataTheSymbologyCannotCarryDrawsNoBars)
{
    EXPECT_TRUE(Encode(2, "40063813339").empty());      // too few EAN digits
    EXPECT_TRUE(Encode(3, "").empty());
    EXPECT_TRUE(Encode(4, "123456a8").empty());
    EXPECT_TRUE(Encode(17, "12345").empty());
    EXPECT_TRUE(Encode(6, "abc").empty());              // outside the Code 39 table
    EXPECT_TRUE(Encode(11, "A*B").empty());             // "*" has no check value
    EXPECT_TRUE(Encode(7, "12X").empty());
    EXPECT_TRUE(Encode(1, "12 4").empty());
    EXPECT_TRUE(Encode(34, "1234567").empty());
    EXPECT_TRUE(Encode(42, std::string("A\xE9")).empty());
    // PZN 000003: 7 x 3 = 21, 21 mod 11 = 10 is no check digit.
    EXPECT_TRUE(Encode(35, "000003").empty());
    EXPECT_FALSE(Encode(35, "123450").empty());
}

TEST(SymbolElements, PictureHoldsBarsWiderThanTheRectangle)
{
    ScopedBarcodeApp app;
    CBarCode b(1);
    b.m_nSymbology = 7;    // Codabar: "*" counts nothing in the width rules
    b.m_nWide = 3;
    b.m_nNarrow = 1;
    b.m_nExp = 2;
    b.m_strData = "1**2";
    b.SetBounds(41, 41, 0, 0);
    b.RebuildSymbol();
    const int rectWidth = b.m_rect.right - b.m_rect.left;
    EXPECT_EQ(rectWidth, SymbolWidth(7, 3, 1, 2, "1**2"));
    const int sum = std::accumulate(b.m_elements.begin(), b.m_elements.end(), 0);
    EXPECT_GT(sum * 2, rectWidth);
    EXPECT_EQ(b.SymbolImage().GetWidth(), sum * 2);
    // The last bar is whole: its last column black, the column after it
    // would lie outside the picture.
    EXPECT_EQ(b.SymbolImage().GetPixel(sum * 2 - 1, 0), velk::MakeRasterPixel(0, 0, 0));
}

TEST(SymbolElements, ReadableLines)
{
    ScopedBarcodeApp app;
    std::string first;
    CBarCode ean(1);
    ean.m_nSymbology = 3;
    ean.m_strData = "400638133393";
    EXPECT_EQ(ean.ReadableText(first), "006381333931");
    EXPECT_EQ(first, "4");
    CBarCode itf(1);
    itf.m_nSymbology = 1;
    itf.m_strData = "12345";
    EXPECT_EQ(itf.ReadableText(first), "012345");
    EXPECT_EQ(first, "");
    itf.m_nSymbology = 16;   // 5 x 3 + 4 + 3 x 3 + 2 + 1 x 3 = 33: check 7, six digits
    EXPECT_EQ(itf.ReadableText(first), "123457");

    // Not printable: grey bars and grey text.
    CBarCode grey(1);
    grey.m_nSymbology = 6;
    grey.m_strData = "AB";
    grey.m_bNotPrintable = 1;
    grey.m_nExp = 1;
    grey.SetBounds(41, 41, 0, 0);
    grey.RebuildSymbol();
    EXPECT_EQ(grey.SymbolImage().GetPixel(0, 0), velk::MakeRasterPixel(192, 192, 192));
    velk::RecordingCanvas canvas;
    grey.Draw(canvas, 100);
    ASSERT_FALSE(canvas.CallsStartingWith("SetTextColor").empty());
    EXPECT_NE(canvas.CallsStartingWith("SetTextColor")[0].find("C0C0C0"), std::string::npos)
        << canvas.CallsStartingWith("SetTextColor")[0];
}

TEST(SymbolElements, AutomationDataIsEncodedAgain)
{
    ScopedBarcodeApp app;
    CBarCode b(1);
    b.m_nSymbology = 6;
    b.m_nExp = 1;
    b.m_strData = "A";
    b.SetBounds(41, 41, 0, 0);
    b.RebuildSymbol();
    const int before = b.m_nElementCount;
    b.SetData("ABC");
    EXPECT_EQ(b.m_nElementCount, before + 20);   // two more characters with their gaps
    EXPECT_EQ(b.SymbolImage().GetWidth(), SymbolWidth(6, 2, 1, 1, "ABC"));
}

} // namespace
