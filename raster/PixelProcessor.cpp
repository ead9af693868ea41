/*
 * Turns one 32-bit pixel buffer into another by geometric moves, neighbourhood filters and
 * per-pixel colour changes. A caller asks GetOutputSize for the destination size, prepares a
 * buffer of that size and hands both buffers to Process; processors that keep the size inherit the
 * base GetOutputSize. Rotation, shear, enlarging and resizing walk the destination and map each
 * pixel back to a source position, so the result has no holes between moved pixels. Several
 * processors hand their identity settings to the base Process, a plain copy. Process is const and
 * keeps nothing between calls, so the settings stored in the object are all that steers it.
 */
#include "raster/PixelProcessor.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velk {

namespace {

// Selects blue, green and red; the fourth byte is outside the mask.
constexpr RasterPixel kColourBytes = 0x00FFFFFF;

// Saturates instead of wrapping, so a size too large for an int becomes INT_MAX rather than a
// small or negative number.
int ClampToInt(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// Writes blue, green and red and keeps the destination's fourth byte.
inline void PutColour(RasterPixel& dst, RasterPixel colour)
{
    // For example, 0xFF102030 with colour 0x00AABBCC becomes 0xFFAABBCC.
    dst = (dst & ~kColourBytes) | (colour & kColourBytes);
}

// The two-way blend: the mean of a horizontal and a vertical linear
// interpolation at (fx, fy), fourth byte 0; at a negative position the
// clamped nearest pixel is copied whole.
RasterPixel Blend(const RasterPixel* src, int srcWidth, int srcHeight, double fx, double fy)
{
    const int ix = static_cast<int>(fx);
    const int iy = static_cast<int>(fy);
    // The test is on fx and fy, not on ix and iy, because the casts truncate toward zero: -0.5
    // gives index 0 and would otherwise produce a negative fraction below. Rotation and shear do
    // pass positions slightly below 0.
    if (fx < 0 || fy < 0) {
        const int x = std::min(std::max(ix, 0), srcWidth - 1);
        const int y = std::min(std::max(iy, 0), srcHeight - 1);
        return src[size_t(y) * srcWidth + x];
    }
    const double ax = fx - ix;
    const double ay = fy - iy;
    // Positions past the last column or row are clamped, and so are the neighbours. On the last
    // column p00 and p10 are the same pixel, so nothing outside the source is read.
    const int x0 = std::min(ix, srcWidth - 1);
    const int y0 = std::min(iy, srcHeight - 1);
    const RasterPixel p00 = src[size_t(y0) * srcWidth + x0];
    const RasterPixel p10 = src[size_t(y0) * srcWidth + std::min(x0 + 1, srcWidth - 1)];
    const RasterPixel p01 = src[size_t(std::min(y0 + 1, srcHeight - 1)) * srcWidth + x0];
    RasterPixel out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const double c00 = (p00 >> shift) & 0xFF;
        const double c10 = (p10 >> shift) & 0xFF;
        const double c01 = (p01 >> shift) & 0xFF;
        // The three weights add up to 2 and the factor 0.5 brings them to 1, so the result stays
        // within 0 to 255. With ax = 0.5, ay = 0, c00 = 100 and c10 = 200, the horizontal value is
        // 150, the vertical one 100, and the result 125. The diagonal neighbour takes no part.
        const int c = static_cast<int>((c00 * ((1 - ax) + (1 - ay)) + c10 * ax + c01 * ay) * 0.5);
        out |= static_cast<RasterPixel>(c & 0xFF) << shift;
    }
    return out;
}

// Half of n, rounded up for odd sizes: 4 gives 2 and 5 gives 3.
int Centre(int n) { return n / 2 + n % 2; }

} // namespace

// ---- base

Size CPixelProcessor::GetOutputSize(Size input) const { return input; }

