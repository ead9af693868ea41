// CRasterImage: combining a rectangle of another image into this one at the
// same size: copies with opacity, key colour, gradients, masks and bitwise
// operations. Positions count rows from the top of both pictures; the
// rectangle is clipped to both images in 64 bits.
#include "raster/RasterImage.h"

#include "raster/RasterBlend.h"
#include "raster/RasterSamplers.h"

#include <algorithm>
#include <cstdint>

namespace velk {

using namespace raster_detail;

namespace {

bool Holds32BitPixels(const CRasterImage& img)
{
    return img.m_pBits && img.m_nBytesPerPixel == 4 && img.GetWidth() > 0 && img.GetHeight() > 0;
}

// The clipped request: offsets k0 <= k < k1, l0 <= l < l1.
struct BlitClip {
    int64_t k0, k1, l0, l1;
};

bool ClipBlit(const CRasterImage& dst, const CRasterImage& src, int dstX, int dstY, int width, int height,
              int srcX, int srcY, BlitClip& c)
{
    c.k0 = std::max<int64_t>({0, -int64_t(dstX), -int64_t(srcX)});
    c.k1 = std::min<int64_t>({width, int64_t(dst.GetWidth()) - dstX, int64_t(src.GetWidth()) - srcX});
    c.l0 = std::max<int64_t>({0, -int64_t(dstY), -int64_t(srcY)});
    c.l1 = std::min<int64_t>({height, int64_t(dst.GetHeight()) - dstY, int64_t(src.GetHeight()) - srcY});
    return c.k1 > c.k0 && c.l1 > c.l0;
}

// Runs rule(S, D, j, i) -> new D (or keeps D when it returns false through
// the flag) over the clipped rectangle, rows from the top.
template <typename Rule>
void RunBlit(CRasterImage& dst, const CRasterImage& source, int dstX, int dstY, int width, int height, int srcX,
             int srcY, Rule&& rule)
{
    if (!Holds32BitPixels(dst) || !Holds32BitPixels(source))
        return;
    if (&source == &dst) {
        // The source is read whole before anything is written.
        const CRasterImage copy(source);
        RunBlit(dst, copy, dstX, dstY, width, height, srcX, srcY, rule);
        return;
    }
    BlitClip c;
    if (!ClipBlit(dst, source, dstX, dstY, width, height, srcX, srcY, c))
        return;
    const SampleSource s = PictureOrder(source.m_pBits, source.m_nStride, source.GetWidth(), source.GetHeight());
    const int dstH = dst.GetHeight();
    for (int64_t l = c.l0; l < c.l1; ++l) {
        const uint8_t* srcRow = s.Row(int(srcY + l)) + size_t(srcX + c.k0) * 4;
        uint8_t* dstRow = dst.m_pBits + size_t(dstH - 1 - (dstY + l)) * dst.m_nStride + size_t(dstX + c.k0) * 4;
        const int i = int(l - c.l0);
        rule.BeginRow(i);
        for (int64_t k = c.k0; k < c.k1; ++k) {
            const size_t off = size_t(k - c.k0) * 4;
            uint32_t d = LoadWord(dstRow + off);
            if (rule(LoadWord(srcRow + off), d, int(k - c.k0), i))
                StoreWord(dstRow + off, d);
        }
    }
}

// A rule without per-row state.
template <typename Fn>
struct PlainRule {
    Fn fn;
    void BeginRow(int) {}
    bool operator()(uint32_t s, uint32_t& d, int, int) { return fn(s, d); }
};
template <typename Fn>
PlainRule<Fn> Plain(Fn fn)
{
    return PlainRule<Fn>{fn};
}

// The gradient: the horizontal ramp accumulates along each row.
struct GradientRule {
    GradientOpacity opacity;
    double h = 0;
    bool first = true;
    void BeginRow(int)
    {
        if (!first)
            opacity.NextRow();
        first = false;
        h = opacity.Start();
    }
    bool operator()(uint32_t s, uint32_t& d, int j, int i)
    {
        d = Blend(s, d, opacity.Weight(j, i, h));
        h += opacity.ColumnStep();
        return true;
    }
};

} // namespace

void CRasterImage::Blit(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY)
{
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([](uint32_t s, uint32_t& d) {
                d = s;
                return true;
            }));
}

void CRasterImage::BlitAlpha(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                             int srcY, int alpha)
{
    const int f = OpacityWeight(alpha);
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([f](uint32_t s, uint32_t& d) {
                d = Blend(s, d, f);
                return true;
            }));
}

void CRasterImage::BlitKeyed(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                             int srcY, RasterPixel key)
{
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([key](uint32_t s, uint32_t& d) {
                if (s == key)
                    return false;
                d = s;
                return true;
            }));
}

void CRasterImage::BlitKeyedAlpha(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                                  int srcY, int alpha, RasterPixel key)
{
    const int f = OpacityWeight(alpha);
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([f, key](uint32_t s, uint32_t& d) {
                if (s == key)
                    return false;
                d = Blend(s, d, f);
                return true;
            }));
}

void CRasterImage::BlitGradientAlpha(int dstX, int dstY, int width, int height, const CRasterImage& source,
                                     int srcX, int srcY, int alphaStart, int alphaEnd, int mode)
{
    if (!Holds32BitPixels(*this) || !Holds32BitPixels(source))
        return;
    BlitClip c;
    if (!ClipBlit(*this, source, dstX, dstY, width, height, srcX, srcY, c))
        return;
    GradientRule rule{GradientOpacity(alphaStart, alphaEnd, mode, int(c.k1 - c.k0), int(c.l1 - c.l0))};
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, rule);
}

void CRasterImage::MakeKeyMask(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                               int srcY, RasterPixel key)
{
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([key](uint32_t s, uint32_t& d) {
                d = s == key ? 0x00FFFFFFu : 0u;
                return true;
            }));
}

void CRasterImage::TintThroughMask(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                                   int srcY, int alpha, RasterPixel color)
{
    const int a = OpacityWeight(alpha);
    const double oneOver255 = double(1.0f / 255.0f);
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([=](uint32_t s, uint32_t& d) {
                const int t = static_cast<int>(PixelRed(s) * oneOver255 * 256);
                const int m = ((256 - t) * a) >> 8;
                d = Blend(color, d, m);
                return true;
            }));
}

void CRasterImage::BlitBitwise(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                               int srcY, int op)
{
    if (!BitwiseOpKnown(op))
        return;
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([op](uint32_t s, uint32_t& d) {
                d = Bitwise(op, s, d);
                return true;
            }));
}

} // namespace velk
