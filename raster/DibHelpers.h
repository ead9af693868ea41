// Helpers for device-independent bitmaps held as one block of memory, a
// packed DIB: the header (a 40-byte or larger information header, or a
// 12-byte core header), the colour table and the pixel bits, without the
// 14-byte file header. The plain bitmap object keeps its picture in this
// form: it reads it from a BMP file, draws it stretched and asks its size.
//
// A packed DIB may come from a file or a label file, so every helper checks
// the offsets it uses against the block's length.
#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <vector>

namespace velk {

// The block of a packed DIB, and an owning handle (null: no block).
using DibBlock = std::vector<uint8_t>;
using DibHandle = std::unique_ptr<DibBlock>;

// A logical palette made from a DIB's colour table.
struct DibPaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
    friend bool operator==(const DibPaletteEntry&, const DibPaletteEntry&) = default;
};
struct DibPalette {
    uint16_t version = 0;   // 0x300 once created
    std::vector<DibPaletteEntry> entries;
};

// Draws the DIB stretched into dest. Only the size of src is used: the
// source rectangle starts at the DIB's origin (the bottom-left corner of a
// bottom-up DIB, the top-left of a top-down one). When the picture shrinks,
// the pixels that fall together are combined by AND, which keeps black
// lines on white. A palette needs no realising on the true-colour canvas and
// is accepted for the callers' sake. The number of scan lines drawn, 0 when
// nothing is drawn.
int DibPaint(Canvas& dc, const Rect* dest, const DibBlock* dib, const Rect* src, const DibPalette* palette = nullptr);

// Fills palette from the DIB's colour table; false for no block, a DIB
// without a colour table, or a table beyond the block.
bool DibCreatePalette(const DibBlock* dib, DibPalette* palette);

// The first byte of the pixel bits (after the header, the bit-field masks
// of a 40-byte header and the colour table); null when that lies beyond the
// block.
const uint8_t* DibFindBits(const DibBlock& dib);

// Width and height (a top-down DIB's height counted positive); 0 when the
// header does not fit in the block.
uint32_t DibGetWidth(const DibBlock& dib);
uint32_t DibGetHeight(const DibBlock& dib);

// Size of the colour table in bytes: entries x 4 (information header) or
// x 3 (core header).
uint32_t DibPaletteBytes(const DibBlock& dib);

// Colour-table entries: the colours-used member of an information header
// when not 0, else 2, 16 or 256 for 1, 4 and 8 bits per pixel, else 0.
uint32_t DibColorCount(const DibBlock& dib);

// True when the DIB can be drawn: its header, colour table and pixel data
// lie within the block and its size and depth are ones this program reads.
bool DibIsValid(const DibBlock& dib);

// A new block with a copy of the contents; null for null.
DibHandle CopyGlobalHandle(const DibBlock* dib);

// Reads a BMP file from the stream's current position to its end into a new
// packed DIB (the block is 14 bytes longer than the DIB). Null for a file
// shorter than 14 bytes, one that does not begin with "BM", one that ends
// early, or one whose DIB is not valid (DibIsValid). Errors of a stream that
// raises exceptions pass to the caller.
DibHandle DibReadFile(std::istream& file);

// Writes the DIB as a BMP file (information headers of 40 bytes only);
// stores the computed image size into the DIB's header when it is not run-
// length encoded. False for no block, another header size, or a DIB whose
// data would run beyond the block. A write the stream refuses raises
// std::ios_base::failure.
bool DibSaveFile(DibBlock* dib, std::ostream& file);

} // namespace velk
