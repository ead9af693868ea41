// The ellipse's raster graphic: the shape our rasteriser makes, the hex rows
// of the graphic block, its three forms, the serial wait and the lack of
// memory. Shapes written out by hand come from the geometry the rasteriser
// documents: in doubled coordinates (pixel centres 2i + 1) a pixel is black
// when its centre lies inside the pen's outer edge and, for an outline, not
// strictly inside its inner edge.
#include "label/Ellipse.h"
#include "label/TtfGraphicBlock.h"
#include "tests/support/FakeClock.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "tests/label/ShapeTestSupport.h"
#include "tests/support/FakePrinter.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using shapetest::Capture;
using velk::Rect;

// ---------------------------------------------------------------- helpers

MonoBitmap Raster(int w, int h, int kind, bool filled, int thickness)
{
    MonoBitmap b;
    EXPECT_TRUE(b.Create(w, h));
    RasterizeEllipseShape(b, kind, filled, thickness);
    return b;
}

// "X" for black, "." for white, one string per row.
std::vector<std::string> Picture(const MonoBitmap& b)
{
    std::vector<std::string> rows;
    for (int y = 0; y < b.Height(); ++y) {
        std::string row;
        for (int x = 0; x < b.Width(); ++x)
            row += b.Pixel(x, y) ? 'X' : '.';
        rows.push_back(row);
    }
    return rows;
}

MonoBitmap FromPicture(const std::vector<std::string>& rows)
{
    MonoBitmap b;
    EXPECT_TRUE(b.Create(static_cast<int>(rows[0].size()), static_cast<int>(rows.size())));
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            b.SetPixel(static_cast<int>(x), static_cast<int>(y), rows[y][x] == 'X');
    return b;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    ADD_FAILURE() << "not an upper-case hex digit: " << c;
    return 0;
}

// The rows of a block as sent, decoded into pixels ('X' black), width w.
struct Decoded {
    std::vector<std::string> rows;
    std::vector<std::string> digits;
};
Decoded DecodeRows(const std::vector<std::string>& lines, const std::string& firstPrefix, const std::string& prefix,
                   int w)
{
    Decoded d;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& expect = d.rows.empty() ? firstPrefix : prefix;
        if (lines[i].compare(0, expect.size(), expect) != 0)
            continue;
        if (lines[i] == "?17&." || lines[i] == "?37&.")
            continue;
        const std::string hex = lines[i].substr(expect.size());
        d.digits.push_back(hex);
        std::string row(static_cast<size_t>(w), '.');
        for (size_t k = 0; k < hex.size(); ++k) {
            const int v = HexValue(hex[k]);
            for (int bit = 0; bit < 4; ++bit)
                if (v & (8 >> bit)) {
                    const size_t x = k * 4 + static_cast<size_t>(bit);
                    EXPECT_LT(x, row.size()) << "a black pixel beyond the edge";
                    if (x < row.size())
                        row[x] = 'X';
                }
        }
        d.rows.push_back(row);
    }
    return d;
}

std::vector<std::string> TurnedHalfway(std::vector<std::string> rows)
{
    std::reverse(rows.begin(), rows.end());
    for (std::string& r : rows)
        std::reverse(r.begin(), r.end());
    return rows;
}

class EllipseGraphic : public shapetest::AppValues {
protected:
    void TearDown() override
    {
        SetMonoBitmapByteLimit(size_t(64) << 20);
        SetSerialQueueProbe(nullptr);
        shapetest::AppValues::TearDown();
    }
    std::unique_ptr<CEllipse> Make(Rect r, int kind, bool filled, int thickness)
    {
        auto e = std::make_unique<CEllipse>(1, thickness);
        e->SetBounds(r.left, r.top, r.right, r.bottom);
        e->m_nKind = kind;
        e->m_bFilled = filled;
        return e;
    }
};

// ---------------------------------------------------------------- the shape

