// CRasterImage: pixel filters and adjustments that keep the image's size.
// Coordinates are buffer coordinates: rows count upward from the bottom row
// of the picture.
#include "raster/RasterImage.h"

#include "platform/Canvas.h"
#include "raster/RasterSamplers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace velk {

using namespace raster_detail;

namespace {

// The 32-bit words of one buffer row.
uint32_t* RowWords(uint8_t* bits, int stride, int y)
{
    // y counts buffer rows. Addressing them as words relies on the stride being a multiple of 4.
    return reinterpret_cast<uint32_t*>(bits + size_t(y) * stride);
}

} // namespace

// Every filter needs 32-bit pixels in a buffer that holds its rows.
#define VELK_NEED_PIXELS()          \
    if (!Holds32BitPixels(*this)) \
        return

// Reverses the pixels in place and leaves any row padding where it is. With an odd width the
// middle column does not move.
void CRasterImage::MirrorLeftRight()
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    for (int y = 0; y < m_infoHeader.height; ++y) {
        uint32_t* row = RowWords(m_pBits, m_nStride, y);
        std::reverse(row, row + w);
    }
}

// Swaps rows from both ends towards the middle through a one-row buffer; with an odd height the
// middle row stays. LoadFromBitmap uses it to turn top-first rows into bottom-first ones.
void CRasterImage::FlipVertical()
{
    VELK_NEED_PIXELS();
    const int h = m_infoHeader.height;
    const size_t bytes = size_t(m_infoHeader.width) * 4;
    std::vector<uint8_t> row(bytes);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = m_pBits + size_t(y) * m_nStride;
        uint8_t* b = m_pBits + size_t(h - 1 - y) * m_nStride;
        std::memcpy(row.data(), a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, row.data(), bytes);
    }
}

// Overwrites the right half with the mirrored left half. For a width of 5, columns 0 and 1 go to 4
// and 3, and column 2 stays.
void CRasterImage::MirrorLeftToRight()
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    for (int y = 0; y < m_infoHeader.height; ++y) {
        uint32_t* row = RowWords(m_pBits, m_nStride, y);
        for (int x = 0; x < w / 2; ++x)
            row[w - 1 - x] = row[x];
    }
}

// The opposite of MirrorLeftToRight: the right half is kept and the left half is replaced.
void CRasterImage::MirrorRightToLeft()
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    for (int y = 0; y < m_infoHeader.height; ++y) {
        uint32_t* row = RowWords(m_pBits, m_nStride, y);
        for (int x = 0; x < w / 2; ++x)
            row[x] = row[w - 1 - x];
    }
}

// Buffer row 0 is the bottom of the picture, so the upper half has the higher row numbers and is
// the source here.
void CRasterImage::MirrorTopToBottom()
{
    VELK_NEED_PIXELS();
    const int h = m_infoHeader.height;
    const size_t bytes = size_t(m_infoHeader.width) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::memcpy(m_pBits + size_t(y) * m_nStride, m_pBits + size_t(h - 1 - y) * m_nStride, bytes);
}

// Keeps the lower half of the picture, the low buffer rows, and mirrors it upward.
void CRasterImage::MirrorBottomToTop()
{
    VELK_NEED_PIXELS();
    const int h = m_infoHeader.height;
    const size_t bytes = size_t(m_infoHeader.width) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::memcpy(m_pBits + size_t(h - 1 - y) * m_nStride, m_pBits + size_t(y) * m_nStride, bytes);
}


namespace {

// Grey value of the filters: (76 R + 150 G + 29 B) >> 8.
int Grey(uint32_t p) { return (76 * PixelRed(p) + 150 * PixelGreen(p) + 29 * PixelBlue(p)) >> 8; }

int Clamp255(int v) { return std::clamp(v, 0, 255); }

// Applies fn(channel) to the three channels of a word; fourth byte 0.
template <typename Fn>
uint32_t PerChannel(uint32_t p, Fn&& fn)
{
    return MakeRasterPixel(fn(PixelRed(p)), fn(PixelGreen(p)), fn(PixelBlue(p)));
}

} // namespace

