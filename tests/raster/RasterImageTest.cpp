#include "raster/RasterImage.h"
#include "raster/RasterTuning.h"

#include "tests/raster/BmpFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace velk {
namespace {

using test::ImageCapture;

// Buffer word at stored row r (0 = bottom row of the picture), column x.
uint32_t Stored(const CRasterImage& img, int r, int x)
{
    uint32_t v;
    std::memcpy(&v, img.m_pBits + size_t(r) * img.m_nStride + size_t(x) * 4, 4);
    return v;
}

void FillFromTop(CRasterImage& img, const std::vector<uint32_t>& topDown)
{
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            img.SetPixel(x, y, topDown[size_t(y) * img.GetWidth() + x]);
}

TEST(RasterImage, ConstructionGivesAnEmptyImageWithEffectDefaults)
{
    CRasterImage img;
    EXPECT_TRUE(img.IsEmpty());
    EXPECT_EQ(img.m_nDataSize, 0u);
    EXPECT_EQ(img.m_nPaletteEntries, 0);
    EXPECT_EQ(img.m_interpolation, 0);
    EXPECT_EQ(img.m_hsiMode, 0);
    EXPECT_EQ(img.m_nWaterPage, 0);
    EXPECT_EQ(img.m_nWaterDamping, 5);
    EXPECT_EQ(img.m_nWaterRefraction, 3);
    EXPECT_EQ(img.m_pFireBackground, nullptr);
    EXPECT_EQ(img.m_pNoiseTable, nullptr);
    EXPECT_EQ(img.GetPixel(3, 3), 0u);

    // Nothing reads pixels of an empty image.
    img.SetPixel(0, 0, 0x123456);
    img.Resample(50, 50);
    EXPECT_TRUE(img.IsEmpty());
    ImageCapture canvas;
    img.Draw(canvas, 0, 0);
    EXPECT_TRUE(canvas.images.empty());

    // Copying an empty image returns 0 and leaves the destination alone.
    CRasterImage dst;
    dst.Create(2, 2);
    dst.SetPixel(1, 1, 0xABCDEF);
    EXPECT_EQ(dst.CopyFrom(img), 0);
    EXPECT_EQ(dst.GetWidth(), 2);
    EXPECT_EQ(dst.GetPixel(1, 1), 0xABCDEFu);
}

TEST(RasterImage, CreateFillsTheHeadersOfA32BitImage)
{
    CRasterImage img;
    img.Create(7, 3);
    ASSERT_FALSE(img.IsEmpty());
    EXPECT_EQ(img.m_infoHeader.size, 40u);
    EXPECT_EQ(img.m_infoHeader.width, 7);
    EXPECT_EQ(img.m_infoHeader.height, 3);
    EXPECT_EQ(img.m_infoHeader.planes, 1);
    EXPECT_EQ(img.m_infoHeader.bitCount, 32);
    EXPECT_EQ(img.m_infoHeader.compression, 0u);
    EXPECT_EQ(img.m_infoHeader.sizeImage, 0u);
    EXPECT_EQ(img.m_nBytesPerPixel, 4);
    EXPECT_EQ(img.m_nStride, 28);
    EXPECT_EQ(img.m_nDataSize, 84u);
    EXPECT_EQ(img.m_nPaletteEntries, 0);
    EXPECT_EQ(img.m_fileHeader.type, 0x4D42);
    EXPECT_EQ(img.m_fileHeader.size, 84u + 54);
    EXPECT_EQ(img.m_fileHeader.reserved1, 0);
    EXPECT_EQ(img.m_fileHeader.offBits, 54u);

    img.Create(-4, 5);
    EXPECT_EQ(img.GetWidth(), 0);
    EXPECT_EQ(img.GetHeight(), 5);
    EXPECT_EQ(img.m_nDataSize, 0u);
}

TEST(RasterImage, RowsAreStoredBottomUpAndPixelsClampToTheEdge)
{
    CRasterImage img;
    img.Create(100, 50);
    std::memset(img.m_pBits, 0, img.m_nDataSize);

    // Row 0 of the picture is the last row of the buffer.
    img.SetPixel(0, 0, 0x00112233);
    EXPECT_EQ(Stored(img, 49, 0), 0x00112233u);
    img.SetPixel(5, 10, 0xFF445566);   // stored unchanged, fourth byte too
    EXPECT_EQ(Stored(img, 39, 5), 0xFF445566u);

    struct Case {
        int x, y, cx, cy;
    } cases[] = {
        {-3, 500, 0, 49}, {1000, -7, 99, 0}, {99, 49, 99, 49}, {-1, -1, 0, 0}, {100, 20, 99, 20},
    };
    for (const Case& c : cases) {
        const uint32_t colour = 0x00010000u * uint32_t(c.cx + 1) + uint32_t(c.cy);
        img.SetPixel(c.x, c.y, colour);
        EXPECT_EQ(Stored(img, 49 - c.cy, c.cx), colour) << c.x << "," << c.y;
        EXPECT_EQ(img.GetPixel(c.x, c.y), colour) << c.x << "," << c.y;
        EXPECT_EQ(img.GetPixel(c.cx, c.cy), colour);
    }
}

TEST(RasterImage, ZeroSizedImagesHaveNoPixelToTouch)
{
    for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        CRasterImage img;
        img.Create(w, h);
        img.SetPixel(0, 0, 0xFFFFFF);   // must not write outside the buffer
        EXPECT_EQ(img.GetPixel(0, 0), 0u);
        ImageCapture canvas;
        img.Draw(canvas, 0, 0);
        EXPECT_TRUE(canvas.images.empty());
    }
}

