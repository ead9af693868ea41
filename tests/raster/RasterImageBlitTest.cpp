// Blits, scaled blits and the quadrilateral mapping of CRasterImage.
#include "raster/RasterImage.h"

#include "tests/raster/RasterOpsKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <vector>

namespace velk {
namespace {

using test::FilledImage;
using test::MakeImage;
using test::NumberedImage;
using test::TopDown;

constexpr uint32_t kDst = 0xAA010203;   // a destination word with a fourth byte

// Which destination pixels differ from kDst.
std::vector<bool> Written(const CRasterImage& img)
{
    std::vector<bool> v;
    for (uint32_t p : TopDown(img))
        v.push_back(p != kDst);
    return v;
}

TEST(RasterImageBlit, ClippingTable)
{
    // Destination and source 8 x 6; offsets whose both pixels lie inside
    // are copied, nothing else.
    const CRasterImage src = NumberedImage(8, 6, 0x00100000);
    struct Case {
        int dstX, dstY, w, h, srcX, srcY;
    };
    const Case cases[] = {
        {0, 0, 3, 2, 0, 0},  {-2, 0, 5, 1, 0, 0},  {3, 1, 4, 2, -2, 0}, {7, 0, 4, 1, 0, 0},
        {0, 0, 0, 5, 0, 0},  {8, 0, 3, 3, 0, 0},   {0, 0, 3, 3, 8, 0},  {-3, -4, 20, 20, 2, 1},
        {2, 3, 5, 5, -1, -2}, {INT_MIN, 0, INT_MAX, 3, 0, 0}, {0, INT_MIN + 1, 4, INT_MAX, 0, 0},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MIN, INT_MIN},
    };
    for (const Case& c : cases) {
        CRasterImage dst = FilledImage(8, 6, kDst);
        dst.Blit(c.dstX, c.dstY, c.w, c.h, src, c.srcX, c.srcY);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const int64_t k = int64_t(x) - c.dstX, l = int64_t(y) - c.dstY;
                const int64_t sx = c.srcX + k, sy = c.srcY + l;
                const bool copied = k >= 0 && k < c.w && l >= 0 && l < c.h && sx >= 0 && sx < 8 && sy >= 0 && sy < 6;
                EXPECT_EQ(dst.GetPixel(x, y), copied ? src.GetPixel(int(sx), int(sy)) : kDst)
                    << c.dstX << "," << c.dstY << " " << x << "," << y;
            }
    }
    // dstX -2 from srcX 0, width 5: columns 0 ... 2 from source columns 2 ... 4.
    CRasterImage dst = FilledImage(8, 6, kDst);
    dst.Blit(-2, 0, 5, 1, src, 0, 0);
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(2, 0));
    EXPECT_EQ(dst.GetPixel(2, 0), src.GetPixel(4, 0));
    EXPECT_EQ(dst.GetPixel(3, 0), kDst);
}

