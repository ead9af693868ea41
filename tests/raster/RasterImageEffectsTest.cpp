// Text blending (with a glyph source of the test's own), the fire, water and
// noise effects, and the channel export of CRasterImage.
#include "raster/RasterImage.h"

#include "platform/Clock.h"
#include "raster/RasterText.h"
#include "tests/raster/RasterOpsKit.h"
#include "tests/support/FakeClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace velk {
namespace {

using test::FilledImage;
using test::MakeImage;
using test::NumberedImage;
using test::Stored;
using test::TopDown;

// Every character is a 2 x 2 glyph with the levels 64, 32 / 0, 16, its top
// 3 above the baseline and 1 right of the pen; advance 5, line pitch 6, the
// baseline 4 below the line's top.
std::vector<char32_t> g_seen;
std::string g_face;
int g_pixelHeight = 0;

class FakeGlyphs : public RasterGlyphSource {
public:
    bool SelectFont(const std::string& face, int pixelHeight, bool, bool) override
    {
        g_face = face;
        g_pixelHeight = pixelHeight;
        return face != "missing";
    }
    int LinePitch() const override { return 6; }
    int Ascent() const override { return 4; }
    const RasterGlyph* Glyph(char32_t ch) override
    {
        g_seen.push_back(ch);
        m_glyph.originX = 1;
        m_glyph.originY = 3;
        m_glyph.width = 2;
        m_glyph.height = 2;
        m_glyph.levels = {64, 32, 0, 16};
        m_glyph.advance = 5;
        return &m_glyph;
    }

private:
    RasterGlyph m_glyph;
};

class RasterText : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRasterGlyphFactory([]() -> std::unique_ptr<RasterGlyphSource> { return std::make_unique<FakeGlyphs>(); });
        g_seen.clear();
    }
    void TearDown() override { SetRasterGlyphFactory(nullptr); }
};

TEST_F(RasterText, GlyphLevelsBlendAtThePen)
{
    CRasterImage img = FilledImage(12, 14, 0xFF000000);
    img.RenderText(2, 1, "A\nA", 0x00FFFFFF, 100, "Face", 12, false, false);
    EXPECT_EQ(g_face, "Face");
    EXPECT_EQ(g_pixelHeight, 16);   // 12 points at 96 dpi
    // Level 64: k = 252, t = 252: (255 x 256 x 252 >> 8) >> 8 = 251; 32: 125;
    // 16: 62; 0: the old colour, fourth byte 0.
    for (int line = 0; line < 2; ++line) {
        const int top = 1 + 6 * line + 4 - 3;
        EXPECT_EQ(img.GetPixel(3, top), 0x00FBFBFBu);
        EXPECT_EQ(img.GetPixel(4, top), 0x007D7D7Du);
        EXPECT_EQ(img.GetPixel(3, top + 1), 0x00000000u);
        EXPECT_EQ(img.GetPixel(4, top + 1), 0x003E3E3Eu);
        EXPECT_EQ(img.GetPixel(5, top), 0xFF000000u);
    }
    // Opacity 50: a = 128, t = 126 at level 64.
    img = FilledImage(12, 14, 0);
    img.RenderText(0, 0, "A", 0x00FF0000, 50, "Face", 12, false, false);
    EXPECT_EQ(img.GetPixel(1, 1), 0x007D0000u);
    // The pen advances by 5; a space only advances it.
    img = FilledImage(16, 8, 0);
    img.RenderText(0, 0, " A", 0x00FFFFFF, 100, "Face", 12, false, false);
    EXPECT_EQ(img.GetPixel(1, 1), 0u);
    EXPECT_EQ(img.GetPixel(6, 1), 0x00FBFBFBu);
}

TEST_F(RasterText, PixelsOutsideTheImageAreSkipped)
{
    CRasterImage img = FilledImage(12, 8, 0);
    img.RenderText(10, 0, "A", 0x00FFFFFF, 100, "Face", 12, false, false);
    EXPECT_EQ(img.GetPixel(11, 1), 0x00FBFBFBu);   // column 12 is not piled onto column 11
    EXPECT_EQ(img.GetPixel(11, 2), 0u);
    img = FilledImage(12, 2, 0);
    img.RenderText(0, 0, "A", 0x00FFFFFF, 100, "Face", 12, false, false);
    EXPECT_EQ(img.GetPixel(1, 1), 0x00FBFBFBu);    // row 2 is not piled onto row 1
    img.RenderText(-100000, INT32_MIN + 5, "AAAA", 0x00FFFFFF, 100, "Face", 12, false, false);
}