// The W x H words of the picture, row by row; fn must be a pure function of
// the word (rows may run on several threads).
template <typename Fn>
static void ForEachPixel(CRasterImage& img, Fn&& fn)
{
    const int w = img.m_infoHeader.width;
    ForEachRow(img.m_infoHeader.height, int64_t(w) * img.m_infoHeader.height, [&](int y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(img.m_pBits + size_t(y) * img.m_nStride);
        for (int x = 0; x < w; ++x)
            row[x] = fn(row[x]);
    });
}

// Every 32-bit word of the buffer; fn pure as above.
template <typename Fn>
static void ForEachWord(CRasterImage& img, Fn&& fn)
{
    // The buffer is height rows of stride bytes, the stride a multiple of 4.
    const size_t rowWords = size_t(img.m_nStride) / 4;
    // Covers the row padding as well, unlike ForEachPixel, so whole rows of the buffer change and
    // not just the W words of the picture.
    ForEachRow(img.m_infoHeader.height, int64_t(rowWords) * img.m_infoHeader.height, [&](int y) {
        uint8_t* row = img.m_pBits + size_t(y) * img.m_nStride;
        for (size_t i = 0; i < rowWords; ++i)
            StoreWord(row + i * 4, fn(LoadWord(row + i * 4)));
    });
}

// Builds a new buffer of the same size from fn(x, y) (buffer coordinates)
// and makes it the image's.
template <typename Fn>
static void Rebuild(CRasterImage& img, Fn&& fn)
{
    const int w = img.m_infoHeader.width;
    const int h = img.m_infoHeader.height;
    // A failed allocation leaves the picture unchanged, as fn has not run yet.
    uint8_t* bits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(img.m_nDataSize, 1)));
    if (!bits)
        return;
    std::memcpy(bits, img.m_pBits, img.m_nDataSize);   // the row padding stays
    ForEachRow(h, int64_t(w) * h, [&](int y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(bits + size_t(y) * img.m_nStride);
        for (int x = 0; x < w; ++x)
            row[x] = fn(x, y);
    });
    // The old pixels are released only after the last row is done, so fn may read them while the
    // new buffer is being filled. Size and stride stay the same, so no other member needs
    // changing.
    ReleasePixels(img.m_pBits, img.m_nDataSize);
    img.m_pBits = bits;
}

// Shifts the picture with wrapping: the pixel at (x, y) comes from (x + dx, y + dy), so a positive
// dx moves the content to the left.
void CRasterImage::OffsetWrap(int dx, int dy)
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    const int h = m_infoHeader.height;
    // On an axis of 1 pixel the limits cross and the shift is 0.
    const auto limit = [](int d, int size) {
        // Less than half the size is allowed either way: a width of 10 permits -4 to 4, and widths
        // of 2 or 3 permit only 0.
        const int lo = 1 - size / 2, hi = size / 2 - 1;
        return lo > hi ? 0 : std::clamp(d, lo, hi);
    };
    dx = limit(dx, w);
    dy = limit(dy, h);
    const SampleSource src = BufferOrder(m_pBits, m_nStride, w, h);
    std::vector<uint32_t> old(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            old[size_t(y) * w + x] = src.At(x, y);
    Rebuild(*this, [&](int x, int y) {
        // The second remainder brings negative positions back into the image: for w = 10, x = 1
        // and dx = -4 give -3 and then 7.
        const int sx = ((x + dx) % w + w) % w;
        const int sy = ((y + dy) % h + h) % h;
        return old[size_t(sy) * w + sx];
    });
}

