#include "raster/DibHelpers.h"

#include "tests/raster/BmpFixtures.h"

#include <gtest/gtest.h>

#include <sstream>

namespace velk {
namespace {

using test::BmpLayout;
using test::ImageCapture;

DibBlock Dib(const BmpLayout& s)
{
    const std::vector<uint8_t> d = test::MakeDib(s);
    return DibBlock(d.begin(), d.end());
}

BmpLayout Layout(uint32_t headerSize, int bitCount, int w, int h, uint32_t clrUsed, int entries)
{
    BmpLayout s;
    s.headerSize = headerSize;
    s.bitCount = bitCount;
    s.width = w;
    s.height = h;
    s.clrUsed = clrUsed;
    s.palette.resize(size_t(entries));
    for (int i = 0; i < entries; ++i)
        s.palette[i] = RgbQuad{uint8_t(i), uint8_t(2 * i), uint8_t(3 * i), 0};
    s.values.assign(size_t(w) * std::abs(h), 0);
    return s;
}

TEST(DibHelpers, ColourTablesAndMeasures)
{
    struct Case {
        const char* what;
        uint32_t headerSize;
        int bits, w, h;
        uint32_t clrUsed;
        uint32_t colours, tableBytes;
    } cases[] = {
        {"8-bit, colours used 0", 40, 8, 3, 2, 0, 256, 1024},
        {"8-bit, colours used 20", 40, 8, 3, 2, 20, 20, 80},
        {"4-bit", 40, 4, 3, 2, 0, 16, 64},
        {"1-bit", 40, 1, 9, 2, 0, 2, 8},
        {"24-bit", 40, 24, 3, 2, 0, 0, 0},
        {"32-bit", 40, 32, 3, 2, 0, 0, 0},
        {"core 4-bit", 12, 4, 300, 200, 0, 16, 48},
        {"core 24-bit", 12, 24, 3, 2, 0, 0, 0},
        {"version 5 header, top-down 8-bit", 124, 8, 7, -3, 2, 2, 8},
    };
    for (const Case& c : cases) {
        const DibBlock dib = Dib(Layout(c.headerSize, c.bits, c.w, c.h, c.clrUsed, int(c.colours)));
        EXPECT_EQ(DibColorCount(dib), c.colours) << c.what;
        EXPECT_EQ(DibPaletteBytes(dib), c.tableBytes) << c.what;
        // The bits follow the header and the table directly.
        EXPECT_EQ(DibFindBits(dib), dib.data() + c.headerSize + c.tableBytes) << c.what;
        EXPECT_EQ(DibGetWidth(dib), uint32_t(c.w)) << c.what;
        EXPECT_EQ(DibGetHeight(dib), uint32_t(std::abs(c.h))) << c.what;
        EXPECT_TRUE(DibIsValid(dib)) << c.what;
    }
    // A 40-byte header with bit fields keeps its three masks before the bits.
    BmpLayout fields = Layout(40, 16, 2, 2, 0, 0);
    fields.compression = 3, fields.masks[0] = 0xF800, fields.masks[1] = 0x07E0, fields.masks[2] = 0x1F;
    const DibBlock f = Dib(fields);
    EXPECT_EQ(DibFindBits(f), f.data() + 52);

    // Headers that do not fit the block read as nothing.
    const DibBlock shortBlock = {40, 0, 0, 0, 5};
    EXPECT_EQ(DibGetWidth(shortBlock), 0u);
    EXPECT_EQ(DibFindBits(shortBlock), nullptr);
    EXPECT_FALSE(DibIsValid(shortBlock));
    DibBlock table = Dib(Layout(40, 8, 2, 2, 0, 256));
    table.resize(40 + 100);
    EXPECT_FALSE(DibIsValid(table));
}

TEST(DibHelpers, PaletteFromTheColourTable)
{
    DibPalette palette;
    EXPECT_FALSE(DibCreatePalette(nullptr, &palette));
    const DibBlock trueColour = Dib(Layout(40, 24, 2, 2, 0, 0));
    EXPECT_FALSE(DibCreatePalette(&trueColour, &palette));

    for (uint32_t header : {40u, 12u}) {
        const DibBlock dib = Dib(Layout(header, 4, 2, 2, 0, 16));
        ASSERT_TRUE(DibCreatePalette(&dib, &palette)) << header;
        EXPECT_EQ(palette.version, 0x300);
        ASSERT_EQ(palette.entries.size(), 16u);
        // Entry i was written as blue i, green 2i, red 3i.
        EXPECT_EQ(palette.entries[5], (DibPaletteEntry{15, 10, 5, 0})) << header;
    }
}

TEST(DibHelpers, CopyGlobalHandle)
{
    EXPECT_EQ(CopyGlobalHandle(nullptr), nullptr);
    const DibBlock dib = Dib(Layout(40, 24, 2, 2, 0, 0));
    const DibHandle copy = CopyGlobalHandle(&dib);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(*copy, dib);
    EXPECT_NE(copy->data(), dib.data());
}

TEST(DibHelpers, ReadingBmpFiles)
{
    BmpLayout s = Layout(40, 8, 3, 2, 2, 2);
    s.values = {0, 1, 0, 1, 1, 0};
    const std::vector<uint8_t> bmp = test::MakeBmp(s);
    {
        std::istringstream in(std::string(bmp.begin(), bmp.end()));
        const DibHandle dib = DibReadFile(in);
        ASSERT_NE(dib, nullptr);
        // The block is as long as the file; the DIB begins at its start.
        EXPECT_EQ(dib->size(), bmp.size());
        EXPECT_TRUE(std::equal(bmp.begin() + 14, bmp.end(), dib->begin()));
        EXPECT_EQ(DibGetWidth(*dib), 3u);
        EXPECT_EQ(DibColorCount(*dib), 2u);
    }
    std::vector<uint8_t> notBm = bmp;
    notBm[0] = 'M';
    std::vector<uint8_t> truncated(bmp.begin(), bmp.end() - 1);
    std::vector<uint8_t> badTable = bmp;
    badTable[14 + 32] = 200;   // 200 colours used: the table runs past the end
    const std::pair<const char*, std::vector<uint8_t>> refused[] = {
        {"not BM", notBm},
        {"13 bytes", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 13)},
        {"empty", {}},
        {"pixel data cut short", truncated},
        {"colour table past the end", badTable},
        {"file header alone", std::vector<uint8_t>(bmp.begin(), bmp.begin() + 14)},
    };
    for (const auto& [what, bytes] : refused) {
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        EXPECT_EQ(DibReadFile(in), nullptr) << what;
    }
}

TEST(DibHelpers, SavingWritesAFileHeaderAndTheImageSize)
{
    // Uncompressed 24-bit 3 x 2: rows of 9 bytes padded to 12, image size 24,
    // file 14 + 40 + 24 = 78 bytes.
    BmpLayout s = Layout(40, 24, 3, 2, 0, 0);
    s.values = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x101112};
    s.sizeImage = 999;   // wrong on purpose: recomputed and stored
    DibBlock dib = Dib(s);
    std::ostringstream out;
    ASSERT_TRUE(DibSaveFile(&dib, out));
    const std::string file = out.str();
    ASSERT_EQ(file.size(), 78u);
    auto le32 = [&](size_t at) { return ReadLe32(reinterpret_cast<const uint8_t*>(file.data()) + at); };
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(le32(2), 78u);
    EXPECT_EQ(le32(6), 0u);
    EXPECT_EQ(le32(10), 54u);
    EXPECT_EQ(ReadLe32(dib.data() + 20), 24u);
    EXPECT_EQ(le32(14 + 20), 24u);
    // It reads back.
    std::istringstream in(file);
    const DibHandle back = DibReadFile(in);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(std::equal(dib.begin(), dib.end(), back->begin()));

