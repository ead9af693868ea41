// The fixed-point samplers of the raster code (8 fraction bits), shared by
// resampling, resizing, rotating, shearing, the scaled copies and the quad
// mapping, and the band splitter that runs large row loops on a few threads.
// Internal to raster/.
#pragma once

#include "raster/RasterImage.h"
#include "raster/RasterTypes.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include <sched.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velk {

// A new pixel buffer being made for an image: the source size, the new size
// and stride, and the fixed-point steps of a resampling.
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

} // namespace velk

namespace velk::raster_detail {

// True when the image has a buffer of 32-bit pixels and a size.
inline bool Holds32BitPixels(const CRasterImage& img)
{
    return img.m_pBits && img.m_nBytesPerPixel == 4 && img.GetWidth() > 0 && img.GetHeight() > 0;
}

// Calls the variant of a three-variant operation that the image's
// interpolation mode chooses; nothing for another mode.
template <typename... Params, typename... Args>
void Dispatch(CRasterImage& img, void (CRasterImage::*nearest)(Params...), void (CRasterImage::*bilinear)(Params...),
              void (CRasterImage::*bicubic)(Params...), Args&&... args)
{
    switch (img.m_interpolation) {
    case RASTER_NEAREST: (img.*nearest)(std::forward<Args>(args)...); break;
    case RASTER_BILINEAR: (img.*bilinear)(std::forward<Args>(args)...); break;
    case RASTER_BICUBIC: (img.*bicubic)(std::forward<Args>(args)...); break;
    default: break;
    }
}

inline uint32_t LoadWord(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StoreWord(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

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
inline constexpr BSplineTable kBSpline;

// The weights are never negative and the 16 products of one position sum to
// at most 252 (242 to 252 over all fractions). A channel sum is therefore at
// most 255 * 252 < 2^16, so blue and red can be summed side by side in one
// 32-bit word without a carry from one into the other; the same bound holds
// for the bilinear weights, whose truncated sum is at most 256 (255 * 256 <
// 2^16).
static_assert(BSpline(0) == 170 && BSpline(-256) == 42 && BSpline(256) == 42 && BSpline(512) == 0);

constexpr uint32_t kBlueRed = 0x00FF00FF;
constexpr uint32_t kGreen = 0x0000FF00;

// A 32-bit pixel buffer in the row order a sampler counts: row r begins at
// base + r * rowStep. Buffer order (rows upward from the bottom of the
// picture) has a positive step, picture order (rows from the top) a
// negative one.
struct SampleSource {
    const uint8_t* base = nullptr;
    ptrdiff_t rowStep = 0;
    int width = 0;
    int height = 0;

    const uint8_t* Row(int r) const { return base + ptrdiff_t(r) * rowStep; }
    uint32_t At(int x, int r) const { return LoadWord(Row(r) + size_t(x) * 4); }
};

inline SampleSource BufferOrder(const uint8_t* bits, int stride, int width, int height)
{
    return {bits, stride, width, height};
}

inline SampleSource PictureOrder(const uint8_t* bits, int stride, int width, int height)
{
    return {bits + ptrdiff_t(height - 1) * stride, -ptrdiff_t(stride), width, height};
}

// Bilinear sample at column sx, row sy (inside the source) with fractions
// ax, ay: the neighbour one column and one row further, replaced by (sx, sy)
// beyond the last column or row; truncated weights; fourth byte 0.
inline uint32_t SampleBilinear(const SampleSource& s, int sx, int sy, int ax, int ay)
{
    const bool lastColumn = sx >= s.width - 1;
    const bool lastRow = sy >= s.height - 1;
    const uint8_t* row0 = s.Row(sy) + size_t(sx) * 4;
    const uint32_t p00 = LoadWord(row0);
    const uint32_t p10 = lastColumn ? p00 : LoadWord(row0 + 4);
    const uint8_t* row1 = lastRow ? row0 : row0 + s.rowStep;
    const uint32_t p01 = LoadWord(row1);
    const uint32_t p11 = (lastColumn || lastRow) ? p00 : LoadWord(row1 + 4);
    const uint32_t x = static_cast<uint32_t>(ax);
    const uint32_t y = static_cast<uint32_t>(ay);
    const uint32_t w00 = ((256 - y) * (256 - x)) >> 8;
    const uint32_t w10 = ((256 - y) * x) >> 8;
    const uint32_t w01 = ((256 - x) * y) >> 8;
    const uint32_t w11 = (x * y) >> 8;
    const uint32_t br =
        (p00 & kBlueRed) * w00 + (p10 & kBlueRed) * w10 + (p01 & kBlueRed) * w01 + (p11 & kBlueRed) * w11;
    const uint32_t gr = (p00 & kGreen) * w00 + (p10 & kGreen) * w10 + (p01 & kGreen) * w01 + (p11 & kGreen) * w11;
    return ((br >> 8) & kBlueRed) | ((gr >> 8) & kGreen);
}

// v = sum * 266; 255 from 2^24 on, else v >> 16 (sums are never negative,
// see above).
inline uint32_t BicubicChannel(uint32_t sum)
{
    const uint32_t v = sum * 266;
    return v >= (1u << 24) ? 255u : v >> 16;
}

#if defined(__SSE2__)
// The 16 bicubic weights of the fractions ax, ay as the SSE2 sampler below
// takes them: for each row m the weights of columns -1 and 0 four times
// each (one per byte of a pixel), then those of columns 1 and 2.
inline void BicubicLaneWeights(int ax, int ay, int16_t out[64])
{
    const auto& wx = kBSpline.w[ax];
    const auto& wy = kBSpline.w[ay];
    for (int m = 0; m < 4; ++m)
        for (int n = 0; n < 4; ++n)
            for (int lane = 0; lane < 4; ++lane)
                out[m * 16 + n * 4 + lane] = static_cast<int16_t>((wx[n] * wy[m]) >> 8);
}

// The bicubic sample at (sx, sy) with weights from BicubicLaneWeights, for a
// position whose 16 neighbours all lie inside the source. The four pixels of
// a row are 16 bytes; every weight, product and sum fits 16 bits (see
// above), and (sum x 266) >> 16 saturates to 255 from 2^24 on.
inline uint32_t SampleBicubicInside(const SampleSource& s, int sx, int sy, const int16_t* weights)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = zero;
    for (int m = 0; m < 4; ++m) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.Row(sy + m - 1) + size_t(sx - 1) * 4));
        const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 16 * m));
        const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 16 * m + 8));
        sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), lo));
        sum = _mm_add_epi16(sum, _mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), hi));
    }
    sum = _mm_add_epi16(sum, _mm_srli_si128(sum, 8));
    const __m128i v = _mm_mulhi_epu16(sum, _mm_set1_epi16(266));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(v, v))) & 0x00FFFFFF;
}
#endif