TEST(RasterImageBlit, OpacityKeyAndMaskRules)
{
    const CRasterImage white = FilledImage(2, 1, 0x00FFFFFF);
    struct Case {
        const char* what;
        std::function<void(CRasterImage&)> op;
        uint32_t dst, out;
    };
    const Case cases[] = {
        {"alpha 100", [&](CRasterImage& d) { d.BlitAlpha(0, 0, 2, 1, white, 0, 0, 100); }, 0, 0x00FEFEFE},
        {"alpha 150", [&](CRasterImage& d) { d.BlitAlpha(0, 0, 2, 1, white, 0, 0, 150); }, 0, 0x00FEFEFE},
        {"alpha 50", [&](CRasterImage& d) { d.BlitAlpha(0, 0, 2, 1, white, 0, 0, 50); }, 0, 0x007E7E7E},
        {"alpha 25", [&](CRasterImage& d) { d.BlitAlpha(0, 0, 2, 1, white, 0, 0, 25); }, 0, 0x003E3E3E},
        {"alpha 0", [&](CRasterImage& d) { d.BlitAlpha(0, 0, 2, 1, white, 0, 0, 0); }, kDst, 0x00010203},
        {"alpha -10", [&](CRasterImage& d) { d.BlitAlpha(0, 0, 2, 1, white, 0, 0, -10); }, kDst, 0x00010203},
        {"key skips", [&](CRasterImage& d) { d.BlitKeyed(0, 0, 2, 1, white, 0, 0, 0x00FFFFFF); }, kDst, kDst},
        {"keyed alpha skips", [&](CRasterImage& d) { d.BlitKeyedAlpha(0, 0, 2, 1, white, 0, 0, 50, 0x00FFFFFF); },
         kDst, kDst},
        {"keyed alpha", [&](CRasterImage& d) { d.BlitKeyedAlpha(0, 0, 2, 1, white, 0, 0, 50, 0xFFFFFFFF); }, 0,
         0x007E7E7E},
        {"mask of key", [&](CRasterImage& d) { d.MakeKeyMask(0, 0, 2, 1, white, 0, 0, 0x00FFFFFF); }, kDst,
         0x00FFFFFF},
        {"mask other", [&](CRasterImage& d) { d.MakeKeyMask(0, 0, 2, 1, white, 0, 0, 0x01FFFFFF); }, kDst, 0},
        // Mask red 255: the destination stays; red 0 at 100 tints fully.
        {"tint red 255", [&](CRasterImage& d) { d.TintThroughMask(0, 0, 2, 1, white, 0, 0, 100, 0x00FF0000); }, kDst,
         0x00010203},
        {"tint red 0", [&](CRasterImage& d) {
             d.TintThroughMask(0, 0, 2, 1, FilledImage(2, 1, 0x0000FFFF), 0, 0, 100, 0x00FFFFFF); }, 0, 0x00FEFEFE},
        // Red 128: t = 128, M = (128 x 127) >> 8 = 63 at alpha 50.
        {"tint red 128", [&](CRasterImage& d) {
             d.TintThroughMask(0, 0, 2, 1, FilledImage(2, 1, 0x00800000), 0, 0, 50, 0x00FFFFFF); }, 0, 0x003E3E3E},
    };
    for (const Case& c : cases) {
        CRasterImage dst = FilledImage(2, 1, c.dst);
        c.op(dst);
        EXPECT_EQ(dst.GetPixel(1, 0), c.out) << c.what;
    }
    // The key is compared with the whole word.
    CRasterImage dst = FilledImage(2, 1, kDst);
    dst.BlitKeyed(0, 0, 2, 1, MakeImage(2, 1, {0x00FF00FF, 0xFFFF00FF}), 0, 0, 0x00FF00FF);
    EXPECT_EQ(TopDown(dst), (std::vector<uint32_t>{kDst, 0xFFFF00FF}));
}

TEST(RasterImageBlit, BitwiseTable)
{
    const uint32_t s = 0xAA00FF0F, d = 0x5500F0F0;
    const uint32_t expected[14] = {0x0000F000, 0xFF00FFFF, 0xFF000FFF, 0x00000F0F, 0xFFFFFF0F, 0xFFFFF000, 0x000000F0,
                                   0xFFFFF0F0, 0xFFFFF000, 0x00FF0000, 0xFFFF0FFF, 0xFF000FFF, d,          d};
    const int ops[14] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, -1};
    for (int i = 0; i < 14; ++i) {
        CRasterImage dst = FilledImage(1, 1, d);
        dst.BlitBitwise(0, 0, 1, 1, FilledImage(1, 1, s), 0, 0, ops[i]);
        EXPECT_EQ(dst.GetPixel(0, 0), expected[i]) << ops[i];
        CRasterImage scaled = FilledImage(1, 1, d);
        scaled.BlitScaledBitwise(0, 0, 1, 1, FilledImage(1, 1, s), 0, 0, 1, 1, ops[i]);
        EXPECT_EQ(scaled.GetPixel(0, 0), expected[i]) << ops[i];
    }
    CRasterImage dst = FilledImage(1, 1, 0x7F123456);
    dst.BlitBitwise(0, 0, 1, 1, FilledImage(1, 1, 0x7F123456), 0, 0, 3);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x7F000000u);
}

// White over black through a gradient: the bytes 255 x X >> 8.
std::vector<uint32_t> GradientRow(int n, int m, int a1, int a2, int mode)
{
    CRasterImage dst = FilledImage(n, m, 0);
    dst.BlitGradientAlpha(0, 0, n, m, FilledImage(n, m, 0x00FFFFFF), 0, 0, a1, a2, mode);
    std::vector<uint32_t> v;
    for (uint32_t p : TopDown(dst))
        v.push_back(p & 0xFF);
    return v;
}

