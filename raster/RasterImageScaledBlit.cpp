// CRasterImage: a rectangle of another image stretched or shrunk onto a
// rectangle of this one and combined by the pixel rules of the blits. Each
// rule has a dispatcher that chooses the sampler by m_interpolation and
// three variants (nearest, bilinear, bicubic). Rows count from the top in
// both images.
#include "raster/RasterImage.h"

#include "raster/RasterBlend.h"
#include "raster/RasterSamplers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace velk {

using namespace raster_detail;

namespace {

// One axis of the request clipped on both sides: the destination start and
// count, the source start and count.
struct AxisClip {
    int64_t dstStart = 0, count = 0, srcStart = 0, srcCount = 0;
};

// Clips one axis in 64 bits, so that sums of int arguments cannot overflow. A start that is
// negative on one side pushes the other side's start forward by the same number of pixels,
// whatever the scale. For dst = 10, dstLen = 100, dstSize = 200, src = -5, srcLen = 50, srcSize =
// 40 the result is dstStart 15, count 95, srcStart 0, srcCount 40. Either count may come out zero
// or negative, which the caller must test.
AxisClip ClipAxis(int64_t dst, int64_t dstLen, int64_t dstSize, int64_t src, int64_t srcLen, int64_t srcSize)
{
    AxisClip a;
    const int64_t dStart = src < 0 ? dst - src : dst;
    a.dstStart = std::clamp<int64_t>(dStart, 0, dstSize);
    a.count = std::clamp<int64_t>(dst + dstLen, 0, dstSize) - a.dstStart;
    const int64_t sStart = dst < 0 ? src - dst : src;
    a.srcStart = std::clamp<int64_t>(sStart, 0, srcSize);
    a.srcCount = std::clamp<int64_t>(src + srcLen, 0, srcSize) - a.srcStart;
    return a;
}

enum Sampler { kNearest = RASTER_NEAREST, kBilinear = RASTER_BILINEAR, kBicubic = RASTER_BICUBIC };

// Runs rule over the clipped destination rectangle: rule.BeginRow(i), then
// rule(S, centre, D, j, i) -> whether D was changed, where S is the sample
// and centre the source word at the sampled position. Rows run on several
// threads where the rule's rows are independent.
template <typename Rule>
void RunScaled(CRasterImage& dst, const CRasterImage& source, int sampler, int dstX, int dstY, int dstW, int dstH,
               int srcX, int srcY, int srcW, int srcH, Rule&& rule)
{
    if (!Holds32BitPixels(dst) || !Holds32BitPixels(source))
        return;
    // Later pixels would otherwise sample what earlier ones wrote. The nested call does all the
    // work, so the rule's Begin still runs just once.
    if (&source == &dst) {
        const CRasterImage copy(source);
        RunScaled(dst, copy, sampler, dstX, dstY, dstW, dstH, srcX, srcY, srcW, srcH, rule);
        return;
    }
    const AxisClip cx = ClipAxis(dstX, dstW, dst.GetWidth(), srcX, srcW, source.GetWidth());
    const AxisClip cy = ClipAxis(dstY, dstH, dst.GetHeight(), srcY, srcH, source.GetHeight());
    if (cx.count <= 0 || cy.count <= 0 || cx.srcCount <= 0 || cy.srcCount <= 0)
        return;
    // Source distance per destination pixel in 256ths, taken from the clipped counts. 100 source
    // columns on 30 give 25600 / 30 = 853; the last column, 29 * 853 = 24737, is source column 96
    // with fraction 161. Rounding down keeps the last position inside the clipped source.
    // Enlarging more than 256 times gives step 0, which repeats the first pixel.
    const int64_t stepX = (256 * cx.srcCount) / cx.count;
    const int64_t stepY = (256 * cy.srcCount) / cy.count;
    const SampleSource s = PictureOrder(source.m_pBits, source.m_nStride, source.GetWidth(), source.GetHeight());
    const int height = dst.GetHeight();
    // Column positions are the same for every row, so they are worked out once and only read while
    // rows run, possibly on several threads.
    std::vector<int> columns(size_t(cx.count)), fractions(size_t(cx.count));
    for (int64_t j = 0; j < cx.count; ++j) {
        const int64_t fx = j * stepX;
        columns[size_t(j)] = int(cx.srcStart + (fx >> 8));
        fractions[size_t(j)] = int(fx & 255);
    }
#if defined(__SSE2__)
    // Bicubic: the distinct column fractions (few for most scales), so that
    // each row forms its weights once per fraction.
    std::vector<int> distinct, fractionIndex(size_t(cx.count));
    if (sampler == kBicubic) {
        // Maps a fraction, 0 to 255, to its place in distinct, with -1 for one not met yet. At
        // double size the step is 128, the fractions run 0, 128, 0, 128, distinct becomes {0, 128}
        // and fractionIndex 0, 1, 0, 1.
        std::array<int, 256> index;
        index.fill(-1);
        for (size_t j = 0; j < fractions.size(); ++j) {
            int& k = index[size_t(fractions[j])];
            if (k < 0) {
                k = int(distinct.size());
                distinct.push_back(fractions[j]);
            }
            fractionIndex[j] = k;
        }
    }
#endif
    // Comes after the early returns, so a rule is given clipped sizes of at least 1, and before
    // any row starts.
    rule.Begin(int(cx.count), int(cy.count));
    // May run concurrently for different i: it writes only its own destination row, and whatever
    // else it changes, apart from the rule, is local.
    const auto row = [&](int i) {
        const int64_t fy = i * stepY;
        const int sy = int(cy.srcStart + (fy >> 8));
        const int ay = int(fy & 255);
        // Destination rows are stored bottom row first: with height 100 and dstStart 10, row i = 0
        // lies at stored row 89. The source needs no such flip here because s.Row already takes
        // rows counted from the top.
        uint8_t* out = dst.m_pBits + size_t(height - 1 - (cy.dstStart + i)) * dst.m_nStride + size_t(cx.dstStart) * 4;
        const uint8_t* srcRow = s.Row(sy);
#if defined(__SSE2__)
        // The precomputed weights serve only positions with one source row before and two after;
        // the column test below asks the same of sx. Other positions go through SampleBicubic. The
        // limits are those of the whole source image, not of the requested rectangle.
        const bool rowInside = sy >= 1 && sy + 2 < s.height;
        std::vector<int16_t> weights;
        if (sampler == kBicubic && rowInside) {
            // One block of 64 values per distinct fraction. ay is fixed within a row but differs
            // between rows, so the table belongs to the row.
            weights.resize(distinct.size() * 64);
            for (size_t k = 0; k < distinct.size(); ++k)
                BicubicLaneWeights(distinct[k], ay, weights.data() + k * 64);
        }
#endif
        rule.BeginRow(i);
        for (int64_t j = 0; j < cx.count; ++j) {
            const int sx = columns[size_t(j)];
            // Nearest uses this word as its sample, so it rounds down to a source pixel. The other
            // samplers still pass it to the rule, which needs an unmixed pixel for the key test.
            const uint32_t centre = LoadWord(srcRow + size_t(sx) * 4);
            uint32_t sample = centre;
            if (sampler == kBilinear) {
                sample = SampleBilinear(s, sx, sy, fractions[size_t(j)], ay);
            } else if (sampler == kBicubic) {
#if defined(__SSE2__)
                if (rowInside && sx >= 1 && sx + 2 < s.width)
                    sample = SampleBicubicInside(s, sx, sy, weights.data() + size_t(fractionIndex[size_t(j)]) * 64);
                else
#endif
                    sample = SampleBicubic(s, sx, sy, fractions[size_t(j)], ay);
            }
            uint32_t d = LoadWord(out + size_t(j) * 4);
            // A rule that returns false leaves the destination word unwritten, which is how keyed
            // pixels stay as they were.
            if (rule(sample, centre, d, int(j), i))
                StoreWord(out + size_t(j) * 4, d);
        }
    };
    // decay_t is needed because the nested call for a copied source passes rule as an lvalue,
    // making Rule a reference type with no members of its own.
    if (std::decay_t<Rule>::kRowsIndependent)
        ForEachRow(int(cy.count), cx.count * cy.count, row);
    else
        for (int i = 0; i < int(cy.count); ++i)
            row(i);
}

// A rule without state: rows may run on several threads.
template <typename Fn>
struct PlainRule {
    static constexpr bool kRowsIndependent = true;
    Fn fn;
    void Begin(int, int) const {}
    void BeginRow(int) const {}
    bool operator()(uint32_t s, uint32_t centre, uint32_t& d, int, int) const { return fn(s, centre, d); }
};
// Lets the compiler deduce the type of a lambda, which cannot be written out.
template <typename Fn>
PlainRule<Fn> Plain(Fn fn)
{
    return PlainRule<Fn>{fn};
}

// The gradient's ramps accumulate along the rows and down them: the rows run
// in order.
struct GradientRule {
    static constexpr bool kRowsIndependent = false;
    // Filled in this order by the braces in the BlitScaledGradientAlpha line below, so a new
    // member must not be put before them.
    int alphaStart, alphaEnd, mode;
    // Placeholder until Begin replaces it with one built for the clipped size.
    GradientOpacity opacity{0, 0, 0, 1, 1};
    // Running value of the current row: set by BeginRow, used for a pixel's weight, then moved on
    // by one column step.
    double h = 0;
    bool first = true;
    void Begin(int n, int m) { opacity = GradientOpacity(alphaStart, alphaEnd, mode, n, m); }
    // Advances the gradient before each row but the first, so row i is reached after i steps. A
    // skipped or reordered row would shift the weights of those that follow.
    void BeginRow(int)
    {
        if (!first)
            opacity.NextRow();
        first = false;
        h = opacity.Start();
    }
    bool operator()(uint32_t s, uint32_t, uint32_t& d, int j, int i)
    {
        d = Blend(s, d, opacity.Weight(j, i, h));
        h += opacity.ColumnStep();
        return true;
    }
};

auto CopyRule()
{
    return Plain([](uint32_t s, uint32_t, uint32_t& d) {
        d = s;
        return true;
    });
}
// The opacity is converted once per call and captured by value, so the threads share nothing that
// changes.
auto AlphaRule(int alpha)
{
    const int f = OpacityWeight(alpha);
    return Plain([f](uint32_t s, uint32_t, uint32_t& d) {
        d = Blend(s, d, f);
        return true;
    });
}
// Tests centre but writes s. Under interpolation a pixel beside a keyed area is therefore written
// with its mixed sample as long as its own centre differs from the key.
auto KeyedRule(RasterPixel key)
{
    return Plain([key](uint32_t s, uint32_t centre, uint32_t& d) {
        if (centre == key)
            return false;
        d = s;
        return true;
    });
}
auto KeyedAlphaRule(int alpha, RasterPixel key)
{
    const int f = OpacityWeight(alpha);
    return Plain([f, key](uint32_t s, uint32_t centre, uint32_t& d) {
        if (centre == key)
            return false;
        d = Blend(s, d, f);
        return true;
    });
}
// Combines the sample after interpolation, not the raw source word. The guard in the macro call
// checks op before this rule is built.
auto BitwiseRule(int op)
{
    return Plain([op](uint32_t s, uint32_t, uint32_t& d) {
        d = Bitwise(op, s, d);
        return true;
    });
}

} // namespace

