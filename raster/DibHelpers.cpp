/*
 * Answers questions about a packed DIB held in one block, draws it, and moves it between BMP
 * streams and memory. The helpers keep no state: each reads the layout from the header again
 * through ReadDibLayout, so a changed header takes effect at the next call. Reading a layout
 * proves only that the header fits, so those that go on to the colour table or the pixel bits
 * compare the positions with the block first. DibPaint and DibReadFile leave the full check to
 * DibDecode.
 */
#include "raster/DibHelpers.h"

#include "raster/DibDecode.h"
#include "raster/RasterTypes.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace velk {

namespace {

bool Layout(const DibBlock& dib, DibLayout& l) { return ReadDibLayout(dib.data(), dib.size(), l); }

// Where the pixel bits begin: header, the masks after a 40-byte header of a
// bit-field DIB, colour table.
uint64_t BitsOffset(const DibLayout& l) { return uint64_t(l.headerSize) + l.maskBytes + l.paletteBytes; }

// Source ranges of the destination cells along one axis when n source
// pixels shrink to m cells (m < n): cell d covers [d * n / m, (d + 1) * n / m).
int CellStart(int d, int n, int m) { return static_cast<int>(int64_t(d) * n / m); }

} // namespace

// Taken from the header alone, so a count comes back even when the table itself would not fit in
// the block.
uint32_t DibColorCount(const DibBlock& dib)
{
    DibLayout l;
    return Layout(dib, l) ? static_cast<uint32_t>(l.colorCount) : 0;
}

uint32_t DibPaletteBytes(const DibBlock& dib)
{
    DibLayout l;
    return Layout(dib, l) ? l.paletteBytes : 0;
}

uint32_t DibGetWidth(const DibBlock& dib)
{
    DibLayout l;
    return Layout(dib, l) ? static_cast<uint32_t>(l.width) : 0;
}

uint32_t DibGetHeight(const DibBlock& dib)
{
    DibLayout l;
    if (!Layout(dib, l))
        return 0;
    // The height is held in 64 bits, so negating the lowest 32-bit value is exact.
    return static_cast<uint32_t>(l.height < 0 ? -l.height : l.height);
}

const uint8_t* DibFindBits(const DibBlock& dib)
{
    DibLayout l;
    if (!Layout(dib, l))
        return nullptr;
    const uint64_t offset = BitsOffset(l);
    // Tests where the bits begin, not how many follow; DibIsValid covers the pixel data as well.
    if (offset > dib.size())
        return nullptr;
    return dib.data() + offset;
}

bool DibIsValid(const DibBlock& dib) { return DibIsUsable(dib.data(), dib.size()); }

