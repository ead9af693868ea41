#include "raster/PixelProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace velk {
namespace {

constexpr RasterPixel kBackground = 0xEE123456;   // with a fourth byte to see it kept

struct Picture {
    int w = 0, h = 0;
    std::vector<RasterPixel> px;
    RasterPixel& at(int x, int y) { return px[size_t(y) * w + x]; }
    RasterPixel at(int x, int y) const { return px[size_t(y) * w + x]; }
};

Picture Random(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    Picture p{w, h, std::vector<RasterPixel>(size_t(w) * h)};
    for (RasterPixel& v : p.px)
        v = rng();
    return p;
}

// Runs the processor the way a chain does: output size, destination
// pre-filled with the background, one call.
Picture RunProcessor(const CPixelProcessor& proc, const Picture& src, bool* result = nullptr)
{
    const Size out = proc.GetOutputSize(Size{src.w, src.h});
    Picture dst{out.cx, out.cy, std::vector<RasterPixel>(size_t(std::max(out.cx, 0)) * std::max(out.cy, 0), kBackground)};
    const bool ok = proc.Process(src.px.data(), src.w, src.h, dst.px.data(), dst.w, dst.h);
    if (result)
        *result = ok;
    return dst;
}

TEST(RotateProcessor, AnglesAndOutputSizes)
{
    struct Case {
        int degrees, w, h, ow, oh;
    } cases[] = {
        {0, 10, 20, 10, 20}, {360, 10, 20, 10, 20}, {-360, 10, 20, 10, 20}, {720, 7, 3, 7, 3},
        {90, 10, 20, 22, 12}, {180, 10, 10, 12, 12}, {45, 100, 50, 108, 108},
    };
    for (const Case& c : cases) {
        CRotateProcessor r(c.degrees, false);
        EXPECT_EQ(r.GetOutputSize(Size{c.w, c.h}), (Size{c.ow, c.oh})) << c.degrees;
    }
    // Negative angles come into 0 ... 359; the angle is degrees x pi x (1 / 180).
    EXPECT_EQ(CRotateProcessor(-90, false).m_dAngle, CRotateProcessor(270, false).m_dAngle);
    EXPECT_EQ(CRotateProcessor(-1, false).m_dAngle, CRotateProcessor(359, false).m_dAngle);
    EXPECT_EQ(CRotateProcessor(450, false).m_dAngle, 90 * 3.141592653589793 * (1.0 / 180));
    EXPECT_EQ(CRotateProcessor(0, false).m_dAngle, 0.0);
    // In radians 0 becomes a whole turn, which is rotated, not copied: the
    // size grows by the frame of 2.
    const CRotateProcessor turn(0.0, false);
    EXPECT_EQ(turn.m_dAngle, 3.141592653589793 + 3.141592653589793);
    EXPECT_EQ(turn.GetOutputSize(Size{10, 20}), (Size{12, 22}));
    EXPECT_NEAR(CRotateProcessor(-3.141592653589793 / 2, false).m_dAngle, 3 * 3.141592653589793 / 2, 1e-12);
    // An empty input keeps its size.
    EXPECT_EQ(CRotateProcessor(90, false).GetOutputSize(Size{0, 20}), (Size{0, 20}));
}

TEST(RotateProcessor, ZeroAndWholeTurnsCopy)
{
    const Picture src = Random(6, 4, 1);
    for (int degrees : {0, 360, -360}) {
        const Picture out = RunProcessor(CRotateProcessor(degrees, true), src);
        EXPECT_EQ(out.px, src.px) << degrees;
    }
}

TEST(RotateProcessor, QuarterTurnLeavesTheFrameAndTheLastSourceRowAndColumnOut)
{
    // 10 x 20 by 90 degrees: 22 x 12, centres (5, 10) and (11, 6). Column i
    // of the destination reads source row 20 - i, so columns 0 and 1 fall on
    // or past the last source row; row 11 reads source column 10 or 9.
    // Neither the last source column nor the last source row is sampled.
    Picture src = Random(10, 20, 2);
    constexpr RasterPixel kEdge = 0x00ABCDEF;
    for (RasterPixel& p : src.px)
        if (p == kEdge || p == kBackground)
            p = 0;
    for (int y = 0; y < 20; ++y)
        src.at(9, y) = kEdge;
    for (int x = 0; x < 10; ++x)
        src.at(x, 19) = kEdge;
    const Picture out = RunProcessor(CRotateProcessor(90, false), src);
    ASSERT_EQ(out.w, 22);
    ASSERT_EQ(out.h, 12);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(out.at(i, 11), kBackground) << i;
    for (int j = 0; j < 12; ++j)
        for (int i : {0, 1})
            EXPECT_EQ(out.at(i, j), kBackground) << i << "," << j;
    int copied = 0;
    for (RasterPixel p : out.px) {
        EXPECT_NE(p, kEdge);
        copied += p != kBackground;
    }
    // About the 9 x 19 source pixels that may be sampled, each copied whole.
    EXPECT_GE(copied, 9 * 19 - 20);
    EXPECT_LE(copied, 9 * 19 + 20);
}

TEST(RotateProcessor, PositiveAnglesTurnClockwise)
{
    // The top-left quarter of a 20 x 20 picture ends in the top-right quarter.
    Picture src{20, 20, std::vector<RasterPixel>(400, 1)};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src.at(x, y) = 2;
    const Picture out = RunProcessor(CRotateProcessor(90, false), src);
    int topRight = 0, elsewhere = 0;
    for (int j = 0; j < out.h; ++j)
        for (int i = 0; i < out.w; ++i)
            if (out.at(i, j) == 2)
                (i >= out.w / 2 && j < out.h / 2 ? topRight : elsewhere)++;
    EXPECT_GE(topRight, 90);
    EXPECT_LE(elsewhere, 10);
}

// The rotation written out as its algorithm says, to hold the processor to
// on random pictures and angles.
Picture ReferenceRotate(const Picture& src, double angle, bool weighted, int ow, int oh)
{
    Picture dst{ow, oh, std::vector<RasterPixel>(size_t(ow) * oh, kBackground)};
    const double c = std::cos(angle), s = std::sin(angle);
    auto centre = [](int n) { return n / 2 + n % 2; };
    const int csx = centre(src.w), csy = centre(src.h), cdx = centre(ow), cdy = centre(oh);
    for (int j = 0; j < oh; ++j) {
        const int dy = j - cdy;
        int dx = -cdx;
        double u = dx * c + dy * s;
        double v = dy * c - dx * s;
        for (int i = 0; i < ow; ++i) {
            ++dx;
            u += c;
            v -= s;
            const int tu = int(u), tv = int(v);
            if (!(tu >= -csx && tu < src.w - 1 - csx && tv >= -csy && tv < src.h - 1 - csy))
                continue;
            if (!weighted) {
                dst.at(i, j) = src.at(tu + csx, tv + csy);
                continue;
            }
            const double fx = csx + u, fy = csy + v;
            const int ix = int(fx), iy = int(fy);
            if (fx < 0 || fy < 0) {
                dst.at(i, j) = src.at(std::max(ix, 0), std::max(iy, 0));
                continue;
            }
            const double ax = fx - ix, ay = fy - iy;
            const RasterPixel p00 = src.at(ix, iy);
            const RasterPixel p10 = src.at(std::min(ix + 1, src.w - 1), iy);
            const RasterPixel p01 = src.at(ix, std::min(iy + 1, src.h - 1));
            RasterPixel out = 0;
            for (int k = 0; k < 3; ++k) {
                const double c00 = (p00 >> (8 * k)) & 255, c10 = (p10 >> (8 * k)) & 255, c01 = (p01 >> (8 * k)) & 255;
                out |= RasterPixel(int((c00 * ((1 - ax) + (1 - ay)) + c10 * ax + c01 * ay) * 0.5)) << (8 * k);
            }
            dst.at(i, j) = out;
        }
    }
    return dst;
}

TEST(RotateProcessor, AgreesWithTheWrittenOutAlgorithm)
{
    const Picture src = Random(13, 8, 3);
    for (int degrees : {30, 90, 135, 180, 210, 270, 300, 359}) {
        for (bool weighted : {false, true}) {
            const CRotateProcessor r(degrees, weighted);
            const Picture out = RunProcessor(r, src);
            const Picture want = ReferenceRotate(src, r.m_dAngle, weighted, out.w, out.h);
            ASSERT_EQ(out.px, want.px) << degrees << (weighted ? " weighted" : "");
        }
    }
    // -90 and 270 give the same picture.
    EXPECT_EQ(RunProcessor(CRotateProcessor(-90, true), src).px, RunProcessor(CRotateProcessor(270, true), src).px);
}

TEST(ShearProcessor, ShiftsRowsAndColumns)
{
    EXPECT_EQ(CShearProcessor(-4, 0, false).GetOutputSize(Size{10, 10}), (Size{14, 10}));
    EXPECT_EQ(CShearProcessor(3, -5, false).GetOutputSize(Size{10, 10}), (Size{13, 15}));

    // xShift -4: row j is shifted right by 4 x j / 10; row 0 not at all, the
    // last row by 3.6, so its destination column i reads trunc(i - 3.6).
    const Picture src = Random(10, 10, 4);
    const Picture out = RunProcessor(CShearProcessor(-4, 0, false), src);
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(out.at(i, 0), i < 10 ? src.at(i, 0) : kBackground) << i;
    const int lastRow[14] = {-3, -2, -1, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(out.at(i, 9), lastRow[i] < 0 ? kBackground : src.at(lastRow[i], 9)) << i;

    // yShift 5 on 10 x 10: column i is shifted down by 5 x i / 10.
    const Picture down = RunProcessor(CShearProcessor(0, 5, false), src);
    ASSERT_EQ(down.h, 15);
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 15; ++j) {
            const int sy = int(j - 5.0 * i / 10);
            EXPECT_EQ(down.at(i, j), (sy >= 0 && sy <= 9) ? src.at(i, sy) : kBackground)
                << i << "," << j;
        }

    // Both shifts 0: a copy.
    EXPECT_EQ(RunProcessor(CShearProcessor(0, 0, true), src).px, src.px);
}

TEST(ShearProcessor, WeightedBlendsTheTwoWays)
{
    // Last row of xShift -4, column 5: fx = 5 - 3.6 = 1.4, fy = 9: the blend
    // of P00 = (1, 9) and P10 = (2, 9) with P01 falling back to P00:
    // trunc((c00 x (0.6 + 1) + c10 x 0.4 + c00 x 0) x 0.5) = 0.8 c00 + 0.2 c10.
    Picture src{10, 10, std::vector<RasterPixel>(100, 0)};
    src.at(1, 9) = MakeRasterPixel(0, 101, 101);
    src.at(2, 9) = MakeRasterPixel(0, 7, 200);
    const Picture out = RunProcessor(CShearProcessor(-4, 0, true), src);
    EXPECT_EQ(out.at(5, 9), MakeRasterPixel(0, 82, 120));   // 80.8 + 1.4 -> 82; 80.8 + 40 -> 120
    // Column 3 reads fx = -0.6: the clamped nearest pixel (0, 9), copied whole.
    src.at(0, 9) = 0xCC000042;
    EXPECT_EQ(RunProcessor(CShearProcessor(-4, 0, true), src).at(3, 9), 0xCC000042u);
}

TEST(GrayProcessor, WeightsRedGreenBlue3To6To1)
{
    struct Case {
        RasterPixel in;
        int grey;
    } cases[] = {
        {MakeRasterPixel(255, 0, 0), 76}, {MakeRasterPixel(0, 255, 0), 153}, {MakeRasterPixel(0, 0, 255), 25},
        {0xFFFFFFFF, 255}, {MakeRasterPixel(10, 20, 31), (30 + 120 + 31) / 10},
    };
    for (const Case& c : cases) {
        const Picture out = RunProcessor(CGrayProcessor(), Picture{1, 1, {c.in}});
        EXPECT_EQ(out.px[0], RasterPixel(c.grey * 0x010101)) << std::hex << c.in;   // fourth byte 0
    }
}

TEST(BlurProcessor, CentreWeightFallsWithTheLevelAndOnlyInsidePixelsCount)
{
    // 3 x 3, blue 100 in the middle, 0 elsewhere.
    Picture src{3, 3, std::vector<RasterPixel>(9, 0)};
    src.at(1, 1) = 100;
    struct Case {
        int level, centre, corner, edge;
    } cases[] = {
        // level 1: weight 50; centre 100 x 50 / 58, corner 100 / 53, edge 100 / 55
        {1, 86, 1, 1},
        // level 10 (and 20, clamped): weight 5; 500 / 13, corner 100 / 8 (four
        // pixels count), edge 100 / 10
        {10, 38, 12, 10},
        {20, 38, 12, 10},
    };
    for (const Case& c : cases) {
        const CBlurProcessor blur(c.level);
        const Picture out = RunProcessor(blur, src);
        EXPECT_EQ(out.at(1, 1), (kBackground & 0xFF000000) | RasterPixel(c.centre)) << c.level;
        EXPECT_EQ(out.at(0, 0), (kBackground & 0xFF000000) | RasterPixel(c.corner)) << c.level;
        EXPECT_EQ(out.at(2, 2), (kBackground & 0xFF000000) | RasterPixel(c.corner)) << c.level;
        EXPECT_EQ(out.at(1, 0), (kBackground & 0xFF000000) | RasterPixel(c.edge)) << c.level;
    }
    EXPECT_EQ(CBlurProcessor(20).m_nLevel, 10);
    EXPECT_EQ(CBlurProcessor(-3).m_nLevel, 0);
    // Level 0 copies whole words.
    const Picture any = Random(4, 4, 5);
    EXPECT_EQ(RunProcessor(CBlurProcessor(0), any).px, any.px);
}

TEST(SharpenProcessor, KernelFromTheLevelAndAnUntouchedFrame)
{
    // Blue: centre 100, edge neighbours 50, corners 0. Green: a lone 200
    // (400 is limited to 255). Red: a hole of 0 in 255 (limited to 0).
    Picture src{3, 3, std::vector<RasterPixel>(9, 0)};
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const bool centre = x == 1 && y == 1;
            const bool edge = (x == 1) != (y == 1);
            src.at(x, y) = 0x5A000000 | MakeRasterPixel(centre ? 0 : 255, centre ? 200 : 0, centre ? 100 : edge ? 50 : 0);
        }
    struct Case {
        int level, blue;
    } cases[] = {
        // e = 46, q = 1/46, f = 1 / (4 (1 + q)) = 0.2446808...: 200 - 200 f = 151.06
        {1, 151},
        // e = 1, q = 1, f = 1/8: 200 - 25
        {10, 175},
    };
    for (const Case& c : cases) {
        const Picture out = RunProcessor(CSharpenProcessor(c.level), src);
        EXPECT_EQ(out.at(1, 1), (kBackground & 0xFF000000) | MakeRasterPixel(0, 255, c.blue)) << c.level;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                if (x != 1 || y != 1) {
                    EXPECT_EQ(out.at(x, y), src.at(x, y)) << "frame " << x << "," << y;
                }
            }
    }
    // 1 x n and n x 1 pictures are all frame.
    const Picture thin = Random(1, 5, 6);
    EXPECT_EQ(RunProcessor(CSharpenProcessor(5), thin).px, thin.px);
}

