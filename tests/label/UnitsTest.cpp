// The units module: the dots per millimetre of a model at both label
// resolutions, and the edges of the conversions.
#include "label/Units.h"

#include <gtest/gtest.h>

#include <limits>

TEST(Units, DotsPerMillimetreOfAModelAtBothResolutions)
{
    struct Case {
        int model, resolution;
        float x, y;
    };
    // head factors: code 1 3/3, 6 3.76/3.76, 7 5.9/6, 12 4/3.76, 25 5.9/5.825, 27 4/3.94
    const Case cases[] = {
        {1, 1, 3.0f, 3.0f},   {1, 2, 6.0f, 6.0f},       {6, 2, 7.52f, 7.52f},  {7, 1, 5.9f, 6.0f},
        {7, 2, 11.8f, 12.0f}, {12, 1, 4.0f, 3.76f},     {12, 2, 8.0f, 7.52f},  {25, 2, 11.8f, 11.65f},
        {27, 1, 4.0f, 3.94f}, {27, 2, 8.0f, 7.88f},
    };
    for (const Case& c : cases) {
        float x = 0, y = 0;
        ASSERT_TRUE(ModelDotsPerMm(c.model, c.resolution, x, y)) << c.model;
        EXPECT_FLOAT_EQ(x, c.x) << c.model << " at " << c.resolution;
        EXPECT_FLOAT_EQ(y, c.y) << c.model << " at " << c.resolution;
    }
    float x = -1, y = -1;
    EXPECT_FALSE(ModelDotsPerMm(0, 2, x, y));
    EXPECT_FALSE(ModelDotsPerMm(32, 2, x, y));
    EXPECT_EQ(x, -1.0f);
    EXPECT_EQ(y, -1.0f);
}

TEST(Units, ShownDotsComeBackAndOtherValuesAreTruncated)
{
    // 6.25 mm at 7.52 is 46.9999...: the 47 dots shown come back
    EXPECT_FLOAT_EQ(DotsToMm(47, 7.52f), 6.25f);
    EXPECT_EQ(MmToDots(6.25f, 7.52f), 46);
    EXPECT_EQ(ShownMmToDots(6.25f, 47, 7.52f), 47);
    // shown for other dots, or changed: truncation
    EXPECT_EQ(ShownMmToDots(6.25f, 48, 7.52f), 46);
    EXPECT_EQ(ShownMmToDots(-0.62f, -5, 8.0f), -5);
    // no finite product, or beyond the int range
    EXPECT_EQ(MmToDots(std::numeric_limits<float>::infinity(), 8.0f), 0);
    EXPECT_EQ(MmToDots(std::numeric_limits<float>::quiet_NaN(), 8.0f), 0);
    EXPECT_EQ(MmToDots(3e38f, 8.0f), std::numeric_limits<int>::max());
    EXPECT_EQ(MmToDots(-3e38f, 8.0f), -std::numeric_limits<int>::max());
}
