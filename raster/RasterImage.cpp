#include "raster/RasterImage.h"

#include "platform/Canvas.h"
#include "raster/RasterSamplers.h"
#include "raster/RasterTuning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <atomic>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#define VELK_RASTER_SSE2 1
#else
#define VELK_RASTER_SSE2 0
#endif
// A wider bicubic sampler for processors that have AVX2, chosen at run time.
#if VELK_RASTER_SSE2 && defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define VELK_RASTER_AVX2 1
#else
#define VELK_RASTER_AVX2 0
#endif

namespace velk {

using namespace raster_detail;

namespace {


} // namespace

CRasterImage::CRasterImage() = default;

CRasterImage::~CRasterImage()
{
    ReleasePixels(m_pBits, m_nDataSize);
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
        ReleasePixels(m_pBits, m_nDataSize);
        m_pBits = nullptr;
        m_nDataSize = 0;
        m_fileHeader = other.m_fileHeader;
        m_infoHeader = other.m_infoHeader;
        m_nStride = other.m_nStride;
        m_nBytesPerPixel = other.m_nBytesPerPixel;
        m_nPaletteEntries = other.m_nPaletteEntries;
        m_palette = other.m_palette;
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
        ReleasePixels(m_pBits, m_nDataSize);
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
    m_palette = std::move(o.m_palette);
    m_nStride = o.m_nStride;
    m_nBytesPerPixel = o.m_nBytesPerPixel;
    m_nDataSize = std::exchange(o.m_nDataSize, 0);
    m_pBits = std::exchange(o.m_pBits, nullptr);
    m_interpolation = o.m_interpolation;
    m_hsiMode = o.m_hsiMode;
    m_firePalette = std::move(o.m_firePalette);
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
    ReleasePixels(m_pBits, m_nDataSize);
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
        m_pBits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(m_nDataSize, 1)));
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
    uint8_t* bits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(source.m_nDataSize, 1)));
    if (!bits)
        return 0;
    ReleasePixels(m_pBits, m_nDataSize);
    m_nBytesPerPixel = source.m_nBytesPerPixel;
    m_nStride = source.m_nStride;
    m_fileHeader = source.m_fileHeader;
    m_infoHeader = source.m_infoHeader;
    m_nDataSize = source.m_nDataSize;
    m_pBits = bits;
    std::memcpy(m_pBits, source.m_pBits, m_nDataSize);
    m_nPaletteEntries = source.m_nPaletteEntries;
    const int entries = std::clamp(m_nPaletteEntries, 0, 256);
    m_palette.CopyFirst(source.m_palette, static_cast<size_t>(entries));
    m_interpolation = source.m_interpolation;
    return static_cast<int>(m_nDataSize);
}

void CRasterImage::Resample(int xPercent, int yPercent)
{
    Dispatch(*this, &CRasterImage::ResampleNearest, &CRasterImage::ResampleBilinear, &CRasterImage::ResampleBicubic,
             xPercent, yPercent);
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

    const double newWidth = std::trunc((1.0 / sx) * m_infoHeader.width + 0.5);
    const double newHeight = std::trunc((1.0 / static_cast<double>(sy)) * m_infoHeader.height + 0.5);
    if (!(newWidth <= kMaxPictureSide && newHeight <= kMaxPictureSide))
        return false;
    return PrepareResample(static_cast<int>(newWidth), static_cast<int>(newHeight), sx, sy, g);
}

// Resize: the size given directly; the steps from the ratio of the sizes.
bool CRasterImage::BeginResize(int width, int height, ResampleGeometry& g) const
{
    if (!m_pBits || m_nBytesPerPixel != 4 || m_infoHeader.width <= 0 || m_infoHeader.height <= 0)
        return false;
    width = std::max(width, 1);
    height = std::max(height, 1);
    const double sx = double(m_infoHeader.width) / width;
    const float sy = static_cast<float>(double(m_infoHeader.height) / height);
    return PrepareResample(width, height, sx, sy, g);
}

// The new buffer and the fixed-point steps; false for a size beyond the
// picture limits or a buffer that cannot be had.
bool CRasterImage::PrepareResample(int newWidth, int newHeight, double sx, float sy, ResampleGeometry& g) const
{
    if (!PictureSizeAllowed(newWidth, newHeight))
        return false;
    g.width = m_infoHeader.width;
    g.height = m_infoHeader.height;
    g.newWidth = newWidth;
    g.newHeight = newHeight;

    g.newStride = (g.newWidth * m_nBytesPerPixel + 3) & ~3;
    g.dataSize = size_t(g.newStride) * size_t(g.newHeight);

    g.stepX = static_cast<int64_t>(sx * 256);
    g.stepY = static_cast<int64_t>(sy * 256);

    g.bits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(g.dataSize, 1)));
    return g.bits != nullptr;
}