// Exchanges each pixel with a random one nearby. It runs on one thread in a fixed order, as
// std::rand has shared state and later exchanges may overwrite earlier ones.
void CRasterImage::Scatter(int rx, int ry)
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    const int h = m_infoHeader.height;
    // The inner maximum keeps the upper limit at 1 or more for small images, so the limits do not
    // cross and the remainder below is not taken by 0.
    ry = std::clamp(ry, 1, std::max(1, h / 2 - 1));
    rx = std::clamp(rx, 1, std::max(1, w / 2 - 1));
    uint8_t* bits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(m_nDataSize, 1)));
    if (!bits)
        return;
    std::memcpy(bits, m_pBits, m_nDataSize);
    const SampleSource old = BufferOrder(m_pBits, m_nStride, w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The offset is roughly centred: ry = 5 gives -2 to 2, ry = 4 gives -2 to 1 and ry = 1
            // gives 0. Targets outside the image are moved to its edge.
            const int ty = std::clamp(std::rand() % ry - ry / 2 + y, 0, h - 1);
            const int tx = std::clamp(std::rand() % rx - rx / 2 + x, 0, w - 1);
            // Both writes take their colour from the untouched old pixels. Where exchanges
            // overlap, the last one wins, so a colour can appear twice or vanish.
            StoreWord(bits + size_t(ty) * m_nStride + size_t(tx) * 4, old.At(x, y));
            StoreWord(bits + size_t(y) * m_nStride + size_t(x) * 4, old.At(tx, ty));
        }
    }
    ReleasePixels(m_pBits, m_nDataSize);
    m_pBits = bits;
}

// Stores the word unchanged, so the fourth byte of color ends up in the buffer too.
void CRasterImage::Fill(RasterPixel color)
{
    VELK_NEED_PIXELS();
    ForEachWord(*this, [&](uint32_t) { return color; });
}

void CRasterImage::Invert()
{
    VELK_NEED_PIXELS();
    // The mask flips the three colour bytes and spares the fourth, so a second call restores the
    // picture.
    ForEachWord(*this, [](uint32_t p) { return p ^ 0x00FFFFFFu; });
}

// The weights of Grey add up to 255 but are divided by 256, so white becomes 65025 >> 8 = 254. The
// fourth byte is set to 0.
void CRasterImage::Grayscale()
{
    VELK_NEED_PIXELS();
    ForEachWord(*this, [](uint32_t p) {
        const int y = Grey(p);
        return MakeRasterPixel(y, y, y);
    });
}

// Replaces the colours by a grey that is raised twice as much in red as in green: a grey of 100
// with amount 30 becomes (160, 130, 100). Amount 0 gives the same result as Grayscale.
void CRasterImage::WarmTint(int amount)
{
    VELK_NEED_PIXELS();
    const int a = std::clamp(amount, 0, 100);
    ForEachWord(*this, [a](uint32_t p) {
        const int y = Grey(p);
        return MakeRasterPixel(std::min(255, y + 2 * a), std::min(255, y + a), y);
    });
}

void CRasterImage::AdjustBrightness(int amount)
{
    VELK_NEED_PIXELS();
    // A shift of 255 either way already turns everything white or black, so wider values add
    // nothing.
    const int a = std::clamp(amount, -255, 255);
    ForEachPixel(*this, [a](uint32_t p) { return PerChannel(p, [a](int c) { return Clamp255(c + a); }); });
}

void CRasterImage::ReduceContrast(int amount)
{
    VELK_NEED_PIXELS();
    // The factor in 1/256 is an integer quotient: amount 1 gives 256 and no change, 2 gives 128, 3
    // gives 85 and 100 gives 2. The lower limit also prevents a division by 0.
    const int k = 256 / std::clamp(amount, 1, 100);
    ForEachPixel(*this, [k](uint32_t p) {
        // Scales the distance from mid-grey; 32768 is 128 * 256, which puts the middle back. With
        // amount 2, 200 becomes (72 * 128 + 32768) >> 8 = 164.
        return PerChannel(p, [k](int c) { return Clamp255((((c - 128) * k) + 32768) >> 8); });
    });
}