bool CPixelProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                              int dstWidth, int dstHeight) const
{
    if (dstWidth <= 0 || dstHeight <= 0 || srcWidth <= 0 || srcHeight <= 0)
        return true;
    // The smaller of the two pixel counts bounds the copy, so neither buffer is overrun. Rows line
    // up only when both widths are equal, because the pixels are copied as one run.
    const size_t count = std::min(size_t(dstWidth) * size_t(dstHeight), size_t(srcWidth) * size_t(srcHeight));
    std::memcpy(dst, src, count * sizeof(RasterPixel));
    return true;
}

// ---- rotation

CRotateProcessor::CRotateProcessor(int degrees, bool weighted)
{
    m_bWeighted = weighted;
    // Brings the angle into 0 to 359. For negative input the division finds how many full turns to
    // add: -90 gives 449 / 360 = 1 turn and so 270, while -360 gives 0. The 64-bit arithmetic
    // keeps angles near INT_MIN from overflowing.
    if (degrees >= 360)
        degrees %= 360;
    else if (degrees < 0)
        degrees = static_cast<int>(degrees + 360LL * ((359LL - degrees) / 360));
    m_dAngle = degrees * 3.141592653589793 * (1.0 / 180);
}

CRotateProcessor::CRotateProcessor(double radians, bool weighted)
{
    m_bWeighted = weighted;
    const double pi = 3.141592653589793;
    const double twoPi = pi + pi;
    // An infinite angle would never leave the first loop below, and NaN would spread into every
    // sine and cosine, so both are replaced by 0, which the last loop turns into a full circle.
    if (!std::isfinite(radians))
        radians = 0;
    // Far-off angles are first brought near the range, so that the loops
    // below take a few steps at most.
    if (std::fabs(radians) > 1024 * twoPi)
        radians = std::fmod(radians, twoPi);
    while (radians >= twoPi)
        radians -= twoPi;
    // Uses <= so that 0 becomes 2 pi. An angle set here is therefore not 0, and the plain-copy
    // shortcut taken for 0 whole degrees does not apply to it.
    while (radians <= 0)
        radians += twoPi;
    m_dAngle = radians;
}

// Computes the box around the rotated picture from its half extents. Opposite corners mirror each
// other about the centre, so checking one corner of each diagonal is enough, and the larger one
// decides. The 2 added to each side leaves room for the truncated fractions: 100 x 50 turned by 90
// degrees has half extents 25 and 50 and gives 52 x 102.
Size CRotateProcessor::GetOutputSize(Size input) const
{
    const int w = input.cx;
    const int h = input.cy;
    if (m_dAngle == 0 || w == 0 || h == 0)
        return input;
    const double c = std::cos(m_dAngle);
    const double s = std::sin(m_dAngle);
    const long long x = std::max(std::llabs(velk::TruncateToInt((w * c + h * s) / 2)),
                                 std::llabs(velk::TruncateToInt((w * c - h * s) / 2)));
    const long long y = std::max(std::llabs(velk::TruncateToInt((h * c + w * s) / 2)),
                                 std::llabs(velk::TruncateToInt((h * c - w * s) / 2)));
    return Size{ClampToInt(2 * x + 2), ClampToInt(2 * y + 2)};
}

// Maps backwards: each destination pixel, taken relative to the destination's centre, is turned by
// the opposite angle to find its source point relative to the source's centre. Pixels whose source
// point falls outside the picture are not written and keep the background.
bool CRotateProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                               int dstWidth, int dstHeight) const
{
    if (m_dAngle == 0)
        return CPixelProcessor::Process(src, srcWidth, srcHeight, dst, dstWidth, dstHeight);
    if (srcWidth <= 0 || srcHeight <= 0)
        return true;
    const double c = std::cos(m_dAngle);
    const double s = std::sin(m_dAngle);
    const int csx = Centre(srcWidth);
    const int csy = Centre(srcHeight);
    const int cdx = Centre(dstWidth);
    const int cdy = Centre(dstHeight);
    // Source points are taken from (-csx, -csy) inclusive to
    // (srcWidth - 1 - csx, srcHeight - 1 - csy) exclusive.
    const int minU = -csx;
    const int endU = srcWidth - 1 - csx;
    const int minV = -csy;
    const int endV = srcHeight - 1 - csy;

    for (int j = 0; j < dstHeight; ++j) {
        const int dy = j - cdy;
        const int dx = -cdx;
        double u = dx * c + dy * s;
        double v = dy * c - dx * s;
        RasterPixel* row = dst + size_t(j) * dstWidth;
        for (int i = 0; i < dstWidth; ++i) {
            // Moving one column right changes the source point by (c, -s), so the row needs no
            // further multiplications. The step comes before the sampling, so column i uses the
            // offset i + 1 - cdx.
            u += c;
            v -= s;
            const int tu = static_cast<int>(u);
            const int tv = static_cast<int>(v);
            // Truncation toward zero lets u reach just below -csx and still pass, for example -csx
            // - 0.5. The unweighted branch then reads column 0, and Blend receives -0.5 and takes
            // its nearest-pixel path.
            if (tu < minU || tu >= endU || tv < minV || tv >= endV)
                continue;
            if (m_bWeighted)
                row[i] = Blend(src, srcWidth, srcHeight, csx + u, csy + v);
            else
                row[i] = src[size_t(tv + csy) * srcWidth + (tu + csx)];
        }
    }
    return true;
}

