/*
 * Builds bitmap bytes in memory from a layout description and records drawn images for comparison.
 * MakeDib writes the header, the colour masks or palette, and then the pixel rows, which come from
 * EncodeRows unless the layout brings raw bits. MakeBmp puts the 14-byte file header in front of
 * that result. ImageCapture works in the other direction, turning whatever it is asked to draw
 * into rows ordered from the top.
 */
#include "tests/raster/BmpFixtures.h"

#include <cstdlib>

namespace velk::test {

namespace {

// Low byte first, the byte order of the BMP format, whatever the host's own order is.
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}

// Packs s.values, given row by row from the top of the picture, into stored rows. The values must
// cover width times the absolute height; this is not checked.
std::vector<uint8_t> EncodeRows(const BmpLayout& s)
{
    const int height = std::abs(s.height);
    // Rows are padded to a multiple of four bytes. Three pixels of 24 bits are 72 bits: (72 + 31)
    // / 32 = 3 words, so 12 bytes with 3 of padding.
    const size_t rowBytes = size_t((s.bitCount * s.width + 31) / 32) * 4;
    std::vector<uint8_t> bits(rowBytes * height, 0);
    for (int y = 0; y < height; ++y) {
        // Stored row r holds picture row y: bottom-up unless height < 0.
        const int r = s.height < 0 ? y : height - 1 - y;
        uint8_t* row = bits.data() + rowBytes * r;
        for (int x = 0; x < s.width; ++x) {
            const uint32_t v = s.values[size_t(y) * s.width + x];
            switch (s.bitCount) {
            // The leftmost pixel takes the highest bit: x = 10 lands in byte 1, bit 5. The OR
            // relies on the buffer starting as zeros.
            case 1: row[x / 8] |= uint8_t((v & 1) << (7 - x % 8)); break;
            case 4: row[x / 2] |= uint8_t((v & 15) << (x % 2 ? 0 : 4)); break;
            case 8: row[x] = uint8_t(v); break;
            case 16: row[2 * x] = uint8_t(v); row[2 * x + 1] = uint8_t(v >> 8); break;
            case 24:
                row[3 * x] = uint8_t(v);
                row[3 * x + 1] = uint8_t(v >> 8);
                row[3 * x + 2] = uint8_t(v >> 16);
                break;
            case 32:
                for (int k = 0; k < 4; ++k)
                    row[4 * x + k] = uint8_t(v >> (8 * k));
                break;
            }
        }
    }
    return bits;
}

} // namespace

std::vector<uint8_t> MakeDib(const BmpLayout& s)
{
    // Raw bits are taken as they are, without row padding or a length check, so compressed data
    // can be supplied.
    const std::vector<uint8_t> bits = s.rawBits.empty() ? EncodeRows(s) : s.rawBits;
    std::vector<uint8_t> b;
    // The 12-byte header has 16-bit dimensions and no compression field, and its palette entries
    // are three bytes, without the reserved one.
    if (s.headerSize == 12) {
        Put32(b, 12);
        Put16(b, uint16_t(s.width));
        Put16(b, uint16_t(s.height));
        Put16(b, 1);
        Put16(b, uint16_t(s.bitCount));
        for (const RgbQuad& q : s.palette) {
            b.push_back(q.blue);
            b.push_back(q.green);
            b.push_back(q.red);
        }
    } else {
        Put32(b, s.headerSize);
        Put32(b, uint32_t(s.width));
        // A negative height keeps its sign as two's complement, which marks the rows as stored
        // from the top.
        Put32(b, uint32_t(s.height));
        Put16(b, 1);
        Put16(b, uint16_t(s.bitCount));
        Put32(b, s.compression);
        // Zero means the real length of the bits; another value is written unchanged, even if it
        // disagrees with them.
        Put32(b, s.sizeImage ? s.sizeImage : uint32_t(bits.size()));
        Put32(b, 2835);
        Put32(b, 2835);
        Put32(b, s.clrUsed);
        Put32(b, 0);
        if (s.headerSize > 40) {
            // Later header versions: the masks follow at byte 40, then the
            // rest of the header (alpha mask, colour space...) as zeros.
            for (uint32_t m : s.masks)
                Put32(b, s.compression == 3 ? m : 0);
            while (b.size() < s.headerSize)
                b.push_back(0);
        } else if (s.compression == 3) {
            // With a 40-byte header the masks lie after the header, before the palette, and are
            // not counted in the header size.
            for (uint32_t m : s.masks)
                Put32(b, m);
        }
        for (const RgbQuad& q : s.palette) {
            b.push_back(q.blue);
            b.push_back(q.green);
            b.push_back(q.red);
            b.push_back(q.reserved);
        }
    }
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

std::vector<uint8_t> MakeBmp(const BmpLayout& s)
{
    const std::vector<uint8_t> dib = MakeDib(s);
    const std::vector<uint8_t> bits = s.rawBits.empty() ? EncodeRows(s) : s.rawBits;
    std::vector<uint8_t> b;
    Put16(b, 0x4D42);
    Put32(b, uint32_t(14 + dib.size()));
    Put16(b, 0);
    Put16(b, 0);
    // Offset of the pixels from the start of the file. With a 40-byte header and two palette
    // entries it is 14 + 40 + 8 = 62.
    Put32(b, uint32_t(14 + dib.size() - bits.size()));
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

void ImageCapture::DrawImage(const Rect& dest, const ImageView& image, const Rect& source)
{
    Drawn d;
    d.dest = dest;
    d.source = source;
    d.width = image.width;
    d.height = image.height;
    d.bottomUp = image.bottomUp;
    d.stride = image.stride;
    // Only the address is kept here, and it is valid no longer than the caller's pixels; topDown
    // holds a copy.
    d.firstStored = image.pixels;
    d.topDown.resize(size_t(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        // In a bottom-up image of height 3, picture row 0 is stored row 2. The stride counts
        // elements of pixels, not bytes.
        const int stored = image.bottomUp ? image.height - 1 - y : y;
        for (int x = 0; x < image.width; ++x)
            d.topDown[size_t(y) * image.width + x] = image.pixels[size_t(stored) * image.stride + x];
    }
    images.push_back(std::move(d));
}

} // namespace velk::test