void CRasterImage::EndResample(ResampleGeometry& g)
{
    ReleasePixels(m_pBits, m_nDataSize);
    m_pBits = g.bits;
    m_infoHeader.width = g.newWidth;
    m_infoHeader.height = g.newHeight;
    m_nStride = g.newStride;
    m_nDataSize = static_cast<uint32_t>(g.dataSize);
}

void CRasterImage::ResampleNearest(int xPercent, int yPercent)
{
    ResampleGeometry g;
    if (BeginResample(xPercent, yPercent, g))
        RunNearest(g);
}

void CRasterImage::ResizeNearest(int width, int height)
{
    ResampleGeometry g;
    if (BeginResize(width, height, g))
        RunNearest(g);
}

// Fills the new buffer of g from this image and makes it the image's.
void CRasterImage::RunNearest(ResampleGeometry& g)
{
    std::vector<int> columnOffset(g.newWidth);
    for (int i = 0; i < g.newWidth; ++i)
        columnOffset[i] = static_cast<int>((i * g.stepX) >> 8) * 4;
    ForEachRow(g.newHeight, int64_t(g.newWidth) * g.newHeight, [&](int j) {
        const uint8_t* src = m_pBits + size_t((j * g.stepY) >> 8) * m_nStride;
        uint8_t* dst = g.bits + size_t(j) * g.newStride;
        for (int i = 0; i < g.newWidth; ++i)
            std::memcpy(dst + 4 * i, src + columnOffset[i], 4);
    });
    EndResample(g);
}

void CRasterImage::ResampleBilinear(int xPercent, int yPercent)
{
    ResampleGeometry g;
    if (BeginResample(xPercent, yPercent, g))
        RunBilinear(g);
}

void CRasterImage::ResizeBilinear(int width, int height)
{
    ResampleGeometry g;
    if (BeginResize(width, height, g))
        RunBilinear(g);
}

// Fills the new buffer of g from this image and makes it the image's.
void CRasterImage::RunBilinear(ResampleGeometry& g)
{

    struct Column {
        int x0;        // byte offset of P00 in its row
        int ax;
        bool lastColumn;
        int16_t weights[8];   // (256 - ax) << 7 in lanes 0-3, ax << 7 in lanes 4-7
    };
    std::vector<Column> cols(g.newWidth);
    for (int i = 0; i < g.newWidth; ++i) {
        const int64_t fx = i * g.stepX;
        const int sx0 = static_cast<int>(fx >> 8);
        const bool last = sx0 >= g.width - 1;
        Column& c = cols[i];
        c.x0 = sx0 * 4;
        c.ax = static_cast<int>(fx & 255);
        c.lastColumn = last;
        for (int lane = 0; lane < 4; ++lane) {
            c.weights[lane] = static_cast<int16_t>((256 - c.ax) << 7);
            c.weights[lane + 4] = static_cast<int16_t>(c.ax << 7);
        }
    }

    // At whole-pixel positions (a fraction of 0 both ways, as at 50 %) the
    // weight of P00 is 256 and the others 0: the sample is P00 itself.
    const bool wholeColumns = std::all_of(cols.begin(), cols.end(), [](const Column& c) { return c.ax == 0; });
    const SampleSource source = BufferOrder(m_pBits, m_nStride, g.width, g.height);
    ForEachRow(g.newHeight, int64_t(g.newWidth) * g.newHeight, [&](int j) {
        const int64_t fy = j * g.stepY;
        const int sy0 = static_cast<int>(fy >> 8);
        const int ay = static_cast<int>(fy & 255);
        const bool lastRow = sy0 >= g.height - 1;
        if (wholeColumns && ay == 0) {
            const uint8_t* row = m_pBits + size_t(sy0) * m_nStride;
            uint32_t* out = reinterpret_cast<uint32_t*>(g.bits + size_t(j) * g.newStride);
            for (int i = 0; i < g.newWidth; ++i)
                out[i] = LoadWord(row + cols[i].x0) & 0x00FFFFFF;
            return;
        }
        const uint8_t* row0 = m_pBits + size_t(sy0) * m_nStride;
        const uint8_t* row1 = lastRow ? row0 : row0 + m_nStride;
        uint32_t* dst = reinterpret_cast<uint32_t*>(g.bits + size_t(j) * g.newStride);
#if VELK_RASTER_SSE2
        // Each weight ((256 - ay) x (256 - ax)) >> 8 and so on is formed as
        // the high half of (a << 7) x (b << 1), which is the same number; the
        // products and their sums stay below 2^16 (see above).
        const __m128i zero = _mm_setzero_si128();
        const __m128i top = _mm_set1_epi16(static_cast<short>((256 - ay) << 1));
        const __m128i bottom = _mm_set1_epi16(static_cast<short>(ay << 1));
#endif
        for (int i = 0; i < g.newWidth; ++i) {
            const Column& c = cols[i];
#if VELK_RASTER_SSE2
            if (!c.lastColumn && !lastRow) {
                const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c.weights));
                const __m128i p0 = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row0 + c.x0)), zero);   // P00, P10
                const __m128i p1 = _mm_unpacklo_epi8(
                    _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row1 + c.x0)), zero);   // P01, P11
                const __m128i w0 = _mm_mulhi_epu16(weights, top);      // w00, w10
                const __m128i w1 = _mm_mulhi_epu16(weights, bottom);   // w01, w11
                __m128i sum = _mm_add_epi16(_mm_mullo_epi16(p0, w0), _mm_mullo_epi16(p1, w1));
                sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
                const __m128i v = _mm_srli_epi16(sum, 8);
                dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))) & 0x00FFFFFF;
                continue;
            }
