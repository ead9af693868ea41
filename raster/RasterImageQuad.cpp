// CRasterImage: drawing another image, or a rectangle of it, onto a
// quadrilateral of this one. Each pixel of the quadrilateral's bounding box
// is taken back to the unit square by solving the bilinear mapping in single
// precision; inside it the source is sampled by m_interpolation.
#include "raster/RasterImage.h"

#include "raster/RasterBlend.h"
#include "raster/RasterSamplers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velk {

using namespace raster_detail;

namespace {

// Paints a source picture into a four-cornered area by working backwards from each destination
// pixel to a source position. The public methods pack key and opacity into a QuadRequest and pass
// it to MapQuad, which does the checks, clipping and pixel work. MapQuad derives its mapping from
// the corners once, then solves a quadratic per pixel of the bounding box. Both images must hold
// 4-byte pixels, and the sampler is the destination's, not the source's.
struct Vec {
    float x = 0, y = 0;
};

// The defaults make a plain copy. key counts only with keyed set, weight only with blended set,
// and both may be set together.
struct QuadRequest {
    bool keyed = false;
    RasterPixel key = 0;
    bool blended = false;
    int weight = 0;
};

} // namespace

static void MapQuad(CRasterImage& dst, RasterQuad quad, const CRasterImage& source, int64_t srcX, int64_t srcY,
                    int64_t srcW, int64_t srcH, const QuadRequest& req)
{
    if (!dst.m_pBits || dst.m_nBytesPerPixel != 4 || !source.m_pBits || source.m_nBytesPerPixel != 4)
        return;
    const int w = dst.GetWidth(), h = dst.GetHeight();
    const int sw = source.GetWidth(), sh = source.GetHeight();
    if (w <= 0 || h <= 0 || sw <= 0 || sh <= 0)
        return;
    const int sampler = dst.m_interpolation;
    if (sampler != RASTER_NEAREST && sampler != RASTER_BILINEAR && sampler != RASTER_BICUBIC)
        return;
    // Mapping an image onto itself would sample pixels already overwritten, so the call starts
    // again with a copy as its source.
    if (&source == &dst) {
        const CRasterImage copy(source);
        MapQuad(dst, quad, copy, srcX, srcY, srcW, srcH, req);
        return;
    }
    // Corners squeezed onto the destination; their bounding box.
    for (RasterPoint& p : quad.p) {
        // An outside corner moves to the edge instead of being clipped, which squeezes the
        // picture: with w = 100, x = 130 becomes 99.
        p.x = std::clamp(p.x, 0, w - 1);
        p.y = std::clamp(p.y, 0, h - 1);
    }
    int left = quad.p[0].x, right = left, top = quad.p[0].y, bottom = top;
    for (const RasterPoint& p : quad.p) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    const float boxW = float(right - left + 1);
    const float boxH = float(bottom - top + 1);
    // The source area.
    const int64_t col0 = std::clamp<int64_t>(srcX, 0, sw);
    // srcX = -5, srcW = 20 and sw = 10 give col0 = 0 and sCols = 10. What is left of the area
    // still fills the whole quadrilateral.
    const int64_t sCols = std::clamp<int64_t>(srcX + srcW, 0, sw) - col0;
    const int64_t row0 = std::clamp<int64_t>(srcY, 0, sh);
    const int64_t sRows = std::clamp<int64_t>(srcY + srcH, 0, sh) - row0;
    if (sCols <= 0 || sRows <= 0)
        return;

    Vec p[4];
    for (int i = 0; i < 4; ++i)
        p[i] = {float(quad.p[i].x) / boxW, float(quad.p[i].y) / boxH};
    // Seen from corner 0 a point is e*u + f*v + g*u*v, with u running towards corner 1 and v
    // towards corner 3. Eliminating v leaves a*u*u + b*u + c = 0, where a is the same for the
    // whole quadrilateral.
    const Vec e{p[1].x - p[0].x, p[1].y - p[0].y};
    const Vec f{p[3].x - p[0].x, p[3].y - p[0].y};
    Vec g{p[0].x - p[1].x + p[2].x - p[3].x, p[0].y - p[1].y + p[2].y - p[3].y};
    float a = e.y * g.x - e.x * g.y;
    // A vanishing a would make the division by twoA useless. For a 10 by 10 square at the origin,
    // e = (0.9, 0) and g = (0, 0); the shift makes g.y 0.1 and a -0.09.
    if (std::trunc(a * 1000000.0f) == 0) {
        // Parallelograms: the bottom-right corner one pixel down.
        p[2].y += 1.0f / boxH;
        g.y = p[0].y - p[1].y + p[2].y - p[3].y;
        a = e.y * g.x - e.x * g.y;
    }
    const float twoA = 2 * a;
    const SampleSource s = PictureOrder(source.m_pBits, source.m_nStride, sw, sh);
    const float areaW = float(sCols), areaH = float(sRows);

    // Each pixel depends on the source and itself only: the rows may run on
    // several threads.
    ForEachRow(bottom - top + 1, int64_t(right - left + 1) * (bottom - top + 1), [&](int row) {
        const int y = top + row;
        const float qy = float(y) / boxH - p[0].y;
        for (int x = left; x <= right; ++x) {
            const float qx = float(x) / boxW - p[0].x;
            const float b = g.y * qx - f.y * e.x - g.x * qy + f.x * e.y;
            const float c = f.y * qx - f.x * qy;
            const float d = b * b - 4 * a * c;
            if (d < 0)
                continue;
            // The minus root fits corners that run clockwise on screen. In the square above, pixel
            // (5, 5) has b = -0.76, c = 0.45 and d = 0.7396, so u = 0.556 and v = 0.5 / 0.956 =
            // 0.523.
            const float u = (-b - std::sqrt(d)) / twoA;
            const float v = (qy - e.y * u) / (f.y + g.y * u);
            // The negated form also rejects NaN, which fails every comparison.
            if (!(u >= 0 && u < 1 && v >= 0 && v < 1))
                continue;
            const float px = float(col0) + u * areaW;
            const float py = float(row0) + v * areaH;
            uint32_t sample;
            if (sampler == RASTER_NEAREST) {
                sample = source.GetPixel(int(px + 0.5f), int(py + 0.5f));
                if (req.keyed && sample == req.key)
                    continue;
            } else {
                // The key is compared with an unmixed source pixel, because an interpolated sample
                // may miss it or match it by chance.
                if (req.keyed && source.GetPixel(int(px), int(py)) == req.key)
                    continue;
                // px = 3.75 gives sx = 3 and ax = 192. The limits catch px rounded up to the
                // source's end: sw = 4 and px = 4.0 give 3 and 255.
                const int sx = std::min(int(px), sw - 1);
                const int sy = std::min(int(py), sh - 1);
                const int ax = std::clamp(int(px * 256) - 256 * sx, 0, 255);
                const int ay = std::clamp(int(py * 256) - 256 * sy, 0, 255);
                sample = sampler == RASTER_BILINEAR ? SampleBilinear(s, sx, sy, ax, ay) : SampleBicubic(s, sx, sy, ax, ay);
            }
            if (req.blended)
                sample = Blend(sample, dst.GetPixel(x, y), req.weight);
            dst.SetPixel(x, y, sample);
        }
    });
}

