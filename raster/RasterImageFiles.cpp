// CRasterImage: BMP files and BMP file images in memory, bitmap handles,
// pixel depth conversions and the vector helpers of the colour conversion.
//
// A BMP that is read comes from outside: both readers check the headers, the
// colour table and the pixel rows against the bytes there are before they
// touch them, and leave the image empty for anything they cannot read.
#include "raster/RasterImage.h"

#include "raster/RasterSamplers.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace velk {

using namespace raster_detail;

namespace {

constexpr size_t kBmpHeadersSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;   // 54

// The single-precision pi truncated (not rounded) and its half.
constexpr float kPi = 3.1415925f;
constexpr float kHalfPi = 1.5707963f;

// Rounds a row up to a multiple of 4 bytes, as BMP rows require: 5 pixels of 3 bytes take 16 and 6
// pixels take 20. The 64-bit product keeps a large width from overflowing.
size_t PaddedStride(int64_t width, int bytesPerPixel)
{
    return size_t((width * bytesPerPixel + 3) & ~int64_t(3));
}

// Reads the fields one at a time because they are packed in the file: the 32-bit size sits at
// offset 2, where a struct copied whole could have padding. p must have 14 readable bytes.
void ReadFileHeader(const uint8_t* p, BitmapFileHeader& h)
{
    h.type = ReadLe16(p);
    h.size = ReadLe32(p + 2);
    h.reserved1 = ReadLe16(p + 6);
    h.reserved2 = ReadLe16(p + 8);
    h.offBits = ReadLe32(p + 10);
}

// p must have 40 readable bytes. Width and height are signed in the format, a negative height
// marking a top-down file, and PlanBmp turns negative values away.
void ReadInfoHeader(const uint8_t* p, BitmapInfoHeader& h)
{
    h.size = ReadLe32(p);
    h.width = static_cast<int32_t>(ReadLe32(p + 4));
    h.height = static_cast<int32_t>(ReadLe32(p + 8));
    h.planes = ReadLe16(p + 12);
    h.bitCount = ReadLe16(p + 14);
    h.compression = ReadLe32(p + 16);
    h.sizeImage = ReadLe32(p + 20);
    h.xPelsPerMeter = static_cast<int32_t>(ReadLe32(p + 24));
    h.yPelsPerMeter = static_cast<int32_t>(ReadLe32(p + 28));
    h.clrUsed = ReadLe32(p + 32);
    h.clrImportant = ReadLe32(p + 36);
}

// The counterpart of the two readers, with the same offsets; p needs room for all 54 bytes.
void WriteHeaders(uint8_t* p, const BitmapFileHeader& f, const BitmapInfoHeader& h)
{
    WriteLe16(p, f.type);
    WriteLe32(p + 2, f.size);
    WriteLe16(p + 6, f.reserved1);
    WriteLe16(p + 8, f.reserved2);
    WriteLe32(p + 10, f.offBits);
    uint8_t* q = p + kBmpFileHeaderSize;
    WriteLe32(q, h.size);
    WriteLe32(q + 4, static_cast<uint32_t>(h.width));
    WriteLe32(q + 8, static_cast<uint32_t>(h.height));
    WriteLe16(q + 12, h.planes);
    WriteLe16(q + 14, h.bitCount);
    WriteLe32(q + 16, h.compression);
    WriteLe32(q + 20, h.sizeImage);
    WriteLe32(q + 24, static_cast<uint32_t>(h.xPelsPerMeter));
    WriteLe32(q + 28, static_cast<uint32_t>(h.yPelsPerMeter));
    WriteLe32(q + 32, h.clrUsed);
    WriteLe32(q + 36, h.clrImportant);
}

// What the 54 header bytes of a BMP say about the rest; false for a file
// the readers do not take (a depth other than 8, 16, 24 or 32 bits, a
// top-down or compressed file, more than 256 colours, a size beyond the
// picture limits).
struct BmpPlan {
    BitmapFileHeader file;
    BitmapInfoHeader info;
    int bytesPerPixel = 0;
    // Distance in bytes between the starts of two rows, padding included.
    size_t stride = 0;
    int paletteEntries = 0;    // 8 bits only
    size_t dataSize = 0;
    size_t restSize = 0;       // colour table and pixel rows after the headers
};

// headers must point to 54 bytes. The result fixes how many more bytes are required, so both
// loaders can compare that with what they have before TakeBmp copies anything. For 10 x 4 pixels
// of 8 bits and 16 colours the stride is 12, dataSize 48 and restSize 64 + 48 = 112.
bool PlanBmp(const uint8_t* headers, BmpPlan& plan)
{
    ReadFileHeader(headers, plan.file);
    ReadInfoHeader(headers + kBmpFileHeaderSize, plan.info);
    const BitmapInfoHeader& h = plan.info;
    if (h.bitCount != 8 && h.bitCount != 16 && h.bitCount != 24 && h.bitCount != 32)
        return false;
    // The signs and limits are tested before any size is computed, since a negative height turned
    // into size_t would be a huge number.
    if (h.compression != 0 || h.width < 0 || h.height < 0 || !PictureSizeAllowed(h.width, h.height))
        return false;
    plan.bytesPerPixel = h.bitCount / 8;
    plan.stride = PaddedStride(h.width, plan.bytesPerPixel);
    if (h.bitCount == 8) {
        // The image's palette takes at most 256 entries, so a larger count is refused here and
        // TakeBmp can fill it without a test of its own.
        if (h.clrUsed > 256)
            return false;
        // In a BMP a colour count of 0 stands for the full table, which is 256 entries at 8 bits.
        plan.paletteEntries = h.clrUsed == 0 ? 256 : static_cast<int>(h.clrUsed);
    }
    plan.dataSize = plan.stride * size_t(h.height);
    plan.restSize = size_t(plan.paletteEntries) * 4 + plan.dataSize;
    // The image keeps its data size in 32 bits; a larger one would be cut short when stored.
    return plan.dataSize <= UINT32_MAX;
}

} // namespace