// ---- shear

CShearProcessor::CShearProcessor(int xShift, int yShift, bool weighted) : m_nXShift(xShift), m_nYShift(yShift)
{
    m_bWeighted = weighted;
}

Size CShearProcessor::GetOutputSize(Size input) const
{
    // llabs returns a 64-bit value, so the sums cannot overflow before they are clamped. 100 x 50
    // with shifts -20 and 10 gives 120 x 60.
    return Size{ClampToInt(input.cx + std::llabs(m_nXShift)), ClampToInt(input.cy + std::llabs(m_nYShift))};
}

// Slides rows sideways and columns vertically in one backward pass. The sign of a shift decides
// which end moves, but the offsets ox and oy themselves are never negative, which keeps the
// sheared picture inside the enlarged destination.
bool CShearProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                              int dstWidth, int dstHeight) const
{
    if (m_nXShift == 0 && m_nYShift == 0)
        return CPixelProcessor::Process(src, srcWidth, srcHeight, dst, dstWidth, dstHeight);
    // Kept as doubles so that negating a shift and multiplying it by a coordinate cannot overflow
    // an int.
    const double xShift = m_nXShift;
    const double yShift = m_nYShift;
    for (int i = 0; i < dstWidth; ++i) {
        double oy = 0;
        if (m_nYShift > 0)
            oy = yShift * i / dstWidth;
        else if (m_nYShift < 0)
            oy = (-yShift) * (dstWidth - i) / dstWidth;
        // With a positive x shift the top row moves by the whole shift and lower rows by less: for
        // a shift of 20 and a height of 50, row 0 moves by 20 and row 25 by 10. A negative shift
        // leaves the top row in place and moves lower rows further.
        for (int j = 0; j < dstHeight; ++j) {
            double ox = 0;
            if (m_nXShift > 0)
                ox = static_cast<double>(dstHeight - j) * xShift / dstHeight;
            else if (m_nXShift < 0)
                ox = (-xShift) * j / dstHeight;
            const double fx = i - ox;
            const double fy = j - oy;
            const int tx = static_cast<int>(fx);
            const int ty = static_cast<int>(fy);
            // The uncovered triangles are skipped and keep the background. Positions between -1
            // and 0 truncate to 0 and still count as the first column or row.
            if (tx < 0 || tx > srcWidth - 1 || ty < 0 || ty > srcHeight - 1)
                continue;
            RasterPixel& out = dst[size_t(j) * dstWidth + i];
            if (m_bWeighted)
                out = Blend(src, srcWidth, srcHeight, fx, fy);
            else
                out = src[size_t(ty) * srcWidth + tx];
        }
    }
    return true;
}

// ---- grey