TEST(RasterImageBlit, GradientShapes)
{
    // 50 to 50 horizontally is BlitAlpha at 50 (weight 127).
    EXPECT_EQ(GradientRow(3, 1, 50, 50, 1), (std::vector<uint32_t>{0x7E, 0x7E, 0x7E}));
    // Shape 0: weight 0, the colour bytes kept and the fourth byte cleared.
    CRasterImage dst = FilledImage(2, 1, kDst);
    dst.BlitGradientAlpha(0, 0, 2, 1, FilledImage(2, 1, 0x00FFFFFF), 0, 0, 0, 100, 0);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x00010203u);
    // 0 to 100 over 4 columns: h = 0, 0.25, 0.5, 0.75 (a little below),
    // weights 0, 63, 127, 191.
    EXPECT_EQ(GradientRow(4, 1, 0, 100, 1), (std::vector<uint32_t>{0, 62, 126, 190}));
    // With gain: 2.2 h, limited to 1: weights 0, 140, 256, 256.
    EXPECT_EQ(GradientRow(4, 1, 0, 100, 0x21), (std::vector<uint32_t>{0, 139, 255, 255}));
    // Vertical: the rows ramp, every column alike.
    EXPECT_EQ(GradientRow(2, 2, 0, 100, 2), (std::vector<uint32_t>{0, 0, 126, 126}));
    // Both: sqrt(h^2 + v^2): (1, 1) is sqrt(0.5) -> 181.
    EXPECT_EQ(GradientRow(2, 2, 0, 100, 3)[3], 180u);
    // Diagonal from the top-left: p = (j / n + i / m) / 2 = 0, 0.25, 0.25, 0.5.
    EXPECT_EQ(GradientRow(2, 2, 0, 100, 4), (std::vector<uint32_t>{0, 63, 63, 127}));
    // From the top-right: the columns reversed (n - 1 - j).
    EXPECT_EQ(GradientRow(2, 2, 0, 100, 8), (std::vector<uint32_t>{63, 0, 127, 63}));
    // Falling 100 to 0: 1 - p limited to 0 ... 1.
    EXPECT_EQ(GradientRow(2, 2, 100, 0, 4), (std::vector<uint32_t>{254, 191, 191, 127}));
    // Radial, rising: 1 - p, most opaque at the centre (n / 2, m / 2) = (1, 1),
    // limited to a2 (weight 255); falling: min(p, a1).
    const std::vector<uint32_t> radial = GradientRow(3, 3, 0, 100, 16);
    EXPECT_EQ(radial[4], 254u);
    EXPECT_LT(radial[0], radial[1]);
    EXPECT_EQ(GradientRow(3, 3, 100, 0, 16)[4], 0u);
}

TEST(RasterImageBlit, NothingUnlessBothHold32BitPixels)
{
    CRasterImage src = NumberedImage(3, 3);
    CRasterImage dst = FilledImage(3, 3, kDst);
    src.ConvertTo24();
    dst.Blit(0, 0, 3, 3, src, 0, 0);
    dst.BlitScaled(0, 0, 3, 3, src, 0, 0, 3, 3);
    RasterQuad q{{{0, 0}, {2, 0}, {2, 2}, {0, 2}}};
    dst.MapToQuad(q, src);
    CRasterImage empty;
    dst.Blit(0, 0, 3, 3, empty, 0, 0);
    EXPECT_EQ(TopDown(dst), std::vector<uint32_t>(9, kDst));
    empty.Blit(0, 0, 3, 3, dst, 0, 0);
    EXPECT_TRUE(empty.IsEmpty());

    // A source that is the destination is read before it is written.
    CRasterImage self = NumberedImage(4, 1);
    const CRasterImage before = self;
    self.Blit(1, 0, 3, 1, self, 0, 0);
    EXPECT_EQ(TopDown(self), (std::vector<uint32_t>{before.GetPixel(0, 0), before.GetPixel(0, 0),
                                                    before.GetPixel(1, 0), before.GetPixel(2, 0)}));
}