TEST_F(EllipseGraphic, SmallShapesByHand)
{
    // 8 x 8 filled: circle of radius 8 about (8, 8) in doubled units.
    EXPECT_EQ(Picture(Raster(8, 8, 0, true, 1)), (std::vector<std::string>{
        "..XXXX..",
        ".XXXXXX.",
        "XXXXXXXX",
        "XXXXXXXX",
        "XXXXXXXX",
        "XXXXXXXX",
        ".XXXXXX.",
        "..XXXX..",
    }));
    // The outline: its inner edge is the circle of radius 6.
    EXPECT_EQ(Picture(Raster(8, 8, 0, false, 1)), (std::vector<std::string>{
        "..XXXX..",
        ".X....X.",
        "X......X",
        "X......X",
        "X......X",
        "X......X",
        ".X....X.",
        "..XXXX..",
    }));
    // 5 x 5 filled.
    EXPECT_EQ(Picture(Raster(5, 5, 0, true, 1)), (std::vector<std::string>{
        ".XXX.",
        "XXXXX",
        "XXXXX",
        "XXXXX",
        ".XXX.",
    }));
    // Another kind draws nothing.
    EXPECT_EQ(Picture(Raster(5, 3, 2, true, 1)), (std::vector<std::string>{".....", ".....", "....."}));
}

TEST_F(EllipseGraphic, OutlineThicknessAcrossTheMiddle)
{
    // A 41 x 41 circle: the middle row and column carry the pen's width at
    // each end and white between, for odd and even pens.
    for (int t : {1, 2, 4, 5, 9}) {
        const MonoBitmap b = Raster(41, 41, 0, false, t);
        std::string expected = std::string(static_cast<size_t>(t), 'X') + std::string(41 - 2 * static_cast<size_t>(t), '.') +
                               std::string(static_cast<size_t>(t), 'X');
        EXPECT_EQ(Picture(b)[20], expected) << "thickness " << t;
        std::string column;
        for (int y = 0; y < 41; ++y)
            column += b.Pixel(20, y) ? 'X' : '.';
        EXPECT_EQ(column, expected) << "thickness " << t;
    }
    // Filled: no white inside; a thickness filling the shape leaves no hole.
    for (auto [t, filled] : {std::pair{3, true}, std::pair{30, false}}) {
        const MonoBitmap b = Raster(41, 41, 0, filled, t);
        EXPECT_EQ(Picture(b)[20], std::string(41, 'X')) << t;
    }
}

TEST_F(EllipseGraphic, ShapesTouchTheirRectangleAndAreSymmetric)
{
    // With an odd pen the shape reaches all four edges of its rectangle.
    for (int kind : {0, 1})
        for (bool filled : {false, true})
            for (auto [w, h, t] : {std::tuple{9, 31, 1}, {60, 30, 3}, {101, 17, 5}, {300, 300, 1}}) {
                const MonoBitmap b = Raster(w, h, kind, filled, t);
                bool left = false, right = false, top = false, bottom = false, symmetric = true;
                for (int y = 0; y < h; ++y) {
                    left |= b.Pixel(0, y);
                    right |= b.Pixel(w - 1, y);
                    for (int x = 0; x < w; ++x)
                        symmetric &= b.Pixel(x, y) == b.Pixel(w - 1 - x, y) && b.Pixel(x, y) == b.Pixel(x, h - 1 - y);
                }
                for (int x = 0; x < w; ++x) {
                    top |= b.Pixel(x, 0);
                    bottom |= b.Pixel(x, h - 1);
                }
                EXPECT_TRUE(left && right && top && bottom) << kind << " " << w << "x" << h;
                EXPECT_TRUE(symmetric) << kind << " " << w << "x" << h;
            }
}