// Takes a planned BMP whose colour table and pixel rows are the rest bytes.
// The pixel buffer has already been freed.
static void TakeBmp(CRasterImage& img, const BmpPlan& plan, const uint8_t* rest)
{
    // At least one byte is requested so that a picture without pixels still gets a buffer to point
    // to. If the request fails the image stays empty, because the caller has already let go of the
    // old pixels.
    uint8_t* bits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(plan.dataSize, 1)));
    if (!bits)
        return;
    // Headers, depth, stride and palette have to be in place before ConvertTo32, which works out
    // the source layout from them.
    img.m_fileHeader = plan.file;
    img.m_infoHeader = plan.info;
    img.m_nBytesPerPixel = plan.bytesPerPixel;
    img.m_nStride = static_cast<int32_t>(plan.stride);
    if (plan.info.bitCount == 8) {
        img.m_nPaletteEntries = plan.paletteEntries;
        for (int i = 0; i < plan.paletteEntries; ++i) {
            const uint8_t* e = rest + size_t(i) * 4;
            // A colour table entry is stored as blue, green, red and a fourth byte, the order of
            // RgbQuad's fields.
            img.m_palette[i] = RgbQuad{e[0], e[1], e[2], e[3]};
        }
    }
    if (plan.dataSize)
        std::memcpy(bits, rest + size_t(plan.paletteEntries) * 4, plan.dataSize);
    img.m_pBits = bits;
    img.m_nDataSize = static_cast<uint32_t>(plan.dataSize);
    // Replaces the buffer just filled by one of 32-bit words and frees it. If that allocation
    // fails, the image remains in the depth of the file.
    img.ConvertTo32();
}

void CRasterImage::CopyFromImage(const CRasterImage* source)
{
    if (source)
        CopyFrom(*source);
}

