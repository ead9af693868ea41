#include "raster/RasterImage.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace velk {

namespace {

uint32_t LoadWord(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

void StoreWord(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

// Fixed-point cube with 8 fraction bits: 0 for t <= 0.
constexpr int Cube(int t) { return t <= 0 ? 0 : (((t * t) >> 8) * t) >> 8; }

// The cubic B-spline kernel in fixed point (8 fraction bits); the division
// truncates toward zero.
constexpr int BSpline(int t)
{
    return (256 * (Cube(t + 512) - 4 * Cube(t + 256) - 4 * Cube(t - 256)) + 1536 * Cube(t)) / 1536;
}

// Kernel weights of the four neighbours (offsets -1, 0, 1, 2) for every
// fraction 0..255.
struct BSplineTable {
    std::array<std::array<int, 4>, 256> w{};
    constexpr BSplineTable()
    {
        for (int a = 0; a < 256; ++a)
            for (int n = 0; n < 4; ++n)
                w[a][n] = BSpline(256 * (n - 1) - a);
    }
};
constexpr BSplineTable kBSpline;

// The weights are never negative and the 16 products of one position sum to
// at most 252 (242 to 252 over all fractions). A channel sum is therefore at
// most 255 * 252 < 2^16, so blue and red can be summed side by side in one
// 32-bit word without a carry from one into the other; the same bound holds
// for the bilinear weights, whose truncated sum is at most 256 (255 * 256 <
// 2^16).
static_assert(BSpline(0) == 170 && BSpline(-256) == 42 && BSpline(256) == 42 && BSpline(512) == 0);

constexpr uint32_t kBlueRed = 0x00FF00FF;
constexpr uint32_t kGreen = 0x0000FF00;

} // namespace

struct CRasterImage::ResampleGeometry {
    int width = 0;        // source
    int height = 0;
    int newWidth = 0;
    int newHeight = 0;
    int newStride = 0;
    int64_t stepX = 0;
    int64_t stepY = 0;
    uint8_t* bits = nullptr;
    size_t dataSize = 0;
};

CRasterImage::CRasterImage() = default;

CRasterImage::~CRasterImage()
{
    std::free(m_pBits);
    m_pBits = nullptr;
    FreeEffects();
}

void CRasterImage::FreeEffects()
{
    std::free(m_pFireIntensity);
    m_pFireIntensity = nullptr;
    std::free(m_pWaterHeightA);
    m_pWaterHeightA = nullptr;
    std::free(m_pWaterHeightB);
    m_pWaterHeightB = nullptr;
    std::free(m_pNoiseTable);
    m_pNoiseTable = nullptr;
    delete m_pFireBackground;
    m_pFireBackground = nullptr;
    delete m_pWaterBackground;
    m_pWaterBackground = nullptr;
    delete m_pNoiseBackground;
    m_pNoiseBackground = nullptr;
}

CRasterImage::CRasterImage(const CRasterImage& other) : CRasterImage()
{
    *this = other;
}

CRasterImage& CRasterImage::operator=(const CRasterImage& other)
{
    if (this == &other)
        return *this;
    if (other.m_pBits) {
        CopyFrom(other);
    } else {
        std::free(m_pBits);
        m_pBits = nullptr;
        m_nDataSize = 0;
        m_fileHeader = other.m_fileHeader;
        m_infoHeader = other.m_infoHeader;
        m_nStride = other.m_nStride;
        m_nBytesPerPixel = other.m_nBytesPerPixel;
        m_nPaletteEntries = other.m_nPaletteEntries;
        std::copy(std::begin(other.m_palette), std::end(other.m_palette), std::begin(m_palette));
        m_interpolation = other.m_interpolation;
    }
    m_hsiMode = other.m_hsiMode;
    return *this;
}

CRasterImage::CRasterImage(CRasterImage&& other) noexcept : CRasterImage()
{
    MoveFrom(other);
}

CRasterImage& CRasterImage::operator=(CRasterImage&& other) noexcept
{
    if (this != &other) {
        std::free(m_pBits);
        m_pBits = nullptr;
        FreeEffects();
        MoveFrom(other);
    }
    return *this;
}

void CRasterImage::MoveFrom(CRasterImage& o) noexcept
{
    m_fileHeader = o.m_fileHeader;
    m_infoHeader = o.m_infoHeader;
    m_nPaletteEntries = o.m_nPaletteEntries;
    std::copy(std::begin(o.m_palette), std::end(o.m_palette), std::begin(m_palette));
    m_nStride = o.m_nStride;
    m_nBytesPerPixel = o.m_nBytesPerPixel;
    m_nDataSize = std::exchange(o.m_nDataSize, 0);
    m_pBits = std::exchange(o.m_pBits, nullptr);
    m_interpolation = o.m_interpolation;
    m_hsiMode = o.m_hsiMode;
    std::copy(std::begin(o.m_firePalette), std::end(o.m_firePalette), std::begin(m_firePalette));
    m_pFireIntensity = std::exchange(o.m_pFireIntensity, nullptr);
    m_pFireBackground = std::exchange(o.m_pFireBackground, nullptr);
    m_pWaterHeightA = std::exchange(o.m_pWaterHeightA, nullptr);
    m_pWaterHeightB = std::exchange(o.m_pWaterHeightB, nullptr);
    m_nWaterPage = o.m_nWaterPage;
    m_nWaterDamping = o.m_nWaterDamping;
    m_nWaterRefraction = o.m_nWaterRefraction;
    m_pWaterBackground = std::exchange(o.m_pWaterBackground, nullptr);
    m_pNoiseTable = std::exchange(o.m_pNoiseTable, nullptr);
    m_pNoiseBackground = std::exchange(o.m_pNoiseBackground, nullptr);
}

void CRasterImage::Create(int width, int height)
{
    std::free(m_pBits);
    m_pBits = nullptr;

    m_nBytesPerPixel = 4;
    m_infoHeader = BitmapInfoHeader();
    m_infoHeader.size = kBmpInfoHeaderSize;
    m_infoHeader.width = std::max(width, 0);
    m_infoHeader.height = std::max(height, 0);
    m_infoHeader.planes = 1;
    m_infoHeader.bitCount = static_cast<uint16_t>(m_nBytesPerPixel * 8);
    m_nPaletteEntries = 0;

    // A size the 32-bit fields cannot describe is treated as an allocation
    // that failed: the image stays empty.
    const int64_t stride = int64_t(m_infoHeader.width) * 4;
    const int64_t dataSize = stride * m_infoHeader.height;
    if (stride > INT32_MAX || dataSize > INT32_MAX) {
        m_infoHeader.width = m_infoHeader.height = 0;
        m_nStride = 0;
        m_nDataSize = 0;
    } else {
        m_nStride = static_cast<int32_t>(stride);
        m_nDataSize = static_cast<uint32_t>(dataSize);
        // A zero-sized image still gets a buffer, so that it counts as created.
        m_pBits = static_cast<uint8_t*>(std::malloc(std::max<size_t>(m_nDataSize, 1)));
        if (!m_pBits) {
            m_infoHeader.width = m_infoHeader.height = 0;
            m_nStride = 0;
            m_nDataSize = 0;
        }
    }

    m_fileHeader = BitmapFileHeader();
    m_fileHeader.type = kBmpFileType;
    m_fileHeader.size = m_nDataSize + 54;
    m_fileHeader.offBits = 54;
}

int CRasterImage::CopyFrom(const CRasterImage& source)
{
    if (!source.m_pBits)
        return 0;
    if (&source == this)
        return static_cast<int>(m_nDataSize);
    // The new buffer is had before the old one goes, so that a failed
    // allocation leaves this image as it was.
    uint8_t* bits = static_cast<uint8_t*>(std::malloc(std::max<size_t>(source.m_nDataSize, 1)));
    if (!bits)
        return 0;
    std::free(m_pBits);
    m_nBytesPerPixel = source.m_nBytesPerPixel;
    m_nStride = source.m_nStride;
    m_fileHeader = source.m_fileHeader;
    m_infoHeader = source.m_infoHeader;
    m_nDataSize = source.m_nDataSize;
    m_pBits = bits;
    std::memcpy(m_pBits, source.m_pBits, m_nDataSize);
    m_nPaletteEntries = source.m_nPaletteEntries;
    const int entries = std::clamp(m_nPaletteEntries, 0, 256);
    std::copy(source.m_palette, source.m_palette + entries, m_palette);
    m_interpolation = source.m_interpolation;
    return static_cast<int>(m_nDataSize);
}

void CRasterImage::Resample(int xPercent, int yPercent)
{
    switch (m_interpolation) {
    case RASTER_NEAREST: ResampleNearest(xPercent, yPercent); break;
    case RASTER_BILINEAR: ResampleBilinear(xPercent, yPercent); break;
    case RASTER_BICUBIC: ResampleBicubic(xPercent, yPercent); break;
    default: break;
    }
}

// The part common to the three variants: the new size, the fixed-point steps
// and the new buffer. False when there is nothing to do (an empty image, a
// depth other than 32 bits, or a size no buffer can be had for).
bool CRasterImage::BeginResample(int xPercent, int yPercent, ResampleGeometry& g) const
{
    if (!m_pBits || m_nBytesPerPixel != 4 || m_infoHeader.width <= 0 || m_infoHeader.height <= 0)
        return false;
    if (xPercent < 1)
        xPercent = 1;
    if (yPercent < 1)
        yPercent = 1;

    const double sx = 100.0 / xPercent;
    const float sy = static_cast<float>(100.0 / yPercent);

    g.width = m_infoHeader.width;
    g.height = m_infoHeader.height;
    const double newWidth = std::trunc((1.0 / sx) * g.width + 0.5);
    const double newHeight = std::trunc((1.0 / static_cast<double>(sy)) * g.height + 0.5);
    if (!(newWidth <= kMaxPictureSide && newHeight <= kMaxPictureSide) ||
        !PictureSizeAllowed(static_cast<int64_t>(newWidth), static_cast<int64_t>(newHeight)))
        return false;
    g.newWidth = static_cast<int>(newWidth);
    g.newHeight = static_cast<int>(newHeight);

    g.newStride = (g.newWidth * m_nBytesPerPixel + 3) & ~3;
    g.dataSize = size_t(g.newStride) * size_t(g.newHeight);

    g.stepX = static_cast<int64_t>(sx * 256);
    g.stepY = static_cast<int64_t>(sy * 256);

    g.bits = static_cast<uint8_t*>(std::malloc(std::max<size_t>(g.dataSize, 1)));
    return g.bits != nullptr;
}

void CRasterImage::EndResample(ResampleGeometry& g)
{
    std::free(m_pBits);
    m_pBits = g.bits;
    m_infoHeader.width = g.newWidth;
    m_infoHeader.height = g.newHeight;
    m_nStride = g.newStride;
    m_nDataSize = static_cast<uint32_t>(g.dataSize);
}

void CRasterImage::ResampleNearest(int xPercent, int yPercent)
{
    ResampleGeometry g;
    if (!BeginResample(xPercent, yPercent, g))
        return;
    std::vector<int> columnOffset(g.newWidth);
    for (int i = 0; i < g.newWidth; ++i)
        columnOffset[i] = static_cast<int>((i * g.stepX) >> 8) * 4;
    for (int j = 0; j < g.newHeight; ++j) {
        const uint8_t* src = m_pBits + size_t((j * g.stepY) >> 8) * m_nStride;
        uint8_t* dst = g.bits + size_t(j) * g.newStride;
        for (int i = 0; i < g.newWidth; ++i)
            std::memcpy(dst + 4 * i, src + columnOffset[i], 4);
    }
    EndResample(g);
}

void CRasterImage::ResampleBilinear(int xPercent, int yPercent)
{
    ResampleGeometry g;
    if (!BeginResample(xPercent, yPercent, g))
        return;

    struct Column {
        int x0;        // byte offset of P00 in its row
        int x1;        // byte offset of P10 (P00 in the last column)
        int ax;
        bool lastColumn;
    };
    std::vector<Column> cols(g.newWidth);
    for (int i = 0; i < g.newWidth; ++i) {
        const int64_t fx = i * g.stepX;
        const int sx0 = static_cast<int>(fx >> 8);
        const bool last = sx0 >= g.width - 1;
        cols[i] = {sx0 * 4, (last ? sx0 : sx0 + 1) * 4, static_cast<int>(fx & 255), last};
    }

    for (int j = 0; j < g.newHeight; ++j) {
        const int64_t fy = j * g.stepY;
        const int sy0 = static_cast<int>(fy >> 8);
        const int ay = static_cast<int>(fy & 255);
        const bool lastRow = sy0 >= g.height - 1;
        const uint8_t* row0 = m_pBits + size_t(sy0) * m_nStride;
        const uint8_t* row1 = lastRow ? row0 : row0 + m_nStride;
        uint32_t* dst = reinterpret_cast<uint32_t*>(g.bits + size_t(j) * g.newStride);
        for (int i = 0; i < g.newWidth; ++i) {
            const Column& c = cols[i];
            const uint32_t p00 = LoadWord(row0 + c.x0);
            const uint32_t p10 = LoadWord(row0 + c.x1);
            const uint32_t p01 = LoadWord(row1 + c.x0);
            const uint32_t p11 = (c.lastColumn || lastRow) ? p00 : LoadWord(row1 + c.x0 + 4);
            const uint32_t ax = static_cast<uint32_t>(c.ax);
            const uint32_t by = static_cast<uint32_t>(ay);
            const uint32_t w00 = ((256 - by) * (256 - ax)) >> 8;
            const uint32_t w10 = ((256 - by) * ax) >> 8;
            const uint32_t w01 = ((256 - ax) * by) >> 8;
            const uint32_t w11 = (ax * by) >> 8;
            const uint32_t br = (p00 & kBlueRed) * w00 + (p10 & kBlueRed) * w10 + (p01 & kBlueRed) * w01 +
                                (p11 & kBlueRed) * w11;
            const uint32_t gr = (p00 & kGreen) * w00 + (p10 & kGreen) * w10 + (p01 & kGreen) * w01 +
                                (p11 & kGreen) * w11;
            dst[i] = ((br >> 8) & kBlueRed) | ((gr >> 8) & kGreen);
        }
    }
    EndResample(g);
}

void CRasterImage::ResampleBicubic(int xPercent, int yPercent)
{
    ResampleGeometry g;
    if (!BeginResample(xPercent, yPercent, g))
        return;

    // For each destination column: the byte offsets of the four source
    // columns, a neighbour that is replaced by the centre marked by -1.
    struct Column {
        std::array<int, 4> x;
        int ax;
    };
    std::vector<Column> cols(g.newWidth);
    for (int i = 0; i < g.newWidth; ++i) {
        const int64_t fx = i * g.stepX;
        const int sx0 = static_cast<int>(fx >> 8);
        Column& c = cols[i];
        c.ax = static_cast<int>(fx & 255);
        c.x[0] = sx0 < 1 ? -1 : (sx0 - 1) * 4;
        c.x[1] = sx0 * 4;
        c.x[2] = sx0 >= g.width - 1 ? -1 : (sx0 + 1) * 4;
        c.x[3] = sx0 >= g.width - 2 ? -1 : (sx0 + 2) * 4;
    }

    // Weights (wx * wy) >> 8 of the 16 neighbours for every column fraction,
    // for the fraction of the current row.
    std::vector<std::array<uint32_t, 16>> weights(256);
    int weightsFor = -1;

    for (int j = 0; j < g.newHeight; ++j) {
        const int64_t fy = j * g.stepY;
        const int sy0 = static_cast<int>(fy >> 8);
        const int ay = static_cast<int>(fy & 255);
        const uint8_t* rows[4];
        bool rowReplaced[4];
        rowReplaced[0] = sy0 < 1;
        rowReplaced[1] = false;
        rowReplaced[2] = sy0 >= g.height - 1;
        rowReplaced[3] = sy0 >= g.height - 2;
        for (int m = 0; m < 4; ++m)
            rows[m] = rowReplaced[m] ? nullptr : m_pBits + size_t(sy0 + m - 1) * m_nStride;
        const uint8_t* centreRow = m_pBits + size_t(sy0) * m_nStride;
        const bool rowInside = !rowReplaced[0] && !rowReplaced[2] && !rowReplaced[3];

        if (weightsFor != ay) {
            weightsFor = ay;
            for (int a = 0; a < 256; ++a)
                for (int m = 0; m < 4; ++m)
                    for (int n = 0; n < 4; ++n)
                        weights[a][m * 4 + n] =
                            static_cast<uint32_t>((kBSpline.w[a][n] * kBSpline.w[ay][m]) >> 8);
        }

        uint32_t* dst = reinterpret_cast<uint32_t*>(g.bits + size_t(j) * g.newStride);
        for (int i = 0; i < g.newWidth; ++i) {
            const Column& c = cols[i];
            const uint32_t* w = weights[c.ax].data();
            uint32_t br = 0;
            uint32_t gr = 0;
            if (rowInside && c.x[0] >= 0 && c.x[2] >= 0 && c.x[3] >= 0) {
                for (int m = 0; m < 4; ++m) {
                    const uint8_t* row = rows[m];
                    for (int n = 0; n < 4; ++n) {
                        const uint32_t p = LoadWord(row + c.x[n]);
                        br += (p & kBlueRed) * w[m * 4 + n];
                        gr += ((p >> 8) & 0xFF) * w[m * 4 + n];
                    }
                }
            } else {
                const uint32_t centre = LoadWord(centreRow + c.x[1]);
                for (int m = 0; m < 4; ++m) {
                    for (int n = 0; n < 4; ++n) {
                        const uint32_t p =
                            (rowReplaced[m] || c.x[n] < 0) ? centre : LoadWord(rows[m] + c.x[n]);
                        br += (p & kBlueRed) * w[m * 4 + n];
                        gr += ((p >> 8) & 0xFF) * w[m * 4 + n];
                    }
                }
            }
            // v = sum * 266; 255 from 2^24 on, else v >> 16 (sums are never
            // negative, see above).
            auto channel = [](uint32_t sum) -> uint32_t {
                const uint32_t v = sum * 266;
                return v >= (1u << 24) ? 255u : v >> 16;
            };
            dst[i] = (channel(br >> 16) << 16) | (channel(gr) << 8) | channel(br & 0xFFFF);
        }
    }
    EndResample(g);
}

void CRasterImage::Draw(Canvas& dc, int x, int y) const
{
    if (!m_pBits || m_nBytesPerPixel != 4 || m_infoHeader.width <= 0 || m_infoHeader.height <= 0)
        return;
    ImageView view;
    view.width = m_infoHeader.width;
    view.height = m_infoHeader.height;
    view.pixels = reinterpret_cast<const uint32_t*>(m_pBits);
    view.stride = m_nStride / 4;
    view.bottomUp = true;
    dc.DrawImage(Rect(x, y, x + view.width, y + view.height), view, Rect(0, 0, view.width, view.height));
}

void CRasterImage::SetPixel(int x, int y, RasterPixel color)
{
    const int width = m_infoHeader.width;
    const int height = m_infoHeader.height;
    if (!m_pBits || width <= 0 || height <= 0)
        return;
    const int cx = std::max(0, std::min(width - 1, x));
    const int cy = std::max(0, std::min(height - 1, y));
    const size_t offset = (size_t(height - cy - 1) * m_nStride + size_t(cx) * m_nBytesPerPixel) & ~size_t(3);
    if (offset + 4 <= m_nDataSize)
        StoreWord(m_pBits + offset, color);
}

RasterPixel CRasterImage::GetPixel(int x, int y) const
{
    const int width = m_infoHeader.width;
    const int height = m_infoHeader.height;
    if (!m_pBits || width <= 0 || height <= 0)
        return 0;
    const int cx = std::max(0, std::min(width - 1, x));
    const int cy = std::max(0, std::min(height - 1, y));
    const size_t offset = (size_t(height - cy - 1) * m_nStride + size_t(cx) * m_nBytesPerPixel) & ~size_t(3);
    if (offset + 4 > m_nDataSize)
        return 0;
    return LoadWord(m_pBits + offset);
}

} // namespace velk
