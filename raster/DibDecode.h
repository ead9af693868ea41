// Reading device-independent bitmaps that come from outside (BMP files, the
// packed DIBs of label files): the header layout, and decoding the pixels
// into 32-bit words. Every offset and size is checked against the bytes
// there are; a bitmap whose header, colour table, dimensions or pixel data
// disagree with its length is refused, and so are dimensions above the
// picture limits of RasterTypes.h.
#pragma once

#include "raster/RasterTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velk {

// What the header of a packed DIB says. An information header is any header
// of 40 bytes or more (the later header versions begin with the same
// fields); anything else is read as a 12-byte core header.
struct DibLayout {
    uint32_t headerSize = 0;
    bool infoHeader = false;      // 32-bit width and height, RGBQUAD colour table
    int64_t width = 0;
    int64_t height = 0;           // as stored: negative means rows top-down
    int bitCount = 0;
    uint32_t compression = 0;     // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    uint32_t sizeImage = 0;
    uint32_t colorsUsed = 0;
    int colorCount = 0;           // colour-table entries
    int entrySize = 4;            // 4 (RGBQUAD) or 3 (RGBTRIPLE)
    uint32_t paletteBytes = 0;    // colourCount * entrySize
    uint32_t maskBytes = 0;       // the three bit-field masks after a 40-byte header
    uint32_t redMask = 0, greenMask = 0, blueMask = 0;
};

// Reads the header fields; false when the block is shorter than its header
// says (or than 4 bytes). Nothing beyond size is read.
bool ReadDibLayout(const uint8_t* dib, size_t size, DibLayout& layout);

// Bytes of the pixel rows of an uncompressed bitmap: ((bitCount * width +
// 31) / 32) * 4 * |height|, or -1 when the dimensions are out of range.
int64_t DibImageBytes(const DibLayout& layout);

// A decoded picture: width x height RasterPixel words, rows top-down, the
// fourth byte 0.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<RasterPixel> pixels;
};

// True when the packed DIB in [dib, dib + size) can be decoded: a known
// header, a colour table and pixel data within the bytes, dimensions within
// the picture limits, a depth and compression that DecodeDib reads.
bool DibIsUsable(const uint8_t* dib, size_t size);

// Decodes the packed DIB in [dib, dib + size): 1, 4, 8, 16, 24 or 32 bits per
// pixel, uncompressed, RLE8, RLE4 or bit fields, rows bottom-up or top-down.
// bitsOffset is where the pixel data begins, counted from the DIB's start;
// -1 means right after the header, the masks and the colour table.
bool DecodeDib(const uint8_t* dib, size_t size, int64_t bitsOffset, DecodedPicture& out);

// Decodes a BMP file image: the 14-byte file header ("BM"), then a packed
// DIB whose pixel data begins at the file header's offset (or right after
// the colour table when that offset is 0).
bool DecodeBmpFile(const uint8_t* data, size_t size, DecodedPicture& out);

} // namespace velk
