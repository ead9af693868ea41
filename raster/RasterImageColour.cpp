// CRasterImage: the hue/saturation/intensity form of the pixels and the
// flood fill that compares colours in it. The conversions compute in single
// precision in the order of their formulas, so that their bytes come out the
// same on every build.
#include "raster/RasterImage.h"

#include "raster/RasterSamplers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velk {

using namespace raster_detail;

namespace {

const double kAtanSqrt6 = std::atan(std::sqrt(6.0));

// The low 8 bits of a value truncated toward zero (0 for what no integer
// holds).
uint32_t LowByte(double v)
{
    if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483648.0)
        return 0;
    return static_cast<uint32_t>(static_cast<int32_t>(v)) & 0xFF;
}

// t = numerator / divisor, 0 when the divisor is 0.
float Ratio(float numerator, float divisor) { return divisor == 0 ? 0.0f : numerator / divisor; }

} // namespace

// The constants are single-precision values; the products are formed in
// double precision and rounded to single precision where a value is kept.
RasterPixel CRasterImage::RgbToHsi(RasterPixel p)
{
    const int r = PixelRed(p), g = PixelGreen(p), b = PixelBlue(p);
    const int i = (r + g + b) / 3;
    const float x = static_cast<float>((g - r) / std::sqrt(2.0));
    const float y = static_cast<float>((2 * b - r - g) / std::sqrt(6.0));
    float h = static_cast<float>(double(VectorAngle(x, y)) * double(57.295784f) + 150.0);
    const float d = VectorLength(float(r - i), float(g - i), float(b - i));
    const double s = double(VectorAngle(float(i), d)) * 100.0 / kAtanSqrt6;
    const float in = static_cast<float>(i * double(0.39215687f));
    if (s == 0 || in == 0) {
        h = 0;
    } else {
        if (h < 0)
            h += 360;
        if (h >= 360)
            h -= 360;
    }
    const uint32_t hue = LowByte(double(h) * double(0.0027777778f) * 255.0);
    const uint32_t sat = LowByte(s * double(0.01f) * 255.0);
    const uint32_t inten = LowByte(double(in) * double(0.01f) * 255.0);
    return (hue << 16) | (sat << 8) | inten;
}

RasterPixel CRasterImage::HsiToRgb(RasterPixel p)
{
    const double hb = PixelRed(p), sb = PixelGreen(p), ib = PixelBlue(p);
    const double angle = (hb * double(0.003921569f) * 360.0 - 150.0) * double(0.017453292f);
    const float v = static_cast<float>(ib * double(0.003921569f) * 100.0 * double(2.55f));
    const double c = v * std::tan(kAtanSqrt6 * sb * double(0.003921569f) * 100.0 * double(0.01f));
    const float x = static_cast<float>(c * std::cos(angle) / std::sqrt(2.0));
    const float y = static_cast<float>(c * std::sin(angle) / std::sqrt(6.0));
    float r = v - x - y;
    float g = v + x - y;
    float b = v + 2 * y;
    // Below 0, the first channel that is; a divisor of 0 takes t = 0.
    if (r < 0) {
        const float t = Ratio(v, x + y);
        r = 0;
        g = v + t * (x - y);
        b = v + 2 * t * y;
    } else if (g < 0) {
        const float t = Ratio(-v, x - y);
        g = 0;
        r = v - t * (x + y);
        b = v + 2 * t * y;
    } else if (b < 0) {
        const float t = Ratio(-v, 2 * y);
        b = 0;
        r = v - t * (x + y);
        g = v + t * (x - y);
    }
    // Above 255, each in turn.
    if (r > 255) {
        const float t = Ratio(v - 255, x + y);
        r = 255;
        g = v + t * (x - y);
        b = v + 2 * t * y;
    }
    if (g > 255) {
        const float t = Ratio(255 - v, x - y);
        g = 255;
        r = v - t * (x + y);
        b = v + 2 * t * y;
    }
    if (b > 255) {
        const float t = Ratio(255 - v, 2 * y);
        b = 255;
        r = v - t * (x + y);
        g = v + t * (x - y);
    }
    return (LowByte(r) << 16) | (LowByte(g) << 8) | LowByte(b);
}