// Mixes each pixel with color, using the intensity of color itself as the weight, so a dark colour
// tints weakly and one of intensity 0 changes no channel.
void CRasterImage::TintToColor(RasterPixel color)
{
    VELK_NEED_PIXELS();
    const int k = PixelBlue(RgbToHsi(color));
    const int w = 256 * k / 255;
    const int target[3] = {PixelRed(color), PixelGreen(color), PixelBlue(color)};
    ForEachPixel(*this, [&](uint32_t p) {
        const int c[3] = {PixelRed(p), PixelGreen(p), PixelBlue(p)};
        int out[3];
        // Fixed-point blend from c towards the target by w / 256. With w = 128, a channel of 100
        // and a target of 200 give 150.
        for (int i = 0; i < 3; ++i)
            out[i] = ((((target[i] * 256 - c[i] * 256) * w) >> 8) + c[i] * 256) >> 8;
        return MakeRasterPixel(out[0], out[1], out[2]);
    });
}

// Dark pixels turn white and bright ones black. The weighted sum is compared without the shift,
// which keeps its fraction: at level 128 a grey of 100 has 25500, not above 32768, and becomes
// white. Level 255 turns the whole picture white.
void CRasterImage::Threshold(int level)
{
    VELK_NEED_PIXELS();
    const int l = std::clamp(level, 0, 255);
    ForEachPixel(*this, [l](uint32_t p) {
        const int v = 76 * PixelRed(p) + 150 * PixelGreen(p) + 29 * PixelBlue(p);
        return v <= 256 * l ? 0x00FFFFFFu : 0u;
    });
}

// A soft, inverted threshold per channel: values from level upward give 0, non-zero values up to
// half of level give 255, and those between fall off gradually.
void CRasterImage::ThresholdChannels(int level)
{
    VELK_NEED_PIXELS();
    const int t = std::clamp(level, 0, 255);
    ForEachPixel(*this, [t](uint32_t p) {
        return PerChannel(p, [t](int c) {
            // A channel of 0 has to be taken out before the division by c and gives 0.
            if (c == 0)
                return 0;
            // q is (t - c) / c in 1/256 units. With t = 128, c = 100 gives 71 and the result 18105
            // >> 8 = 70, while c = 64 gives 256 and reaches the limit of 255.
            const int q = (t - c) * 65536 / (c * 256);
            const int v = 255 * q;
            return v < 0 ? 0 : v >= 65280 ? 255 : v >> 8;
        });
    });
}

void CRasterImage::Posterize(int levels)
{
    VELK_NEED_PIXELS();
    levels = std::clamp(levels, 2, 16);
    // Channels are rounded down to multiples of step: with 4 levels the step is 64 and 200 becomes
    // 192. With 3 levels it is 85, and 255 falls in step 3, is limited to 2 and becomes 170. The
    // top level therefore stays below 255.
    const int step = 256 / levels;
    // Where levels does not divide 256 the brightest values index one past
    // the table; they take its last entry.
    ForEachPixel(*this, [&](uint32_t p) {
        return PerChannel(p, [&](int c) { return std::min(c / step, levels - 1) * step; });
    });
}

