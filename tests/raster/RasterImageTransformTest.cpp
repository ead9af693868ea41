// Resize, quarter turns, rotation, crop and shears of CRasterImage.
#include "raster/RasterImage.h"

#include "tests/raster/RasterOpsKit.h"

#include <gtest/gtest.h>

#include <vector>

namespace velk {
namespace {

using test::NumberedImage;
using test::Stored;
using test::TopDown;

// Compares each geometric operation of CRasterImage with pixel positions worked out from 8-bit
// fixed-point formulas, where 256 stands for one pixel. Sources are numbered images, so a pixel
// taken from the wrong place shows as a wrong value. Destination pixels that have no source pixel
// are expected to hold this colour. Stored reads rows in buffer order with the bottom row first,
// while GetPixel and TopDown count from the top, so the formulas belong to the one order or the
// other.
constexpr uint32_t kBg = 0x00ABCDEF;

TEST(RasterImageTransform, ResizeIsResampleWithTheSizeGiven)
{
    // Resample takes percentages: 150 of 10 pixels gives the same 15 that Resize is told directly.
    for (int mode = 0; mode < 3; ++mode) {
        CRasterImage a = NumberedImage(10, 10);
        CRasterImage b = NumberedImage(10, 10);
        a.m_interpolation = b.m_interpolation = mode;
        a.Resize(15, 15);
        b.Resample(150, 150);
        ASSERT_EQ(a.GetWidth(), 15);
        EXPECT_EQ(TopDown(a), TopDown(b)) << mode;
    }
    CRasterImage img = NumberedImage(10, 10);
    // Zero and negative sizes are raised to 1 and not refused.
    img.Resize(0, -3);
    EXPECT_EQ(img.GetWidth(), 1);
    EXPECT_EQ(img.GetHeight(), 1);

    // Steps from the ratio: 7 -> 3 columns is step trunc(7/3 * 256) = 597.
    img = NumberedImage(7, 2);
    const CRasterImage before = img;
    img.Resize(3, 2);
    // The columns taken are 0, 597 >> 8 = 2 and 1194 >> 8 = 4; no half-pixel offset is added.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Stored(img, i, 1), Stored(before, (i * 597) >> 8, 1));

    // Beyond the picture limits: unchanged.
    img.Resize(40000, 2);
    EXPECT_EQ(img.GetWidth(), 3);
    // Only modes 0 to 2 are accepted; with 3 the call leaves the image as it was.
    img.m_interpolation = 3;
    img.Resize(5, 5);
    EXPECT_EQ(img.GetWidth(), 3);
}

TEST(RasterImageTransform, QuarterTurnsDropTheOuterFrame)
{
    // 5 x 4, quarter 1: 4 x 5; destination (i, j) takes source (j, 4 - i)
    // in buffer order where 0 < j < 4 and 0 < 4 - i < 3.
    const CRasterImage src = NumberedImage(5, 4);
    // Quarters count modulo 4, so 5 and -3 are the same turn as 1.
    for (int quarter : {1, 5, -3}) {
        CRasterImage img = src;
        img.RotateQuarter(quarter, kBg);
        ASSERT_EQ(img.GetWidth(), 4) << quarter;
        ASSERT_EQ(img.GetHeight(), 5);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 4; ++i) {
                // Both ends are strict, so source frame pixels are never copied. Destination
                // columns 0 and 1 give source rows 4 and 3 and are all background; columns 2 and 3
                // give rows 2 and 1. The six inner pixels of the source thus all survive.
                const bool inside = j > 0 && j < 4 && 4 - i > 0 && 4 - i < 3;
                EXPECT_EQ(Stored(img, i, j), inside ? Stored(src, j, 4 - i) : kBg) << i << "," << j;
            }
    }
    // Quarter 0 keeps the size and only the frame changes; 2 is a half turn.
    CRasterImage img = src;
    img.RotateQuarter(0, kBg);
    EXPECT_EQ(img.GetWidth(), 5);
    EXPECT_EQ(Stored(img, 0, 0), kBg);
    EXPECT_EQ(Stored(img, 2, 1), Stored(src, 2, 1));
    img = src;
    img.RotateQuarter(2, kBg);
    // u = i - 2, v = j - 2: x = 4 - i, y = 4 - j.
    EXPECT_EQ(Stored(img, 2, 2), Stored(src, 2, 2));
    EXPECT_EQ(Stored(img, 3, 2), Stored(src, 1, 2));
    EXPECT_EQ(Stored(img, 1, 3), Stored(src, 3, 1));
    // Here y = 4 - 1 = 3, the last source row, which belongs to the dropped frame.
    EXPECT_EQ(Stored(img, 2, 1), kBg);