#endif
            dst[i] = SampleBilinear(source, c.x0 / 4, sy0, c.ax, ay);
        }
    });
    EndResample(g);
}

namespace {

// One destination column of the bicubic sampler: the byte offsets of its
// four source columns (-1 for a neighbour replaced by the centre).
struct BicubicColumn {
    std::array<int, 4> x;
    int ax;
    bool inside;   // no neighbour replaced
    int fraction;  // index of ax among the distinct fractions
};

// What one destination row needs.
struct BicubicRow {
    const uint8_t* rows[4];     // source rows sy0 - 1 ... sy0 + 2 (null when replaced)
    bool rowReplaced[4];
    bool rowInside;
    const SampleSource* source;
    int sy0;
    int ay;
    const std::array<int, 4>* wy;
    // For each fraction and row m: 16 weights (wx * wy) >> 8, those of the
    // columns -1, 0, 1, 2 each four times (one per byte of a pixel).
    const int16_t* weights;
    const BicubicColumn* cols;
    int count;
    uint32_t* dst;
    // Rows whose weights are all 0 add nothing: at a whole-row position
    // (ay = 0) the row sy0 + 2 has the kernel weight 0 and is not read.
    int activeRows;
};

uint32_t BicubicPixel(const BicubicRow& r, const BicubicColumn& c)
{
    return SampleBicubic(*r.source, c.x[1] / 4, r.sy0, c.ax, r.ay);
}

void BicubicRowPlain(const BicubicRow& r)
{
#if VELK_RASTER_SSE2
    // Four neighbours of a row are 16 consecutive bytes; every weight,
    // product and sum fits 16 bits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i k266 = _mm_set1_epi16(266);
    for (int i = 0; i < r.count; ++i) {
        const BicubicColumn& c = r.cols[i];
        if (!(r.rowInside && c.inside)) {
            r.dst[i] = BicubicPixel(r, c);
            continue;
        }
        const int16_t* w = r.weights + size_t(c.fraction) * 64;
        __m128i sum = zero;
        for (int m = 0; m < r.activeRows; ++m) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.rows[m] + c.x[0]));
            const __m128i w01 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * m));
            const __m128i w23 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 16 * m + 8));
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), w01));
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), w23));
        }
        sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
        // (sum x 266) >> 16; from 2^24 on it is 256 or more and the pack
        // saturates it to 255.
        const __m128i v = _mm_mulhi_epu16(sum, k266);
        r.dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))) & 0x00FFFFFF;
    }
#else
    for (int i = 0; i < r.count; ++i)
        r.dst[i] = BicubicPixel(r, r.cols[i]);
#endif
}

#if VELK_RASTER_AVX2
// The same with the four neighbours of a row widened into one register.
__attribute__((target("avx2"))) void BicubicRowAvx2(const BicubicRow& r)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m128i k266 = _mm_set1_epi16(266);
    for (int i = 0; i < r.count; ++i) {
        const BicubicColumn& c = r.cols[i];
        if (!(r.rowInside && c.inside)) {
            r.dst[i] = BicubicPixel(r, c);
            continue;
        }
        const int16_t* w = r.weights + size_t(c.fraction) * 64;
        __m256i sum = zero;
        for (int m = 0; m < r.activeRows; ++m) {
            const __m256i px =
                _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(r.rows[m] + c.x[0])));
            const __m256i wm = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(w + 16 * m));
            sum = _mm256_add_epi16(sum, _mm256_mullo_epi16(px, wm));
        }
        __m128i s = _mm_add_epi16(_mm256_castsi256_si128(sum), _mm256_extracti128_si256(sum, 1));
        s = _mm_add_epi16(s, _mm_srli_si128(s, 8));
        const __m128i v = _mm_mulhi_epu16(s, k266);
        r.dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))) & 0x00FFFFFF;
    }
}

