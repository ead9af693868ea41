// CRasterImage: the fire, water-ripple and drifting-noise effects, which
// paint over a copy of the image taken when they start, and the export of
// single channels and their histograms. The maps are kept for the size the
// image had when the effect started; a step on an image of another size does
// nothing.
#include "raster/RasterImage.h"

#include "platform/Clock.h"
#include "raster/RasterSamplers.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace velk {

using namespace raster_detail;

namespace {

// NoiseStart allocates 192 * 192 * 64 = 2,359,296 floats from these three sizes and NoiseStep
// wraps its indices by them, so table and lookup have to change together.
constexpr int kNoiseX = 192;
constexpr int kNoiseY = 192;
constexpr int kNoiseZ = 64;

// The stride is compared as well as the size because the steps use one byte offset for both
// buffers. A null or empty background gives false, which is how a step notices that no copy could
// be taken.
bool SameSize(const CRasterImage& a, const CRasterImage* b)
{
    return b && !b->IsEmpty() && a.GetWidth() == b->GetWidth() && a.GetHeight() == b->GetHeight() &&
           a.m_nStride == b->m_nStride && b->m_nBytesPerPixel == 4;
}

// A new copy of the image for an effect, replacing the old one.
void TakeBackground(const CRasterImage& img, CRasterImage*& background)
{
    // The background is owned through the pointer passed in, which must be null or come from new.
    delete background;
    background = new CRasterImage;
    background->CopyFromImage(&img);
}

// Limits a shift count taken from the image's settings to 0..31, so the 64-bit shifts in WaterStep
// stay defined; a negative setting counts as 0.
int ShiftAmount(int32_t v) { return std::clamp(v, 0, 31); }

} // namespace

// Calling it again starts over with a cold map and takes the image as it then looks, flames
// included, as the new background. If the map cannot be allocated the pointer stays null and
// FireStep does nothing.
void CRasterImage::FireStart()
{
    if (!Holds32BitPixels(*this))
        return;
    const size_t n = size_t(GetWidth()) * GetHeight();
    std::free(m_pFireIntensity);
    m_pFireIntensity = static_cast<uint8_t*>(std::calloc(n, 1));
    TakeBackground(*this, m_pFireBackground);
    // Hue climbs from 0 to 85 while intensity reaches its limit halfway: entry 30 has hue 10 and
    // intensity 60, entry 200 hue 66 and intensity 255. Entry 0 has intensity 0.
    for (int i = 0; i < 256; ++i) {
        const RasterPixel p = HsiToRgb(MakeRasterPixel(i / 3, 255, std::min(2 * i, 255)));
        m_firePalette[i] = RgbQuad{uint8_t(PixelBlue(p)), uint8_t(PixelGreen(p)), uint8_t(PixelRed(p)), 0};
    }
}

// Runs the heat map forward, then blends its palette colours over the background. The map lives on
// between calls, so the fire continues where it stopped; with steps of 0 or less the same map is
// painted again.
void CRasterImage::FireStep(bool wide, int steps, int weight)
{
    if (!Holds32BitPixels(*this) || !m_pFireIntensity || !SameSize(*this, m_pFireBackground))
        return;
    // The limits keep every new heat value within a byte. With four cells of 255, s is 1020:
    // weight 4 gives 4080 / 17 = 240 and weight 128 gives 130560 / 513 = 254. A smaller weight
    // therefore cools faster.
    weight = std::clamp(weight, 4, 128);
    const int w = GetWidth(), h = GetHeight();
    uint8_t* map = m_pFireIntensity;
    // Wraps both coordinates around the map. The remainder is taken twice because % keeps the sign
    // in C++: for w = 100, j = -1 becomes 99.
    const auto at = [&](int k, int j) -> int { return map[size_t((k % h + h) % h) * w + size_t((j % w + w) % w)]; };
    std::srand(TickCount());
    for (int step = 0; step < steps; ++step) {
        // Fresh random heat goes into the last map row, the bottom of the picture. The rows above
        // pick it up in the loop below before that row is itself overwritten from the wrapped rows
        // 0 to 2.
        for (int j = 0; j < w; ++j)
            map[size_t(h - 1) * w + j] = uint8_t(std::rand() % 256);
        // The map is updated in place. Going from row 0 downward lets a cell read rows k + 1 to k
        // + 3 before they change, apart from those that wrap, so heat travels towards row 0. The
        // opposite order would feed new values back in within one step.
        for (int k = 0; k < h; ++k)
            for (int j = 0; j < w; ++j) {
                const int s = wide ? at(k + 1, j - 1) + at(k + 3, j) + at(k + 2, j) + at(k + 1, j + 1)
                                   : at(k + 3, j) + 2 * at(k + 2, j) + at(k + 1, j);
                map[size_t(k) * w + j] = uint8_t(weight * s / (4 * weight + 1));
            }
    }
    for (int k = 0; k < h; ++k) {
        const int row = h - 1 - k;   // map row k is image row k
        uint32_t* dst = reinterpret_cast<uint32_t*>(m_pBits + size_t(row) * m_nStride);
        const uint8_t* bg = m_pFireBackground->m_pBits + size_t(row) * m_nStride;
        for (int j = 0; j < w; ++j) {
            const RgbQuad& p = m_firePalette[map[size_t(k) * w + j]];
            // The flame's own brightness is its opacity. The weights add up to 255, so f runs from
            // 0 to 255, and a black palette entry leaves the background pixel as it was.
            const int f = (76 * p.red + 150 * p.green + 29 * p.blue) / 255;
            const uint32_t b = LoadWord(bg + size_t(j) * 4);
            // With back = 200, fire = 255 and f = 255 this gives (200 + 65025) >> 8 = 254.
            const auto mix = [f](int back, int fire) { return (back * (256 - f) + fire * f) >> 8; };
            dst[j] = MakeRasterPixel(mix(PixelRed(b), p.red), mix(PixelGreen(b), p.green), mix(PixelBlue(b), p.blue));
        }
    }
}