TEST(ScaleProcessor, ShrinkAveragesBlocks)
{
    // 10 x 10 by 0.5: 5 x 5; column blocks 0-2, 3-4, 5-6, 7-8 and 9, rows
    // likewise. Blue = 20 x column, green = 20 x row: the means are 20, 70,
    // 110, 150 and 180.
    Picture src{10, 10, std::vector<RasterPixel>(100)};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            src.at(x, y) = MakeRasterPixel(0, 20 * y, 20 * x);
    const CScaleProcessor half(0.5);
    EXPECT_EQ(half.GetOutputSize(Size{10, 10}), (Size{5, 5}));
    const Picture out = RunProcessor(half, src);
    const int means[5] = {20, 70, 110, 150, 180};
    for (int j = 0; j < 5; ++j)
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(out.at(i, j), (kBackground & 0xFF000000) | MakeRasterPixel(0, means[j], means[i])) << i << "," << j;
}

TEST(ScaleProcessor, EnlargeBlendsAndFactorsAtOrBelowZeroFail)
{
    // 2 x 1 (blue 100, 200) by 2: step 0.5. At x = 0.5: trunc((100 x 1.5 +
    // 200 x 0.5) x 0.5) = 125; at x = 1.5 P10 is the last column again: 200.
    Picture src{2, 1, {0x99000064, 0x990000C8}};
    const Picture out = RunProcessor(CScaleProcessor(2.0), src);
    ASSERT_EQ(out.w, 4);
    ASSERT_EQ(out.h, 2);
    const RasterPixel row[4] = {100, 125, 200, 200};   // fourth byte 0 from the blend
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out.at(i, j), row[i]) << i << "," << j;

    for (double factor : {0.0, -1.0}) {
        bool ok = true;
        const CScaleProcessor bad(factor);
        Picture dst{2, 1, {kBackground, kBackground}};
        ok = bad.Process(src.px.data(), 2, 1, dst.px.data(), 2, 1);
        EXPECT_FALSE(ok) << factor;
        EXPECT_EQ(dst.px[0], kBackground);
    }
    const Picture any = Random(3, 3, 8);
    EXPECT_EQ(RunProcessor(CScaleProcessor(1.0), any).px, any.px);
    EXPECT_EQ(CScaleProcessor(0.55).GetOutputSize(Size{10, 7}), (Size{5, 3}));
}

