// CRasterImage: resizing to a size, quarter turns, rotating by an angle,
// cropping and shearing. Every operation builds a new 32-bit buffer; the
// resampled ones use the samplers of Resample. Coordinates are buffer
// coordinates (rows upward from the bottom of the picture), except Crop's.
// Positions are formed in 64 bits; a result beyond the picture limits
// leaves the image unchanged.
#include "raster/RasterImage.h"

#include "raster/RasterSamplers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velk {

using namespace raster_detail;

namespace {

// 1/180 and pi/180 rounded to floats, pi truncated to a float.
constexpr float kOneOver180 = 0.0055555557f;
constexpr float kPiTruncated = 3.1415925f;
constexpr float kDegreesToRadians = 0.017453292f;

int64_t Half(int64_t v) { return v / 2; }

} // namespace

void CRasterImage::Resize(int width, int height)
{
    Dispatch(*this, &CRasterImage::ResizeNearest, &CRasterImage::ResizeBilinear, &CRasterImage::ResizeBicubic,
             width, height);
}

void CRasterImage::RotateQuarter(int quarter, RasterPixel background)
{
    if (!Holds32BitPixels(*this))
        return;
    static constexpr int kCos[4] = {1, 0, -1, 0};
    static constexpr int kSin[4] = {0, -1, 0, 1};
    const int q = ((quarter % 4) + 4) % 4;
    const int64_t c = kCos[q];
    const int64_t s = kSin[q];
    const int64_t w = m_infoHeader.width;
    const int64_t h = m_infoHeader.height;
    // The rotation by an angle with the exact quarter-turn factors: with
    // C and S multiples of 256, fx >> 8 is u x c - v x s + W / 2.
    RotateBy(std::abs(c * w) + std::abs(s * h), std::abs(s * w) + std::abs(c * h), 256 * c, 256 * s, background,
             RASTER_NEAREST);
}

void CRasterImage::Rotate(int degrees, RasterPixel background)
{
    Dispatch(*this, &CRasterImage::RotateNearest, &CRasterImage::RotateBilinear, &CRasterImage::RotateBicubic,
             degrees, background);
}

void CRasterImage::RotateNearest(int degrees, RasterPixel background)
{
    RotateCommon(degrees, background, RASTER_NEAREST);
}

void CRasterImage::RotateBilinear(int degrees, RasterPixel background)
{
    RotateCommon(degrees, background, RASTER_BILINEAR);
}

void CRasterImage::RotateBicubic(int degrees, RasterPixel background)
{
    RotateCommon(degrees, background, RASTER_BICUBIC);
}

// Source word at buffer position (fx, fy) in 8.8 fixed point, by the given
// sampler; (fx >> 8, fy >> 8) lies inside the source.
static uint32_t SampleAt(const SampleSource& src, int sampler, int64_t fx, int64_t fy)
{
    const int x = static_cast<int>(fx >> 8);
    const int y = static_cast<int>(fy >> 8);
    switch (sampler) {
    case RASTER_BILINEAR: return SampleBilinear(src, x, y, int(fx & 255), int(fy & 255));
    case RASTER_BICUBIC: return SampleBicubic(src, x, y, int(fx & 255), int(fy & 255));
    default: return src.At(x, y);
    }
}

void CRasterImage::RotateCommon(int degrees, RasterPixel background, int sampler)
{
    if (!Holds32BitPixels(*this))
        return;
    const double theta = double(degrees) * double(kOneOver180) * double(kPiTruncated);
    const double cosT = std::cos(theta);
    const double sinT = std::sin(theta);
    const int64_t w = m_infoHeader.width;
    const int64_t h = m_infoHeader.height;
    const int64_t newWidth = std::llabs(int64_t(std::trunc(w * cosT))) + std::llabs(int64_t(std::trunc(h * sinT)));
    const int64_t newHeight = std::llabs(int64_t(std::trunc(h * cosT))) + std::llabs(int64_t(std::trunc(w * sinT)));
    RotateBy(newWidth, newHeight, int64_t(std::trunc(256 * cosT)), int64_t(std::trunc(256 * sinT)), background,
             sampler);
}

// Destination (i, j) samples the source at fx = u C - v S + 128 + (W / 2) 256,
// fy = u S + v C + 128 + (H / 2) 256 (8.8 fixed point, u and v counted from
// the destination's centre) where the position lies inside the outer frame.
void CRasterImage::RotateBy(int64_t newWidth, int64_t newHeight, int64_t c, int64_t s, RasterPixel background,
                            int sampler)
{
    const int64_t w = m_infoHeader.width;
    const int64_t h = m_infoHeader.height;
    ResampleGeometry g;
    if (!PictureSizeAllowed(newWidth, newHeight) ||
        !PrepareResample(int(newWidth), int(newHeight), 1.0, 1.0f, g))
        return;
    const SampleSource src = BufferOrder(m_pBits, m_nStride, int(w), int(h));
    ForEachRow(g.newHeight, newWidth * newHeight, [&](int j) {
        uint8_t* dst = g.bits + size_t(j) * g.newStride;
        const int64_t v = j - Half(newHeight);
        for (int i = 0; i < g.newWidth; ++i) {
            const int64_t u = i - Half(newWidth);
            const int64_t fx = u * c - v * s + 128 + Half(w) * 256;
            const int64_t fy = u * s + v * c + 128 + Half(h) * 256;
            const int64_t x = fx >> 8;
            const int64_t y = fy >> 8;
            const bool inside = x > 0 && x < w - 1 && y > 0 && y < h - 1;
            StoreWord(dst + size_t(i) * 4, inside ? SampleAt(src, sampler, fx, fy) : background);
        }
    });
    EndResample(g);
}