// Both height maps start flat. m_nWaterPage keeps its value, since with two equal maps either can
// be the next one written.
void CRasterImage::WaterStart()
{
    if (!Holds32BitPixels(*this))
        return;
    const size_t n = size_t(GetWidth()) * GetHeight();
    std::free(m_pWaterHeightA);
    std::free(m_pWaterHeightB);
    m_pWaterHeightA = static_cast<int32_t*>(std::calloc(n, sizeof(int32_t)));
    m_pWaterHeightB = static_cast<int32_t*>(std::calloc(n, sizeof(int32_t)));
    TakeBackground(*this, m_pWaterBackground);
}

// Adds depth to the heights within a circle. The map chosen is the one the next WaterStep
// overwrites, where the old height is subtracted, so the disturbance first shows with its sign
// reversed.
void CRasterImage::WaterDrop(int x, int y, int radius, int depth)
{
    if (!Holds32BitPixels(*this) || !m_pWaterHeightA || !m_pWaterHeightB || !SameSize(*this, m_pWaterBackground))
        return;
    const int w = GetWidth(), h = GetHeight();
    if (w < 3 || h < 3)
        return;   // no interior
    // std::clamp needs its lower limit not above the upper one, which the test for a side below 3
    // ensures. A centre outside the interior moves to the nearest interior position.
    x = std::clamp(x, 1, w - 2);
    y = std::clamp(y, 1, h - 2);
    int32_t* map = m_nWaterPage == 0 ? m_pWaterHeightA : m_pWaterHeightB;
    // The comparison with the squared radius is strict: radius 0 touches nothing, 1 only the
    // centre and 2 the 3 x 3 block around it. The sign of radius drops out, and 64 bits hold the
    // square of any int.
    const int64_t r2 = int64_t(radius) * radius;
    // Only the interior positions are visited.
    for (int row = 1; row <= h - 2; ++row) {
        const int64_t i = row - y;
        for (int col = 1; col <= w - 2; ++col) {
            const int64_t j = col - x;
            if (i * i + j * j < r2) {
                int32_t& v = map[size_t(row) * w + col];
                v = static_cast<int32_t>(int64_t(v) + depth);
            }
        }
    }
}