namespace {

// The 3 x 3 window around (x, y) with coordinates limited into the image,
// in buffer rows y - 1, y, y + 1 and columns x - 1, x, x + 1.
std::array<uint32_t, 9> Window(const SampleSource& s, int x, int y)
{
    // Limiting the coordinates repeats edge pixels, so the filters need no special case at the
    // border, even in an image of one pixel.
    std::array<uint32_t, 9> v;
    for (int m = -1; m <= 1; ++m)
        for (int n = -1; n <= 1; ++n)
            v[size_t((m + 1) * 3 + n + 1)] = s.At(std::clamp(x + n, 0, s.width - 1), std::clamp(y + m, 0, s.height - 1));
    return v;
}

int Channel(uint32_t p, int shift) { return int((p >> shift) & 255); }

// Combines the window channel by channel (shifts 16, 8, 0).
template <typename Fn>
uint32_t Combine(const std::array<uint32_t, 9>& v, Fn&& fn)
{
    uint32_t out = 0;
    for (int shift = 16; shift >= 0; shift -= 8) {
        std::array<int, 9> c;
        for (size_t i = 0; i < 9; ++i)
            c[i] = Channel(v[i], shift);
        // The results are merged without masking, so fn must return 0 to 255; anything else would
        // spill into a neighbouring channel. The fourth byte is 0.
        out |= uint32_t(fn(c)) << shift;
    }
    return out;
}

// Window indices: corners 0, 2, 6, 8; sides 1, 3, 5, 7; centre 4.
int Sides(const std::array<int, 9>& c) { return c[1] + c[3] + c[5] + c[7]; }
int Corners(const std::array<int, 9>& c) { return c[0] + c[2] + c[6] + c[8]; }

// Rounds towards minus infinity where C++ division rounds towards 0: -3 / 2 gives -2 here and not
// -1. b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

// Runs a 3 x 3 filter over a snapshot of the pixels.
template <typename Fn>
static void Filter3x3(CRasterImage& img, Fn&& fn)
{
    const int w = img.m_infoHeader.width;
    const int h = img.m_infoHeader.height;
    const uint8_t* old = img.m_pBits;
    const SampleSource src = BufferOrder(old, img.m_nStride, w, h);
    uint8_t* bits = static_cast<uint8_t*>(AllocatePixels(std::max<size_t>(img.m_nDataSize, 1)));
    if (!bits)
        return;
    // Copying the whole buffer carries the row padding over, since the loop writes only the
    // picture's own words.
    std::memcpy(bits, old, img.m_nDataSize);
    ForEachRow(h, int64_t(w) * h, [&](int y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(bits + size_t(y) * img.m_nStride);
        for (int x = 0; x < w; ++x)
            row[x] = fn(src, x, y);
    });
    // The snapshot is the old buffer itself, so it must stay alive until the last row has been
    // read. If the new buffer cannot be had, the picture is left as it was.
    ReleasePixels(img.m_pBits, img.m_nDataSize);
    img.m_pBits = bits;
}

void CRasterImage::BoxBlur()
{
    VELK_NEED_PIXELS();
    Filter3x3(*this, [](const SampleSource& s, int x, int y) {
        return Combine(Window(s, x, y), [](const std::array<int, 9>& c) {
            // The mean of nine bytes cannot exceed 255, so no clamping is needed.
            return (Sides(c) + Corners(c) + c[4]) / 9;
        });
    });
}

void CRasterImage::WeightedBlur()
{
    VELK_NEED_PIXELS();
    Filter3x3(*this, [](const SampleSource& s, int x, int y) {
        return Combine(Window(s, x, y), [](const std::array<int, 9>& c) {
            // Weights of 4 for the centre, 2 for sides and 1 for corners add up to 16, which keeps
            // flat areas unchanged.
            return (4 * c[4] + 2 * Sides(c) + Corners(c)) / 16;
        });
    });
}

void CRasterImage::SharpenFilter()
{
    VELK_NEED_PIXELS();
    Filter3x3(*this, [](const SampleSource& s, int x, int y) {
        return Combine(Window(s, x, y), [](const std::array<int, 9>& c) {
            // The weights add up to (6 - 4) / 2 = 1, so flat areas stay as they are and
            // differences grow: a centre of 120 among sides of 100 becomes (720 - 400) / 2 = 160.
            // Results can leave the byte range on both sides, hence the clamp.
            return Clamp255(FloorDiv(6 * c[4] - Sides(c), 2));
        });
    });
}

void CRasterImage::EdgeFilter()
{
    VELK_NEED_PIXELS();
    Filter3x3(*this, [](const SampleSource& s, int x, int y) {
        return Combine(Window(s, x, y), [](const std::array<int, 9>& c) {
            // The weights cancel out, so flat areas become black. Only a centre brighter than the
            // mean of its neighbours leaves a trace, as negative results are cut to 0.
            return Clamp255(8 * c[4] - Sides(c) - Corners(c));
        });
    });
}

void CRasterImage::MedianFilter()
{
    VELK_NEED_PIXELS();
    Filter3x3(*this, [](const SampleSource& s, int x, int y) {
        // The values are taken by copy because nth_element reorders them; position 4 then holds
        // the fifth of nine. Channels are sorted separately, so the result can be a colour that no
        // pixel in the window had.
        return Combine(Window(s, x, y), [](std::array<int, 9> c) {
            std::nth_element(c.begin(), c.begin() + 4, c.end());
            return c[4];
        });
    });
}

// Takes the smallest or largest value per channel. The window is not centred: it covers columns x
// to x + 2 and rows y to y + 2, with positions past the last column or row limited to it.
void CRasterImage::MinMaxFilter(bool minimum)
{
    VELK_NEED_PIXELS();
    Filter3x3(*this, [minimum](const SampleSource& s, int x, int y) {
        std::array<uint32_t, 9> v;
        for (int m = 0; m < 3; ++m)
            for (int n = 0; n < 3; ++n)
                v[size_t(m * 3 + n)] = s.At(std::min(x + n, s.width - 1), std::min(y + m, s.height - 1));
        return Combine(v, [minimum](const std::array<int, 9>& c) {
            return minimum ? *std::min_element(c.begin(), c.end()) : *std::max_element(c.begin(), c.end());
        });
    });
}

// The emboss kernel by buffer rows y - 1, y, y + 1; a neighbour outside the
// image is replaced by the centre pixel.
static void Emboss(CRasterImage& img, int sign)
{
    // The entries add up to 0, so a flat area ends at the offset of 128 and a grey of (255 * 128)
    // >> 8 = 127. Reversing the sign swaps the lit and the shaded side.
    static constexpr int kKernel[9] = {-1, -1, 0, -1, 0, 1, 0, 1, 1};
    Filter3x3(img, [sign](const SampleSource& s, int x, int y) {
        int sc[3];
        for (int k = 0; k < 3; ++k) {
            int sum = 0;
            for (int m = -1; m <= 1; ++m)
                for (int n = -1; n <= 1; ++n) {
                    const int cx = x + n, cy = y + m;
                    const bool out = cx < 0 || cx >= s.width || cy < 0 || cy >= s.height;
                    const uint32_t p = out ? s.At(x, y) : s.At(cx, cy);
                    sum += sign * kKernel[(m + 1) * 3 + n + 1] * Channel(p, 16 - 8 * k);
                }
            sc[k] = Clamp255(sum + 128);
        }
        const int grey = (76 * sc[0] + 150 * sc[1] + 29 * sc[2]) >> 8;
        return MakeRasterPixel(grey, grey, grey);
    });
}

void CRasterImage::EmbossRaised()
{
    VELK_NEED_PIXELS();
    Emboss(*this, 1);
}

void CRasterImage::EmbossSunken()
{
    VELK_NEED_PIXELS();
    Emboss(*this, -1);
}

// Fills square blocks with their mean colour.
void CRasterImage::Mosaic(int blockSize)
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    const int h = m_infoHeader.height;
    // Blocks are at most a sixteenth of the width: an image 320 wide allows 20. Below a width of
    // 32 the size is 1, which leaves the colours as they are; 1 is also the result for a blockSize
    // of 0 or less.
    const int n = std::max(1, std::min(blockSize, w >> 4));
    const SampleSource src = BufferOrder(m_pBits, m_nStride, w, h);
    std::vector<uint32_t> out(size_t(w) * h);
    for (int by = 0; by < h; by += n)
        for (int bx = 0; bx < w; bx += n) {
            // The block mean; positions beyond the last column or row count
            // the last column or row again.
            int64_t sum[3] = {0, 0, 0};
            for (int y = by; y < by + n; ++y)
                for (int x = bx; x < bx + n; ++x) {
                    const uint32_t p = src.At(std::min(x, w - 1), std::min(y, h - 1));
                    sum[0] += PixelRed(p);
                    sum[1] += PixelGreen(p);
                    sum[2] += PixelBlue(p);
                }
            // Dividing by the full block is right at the edges too, because the loop counts n * n
            // positions there by repeating the last column and row.
            const int64_t count = int64_t(n) * n;
            const uint32_t colour = MakeRasterPixel(int(sum[0] / count), int(sum[1] / count), int(sum[2] / count));
            for (int y = by; y < std::min(by + n, h); ++y)
                for (int x = bx; x < std::min(bx + n, w); ++x)
                    out[size_t(y) * w + x] = colour;
        }
    Rebuild(*this, [&](int x, int y) { return out[size_t(y) * w + x]; });
}