// A bare comma would split a macro argument in two; this name turns into one only after the
// arguments have been separated.
#define VELK_COMMA ,
#define VELK_SCALED_ARGS int dstX, int dstY, int dstW, int dstH, const CRasterImage &source, int srcX, int srcY, int srcW, int srcH
#define VELK_SCALED_PASS dstX, dstY, dstW, dstH, source, srcX, srcY, srcW, srcH
// The same numbers without source, which RunScaled takes as a separate argument.
#define VELK_SCALED_GEOMETRY dstX, dstY, dstW, dstH, srcX, srcY, srcW, srcH

// The dispatcher and the three variants of one rule.
#define VELK_SCALED_FAMILY(name, params, args, makeRule, guard)                                          \
    void CRasterImage::name(VELK_SCALED_ARGS params)                                                     \
    {                                                                                                    \
        switch (m_interpolation) {                                                                       \
        case RASTER_NEAREST: name##Nearest(VELK_SCALED_PASS args); break;                                \
        case RASTER_BILINEAR: name##Bilinear(VELK_SCALED_PASS args); break;                              \
        case RASTER_BICUBIC: name##Bicubic(VELK_SCALED_PASS args); break;                                \
        default: break;                                                                                  \
        }                                                                                                \
    }                                                                                                    \
    void CRasterImage::name##Nearest(VELK_SCALED_ARGS params)                                            \
    {                                                                                                    \
        if (guard)                                                                                       \
            RunScaled(*this, source, kNearest, VELK_SCALED_GEOMETRY, makeRule);                              \
    }                                                                                                    \
    void CRasterImage::name##Bilinear(VELK_SCALED_ARGS params)                                           \
    {                                                                                                    \
        if (guard)                                                                                       \
            RunScaled(*this, source, kBilinear, VELK_SCALED_GEOMETRY, makeRule);                             \
    }                                                                                                    \
    void CRasterImage::name##Bicubic(VELK_SCALED_ARGS params)                                            \
    {                                                                                                    \
        if (guard)                                                                                       \
            RunScaled(*this, source, kBicubic, VELK_SCALED_GEOMETRY, makeRule);                              \
    }

