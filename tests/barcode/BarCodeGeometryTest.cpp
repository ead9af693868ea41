// The rectangle of a barcode: extent and readable band, resizing, rescaling
// after a model change, the properties' millimetres, the export lines and
// the frame and readable text drawn until the symbol encoders exist.
#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"
#include "tests/support/RecordingCanvas.h"
#include "tests/barcode/BarcodeTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace velk;
using namespace velk::test;

namespace {

// "3/9" with W 2 and N 1: n x 13 + 25 dots at Exp. 1.
std::unique_ptr<CBarCode> Code39(const std::string& data, int exp = 2)
{
    auto b = std::make_unique<CBarCode>(1);
    b->m_nSymbology = 6;
    b->m_strData = data;
    b->m_nExp = exp;
    return b;
}

TEST(BarCodeExtent, ByOrientationWithTheReadableBand)
{
    struct Case {
        int row, orientation, readable;
        const char* data;
        Rect expected;
        int mask;
    } cases[] = {
        // EAN 13 at Exp. 2: 194 dots of bars, 16 beside them for the first digit.
        {2, 0, 1, "5901234123457", Rect(100, 200, 100 + 194 + 16, 290), 80},
        {2, 2, 1, "5901234123457", Rect(100, 200, 100 + 194 + 16, 290), 80},
        {2, 1, 1, "5901234123457", Rect(100, 200, 190, 200 + 194 + 16), 160},
        {3, 3, 1, "590123412345", Rect(100, 200, 190, 200 + 194 + 16), 160},
        {2, 0, 0, "5901234123457", Rect(100, 200, 100 + 194, 290), 80},
        // EAN 13 + 5 at Exp. 2: (144 + 10) x 2.
        {32, 0, 1, "590123412345712345", Rect(100, 200, 100 + 308 + 16, 290), 80},
        {33, 1, 1, "590123412345712", Rect(100, 200, 190, 200 + (120 + 10) * 2 + 16), 160},
        // No band for the other rows.
        {6, 0, 1, "AB", Rect(100, 200, 100 + 2 * 51, 290), 80},
        {4, 3, 1, "96385074", Rect(100, 200, 190, 200 + 134), 160},
    };
    for (const Case& c : cases) {
        CBarCode b(1);
        b.m_nSymbology = c.row;
        b.m_nOrientation = c.orientation;
        b.m_bReadable = c.readable;
        b.m_strData = c.data;
        EXPECT_EQ(b.SetBounds(100, 200, 5, 5), -1);
        EXPECT_EQ(b.m_rect, c.expected) << c.row << " orientation " << c.orientation;
        EXPECT_EQ(b.m_nHandleMask, c.mask);
        // The extent alone leaves the band out.
        b.UpdateExtent();
        const int bars = SymbolWidth(c.row, 2, 1, 2, c.data);
        if (c.orientation == 1 || c.orientation == 3)
            EXPECT_EQ(b.m_rect, Rect(100, 200, 190, 200 + bars));
        else
            EXPECT_EQ(b.m_rect, Rect(100, 200, 100 + bars, 290));
    }
    CBarCode odd(1);
    odd.m_nOrientation = 4;
    odd.m_rect = Rect(1, 2, 3, 4);
    odd.m_nHandleMask = 7;
    odd.UpdateExtent();
    EXPECT_EQ(odd.m_rect, Rect(1, 2, 3, 4));
    EXPECT_EQ(odd.m_nHandleMask, 7);
}

TEST(BarCodeExtent, DraggingChangesTheBarHeightWithin20To999)
{
    struct Case {
        int orientation;
        Rect proposed;
        Rect expected;
        int height;
    } cases[] = {
        {0, Rect(100, 200, 300, 219), Rect(100, 200, 300, 290), 90},   // 19: refused
        {0, Rect(100, 200, 300, 220), Rect(100, 200, 300, 220), 20},
        {0, Rect(100, 200, 300, 1199), Rect(100, 200, 300, 1199), 999},
        {0, Rect(100, 200, 300, 1200), Rect(100, 200, 300, 290), 90},  // 1000: refused
        {0, Rect(100, 300, 300, 200), Rect(100, 200, 300, 290), 90},   // turned over
        {1, Rect(100, 200, 150, 400), Rect(100, 200, 150, 400), 50},
        {3, Rect(100, 200, 115, 400), Rect(100, 200, 190, 400), 90},
    };
    for (const Case& c : cases) {
        CBarCode b(1);
        b.m_nOrientation = c.orientation;
        const Rect previous = c.orientation == 0 ? Rect(100, 200, 300, 290) : Rect(100, 200, 190, 400);
        Rect proposed = c.proposed;
        b.ConstrainResize(proposed, previous);
        EXPECT_EQ(proposed, c.expected);
        EXPECT_EQ(b.m_nHeight, c.height);
    }
}

TEST(BarCodeScale, ExpNearestTheScaledWidthAndTheLargerOnATie)
{
    // "3/9" "A", W 2, N 1: 38 dots a magnification; 76 and 114 lie 19 from 95.
    struct Case {
        int width;
        double fx;
        int exp;
    } cases[] = {
        {95, 1.0, 3},    // the tie: the larger Exp.
        {94, 1.0, 2},
        {96, 1.0, 3},
        {76, 2.0, 4},    // 152 = 4 x 38
        {1000, 1.0, 9},  // beyond the largest
        {10, 1.0, 1},
        {57, 1.0, 2},    // 57 lies 19 from 38 and from 76
    };
    for (const Case& c : cases) {
        auto bOwner = Code39("A", 1);
    CBarCode& b = *bOwner;
        b.m_rect = Rect(141, 241, 141 + c.width, 331);
        b.Scale(c.fx, 0.5);
        EXPECT_EQ(b.m_nExp, c.exp) << c.width << " x " << c.fx;
    }
}

TEST(BarCodeScale, PositionAndHeightAboutTheLabelCorner)
{
    auto bOwner = Code39("A", 2);
    CBarCode& b = *bOwner;
    b.m_rect = Rect(141, 241, 141 + 76, 331);
    b.Scale(2.0, 0.5);
    // left (141 - 41) x 2 + 41, top (241 - 41) x 0.5 + 41; height 90 x 0.5;
    // width 152 gives Exp. 4.
    EXPECT_EQ(b.m_nHeight, 45);
    EXPECT_EQ(b.m_nExp, 4);
    EXPECT_EQ(b.m_rect, Rect(241, 141, 241 + 152, 141 + 45));

    // Turned bars: the height follows x, the width y.
    auto vOwner = Code39("A", 2);
    CBarCode& v = *vOwner;
    v.m_nOrientation = 1;
    v.m_rect = Rect(141, 241, 231, 241 + 76);
    v.Scale(0.75, 1.5);
    EXPECT_EQ(v.m_nHeight, 67);    // 90 x 0.75, truncated
    EXPECT_EQ(v.m_nExp, 3);        // 114 = 76 x 1.5
    EXPECT_EQ(v.m_rect, Rect(116, 341, 116 + 67, 341 + 114));
}

TEST(BarCodeProperties, MillimetresOutAndDotsBack)
{
    auto bOwner = Code39("AB", 2);
    CBarCode& b = *bOwner;
    b.m_rect = Rect(121, 141, 223, 231);
    const Rect label(41, 41, 841, 641);
    const BarCodeDialogValues v = b.GetDialogValues(label, 24, 8.0f, 7.52f);
    EXPECT_EQ(v.wideIndex, 1);
    EXPECT_EQ(v.narrowIndex, 0);
    EXPECT_EQ(v.expIndex, 1);
    EXPECT_DOUBLE_EQ(v.x, 10.0);                 // 80 dots / 8
    EXPECT_DOUBLE_EQ(v.y, 13.30);                // 100 / 7.52 = 13.297.., up to 13.30
    EXPECT_DOUBLE_EQ(v.height, 11.97);           // 90 / 7.52 = 11.968..
    EXPECT_DOUBLE_EQ(v.maxX, 100.0);
    EXPECT_DOUBLE_EQ(v.maxY, 82.98);             // 624 / 7.52 = 82.978.., up to 82.98
    EXPECT_DOUBLE_EQ(v.offset, 3.2);             // 24 / 7.52 = 3.1914.., up to 3.20
    EXPECT_EQ(v.specSet, 0);
    EXPECT_EQ(v.spec, "");

    BarCodeDialogValues in = v;
    in.symbology = 41;          // SSCC: never readable
    in.readable = 1;
    in.expIndex = 2;
    in.data = "10614141123456789";
    in.x = 5.0;
    in.y = 2.5;
    in.height = 2.0;            // 15 dots, raised to 10 x Exp. only when readable
    b.TakeDialogValues(in, label, 8.0f, 7.52f);
    EXPECT_EQ(b.m_bReadable, 0);
    EXPECT_EQ(b.m_nExp, 3);
    EXPECT_EQ(b.m_nHeight, 15);
    EXPECT_EQ(b.m_rect, Rect(81, 59, 81 + 156 * 3, 59 + 15));

    in.symbology = 2;
    in.data = "5901234123457";
    in.height = 2.0;
    in.orientation = 1;
    b.TakeDialogValues(in, label, 8.0f, 7.52f);
    EXPECT_EQ(b.m_bReadable, 1);
    EXPECT_EQ(b.m_nHeight, 30);                  // 16 dots raised to 10 x 3
    // Turned bars, the readable digit below: 97 x 3 + 24.
    EXPECT_EQ(b.m_rect, Rect(81, 59, 81 + 30, 59 + 291 + 24));
}

TEST(BarCodeExport, DataLines)
{
    CBarCode b(1);
    b.m_strName = "BARCODE001";
    b.m_strData = "ABC";
    struct Case {
        int kind;
        const char* line;
    } cases[] = {
        {DATA_FIXED, "BF,\"BARCODE001\",\"ABC\",003\r\n"},
        {DATA_SPECIAL, "BF,\"BARCODE001\",\"ABC\",003\r\n"},
        {DATA_VARIABLE, "BV,\"BARCODE001\",\"ABC\",003\r\n"},
        {DATA_SOFTWARE_COUNTER, "\"BARCODE001\",\"ABC\",003\r\n"},
    };
    for (const Case& c : cases) {
        b.m_nDataKind = c.kind;
        std::string file = "head\r\n";
        b.ExportDataLine(file);
        EXPECT_EQ(file, std::string("head\r\n") + c.line);
    }
}

TEST(BarCodeExport, DescriptionLines)
{
    auto bOwner = Code39("ABC", 2);
    CBarCode& b = *bOwner;
    b.m_nWide = 3;
    b.m_rect = Rect(100, 300, 294, 390);
    // Arguments: xOffset 16, yOffset -100, -, labelRight 800, -, labelRightAlt
    // 700, labelBottom 600, rotation, 8 and 7.52 dots/mm, altOrigin.
    struct Case {
        int kind, orientation, rotation, altOrigin;
        const char* line;
    } cases[] = {
        // x 116, y 200; x + 194 = 310, y + 90 = 290; height 90 on y.
        {DATA_FIXED, 0, 180, 0, "4,6,\"ABC\",14.50,26.60,38.75,38.57,11.97,2,3,1,1,1;\r\n"},
        // x 100 - 41 = 59 (7.375 up to 7.38).
        {DATA_SPECIAL, 2, 180, 1, "4,6,\"ABC\",7.38,26.60,31.63,38.57,11.97,2,3,1,3,1;\r\n"},
        // rotation 0: x 800 - 294 + 41 = 547, y 600 - 390 + 42 = 252; the
        // height of turned bars on x.
        {DATA_VARIABLE, 1, 0, 0, "5,6,4,\"items.txt\",\"ABC\",68.38,33.52,92.63,45.48,11.25,2,3,1,0,1;\r\n"},
        // altOrigin: x 700 - 294 + 42 = 448.
        {DATA_PRINTER_COUNTER, 3, 0, 1, "6,\"ABC\",56.00,33.52,80.25,45.48,11.25,2,3,1,2,1;\r\n"},
    };
    b.SetVariableSpec("items.txt", 4);
    for (const Case& c : cases) {
        b.m_nDataKind = c.kind;
        b.m_nOrientation = c.orientation;
        std::string file;
        b.ExportDescriptionLine(file, 16, -100, 0, 800, 0, 700, 600, c.rotation, 8.0f, 7.52f, c.altOrigin);
        EXPECT_EQ(file, c.line) << c.kind;
    }
}

TEST(BarCodeDraw, ImageAndReadableLine)
{
    {
        auto bOwner = Code39("ABC", 2);
        CBarCode& b = *bOwner;
        b.SetBounds(100, 300, 0, 0);
        b.m_rect = Rect(100, 300, 294, 390);
        b.RebuildSymbol();
        RecordingCanvas canvas;
        EXPECT_EQ(b.Draw(canvas, 100), -1);
        ASSERT_EQ(canvas.CallsStartingWith("DrawImage").size(), 1u);
        EXPECT_EQ(canvas.CallsStartingWith("DrawImage")[0].rfind("DrawImage 100,300,294,390 194x90 ", 0), 0u)
            << canvas.CallsStartingWith("DrawImage")[0];
        // 3 characters of 12 dots centred on 194: (194 - 36) / 2 = 79; in
        // the band of 16 dots at the bottom, the 18 x 8 cells stretched by 2.
        ASSERT_EQ(canvas.CallsStartingWith("StretchMonoLayer").size(), 1u);
        EXPECT_EQ(canvas.CallsStartingWith("StretchMonoLayer")[0], "StretchMonoLayer 0,0,18,8 179,374 36,16 0");
        EXPECT_EQ(canvas.CallsStartingWith("| TextOut")[0], "| TextOut 0,0 ABC");
        EXPECT_EQ(canvas.CallsStartingWith("| SetFont")[0].rfind("| SetFont Velk STANDARD 8 6 0 ", 0), 0u)
            << canvas.CallsStartingWith("| SetFont")[0];
    }
    {
        // EAN 13 with its check digit: the first digit apart, 12 centred
        // after the 8-dot offset.
        CBarCode b(1);
        b.m_nSymbology = 3;
        b.m_nExp = 1;
        b.m_strData = "590123412345";
        b.SetBounds(100, 300, 0, 0);
        RecordingCanvas canvas;
        b.Draw(canvas, 100);
        const auto texts = canvas.CallsStartingWith("| TextOut");
        const auto stretches = canvas.CallsStartingWith("StretchMonoLayer");
        ASSERT_EQ(texts.size(), 2u);
        ASSERT_EQ(stretches.size(), 2u);
        // width 97 + 8 = 105, 12 x 6 = 72: c = 16; x = 100 + 16 + 8.
        EXPECT_EQ(texts[0], "| TextOut 0,0 901234123457");
        EXPECT_EQ(stretches[0], "StretchMonoLayer 0,0,72,8 124,382 72,8 0");
        EXPECT_EQ(texts[1], "| TextOut 0,0 5");
        EXPECT_EQ(stretches[1], "StretchMonoLayer 0,0,6,8 100,382 6,8 0");
    }
    {
        // SSCC: "(00)" and the 18 digits from the start of the band, readable
        // flag or not.
        CBarCode b(1);
        b.m_nSymbology = 41;
        b.m_bReadable = 0;
        b.m_nExp = 1;
        b.m_strData = "10614141123456789";
        b.SetBounds(100, 300, 0, 0);
        RecordingCanvas canvas;
        b.Draw(canvas, 100);
        const auto texts = canvas.CallsStartingWith("| TextOut");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0], "| TextOut 0,0 (00)106141411234567897");
        EXPECT_EQ(canvas.CallsStartingWith("StretchMonoLayer")[0], "StretchMonoLayer 0,0,132,8 100,382 132,8 0");
    }
    {
        // Not readable: the image alone, resampled for a zoom of 50.
        auto bOwner = Code39("ABC", 2);
        CBarCode& b = *bOwner;
        b.m_bReadable = 0;
        b.m_bNotPrintable = 1;
        b.m_rect = Rect(100, 300, 294, 390);
        b.RebuildSymbol();
        RecordingCanvas canvas;
        b.Draw(canvas, 50);
        EXPECT_TRUE(canvas.CallsStartingWith("StretchMonoLayer").empty());
        // 200 % of 194 x 90 pixels, one on each device pixel.
        EXPECT_EQ(canvas.CallsStartingWith("DrawImage"), (std::vector<std::string>{"DrawImageUnscaled 100,300 388x180"}));
        EXPECT_EQ(b.m_image.GetPixel(0, 0), velk::MakeRasterPixel(192, 192, 192));
    }
}