TEST(RasterImageScaledBlit, StepsAndClipping)
{
    const CRasterImage two = MakeImage(2, 2, {1, 2, 3, 4});
    CRasterImage dst = FilledImage(6, 6, kDst);
    dst.BlitScaled(1, 1, 4, 4, two, 0, 0, 2, 2);   // step 128: 2 x 2 blocks
    EXPECT_EQ(dst.GetPixel(1, 1), 1u);
    EXPECT_EQ(dst.GetPixel(2, 2), 1u);
    EXPECT_EQ(dst.GetPixel(3, 1), 2u);
    EXPECT_EQ(dst.GetPixel(4, 4), 4u);
    EXPECT_EQ(dst.GetPixel(5, 5), kDst);
    EXPECT_EQ(dst.GetPixel(0, 1), kDst);

    // Three source columns onto two: step 384, source columns 0 and 1.
    const CRasterImage src = NumberedImage(10, 4);
    dst = FilledImage(6, 6, kDst);
    dst.BlitScaled(0, 0, 2, 1, src, 0, 0, 3, 1);
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(0, 0));
    EXPECT_EQ(dst.GetPixel(1, 0), src.GetPixel(1, 0));

    // Equal sizes, nothing clipped: Blit.
    CRasterImage a = FilledImage(12, 6, kDst), b = a;
    a.BlitScaled(2, 1, 7, 3, src, 1, 0, 7, 3);
    b.Blit(2, 1, 7, 3, src, 1, 0);
    EXPECT_EQ(TopDown(a), TopDown(b));

    // Only the source clipped: the two columns left over five (step 102):
    // j x 102 >> 8 = 0, 0, 0, 1, 1.
    dst = FilledImage(6, 1, kDst);
    dst.BlitScaled(0, 0, 5, 1, src, 8, 0, 5, 1);
    EXPECT_EQ(TopDown(dst), (std::vector<uint32_t>{src.GetPixel(8, 0), src.GetPixel(8, 0), src.GetPixel(8, 0),
                                                   src.GetPixel(9, 0), src.GetPixel(9, 0), kDst}));

    // srcX -2: destination columns 2 ... 9 from source columns 0 ... 7.
    dst = FilledImage(12, 1, kDst);
    dst.BlitScaled(0, 0, 10, 1, src, -2, 0, 10, 1);
    EXPECT_EQ(dst.GetPixel(1, 0), kDst);
    for (int x = 2; x < 10; ++x)
        EXPECT_EQ(dst.GetPixel(x, 0), src.GetPixel(x - 2, 0));
    EXPECT_EQ(dst.GetPixel(10, 0), kDst);

    // Nothing for an empty rectangle, a start beyond the image, or mode 3.
    for (auto op : std::vector<std::function<void(CRasterImage&)>>{
             [&](CRasterImage& d) { d.BlitScaled(0, 0, 0, 1, src, 0, 0, 3, 1); },
             [&](CRasterImage& d) { d.BlitScaled(0, 0, 3, 1, src, 0, 0, 0, 1); },
             [&](CRasterImage& d) { d.BlitScaled(6, 0, 3, 1, src, 0, 0, 3, 1); },
             [&](CRasterImage& d) { d.BlitScaled(0, 0, 3, 1, src, 10, 0, 3, 1); },
             [&](CRasterImage& d) { d.BlitScaled(INT_MIN, INT_MIN, INT_MAX, INT_MAX, src, INT_MAX, 0, 5, 5); },
             [&](CRasterImage& d) {
                 d.m_interpolation = 3;
                 d.BlitScaled(0, 0, 3, 1, src, 0, 0, 3, 1);
             }}) {
        dst = FilledImage(6, 6, kDst);
        op(dst);
        EXPECT_EQ(TopDown(dst), std::vector<uint32_t>(36, kDst));
    }
}

