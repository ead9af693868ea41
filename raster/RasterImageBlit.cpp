// CRasterImage: combining a rectangle of another image into this one at the
// same size: copies with opacity, key colour, gradients, masks and bitwise
// operations. Positions count rows from the top of both pictures; the
// rectangle is clipped to both images in 64 bits.
#include "raster/RasterImage.h"

#include "raster/RasterBlend.h"
#include "raster/RasterSamplers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace velk {

using namespace raster_detail;

namespace {

// The clipped request: offsets k0 <= k < k1, l0 <= l < l1.
struct BlitClip {
    // Each offset is counted from the requested top-left corners and applies to source and
    // destination alike, so clipping one side moves the other with it and the pixels stay paired.
    int64_t k0, k1, l0, l1;
};

// An offset survives only if it lies within the request, the destination and the source. With dstX
// = -3, srcX = 0, width 10, a destination 5 wide and a source 20 wide, k0 = 3 and k1 = min(10, 8,
// 20) = 8: source columns 3 to 7 land on destination columns 0 to 4. A zero or negative size gives
// an empty range and false.
bool ClipBlit(const CRasterImage& dst, const CRasterImage& src, int dstX, int dstY, int width, int height,
              int srcX, int srcY, BlitClip& c)
{
    // Widening comes before the negation, since the most negative int has no positive counterpart
    // in 32 bits.
    c.k0 = std::max<int64_t>({0, -int64_t(dstX), -int64_t(srcX)});
    c.k1 = std::min<int64_t>({width, int64_t(dst.GetWidth()) - dstX, int64_t(src.GetWidth()) - srcX});
    c.l0 = std::max<int64_t>({0, -int64_t(dstY), -int64_t(srcY)});
    c.l1 = std::min<int64_t>({height, int64_t(dst.GetHeight()) - dstY, int64_t(src.GetHeight()) - srcY});
    return c.k1 > c.k0 && c.l1 > c.l0;
}

// Runs rule.Row over every row of the clipped rectangle, rows from the top;
// on several threads where the rule's rows are independent.
template <typename Rule>
void RunBlit(CRasterImage& dst, const CRasterImage& source, int dstX, int dstY, int width, int height, int srcX,
             int srcY, Rule&& rule)
{
    if (!Holds32BitPixels(dst) || !Holds32BitPixels(source))
        return;
    // Without the copy, an overlapping blit would read pixels it had already overwritten, and
    // CopyRule's memcpy would get overlapping ranges. The copy has its own address, so the nested
    // call takes this branch no second time.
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
    // Here i counts from the first clipped row, not the first requested one. Clipping keeps srcX +
    // k0 and dstX + k0 at 0 or above, so the casts to size_t cannot wrap.
    const auto row = [&](int i) {
        const int64_t l = c.l0 + i;
        const uint8_t* srcRow = s.Row(int(srcY + l)) + size_t(srcX + c.k0) * 4;
        // The destination is stored bottom-up: in an image 10 rows high, picture row 0 is buffer
        // row 9.
        uint8_t* dstRow = dst.m_pBits + size_t(dstH - 1 - (dstY + l)) * dst.m_nStride + size_t(dstX + c.k0) * 4;
        rule.Row(srcRow, dstRow, int(c.k1 - c.k0), i);
    };
    const int rows = int(c.l1 - c.l0);
    // Rule is deduced as a reference type when the caller passes an lvalue, so it must be decayed
    // before its static member can be named.
    if (std::decay_t<Rule>::kRowsIndependent)
        ForEachRow(rows, int64_t(rows) * (c.k1 - c.k0), row);
    else
        for (int i = 0; i < rows; ++i)
            row(i);
}

// A rule without state: each row on its own, so rows may run on several
// threads.
template <typename Fn>
struct PlainRule {
    static constexpr bool kRowsIndependent = true;
    Fn fn;
    // fn receives the source word and a copy of the destination word to modify; returning false
    // leaves the destination unwritten. Several threads may call the same fn at once, so it must
    // not change shared state.
    void Row(const uint8_t* src, uint8_t* dst, int count, int) const
    {
        for (int j = 0; j < count; ++j) {
            uint32_t d = LoadWord(dst + size_t(j) * 4);
            if (fn(LoadWord(src + size_t(j) * 4), d))
                StoreWord(dst + size_t(j) * 4, d);
        }
    }
};
template <typename Fn>
PlainRule<Fn> Plain(Fn fn)
{
    return PlainRule<Fn>{fn};
}

// The plain copy: whole rows.
struct CopyRule {
    static constexpr bool kRowsIndependent = true;
    void Row(const uint8_t* src, uint8_t* dst, int count, int) const { std::memcpy(dst, src, size_t(count) * 4); }
};

// The gradient: the ramps accumulate along each row and down the rows, so
// the rows run in order.
struct GradientRule {
    static constexpr bool kRowsIndependent = false;
    GradientOpacity opacity;
    // The opacity advances once before every row but the first, so a rule object serves a single
    // blit and must see i rise from 0 without gaps.
    void Row(const uint8_t* src, uint8_t* dst, int count, int i)
    {
        if (i > 0)
            opacity.NextRow();
        // The horizontal ramp restarts on each row and is stepped after the pixel is written, so
        // column 0 gets the unstepped start value.
        double h = opacity.Start();
        for (int j = 0; j < count; ++j) {
            const size_t off = size_t(j) * 4;
            StoreWord(dst + off, Blend(LoadWord(src + off), LoadWord(dst + off), opacity.Weight(j, i, h)));
            h += opacity.ColumnStep();
        }
    }
};

} // namespace

