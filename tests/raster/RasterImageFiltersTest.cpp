// Mirrors, point operations, 3 x 3 filters and composites of CRasterImage,
// and its hue/saturation/intensity conversions and flood fill.
#include "raster/RasterImage.h"

#include "tests/raster/BmpFixtures.h"
#include "tests/raster/RasterOpsKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

namespace velk {
namespace {

using test::FilledImage;
using test::MakeImage;
using test::NumberedImage;
using test::Stored;
using test::TopDown;

// Applies op to a one-pixel image of p and gives the pixel.
uint32_t OnePixel(uint32_t p, const std::function<void(CRasterImage&)>& op)
{
    CRasterImage img = FilledImage(1, 1, p);
    op(img);
    return img.GetPixel(0, 0);
}

TEST(RasterImageFilters, MirrorsAndFlipsMoveWholeWords)
{
    const CRasterImage src = NumberedImage(5, 3, 0xFF000000);
    CRasterImage img = src;
    img.MirrorLeftRight();
    EXPECT_EQ(img.GetPixel(0, 1), src.GetPixel(4, 1));
    EXPECT_EQ(img.GetPixel(2, 1), src.GetPixel(2, 1));
    img.MirrorLeftRight();
    EXPECT_EQ(TopDown(img), TopDown(src));
    img.FlipVertical();
    EXPECT_EQ(img.GetPixel(3, 0), src.GetPixel(3, 2));
    EXPECT_EQ(img.GetPixel(3, 1), src.GetPixel(3, 1));

    img = src;
    img.MirrorLeftToRight();
    EXPECT_EQ(img.GetPixel(4, 0), src.GetPixel(0, 0));
    EXPECT_EQ(img.GetPixel(0, 0), src.GetPixel(0, 0));
    img = src;
    img.MirrorRightToLeft();
    EXPECT_EQ(img.GetPixel(0, 2), src.GetPixel(4, 2));
    img = src;
    img.MirrorTopToBottom();   // the lower half as displayed mirrors the upper
    EXPECT_EQ(img.GetPixel(1, 2), src.GetPixel(1, 0));
    EXPECT_EQ(img.GetPixel(1, 0), src.GetPixel(1, 0));
    img = src;
    img.MirrorBottomToTop();
    EXPECT_EQ(img.GetPixel(1, 0), src.GetPixel(1, 2));

    CRasterImage one = NumberedImage(1, 1);
    one.MirrorLeftRight();
    one.FlipVertical();
    EXPECT_EQ(TopDown(one), TopDown(NumberedImage(1, 1)));
}

TEST(RasterImageFilters, OffsetWrapLimitsAndWraps)
{
    const CRasterImage src = NumberedImage(10, 10);
    CRasterImage img = src;
    img.OffsetWrap(-3, 0);
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(Stored(img, 0, y), Stored(src, 7, y));
    img = src;
    img.OffsetWrap(100, 0);   // limited to 4
    EXPECT_EQ(Stored(img, 0, 0), Stored(src, 4, 0));
    EXPECT_EQ(Stored(img, 7, 0), Stored(src, 1, 0));
    img = src;
    img.OffsetWrap(0, -2);
    EXPECT_EQ(Stored(img, 3, 0), Stored(src, 3, 8));
    // A 1-pixel axis shifts 0.
    const CRasterImage line = NumberedImage(6, 1);
    img = line;
    img.OffsetWrap(2, 5);
    EXPECT_EQ(Stored(img, 0, 0), Stored(line, 2, 0));
    CRasterImage column = NumberedImage(1, 4);
    img = column;
    img.OffsetWrap(3, 0);
    EXPECT_EQ(TopDown(img), TopDown(column));
}

TEST(RasterImageFilters, ScatterSwapsWithinTheWindowInRandOrder)
{
    const CRasterImage src = NumberedImage(12, 10);
    CRasterImage img = src;
    std::srand(7);
    img.Scatter(3, 3);
    // The same with the generator restarted, written out here.
    std::srand(7);
    std::vector<uint32_t> expected(120);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            expected[y * 12 + x] = Stored(src, x, y);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            const int ty = std::clamp(std::rand() % 3 - 1 + y, 0, 9);
            const int tx = std::clamp(std::rand() % 3 - 1 + x, 0, 11);
            expected[ty * 12 + tx] = Stored(src, x, y);
            expected[y * 12 + x] = Stored(src, tx, ty);
        }
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(Stored(img, x, y), expected[y * 12 + x]);
    CRasterImage tiny = NumberedImage(2, 2);
    tiny.Scatter(0, -5);   // bounds below 1 give 1: no move
    EXPECT_EQ(TopDown(tiny), TopDown(NumberedImage(2, 2)));
}

TEST(RasterImageFilters, PointOperationsTable)
{
    struct Case {
        const char* what;
        uint32_t in;
        std::function<void(CRasterImage&)> op;
        uint32_t out;
    };
    const Case cases[] = {
        {"fill", 0x123456, [](CRasterImage& i) { i.Fill(0xFF010203); }, 0xFF010203},
        {"invert keeps the fourth byte", 0xAB102030, [](CRasterImage& i) { i.Invert(); }, 0xABEFDFCF},
        {"grey of white", 0xFFFFFFFF, [](CRasterImage& i) { i.Grayscale(); }, 0x00FEFEFE},
        {"grey", 0x00FF0000, [](CRasterImage& i) { i.Grayscale(); }, 0x004B4B4B},
        {"warm 100", 0x00808080, [](CRasterImage& i) { i.WarmTint(100); }, 0x00FFE37F},
        {"warm 150 is 100", 0x00808080, [](CRasterImage& i) { i.WarmTint(150); }, 0x00FFE37F},
        {"warm -5 is 0", 0x00808080, [](CRasterImage& i) { i.WarmTint(-5); }, 0x007F7F7F},
        {"brighter", 0xFF10F080, [](CRasterImage& i) { i.AdjustBrightness(20); }, 0x0024FF94},
        {"darker, limited", 0x0010F080, [](CRasterImage& i) { i.AdjustBrightness(-300); }, 0x00000000},
        {"contrast 1", 0x00107FFF, [](CRasterImage& i) { i.ReduceContrast(1); }, 0x00107FFF},
        {"contrast 100", 0x0000FF80, [](CRasterImage& i) { i.ReduceContrast(100); }, 0x007F8080},
        {"contrast 3", 0x00FF0010, [](CRasterImage& i) { i.ReduceContrast(3); }, 0x00AA555A},
        {"threshold 0 black", 0x00000000, [](CRasterImage& i) { i.Threshold(0); }, 0x00FFFFFF},
        {"threshold 0 other", 0x00000001, [](CRasterImage& i) { i.Threshold(0); }, 0x00000000},
        {"threshold 128", 0x00808080, [](CRasterImage& i) { i.Threshold(128); }, 0x00FFFFFF},
        {"threshold 127", 0x00808080, [](CRasterImage& i) { i.Threshold(127); }, 0x00000000},
        // 150 -> 84, 101 -> 249, 100 -> 255 (red, green, blue).
        {"channels 200", 0x00966564, [](CRasterImage& i) { i.ThresholdChannels(200); }, 0x0054F9FF},
        {"channels 200 b", 0x000100C8, [](CRasterImage& i) { i.ThresholdChannels(200); }, 0x00FF0000},
        {"channels 300 is 255", 0x00FEFF01, [](CRasterImage& i) { i.ThresholdChannels(300); }, 0x000000FF},
        {"posterize 4", 0x003F40BF, [](CRasterImage& i) { i.Posterize(4); }, 0x00004080},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OnePixel(c.in, c.op), c.out) << c.what;
}

TEST(RasterImageFilters, PosterizeLevelsThatDoNotDivide256TakeTheLastEntry)
{
    // 3 levels: step 85, table 0, 85, 170; 255 / 85 = 3 is one past it.
    EXPECT_EQ(OnePixel(0x00FF5554, [](CRasterImage& i) { i.Posterize(3); }), 0x00AA5500u);
    // 7 levels: step 36; 252 ... 255 give index 7, the last entry is 216.
    EXPECT_EQ(OnePixel(0x00FCFBB3, [](CRasterImage& i) { i.Posterize(7); }), 0x00D8D890u);
    // Limited to 2 ... 16.
    EXPECT_EQ(OnePixel(0x00FF7F80, [](CRasterImage& i) { i.Posterize(1); }), 0x00800080u);
    EXPECT_EQ(OnePixel(0x00FF0F10, [](CRasterImage& i) { i.Posterize(40); }), 0x00F00010u);
}

TEST(RasterImageFilters, TintToColorPullsByTheColoursIntensity)
{
    // White: intensity 254 (the single-precision constants), w = 254.
    // c' = ((255 * 256 - c * 256) * 254 >> 8) + c * 256, channel c' >> 8.
    const auto expect = [](int c, int t, int w) { return ((((t * 256 - c * 256) * w) >> 8) + c * 256) >> 8; };
    const uint32_t white = OnePixel(0x00000000, [](CRasterImage& i) { i.TintToColor(0x00FFFFFF); });
    const int kWhite = int(CRasterImage::RgbToHsi(0x00FFFFFF) & 255);
    const int w = 256 * kWhite / 255;
    EXPECT_EQ(white, MakeRasterPixel(expect(0, 255, w), expect(0, 255, w), expect(0, 255, w)));
    EXPECT_EQ(PixelRed(white), 253);   // (65280 x 254 >> 8) >> 8
    // Black hardly pulls at all: its intensity is 0.
    EXPECT_EQ(OnePixel(0x00804020, [](CRasterImage& i) { i.TintToColor(0x00000000); }), 0x00804020u);
}

// Reference 3 x 3 filters written from their tables: the window with
// coordinates limited into the image, channel by channel.
uint32_t RefFilter(const CRasterImage& img, int x, int y, const std::function<int(const int (&)[3][3])>& f)
{
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        int c[3][3];
        for (int m = 0; m < 3; ++m)
            for (int n = 0; n < 3; ++n) {
                const int sx = std::clamp(x + n - 1, 0, img.GetWidth() - 1);
                const int sy = std::clamp(y + m - 1, 0, img.GetHeight() - 1);
                c[m][n] = int((Stored(img, sx, sy) >> shift) & 255);
            }
        out |= uint32_t(f(c)) << shift;
    }
    return out;
}