// Replaces the picture by its amplified edges. Blurring and edge detection run on a private copy,
// and the original is overwritten only at the end; if the copy fails the picture stays. With
// passes of 0 or less the edges come from the unblurred copy.
void CRasterImage::EdgeGlow(int passes, int level, int strength)
{
    VELK_NEED_PIXELS();
    level = std::clamp(level, 0, 100);
    strength = std::clamp(strength, 0, 100);
    CRasterImage edges;
    edges.CopyFromImage(this);
    if (edges.IsEmpty())
        return;
    for (int i = 0; i < passes; ++i)
        edges.WeightedBlur();
    edges.EdgeFilter();
    const int e = OpacityWeight(level);
    const SampleSource src = BufferOrder(edges.m_pBits, edges.m_nStride, edges.GetWidth(), edges.GetHeight());
    Rebuild(*this, [&](int x, int y) {
        const uint32_t p = src.At(x, y);
        // Stretches a channel from 0..255 to 0..256, so a full channel counts as exactly 1 in the
        // 8-bit fixed-point steps that follow.
        int f[3] = {PixelRed(p) * 256 / 255, PixelGreen(p) * 256 / 255, PixelBlue(p) * 256 / 255};
        // One channel above the limit is enough to multiply all three, which keeps their
        // proportions until the cap applies. Pixels at or below the limit stay as they are, and a
        // strength of 0 blackens those above it.
        if (f[0] > e || f[1] > e || f[2] > e)
            for (int& v : f)
                v *= strength;
        // Goes back to 0..255 with a cap: 20 times a strength of 5 gives 25500 >> 8 = 99, and 256
        // gives 255.
        const auto out = [](int v) { return std::min(v * 255, 65280) >> 8; };
        return MakeRasterPixel(out(f[0]), out(f[1]), out(f[2]));
    });
}

