/*
 * Turns a packed DIB or a BMP file image into top-down 32-bit pixels. DecodeBmpFile takes off the
 * file header and passes the rest to DecodeDib, which calls CheckDib before it reads a palette or
 * pixel. The loop for uncompressed rows indexes the input without further tests, so it depends on
 * that check. Run-length data has no length known ahead, so DecodeRle tests its own reads. Both
 * paths place their rows through PixelSink, and Channel widens bit-field colours to 8 bits.
 */
#include "raster/DibDecode.h"

#include <algorithm>
#include <bit>

namespace velk {

namespace {

// A bit-field mask turned into a shift and a scale to 8 bits.
struct Channel {
    // All three fields stay 0 for an empty mask, and Value then gives 0 for every word.
    uint32_t mask = 0;
    int shift = 0;
    uint32_t max = 0;

    explicit Channel(uint32_t m) : mask(m)
    {
        // countr_zero gives 32 for a zero mask, and shifting a 32-bit value by 32 is undefined, so
        // a zero mask is left alone. Mask 0x7C00 gives shift 10 and max 31.
        if (mask) {
            shift = std::countr_zero(mask);
            max = mask >> shift;
        }
    }
    uint32_t Value(uint32_t word) const
    {
        if (!max)
            return 0;
        // 64 bits wide because v * 255 can overflow 32 bits when a mask has more than 24 bits.
        // Adding max / 2 rounds to nearest: with max 31, v = 16 gives (4080 + 15) / 31 = 132, and
        // v = 31 gives 255.
        const uint64_t v = (word & mask) >> shift;
        return static_cast<uint32_t>((v * 255 + max / 2) / max);
    }
};

class PixelSink {
public:
    PixelSink(DecodedPicture& out, bool topDown) : m_out(out), m_topDown(topDown) {}
    // Row r in storage order.
    RasterPixel* Row(int64_t r)
    {
        // In a picture 5 rows high, stored row 0 of a bottom-up DIB lands in output row 4.
        const int64_t y = m_topDown ? r : m_out.height - 1 - r;
        return m_out.pixels.data() + size_t(y) * m_out.width;
    }

private:
    DecodedPicture& m_out;
    bool m_topDown;
};

// Moves a cursor (x, y) over the rows in storage order and reads the data in byte pairs: a
// non-zero first byte is a repeat count, a zero one starts an escape. Pixels that no command
// reaches keep the 0 DecodeDib filled in, and data that ends early still counts as decoded.
// CheckDib refuses top-down run-length DIBs, so the sink is fixed to bottom-up.
bool DecodeRle(const uint8_t* data, size_t size, const DibLayout& l, const std::vector<RasterPixel>& palette,
               DecodedPicture& out)
{
    const bool four = l.compression == 2;
    const int64_t w = out.width;
    const int64_t h = out.height;
    PixelSink sink(out, false);
    // Deltas and absolute runs can carry the cursor past the edges; such pixels are dropped here.
    // An index beyond a short colour table gives 0.
    auto put = [&](int64_t x, int64_t y, int index) {
        if (x >= 0 && x < w && y >= 0 && y < h)
            sink.Row(y)[x] = index < static_cast<int>(palette.size()) ? palette[index] : 0;
    };
    size_t p = 0;
    int64_t x = 0, y = 0;
    while (p + 1 < size && y < h) {
        const int count = data[p];
        const int value = data[p + 1];
        p += 2;
        if (count > 0) {
            // A run is cut at the right edge and does not wrap into the next row. In RLE4 the two
            // nibbles alternate, high one first: count 5 with value 0x12 gives 1, 2, 1, 2, 1.
            for (int k = 0; k < count && x < w; ++k, ++x)
                put(x, y, four ? ((k & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        if (value == 0) {           // end of line
            x = 0;
            ++y;
        } else if (value == 1) {    // end of bitmap
            break;
        } else if (value == 2) {    // delta
            if (p + 1 >= size)
                break;
            x += data[p];
            y += data[p + 1];
            p += 2;
        } else {                    // absolute run of value pixels
            const size_t bytes = four ? (size_t(value) + 1) / 2 : size_t(value);
            if (p + bytes > size)
                break;
            for (int k = 0; k < value; ++k, ++x) {
                const int index = four ? ((k & 1) ? data[p + k / 2] & 0x0F : data[p + k / 2] >> 4) : data[p + k];
                put(x, y, index);
            }
            // Absolute runs are padded to an even length, so 3 index bytes advance p by 4. The
            // length test above leaves out the pad byte, so a last run that lacks it is still
            // drawn.
            p += (bytes + 1) & ~size_t(1);
        }
    }
    return true;
}

} // namespace

// Fills in what the header says without judging it; CheckDib decides whether the dimensions, depth
// and compression are acceptable.
bool ReadDibLayout(const uint8_t* dib, size_t size, DibLayout& l)
{
    l = DibLayout();
    if (!dib || size < 4)
        return false;
    l.headerSize = ReadLe32(dib);
    l.infoHeader = l.headerSize >= kBmpInfoHeaderSize;
    if (l.infoHeader) {
        if (size < kBmpInfoHeaderSize || l.headerSize > size)
            return false;
        l.width = static_cast<int32_t>(ReadLe32(dib + 4));
        l.height = static_cast<int32_t>(ReadLe32(dib + 8));
        l.bitCount = ReadLe16(dib + 14);
        l.compression = ReadLe32(dib + 16);
        l.sizeImage = ReadLe32(dib + 20);
        l.colorsUsed = ReadLe32(dib + 32);
        l.entrySize = 4;
    } else {
        if (size < kBmpCoreHeaderSize || l.headerSize > size)
            return false;
        l.width = ReadLe16(dib + 4);
        l.height = ReadLe16(dib + 6);
        l.bitCount = ReadLe16(dib + 10);
        l.entrySize = 3;
    }
    // A colours-used value counts at every depth, so the table of a 24-bit DIB is also stepped
    // over when the pixel data is located. The cap keeps paletteBytes at 65535 * 4 = 262140 or
    // less.
    if (l.infoHeader && l.colorsUsed != 0)
        l.colorCount = static_cast<int>(std::min<uint32_t>(l.colorsUsed, 0xFFFF));
    else if (l.bitCount == 1)
        l.colorCount = 2;
    else if (l.bitCount == 4)
        l.colorCount = 16;
    else if (l.bitCount == 8)
        l.colorCount = 256;
    l.paletteBytes = static_cast<uint32_t>(l.colorCount * l.entrySize);

    if (l.infoHeader && l.compression == 3) {
        const uint8_t* masks = nullptr;
        // A 40-byte header has its masks behind it, while one of 52 bytes or more holds them
        // inside, so maskBytes stays 0 there. maskBytes is set even when the block is too short
        // for the masks; the table end then lies beyond the block and CheckDib refuses it.
        if (l.headerSize == kBmpInfoHeaderSize) {
            l.maskBytes = 12;
            if (size >= kBmpInfoHeaderSize + 12)
                masks = dib + kBmpInfoHeaderSize;
        } else if (l.headerSize >= 52) {
            masks = dib + 40;
        }
        if (masks) {
            l.redMask = ReadLe32(masks);
            l.greenMask = ReadLe32(masks + 4);
            l.blueMask = ReadLe32(masks + 8);
        }
    } else if (l.bitCount == 16) {
        l.redMask = 0x7C00;
        l.greenMask = 0x03E0;
        l.blueMask = 0x001F;
    } else if (l.bitCount == 32 || l.bitCount == 24) {
        l.redMask = 0x00FF0000;
        l.greenMask = 0x0000FF00;
        l.blueMask = 0x000000FF;
    }
    return true;
}

int64_t DibImageBytes(const DibLayout& l)
{
    const int64_t height = l.height < 0 ? -l.height : l.height;
    if (l.width < 0 || l.width > kMaxPictureSide || height > kMaxPictureSide || l.bitCount > 64)
        return -1;
    // Each row is rounded up to whole 32-bit words: 10 pixels at 24 bits are 240 bits, (240 + 31)
    // / 32 = 8 words, so 32 bytes.
    return ((l.bitCount * l.width + 31) / 32) * 4 * height;
}

namespace {

// Checks the header, the colour table and the pixel data against the bytes
// there are; gives the layout and where the pixel data begins.
bool CheckDib(const uint8_t* dib, size_t size, int64_t bitsOffset, DibLayout& l, size_t& bitsAt)
{
    if (!ReadDibLayout(dib, size, l))
        return false;
    const bool topDown = l.height < 0;
    const int64_t height = topDown ? -l.height : l.height;
    if (l.width <= 0 || height <= 0 || !PictureSizeAllowed(l.width, height))
        return false;
    switch (l.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return false;
    }
    const bool rle = l.compression == 1 || l.compression == 2;
    // Each run-length code goes with one depth. A bit-field header of 41 to 51 bytes is refused
    // because ReadDibLayout takes no masks from it.
    if (l.compression > 3 || (l.compression == 1 && l.bitCount != 8) || (l.compression == 2 && l.bitCount != 4) ||
        (l.compression == 3 && l.bitCount != 16 && l.bitCount != 32) || (l.compression == 3 && !l.infoHeader) ||
        (l.compression == 3 && l.headerSize > kBmpInfoHeaderSize && l.headerSize < 52) || (rle && topDown))
        return false;

    const uint64_t tableStart = uint64_t(l.headerSize) + l.maskBytes;
    const uint64_t tableEnd = tableStart + l.paletteBytes;
    if (tableEnd > size)
        return false;
    if (bitsOffset < 0)
        bitsOffset = static_cast<int64_t>(tableEnd);
    // A given offset may fall inside the declared colour table, but not inside the header or
    // masks. The upper bound also keeps size - bitsOffset below from wrapping round.
    if (uint64_t(bitsOffset) < tableStart || uint64_t(bitsOffset) > size)
        return false;
    const int64_t imageBytes = DibImageBytes(l);
    if (imageBytes < 0)
        return false;
    if (!rle && uint64_t(imageBytes) > size - uint64_t(bitsOffset))
        return false;
    bitsAt = size_t(bitsOffset);
    return true;
}

} // namespace

bool DibIsUsable(const uint8_t* dib, size_t size)
{
    DibLayout l;
    size_t bitsAt = 0;
    return CheckDib(dib, size, -1, l, bitsAt);
}

bool DecodeDib(const uint8_t* dib, size_t size, int64_t bitsOffset, DecodedPicture& out)
{
    // Cleared first, so a refused DIB leaves an empty picture and not the previous one.
    out = DecodedPicture();
    DibLayout l;
    size_t bitsAt = 0;
    if (!CheckDib(dib, size, bitsOffset, l, bitsAt))
        return false;
    const bool topDown = l.height < 0;
    const int64_t height = topDown ? -l.height : l.height;
    const bool rle = l.compression == 1 || l.compression == 2;
    const uint64_t tableStart = uint64_t(l.headerSize) + l.maskBytes;

    std::vector<RasterPixel> palette;
    if (l.bitCount <= 8) {
        // Entries the depth cannot index are not loaded: at 4 bits at most 16 are taken, even if
        // the header declares 256.
        const int used = std::min(l.colorCount, 1 << l.bitCount);
        palette.resize(size_t(used));
        for (int k = 0; k < used; ++k) {
            const uint8_t* e = dib + tableStart + size_t(k) * l.entrySize;
            palette[k] = MakeRasterPixel(e[2], e[1], e[0]);
        }
    }

    const uint8_t* bits = dib + bitsAt;
    const size_t available = size - bitsAt;
    const int64_t imageBytes = DibImageBytes(l);

    out.width = static_cast<int>(l.width);
    out.height = static_cast<int>(height);
    out.pixels.assign(size_t(out.width) * size_t(out.height), 0);

    if (rle) {
        size_t length = available;
        // The header's image size can shorten the data but not extend it past the block; 0 means
        // it was not given.
        if (l.sizeImage != 0 && l.sizeImage < length)
            length = l.sizeImage;
        return DecodeRle(bits, length, l, palette, out);
    }

    const size_t rowBytes = size_t(imageBytes / height);
    const Channel red(l.redMask), green(l.greenMask), blue(l.blueMask);
    const bool plain32 = l.bitCount == 32 && l.compression == 0;
    PixelSink sink(out, topDown);
    for (int64_t r = 0; r < height; ++r) {
        const uint8_t* src = bits + size_t(r) * rowBytes;
        RasterPixel* dst = sink.Row(r);
        for (int x = 0; x < out.width; ++x) {
            RasterPixel p = 0;
            switch (l.bitCount) {
            case 1: {
                // The leftmost pixel is in the top bit: pixel 10 is bit 5 of byte 1.
                const int index = (src[x >> 3] >> (7 - (x & 7))) & 1;
                p = index < static_cast<int>(palette.size()) ? palette[index] : 0;
                break;
            }
            case 4: {
                const int index = (x & 1) ? src[x >> 1] & 0x0F : src[x >> 1] >> 4;
                p = index < static_cast<int>(palette.size()) ? palette[index] : 0;
                break;
            }
            case 8: {
                const int index = src[x];
                p = index < static_cast<int>(palette.size()) ? palette[index] : 0;
                break;
            }
            case 16: {
                const uint32_t word = ReadLe16(src + 2 * x);
                p = MakeRasterPixel(red.Value(word), green.Value(word), blue.Value(word));
                break;
            }
            case 24:
                p = MakeRasterPixel(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
                break;
            case 32: {
                const uint32_t word = ReadLe32(src + 4 * x);
                // A plain 32-bit word already has the colours in RasterPixel order, so clearing
                // the fourth byte is enough.
                p = plain32 ? (word & 0x00FFFFFF)
                            : MakeRasterPixel(red.Value(word), green.Value(word), blue.Value(word));
                break;
            }
            }
            dst[x] = p;
        }
    }
    return true;
}

bool DecodeBmpFile(const uint8_t* data, size_t size, DecodedPicture& out)
{
    out = DecodedPicture();
    if (!data || size < kBmpFileHeaderSize + 4 || ReadLe16(data) != kBmpFileType)
        return false;
    const uint32_t offBits = ReadLe32(data + 10);
    int64_t bitsOffset = -1;
    if (offBits != 0) {
        if (offBits < kBmpFileHeaderSize)
            return false;
        // File offset 54 becomes DIB offset 40. An offset of 0 leaves -1, and CheckDib then works
        // out the position.
        bitsOffset = int64_t(offBits) - int64_t(kBmpFileHeaderSize);
    }
    return DecodeDib(data + kBmpFileHeaderSize, size - kBmpFileHeaderSize, bitsOffset, out);
}

} // namespace velk