TEST(RasterImageFilters, NeighbourhoodFiltersAgainstTheirTables)
{
    std::vector<uint32_t> v(6 * 5);
    uint32_t seed = 12345;
    for (uint32_t& p : v) {
        seed = seed * 1103515245 + 12345;
        p = (seed >> 4) & 0xFFFFFFFF;
    }
    const CRasterImage src = MakeImage(6, 5, v);
    const auto sides = [](const int (&c)[3][3]) { return c[0][1] + c[1][0] + c[1][2] + c[2][1]; };
    const auto corners = [](const int (&c)[3][3]) { return c[0][0] + c[0][2] + c[2][0] + c[2][2]; };
    struct Case {
        const char* what;
        std::function<void(CRasterImage&)> op;
        std::function<int(const int (&)[3][3])> f;
    };
    const Case cases[] = {
        {"box", [](CRasterImage& i) { i.BoxBlur(); },
         [&](const int (&c)[3][3]) { return (sides(c) + corners(c) + c[1][1]) / 9; }},
        {"weighted", [](CRasterImage& i) { i.WeightedBlur(); },
         [&](const int (&c)[3][3]) { return (4 * c[1][1] + 2 * sides(c) + corners(c)) / 16; }},
        {"sharpen", [](CRasterImage& i) { i.SharpenFilter(); },
         [&](const int (&c)[3][3]) { return std::clamp((6 * c[1][1] - sides(c)) / 2, 0, 255); }},
        {"edge", [](CRasterImage& i) { i.EdgeFilter(); },
         [&](const int (&c)[3][3]) { return std::clamp(8 * c[1][1] - sides(c) - corners(c), 0, 255); }},
        {"median", [](CRasterImage& i) { i.MedianFilter(); },
         [](const int (&c)[3][3]) {
             std::vector<int> all(&c[0][0], &c[0][0] + 9);
             std::sort(all.begin(), all.end());
             return all[4];
         }},
    };
    for (const Case& c : cases) {
        CRasterImage img = src;
        c.op(img);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                EXPECT_EQ(Stored(img, x, y), RefFilter(src, x, y, c.f)) << c.what << " " << x << "," << y;
    }
}