bool CGrayProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                             int dstWidth, int dstHeight) const
{
    (void)srcWidth;
    (void)srcHeight;
    if (dstWidth <= 0 || dstHeight <= 0)
        return true;
    // The count comes from the destination alone, so the source must hold at least as many pixels.
    // The inherited GetOutputSize ensures this by keeping the size.
    const size_t count = size_t(dstWidth) * dstHeight;
    for (size_t k = 0; k < count; ++k) {
        const RasterPixel p = src[k];
        // The integer weights 3, 6 and 1 add up to 10, so white stays 255, while pure red becomes
        // 765 / 10 = 76.
        const int grey = (3 * PixelRed(p) + 6 * PixelGreen(p) + PixelBlue(p)) / 10;
        dst[k] = MakeRasterPixel(grey, grey, grey);
    }
    return true;
}

// ---- blur

CBlurProcessor::CBlurProcessor(int level) : m_nLevel(std::clamp(level, 0, 10)) {}

bool CBlurProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                             int dstWidth, int dstHeight) const
{
    // m_nLevel is public and may have changed since the constructor clamped it. A level of 11
    // would bring the centre weight down to 0, and total with it for a 1 x 1 picture, so the range
    // is enforced again.
    const int level = std::clamp(m_nLevel, 0, 10);
    if (level == 0)
        return CPixelProcessor::Process(src, srcWidth, srcHeight, dst, dstWidth, dstHeight);
    // Runs from 50 at level 1 down to 5 at level 10, against a weight of 1 for each neighbour. An
    // inner pixel thus keeps 50/58 of its own colour at level 1 and 5/13 at level 10.
    const int centreWeight = 55 - 5 * level;
    const int w = std::min(srcWidth, dstWidth);
    const int h = std::min(srcHeight, dstHeight);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int sumB = 0, sumG = 0, sumR = 0, total = 0;
            for (int ny = y - 1; ny <= y + 1; ++ny) {
                // Neighbours outside the source are left out of both the sums and total, so
                // borders do not darken. A corner of a larger picture at level 10 divides by 5 + 3
                // = 8.
                if (ny < 0 || ny >= srcHeight)
                    continue;
                const RasterPixel* row = src + size_t(ny) * srcWidth;
                for (int nx = x - 1; nx <= x + 1; ++nx) {
                    if (nx < 0 || nx >= srcWidth)
                        continue;
                    const int weight = (nx == x && ny == y) ? centreWeight : 1;
                    const RasterPixel p = row[nx];
                    sumB += PixelBlue(p) * weight;
                    sumG += PixelGreen(p) * weight;
                    sumR += PixelRed(p) * weight;
                    total += weight;
                }
            }
            PutColour(dst[size_t(y) * dstWidth + x],
                      MakeRasterPixel(std::min(255, sumR / total), std::min(255, sumG / total),
                                      std::min(255, sumB / total)));
        }
    }
    return true;
}

// ---- sharpen

CSharpenProcessor::CSharpenProcessor(int level) : m_nLevel(std::clamp(level, 0, 10)) {}

bool CSharpenProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                                int dstWidth, int dstHeight) const
{
    const int level = std::clamp(m_nLevel, 0, 10);
    if (level == 0)
        return CPixelProcessor::Process(src, srcWidth, srcHeight, dst, dstWidth, dstHeight);
    // The clamped level keeps e between 46 and 1, so q is always defined. A higher level gives the
    // corners more weight: at level 1 an edge weighs about -0.245 and a corner -0.005, at level 10
    // all eight neighbours weigh -0.125. The neighbours add up to -1 and the centre is 2, so apart
    // from rounding an even area keeps its colour.
    const int e = 51 - 5 * level;
    const double q = 1.0 / e;
    const double f = 1.0 / (4 * (1 + q));
    const double edge = -f;
    const double corner = -f * q;
    const double kernel[3][3] = {{corner, edge, corner}, {edge, 2.0, edge}, {corner, edge, corner}};

    const int w = std::min(srcWidth, dstWidth);
    const int h = std::min(srcHeight, dstHeight);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            RasterPixel& out = dst[size_t(y) * dstWidth + x];
            // Border pixels lack a full 3 x 3 neighbourhood and are copied whole, fourth byte
            // included. This also keeps the kernel's reads inside the source.
            if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
                out = src[size_t(y) * srcWidth + x];
                continue;
            }
            RasterPixel colour = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                double sum = 0;
                for (int ky = 0; ky < 3; ++ky) {
                    const RasterPixel* row = src + size_t(y + ky - 1) * srcWidth;
                    for (int kx = 0; kx < 3; ++kx)
                        sum += ((row[x + kx - 1] >> shift) & 0xFF) * kernel[ky][kx];
                }
                // Strong contrast overshoots: a centre of 200 among zeros gives 400. Without the
                // limits the excess bits would spill into the neighbouring colour byte.
                if (sum > 255)
                    sum = 255;
                if (sum < 0)
                    sum = 0;
                colour |= static_cast<RasterPixel>(static_cast<int>(sum)) << shift;
            }
            PutColour(out, colour);
        }
    }
    return true;
}