TEST_F(EllipseGraphic, RoundedRectangleCornerSizes)
{
    struct Size {
        int extent, corner;
    } sizes[] = {{1, 10}, {40, 10}, {41, 25}, {250, 25}, {251, 40}, {5000, 40}};
    for (const Size& s : sizes)
        EXPECT_EQ(RoundRectCornerSize(s.extent), s.corner) << s.extent;

    // The top row of a one-dot outline starts where its corner ellipse meets
    // the row: 30 wide (corner 10, radius 5 about (5, 5)): x >= 5 - 2.18, pixel 3.
    // 60 x 30 (corners 25 across, 10 down): x >= 12.5 - 5.45, pixel 7.
    // 300 x 300 (corner 40, radius 20): x >= 20 - 4.44, pixel 16.
    struct Case {
        int w, h;
        int firstInTopRow;
        int firstInLeftColumn;
    } cases[] = {{30, 30, 3, 3}, {60, 30, 7, 4}, {300, 300, 16, 16}};
    for (const Case& c : cases) {
        const MonoBitmap b = Raster(c.w, c.h, 1, false, 1);
        const std::vector<std::string> rows = Picture(b);
        EXPECT_EQ(rows[0].find('X'), static_cast<size_t>(c.firstInTopRow)) << c.w << "x" << c.h;
        EXPECT_EQ(rows[0].rfind('X'), static_cast<size_t>(c.w - 1 - c.firstInTopRow)) << c.w << "x" << c.h;
        // The straight edge between the corners is black, the inside white.
        EXPECT_EQ(rows[0].substr(static_cast<size_t>(c.firstInTopRow), static_cast<size_t>(c.w - 2 * c.firstInTopRow)),
                  std::string(static_cast<size_t>(c.w - 2 * c.firstInTopRow), 'X'));
        EXPECT_EQ(rows[static_cast<size_t>(c.h / 2)],
                  "X" + std::string(static_cast<size_t>(c.w - 2), '.') + "X");
        int firstInColumn = -1;
        for (int y = 0; y < c.h && firstInColumn < 0; ++y)
            if (b.Pixel(0, y))
                firstInColumn = y;
        EXPECT_EQ(firstInColumn, c.firstInLeftColumn) << c.w << "x" << c.h;
    }
}

// ---------------------------------------------------------------- row encoding

TEST_F(EllipseGraphic, RowDigits)
{
    // One row, as sent at rotation 180 and at rotation 0 (from the right).
    struct Case {
        const char* pixels;
        const char* at180;
        const char* at0;
    } cases[] = {
        {"XXXXXXXX", "FF", "FF"},
        {"........", "", ""},            // a row without black is its prefix alone
        {"X.......X.......", "808", "0101"},
        {"X..............X", "8001", "8001"},   // zeros between are kept
        {"....XXX.........", "0E", "007"},      // trailing zeros cut
        {"XXXXX", "F8", "F8"},          // five dots: two digits, the second one bit
        {".X...", "4", "1"},
        {"...X", "1", "8"},
        {"X", "8", "8"},
    };
    for (const Case& c : cases) {
        const MonoBitmap b = FromPicture({c.pixels});
        EXPECT_EQ(EncodeGraphicRow(b, 0, 180), c.at180) << c.pixels;
        EXPECT_EQ(EncodeGraphicRow(b, 0, 0), c.at0) << c.pixels;
    }
}

TEST_F(EllipseGraphic, BlockRowsInBothOrientations)
{
    // An asymmetric picture shows the order of rows and of pixels.
    const MonoBitmap b = FromPicture({"X.....", "...XX.", ".....X"});
    struct Case {
        int rotation;
        std::vector<std::string> lines;
    } cases[] = {
        {180, {"xxxTTFI7,8;", "?22&7,8,6,3,0", "?17&7,8;8", "?17&;18", "?17&;04", "?17&.", "xxxTTFF"}},
        {0, {"xxxTTFI7,8;", "?22&7,8,6,3,0", "?17&7,8;8", "?17&;6", "?17&;04", "?17&.", "xxxTTFF"}},
        {90, {"xxxTTFI7,8;", "?22&7,8,6,3,0", "?17&.", "xxxTTFF"}},   // no rows
    };
    for (const Case& c : cases) {
        TtfBlock block;
        block.x = 7;
        block.y = 8;
        block.width = 6;
        block.height = 3;
        block.rotation = c.rotation;
        Capture out;
        EXPECT_TRUE(WriteTtfGraphicBlock(out.port, block, &b));
        EXPECT_EQ(out.Lines(), c.lines) << c.rotation;
    }
}

