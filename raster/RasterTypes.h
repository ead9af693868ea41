// Types shared by the raster-image code: the pixel word, the interpolation
// mode, the BMP file and information headers and the limits that every
// decoder keeps to.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velk {

// 0x00RRGGBB: blue in the low byte, so the bytes in memory are blue, green,
// red and a fourth byte. Not a ColorRef (0x00BBGGRR).
using RasterPixel = uint32_t;

constexpr RasterPixel MakeRasterPixel(int r, int g, int b)
{
    return static_cast<RasterPixel>(((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF));
}
constexpr int PixelBlue(RasterPixel p) { return static_cast<int>(p & 0xFF); }
constexpr int PixelGreen(RasterPixel p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int PixelRed(RasterPixel p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int PixelFourth(RasterPixel p) { return static_cast<int>(p >> 24); }

// Chooses the variant of every three-variant operation of CRasterImage.
enum RasterInterpolation : int32_t {
    RASTER_NEAREST = 0,
    RASTER_BILINEAR = 1,
    RASTER_BICUBIC = 2,
};

// The 14-byte header of a BMP file (little-endian on disk).
struct BitmapFileHeader {
    uint16_t type = 0;         // "BM", 0x4D42
    uint32_t size = 0;         // size of the whole file
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t offBits = 0;      // offset of the pixel data from the file's start
};
constexpr uint16_t kBmpFileType = 0x4D42;
constexpr size_t kBmpFileHeaderSize = 14;

// The 40-byte information header of a device-independent bitmap.
struct BitmapInfoHeader {
    uint32_t size = 0;         // 40
    int32_t width = 0;
    int32_t height = 0;        // positive: rows stored bottom-up
    uint16_t planes = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;  // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    uint32_t sizeImage = 0;
    int32_t xPelsPerMeter = 0;
    int32_t yPelsPerMeter = 0;
    uint32_t clrUsed = 0;
    uint32_t clrImportant = 0;
};
constexpr size_t kBmpInfoHeaderSize = 40;
constexpr size_t kBmpCoreHeaderSize = 12;

// A colour-table entry: blue, green, red, reserved.
struct RgbQuad {
    uint8_t blue = 0;
    uint8_t green = 0;
    uint8_t red = 0;
    uint8_t reserved = 0;
};

// Pictures that come from outside (files, label files) are refused above
// this many pixels before anything is allocated for them; processor chains
// and resampling keep to the same limit.
constexpr int kMaxPictureSide = 32768;
constexpr int64_t kMaxPicturePixels = int64_t(1) << 26;
// Picture files above this size are not read: no picture within the pixel
// limits needs more (four bytes a pixel, and 1 MiB for headers and colours).
constexpr int64_t kMaxPictureFileBytes = kMaxPicturePixels * 4 + (int64_t(1) << 20);

constexpr bool PictureSizeAllowed(int64_t width, int64_t height)
{
    return width >= 0 && height >= 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}

// Little-endian reads and writes of the header words.
inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline void WriteLe16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
inline void WriteLe32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

} // namespace velk