// Advances a wave over two height maps that swap roles, then repaints from the background with
// each pixel displaced by the local slope. Border cells are not written and stay 0, so the eight
// neighbours of an interior cell can be read without a bounds test.
void CRasterImage::WaterStep(int steps)
{
    if (!Holds32BitPixels(*this) || !m_pWaterHeightA || !m_pWaterHeightB || !SameSize(*this, m_pWaterBackground))
        return;
    const int w = GetWidth(), h = GetHeight();
    const int damping = ShiftAmount(m_nWaterDamping);
    const int refraction = ShiftAmount(m_nWaterRefraction);
    for (int step = 0; step < steps; ++step) {
        int32_t* dst = m_nWaterPage == 0 ? m_pWaterHeightA : m_pWaterHeightB;
        const int32_t* src = m_nWaterPage == 0 ? m_pWaterHeightB : m_pWaterHeightA;
        for (int i = 1; i <= h - 2; ++i)
            for (int j = 1; j <= w - 2; ++j) {
                const size_t n = size_t(i) * w + j;
                const int64_t sum = int64_t(src[n - 1]) + src[n + 1] + src[n - w] + src[n + w] + src[n - w - 1] +
                                    src[n - w + 1] + src[n + w - 1] + src[n + w + 1];
                // A quarter of the eight neighbours is twice their mean; taking off the cell's
                // height from two steps ago gives the next height. On a level surface of 10 this
                // is 80 / 4 - 10 = 10.
                const int64_t v = (sum >> 2) - dst[n];
                // Damping removes the fraction 1 / 2^damping: with 5, a height of 320 becomes 310.
                // A higher setting lets waves last longer, and 0 flattens the map at once.
                dst[n] = static_cast<int32_t>(v - (v >> damping));
            }
        // The map just written becomes the source of the next step. The page is kept in the image,
        // so the alternation carries on across calls and into WaterDrop.
        m_nWaterPage ^= 1;
    }
    const int32_t* a = m_pWaterHeightA;
    const int64_t mapSize = int64_t(w) * h;
    for (int i = 1; i <= h - 2; ++i)
        for (int j = 1; j <= w - 2; ++j) {
            const int64_t n = int64_t(i) * w + j;
            // The height difference to the next row and column, scaled down by the refraction
            // shift, is the displacement in pixels: a difference of 40 with refraction 3 moves the
            // source by 5.
            const int64_t dy = (int64_t(a[n]) - a[n + w]) >> refraction;
            const int64_t dx = (int64_t(a[n]) - a[n + 1]) >> refraction;
            const int64_t shade = int64_t(a[n]) - a[n + 1];
            const int64_t own = int64_t(h - i) * m_nStride + int64_t(j) * 4;   // image row i - 1
            const int64_t from = own + dy * m_nStride + dx * 4;
            const int64_t moved = n + dy * w + dx;
            // Displacements have no limit of their own, so both the map position and the byte
            // offsets are tested before memory is touched. A pixel that fails keeps what an
            // earlier step painted.
            if (moved < 0 || moved >= mapSize || from < 0 || from + 4 > int64_t(m_nDataSize) || own + 4 > int64_t(m_nDataSize))
                continue;
            // Reading the background and not the image keeps displacements from adding up from one
            // call to the next.
            const uint32_t p = LoadWord(m_pWaterBackground->m_pBits + from);
            // The unscaled horizontal slope darkens or lightens the pixel: a shade of 30 turns 200
            // into 170. Clamping happens in 64 bits, before the value is narrowed to int.
            const auto ch = [shade](int c) { return int(std::clamp<int64_t>(c - shade, 0, 255)); };
            StoreWord(m_pBits + own, MakeRasterPixel(ch(PixelRed(p)), ch(PixelGreen(p)), ch(PixelBlue(p))));
        }
}

// Fills the table with random values from 0 up to, but not including, 1. When the allocation fails
// the pointer is null and NoiseStep returns early.
void CRasterImage::NoiseStart()
{
    if (!Holds32BitPixels(*this))
        return;
    std::free(m_pNoiseTable);
    const size_t n = size_t(kNoiseX) * kNoiseY * kNoiseZ;
    m_pNoiseTable = static_cast<float*>(std::malloc(n * sizeof(float)));
    if (m_pNoiseTable) {
        std::srand(TickCount());
        for (size_t i = 0; i < n; ++i)
            m_pNoiseTable[i] = float(std::rand() % 32768) / 32768.0f;
    }
    TakeBackground(*this, m_pNoiseBackground);
}