// A null pointer leaves the old picture alone; any other input replaces it, and an unreadable one
// leaves the image empty. fileImage must not lie within this image's own pixels, since they are
// released before it is read.
void CRasterImage::LoadBmpMemory(const uint8_t* fileImage, size_t size)
{
    if (!fileImage)
        return;
    ReleasePixels(m_pBits, m_nDataSize);
    m_pBits = nullptr;
    m_nDataSize = 0;
    BmpPlan plan;
    // The order matters: the first test makes sure the headers can be read and that the
    // subtraction in the last one cannot wrap below 0. Bytes beyond restSize are ignored.
    if (size < kBmpHeadersSize || !PlanBmp(fileImage, plan) || size - kBmpHeadersSize < plan.restSize)
        return;
    TakeBmp(*this, plan, fileImage + kBmpHeadersSize);
}

// The old picture survives when the file cannot be opened. Once it is open the pixels are
// released, and a failure after that leaves the image empty.
void CRasterImage::LoadBmpFile(const char* path)
{
    if (!path)
        return;
    // Closes the file on every return below; a unique_ptr does not call its deleter for a null
    // pointer.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "rb"), &std::fclose);
    if (!file)
        return;
    ReleasePixels(m_pBits, m_nDataSize);
    m_pBits = nullptr;
    m_nDataSize = 0;
    uint8_t headers[kBmpHeadersSize];
    BmpPlan plan;
    // The headers are read on their own because the size of the rest is known only after PlanBmp
    // has accepted them.
    if (std::fread(headers, 1, sizeof headers, file.get()) != sizeof headers || !PlanBmp(headers, plan))
        return;
    std::vector<uint8_t> rest;
    try {
        // The size comes from the file's headers and can be large even when the file is short, so
        // running out of memory is treated like an unreadable file.
        rest.resize(plan.restSize);
    } catch (const std::bad_alloc&) {
        return;
    }
    // A file that ends before its last row is rejected whole; no partial picture is kept.
    if (std::fread(rest.data(), 1, rest.size(), file.get()) != rest.size())
        return;
    TakeBmp(*this, plan, rest.data());
}

// The size of a 24-bit file whatever the current depth, since a save writes that depth. For 5 x 2
// pixels it is 54 + 2 * 16 = 86 bytes; without pixels it is 0.
size_t CRasterImage::SavedBmpSize() const
{
    if (!m_pBits)
        return 0;
    return kBmpHeadersSize + PaddedStride(m_infoHeader.width, 3) * size_t(m_infoHeader.height);
}

namespace {

// The 24-bit rows of a save, written one after the other by sink(bytes, n).
// The fourth bytes of the 32-bit words are cleared as the round trip through
// 24 bits clears them. The padding at the end of each row is 0.
template <typename Sink>
void Emit24BitRows(uint8_t* bits, int width, int height, int stride, Sink&& sink)
{
    const size_t outStride = PaddedStride(width, 3);
    // One buffer serves all rows. The loop writes only the pixel bytes, so the padding keeps the 0
    // it gets here.
    std::vector<uint8_t> row(outStride, 0);
    for (int y = 0; y < height; ++y) {
        uint8_t* src = bits + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint8_t* p = src + size_t(x) * 4;
            row[size_t(x) * 3] = p[0];
            row[size_t(x) * 3 + 1] = p[1];
            row[size_t(x) * 3 + 2] = p[2];
            p[3] = 0;
        }
        // A sink returns false to stop the output, for example when the disk is full.
        if (!sink(row.data(), outStride))
            return;
    }
}

} // namespace