TEST(RasterImageFilters, MedianMinMaxAndEmboss)
{
    // A single white pixel in black goes; min moves a white area's edges in
    // and shifts it one pixel toward the lower left.
    CRasterImage img = FilledImage(5, 5, 0);
    img.SetPixel(2, 2, 0x00FFFFFF);
    img.MedianFilter();
    EXPECT_EQ(TopDown(img), TopDown(FilledImage(5, 5, 0)));

    std::vector<uint32_t> v(36, 0);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 4; ++x)
            v[y * 6 + x] = 0x00FFFFFF;   // columns 1-4, picture rows 1-4
    img = MakeImage(6, 6, v);
    img.MinMaxFilter(true);
    // Buffer window x..x+2, y..y+2: white where all of it is white, that is
    // columns 1-2 and buffer rows 1-2 (picture rows 3-4).
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool white = x >= 1 && x <= 2 && y >= 3 && y <= 4;
            EXPECT_EQ(img.GetPixel(x, y), white ? 0x00FFFFFFu : 0u) << x << "," << y;
        }
    img = MakeImage(6, 6, v);
    img.MinMaxFilter(false);
    EXPECT_EQ(img.GetPixel(0, 5), 0x00FFFFFFu);   // buffer row 0 sees rows 0-2
    EXPECT_EQ(img.GetPixel(5, 0), 0u);
    EXPECT_EQ(img.GetPixel(0, 0), 0u);            // buffer row 5 sees only itself

    // Emboss of a flat area: response 0, Sc = 128, grey 127.
    img = FilledImage(4, 3, 0x00336699);
    img.EmbossRaised();
    EXPECT_EQ(TopDown(img), std::vector<uint32_t>(12, 0x007F7F7F));
    img = FilledImage(4, 3, 0x00336699);
    img.EmbossSunken();
    EXPECT_EQ(TopDown(img), std::vector<uint32_t>(12, 0x007F7F7F));
    // A step: buffer row 0 dark (10), rows 1 and 2 bright (200). At (1, 1)
    // raised: row y-1 weights (-1, -1, 0) on 10, row y (-1, 0, +1) on 200,
    // row y+1 (0, +1, +1) on 200: -20 + 0 + 400 = 380 -> 255.
    img = MakeImage(3, 3, {0x00C8C8C8, 0x00C8C8C8, 0x00C8C8C8, 0x00C8C8C8, 0x00C8C8C8, 0x00C8C8C8,
                           0x000A0A0A, 0x000A0A0A, 0x000A0A0A});
    CRasterImage sunken = img;
    img.EmbossRaised();
    EXPECT_EQ(Stored(img, 1, 1), 0x00FEFEFEu);    // (255 x 255) >> 8 = 254
    sunken.EmbossSunken();
    EXPECT_EQ(Stored(sunken, 1, 1), 0u);
}