void CRasterImage::ConvertToHsi()
{
    if (!m_pBits || m_nBytesPerPixel != 4 || m_hsiMode != 0)
        return;
    ForEachRow(m_infoHeader.height, int64_t(m_infoHeader.width) * m_infoHeader.height, [this](int y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(m_pBits + size_t(y) * m_nStride);
        for (int x = 0; x < m_infoHeader.width; ++x)
            row[x] = RgbToHsi(row[x]);
    });
    m_hsiMode = 1;
}

void CRasterImage::ConvertToRgb()
{
    if (!m_pBits || m_nBytesPerPixel != 4 || m_hsiMode != 1)
        return;
    ForEachRow(m_infoHeader.height, int64_t(m_infoHeader.width) * m_infoHeader.height, [this](int y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(m_pBits + size_t(y) * m_nStride);
        for (int x = 0; x < m_infoHeader.width; ++x)
            row[x] = HsiToRgb(row[x]);
    });
    m_hsiMode = 0;
}

void CRasterImage::FloodFill(int x, int y, RasterPixel color, int opacity, int tolerance, bool everywhere)
{
    if (!m_pBits || m_nBytesPerPixel != 4 || m_hsiMode != 0)
        return;
    const int w = m_infoHeader.width;
    const int h = m_infoHeader.height;
    if (w <= 0 || h <= 0)
        return;
    const uint32_t start = RgbToHsi(GetPixel(x, y));
    const int m = OpacityWeight(opacity);
    const float tol = float(std::clamp(tolerance, 0, 442));
    const float limit = tol * tol;
    const auto matches = [&](uint32_t p) {
        const uint32_t q = RgbToHsi(p);
        const float dh = float(PixelRed(q) - PixelRed(start));
        const float ds = float(PixelGreen(q) - PixelGreen(start));
        const float di = float(PixelBlue(q) - PixelBlue(start));
        return dh * dh + ds * ds + di * di < limit;
    };
    const auto blend = [&](uint32_t old) {
        const auto mix = [&](int c, int o) { return (m * c + (256 - m) * o) >> 8; };
        return MakeRasterPixel(mix(PixelRed(color), PixelRed(old)), mix(PixelGreen(color), PixelGreen(old)),
                               mix(PixelBlue(color), PixelBlue(old)));
    };
    // Words by buffer row r (0 at the bottom) and column c.
    const auto word = [&](int c, int r) { return reinterpret_cast<uint32_t*>(m_pBits + size_t(r) * m_nStride) + c; };

    if (everywhere) {
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c)
                if (matches(*word(c, r)))
                    *word(c, r) = blend(*word(c, r));
        return;
    }
    // The 4-connected region around the start pixel; a pixel is put on the
    // pending list once.
    const int cx = std::clamp(x, 0, w - 1);
    const int cr = h - 1 - std::clamp(y, 0, h - 1);
    std::vector<uint8_t> visited(size_t(w) * h, 0);
    std::vector<std::pair<int, int>> pending;
    pending.emplace_back(cx, cr);
    visited[size_t(cr) * w + cx] = 1;
    while (!pending.empty()) {
        const auto [c, r] = pending.back();
        pending.pop_back();
        uint32_t* p = word(c, r);
        if (matches(*p))
            *p = blend(*p);
        // Left, below in storage order, right, above in storage order.
        const std::pair<int, int> next[4] = {{c - 1, r}, {c, r - 1}, {c + 1, r}, {c, r + 1}};
        for (const auto& [nc, nr] : next) {
            if (nc < 0 || nc >= w || nr < 0 || nr >= h || visited[size_t(nr) * w + nc])
                continue;
            if (!matches(*word(nc, nr)))
                continue;
            visited[size_t(nr) * w + nc] = 1;
            pending.emplace_back(nc, nr);
        }
    }
}

} // namespace velk