TEST(NegateFlipReplace, PointOperations)
{
    // Negate keeps the destination's fourth byte.
    const Picture one{1, 1, {0x11203040}};
    EXPECT_EQ(RunProcessor(CNegateProcessor(), one).px[0], (kBackground & 0xFF000000) | 0x00DFCFBFu);

    // Flips copy whole words.
    const Picture src{3, 2, {1, 2, 3, 4, 5, 6}};
    EXPECT_EQ(RunProcessor(CFlipProcessor(false, false), src).px, (std::vector<RasterPixel>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(RunProcessor(CFlipProcessor(true, false), src).px, (std::vector<RasterPixel>{3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(RunProcessor(CFlipProcessor(false, true), src).px, (std::vector<RasterPixel>{4, 5, 6, 1, 2, 3}));
    EXPECT_EQ(RunProcessor(CFlipProcessor(true, true), src).px, (std::vector<RasterPixel>{6, 5, 4, 3, 2, 1}));

    // Black to red (ColorRef 0x0000FF): the pixel word becomes 0x00FF0000;
    // the fourth byte is not compared; other pixels are copied whole.
    const Picture mixed{3, 1, {0xAB000000, 0xAB000001, 0x00000000}};
    EXPECT_EQ(RunProcessor(CColorReplaceProcessor(0x000000, 0x0000FF), mixed).px,
              (std::vector<RasterPixel>{0x00FF0000, 0xAB000001, 0x00FF0000}));
    // ColorRef blue-green-red order: from RGB(1, 2, 3) = 0x030201 matches pixel 0x010203.
    const Picture rgb{1, 1, {0x77010203}};
    EXPECT_EQ(RunProcessor(CColorReplaceProcessor(0x030201, 0x000000), rgb).px[0], 0u);
    const Picture any = Random(3, 3, 9);
    EXPECT_EQ(RunProcessor(CColorReplaceProcessor(0x123456, 0x123456), any).px, any.px);
}

TEST(ResizeProcessor, SamplesFromTheOriginByTheReciprocalSteps)
{
    EXPECT_EQ(CResizeProcessor(1.5, 0.5).GetOutputSize(Size{10, 7}), (Size{15, 3}));
    const Picture any = Random(4, 4, 10);
    EXPECT_EQ(RunProcessor(CResizeProcessor(1.0, 1.0), any).px, any.px);

    // Shrinking by 0.5 samples the whole pixels 0 and 2 (the blend of a whole
    // pixel is itself, fourth byte 0).
    const Picture shrunk = RunProcessor(CResizeProcessor(0.5, 0.5), any);
    ASSERT_EQ(shrunk.w, 2);
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(shrunk.at(i, j), any.at(2 * i, 2 * j) & 0x00FFFFFF);

    // Only x enlarged: the 2-way blend along x, rows as they are.
    const Picture src{2, 1, {100, 200}};
    EXPECT_EQ(RunProcessor(CResizeProcessor(2.0, 1.0), src).px, (std::vector<RasterPixel>{100, 125, 200, 200}));
    // A factor of 0 gives an empty output and nothing is written.
    EXPECT_EQ(CResizeProcessor(0.0, 1.0).GetOutputSize(Size{4, 4}), (Size{0, 4}));
}

} // namespace
} // namespace velk