TEST(RasterImageScaledBlit, EveryVariantSamplesAsTheReference)
{
    const CRasterImage src = NumberedImage(5, 4, 0x00204060);
    const auto at = [&](int x, int y) { return src.GetPixel(x, y); };   // rows from the top
    struct Variant {
        int mode;
        std::function<uint32_t(int, int, int, int)> ref;
    };
    const Variant variants[] = {
        {0, [&](int sx, int sy, int, int) { return at(sx, sy); }},
        {1, [&](int sx, int sy, int ax, int ay) { return test::RefBilinear(at, 5, 4, sx, sy, ax, ay); }},
        {2, [&](int sx, int sy, int ax, int ay) { return test::RefBicubic(at, 5, 4, sx, sy, ax, ay); }},
    };
    for (const Variant& v : variants) {
        // 4 x 3 source pixels from (1, 1) over 7 x 5: steps 146 and 153.
        CRasterImage dst = FilledImage(9, 7, kDst);
        dst.m_interpolation = v.mode;
        dst.BlitScaled(1, 2, 7, 5, src, 1, 1, 4, 3);
        for (int i = 0; i < 5; ++i)
            for (int j = 0; j < 7; ++j) {
                const int fx = j * 146, fy = i * 153;
                EXPECT_EQ(dst.GetPixel(1 + j, 2 + i), v.ref(1 + (fx >> 8), 1 + (fy >> 8), fx & 255, fy & 255))
                    << v.mode << ":" << j << "," << i;
            }
    }
    // Bicubic of a source that is 255 everywhere at equal sizes gives 252.
    CRasterImage dst = FilledImage(4, 4, 0);
    dst.BlitScaledBicubic(0, 0, 4, 4, FilledImage(4, 4, 0x00FFFFFF), 0, 0, 4, 4);
    EXPECT_EQ(TopDown(dst), std::vector<uint32_t>(16, 0x00FCFCFC));
    // Bilinear at the bottom-right pixel: four times that pixel, the weight
    // sum (at fraction 128 in both: 64 x 4 = 256) keeping it whole.
    dst = FilledImage(2, 2, 0);
    dst.BlitScaledBilinear(0, 0, 2, 2, MakeImage(1, 1, {0x00808080}), 0, 0, 1, 1);
    EXPECT_EQ(dst.GetPixel(1, 1), 0x00808080u);
}

TEST(RasterImageScaledBlit, RulesOfTheScaledCopies)
{
    // Keyed bilinear: where the centre is the key the destination stays;
    // the neighbour still mixes the key colour in.
    const CRasterImage src = MakeImage(2, 1, {0x00000000, 0x00FF0000});
    CRasterImage dst = FilledImage(4, 1, kDst);
    dst.BlitScaledKeyedBilinear(0, 0, 4, 1, src, 0, 0, 2, 1, 0x00FF0000);
    EXPECT_EQ(dst.GetPixel(0, 0), 0u);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x007F0000u);   // half of red mixed in (w10 = 128)
    EXPECT_EQ(dst.GetPixel(2, 0), kDst);
    EXPECT_EQ(dst.GetPixel(3, 0), kDst);
    // Alpha 100 leaves 1/256 of the destination.
    dst = FilledImage(2, 1, 0x00FFFFFF);
    dst.BlitScaledAlpha(0, 0, 2, 1, FilledImage(1, 1, 0), 0, 0, 1, 1, 100);
    EXPECT_EQ(dst.GetPixel(0, 0), 0x00000000u);
    dst = FilledImage(2, 1, 0);
    dst.BlitScaledAlphaNearest(0, 0, 2, 1, FilledImage(1, 1, 0x00FFFFFF), 0, 0, 1, 1, 100);
    EXPECT_EQ(dst.GetPixel(1, 0), 0x00FEFEFEu);
    // Keyed alpha, gradient.
    dst = FilledImage(2, 1, 0);
    dst.BlitScaledKeyedAlpha(0, 0, 2, 1, MakeImage(2, 1, {0x00FFFFFF, 5}), 0, 0, 2, 1, 50, 5);
    EXPECT_EQ(TopDown(dst), (std::vector<uint32_t>{0x007E7E7E, 0}));
    dst = FilledImage(2, 1, 0);
    dst.BlitScaledGradientAlpha(0, 0, 2, 1, FilledImage(1, 1, 0x00FFFFFF), 0, 0, 1, 1, 50, 50, 1);
    EXPECT_EQ(TopDown(dst), (std::vector<uint32_t>{0x007E7E7E, 0x007E7E7E}));
    dst = FilledImage(4, 1, 0);
    dst.BlitScaledGradientAlpha(0, 0, 4, 1, FilledImage(1, 1, 0x00FFFFFF), 0, 0, 1, 1, 0, 100, 1);
    EXPECT_EQ(PixelBlue(dst.GetPixel(3, 0)), 190);
}

