// Text of CRasterImage through the program's own glyph source, with a font
// the system has.
#include "raster/RasterImage.h"

#include "tests/raster/RasterOpsKit.h"

#include <gtest/gtest.h>

namespace velk {
namespace {

// Draws three short texts, regular and bold, on a white image and checks that each changed pixel
// lies left of and above the size MeasureText returned for the same font arguments. It ends by
// comparing the wide form of the measure with the narrow one.
TEST(RasterTextFont, InkLiesInsideTheMeasure)
{
    // The second text has a line break, and the third ends in a single byte above 127.
    for (const char* text : {"Hg", "Wy\nqj", "Ap\xE9"}) {
        for (bool bold : {false, true}) {
            CRasterImage img = test::FilledImage(200, 120, 0x00FFFFFF);
            const Size size = img.MeasureText(text, "DejaVu Sans", 20, bold, false);
            ASSERT_GT(size.cx, 10) << text;
            ASSERT_GT(size.cy, 20) << text;
            img.RenderText(0, 0, text, 0x00000000, 100, "DejaVu Sans", 20, bold, false);
            int ink = 0;
            for (int y = 0; y < img.GetHeight(); ++y)
                for (int x = 0; x < img.GetWidth(); ++x)
                    if (img.GetPixel(x, y) != 0x00FFFFFF) {
                        ++ink;
                        EXPECT_LT(x, size.cx) << text;
                        EXPECT_LT(y, size.cy) << text;
                    }
            // Without this count, a call that drew nothing would pass the bounds checks.
            EXPECT_GT(ink, 50) << text;
        }
    }
    // The wide form measures the same.
    CRasterImage img = test::FilledImage(10, 10, 0);
    EXPECT_EQ(img.MeasureTextW(u"Hg", "DejaVu Sans", 20, false, false),
              img.MeasureText("Hg", "DejaVu Sans", 20, false, false));
}

} // namespace
} // namespace velk
