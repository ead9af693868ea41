// Shared pieces of the tests of CRasterImage's further operations: filling
// and reading pictures, and reference samplers written directly from the
// fixed-point formulas, channel by channel, without any of the library's
// shortcuts.
#pragma once

#include "raster/RasterImage.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace velk::test {

// A width x height image filled from a top-down list of pixels.
inline CRasterImage MakeImage(int width, int height, const std::vector<uint32_t>& topDown)
{
    CRasterImage img;
    img.Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.SetPixel(x, y, topDown[size_t(y) * width + x]);
    return img;
}

// A width x height image whose every pixel is a distinct value.
inline CRasterImage NumberedImage(int width, int height, uint32_t base = 0x00102030)
{
    std::vector<uint32_t> v(size_t(width) * height);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = base + uint32_t(i) * 0x010305;
    return MakeImage(width, height, v);
}

inline CRasterImage FilledImage(int width, int height, uint32_t value)
{
    return MakeImage(width, height, std::vector<uint32_t>(size_t(width) * height, value));
}

// Buffer word at buffer row r (0 = bottom row of the picture), column x.
inline uint32_t Stored(const CRasterImage& img, int x, int r)
{
    uint32_t v;
    std::memcpy(&v, img.m_pBits + size_t(r) * img.m_nStride + size_t(x) * 4, 4);
    return v;
}

// The picture top-down.
inline std::vector<uint32_t> TopDown(const CRasterImage& img)
{
    std::vector<uint32_t> v;
    for (int y = 0; y < img.GetHeight(); ++y)
        for (int x = 0; x < img.GetWidth(); ++x)
            v.push_back(img.GetPixel(x, y));
    return v;
}

// Reference samplers. at(x, y) gives the source word at column x, row y in
// the sampler's row order; w and h bound the neighbours.
template <typename At>
uint32_t RefBilinear(At at, int w, int h, int sx, int sy, int ax, int ay)
{
    const uint32_t p00 = at(sx, sy);
    const uint32_t p10 = sx + 1 <= w - 1 ? at(sx + 1, sy) : p00;
    const uint32_t p01 = sy + 1 <= h - 1 ? at(sx, sy + 1) : p00;
    const uint32_t p11 = (sx + 1 <= w - 1 && sy + 1 <= h - 1) ? at(sx + 1, sy + 1) : p00;
    const int w00 = ((256 - ay) * (256 - ax)) >> 8;
    const int w10 = ((256 - ay) * ax) >> 8;
    const int w01 = ((256 - ax) * ay) >> 8;
    const int w11 = (ax * ay) >> 8;
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const auto c = [shift](uint32_t p) { return int((p >> shift) & 255); };
        const int v = (c(p00) * w00 + c(p10) * w10 + c(p01) * w01 + c(p11) * w11) >> 8;
        out |= uint32_t(v) << shift;
    }
    return out;
}

inline int RefCube(int t) { return t <= 0 ? 0 : (((t * t) >> 8) * t) >> 8; }
inline int RefKernel(int t)
{
    return (256 * (RefCube(t + 512) - 4 * RefCube(t + 256) - 4 * RefCube(t - 256)) + 1536 * RefCube(t)) / 1536;
}

template <typename At>
uint32_t RefBicubic(At at, int w, int h, int sx, int sy, int ax, int ay)
{
    int sum[3] = {0, 0, 0};
    for (int m = -1; m <= 2; ++m)
        for (int n = -1; n <= 2; ++n) {
            const int x = sx + n;
            const int y = sy + m;
            const bool out = x < 0 || x >= w || y < 0 || y >= h;
            const uint32_t p = out ? at(sx, sy) : at(x, y);
            const int wt = (RefKernel(256 * n - ax) * RefKernel(256 * m - ay)) >> 8;
            for (int k = 0; k < 3; ++k)
                sum[k] += int((p >> (8 * k)) & 255) * wt;
        }
    uint32_t result = 0;
    for (int k = 0; k < 3; ++k) {
        const int64_t v = int64_t(sum[k]) * 266;
        const int c = v < 0 ? 0 : v >= (1 << 24) ? 255 : int(v >> 16);
        result |= uint32_t(c) << (8 * k);
    }
    return result;
}

} // namespace velk::test