// The symbol is built again when anything it shows has changed, and then
// shows what a barcode built afresh with those values shows.
TEST(BarCodeDraw, AChangedSymbolIsBuiltAgainLikeANewOne)
{
    auto pixels = [](CBarCode& b) {
        const velk::CRasterImage& image = b.SymbolImage();
        std::string out = std::to_string(image.GetWidth()) + "x" + std::to_string(image.GetHeight()) + ":";
        for (int y = 0; y < image.GetHeight(); y += 3)
            for (int x = 0; x < image.GetWidth(); ++x) {
                const velk::RasterPixel p = image.GetPixel(x, y);
                out += p == velk::MakeRasterPixel(255, 255, 255) ? '.' : p == velk::MakeRasterPixel(0, 0, 0) ? 'X' : 'g';
            }
        return out;
    };
    struct Change {
        const char* what;
        std::function<void(CBarCode&)> apply;
    } changes[] = {
        {"data", [](CBarCode& b) { b.m_strData = "ABD"; }},
        {"symbology", [](CBarCode& b) { b.m_nSymbology = 14; }},
        {"wide", [](CBarCode& b) { b.m_nWide = 3; }},
        {"narrow", [](CBarCode& b) { b.m_nNarrow = 2; }},
        {"exp", [](CBarCode& b) { b.m_nExp = 3; }},
        {"orientation", [](CBarCode& b) { b.m_nOrientation = 2; }},
        {"readable", [](CBarCode& b) { b.m_bReadable = 0; }},
        {"width", [](CBarCode& b) { b.m_rect.right += 40; }},
        {"height", [](CBarCode& b) { b.m_rect.bottom -= 30; }},
        {"not printable", [](CBarCode& b) { b.m_bNotPrintable = 1; }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        auto b = Code39("ABC", 2);
        b->m_rect = Rect(100, 300, 294, 390);
        b->RebuildSymbol();
        const std::string before = pixels(*b);
        b->RebuildSymbol();   // nothing changed
        EXPECT_EQ(pixels(*b), before);
        c.apply(*b);
        b->RebuildSymbol();
        auto fresh = Code39("ABC", 2);
        fresh->m_rect = Rect(100, 300, 294, 390);
        c.apply(*fresh);
        fresh->RebuildSymbol();
        EXPECT_EQ(pixels(*b), pixels(*fresh));
        EXPECT_NE(pixels(*b), before);
        EXPECT_EQ(b->m_nElementCount, fresh->m_nElementCount);
    }
}

TEST(BarCodeDraw, ReadableLineInTheFourOrientations)
{
    // "ABC" at Exp. 2 along 194 dots: c = (194 - 3 x 12) / 2 = 79.
    struct Case {
        int orientation;
        Rect rect;
        const char* stretch;
    };
    const Case cases[] = {
        {0, Rect(100, 300, 294, 390), "StretchMonoLayer 0,0,18,8 179,374 36,16 0"},
        {1, Rect(100, 300, 190, 494), "StretchMonoLayer 0,0,8,18 115,415 -16,-36 0"},
        {2, Rect(100, 300, 294, 390), "StretchMonoLayer 0,0,18,8 214,315 -36,-16 0"},
        {3, Rect(100, 300, 190, 494), "StretchMonoLayer 0,0,8,18 174,379 16,36 0"},
    };
    for (const Case& c : cases) {
        auto b = Code39("ABC", 2);
        b->m_nOrientation = c.orientation;
        b->m_rect = c.rect;
        b->RebuildSymbol();
        RecordingCanvas canvas;
        b->Draw(canvas, 100);
        EXPECT_EQ(canvas.CallsStartingWith("StretchMonoLayer"), (std::vector<std::string>{c.stretch}))
            << c.orientation;
        if (c.orientation % 2 == 1) {
            // One character a cell row, from the last to the first.
            EXPECT_EQ(canvas.CallsStartingWith("| TextOut"),
                      (std::vector<std::string>{"| TextOut 0,0 C", "| TextOut 0,6 B", "| TextOut 0,12 A"}));
        }
    }
}

} // namespace