TEST_F(EllipseGraphic, PrintedBlockOfAFilledEllipse)
{
    // 8 x 8 at (141, 91): rotation 180, head right: X 116, Y 40.
    theApp.m_printer.Model = 14;
    auto e = Make(Rect(141, 91, 149, 99), 0, true, 1);
    int field = 3;
    Capture out;
    EXPECT_EQ(shapetest::Write(*e, out.port, 180, 0, field), -1);
    EXPECT_EQ(out.Lines(), (std::vector<std::string>{
        "xxxTTFI116,40;", "?22&116,40,8,8,0", "?17&116,40;3C", "?17&;7E", "?17&;FF", "?17&;FF", "?17&;FF",
        "?17&;FF", "?17&;7E", "?17&;3C", "?17&.", "xxxTTFF"}));
    EXPECT_EQ(field, 3);
    EXPECT_EQ(e->m_nOutputCount, 0);   // the ellipse never counts its output

    // The outline at rotation 0, head left: X = 799 - 149 + 42, Y = 589 - 99 + 42.
    auto outline = Make(Rect(141, 91, 149, 99), 0, false, 1);
    Capture out0;
    shapetest::Write(*outline, out0.port, 0, 1, field);
    EXPECT_EQ(out0.Lines(), (std::vector<std::string>{
        "xxxTTFI692,532;", "?22&692,532,8,8,0", "?17&692,532;3C", "?17&;42", "?17&;81", "?17&;81", "?17&;81",
        "?17&;81", "?17&;42", "?17&;3C", "?17&.", "xxxTTFF"}));

    // 5 x 5 filled: two digits per row before trimming.
    auto five = Make(Rect(141, 91, 146, 96), 0, true, 1);
    Capture out5;
    shapetest::Write(*five, out5.port, 180, 0, field);
    EXPECT_EQ(out5.Lines(), (std::vector<std::string>{
        "xxxTTFI116,40;", "?22&116,40,5,5,0", "?17&116,40;7", "?17&;F8", "?17&;F8", "?17&;F8", "?17&;7", "?17&.",
        "xxxTTFF"}));
}

TEST_F(EllipseGraphic, DecodedRowsGiveTheRasterInEveryOrientation)
{
    theApp.m_printer.Model = 14;
    struct Shape {
        Rect rect;
        int kind;
        bool filled;
        int thickness;
    } shapes[] = {
        {Rect(141, 91, 241, 141), 0, false, 3},
        {Rect(141, 91, 178, 160), 1, false, 4},
        {Rect(141, 91, 454, 200), 1, true, 1},
        {Rect(100, 100, 107, 103), 0, false, 1},
        {Rect(100, 100, 161, 161), 0, false, 40},
    };
    for (const Shape& s : shapes) {
        const int w = s.rect.Width(), h = s.rect.Height();
        const std::vector<std::string> raster = Picture(Raster(w, h, s.kind, s.filled, s.thickness));
        for (int rotation : {180, 0}) {
            for (int headOnLeft : {0, 1}) {
                auto e = Make(s.rect, s.kind, s.filled, s.thickness);
                int field = 0;
                Capture out;
                shapetest::Write(*e, out.port, rotation, headOnLeft, field);
                const std::vector<std::string> lines = out.Lines();
                ASSERT_GE(lines.size(), 4u);
                // The first row carries the position given in the opening line.
                const std::string position = lines[0].substr(7, lines[0].size() - 8);   // "X,Y"
                const Decoded d = DecodeRows(lines, "?17&" + position + ";", "?17&;", w);
                ASSERT_EQ(d.rows.size(), static_cast<size_t>(h)) << "one row per bitmap row";
                EXPECT_EQ(d.rows, rotation == 180 ? raster : TurnedHalfway(raster))
                    << w << "x" << h << " rotation " << rotation;
                for (const std::string& digits : d.digits) {
                    EXPECT_LE(digits.size(), static_cast<size_t>((w + 3) / 4));
                    if (!digits.empty()) {
                        EXPECT_NE(digits.back(), '0') << "trailing zeros are cut";
                    }
                }
                EXPECT_EQ(lines[lines.size() - 2], "?17&.");
                EXPECT_EQ(lines.back(), "xxxTTFF");
            }
        }
    }
}

