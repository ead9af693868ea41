/*
 * Checks how CButtonFace turns a block of shading parameters into a bitmap of five square tiles,
 * one per button state, stacked top to bottom. Pixels are compared in two ways: against a separate
 * reference renderer in facetest, and against literals worked out by hand. The path under test is
 * SetParams, then GetBitmap, which renders on demand, then HalfSize for the tile geometry. The
 * later tests turn to re-rendering after a change, parameters that make the formulas singular,
 * sizes that can't give a tile, and shading that is not a number.
 */
#include "controls/ButtonFace.h"
#include "tests/controls/FaceReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace velk;
using facetest::Rgb;

namespace {

// Unpacks a pixel word with red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. The top
// byte is dropped, so a comparison through this helper can't notice stray bits there.
Rgb At(const FaceBitmap& bmp, int x, int y)
{
    const uint32_t p = bmp.Pixel(x, y);
    return Rgb{int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// Goes through the channel accessors, so the tests assume nothing about how ColorRef orders its
// bytes.
Rgb ToRgb(ColorRef c) { return Rgb{RedOf(c), GreenOf(c), BlueOf(c)}; }

// The tile pixel at offset (u, v) from the centre of state row s's tile.
Rgb TilePixel(const FaceBitmap& bmp, int N, int u, int v, int s)
{
    // With N = 11 a tile is 23 pixels high, so offset (0, -7) in row 1 is x = 11, y = -7 + 11 + 23
    // = 27. A wrong N lands in the wrong place or the wrong tile, so callers check the size first.
    return At(bmp, u + N, v + N + s * (2 * N + 1));
}

// Builds the product's parameters from the reference's input, so both renderers work from the same
// numbers. A parameter added to one side has to be carried over here, or the comparisons stop
// being like for like.
ButtonFaceParams ToParams(const facetest::FaceInput& in)
{
    ButtonFaceParams p;
    p.edgeWidth = in.A;
    p.radius = in.R;
    p.borderRatio = in.borderRatio;
    p.borderShading = in.borderShading;
    p.faceShading = in.faceShading;
    p.highlightX = in.hx;
    p.highlightY = in.hy;
    p.highlightRadius = in.hr;
    p.highlightStrength = in.hs;
    for (int s = 0; s < 5; ++s) {
        p.back[s] = MakeRgb(in.back[s].r, in.back[s].g, in.back[s].b);
        p.border[s] = MakeRgb(in.border[s].r, in.border[s].g, in.border[s].b);
        p.face[s] = MakeRgb(in.face[s].r, in.face[s].g, in.face[s].b);
    }
    return p;
}

// Indexed by state row, in the order the tiles are stacked. Used only to label failures.
const char* kRowNames[5] = {"disabled", "normal", "checked", "pressed", "hover"};

} // namespace

TEST(ButtonFace, DefaultParameterBlock)
{
    CButtonFace face;
    ButtonFaceParams p;
    ASSERT_TRUE(face.GetParams(&p));
    // Exact comparison of doubles is fine here: the values are stored and read back with no
    // arithmetic in between.
    EXPECT_EQ(p.edgeWidth, 2.0);
    EXPECT_EQ(p.radius, 10.0);
    EXPECT_EQ(p.borderRatio, 0.2);
    EXPECT_EQ(p.borderShading, 0.5);
    EXPECT_EQ(p.faceShading, 0.5);
    EXPECT_EQ(p.highlightX, 0.0);
    EXPECT_EQ(p.highlightY, -7.0);
    EXPECT_EQ(p.highlightRadius, 7.0);
    EXPECT_EQ(p.highlightStrength, 0.4);
    const ColorRef border[5] = {MakeRgb(128, 128, 128), MakeRgb(164, 128, 128), MakeRgb(255, 255, 0),
                                MakeRgb(164, 128, 128), MakeRgb(164, 128, 128)};
    const ColorRef faceColours[5] = {MakeRgb(128, 128, 128), MakeRgb(164, 164, 164), MakeRgb(164, 164, 164),
                                     MakeRgb(64, 64, 64), MakeRgb(192, 192, 192)};
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE(kRowNames[s]);
        // The default back colour follows the system's button colour, so it is compared with the
        // live value and not with a literal.
        EXPECT_EQ(p.back[s], SystemButtonFaceColor());
        EXPECT_EQ(p.border[s], border[s]);
        EXPECT_EQ(p.face[s], faceColours[s]);
    }
    EXPECT_FALSE(face.GetParams(nullptr));
    EXPECT_FALSE(face.SetParams(nullptr));
}

// N = ceil(10 + 2/2) = 11: tiles of 23 pixels, five stacked.
TEST(ButtonFace, DefaultFaceSizeAndPixelsAgainstReference)
{
    CButtonFace face;
    // Fetching the bitmap is what triggers the render, so it has to come before IsBuilt and
    // HalfSize are checked.
    const FaceBitmap& bmp = face.GetBitmap();
    ASSERT_TRUE(face.IsBuilt());
    EXPECT_EQ(face.HalfSize(), 11);
    ASSERT_EQ(bmp.width, 23);
    ASSERT_EQ(bmp.height, 115);

    const facetest::FaceInput in = facetest::DefaultInput(ToRgb(SystemButtonFaceColor()));
    ASSERT_EQ(facetest::HalfSize(in), 11);
    struct Probe { const char* what; int u, v; };
    // The border takes the outer fifth of the radius, from 8 to 10, so distance 9 is the middle of
    // the ring. Offset (-7, -7) is about 9.9 from the centre, inside the soft edge between 9 and
    // 11.
    const Probe probes[] = {
        {"centre of row 0", 0, -11}, {"centre of row 1", 0, -10}, {"centre of row 2", 0, -9},
        {"centre of row 3", 0, -8},  {"highlight centre", 0, -7}, {"tile centre", 0, 0},
        {"border ring", 9, 0},       {"border ring, left", -9, 0}, {"soft rim", -7, -7},
        {"corner", -11, -11},        {"bottom-right corner", 11, 11},
    };
    for (int s = 0; s < 5; ++s) {
        for (const Probe& pr : probes) {
            SCOPED_TRACE(std::string(kRowNames[s]) + ": " + pr.what);
            EXPECT_EQ(TilePixel(bmp, 11, pr.u, pr.v, s), facetest::Pixel(in, pr.u, pr.v, s));
        }
    }
    // And every other pixel of every tile.
    int mismatches = 0;
    // Counts mismatches over all 5 * 23 * 23 = 2645 pixels, so a broken formula gives one failure
    // instead of thousands. The named probes above say where it went wrong.
    for (int s = 0; s < 5; ++s)
        for (int v = -11; v <= 11; ++v)
            for (int u = -11; u <= 11; ++u)
                mismatches += !(TilePixel(bmp, 11, u, v, s) == facetest::Pixel(in, u, v, s));
    EXPECT_EQ(mismatches, 0);
}

// Values worked by hand from the formulas for the default block, behind
// colour grey 192.
TEST(ButtonFace, DefaultFaceWorkedPixels)
{
    ButtonFaceParams p;
    // A fixed grey keeps the literals below independent of the system's colours.
    for (ColorRef& c : p.back)
        c = MakeRgb(192, 192, 192);
    CButtonFace face;
    ASSERT_TRUE(face.SetParams(&p));
    const FaceBitmap& bmp = face.GetBitmap();
    struct Case { int u, v, row; Rgb expected; };
    // Channels are cut to whole numbers, not rounded: at the centre of row 1, 1.2 * 164 = 196.8
    // gives 196. At d = 8 in the same row, red is 0.25 * 164 + 0.342857 * 164 = 97.2, giving 97.
    const Case cases[] = {
        // d = 11: wholly outside, the back colour.
        {0, -11, 1, {192, 192, 192}},
        {-11, -11, 3, {192, 192, 192}},
        // d = 10: O = 0.5, q = -1, Bw = 0.5 * 0.5 * 1 = 0.25, Fw = 0.
        {0, -10, 1, {41 + 96, 32 + 96, 32 + 96}},
        {0, -10, 2, {63 + 96, 63 + 96, 96}},
        // d = 9: q = 0, Bw = 1: the border colour.
        {0, -9, 1, {164, 128, 128}},
        {9, 0, 2, {255, 255, 0}},
        {-9, 0, 0, {128, 128, 128}},
        // d = 8: Bw = 0.25, F = 0.5, L = 1 - 0.5/7, Fw = 0.25 (1 + 0.4 L) = 0.342857.
        {0, -8, 1, {97, 88, 88}},
        // d = 7 at the highlight: F = 1 - 0.5 (7/8)^2 = 0.6171875, Fw = 1.4 F = 0.8640625.
        {0, -7, 0, {110, 110, 110}},
        {0, -7, 1, {141, 141, 141}},
        {0, -7, 3, {55, 55, 55}},
        {0, -7, 4, {165, 165, 165}},
        // centre: F = 1, L = 0.5, Fw = 1.2.
        {0, 0, 0, {153, 153, 153}},
        {0, 0, 1, {196, 196, 196}},
        {0, 0, 3, {76, 76, 76}},
        {0, 0, 4, {230, 230, 230}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u=" << c.u << " v=" << c.v << " row " << c.row);
        EXPECT_EQ(TilePixel(bmp, 11, c.u, c.v, c.row), c.expected);
    }
}

// Other parameters, including negative face shading (the second shading
// form) and an off-centre highlight, against the reference.
TEST(ButtonFace, OtherParametersAgainstReference)
{
    const facetest::FaceInput inputs[] = {
        {3.0, 14.5, 0.3, 0.8, -0.3, 2.0, -4.0, 9.0, 0.6,
         {{10, 20, 30}, {200, 10, 10}, {0, 0, 0}, {255, 255, 255}, {1, 2, 3}},
         {{90, 90, 200}, {10, 250, 10}, {255, 0, 255}, {0, 0, 0}, {128, 64, 32}},
         {{240, 240, 240}, {100, 0, 0}, {0, 100, 0}, {0, 0, 100}, {255, 255, 255}}},
        {1.0, 6.0, 0.5, 1.5, 0.9, -3.0, 3.0, 2.0, 1.0,
         {{192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}, {192, 192, 192}},
         {{0, 0, 0}, {50, 60, 70}, {255, 255, 0}, {164, 128, 128}, {164, 128, 128}},
         {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {250, 250, 250}}},
    };
    for (const auto& in : inputs) {
        const ButtonFaceParams p = ToParams(in);
        CButtonFace face;
        ASSERT_TRUE(face.SetParams(&p));
        const FaceBitmap& bmp = face.GetBitmap();
        // The half size comes from the reference and must match the face's before any pixel is
        // read, because TilePixel uses it to find the tile.
        const int N = facetest::HalfSize(in);
        ASSERT_EQ(face.HalfSize(), N);
        ASSERT_EQ(bmp.width, 2 * N + 1);
        ASSERT_EQ(bmp.height, 5 * (2 * N + 1));
        int mismatches = 0;
        for (int s = 0; s < 5; ++s)
            for (int v = -N; v <= N; ++v)
                for (int u = -N; u <= N; ++u)
                    mismatches += !(TilePixel(bmp, N, u, v, s) == facetest::Pixel(in, u, v, s));
        EXPECT_EQ(mismatches, 0) << "R=" << in.R;
    }
}

TEST(ButtonFace, SettingParametersRendersAgain)
{
    CButtonFace face;
    // This first render matters: without an existing bitmap, the checks below couldn't show that
    // an old one is replaced.
    EXPECT_EQ(TilePixel(face.GetBitmap(), 11, 0, -9, 1), (Rgb{164, 128, 128}));
    ButtonFaceParams p;
    face.GetParams(&p);
    p.border[1] = MakeRgb(1, 2, 3);
    ASSERT_TRUE(face.SetParams(&p));
    // SetParams only marks the face as not built; the new colour appears with the next GetBitmap.
    EXPECT_FALSE(face.IsBuilt());
    EXPECT_EQ(TilePixel(face.GetBitmap(), 11, 0, -9, 1), (Rgb{1, 2, 3}));
    p.radius = 20.0;
    face.SetParams(&p);
    // Half size is ceil(20 + 2/2) = 21. The bitmap is fetched before HalfSize is read, so the new
    // size is in place.
    EXPECT_EQ(face.GetBitmap().width, 2 * 21 + 1);
    EXPECT_EQ(face.HalfSize(), 21);
}

// Parameters where the formulas would divide by zero give the face the
// formulas tend to, never a number that is not one.
TEST(ButtonFace, SingularParametersGiveDefinedFaces)
{
    struct Case {
        const char* what;
        double borderRatio, edgeWidth, highlightRadius;
        int u, v, row;
        Rgb expected;
    };
    // Worked for the first case: Fw = 0.25 * (1 + 0.4 * 0.7857) = 0.3286, so red is 0.25 * 164 +
    // 0.3286 * 164 + 0.5 * 192 = 190.9, cut to 190. Ratios below 0 expect the same pixel as 0, and
    // 1.5 the same as 1. With highlight radius 0, L = -1 darkens the centre: Fw = 1 - 0.4 = 0.6,
    // and 0.6 * 164 = 98.4 gives 98.
    const Case cases[] = {
        // No ring (Rin = R): nothing to shade across it (q = 0).
        // d = 10: Bw = 0.5 * 0.5, O = 0.5, F = 0.5, L = 1 - 0.5*3/7, Fw = 0.25 (1 + 0.4 L).
        {"border ratio 0", 0.0, 2.0, 7.0, 0, -10, 1, {190, 181, 181}},
        {"border ratio 0, outside", 0.0, 2.0, 7.0, 0, -11, 1, {192, 192, 192}},
        {"border ratio below 0", -0.5, 2.0, 7.0, 0, -10, 1, {190, 181, 181}},
        // No face (Rin = 0): the ring reaches the centre; the vanished face
        // lies on its rim (F = 1 - 0.5).
        {"border ratio 1, ring", 1.0, 2.0, 7.0, 0, -5, 1, {164, 128, 128}},
        // centre: Bw = 0.5 * 1 * 0.5, Fw = 0.5 * 0.5 * 1.2 = 0.3.
        {"border ratio 1, centre", 1.0, 2.0, 7.0, 0, 0, 1, {90, 81, 81}},
        {"border ratio 1.5, centre", 1.5, 2.0, 7.0, 0, 0, 1, {90, 81, 81}},
        // No soft edge: the ramps become steps, one half on the circle itself.
        {"edge width 0, on the rim", 0.2, 0.0, 7.0, 0, -10, 1, {137, 128, 128}},
        {"edge width 0, ring", 0.2, 0.0, 7.0, 0, -9, 1, {164, 128, 128}},
        {"edge width 0, inner rim", 0.2, 0.0, 7.0, 0, -8, 1, {97, 88, 88}},
        {"edge width 0, centre", 0.2, 0.0, 7.0, 0, 0, 1, {196, 196, 196}},
        // A highlight of no radius lights its centre only (L = 1 there, -1 elsewhere).
        {"highlight radius 0, at it", 0.2, 2.0, 0.0, 0, -7, 1, {141, 141, 141}},
        {"highlight radius 0, centre", 0.2, 2.0, 0.0, 0, 0, 1, {98, 98, 98}},
        {"highlight radius 0, centre hover", 0.2, 2.0, 0.0, 0, 0, 4, {115, 115, 115}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonFaceParams p;
        for (ColorRef& k : p.back)
            k = MakeRgb(192, 192, 192);
        p.borderRatio = c.borderRatio;
        p.edgeWidth = c.edgeWidth;
        p.highlightRadius = c.highlightRadius;
        CButtonFace face;
        face.SetParams(&p);
        const FaceBitmap& bmp = face.GetBitmap();
        // Half the edge width counts towards the size: ceil(10 + 0) = 10 without a soft edge,
        // ceil(10 + 1) = 11 with one.
        const int N = c.edgeWidth == 0.0 ? 10 : 11;
        ASSERT_EQ(face.HalfSize(), N);
        ASSERT_EQ(bmp.width, 2 * N + 1);
        EXPECT_EQ(TilePixel(bmp, N, c.u, c.v, c.row), c.expected);
    }
}

TEST(ButtonFace, SizesThatGiveNoTileAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* what; double radius, edgeWidth; };
    // For the largest radius the height alone, 5 * (2N + 1), would be about 10^10 and overflow a
    // 32-bit int.
    const Case cases[] = {
        {"radius not a number", nan, 2.0}, {"edge not a number", 10.0, nan},
        {"infinite radius", inf, 2.0},     {"negative radius", -10.0, 2.0},
        {"radius far too large", 1.0e9, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ButtonFaceParams p;
        p.radius = c.radius;
        p.edgeWidth = c.edgeWidth;
        CButtonFace face;
        face.SetParams(&p);
        // The refusal is looked for in Build. After it, GetBitmap must still be callable and give
        // an empty bitmap, with a half size of 0.
        EXPECT_FALSE(face.Build());
        EXPECT_TRUE(face.GetBitmap().IsEmpty());
        EXPECT_EQ(face.HalfSize(), 0);
    }
    // A point of a face (R = 0, A = 0) is one pixel per row.
    ButtonFaceParams p;
    // Zero is the smallest accepted size: N = 0 makes each tile 2 * 0 + 1 = 1 pixel wide, and five
    // rows make the height 5.
    p.radius = 0.0;
    p.edgeWidth = 0.0;
    CButtonFace face;
    face.SetParams(&p);
    EXPECT_TRUE(face.Build());
    EXPECT_EQ(face.GetBitmap().width, 1);
    EXPECT_EQ(face.GetBitmap().height, 5);
}

TEST(ButtonFace, ShadingThatIsNotANumberStillGivesPixels)
{
    ButtonFaceParams p;
    p.faceShading = std::numeric_limits<double>::quiet_NaN();
    p.borderShading = std::numeric_limits<double>::quiet_NaN();
    CButtonFace face;
    face.SetParams(&p);
    // Shading plays no part in the tile size, so the build succeeds with the usual width of 23.
    ASSERT_TRUE(face.Build());
    const FaceBitmap& bmp = face.GetBitmap();
    ASSERT_EQ(bmp.width, 23);
    // Only the top byte is checked; the colours themselves are left open. Converting a NaN to an
    // integer is undefined in C++, and a channel outside 0 to 255 could spill into its neighbours
    // or this byte when packed.
    for (uint32_t px : bmp.pixels)
        EXPECT_EQ(px & 0xFF000000u, 0u);
}