TEST(RasterImageQuad, TheUnitSquareAndItsMirror)
{
    const CRasterImage src = NumberedImage(10, 10);
    CRasterImage dst = FilledImage(10, 10, kDst);
    dst.MapToQuad(RasterQuad{{{0, 0}, {9, 0}, {9, 9}, {0, 9}}}, src);
    EXPECT_EQ(dst.GetPixel(0, 0), src.GetPixel(0, 0));
    // Most of the square is drawn; the edges P1-P2 and P3-P2 are not.
    int drawn = 0;
    for (bool w : Written(dst))
        drawn += w;
    EXPECT_GT(drawn, 60);
    EXPECT_LT(drawn, 100);

    dst = FilledImage(10, 10, kDst);
    dst.MapToQuad(RasterQuad{{{9, 0}, {0, 0}, {0, 9}, {9, 9}}}, src);
    EXPECT_EQ(TopDown(dst), std::vector<uint32_t>(100, kDst));

    // A corner outside is squeezed onto the border.
    CRasterImage a = FilledImage(100, 20, kDst), b = a;
    a.MapToQuad(RasterQuad{{{-20, 5}, {60, 2}, {70, 18}, {3, 15}}}, src);
    b.MapToQuad(RasterQuad{{{0, 5}, {60, 2}, {70, 18}, {3, 15}}}, src);
    EXPECT_EQ(TopDown(a), TopDown(b));
}

TEST(RasterImageQuad, KeyOpacityAndNothingCases)
{
    const CRasterImage src = NumberedImage(8, 8);
    const RasterQuad quad{{{1, 1}, {14, 3}, {12, 13}, {2, 11}}};
    CRasterImage plain = FilledImage(16, 16, kDst);
    plain.MapToQuad(quad, src);
    const std::vector<uint32_t> drawn = TopDown(plain);

    // Keyed by nearest: exactly the pixels whose rounded sample is the key stay.
    const uint32_t key = src.GetPixel(3, 4);
    CRasterImage keyed = FilledImage(16, 16, kDst);
    keyed.MapToQuadKeyed(quad, src, key);
    const std::vector<uint32_t> k = TopDown(keyed);
    int skipped = 0;
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(k[i], drawn[i] == key ? kDst : drawn[i]);
        skipped += drawn[i] == key;
    }
    EXPECT_GT(skipped, 0);

    // Alpha 0 keeps the colour bytes and clears the fourth byte of what is covered.
    CRasterImage alpha = FilledImage(16, 16, kDst);
    alpha.MapToQuadAlpha(quad, src, 0);
    const std::vector<uint32_t> al = TopDown(alpha);
    for (size_t i = 0; i < drawn.size(); ++i)
        EXPECT_EQ(al[i], drawn[i] != kDst ? 0x00010203u : kDst);
    // Alpha 100 and keyed alpha blend with weight 255.
    CRasterImage ka = FilledImage(16, 16, kDst);
    ka.MapToQuadKeyedAlpha(quad, src, 100, key);
    const std::vector<uint32_t> kav = TopDown(ka);
    for (size_t i = 0; i < drawn.size(); ++i)
        if (drawn[i] != kDst && drawn[i] != key)
            EXPECT_EQ(kav[i], (((drawn[i] & 0xFF) * 255 + 0x03) >> 8) | ((((drawn[i] >> 8) & 0xFF) * 255 + 0x02) >> 8) << 8 |
                                  ((((drawn[i] >> 16) & 0xFF) * 255 + 0x01) >> 8) << 16);

    // A source rectangle: the whole image as a rectangle is MapToQuad.
    CRasterImage rect = FilledImage(16, 16, kDst);
    rect.MapRectToQuad(quad, src, 0, 0, 8, 8);
    EXPECT_EQ(TopDown(rect), drawn);
    rect = FilledImage(16, 16, kDst);
    rect.MapRectToQuadKeyedAlpha(quad, src, -4, -4, 12, 12, 100, 0xFFFFFFFF);
    EXPECT_NE(TopDown(rect), std::vector<uint32_t>(256, kDst));

    for (auto op : std::vector<std::function<void(CRasterImage&)>>{
             [&](CRasterImage& d) { d.MapRectToQuad(quad, src, 0, 0, 0, 8); },
             [&](CRasterImage& d) { d.MapRectToQuadAlpha(quad, src, 8, 0, 4, 8, 50); },
             [&](CRasterImage& d) { d.MapRectToQuadKeyed(quad, src, INT_MAX, INT_MAX, INT_MAX, INT_MAX, 0); },
             [&](CRasterImage& d) {
                 d.m_interpolation = 3;
                 d.MapToQuad(quad, src);
             }}) {
        CRasterImage dst = FilledImage(16, 16, kDst);
        op(dst);
        EXPECT_EQ(TopDown(dst), std::vector<uint32_t>(256, kDst));
    }
}