TEST(RasterImageFilters, MosaicTakesTheBlockMean)
{
    // 100 wide: blocks of 100 >> 4 = 6 for a size of 20.
    std::vector<uint32_t> v(100 * 7);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 100; ++x)
            v[y * 100 + x] = MakeRasterPixel(x, y * 10, 200);
    CRasterImage img = MakeImage(100, 7, v);
    const CRasterImage src = img;
    img.Mosaic(20);
    // Buffer block (0, 0): columns 0-5, buffer rows 0-5; red mean 2 (15 / 6),
    // green: buffer row r is picture row 6 - r, green 10 x (6 - r): mean 35.
    EXPECT_EQ(Stored(img, 0, 0), MakeRasterPixel(2, 35, 200));
    EXPECT_EQ(Stored(img, 5, 5), MakeRasterPixel(2, 35, 200));
    // The last block column: columns 96-101 count column 99 again.
    // red (96 + 97 + 98 + 99 + 99 + 99) / 6 = 98.
    EXPECT_EQ(Stored(img, 99, 0), MakeRasterPixel(98, 35, 200));
    // The top block row: buffer row 6 only, counted six times: green 0.
    EXPECT_EQ(Stored(img, 7, 6), MakeRasterPixel(8, 0, 200));   // (6+...+11)/6 = 8
    // Block size 1 leaves the image as it was; 3 gives the exact mean.
    img = src;
    img.Mosaic(1);
    EXPECT_EQ(TopDown(img), TopDown(src));
    img = src;
    img.Mosaic(3);
    EXPECT_EQ(Stored(img, 0, 0), MakeRasterPixel(1, 50, 200));   // green (60 + 50 + 40) / 3
}

TEST(RasterImageFilters, EdgeGlowAndEqualize)
{
    // A flat image has no edges: every channel 0, below any level.
    CRasterImage img = FilledImage(5, 4, 0x00808080);
    img.EdgeGlow(2, 10, 50);
    EXPECT_EQ(TopDown(img), std::vector<uint32_t>(20, 0));
    // One bright pixel, no blur: the edge filter gives 8 x 200 -> 255 at
    // it, f = 256 > e = 25 (level 10), times strength 3: min(768 x 255,
    // 65280) >> 8 = 255. A neighbour: 0 - 200 -> 0.
    img = FilledImage(5, 5, 0);
    img.SetPixel(2, 2, 0x00C80000);
    img.EdgeGlow(0, 10, 3);
    EXPECT_EQ(img.GetPixel(2, 2), 0x00FF0000u);
    EXPECT_EQ(img.GetPixel(1, 2), 0u);
    // Level 100: e = trunc(100 x 0.01f x 256) = 255; f = 256 exceeds it.
    img = FilledImage(5, 5, 0);
    img.SetPixel(2, 2, 0x00C80000);
    img.EdgeGlow(0, 100, 0);
    EXPECT_EQ(img.GetPixel(2, 2), 0u);

    // Equalize: two intensities, half each; M = 200: cum 2 and 4 of 4 ->
    // trunc(2 x 50) = 100 and 200 as intensity bytes.
    img = MakeImage(2, 2, {0x00000000, 0x00000000, 0x00FFFFFF, 0x00FFFFFF});
    img.EqualizeIntensity(200);
    EXPECT_EQ(img.m_hsiMode, 0);
    const uint32_t dark = CRasterImage::HsiToRgb((CRasterImage::RgbToHsi(0) & 0x00FFFF00) | 100);
    const uint32_t bright = CRasterImage::HsiToRgb((CRasterImage::RgbToHsi(0x00FFFFFF) & 0x00FFFF00) | 200);
    EXPECT_EQ(TopDown(img), (std::vector<uint32_t>{dark, dark, bright, bright}));
}