// A save writes the image as ConvertTo24 would hold it and then leaves it as
// ConvertTo32 makes it again, without building the 24-bit buffer.
static void SaveBmp(CRasterImage& img, const std::function<bool(const uint8_t*, size_t)>& sink)
{
    // The rows are read as 32-bit words, so another depth is converted first. That can leave the
    // image empty or, when memory runs out, in its old depth, hence the second test below.
    if (img.m_nBytesPerPixel != 4)
        img.ConvertTo32();
    if (!img.m_pBits || img.m_nBytesPerPixel != 4)
        return;
    const int width = img.m_infoHeader.width;
    const int height = img.m_infoHeader.height;
    // The 24-bit values go into copies of the headers, because the image itself keeps its 32-bit
    // pixels.
    BitmapFileHeader file = img.m_fileHeader;
    BitmapInfoHeader info = img.m_infoHeader;
    const size_t dataSize24 = PaddedStride(width, 3) * size_t(height);
    info.bitCount = 24;
    file.size = static_cast<uint32_t>(dataSize24 + kBmpHeadersSize);
    file.offBits = kBmpHeadersSize;
    uint8_t headers[kBmpHeadersSize];
    WriteHeaders(headers, file, info);
    if (sink(headers, sizeof headers))
        Emit24BitRows(img.m_pBits, width, height, img.m_nStride, sink);
    // As after ConvertTo24 and ConvertTo32.
    img.m_infoHeader.bitCount = 32;
    // The size and offset fields describe a file holding the buffer as it now is, as TakeDepth
    // sets them after a conversion.
    img.m_fileHeader.size = img.m_nDataSize + 54;
    img.m_fileHeader.offBits = 54;
}

// Does nothing without a path or pixels. An existing file is emptied when it is opened for
// writing, before the first row is produced.
void CRasterImage::SaveBmpFile(const char* path)
{
    if (!path || !m_pBits)
        return;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path, "wb"), &std::fclose);
    if (!file) {
        // Nothing is written; the image still ends as a save leaves it.
        SaveBmp(*this, [](const uint8_t*, size_t) { return false; });
        return;
    }
    // Comparing the count turns a short write into false, which ends the save at that point.
    SaveBmp(*this, [&](const uint8_t* p, size_t n) { return std::fwrite(p, 1, n, file.get()) == n; });
}

// out must offer SavedBmpSize() bytes; with fewer nothing is written and the image is not touched.
// The size depends on width and height alone, so a conversion inside SaveBmp does not change it.
void CRasterImage::SaveBmpMemory(uint8_t* out, size_t size)
{
    if (!out || !m_pBits || size < SavedBmpSize())
        return;
    SaveBmp(*this, [&](const uint8_t* p, size_t n) {
        if (n) {
            // out is captured by reference, so it moves along behind the headers and then behind
            // each row.
            std::memcpy(out, p, n);
            out += n;
        }
        return true;
    });
}

// A null bitmap leaves the image unchanged. Otherwise the old pixels go first, and a depth of 8
// bits or less, or a size beyond the limits, ends with an empty image.
void CRasterImage::LoadFromBitmap(const QImage& bitmap)
{
    if (bitmap.isNull())
        return;
    ReleasePixels(m_pBits, m_nDataSize);
    m_pBits = nullptr;
    m_nDataSize = 0;
    const int depth = bitmap.depth();
    if (depth <= 8 || !PictureSizeAllowed(bitmap.width(), bitmap.height()))
        return;
    QImage image;
    // The three formats have the memory layouts ConvertTo32 reads: five bits per channel with red
    // on top, bytes in the order blue, green, red, and 32-bit words.
    switch (depth) {
    case 16: image = bitmap.convertToFormat(QImage::Format_RGB555); break;
    case 24: image = bitmap.convertToFormat(QImage::Format_BGR888); break;
    default: image = bitmap.convertToFormat(QImage::Format_RGB32); break;
    }
    const int width = image.width();
    const int height = image.height();
    // The rows are copied with QImage's own padding, so its line length becomes the stride and
    // ConvertTo32 skips the extra bytes.
    const int bytesPerRow = static_cast<int>(image.bytesPerLine());
    const size_t dataSize = size_t(bytesPerRow) * size_t(height);
    uint8_t* bits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(dataSize, 1)));
    if (!bits)
        return;
    if (dataSize)
        std::memcpy(bits, image.constBits(), dataSize);
    m_pBits = bits;
    m_nDataSize = static_cast<uint32_t>(dataSize);
    m_nBytesPerPixel = image.depth() / 8;
    m_nStride = bytesPerRow;
    m_fileHeader = BitmapFileHeader();
    m_fileHeader.type = kBmpFileType;
    m_fileHeader.size = m_nDataSize + 54;
    m_fileHeader.offBits = 54;
    m_infoHeader = BitmapInfoHeader();
    m_infoHeader.size = kBmpInfoHeaderSize;
    m_infoHeader.width = width;
    m_infoHeader.height = height;
    m_infoHeader.planes = 1;
    m_infoHeader.bitCount = static_cast<uint16_t>(image.depth());
    // The conversion has to come first, because FlipVertical works on 32-bit pixels only. The flip
    // is needed because a QImage starts with the top row while this buffer starts with the bottom
    // one.
    ConvertTo32();
    FlipVertical();
}