TEST(RasterImageQuad, FilteredSamplers)
{
    // Bilinear and bicubic draw the same pixels as nearest, with the
    // fourth byte 0; a flat source stays flat (bilinear weights sum below
    // 256 at fractions, so within a step).
    const CRasterImage flat = FilledImage(6, 6, 0x00808080);
    const RasterQuad quad{{{0, 0}, {11, 1}, {10, 10}, {1, 9}}};
    CRasterImage nearest = FilledImage(12, 12, kDst);
    nearest.MapToQuad(quad, flat);
    for (int mode = 1; mode <= 2; ++mode) {
        CRasterImage dst = FilledImage(12, 12, kDst);
        dst.m_interpolation = mode;
        dst.MapToQuad(quad, flat);
        EXPECT_EQ(Written(dst), Written(nearest)) << mode;
        for (uint32_t p : TopDown(dst))
            if (p != kDst) {
                EXPECT_EQ(p >> 24, 0u);
                EXPECT_NEAR(int(p & 0xFF), mode == 1 ? 127 : 128, 2);
            }
    }
}

// The quad mapping written out from its formulas for one destination pixel:
// the sample it draws, or kDst when it draws nothing there.
uint32_t RefQuadPixel(const RasterQuad& q, const CRasterImage& src, int mode, int x, int y, int boxW, int boxH)
{
    float px[4], py[4];
    for (int i = 0; i < 4; ++i) {
        px[i] = float(q.p[i].x) / float(boxW);
        py[i] = float(q.p[i].y) / float(boxH);
    }
    const float ex = px[1] - px[0], ey = py[1] - py[0];
    const float fx = px[3] - px[0], fy = py[3] - py[0];
    const float gx = px[0] - px[1] + px[2] - px[3];
    float gy = py[0] - py[1] + py[2] - py[3];
    float a = ey * gx - ex * gy;
    if (std::trunc(a * 1000000.0f) == 0) {
        gy = py[0] - py[1] + (py[2] + 1.0f / float(boxH)) - py[3];
        a = ey * gx - ex * gy;
    }
    const float qx = float(x) / float(boxW) - px[0];
    const float qy = float(y) / float(boxH) - py[0];
    const float b = gy * qx - fy * ex - gx * qy + fx * ey;
    const float c = fy * qx - fx * qy;
    const float d = b * b - 4 * a * c;
    if (d < 0)
        return kDst;
    const float u = (-b - std::sqrt(d)) / (2 * a);
    const float v = (qy - ey * u) / (fy + gy * u);
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1))
        return kDst;
    const float sx = u * float(src.GetWidth()), sy = v * float(src.GetHeight());
    if (mode == 0)
        return src.GetPixel(int(sx + 0.5f), int(sy + 0.5f));
    const int ix = int(sx), iy = int(sy);
    const int ax = int(sx * 256) - 256 * ix, ay = int(sy * 256) - 256 * iy;
    const auto at = [&](int cx, int cy) { return src.GetPixel(cx, cy); };
    return mode == 1 ? test::RefBilinear(at, src.GetWidth(), src.GetHeight(), ix, iy, ax, ay)
                     : test::RefBicubic(at, src.GetWidth(), src.GetHeight(), ix, iy, ax, ay);
}

TEST(RasterImageQuad, EveryVariantAgainstTheFormulas)
{
    const CRasterImage src = NumberedImage(7, 5, 0x00302010);
    for (const RasterQuad& q : {RasterQuad{{{1, 1}, {14, 3}, {12, 13}, {2, 11}}},
                                RasterQuad{{{0, 0}, {9, 0}, {9, 9}, {0, 9}}},      // a parallelogram
                                RasterQuad{{{3, 0}, {15, 6}, {8, 15}, {0, 7}}}}) {
        int left = 99, right = 0, top = 99, bottom = 0;
        for (const RasterPoint& p : q.p) {
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        for (int mode = 0; mode < 3; ++mode) {
            CRasterImage dst = FilledImage(16, 16, kDst);
            dst.m_interpolation = mode;
            dst.MapToQuad(q, src);
            int drawn = 0;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const bool inBox = x >= left && x <= right && y >= top && y <= bottom;
                    const uint32_t expected =
                        inBox ? RefQuadPixel(q, src, mode, x, y, right - left + 1, bottom - top + 1) : kDst;
                    EXPECT_EQ(dst.GetPixel(x, y), expected) << mode << ": " << x << "," << y;
                    drawn += expected != kDst;
                }
            EXPECT_GT(drawn, 30);
        }
    }
}

} // namespace
} // namespace velk