void CRasterImage::Crop(int x, int y, int width, int height)
{
    if (!Holds32BitPixels(*this))
        return;
    const int64_t w = m_infoHeader.width;
    const int64_t h = m_infoHeader.height;
    const int64_t x0 = std::clamp<int64_t>(x, 0, w);
    const int64_t y0 = std::clamp<int64_t>(y, 0, h);
    const int64_t x1 = std::clamp<int64_t>(x0 + width, 0, w);
    const int64_t y1 = std::clamp<int64_t>(y0 + height, 0, h);
    if (x1 - x0 <= 0 || y1 - y0 <= 0)
        return;
    ResampleGeometry g;
    if (!PrepareResample(int(x1 - x0), int(y1 - y0), 1.0, 1.0f, g))
        return;
    const SampleSource src = PictureOrder(m_pBits, m_nStride, int(w), int(h));
    ForEachRow(g.newHeight, int64_t(g.newWidth) * g.newHeight, [&](int r) {
        std::memcpy(g.bits + size_t(g.newHeight - 1 - r) * g.newStride, src.Row(int(y0) + r) + size_t(x0) * 4,
                    size_t(g.newWidth) * 4);
    });
    EndResample(g);
}

void CRasterImage::ShearX(int degrees, RasterPixel background)
{
    Dispatch(*this, &CRasterImage::ShearXNearest, &CRasterImage::ShearXBilinear, &CRasterImage::ShearXBicubic,
             degrees, background);
}

void CRasterImage::ShearY(int degrees, RasterPixel background)
{
    Dispatch(*this, &CRasterImage::ShearYNearest, &CRasterImage::ShearYBilinear, &CRasterImage::ShearYBicubic,
             degrees, background);
}

void CRasterImage::ShearXNearest(int degrees, RasterPixel background) { ShearCommon(true, degrees, background, RASTER_NEAREST); }
void CRasterImage::ShearXBilinear(int degrees, RasterPixel background) { ShearCommon(true, degrees, background, RASTER_BILINEAR); }
void CRasterImage::ShearXBicubic(int degrees, RasterPixel background) { ShearCommon(true, degrees, background, RASTER_BICUBIC); }
void CRasterImage::ShearYNearest(int degrees, RasterPixel background) { ShearCommon(false, degrees, background, RASTER_NEAREST); }
void CRasterImage::ShearYBilinear(int degrees, RasterPixel background) { ShearCommon(false, degrees, background, RASTER_BILINEAR); }
void CRasterImage::ShearYBicubic(int degrees, RasterPixel background) { ShearCommon(false, degrees, background, RASTER_BICUBIC); }

// horizontal: ShearX (rows move right), else ShearY (columns move up).
void CRasterImage::ShearCommon(bool horizontal, int degrees, RasterPixel background, int sampler)
{
    if (!Holds32BitPixels(*this))
        return;
    degrees = std::clamp(degrees, -89, 89);
    const double t = std::tan(double(degrees) * double(kDegreesToRadians));
    const int64_t w = m_infoHeader.width;
    const int64_t h = m_infoHeader.height;
    const int64_t c = int64_t(std::trunc((horizontal ? h : w) * t + 0.5));
    const int64_t d = int64_t(std::trunc(t * 256));
    const int64_t newWidth = horizontal ? std::llabs(c) + w : w;
    const int64_t newHeight = horizontal ? h : std::llabs(c) + h;
    ResampleGeometry g;
    if (!PictureSizeAllowed(newWidth, newHeight) ||
        !PrepareResample(int(newWidth), int(newHeight), 1.0, 1.0f, g))
        return;
    const SampleSource src = BufferOrder(m_pBits, m_nStride, int(w), int(h));
    const int64_t shift = c < 0 ? 256 * c : 0;
    ForEachRow(g.newHeight, newWidth * newHeight, [&](int j) {
        uint8_t* dst = g.bits + size_t(j) * g.newStride;
        for (int i = 0; i < g.newWidth; ++i) {
            uint32_t p = background;
            if (horizontal) {
                const int64_t fx = 256 * int64_t(i) - j * d + shift;
                const int64_t x = fx >> 8;
                if (x >= 0 && x < w)
                    p = SampleAt(src, sampler, fx, 256 * int64_t(j));
            } else {
                const int64_t fy = 256 * int64_t(j) - i * d + shift;
                const int64_t y = fy >> 8;
                if (y >= 0 && y < h)
                    p = SampleAt(src, sampler, 256 * int64_t(i), fy);
            }
            StoreWord(dst + size_t(i) * 4, p);
        }
    });
    EndResample(g);
}

void CRasterImage::Shear(int xDegrees, int yDegrees, RasterPixel background)
{
    ShearX(std::clamp(xDegrees, -89, 89), background);
    ShearY(std::clamp(yDegrees, -89, 89), background);
}

} // namespace velk