    // 8-bit with a table: bits offset 14 + 40 + 1024.
    DibBlock indexed = Dib(Layout(40, 8, 4, 1, 0, 256));
    std::ostringstream out8;
    ASSERT_TRUE(DibSaveFile(&indexed, out8));
    EXPECT_EQ(ReadLe32(reinterpret_cast<const uint8_t*>(out8.str().data()) + 10), 14u + 40 + 1024);
    EXPECT_EQ(out8.str().size(), 14u + 40 + 1024 + 4);

    // RLE keeps its own image size.
    BmpLayout rle = Layout(40, 8, 4, 1, 0, 256);
    rle.compression = 1;
    rle.rawBits = {4, 7, 0, 1};
    DibBlock encoded = Dib(rle);
    std::ostringstream outRle;
    ASSERT_TRUE(DibSaveFile(&encoded, outRle));
    EXPECT_EQ(outRle.str().size(), 14u + 40 + 1024 + 4);

    // Refused: no block, a core header, a DIB whose data would run past
    // the block.
    EXPECT_FALSE(DibSaveFile(nullptr, out));
    DibBlock core = Dib(Layout(12, 24, 3, 2, 0, 0));
    std::ostringstream unused;
    EXPECT_FALSE(DibSaveFile(&core, unused));
    EXPECT_TRUE(unused.str().empty());
    DibBlock cut = dib;
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(DibSaveFile(&cut, unused));