TEST_F(EllipseGraphic, RowsWiderThanAnyFixedBufferAreWrittenWhole)
{
    // 2000 dots: the middle row of a filled ellipse is 500 digits F.
    theApp.m_printer.Model = 14;
    auto e = Make(Rect(41, 41, 2041, 50), 0, true, 1);
    int field = 0;
    Capture out;
    shapetest::Write(*e, out.port, 180, 1, field);
    const std::vector<std::string> lines = out.Lines();
    ASSERT_EQ(lines.size(), 2u + 9u + 2u);
    EXPECT_EQ(lines[1], "?22&0,-10,2000,9,0");
    EXPECT_EQ(lines[2 + 4], "?17&;" + std::string(500, 'F'));
}

TEST_F(EllipseGraphic, ModelScalingOfPositionAndClearedWidth)
{
    // Model 12: X 116 -> 109 and the cleared width 100 -> 94; each row still
    // carries the 100 unscaled dots (25 digits across the middle).
    theApp.m_printer.Model = 12;
    auto e = Make(Rect(141, 91, 241, 111), 0, true, 1);
    int field = 0;
    Capture out;
    shapetest::Write(*e, out.port, 180, 0, field);
    const std::vector<std::string> lines = out.Lines();
    EXPECT_EQ(lines[0], "xxxTTFI109,40;");
    EXPECT_EQ(lines[1], "?22&109,40,94,20,0");
    EXPECT_EQ(lines[2].compare(0, 11, "?17&109,40;"), 0) << lines[2];
    EXPECT_EQ(lines[2 + 9], "?17&;" + std::string(25, 'F'));
    EXPECT_EQ(lines[2 + 10], "?17&;" + std::string(25, 'F'));
}

// ---------------------------------------------------------------- stored formats

TEST_F(EllipseGraphic, StoredOnceThenPlacedByNumber)
{
    theApp.m_printer.Model = 14;
    theApp.m_bDownloadMode = 1;
    theApp.m_nDownloadNumber = 5;
    auto first = Make(Rect(141, 91, 149, 99), 0, true, 1);
    auto second = Make(Rect(141, 91, 146, 96), 0, true, 1);
    first->m_cFieldLetter = second->m_cFieldLetter = 'D';
    int field = 7;

    // The graphics pass: the composer clears the flag before each call.
    Capture store;
    first->m_bGraphicStored = 0;
    shapetest::Write(*first, store.port, 180, 0, field);
    first->m_bGraphicStored = 1;
    second->m_bGraphicStored = 0;
    shapetest::Write(*second, store.port, 180, 0, field);
    second->m_bGraphicStored = 1;
    EXPECT_EQ(store.Lines(), (std::vector<std::string>{
        "xxxTTFI116,40;", "?80&2", "?37&5", "?37&;3C", "?37&;7E", "?37&;FF", "?37&;FF", "?37&;FF", "?37&;FF",
        "?37&;7E", "?37&;3C", "?37&.", "xxxTTFF",
        "xxxTTFI116,40;", "?80&2", "?37&6", "?37&;7", "?37&;F8", "?37&;F8", "?37&;F8", "?37&;7", "?37&.",
        "xxxTTFF"}));
    EXPECT_EQ(field, 7);
    EXPECT_EQ(theApp.m_nDownloadNumber, 7);

    // Then the composer sets the number back and places the stored images.
    theApp.m_nDownloadNumber = 5;
    Capture place;
    shapetest::Write(*first, place.port, 180, 0, field);
    shapetest::Write(*second, place.port, 0, 0, field);
    EXPECT_EQ(place.Lines(), (std::vector<std::string>{
        "xxxTT3I", "?36&D,7,116,40,5", "xxxTT3F",
        // Rotation 0, head right: X = 816 - 146 + 41, Y = 589 - 96 + 42.
        "xxxTT3I", "?36&D,8,711,535,6", "xxxTT3F"}));
    EXPECT_EQ(field, 9);
    EXPECT_EQ(theApp.m_nDownloadNumber, 7);
}

TEST_F(EllipseGraphic, NotPrintableWritesNothing)
{
    for (int download : {0, 1})
        for (int stored : {0, 1}) {
            theApp.m_bDownloadMode = download;
            theApp.m_nDownloadNumber = 4;
            auto e = Make(Rect(141, 91, 149, 99), 0, true, 1);
            e->m_bNotPrintable = 1;
            e->m_bGraphicStored = stored;
            int field = 2;
            Capture out;
            shapetest::Write(*e, out.port, 180, 0, field);
            EXPECT_EQ(out.Text(), "");
            EXPECT_EQ(field, 2);
            EXPECT_EQ(theApp.m_nDownloadNumber, 4);
        }
}