void CRasterImage::Blit(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY)
{
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, CopyRule());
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
                // The whole word is compared, so a source pixel whose colour equals the key but
                // whose fourth byte differs is still copied.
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
                // The key is tested against the source word before blending, so opacity has no
                // influence on which pixels are skipped.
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
    // The clip is computed here because the gradient is built from the clipped size, not the
    // requested one: a request 100 wide with 40 columns left passes 40. RunBlit repeats the clip
    // with the same arguments and reaches the same rectangle, so row and column indices match the
    // ramps.
    if (!ClipBlit(*this, source, dstX, dstY, width, height, srcX, srcY, c))
        return;
    GradientRule rule{GradientOpacity(alphaStart, alphaEnd, mode, int(c.k1 - c.k0), int(c.l1 - c.l0))};
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, rule);
}

void CRasterImage::MakeKeyMask(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                               int srcY, RasterPixel key)
{
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([key](uint32_t s, uint32_t& d) {
                // Key pixels become white and all others 0. Used as the source of TintThroughMask,
                // such a mask keeps the tint off the key pixels and lets it through elsewhere.
                d = s == key ? 0x00FFFFFFu : 0u;
                return true;
            }));
}

void CRasterImage::TintThroughMask(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                                   int srcY, int alpha, RasterPixel color)
{
    const int a = OpacityWeight(alpha);
    // The single-precision quotient is rounded slightly above 1/255, so a mask red of 255 scales
    // to 256 after truncation and yields weight 0.
    const double oneOver255 = double(1.0f / 255.0f);
    RunBlit(*this, source, dstX, dstY, width, height, srcX, srcY, Plain([=](uint32_t s, uint32_t& d) {
                const int t = static_cast<int>(PixelRed(s) * oneOver255 * 256);
                // Only the mask's red channel counts, and darker means more tint. With a = 200,
                // red 0 gives m = 200, red 128 gives t = 128 and m = 100, and red 255 gives 0.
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
                // Operand order matters for the one-sided operations: op 3 inverts the
                // destination, op 6 the source.
                d = Bitwise(op, s, d);
                return true;
            }));
}

} // namespace velk