    // Two rows leave no inner row to copy, so just the swapped size is checked.
    CRasterImage small = NumberedImage(4, 2);
    small.RotateQuarter(1, kBg);
    EXPECT_EQ(small.GetWidth(), 2);
    EXPECT_EQ(small.GetHeight(), 4);
}

TEST(RasterImageTransform, RotationSizes)
{
    struct Case {
        int degrees, width, height;
    };
    // The sizes fit products that are truncated one by one: at 45 degrees 100 x 0.7071 gives 70
    // and 50 x 0.7071 gives 35, together 105 and not 106. At 90 and 180 degrees the factor falls
    // just short of 1, which costs a pixel each way; 0 degrees keeps the full size.
    for (const Case& c : {Case{90, 49, 99}, Case{180, 99, 49}, Case{45, 105, 105}, Case{0, 100, 50},
                          Case{-90, 49, 99}, Case{270, 49, 99}}) {
        CRasterImage img = test::FilledImage(100, 50, 0x10);
        img.Rotate(c.degrees, kBg);
        EXPECT_EQ(img.GetWidth(), c.width) << c.degrees;
        EXPECT_EQ(img.GetHeight(), c.height) << c.degrees;
    }
}

TEST(RasterImageTransform, RotationSamplesEveryVariant)
{
    // By 0 degrees: fx = u * 256 + 128 + (W / 2) * 256, so the source column
    // is i with the fraction 128, the row j with fraction 128.
    const CRasterImage src = NumberedImage(6, 5);
    const auto at = [&](int x, int y) { return Stored(src, x, y); };
    for (int mode = 0; mode < 3; ++mode) {
        CRasterImage img = src;
        img.m_interpolation = mode;
        img.Rotate(0, kBg);
        ASSERT_EQ(img.GetWidth(), 6);
        for (int j = 0; j < 5; ++j)
            for (int i = 0; i < 6; ++i) {
                uint32_t expected = kBg;
                // Even a rotation by 0 degrees replaces the outer frame. Inside it, mode 0 ignores
                // the fraction, while in mode 1 the fractions of 128 give four weights of 64, the
                // mean of four neighbours.
                if (i > 0 && i < 5 && j > 0 && j < 4) {
                    expected = mode == 0   ? at(i, j)
                               : mode == 1 ? test::RefBilinear(at, 6, 5, i, j, 128, 128)
                                           : test::RefBicubic(at, 6, 5, i, j, 128, 128);
                }
                EXPECT_EQ(Stored(img, i, j), expected) << mode << ":" << i << "," << j;
            }
    }
    // By 90 degrees (C = 0, S = 255) on 7 x 7, nearest: u = i - 3, v = j - 3,
    // fx = -255 v + 128 + 768, fy = 255 u + 128 + 768.
    const CRasterImage sq = NumberedImage(7, 7);
    CRasterImage img = sq;
    img.Rotate(90, kBg);
    ASSERT_EQ(img.GetWidth(), 6);   // trunc(7 x sin) = 6
    for (int j = 0; j < img.GetHeight(); ++j)
        for (int i = 0; i < img.GetWidth(); ++i) {
            // Destination (4, 3) has u = 1 and v = 0 and takes source (3, 4), since 1151 >> 8 = 4.
            // Column 0 gives y = 131 >> 8 = 0, which is on the frame and so background.
            const int64_t u = i - img.GetWidth() / 2, v = j - img.GetHeight() / 2;
            const int64_t x = (-255 * v + 128 + 768) >> 8, y = (255 * u + 128 + 768) >> 8;
            const bool inside = x > 0 && x < 6 && y > 0 && y < 6;
            EXPECT_EQ(Stored(img, i, j), inside ? Stored(sq, int(x), int(y)) : kBg);
        }
}

TEST(RasterImageTransform, CropCountsRowsFromTheTop)
{
    const CRasterImage src = NumberedImage(20, 20);
    CRasterImage img = src;
    // A left edge of -5 moves to 0 and the width stays 10; it is not cut to 5.
    img.Crop(-5, 2, 10, 3);
    ASSERT_EQ(img.GetWidth(), 10);
    ASSERT_EQ(img.GetHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(img.GetPixel(x, y), src.GetPixel(x, y + 2));
    img = src;
    // On the right the width is cut to what is left: 20 - 15 = 5.
    img.Crop(15, 0, 10, 5);
    EXPECT_EQ(img.GetWidth(), 5);
    EXPECT_EQ(img.GetHeight(), 5);
    EXPECT_EQ(img.GetPixel(0, 0), src.GetPixel(15, 0));
    // An empty or wholly outside rectangle changes nothing. In the last one x + w does not fit in
    // 32 bits.
    for (auto [x, y, w, h] : std::vector<std::array<int, 4>>{{3, 3, 0, 5}, {20, 0, 5, 5}, {0, 0, 5, -1},
                                                              {INT32_MAX, 0, INT32_MAX, 1}}) {
        img = src;
        img.Crop(x, y, w, h);
        EXPECT_EQ(img.GetWidth(), 20);
        EXPECT_EQ(TopDown(img), TopDown(src));
    }
    img = src;
    img.Crop(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    EXPECT_EQ(img.GetWidth(), 20);
}

TEST(RasterImageTransform, ShearSizesAndPositions)
{
    // The added extent fits size x tan + 0.5 truncated towards zero: 10 for 45 degrees but -9 for
    // -45, hence heights of 20 and 19.
    CRasterImage img = test::FilledImage(10, 10, 1);
    img.ShearY(45, kBg);
    EXPECT_EQ(img.GetWidth(), 10);
    EXPECT_EQ(img.GetHeight(), 20);
    img = test::FilledImage(10, 10, 1);
    img.ShearY(-45, kBg);
    EXPECT_EQ(img.GetHeight(), 19);
    img = test::FilledImage(10, 10, 1);
    img.ShearX(45, kBg);
    EXPECT_EQ(img.GetWidth(), 20);
    EXPECT_EQ(img.GetHeight(), 10);

    // ShearY 45 nearest, c = 10, d = 255: destination (i, j) takes row
    // (256 j - 255 i) >> 8 of column i.
    const CRasterImage src = NumberedImage(10, 10);
    img = src;
    img.ShearY(45, kBg);
    for (int j = 0; j < 20; ++j)
        for (int i = 0; i < 10; ++i) {
            // The shift rounds down, so (1, 0) gives -255 >> 8 = -1 and is background. A division
            // would give 0 and wrongly take row 0.
            const int row = (256 * j - 255 * i) >> 8;
            EXPECT_EQ(Stored(img, i, j), row >= 0 && row < 10 ? Stored(src, i, row) : kBg) << i << "," << j;
        }
    // ShearX -45, c = -9, d = -255: (i, j) takes column (256 i + 255 j - 2304) >> 8.
    img = src;
    img.ShearX(-45, kBg);
    ASSERT_EQ(img.GetWidth(), 19);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < 19; ++i) {
            // 2304 is 9 x 256: (9, 0) takes column 0, while (0, 9) gives -9 >> 8 = -1, background.
            const int col = (256 * i + 255 * j - 2304) >> 8;
            EXPECT_EQ(Stored(img, i, j), col >= 0 && col < 10 ? Stored(src, col, j) : kBg) << i << "," << j;
        }
    // Bilinear and bicubic sample with a horizontal fraction of 0.
    const auto at = [&](int x, int y) { return Stored(src, x, y); };
    for (int mode = 1; mode < 3; ++mode) {
        img = src;
        img.m_interpolation = mode;
        img.ShearY(20, kBg);   // t = 0.36397, c = 4, d = 93
        ASSERT_EQ(img.GetHeight(), 14);
        for (int j = 0; j < 14; ++j)
            for (int i = 0; i < 10; ++i) {
                const int fy = 256 * j - 93 * i;
                const int row = fy >> 8;
                uint32_t expected = kBg;
                // Unlike a rotation, a shear also samples the outermost rows, so the bounds
                // include 0 and 9.
                if (row >= 0 && row < 10)
                    expected = mode == 1 ? test::RefBilinear(at, 10, 10, i, row, 0, fy & 255)
                                         : test::RefBicubic(at, 10, 10, i, row, 0, fy & 255);
                EXPECT_EQ(Stored(img, i, j), expected) << mode << ":" << i << "," << j;
            }
    }
}

TEST(RasterImageTransform, ShearAnglesAreLimited)
{
    const CRasterImage src = NumberedImage(6, 4);
    CRasterImage a = src, b = src, c = src;
    // Each angle is limited to 89 degrees either way, and the X shear runs before the Y shear, as
    // the two separate calls on b show.
    a.Shear(120, -200, kBg);
    b.ShearX(89, kBg);
    b.ShearY(-89, kBg);
    c.ShearX(120, kBg);
    c.ShearY(-200, kBg);
    EXPECT_EQ(TopDown(a), TopDown(b));
    EXPECT_EQ(TopDown(c), TopDown(b));
    // tan 89 = 57.29: 6 x 4 sheared along X gives 229 + 6 columns.
    CRasterImage d = src;
    d.ShearX(89, kBg);
    EXPECT_EQ(d.GetWidth(), 235);
    // A result beyond the picture limits leaves the image unchanged.
    CRasterImage wide = test::FilledImage(700, 2, 5);
    // 700 x 57.29 would add about 40100 rows.
    wide.ShearY(89, kBg);
    EXPECT_EQ(wide.GetHeight(), 2);
}

} // namespace
} // namespace velk