// ---------------------------------------------------------------- failures

TEST_F(EllipseGraphic, NoMemoryForTheBitmapIsReportedAndNothingIsSent)
{
    theApp.m_printer.Model = 14;
    const size_t limit = MonoBitmapByteLimit();
    SetMonoBitmapByteLimit(0);
    for (int download : {0, 1}) {
        theApp.m_bDownloadMode = download;
        theApp.m_nDownloadNumber = 4;
        velk::ScopedMessageRecorder messages;
        auto e = Make(Rect(141, 91, 149, 99), 0, true, 1);
        e->m_bGraphicStored = 0;
        int field = 2;
        Capture out;
        shapetest::Write(*e, out.port, 180, 0, field);
        EXPECT_EQ(out.Text(), "") << "no white block in place of the shape";
        EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_TTFONT_NOT_ENOUGH_MEMORY});
        EXPECT_EQ(messages.shown[0].text, "TTFont - Not enough memory");
        EXPECT_EQ(theApp.m_nDownloadNumber, 4);
    }
    // A graphic whose store was refused is not placed either: the numbers
    // of the stored images stay paired with the places.
    {
        velk::ScopedMessageRecorder refused;
        auto e = Make(Rect(141, 91, 149, 99), 0, true, 1);
        e->m_bGraphicStored = 0;
        int field = 2;
        Capture store;
        shapetest::Write(*e, store.port, 180, 0, field);
        EXPECT_EQ(store.Text(), "");
        e->m_bGraphicStored = 1;
        theApp.m_nDownloadNumber = 4;
        Capture place;
        shapetest::Write(*e, place.port, 180, 0, field);
        EXPECT_EQ(place.Text(), "");
        EXPECT_EQ(field, 2);
        EXPECT_EQ(theApp.m_nDownloadNumber, 4);
    }
    // Placing a stored graphic needs no bitmap.
    velk::ScopedMessageRecorder messages;
    theApp.m_bDownloadMode = 1;
    theApp.m_nDownloadNumber = 4;
    auto e = Make(Rect(141, 91, 149, 99), 0, true, 1);
    SetMonoBitmapByteLimit(limit);
    e->m_bGraphicStored = 0;
    int field = 2;
    Capture stored;
    shapetest::Write(*e, stored.port, 180, 0, field);
    SetMonoBitmapByteLimit(0);
    e->m_bGraphicStored = 1;
    theApp.m_nDownloadNumber = 4;
    Capture out;
    shapetest::Write(*e, out.port, 180, 0, field);
    EXPECT_EQ(out.Lines(), (std::vector<std::string>{"xxxTT3I", "?36&A,2,116,40,4", "xxxTT3F"}));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(EllipseGraphic, BitmapLimitAndDegenerateSizes)
{
    MonoBitmap b;
    SetMonoBitmapByteLimit(100);
    EXPECT_TRUE(b.Create(80, 10));     // 10 bytes a row
    EXPECT_FALSE(b.Create(81, 10));    // 11 bytes a row
    EXPECT_EQ(b.Width(), 0);
    EXPECT_TRUE(b.Create(0, 10));
    EXPECT_TRUE(b.Create(10, -3));
    EXPECT_FALSE(b.Pixel(0, 0));

    // An ellipse of no height writes the frame of its block and no rows.
    SetMonoBitmapByteLimit(size_t(64) << 20);
    theApp.m_printer.Model = 14;
    auto flat = Make(Rect(141, 91, 149, 91), 0, true, 1);
    int field = 0;
    Capture out;
    shapetest::Write(*flat, out.port, 180, 0, field);
    EXPECT_EQ(out.Lines(), (std::vector<std::string>{"xxxTTFI116,40;", "?22&116,40,8,0,0", "?17&.", "xxxTTFF"}));
}