// Spreads the intensities evenly up to maximum while hue and saturation stay. An image not in HSI
// form is converted first; either way it ends as RGB.
void CRasterImage::EqualizeIntensity(int maximum)
{
    VELK_NEED_PIXELS();
    const int m = std::clamp(maximum, 0, 255);
    if (m_hsiMode == 0)
        ConvertToHsi();
    std::array<int64_t, 256> cum{};
    for (int y = 0; y < m_infoHeader.height; ++y) {
        const uint8_t* row = m_pBits + size_t(y) * m_nStride;
        for (int x = 0; x < m_infoHeader.width; ++x)
            ++cum[row[size_t(x) * 4]];   // the intensity byte
    }
    // After this sum, cum[i] is the number of pixels with intensity i or lower, so its last entry
    // is the pixel count.
    for (size_t i = 1; i < 256; ++i)
        cum[i] += cum[i - 1];
    const float factor = float(m) / float(int64_t(m_infoHeader.width) * m_infoHeader.height);
    ForEachPixel(*this, [&](uint32_t p) {
        // The share of pixels at or below an intensity becomes its new value: if 25 of 100 pixels
        // are that dark and maximum is 255, the result is 63. The brightest pixels land at or next
        // to maximum.
        const int intensity = static_cast<int>(float(cum[p & 255]) * factor);
        return (p & 0x00FFFF00u) | uint32_t(intensity & 255);
    });
    ConvertToRgb();
}

void CRasterImage::DrawAtOrigin(Canvas& dc) const
{
    Draw(dc, 0, 0);
}

} // namespace velk