TEST(RasterImageColour, HsiWordsTable)
{
    // Black: intensity 0, hue 0, saturation the low byte of 338.
    EXPECT_EQ(CRasterImage::RgbToHsi(0x00000000), 0x00005200u);
    EXPECT_EQ(CRasterImage::HsiToRgb(0x00005200), 0u);
    // A grey of 128 has the intensity 127, saturation 0.
    EXPECT_EQ(CRasterImage::RgbToHsi(0x00808080), 0x0000007Fu);
    // White: V just above 255 with X = Y = 0 comes out 255 in every channel.
    EXPECT_EQ(CRasterImage::HsiToRgb(0x000000FF), 0x00FFFFFFu);
    EXPECT_EQ(CRasterImage::RgbToHsi(0x00FFFFFF), 0x000000FEu);
    // Pure colours go round within a step or two per channel.
    for (uint32_t p : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0x00C08040u, 0x00204060u}) {
        const uint32_t back = CRasterImage::HsiToRgb(CRasterImage::RgbToHsi(p));
        for (int shift = 0; shift <= 16; shift += 8)
            EXPECT_NEAR(int((back >> shift) & 255), int((p >> shift) & 255), 6) << std::hex << p;
    }
}

TEST(RasterImageColour, ConversionsRunOnce)
{
    CRasterImage img = MakeImage(2, 1, {0x00000000, 0x00808080});
    img.ConvertToRgb();   // not in HSI form: nothing
    EXPECT_EQ(img.GetPixel(1, 0), 0x00808080u);
    img.ConvertToHsi();
    EXPECT_EQ(img.m_hsiMode, 1);
    EXPECT_EQ(img.GetPixel(0, 0), 0x00005200u);
    img.ConvertToHsi();
    EXPECT_EQ(img.GetPixel(0, 0), 0x00005200u);
    img.FloodFill(0, 0, 0x00FFFFFF, 100, 400, true);   // nothing in HSI form
    EXPECT_EQ(img.GetPixel(0, 0), 0x00005200u);
    img.ConvertToRgb();
    EXPECT_EQ(img.m_hsiMode, 0);
    EXPECT_EQ(img.GetPixel(0, 0), 0u);
}

TEST(RasterImageColour, FloodFill)
{
    // Two black regions split by a white column; the fill from (0, 0) takes
    // the left one only, keeping 1/256 of the old colour at opacity 100.
    std::vector<uint32_t> v(4 * 7, 0);
    for (int y = 0; y < 7; ++y)
        v[y * 4 + 2] = 0x00FFFFFF;
    CRasterImage img = MakeImage(4, 7, v);
    img.FloodFill(-3, -3, 0x00C81E64, 100, 10, false);
    const uint32_t filled = MakeRasterPixel((255 * 200) >> 8, (255 * 30) >> 8, (255 * 100) >> 8);
    for (int y = 0; y < 7; ++y) {
        EXPECT_EQ(img.GetPixel(0, y), filled);
        EXPECT_EQ(img.GetPixel(1, y), filled);
        EXPECT_EQ(img.GetPixel(2, y), 0x00FFFFFFu);
        EXPECT_EQ(img.GetPixel(3, y), 0u);
    }
    // Everywhere: both regions; opacity 50 gives m = 127.
    img = MakeImage(4, 7, v);
    img.FloodFill(0, 0, 0x00C81E64, 50, 10, true);
    EXPECT_EQ(img.GetPixel(3, 6), MakeRasterPixel((127 * 200) >> 8, (127 * 30) >> 8, (127 * 100) >> 8));
    EXPECT_EQ(img.GetPixel(2, 6), 0x00FFFFFFu);
    // Tolerance 0 matches nothing.
    img = MakeImage(4, 7, v);
    img.FloodFill(0, 0, 0x00C81E64, 100, 0, false);
    EXPECT_EQ(TopDown(img), v);
}

} // namespace
} // namespace velk