// A serial port whose output queue the test scripts.
class SerialQueue : public EllipseGraphic {
protected:
    void SetUp() override
    {
        printer = velk::test::FakePrinter::Serial();
        velk::SettingsStore::Instance().WriteString("Devices", "COM3", printer->DevicePath());
        PortOpenParams p;
        p.deviceName = "COM3:";
        p.portNumber = 3;
        ASSERT_TRUE(port.Open(p));
        s_queue.clear();
        s_probes = 0;
        SetSerialQueueProbe(&Probe);
        velk::SetClock(&clock);
        velk::SetMessagePump(&pump);
    }
    void TearDown() override
    {
        velk::SetMessagePump(nullptr);
        velk::SetClock(nullptr);
        port.Close();
        velk::SettingsStore::Instance().WriteString("Devices", "COM3", "");
        EllipseGraphic::TearDown();
    }
    static int Probe(CPrinterPort&)
    {
        ++s_probes;
        if (s_queue.empty())
            return 0;
        int n = s_queue.front();
        if (s_queue.size() > 1)
            s_queue.erase(s_queue.begin());
        return n;
    }
    struct CountingPump : velk::MessagePump {
        void Pump() override { ++count; }
        int count = 0;
    } pump;
    velk::FakeClock clock{1000};
    std::unique_ptr<velk::test::FakePrinter> printer;
    CPrinterPort port;
    static std::vector<int> s_queue;
    static int s_probes;
};
std::vector<int> SerialQueue::s_queue;
int SerialQueue::s_probes = 0;

TEST_F(SerialQueue, EachRowWaitsForRoomPumpingMessages)
{
    // After the first row the queue holds 3000, 2000, then 1024 bytes.
    s_queue = {3000, 2000, 1024, 0};
    const MonoBitmap b = FromPicture({"XXXX", "X..X", "XXXX"});
    TtfBlock block;
    block.rotation = 180;
    block.width = 4;
    block.height = 3;
    velk::ScopedMessageRecorder messages;
    EXPECT_TRUE(WriteTtfGraphicBlock(port, block, &b));
    EXPECT_GE(pump.count, 2);
    EXPECT_EQ(s_probes, 3 + 2);   // three probes for the first row, one for each further row
    EXPECT_TRUE(messages.shown.empty());
    ASSERT_TRUE(printer->WaitForText("xxxTTFF\r\n"));
    EXPECT_EQ(printer->Lines(), (std::vector<std::string>{"xxxTTFI0,0;", "?22&0,0,4,3,0", "?17&0,0;F", "?17&;9",
                                                          "?17&;F", "?17&.", "xxxTTFF"}));
}

TEST_F(SerialQueue, AStalledPrinterEndsTheGraphicWithAMessage)
{
    // The queue shrinks for a while, then stays: the wait gives up once it
    // has not shrunk for the stall time.
    s_queue = {5000, 4000, 3000};
    const MonoBitmap b = FromPicture({"XXXX", "X..X", "XXXX"});
    TtfBlock block;
    block.rotation = 180;
    velk::ScopedMessageRecorder messages;
    const uint32_t start = clock.TickCount();
    EXPECT_FALSE(WriteTtfGraphicBlock(port, block, &b));
    const uint32_t waited = clock.TickCount() - start;
    EXPECT_GE(waited, kGraphicStallMs);
    EXPECT_LT(waited, kGraphicStallMs + 100);
    EXPECT_EQ(messages.Ids(), std::vector<int>{IDS_GRAPHIC_PRINTER_STALLED});
    EXPECT_GT(pump.count, 0);
    // Nothing after the first row.
    ASSERT_TRUE(printer->WaitForText("?17&0,0;F\r\n"));
    port.Close();
    EXPECT_EQ(printer->Lines(), (std::vector<std::string>{"xxxTTFI0,0;", "?22&0,0,0,0,0", "?17&0,0;F"}));
}

TEST_F(EllipseGraphic, FileChannelsDoNotWaitForASerialQueue)
{
    static int probes = 0;
    probes = 0;
    SetSerialQueueProbe([](CPrinterPort&) {
        ++probes;
        return 100000;
    });
    const MonoBitmap b = FromPicture({"XXXX", "X..X"});
    TtfBlock block;
    block.rotation = 180;
    Capture out;
    EXPECT_TRUE(WriteTtfGraphicBlock(out.port, block, &b));
    EXPECT_EQ(probes, 0);
}

} // namespace