// Bicubic (cubic B-spline) sample over the columns sx - 1 ... sx + 2 and
// rows sy - 1 ... sy + 2; a neighbour outside the source is replaced by the
// centre (sx, sy); fourth byte 0.
inline uint32_t SampleBicubic(const SampleSource& s, int sx, int sy, int ax, int ay)
{
    const auto& wx = kBSpline.w[ax];
    const auto& wy = kBSpline.w[ay];
#if defined(__SSE2__)
    if (sx >= 1 && sx + 2 < s.width && sy >= 1 && sy + 2 < s.height) {
        alignas(16) int16_t weights[64];
        BicubicLaneWeights(ax, ay, weights);
        return SampleBicubicInside(s, sx, sy, weights);
    }
#endif
    const uint32_t centre = s.At(sx, sy);
    uint32_t br = 0;
    uint32_t gr = 0;
    for (int m = 0; m < 4; ++m) {
        const int row = sy + m - 1;
        const bool rowOut = row < 0 || row >= s.height;
        for (int n = 0; n < 4; ++n) {
            const int col = sx + n - 1;
            const uint32_t w = static_cast<uint32_t>((wx[n] * wy[m]) >> 8);
            const uint32_t p = (rowOut || col < 0 || col >= s.width) ? centre : s.At(col, row);
            br += (p & kBlueRed) * w;
            gr += ((p >> 8) & 0xFF) * w;
        }
    }
    return (BicubicChannel(br >> 16) << 16) | (BicubicChannel(gr) << 8) | BicubicChannel(br & 0xFFFF);
}

// Gives a pixel buffer of size bytes back: a large one is kept for reuse or
// freed on a background thread, so that replacing an image's buffer does
// not wait for its pages to be unmapped.
void ReleasePixels(void* bits, size_t size);
// A pixel buffer of size bytes (malloc'd, contents undefined), or null.
// Buffers are given back with ReleasePixels or free; size is the size asked.
void* AllocatePixels(size_t size);

// The weight of an opacity percentage: trunc(alpha x 0.01 x 256) with the
// percentage limited to 0 ... 100 and 0.01 a single-precision value, the
// product in double precision; so 100 gives 255, 50 gives 127.
inline int OpacityWeight(int alpha)
{
    return static_cast<int>(double(std::clamp(alpha, 0, 100)) * double(0.01f) * 256);
}


// The CPUs this process may run on (its affinity mask), at least 1.
inline unsigned UsableCpuCount()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int n = CPU_COUNT(&set);
        if (n > 0)
            return static_cast<unsigned>(n);
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

// Large pictures are worked in bands of rows on a few threads; each row must
// depend on the source only, so the bands are independent and the result is
// the same as on one thread. The caller's thread takes a share and the call
// returns when every row is done. The threads are as many as the CPUs the
// process may use (its affinity mask), at most 16.
constexpr int64_t kParallelPixels = int64_t(1) << 18;
constexpr int kRowsPerBand = 16;

void RunRowBands(int rows, unsigned threads, const std::function<void(int)>& fn);

template <typename RowFn>
void ForEachRow(int rows, int64_t pixels, RowFn&& fn)
{
    const unsigned threads =
        (pixels < kParallelPixels || rows < 2 * kRowsPerBand) ? 1u : std::min(UsableCpuCount(), 16u);
    if (threads < 2) {
        for (int j = 0; j < rows; ++j)
            fn(j);
        return;
    }
    RunRowBands(rows, threads, std::function<void(int)>(std::ref(fn)));
}

} // namespace velk::raster_detail