static QuadRequest Keyed(RasterPixel key)
{
    QuadRequest r;
    r.keyed = true;
    r.key = key;
    return r;
}

// Takes the request by value and adds to it, so it can be stacked on the result of Keyed.
static QuadRequest Blended(QuadRequest r, int alpha)
{
    r.blended = true;
    r.weight = OpacityWeight(alpha);
    return r;
}

void CRasterImage::MapToQuad(RasterQuad quad, const CRasterImage& source)
{
    MapQuad(*this, quad, source, 0, 0, source.GetWidth(), source.GetHeight(), QuadRequest());
}

void CRasterImage::MapToQuadAlpha(RasterQuad quad, const CRasterImage& source, int alpha)
{
    MapQuad(*this, quad, source, 0, 0, source.GetWidth(), source.GetHeight(), Blended(QuadRequest(), alpha));
}

void CRasterImage::MapToQuadKeyed(RasterQuad quad, const CRasterImage& source, RasterPixel key)
{
    MapQuad(*this, quad, source, 0, 0, source.GetWidth(), source.GetHeight(), Keyed(key));
}

void CRasterImage::MapToQuadKeyedAlpha(RasterQuad quad, const CRasterImage& source, int alpha, RasterPixel key)
{
    MapQuad(*this, quad, source, 0, 0, source.GetWidth(), source.GetHeight(), Blended(Keyed(key), alpha));
}

void CRasterImage::MapRectToQuad(RasterQuad quad, const CRasterImage& source, int srcX, int srcY, int srcW, int srcH)
{
    MapQuad(*this, quad, source, srcX, srcY, srcW, srcH, QuadRequest());
}

void CRasterImage::MapRectToQuadAlpha(RasterQuad quad, const CRasterImage& source, int srcX, int srcY, int srcW,
                                      int srcH, int alpha)
{
    MapQuad(*this, quad, source, srcX, srcY, srcW, srcH, Blended(QuadRequest(), alpha));
}

void CRasterImage::MapRectToQuadKeyed(RasterQuad quad, const CRasterImage& source, int srcX, int srcY, int srcW,
                                      int srcH, RasterPixel key)
{
    MapQuad(*this, quad, source, srcX, srcY, srcW, srcH, Keyed(key));
}

void CRasterImage::MapRectToQuadKeyedAlpha(RasterQuad quad, const CRasterImage& source, int srcX, int srcY,
                                           int srcW, int srcH, int alpha, RasterPixel key)
{
    MapQuad(*this, quad, source, srcX, srcY, srcW, srcH, Blended(Keyed(key), alpha));
}

} // namespace velk