// Writes the picture to *out only if that is still a null QImage, so an existing picture is not
// replaced. Depths other than 2, 3 and 4 bytes also leave it null.
void CRasterImage::CreateBitmapHandle(QImage* out) const
{
    if (!out || !m_pBits || !out->isNull())
        return;
    QImage::Format format;
    switch (m_nBytesPerPixel) {
    case 2: format = QImage::Format_RGB555; break;
    case 3: format = QImage::Format_BGR888; break;
    case 4: format = QImage::Format_RGB32; break;
    default: return;
    }
    const int width = m_infoHeader.width;
    const int height = m_infoHeader.height;
    QImage image(width, height, format);
    if (image.isNull())
        return;
    // Copies the pixels without padding, as the two buffers may have different strides. The source
    // row counts down from the top of the picture, which is the last row of the buffer.
    const size_t rowBytes = size_t(width) * m_nBytesPerPixel;
    for (int y = 0; y < height; ++y)
        std::memcpy(image.scanLine(y), m_pBits + size_t(height - 1 - y) * m_nStride, rowBytes);
    *out = std::move(image);
}

// Makes bits, of the given depth, the image's buffer, with the headers of a
// file holding it.
static void TakeDepth(CRasterImage& img, uint8_t* bits, size_t stride, int bytesPerPixel, size_t dataSize)
{
    // The old buffer is released together with its old size, so this must come before both members
    // are overwritten. From here on the image owns bits.
    ReleasePixels(img.m_pBits, img.m_nDataSize);
    img.m_pBits = bits;
    img.m_nStride = static_cast<int32_t>(stride);
    img.m_nBytesPerPixel = bytesPerPixel;
    img.m_nDataSize = static_cast<uint32_t>(dataSize);
    img.m_fileHeader.size = img.m_nDataSize + 54;
    img.m_fileHeader.offBits = 54;
    img.m_infoHeader.bitCount = static_cast<uint16_t>(bytesPerPixel * 8);
}