// ---- scale

CScaleProcessor::CScaleProcessor(double factor) : m_dFactor(factor) {}

Size CScaleProcessor::GetOutputSize(Size input) const
{
    return Size{velk::TruncateToInt(input.cx * m_dFactor), velk::TruncateToInt(input.cy * m_dFactor)};
}

bool CScaleProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                              int dstWidth, int dstHeight) const
{
    // Written as a negated comparison so that NaN is refused as well as 0 and negative factors.
    if (!(m_dFactor > 0))
        return false;
    if (m_dFactor == 1.0)
        return CPixelProcessor::Process(src, srcWidth, srcHeight, dst, dstWidth, dstHeight);
    if (srcWidth <= 0 || srcHeight <= 0)
        return true;
    // Source pixels per destination pixel: 0.5 for a factor of 2, so destination column 3 samples
    // position 1.5.
    const double step = 1 / m_dFactor;

    if (m_dFactor > 1) {
        double x = 0;
        for (int i = 0; i < dstWidth; ++i) {
            double y = 0;
            for (int j = 0; j < dstHeight; ++j) {
                dst[size_t(j) * dstWidth + i] = Blend(src, srcWidth, srcHeight, x, y);
                y += step;
            }
            x += step;
        }
        return true;
    }

    // Shrinking: each destination pixel is the mean of a block of source
    // pixels.
    double accX = -step / 2;
    int firstX = 0;
    for (int i = 0; i < dstWidth; ++i) {
        accX += step;
        // Each block ends here and the next begins one further on, so blocks never overlap or
        // leave gaps. With factor 0.5 and 10 source columns, step is 2 and accX runs 1, 3, 5, 7,
        // 9, giving columns 0-2, 3-4, 5-6, 7-8 and 9.
        const int lastX = std::min(srcWidth - 1, velk::TruncateToInt(accX) + 1);
        double accY = -step / 2;
        int firstY = 0;
        for (int j = 0; j < dstHeight; ++j) {
            accY += step;
            const int lastY = std::min(srcHeight - 1, velk::TruncateToInt(accY) + 1);
            // Once the source has run out the block is empty. Skipping it avoids a division by a
            // count of 0 and leaves the background in place.
            if (firstX <= lastX && firstY <= lastY) {
                // 64-bit sums, since a strong reduction can put millions of pixels into one block.
                long long sumB = 0, sumG = 0, sumR = 0;
                for (int y = firstY; y <= lastY; ++y) {
                    const RasterPixel* row = src + size_t(y) * srcWidth;
                    for (int x = firstX; x <= lastX; ++x) {
                        sumB += PixelBlue(row[x]);
                        sumG += PixelGreen(row[x]);
                        sumR += PixelRed(row[x]);
                    }
                }
                const long long count = static_cast<long long>(lastX - firstX + 1) * (lastY - firstY + 1);
                PutColour(dst[size_t(j) * dstWidth + i],
                          MakeRasterPixel(static_cast<int>(sumR / count), static_cast<int>(sumG / count),
                                          static_cast<int>(sumB / count)));
            }
            firstY = lastY + 1;
        }
        firstX = lastX + 1;
    }
    return true;
}

// ---- negate