TEST(RasterImage, CopyFromMakesADeepCopy)
{
    CRasterImage src;
    src.Create(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.SetPixel(x, y, 0x01000000u * uint32_t(x) + uint32_t(y));
    src.m_interpolation = RASTER_BICUBIC;
    src.m_hsiMode = 1;
    src.m_nPaletteEntries = 2;
    src.m_palette[1] = RgbQuad{1, 2, 3, 0};

    CRasterImage dst;
    EXPECT_EQ(dst.CopyFrom(src), 24);
    EXPECT_EQ(dst.GetWidth(), 3);
    EXPECT_EQ(dst.GetHeight(), 2);
    EXPECT_EQ(dst.m_nStride, 12);
    EXPECT_EQ(dst.m_fileHeader.size, src.m_fileHeader.size);
    EXPECT_EQ(dst.m_interpolation, RASTER_BICUBIC);
    EXPECT_EQ(dst.m_hsiMode, 0);   // not copied
    EXPECT_EQ(dst.m_nPaletteEntries, 2);
    EXPECT_EQ(dst.m_palette[1].red, 3);
    EXPECT_NE(dst.m_pBits, src.m_pBits);
    src.SetPixel(2, 1, 0x777777);
    EXPECT_EQ(dst.GetPixel(2, 1), 0x02000001u);
}

TEST(RasterImage, DrawHandsTheBufferBottomUpToTheCanvas)
{
    CRasterImage img;
    img.Create(3, 2);
    FillFromTop(img, {1, 2, 3, 4, 5, 6});
    ImageCapture canvas;
    img.Draw(canvas, 10, 20);
    ASSERT_EQ(canvas.images.size(), 1u);
    const auto& d = canvas.images[0];
    EXPECT_EQ(d.dest, Rect(10, 20, 13, 22));
    EXPECT_EQ(d.source, Rect(0, 0, 3, 2));
    EXPECT_TRUE(d.bottomUp);
    EXPECT_EQ(d.stride, 3);
    EXPECT_EQ(d.firstStored[0], 4u);   // the first stored row is the bottom row
    EXPECT_EQ(d.topDown, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
}

TEST(RasterImage, ResampleSizes)
{
    // New size = trunc((1 / step) * size + 0.5), the width's step in double
    // precision (100 / percent), the height's rounded to single precision.
    struct Case {
        int w, h, xp, yp, nw, nh;
        const char* why;
    } cases[] = {
        {10, 10, 150, 150, 15, 15, "150 %"},
        {10, 10, 33, 33, 3, 3, "0.33 x 10 + 0.5 = 3.8"},
        {5, 5, 50, 50, 3, 3, "2.5 + 0.5 goes up"},
        {250, 250, 3, 3, 8, 8, "0.03 x 250 = 7.5, not 250 / 33.33 = 7.499"},
        // 1 / (100 / 7) in double is just below 0.07: 3.4999999999999996
        // + 0.5 truncates to 3; in single precision the step 14.285714 gives
        // 3.50000003 and 4.
        {50, 50, 7, 7, 3, 4, "the axes differ only in the step's precision"},
        {200, 300, 0, -5, 2, 3, "percentages below 1 count as 1"},
        {100, 100, 100, 100, 100, 100, "100 %"},
        {1, 1, 1, 1, 0, 0, "0.01 + 0.5 truncates to 0"},
    };
    for (const Case& c : cases) {
        for (int mode : {RASTER_NEAREST, RASTER_BILINEAR, RASTER_BICUBIC}) {
            CRasterImage img;
            img.Create(c.w, c.h);
            std::memset(img.m_pBits, 0x40, img.m_nDataSize);
            img.m_interpolation = mode;
            img.Resample(c.xp, c.yp);
            EXPECT_EQ(img.GetWidth(), c.nw) << c.why << " mode " << mode;
            EXPECT_EQ(img.GetHeight(), c.nh) << c.why << " mode " << mode;
            EXPECT_EQ(img.m_nStride, c.nw * 4);
            EXPECT_EQ(img.m_nDataSize, uint32_t(c.nw * 4 * c.nh));
            // The headers other than the size are left as they were.
            EXPECT_EQ(img.m_fileHeader.size, uint32_t(c.w * c.h * 4 + 54));
        }
    }
}

TEST(RasterImage, NearestNeighbourSamplesAtTheFixedPointSteps)
{
    // A row whose pixel x holds x, and a column whose stored row r holds r:
    // destination pixel i comes from (i * step) >> 8.
    struct Case {
        int percent, step;
    } cases[] = {{50, 512}, {150, 170}, {33, 775}, {66, 387}, {133, 192}};
    for (const Case& c : cases) {
        CRasterImage row;
        row.Create(40, 1);
        for (int x = 0; x < 40; ++x)
            row.SetPixel(x, 0, 0xA5000000u | uint32_t(x));
        row.Resample(c.percent, 100);
        for (int i = 0; i < row.GetWidth(); ++i)
            ASSERT_EQ(row.GetPixel(i, 0), 0xA5000000u | uint32_t((i * c.step) >> 8)) << c.percent << " % at " << i;

        CRasterImage column;
        column.Create(1, 40);
        for (int r = 0; r < 40; ++r)
            column.SetPixel(0, 39 - r, uint32_t(r));   // stored row r holds r
        column.Resample(100, c.percent);
        for (int j = 0; j < column.GetHeight(); ++j)
            ASSERT_EQ(Stored(column, j, 0), uint32_t((j * c.step) >> 8)) << c.percent << " % at row " << j;
    }
}

TEST(RasterImage, NearestAtFullSizeLeavesEveryWordAsItWas)
{
    CRasterImage img;
    img.Create(9, 7);
    std::mt19937 rng(7);
    for (uint32_t k = 0; k < img.m_nDataSize; ++k)
        img.m_pBits[k] = uint8_t(rng());
    CRasterImage before(img);
    img.Resample(100, 100);
    ASSERT_EQ(img.m_nDataSize, before.m_nDataSize);
    EXPECT_EQ(std::memcmp(img.m_pBits, before.m_pBits, img.m_nDataSize), 0);
}

TEST(RasterImage, BilinearWeightsAndEdges)
{
    // 2 x 1 picture (blue 100, blue 201, fourth bytes set) at 200 %: 4 x 2,
    // steps 128. Height 1: every neighbour one row further falls back to P00.
    CRasterImage img;
    img.Create(2, 1);
    img.SetPixel(0, 0, 0xAB000064);
    img.SetPixel(1, 0, 0xAB0000C9);
    img.m_interpolation = RASTER_BILINEAR;
    img.Resample(200, 200);
    ASSERT_EQ(img.GetWidth(), 4);
    ASSERT_EQ(img.GetHeight(), 2);
    // Stored row 0 (ay = 0): ax 0, 128 (w00 = w10 = 128), 0, 128 in the last
    // column, where P10 falls back to P00.
    EXPECT_EQ(Stored(img, 0, 0), 100u);
    EXPECT_EQ(Stored(img, 0, 1), uint32_t((100 * 128 + 201 * 128) >> 8));   // 150, fourth byte 0
    EXPECT_EQ(Stored(img, 0, 2), 201u);
    EXPECT_EQ(Stored(img, 0, 3), 201u);
    // Stored row 1 (ay = 128): at ax = 128 all four weights are 64; P01 and
    // P11 fall back to P00 (not P11 to P10).
    EXPECT_EQ(Stored(img, 1, 0), 100u);
    EXPECT_EQ(Stored(img, 1, 1), uint32_t((100 * 64 * 3 + 201 * 64) >> 8));   // 125
    EXPECT_EQ(Stored(img, 1, 3), 201u);
}

TEST(RasterImage, BilinearCountsRowsUpwardFromTheBottom)
{
    // A 1 x 2 picture, top T, bottom B, at 200 %: buffer rows sample source
    // buffer rows 0, 0.5, 1, 1 and buffer row 0 is the bottom of both.
    CRasterImage img;
    img.Create(1, 2);
    img.SetPixel(0, 0, MakeRasterPixel(0, 10, 200));   // T
    img.SetPixel(0, 1, MakeRasterPixel(0, 90, 0));     // B
    img.m_interpolation = RASTER_BILINEAR;
    img.Resample(200, 200);
    ASSERT_EQ(img.GetHeight(), 4);
    EXPECT_EQ(img.GetPixel(0, 3), MakeRasterPixel(0, 90, 0));
    EXPECT_EQ(img.GetPixel(0, 2), MakeRasterPixel(0, (90 * 128 + 10 * 128) >> 8, (200 * 128) >> 8));
    EXPECT_EQ(img.GetPixel(0, 1), MakeRasterPixel(0, 10, 200));
    EXPECT_EQ(img.GetPixel(0, 0), MakeRasterPixel(0, 10, 200));
}

TEST(RasterImage, BilinearTruncatedWeightsDarkenALittle)
{
    // White 2 x 2 at 150 %: at (1, 1) ax = ay = 170, weights 28 + 57 + 57 +
    // 112 = 254, so 255 * 254 >> 8 = 253.
    CRasterImage img;
    img.Create(2, 2);
    std::memset(img.m_pBits, 0xFF, img.m_nDataSize);
    img.m_interpolation = RASTER_BILINEAR;
    img.Resample(150, 150);
    ASSERT_EQ(img.GetWidth(), 3);
    EXPECT_EQ(Stored(img, 0, 0), 0x00FFFFFFu);
    EXPECT_EQ(Stored(img, 1, 1), 0x00FDFDFDu);
}

TEST(RasterImage, BicubicAtWholePixels)
{
    // At 100 % every position is a whole pixel: the kernel is 42, 170, 42, 0
    // and the 16 weights (wx * wy) >> 8 are 112 at the centre, 27 beside it
    // and 6 diagonally (sum 244). A single pixel of blue 255 spreads to
    // 255 * w * 266 >> 16: 115, 27 and 6.
    CRasterImage img;
    img.Create(5, 5);
    std::memset(img.m_pBits, 0, img.m_nDataSize);
    img.SetPixel(2, 2, 0xFF0000FF);
    img.m_interpolation = RASTER_BICUBIC;
    img.Resample(100, 100);
    const uint32_t expected[5][5] = {
        {0, 0, 0, 0, 0}, {0, 6, 27, 6, 0}, {0, 27, 115, 27, 0}, {0, 6, 27, 6, 0}, {0, 0, 0, 0, 0},
    };
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(img.GetPixel(x, y), expected[y][x]) << x << "," << y;

    // A uniform picture keeps 244 / 256 of its value: 200 -> 198, 255 -> 252,
    // at the edges as well (replaced neighbours take the centre).
    for (auto [value, out] : {std::pair{200u, 198u}, std::pair{255u, 252u}}) {
        CRasterImage flat;
        flat.Create(4, 3);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                flat.SetPixel(x, y, value * 0x010101u);
        flat.m_interpolation = RASTER_BICUBIC;
        flat.Resample(100, 100);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(flat.GetPixel(x, y), out * 0x010101u) << value;
    }
}

TEST(RasterImage, BicubicClampsAtTheTop)
{
    // White at 200 %: at the half-pixel positions (ax = ay = 128) the weights
    // sum to 248 and 255 * 248 * 266 passes 2^24, giving 255; at whole
    // pixels 252.
    CRasterImage img;
    img.Create(6, 6);
    std::memset(img.m_pBits, 0xFF, img.m_nDataSize);
    img.m_interpolation = RASTER_BICUBIC;
    img.Resample(200, 200);
    EXPECT_EQ(Stored(img, 4, 4), 0x00FCFCFCu);
    EXPECT_EQ(Stored(img, 5, 5), 0x00FFFFFFu);
}

// The three samplers written out channel by channel as the algorithms say,
// to hold the optimised ones to on random pictures.
namespace reference {

struct Geometry {
    int w, h, nw, nh;
    int stepX, stepY;
};

Geometry Of(int w, int h, int xp, int yp)
{
    xp = std::max(xp, 1);
    yp = std::max(yp, 1);
    const double sx = 100.0 / xp;
    const float sy = 100.0 / yp;
    Geometry g;
    g.w = w;
    g.h = h;
    g.nw = int((1 / sx) * w + 0.5);
    g.nh = int((1 / double(sy)) * h + 0.5);
    g.stepX = int(sx * 256);
    g.stepY = int(sy * 256);
    return g;
}

// src and the result are stored rows (bottom-up), w words each.
uint32_t At(const std::vector<uint32_t>& src, int w, int x, int row) { return src[size_t(row) * w + x]; }
int Ch(uint32_t p, int c) { return int((p >> (8 * c)) & 0xFF); }

std::vector<uint32_t> Bilinear(const std::vector<uint32_t>& src, const Geometry& g)
{
    std::vector<uint32_t> out(size_t(g.nw) * g.nh);
    for (int j = 0; j < g.nh; ++j) {
        for (int i = 0; i < g.nw; ++i) {
            const int fx = i * g.stepX, fy = j * g.stepY;
            const int sx0 = fx >> 8, ax = fx & 255, sy0 = fy >> 8, ay = fy & 255;
            const bool xe = sx0 >= g.w - 1, ye = sy0 >= g.h - 1;
            const uint32_t p00 = At(src, g.w, sx0, sy0);
            const uint32_t p10 = xe ? p00 : At(src, g.w, sx0 + 1, sy0);
            const uint32_t p01 = ye ? p00 : At(src, g.w, sx0, sy0 + 1);
            const uint32_t p11 = (xe || ye) ? p00 : At(src, g.w, sx0 + 1, sy0 + 1);
            const int w00 = ((256 - ay) * (256 - ax)) >> 8;
            const int w10 = ((256 - ay) * ax) >> 8;
            const int w01 = ((256 - ax) * ay) >> 8;
            const int w11 = (ax * ay) >> 8;
            uint32_t v = 0;
            for (int c = 0; c < 3; ++c)
                v |= uint32_t((Ch(p00, c) * w00 + Ch(p10, c) * w10 + Ch(p01, c) * w01 + Ch(p11, c) * w11) >> 8)
                     << (8 * c);
            out[size_t(j) * g.nw + i] = v;
        }
    }
    return out;
}

int P(int t) { return t <= 0 ? 0 : (((t * t) >> 8) * t) >> 8; }
int R(int t) { return (256 * (P(t + 512) - 4 * P(t + 256) - 4 * P(t - 256)) + 1536 * P(t)) / 1536; }

std::vector<uint32_t> Bicubic(const std::vector<uint32_t>& src, const Geometry& g)
{
    std::vector<uint32_t> out(size_t(g.nw) * g.nh);
    for (int j = 0; j < g.nh; ++j) {
        for (int i = 0; i < g.nw; ++i) {
            const int fx = i * g.stepX, fy = j * g.stepY;
            const int sx0 = fx >> 8, ax = fx & 255, sy0 = fy >> 8, ay = fy & 255;
            long sum[3] = {0, 0, 0};
            for (int m = -1; m <= 2; ++m) {
                for (int n = -1; n <= 2; ++n) {
                    const bool colReplaced = (n == -1 && sx0 < 1) || (n == 1 && sx0 >= g.w - 1) ||
                                             (n == 2 && sx0 >= g.w - 2);
                    const bool rowReplaced = (m == -1 && sy0 < 1) || (m == 1 && sy0 >= g.h - 1) ||
                                             (m == 2 && sy0 >= g.h - 2);
                    const uint32_t p = (colReplaced || rowReplaced) ? At(src, g.w, sx0, sy0)
                                                                    : At(src, g.w, sx0 + n, sy0 + m);
                    const int wy = R(256 * m - ay), wx = R(256 * n - ax);
                    const int w = (wx * wy) >> 8;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += Ch(p, c) * w;
                }
            }
            uint32_t v = 0;
            for (int c = 0; c < 3; ++c) {
                const long t = sum[c] * 266;
                const int ch = t < 0 ? 0 : t >= (1 << 24) ? 255 : int(t >> 16);
                v |= uint32_t(ch) << (8 * c);
            }
            out[size_t(j) * g.nw + i] = v;
        }
    }
    return out;
}

} // namespace reference

TEST(RasterImage, FilteredResamplingAgreesWithTheChannelByChannelFormulas)
{
    std::mt19937 rng(2024);
    struct Case {
        int w, h, xp, yp;
    } cases[] = {{17, 11, 150, 150}, {17, 11, 33, 66}, {9, 13, 133, 50}, {3, 2, 250, 300},
                 {31, 7, 100, 100}, {2, 2, 7, 500}, {40, 25, 71, 129}, {1, 5, 300, 40},
                 // large enough for the rows to be shared among threads
                 {700, 500, 150, 133}, {1200, 900, 50, 50}};
    auto check = [&](const char* sampler) {
        for (const Case& c : cases) {
            std::vector<uint32_t> stored(size_t(c.w) * c.h);
            for (uint32_t& p : stored)
                p = rng();
            const reference::Geometry g = reference::Of(c.w, c.h, c.xp, c.yp);
            for (int mode : {RASTER_BILINEAR, RASTER_BICUBIC}) {
                CRasterImage img;
                img.Create(c.w, c.h);
                std::memcpy(img.m_pBits, stored.data(), img.m_nDataSize);
                img.m_interpolation = mode;
                img.Resample(c.xp, c.yp);
                ASSERT_EQ(img.GetWidth(), g.nw);
                ASSERT_EQ(img.GetHeight(), g.nh);
                const std::vector<uint32_t> want =
                    mode == RASTER_BILINEAR ? reference::Bilinear(stored, g) : reference::Bicubic(stored, g);
                for (int j = 0; j < g.nh; ++j)
                    for (int i = 0; i < g.nw; ++i)
                        ASSERT_EQ(Stored(img, j, i), want[size_t(j) * g.nw + i])
                            << sampler << ", mode " << mode << " " << c.w << "x" << c.h << " at " << c.xp << "/"
                            << c.yp << " pixel " << i << "," << j;
            }
        }
    };
    // Every sampler path the processor offers.
    const bool hasWide = raster_detail::AllowWideSampler(true);
    check(hasWide ? "wide sampler" : "sampler");
    if (hasWide) {
        raster_detail::AllowWideSampler(false);
        check("narrow sampler");
        raster_detail::AllowWideSampler(true);
    }
}

TEST(RasterImage, TheDispatcherFollowsTheInterpolationMode)
{
    auto run = [](int mode) {
        CRasterImage img;
        img.Create(2, 1);
        img.SetPixel(0, 0, 0xAB000064);
        img.SetPixel(1, 0, 0xAB0000C8);
        img.m_interpolation = mode;
        img.Resample(200, 100);
        return img;
    };
    const CRasterImage nearest = run(RASTER_NEAREST);
    EXPECT_EQ(nearest.GetPixel(1, 0), 0xAB000064u);   // whole word copied
    const CRasterImage bilinear = run(RASTER_BILINEAR);
    EXPECT_EQ(bilinear.GetPixel(1, 0), uint32_t((100 * 128 + 200 * 128) >> 8));
    const CRasterImage other = run(3);                 // no such mode: nothing happens
    EXPECT_EQ(other.GetWidth(), 2);
}

} // namespace
} // namespace velk