// Rebuilds the pixels as 32-bit words without row padding. It also runs for an image that has 32
// bits already, which then gets a fresh buffer. A depth or layout that cannot be read empties the
// image, while a failed allocation leaves it as it was.
void CRasterImage::ConvertTo32()
{
    if (!m_pBits)
        return;
    const int bpp = m_nBytesPerPixel;
    if (bpp != 1 && bpp != 2 && bpp != 3 && bpp != 4) {
        // No pixel of such a depth can be read: the image is left empty.
        ReleasePixels(m_pBits, m_nDataSize);
        m_pBits = nullptr;
        m_nDataSize = 0;
        return;
    }
    const int width = m_infoHeader.width;
    const int height = m_infoHeader.height;
    const size_t newStride = size_t(width) * 4;
    const size_t dataSize = newStride * size_t(height);
    // The stride must cover a row of pixels and all rows must lie within the data. Otherwise the
    // loops below would read past the buffer.
    if (size_t(m_nStride) < size_t(width) * bpp || size_t(m_nStride) * size_t(height) > m_nDataSize) {
        ReleasePixels(m_pBits, m_nDataSize);
        m_pBits = nullptr;
        m_nDataSize = 0;
        return;
    }
    uint8_t* bits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(dataSize, 1)));
    if (!bits)
        return;
    const int entries = std::clamp(m_nPaletteEntries, 0, 256);
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = m_pBits + size_t(y) * m_nStride;
        uint8_t* dst = bits + size_t(y) * newStride;
        for (int x = 0; x < width; ++x) {
            uint32_t v = 0;
            switch (bpp) {
            case 1: {
                const int index = src[x];
                // An index beyond the colour table gives black, the 0 that v starts with.
                if (index < entries) {
                    const RgbQuad& e = m_palette[index];
                    v = MakeRasterPixel(e.red, e.green, e.blue);
                }
                break;
            }
            case 2: {
                // Red is in bits 10 to 14, green in 5 to 9 and blue in 0 to 4; the top bit is
                // ignored. Scaling repeats the upper bits below: 31 becomes 248 | 7 = 255 and 16
                // becomes 128 | 4 = 132.
                const uint32_t w = ReadLe16(src + size_t(x) * 2);
                // Each 5-bit value scaled to the full byte range.
                const auto scale = [](uint32_t c) { return (c << 3) | (c >> 2); };
                v = (scale((w >> 10) & 31) << 16) | (scale((w >> 5) & 31) << 8) | scale(w & 31);
                break;
            }
            case 3: {
                const uint8_t* p = src + size_t(x) * 3;
                v = MakeRasterPixel(p[2], p[1], p[0]);
                break;
            }
            // A 32-bit source is copied as it is, fourth byte included, whereas the other depths
            // give a fourth byte of 0.
            default: v = LoadWord(src + size_t(x) * 4); break;
            }
            StoreWord(dst + size_t(x) * 4, v);
        }
    }
    TakeDepth(*this, bits, newStride, 4, dataSize);
}

// Works from 32 bits only and drops the fourth byte of each pixel. The picture filters need 32-bit
// pixels, so they do nothing until ConvertTo32 has run again.
void CRasterImage::ConvertTo24()
{
    if (!m_pBits || m_nBytesPerPixel != 4)
        return;
    const int width = m_infoHeader.width;
    const int height = m_infoHeader.height;
    const size_t newStride = PaddedStride(width, 3);
    const size_t dataSize = newStride * size_t(height);
    // The buffer starts zeroed, so the padding at the end of each row is 0.
    uint8_t* bits = static_cast<uint8_t*>(std::calloc(std::max<size_t>(dataSize, 1), 1));
    if (!bits)
        return;
    for (int y = 0; y < height; ++y) {
        const uint8_t* src = m_pBits + size_t(y) * m_nStride;
        uint8_t* dst = bits + size_t(y) * newStride;
        for (int x = 0; x < width; ++x)
            std::memcpy(dst + size_t(x) * 3, src + size_t(x) * 4, 3);
    }
    TakeDepth(*this, bits, newStride, 3, dataSize);
}

// The angle of (x, y) in radians, from just above -pi to pi, put together from atan by quadrant. A
// zero x is handled first to avoid the division, so (0, 0) gives half pi.
float CRasterImage::VectorAngle(float x, float y)
{
    if (x == 0)
        return y >= 0 ? kHalfPi : -kHalfPi;
    if (y == 0 && x < 0)
        return kPi;
    if (x > 0)
        return std::atan(y / x);
    // atan covers only the right half plane, so the left half is shifted by pi: (-1, 1) gives pi -
    // atan(1), three quarters of pi, and (-1, -1) in the last line gives minus three quarters of
    // pi.
    if (y >= 0)
        return kPi - std::atan(-y / x);
    return std::atan(y / x) - kPi;
}

float CRasterImage::VectorLength(float x, float y, float z)
{
    return std::sqrt(x * x + y * y + z * z);
}

} // namespace velk