bool CNegateProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                               int dstWidth, int dstHeight) const
{
    (void)srcWidth;
    (void)srcHeight;
    if (dstWidth <= 0 || dstHeight <= 0)
        return true;
    const size_t count = size_t(dstWidth) * dstHeight;
    // The complement also inverts the fourth byte, but PutColour discards that part: 0x00102030
    // contributes EF, DF and CF, and the destination's own fourth byte stays.
    for (size_t k = 0; k < count; ++k)
        PutColour(dst[k], ~src[k]);
    return true;
}

// ---- flip

CFlipProcessor::CFlipProcessor(bool mirrorX, bool mirrorY) : m_mirrorX(mirrorX), m_mirrorY(mirrorY) {}

bool CFlipProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                             int dstWidth, int dstHeight) const
{
    const int w = std::min(srcWidth, dstWidth);
    const int h = std::min(srcHeight, dstHeight);
    for (int y = 0; y < h; ++y) {
        // Mirrored positions count back from the destination's far edge, so with 5 rows row 0
        // lands on row 4. Setting both flags amounts to a half turn.
        const int ty = m_mirrorY ? dstHeight - 1 - y : y;
        const RasterPixel* from = src + size_t(y) * srcWidth;
        RasterPixel* to = dst + size_t(ty) * dstWidth;
        if (!m_mirrorX) {
            std::memcpy(to, from, size_t(w) * sizeof(RasterPixel));
        } else {
            for (int x = 0; x < w; ++x)
                to[dstWidth - 1 - x] = from[x];
        }
    }
    return true;
}

// ---- colour replacement

CColorReplaceProcessor::CColorReplaceProcessor(ColorRef from, ColorRef to) : m_crFrom(from), m_crTo(to) {}

bool CColorReplaceProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                                     int dstWidth, int dstHeight) const
{
    if (m_crFrom == m_crTo)
        return CPixelProcessor::Process(src, srcWidth, srcHeight, dst, dstWidth, dstHeight);
    if (dstWidth <= 0 || dstHeight <= 0)
        return true;
    // ColorRef and RasterPixel order their bytes differently, so both colours are converted once
    // before the loop. Matching is exact and ignores the source's fourth byte; pixels that do not
    // match are copied whole.
    const RasterPixel from = MakeRasterPixel(RedOf(m_crFrom), GreenOf(m_crFrom), BlueOf(m_crFrom));
    const RasterPixel to = MakeRasterPixel(RedOf(m_crTo), GreenOf(m_crTo), BlueOf(m_crTo));
    const size_t count = size_t(dstWidth) * dstHeight;
    for (size_t k = 0; k < count; ++k)
        dst[k] = (src[k] & kColourBytes) == from ? to : src[k];
    return true;
}

// ---- resize

CResizeProcessor::CResizeProcessor(double xFactor, double yFactor) : m_dXFactor(xFactor), m_dYFactor(yFactor) {}

Size CResizeProcessor::GetOutputSize(Size input) const
{
    return Size{velk::TruncateToInt(input.cx * m_dXFactor), velk::TruncateToInt(input.cy * m_dYFactor)};
}

// Samples the source at evenly spaced points through Blend, with a separate step for each axis.
// Unlike CScaleProcessor it does not average blocks when shrinking: an x factor of 0.25 gives a
// step of 4 and reads columns 0, 4, 8 and so on, and the columns between them have no influence.
bool CResizeProcessor::Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst,
                               int dstWidth, int dstHeight) const
{
    if (m_dXFactor == 1.0 && m_dYFactor == 1.0)
        return CPixelProcessor::Process(src, srcWidth, srcHeight, dst, dstWidth, dstHeight);
    if (srcWidth <= 0 || srcHeight <= 0)
        return true;
    const double stepX = 1 / m_dXFactor;
    const double stepY = 1 / m_dYFactor;
    double x = 0;
    for (int i = 0; i < dstWidth; ++i) {
        double y = 0;
        for (int j = 0; j < dstHeight; ++j) {
            dst[size_t(j) * dstWidth + i] = Blend(src, srcWidth, srcHeight, x, y);
            y += stepY;
        }
        x += stepX;
    }
    return true;
}

} // namespace velk