    // A write the stream refuses is an error, never a success.
    std::ostringstream broken;
    broken.setstate(std::ios::badbit);
    EXPECT_THROW(DibSaveFile(&dib, broken), std::ios_base::failure);
}

TEST(DibHelpers, PaintStretchesFromTheOrigin)
{
    // A 100 x 50 DIB painted with the source rectangle (10, 10, 110, 60):
    // only its size counts, so the whole picture is drawn from (0, 0).
    BmpLayout s = Layout(40, 24, 100, 50, 0, 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            s.values[size_t(y) * 100 + x] = uint32_t(y * 256 + x);
    const DibBlock dib = Dib(s);
    ImageCapture canvas;
    const Rect dest(5, 6, 205, 106);
    const Rect src(10, 10, 110, 60);
    EXPECT_EQ(DibPaint(canvas, &dest, &dib, &src), 50);
    ASSERT_EQ(canvas.images.size(), 1u);
    const auto& d = canvas.images[0];
    EXPECT_EQ(d.dest, dest);
    EXPECT_EQ(d.source, Rect(0, 0, 100, 50));
    EXPECT_EQ(d.topDown, s.values);

    // A smaller source rectangle of a bottom-up DIB starts at its bottom-left
    // corner: the 10 x 5 pixels of the bottom rows.
    ImageCapture corner;
    const Rect small(0, 0, 10, 5);
    EXPECT_EQ(DibPaint(corner, &dest, &dib, &small), 5);
    ASSERT_EQ(corner.images.size(), 1u);
    EXPECT_EQ(corner.images[0].width, 10);
    EXPECT_EQ(corner.images[0].topDown[0], uint32_t(45 * 256));

    // Nothing to paint.
    ImageCapture none;
    EXPECT_EQ(DibPaint(none, &dest, nullptr, &src), 0);
    const DibBlock broken = {40, 0, 0};
    EXPECT_EQ(DibPaint(none, &dest, &broken, &src), 0);
    EXPECT_TRUE(none.images.empty());
}

TEST(DibHelpers, ShrinkingKeepsBlackOnWhite)
{
    // A 1-bit 8 x 4 picture, white with one black column (x = 5), painted at
    // 2 x 1: the black column survives in the cell that covers it.
    BmpLayout s = Layout(40, 1, 8, 4, 0, 2);
    s.palette[0] = RgbQuad{0, 0, 0, 0};
    s.palette[1] = RgbQuad{255, 255, 255, 0};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            s.values[size_t(y) * 8 + x] = x == 5 ? 0 : 1;
    const DibBlock dib = Dib(s);
    ImageCapture canvas;
    const Rect dest(0, 0, 2, 1);
    const Rect src(0, 0, 8, 4);
    EXPECT_EQ(DibPaint(canvas, &dest, &dib, &src), 4);
    ASSERT_EQ(canvas.images.size(), 1u);
    EXPECT_EQ(canvas.images[0].topDown, (std::vector<uint32_t>{0xFFFFFF, 0x000000}));
}

} // namespace
} // namespace velk