int DibPaint(Canvas& dc, const Rect* dest, const DibBlock* dib, const Rect* src, const DibPalette* palette)
{
    (void)palette;
    if (!dib || !dest || !src)
        return 0;
    DibLayout l;
    DecodedPicture picture;
    try {
        // The layout is read here as well because a DecodedPicture does not tell which way the
        // rows were stored, and srcTop below depends on it.
        if (!Layout(*dib, l) || !DecodeDib(dib->data(), dib->size(), -1, picture))
            return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    const int destWidth = dest->right - dest->left;
    const int destHeight = dest->bottom - dest->top;
    const int srcWidth = std::min(src->right - src->left, picture.width);
    const int srcHeight = std::min(src->bottom - src->top, picture.height);
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return 0;

    // The source rectangle begins at the DIB's origin: for a bottom-up DIB
    // that is its bottom-left corner.
    const bool topDown = l.height < 0;
    // Decoded rows are top-down, so the bottom-left origin of a bottom-up DIB means the last rows:
    // with height 100 and srcHeight 30, drawing starts at row 70.
    const int srcTop = topDown ? 0 : picture.height - srcHeight;

    // Black on white: where the picture shrinks, the pixels that fall into
    // one destination pixel are combined by AND.
    const int cellsX = std::min(destWidth, srcWidth);
    // Each axis is reduced here only if it shrinks. If it grows, every cell is one source pixel
    // and DrawImage does the stretching.
    const int cellsY = std::min(destHeight, srcHeight);
    std::vector<RasterPixel> cells;
    try {
        cells.resize(size_t(cellsX) * size_t(cellsY));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    for (int cy = 0; cy < cellsY; ++cy) {
        // With 10 source rows and 4 cells the starts are 0, 2, 5, 7 and the end is 10. Each cell
        // ends where the next begins, so no row is skipped or used twice, and none is empty
        // because there are never more cells than rows.
        const int y0 = CellStart(cy, srcHeight, cellsY);
        const int y1 = CellStart(cy + 1, srcHeight, cellsY);
        for (int cx = 0; cx < cellsX; ++cx) {
            const int x0 = CellStart(cx, srcWidth, cellsX);
            const int x1 = CellStart(cx + 1, srcWidth, cellsX);
            // All colour bits set is the neutral start for AND: one black pixel in the cell makes
            // it black, and a cell of white pixels stays white.
            RasterPixel v = 0x00FFFFFF;
            for (int y = y0; y < y1; ++y) {
                const RasterPixel* row = picture.pixels.data() + size_t(srcTop + y) * picture.width;
                for (int x = x0; x < x1; ++x)
                    v &= row[x];
            }
            cells[size_t(cy) * cellsX + cx] = v;
        }
    }

    ImageView view;
    view.width = cellsX;
    view.height = cellsY;
    // The view only points into cells, so cells must live until DrawImage returns.
    view.pixels = cells.data();
    view.stride = cellsX;
    view.bottomUp = false;
    dc.DrawImage(Rect(dest->left, dest->top, dest->right, dest->bottom), view, Rect(0, 0, cellsX, cellsY));
    // Counts source rows, not the rows covered in dest.
    return srcHeight;
}

bool DibCreatePalette(const DibBlock* dib, DibPalette* palette)
{
    if (!dib || !palette)
        return false;
    DibLayout l;
    if (!Layout(*dib, l) || l.colorCount == 0)
        return false;
    const uint64_t tableStart = uint64_t(l.headerSize) + l.maskBytes;
    // Only the table has to fit in the block; the pixel data plays no part here.
    if (tableStart + l.paletteBytes > dib->size())
        return false;
    // Built aside and moved over at the end, so a refused DIB leaves the caller's palette as it
    // was.
    DibPalette made;
    made.version = 0x300;
    made.entries.resize(size_t(l.colorCount));
    for (int i = 0; i < l.colorCount; ++i) {
        const uint8_t* e = dib->data() + tableStart + size_t(i) * l.entrySize;
        // The table stores blue, green, red, so the bytes are taken in reverse.
        made.entries[i] = DibPaletteEntry{e[2], e[1], e[0], 0};
    }
    *palette = std::move(made);
    return true;
}

DibHandle CopyGlobalHandle(const DibBlock* dib)
{
    if (!dib)
        return nullptr;
    try {
        return std::make_unique<DibBlock>(*dib);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

DibHandle DibReadFile(std::istream& file)
{
    // The length from here to the end.
    const std::streampos start = file.tellg();
    if (start == std::streampos(-1))
        return nullptr;
    file.seekg(0, std::ios::end);
    const std::streampos end = file.tellg();
    // Goes back before the checks, so that reading starts at the caller's position and not at the
    // end.
    file.seekg(start);
    if (end == std::streampos(-1) || !file)
        return nullptr;
    const int64_t length = static_cast<int64_t>(end - start);

    uint8_t fileHeader[kBmpFileHeaderSize];
    file.read(reinterpret_cast<char*>(fileHeader), kBmpFileHeaderSize);
    // Also guards the subtraction below: a stream with fewer than 14 bytes left returns here,
    // before rest could become negative.
    if (file.gcount() < static_cast<std::streamsize>(kBmpFileHeaderSize) || ReadLe16(fileHeader) != kBmpFileType)
        return nullptr;
    if (length > kMaxPictureFileBytes)
        return nullptr;

    DibHandle block;
    try {
        // Sized for the whole file and zero-filled, so after the DIB is read to the front, 14 zero
        // bytes remain at the end.
        block = std::make_unique<DibBlock>(size_t(length), 0);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    const std::streamsize rest = static_cast<std::streamsize>(length - int64_t(kBmpFileHeaderSize));
    file.read(reinterpret_cast<char*>(block->data()), rest);
    if (file.gcount() < rest)
        return nullptr;
    // The DIB itself is the first length - 14 bytes of the block.
    if (!DibIsUsable(block->data(), size_t(rest)))
        return nullptr;
    return block;
}

bool DibSaveFile(DibBlock* dib, std::ostream& file)
{
    if (!dib)
        return false;
    DibLayout l;
    if (!Layout(*dib, l) || l.headerSize != kBmpInfoHeaderSize)
        return false;

    uint64_t imageSize = 0;
    if (l.compression == 1 || l.compression == 2) {
        // The length of run-length data does not follow from the dimensions, so the header's own
        // value is used.
        imageSize = l.sizeImage;
    } else {
        const int64_t computed = DibImageBytes(l);
        if (computed < 0 || computed > INT32_MAX)
            return false;
        imageSize = uint64_t(computed);
    }
    const uint64_t dataSize = BitsOffset(l) + imageSize;
    // Only dataSize bytes are written, so spare bytes at the end of a block from DibReadFile stay
    // out of the file.
    if (dataSize > dib->size())
        return false;
    // Changes the caller's DIB, at the image size field, and only after all the checks have
    // passed.
    if (l.compression != 1 && l.compression != 2)
        WriteLe32(dib->data() + 20, static_cast<uint32_t>(imageSize));

    uint8_t fileHeader[kBmpFileHeaderSize] = {};
    WriteLe16(fileHeader, kBmpFileType);
    // A 10 x 5 DIB at 24 bits has 40 + 5 * 32 = 200 bytes, which gives file size 214 and pixel
    // offset 54.
    WriteLe32(fileHeader + 2, static_cast<uint32_t>(dataSize + kBmpFileHeaderSize));
    WriteLe32(fileHeader + 10, static_cast<uint32_t>(kBmpFileHeaderSize + BitsOffset(l)));

    file.write(reinterpret_cast<const char*>(fileHeader), kBmpFileHeaderSize);
    file.write(reinterpret_cast<const char*>(dib->data()), static_cast<std::streamsize>(dataSize));
    if (!file)
        throw std::ios_base::failure("writing the bitmap file failed");
    return true;
}

} // namespace velk