// Moves the noise pattern by one unit per period ticks on each axis, so a larger period drifts
// more slowly. The position comes from the clock alone, so how often this is called does not
// change the speed.
void CRasterImage::NoiseStep(unsigned periodX, unsigned periodY, unsigned periodZ)
{
    if (!Holds32BitPixels(*this) || !m_pNoiseTable || !SameSize(*this, m_pNoiseBackground))
        return;
    // A period of 0 counts as 1.
    const uint32_t tx = TickCount() / std::max(periodX, 1u);
    const uint32_t ty = TickCount() / std::max(periodY, 1u);
    const uint32_t tz = TickCount() / std::max(periodZ, 1u);
    const float* table = m_pNoiseTable;
    const auto cell = [table](int64_t x, int64_t y, int64_t z) {
        return table[((x + y * kNoiseX) * kNoiseZ) + z];
    };
    // Trilinear between the corner at the integer parts and the one before.
    const auto noise = [&](float x, float y, float z) {
        // The coordinates are never negative, so the cast to integer acts as floor and the
        // fractions lie in 0..1.
        const int64_t ix = int64_t(x), iy = int64_t(y), iz = int64_t(z);
        const float fx = x - float(ix), fy = y - float(iy), fz = z - float(iz);
        const int64_t x1 = ix % kNoiseX, y1 = iy % kNoiseY, z1 = iz % kNoiseZ;
        // Adding the size less one before the remainder steps back by one with wrapping: index 0
        // goes to 191 on x and y and to 63 on z.
        const int64_t x0 = (x1 + kNoiseX - 1) % kNoiseX, y0 = (y1 + kNoiseY - 1) % kNoiseY,
                      z0 = (z1 + kNoiseZ - 1) % kNoiseZ;
        float v = 0;
        // The three low bits of k select one of the eight corners, one bit per axis. The eight
        // weights add up to 1, so the result keeps the range of the table.
        for (int k = 0; k < 8; ++k) {
            const float wx = (k & 1) ? fx : 1 - fx;
            const float wy = (k & 2) ? fy : 1 - fy;
            const float wz = (k & 4) ? fz : 1 - fz;
            v += wx * wy * wz * cell((k & 1) ? x1 : x0, (k & 2) ? y1 : y0, (k & 4) ? z1 : z0);
        }
        return v;
    };
    const int w = GetWidth(), h = GetHeight();
    for (int r = 0; r < h; ++r) {
        uint32_t* dst = reinterpret_cast<uint32_t*>(m_pBits + size_t(r) * m_nStride);
        const uint8_t* bg = m_pNoiseBackground->m_pBits + size_t(r) * m_nStride;
        for (int c = 0; c < w; ++c) {
            const float x = float(c) + float(tx), y = float(r) + float(ty), z = float(tz);
            float v = 0;
            // Eight layers, from cells 128 pixels wide down to 1, each weighted by its cell size.
            // The weights add up to 255, which makes v a grey level.
            for (int s = 128; s >= 1; s /= 2)
                v += float(s) * noise(x / float(s), y / float(s), z / float(s));
            // 128 * 0.0078125 is exactly 1, so q is v with eight fraction bits; t is then about v
            // again and serves as the opacity.
            const int q = int(double(v) * 128 * 0.0078125 * 256);
            const int t = q / 255;
            const uint32_t b = LoadWord(bg + size_t(c) * 4);
            // Blends towards the grey level v with a weight of v itself. For v = 100, q is 25600
            // and t is 100; a background of 200 gives (200 * 156 + 10000) >> 8 = 160.
            const auto mix = [t, q](int back) { return (back * (256 - t) + ((t * q) >> 8)) >> 8; };
            dst[c] = MakeRasterPixel(mix(PixelRed(b)), mix(PixelGreen(b)), mix(PixelBlue(b)));
        }
    }
}

// One channel (shift 16, 8 or 0), one byte per word in storage order.
static void ExtractChannel(const CRasterImage& img, uint8_t* out, size_t size, int shift)
{
    // The output needs one byte per word of the whole buffer, any row padding included. A smaller
    // one is refused and left unwritten.
    if (!out || !Holds32BitPixels(img) || size < img.m_nDataSize / 4)
        return;
    for (int y = 0; y < img.GetHeight(); ++y) {
        const uint8_t* row = img.m_pBits + size_t(y) * img.m_nStride;
        for (int x = 0; x < img.GetWidth(); ++x) {
            const size_t offset = size_t(y) * img.m_nStride + size_t(x) * 4;
            out[offset / 4] = uint8_t(LoadWord(row + size_t(x) * 4) >> shift);
        }
    }
}

void CRasterImage::ExtractRed(uint8_t* out, size_t size) const { ExtractChannel(*this, out, size, 16); }
void CRasterImage::ExtractGreen(uint8_t* out, size_t size) const { ExtractChannel(*this, out, size, 8); }
void CRasterImage::ExtractBlue(uint8_t* out, size_t size) const { ExtractChannel(*this, out, size, 0); }

// counts must have room for 256 entries. They are cleared first, so results do not add up over
// calls; when the image cannot be read they keep their old contents.
static void Histogram(const CRasterImage& img, int* counts, bool normalise, int shift)
{
    if (!counts || !Holds32BitPixels(img))
        return;
    std::fill(counts, counts + 256, 0);
    for (int y = 0; y < img.GetHeight(); ++y) {
        const uint8_t* row = img.m_pBits + size_t(y) * img.m_nStride;
        for (int x = 0; x < img.GetWidth(); ++x)
            ++counts[(LoadWord(row + size_t(x) * 4) >> shift) & 255];
    }
    if (normalise) {
        // Normalised counts are parts of ten thousand: 50 pixels out of 200 give 2500. Fractions
        // are cut off, so the entries can add up to less than 10000.
        const double pixels = double(img.GetWidth()) * img.GetHeight();
        for (int i = 0; i < 256; ++i)
            counts[i] = int(counts[i] / pixels * 10000);
    }
}

void CRasterImage::HistogramRed(int* counts, bool normalise) const { Histogram(*this, counts, normalise, 16); }
void CRasterImage::HistogramGreen(int* counts, bool normalise) const { Histogram(*this, counts, normalise, 8); }
void CRasterImage::HistogramBlue(int* counts, bool normalise) const { Histogram(*this, counts, normalise, 0); }

} // namespace velk