// An m_interpolation outside the three cases draws nothing. Parentheses protect the commas in
// KeyedAlphaRule(alpha, key), but braces do not, so the GradientRule argument needs an extra pair
// around it.
VELK_SCALED_FAMILY(BlitScaled, , , CopyRule(), true)
VELK_SCALED_FAMILY(BlitScaledAlpha, VELK_COMMA int alpha, VELK_COMMA alpha, AlphaRule(alpha), true)
VELK_SCALED_FAMILY(BlitScaledKeyed, VELK_COMMA RasterPixel key, VELK_COMMA key, KeyedRule(key), true)
VELK_SCALED_FAMILY(BlitScaledKeyedAlpha, VELK_COMMA int alpha VELK_COMMA RasterPixel key,
                   VELK_COMMA alpha VELK_COMMA key, KeyedAlphaRule(alpha, key), true)
VELK_SCALED_FAMILY(BlitScaledGradientAlpha, VELK_COMMA int alphaStart VELK_COMMA int alphaEnd VELK_COMMA int mode,
                   VELK_COMMA alphaStart VELK_COMMA alphaEnd VELK_COMMA mode,
                   (GradientRule{alphaStart, alphaEnd, mode}), true)
VELK_SCALED_FAMILY(BlitScaledBitwise, VELK_COMMA int op, VELK_COMMA op, BitwiseRule(op), BitwiseOpKnown(op))

#undef VELK_SCALED_FAMILY
#undef VELK_SCALED_GEOMETRY
#undef VELK_SCALED_PASS
#undef VELK_SCALED_ARGS
#undef VELK_COMMA

} // namespace velk
