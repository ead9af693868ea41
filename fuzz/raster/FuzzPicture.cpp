// Feeds arbitrary bytes to every reader of outside pictures: as picture
// bytes (what a label file carries), as a BMP file for the packed-DIB
// helpers, and runs a small processor chain over what decodes.
#include "tests/support/RecordingCanvas.h"
#include "raster/DibDecode.h"
#include "raster/DibHelpers.h"
#include "raster/PictureBitmap.h"
#include "raster/PixelProcessor.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

using namespace velk;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    DecodedPicture decoded;
    DecodeBmpFile(data, size, decoded);

    CPictureBitmap picture(0xFFFFFF);
    if (picture.LoadFromBytes(data, size)) {
        const PictureBits* bits = picture.GetSafeHandle();
        if (bits->width <= 64 && bits->height <= 64) {
            CRotateProcessor rotate(30 + int(size % 90), true);
            CShearProcessor shear(3, -2, true);
            CScaleProcessor shrink(0.5);
            CBlurProcessor blur(3);
            CSharpenProcessor sharpen(4);
            picture.ApplyProcessors({&rotate, &shear, &shrink, &blur, &sharpen});
        }
    }

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    if (DibHandle dib = DibReadFile(in)) {
        RecordingCanvas canvas;
        const Rect dest(0, 0, 17, 9);
        const Rect src(0, 0, int(DibGetWidth(*dib)), int(DibGetHeight(*dib)));
        DibPaint(canvas, &dest, dib.get(), &src);
        DibPalette palette;
        DibCreatePalette(dib.get(), &palette);
        std::ostringstream out;
        DibSaveFile(dib.get(), out);
    }
    // The packed-DIB helpers on the raw bytes, as a label file hands them.
    DibBlock raw(data, data + size);
    DibGetWidth(raw);
    DibGetHeight(raw);
    DibFindBits(raw);
    DibIsValid(raw);
    return 0;
}