std::atomic<bool> g_avx2Allowed{true};

bool HaveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have && g_avx2Allowed.load(std::memory_order_relaxed);
}
#endif

} // namespace

namespace raster_detail {
bool AllowWideSampler(bool allow)
{
#if VELK_RASTER_AVX2
    g_avx2Allowed = allow;
    return __builtin_cpu_supports("avx2");
#else
    (void)allow;
    return false;
#endif
}
} // namespace raster_detail

void CRasterImage::ResampleBicubic(int xPercent, int yPercent)
{
    ResampleGeometry g;
    if (BeginResample(xPercent, yPercent, g))
        RunBicubic(g);
}

void CRasterImage::ResizeBicubic(int width, int height)
{
    ResampleGeometry g;
    if (BeginResize(width, height, g))
        RunBicubic(g);
}

// Fills the new buffer of g from this image and makes it the image's.
void CRasterImage::RunBicubic(ResampleGeometry& g)
{

    std::vector<BicubicColumn> cols(g.newWidth);
    for (int i = 0; i < g.newWidth; ++i) {
        const int64_t fx = i * g.stepX;
        const int sx0 = static_cast<int>(fx >> 8);
        BicubicColumn& c = cols[i];
        c.ax = static_cast<int>(fx & 255);
        c.x[0] = sx0 < 1 ? -1 : (sx0 - 1) * 4;
        c.x[1] = sx0 * 4;
        c.x[2] = sx0 >= g.width - 1 ? -1 : (sx0 + 1) * 4;
        c.x[3] = sx0 >= g.width - 2 ? -1 : (sx0 + 2) * 4;
        c.inside = c.x[0] >= 0 && c.x[2] >= 0 && c.x[3] >= 0;
    }
    // The column fractions that occur (often only a few: one at 50 %, three
    // at 150 %); each row makes its 16 weights once per fraction.
    std::vector<int> fractions;
    {
        std::array<int, 256> index;
        index.fill(-1);
        for (BicubicColumn& c : cols) {
            if (index[c.ax] < 0) {
                index[c.ax] = static_cast<int>(fractions.size());
                fractions.push_back(c.ax);
            }
            c.fraction = index[c.ax];
        }
    }
#if VELK_RASTER_AVX2
    const bool avx2 = HaveAvx2();
#endif
    const SampleSource source = BufferOrder(m_pBits, m_nStride, g.width, g.height);

    ForEachRow(g.newHeight, int64_t(g.newWidth) * g.newHeight, [&](int j) {
        const int64_t fy = j * g.stepY;
        const int sy0 = static_cast<int>(fy >> 8);
        const int ay = static_cast<int>(fy & 255);
        BicubicRow r;
        r.rowReplaced[0] = sy0 < 1;
        r.rowReplaced[1] = false;
        r.rowReplaced[2] = sy0 >= g.height - 1;
        r.rowReplaced[3] = sy0 >= g.height - 2;
        for (int m = 0; m < 4; ++m)
            r.rows[m] = r.rowReplaced[m] ? nullptr : m_pBits + size_t(sy0 + m - 1) * m_nStride;
        r.source = &source;
        r.sy0 = sy0;
        r.ay = ay;
        r.rowInside = !r.rowReplaced[0] && !r.rowReplaced[2] && !r.rowReplaced[3];
        r.wy = &kBSpline.w[ay];
        r.activeRows = (*r.wy)[3] == 0 ? 3 : 4;
        std::vector<int16_t> weights(fractions.size() * 64);
        for (size_t f = 0; f < fractions.size(); ++f) {
            const auto& wx = kBSpline.w[fractions[f]];
            for (int m = 0; m < 4; ++m)
                for (int n = 0; n < 4; ++n)
                    for (int lane = 0; lane < 4; ++lane)
                        weights[f * 64 + m * 16 + n * 4 + lane] =
                            static_cast<int16_t>((wx[n] * (*r.wy)[m]) >> 8);
        }
        r.weights = weights.data();
        r.cols = cols.data();
        r.count = g.newWidth;
        r.dst = reinterpret_cast<uint32_t*>(g.bits + size_t(j) * g.newStride);
#if VELK_RASTER_AVX2
        if (avx2) {
            BicubicRowAvx2(r);
            return;
        }
#endif
        BicubicRowPlain(r);
    });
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