TEST_F(RasterText, MeasureAndTheTwoEncodings)
{
    CRasterImage img = FilledImage(4, 4, 0);
    EXPECT_EQ(img.MeasureText("A\nAAA\n", "Face", 12, false, false), (Size{15, 18}));
    EXPECT_EQ(img.MeasureText("AA", "Face", 12, true, true), (Size{10, 6}));
    EXPECT_EQ(img.MeasureText("", "Face", 12, false, false), (Size{0, 6}));
    EXPECT_EQ(img.MeasureText(nullptr, "Face", 12, false, false), (Size{0, 0}));
    EXPECT_EQ(img.MeasureText("A", "missing", 12, false, false), (Size{0, 0}));
    EXPECT_EQ(CRasterImage().MeasureText("A", "Face", 12, false, false), (Size{0, 0}));
    EXPECT_EQ(img.MeasureTextW(u"A\nA", "Face", 12, false, false), (Size{5, 12}));

    g_seen.clear();
    img.RenderText(0, 0, "\x80\xE9", 0x00FFFFFF, 100, "Face", 12, false, false);
    EXPECT_EQ(g_seen, (std::vector<char32_t>{0x20AC, 0xE9}));
    g_seen.clear();
    img.RenderTextW(0, 0, u"\u20AC\U0001F600", 0x00FFFFFF, 100, "Face", 12, false, false);
    EXPECT_EQ(g_seen, (std::vector<char32_t>{0x20AC, 0x1F600}));
    // An empty image draws nothing.
    CRasterImage empty;
    empty.RenderText(0, 0, "A", 0, 100, "Face", 12, false, false);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(RasterEffects, FirePaletteAndSteps)
{
    FakeClock clock(1234);
    SetClock(&clock);
    const CRasterImage src = NumberedImage(5, 6, 0xFF000000);
    CRasterImage img = src;
    img.FireStep(false, 1, 10);   // no map yet: nothing
    EXPECT_EQ(TopDown(img), TopDown(src));
    img.FireStart();
    for (int n : {0, 1, 100, 200, 255}) {
        const RasterPixel p = CRasterImage::HsiToRgb(MakeRasterPixel(n / 3, 255, std::min(2 * n, 255)));
        EXPECT_EQ(img.m_firePalette[n].red, PixelRed(p));
        EXPECT_EQ(img.m_firePalette[n].blue, PixelBlue(p));
        EXPECT_EQ(img.m_firePalette[n].reserved, 0);
    }
    // No steps: the map is 0, palette entry 0 is black, the pixels are the
    // background's colour bytes.
    img.FireStep(false, 0, 10);
    for (uint32_t& p : TopDown(img))
        (void)p;
    EXPECT_EQ(img.GetPixel(2, 3), src.GetPixel(2, 3) & 0x00FFFFFF);

    // One narrow step, written out: the last map row from rand(), then
    // every position from the rows below it (mod H), weight 10.
    img.FireStep(false, 1, 300);   // weight limited to 128
    std::srand(1234);
    const int w = 5, h = 6;
    std::vector<int> map(size_t(w) * h, 0);
    for (int j = 0; j < w; ++j)
        map[size_t(h - 1) * w + j] = std::rand() % 256;
    const auto at = [&](int k, int j) { return map[size_t(k % h) * w + j]; };
    for (int k = 0; k < h; ++k)
        for (int j = 0; j < w; ++j)
            map[size_t(k) * w + j] = 128 * (at(k + 3, j) + 2 * at(k + 2, j) + at(k + 1, j)) / (4 * 128 + 1);
    for (int k = 0; k < h; ++k)
        for (int j = 0; j < w; ++j) {
            const RgbQuad& p = img.m_firePalette[map[size_t(k) * w + j]];
            const int f = (76 * p.red + 150 * p.green + 29 * p.blue) / 255;
            const uint32_t b = src.GetPixel(j, k);
            const auto mix = [f](int back, int fire) { return (back * (256 - f) + fire * f) >> 8; };
            EXPECT_EQ(img.GetPixel(j, k),
                      MakeRasterPixel(mix(PixelRed(b), p.red), mix(PixelGreen(b), p.green), mix(PixelBlue(b), p.blue)));
        }
    // Another size than at the start: nothing.
    img.Resize(3, 3);
    const std::vector<uint32_t> before = TopDown(img);
    img.FireStep(true, 2, 10);
    EXPECT_EQ(TopDown(img), before);
    SetClock(nullptr);
}

TEST(RasterEffects, WaterDropsAndRipples)
{
    const CRasterImage src = NumberedImage(8, 8);
    CRasterImage img = src;
    img.WaterDrop(3, 3, 2, 5);   // no maps yet
    img.WaterStart();
    // Radius 2 around (3, 3): i^2 + j^2 < 4 -> the centre and its 8 neighbours.
    img.WaterDrop(3, 3, 2, 5);
    int touched = 0;
    for (int n = 0; n < 64; ++n)
        touched += img.m_pWaterHeightA[n] == 5;
    EXPECT_EQ(touched, 9);
    EXPECT_EQ(img.m_pWaterHeightA[2 * 8 + 2], 5);
    EXPECT_EQ(img.m_pWaterHeightA[1 * 8 + 3], 0);
    // Positions are limited to the interior: a drop at (-5, 100) lands at (1, 6).
    img.WaterDrop(-5, 100, 1, 3);
    EXPECT_EQ(img.m_pWaterHeightA[6 * 8 + 1], 3);
    img.WaterDrop(-5, 100, 1, -3);
    // A huge radius only visits the map's positions: every interior one.
    CRasterImage big = FilledImage(6, 5, 0);
    big.WaterStart();
    big.WaterDrop(2, 2, 100000, 1);
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(big.m_pWaterHeightA[i * 6 + j], (i >= 1 && i <= 3 && j >= 1 && j <= 4) ? 1 : 0);

    // One step at page 0: A = v - (v >> 5) with v = (B's neighbours >> 2) - A.
    CRasterImage one = src;
    one.WaterStart();
    one.WaterDrop(2, 2, 1, 8);   // A(2, 2) = 8
    one.WaterStep(1);
    EXPECT_EQ(one.m_nWaterPage, 1);
    EXPECT_EQ(one.m_pWaterHeightA[2 * 8 + 2], -7);   // v = -8, -8 - (-1)
    // Painting: map (2, 2): dy = dx = -7 >> 3 = -1, shade -7; it writes image
    // row 1, column 2 from the copy one buffer row down and one column left
    // (image row 2, column 1), each channel plus 7.
    const auto plus = [](uint32_t p, int d) {
        return MakeRasterPixel(std::clamp(PixelRed(p) + d, 0, 255), std::clamp(PixelGreen(p) + d, 0, 255),
                               std::clamp(PixelBlue(p) + d, 0, 255));
    };
    EXPECT_EQ(one.GetPixel(2, 1), plus(src.GetPixel(1, 2), 7));
    // Map (2, 1): slope 7 >> 3 = 0 both ways, shade 0 - (-7) = 7: minus 7.
    EXPECT_EQ(one.GetPixel(1, 1), plus(src.GetPixel(1, 1), -7));
    // A flat position copies the pixel (fourth byte 0).
    EXPECT_EQ(one.GetPixel(5, 4), src.GetPixel(5, 4) & 0x00FFFFFF);
}

TEST(RasterEffects, NoiseBlendsTheTable)
{
    FakeClock clock(5000);
    SetClock(&clock);
    CRasterImage img = FilledImage(4, 3, 0x00204080);
    img.NoiseStep(1, 1, 1);   // not started: nothing
    EXPECT_EQ(img.GetPixel(0, 0), 0x00204080u);
    img.NoiseStart();
    ASSERT_NE(img.m_pNoiseTable, nullptr);
    const size_t n = size_t(192) * 192 * 64;
    // A table of 0: v = 0, q = t = 0, the background.
    std::fill(img.m_pNoiseTable, img.m_pNoiseTable + n, 0.0f);
    img.NoiseStep(0, 0, 0);   // periods of 0 count as 1
    EXPECT_EQ(img.GetPixel(1, 1), 0x00204080u);
    // Of 1: v = 255, q = 65280, t = 256: (65280 x 256 >> 8) >> 8 = 255.
    std::fill(img.m_pNoiseTable, img.m_pNoiseTable + n, 1.0f);
    img.NoiseStep(7, 0, 3);
    EXPECT_EQ(img.GetPixel(3, 2), 0x00FFFFFFu);
    // Of 0.5: v = 127.5, q = 32640, t = 128: (c x 128 + 16320) >> 8.
    std::fill(img.m_pNoiseTable, img.m_pNoiseTable + n, 0.5f);
    img.NoiseStep(1, 2, 3);
    const auto mix = [](int c) { return (c * 128 + 16320) >> 8; };
    EXPECT_EQ(img.GetPixel(2, 1), MakeRasterPixel(mix(0x20), mix(0x40), mix(0x80)));
    SetClock(nullptr);
}

TEST(RasterEffects, ChannelsAndHistograms)
{
    const CRasterImage img = MakeImage(3, 2, {0x00010203, 0x00040506, 0x00010203,    // top row
                                              0x00FF0000, 0x0000FF00, 0x000000FF});  // bottom row
    std::vector<uint8_t> out(6, 0xEE);
    img.ExtractRed(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<uint8_t>{0xFF, 0, 0, 1, 4, 1}));   // bottom row first
    img.ExtractGreen(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0xFF, 0, 2, 5, 2}));
    img.ExtractBlue(out.data(), out.size());
    EXPECT_EQ(out, (std::vector<uint8_t>{0, 0, 0xFF, 3, 6, 3}));
    std::vector<uint8_t> small(5, 0xEE);
    img.ExtractRed(small.data(), small.size());
    EXPECT_EQ(small, std::vector<uint8_t>(5, 0xEE));
    img.ExtractRed(nullptr, 100);

    int counts[256];
    img.HistogramRed(counts, false);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 2);
    EXPECT_EQ(counts[4], 1);
    EXPECT_EQ(counts[255], 1);
    img.HistogramBlue(counts, true);   // hundredths of a percent
    EXPECT_EQ(counts[3], 3333);
    EXPECT_EQ(counts[0], 3333);
    EXPECT_EQ(counts[255], 1666);
    img.HistogramGreen(counts, false);
    EXPECT_EQ(counts[5], 1);
    img.HistogramGreen(nullptr, false);
}

} // namespace
} // namespace velk
