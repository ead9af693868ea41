// CRasterImage: anti-aliased text blended into the image, and its measure.
// The 8-bit text is Windows-1252, the wide text UTF-16; a line feed starts a
// new line one line pitch lower.
#include "raster/RasterImage.h"

#include "platform/CodePage.h"
#include "raster/RasterSamplers.h"
#include "raster/RasterText.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace velk {

namespace {

// Decodes text to code points, then measures it or blends its glyphs into an image. The 8-bit and
// wide methods differ only in the decoder; both use a font that SelectFont opens for that one
// call. Render and Measure walk the text by the same rules for advances, line feeds and missing
// glyphs, so a change to one must be made in the other or the ink leaves the measured box. With
// null text or no usable font nothing is drawn, and measuring returns a default Size.
std::vector<char32_t> Decode1252(const char* text)
{
    std::vector<char32_t> v;
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xE9 stays 233 instead of
    // becoming -23.
    for (const char* p = text; *p; ++p)
        v.push_back(char32_t(CodePointOf(static_cast<unsigned char>(*p), CP_1252)));
    return v;
}

// UTF-16 with surrogate pairs joined; a lone surrogate stays as it is.
std::vector<char32_t> DecodeUtf16(const char16_t* text)
{
    std::vector<char32_t> v;
    for (const char16_t* p = text; *p; ++p) {
        const char32_t c = *p;
        // Reading p[1] stays within the string, since *p is not the terminator. D83D DE00 gives
        // 0x10000 + 0xF400 + 0x200 = 0x1F600.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            v.push_back(0x10000 + ((c - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00));
            ++p;
        } else {
            v.push_back(c);
        }
    }
    return v;
}

// Returns null when there is no glyph source or it refuses the font; otherwise the caller owns the
// result.
std::unique_ptr<RasterGlyphSource> SelectFont(const char* face, int points, bool bold, bool italic)
{
    std::unique_ptr<RasterGlyphSource> source = MakeRasterGlyphSource();
    if (!source || !source->SelectFont(face ? face : "", RasterTextPixelHeight(points), bold, italic))
        return nullptr;
    return source;
}

// Width is the largest sum of advances on a line, height the pitch times the lines. Empty text
// still counts one line, and a trailing line feed adds another.
Size Measure(const std::vector<char32_t>& text, RasterGlyphSource& font)
{
    const int pitch = font.LinePitch();
    int64_t widest = 0, line = 0;
    int lines = 1;
    for (char32_t c : text) {
        if (c == '\n') {
            widest = std::max(widest, line);
            line = 0;
            ++lines;
            continue;
        }
        if (const RasterGlyph* g = font.Glyph(c))
            line += g->advance;
    }
    // The last line has no line feed to close it, so it is compared here.
    widest = std::max(widest, line);
    return Size{int(std::clamp<int64_t>(widest, 0, INT32_MAX)), int(std::min<int64_t>(int64_t(pitch) * lines, INT32_MAX))};
}

} // namespace

static void Render(CRasterImage& img, int x, int y, const std::vector<char32_t>& text, RasterPixel color, int opacity,
                   RasterGlyphSource& font)
{
    const int pitch = font.LinePitch();
    const int ascent = font.Ascent();
    // Percent to 256ths: 50 becomes 128, 100 becomes 256, and values outside 0 to 100 are clamped.
    const int a = std::clamp(opacity, 0, 100) * 256 / 100;
    const int w = img.GetWidth(), h = img.GetHeight();
    const int nr = PixelRed(color), ng = PixelGreen(color), nb = PixelBlue(color);
    int64_t penX = 0, penY = 0;
    for (char32_t c : text) {
        if (c == '\n') {
            penX = 0;
            penY += pitch;
            continue;
        }
        // A missing glyph moves the pen by nothing, as in Measure.
        const RasterGlyph* glyph = font.Glyph(c);
        if (!glyph)
            continue;
        const RasterGlyph& g = *glyph;
        if (c != ' ') {
            const int64_t left = int64_t(x) + penX + g.originX;
            // The baseline lies the ascent below the line's top, so that the
            // ink falls inside the measured box.
            const int64_t top = int64_t(y) + penY + ascent - g.originY;
            for (int r = 0; r < g.height; ++r) {
                const int64_t ty = top + r;
                if (ty < 0 || ty >= h)
                    continue;   // outside the image: skipped, not piled onto the edge
                // Rows are stored bottom first, while ty counts from the top.
                uint8_t* row = img.m_pBits + size_t(h - 1 - ty) * img.m_nStride;
                const uint8_t* levels = g.levels.data() + size_t(r) * g.width;
                for (int col = 0; col < g.width; ++col) {
                    const int64_t tx = left + col;
                    if (tx < 0 || tx >= w)
                        continue;
                    uint8_t* p = row + size_t(tx) * 4;
                    const RasterPixel old = raster_detail::LoadWord(p);
                    // Level 32 at opacity 50 gives 126 * 128 >> 8 = 63. Level 64 at full opacity
                    // gives 252, which leaves 4/256 of the old colour.
                    const int t = ((levels[col] * 256 / 65) * a) >> 8;
                    if (t == 0) {
                        // Without ink the colour stays, but the pixel's top byte is cleared.
                        raster_detail::StoreWord(p, old & 0x00FFFFFF);
                        continue;
                    }
                    // Weighted mean of old and new: o = 0, n = 200 and t = 126 give 25200 >> 8 =
                    // 98.
                    const auto mix = [t](int o, int n) {
                        return (((o * 256 * (256 - t)) >> 8) + ((n * 256 * t) >> 8)) >> 8;
                    };
                    raster_detail::StoreWord(p, MakeRasterPixel(mix(PixelRed(old), nr), mix(PixelGreen(old), ng),
                                                                mix(PixelBlue(old), nb)));
                }
            }
        }
        penX += g.advance;
    }
}

void CRasterImage::RenderText(int x, int y, const char* text, RasterPixel color, int opacity, const char* face,
                              int points, bool bold, bool italic)
{
    if (!text || !m_pBits || m_nBytesPerPixel != 4)
        return;
    if (auto font = SelectFont(face, points, bold, italic))
        Render(*this, x, y, Decode1252(text), color, opacity, *font);
}

void CRasterImage::RenderTextW(int x, int y, const char16_t* text, RasterPixel color, int opacity, const char* face,
                               int points, bool bold, bool italic)
{
    if (!text || !m_pBits || m_nBytesPerPixel != 4)
        return;
    if (auto font = SelectFont(face, points, bold, italic))
        Render(*this, x, y, DecodeUtf16(text), color, opacity, *font);
}

// Needs an image with a pixel buffer although it draws nothing, but unlike RenderText accepts any
// pixel size.
Size CRasterImage::MeasureText(const char* text, const char* face, int points, bool bold, bool italic) const
{
    if (!text || !m_pBits)
        return Size();
    auto font = SelectFont(face, points, bold, italic);
    return font ? Measure(Decode1252(text), *font) : Size();
}

Size CRasterImage::MeasureTextW(const char16_t* text, const char* face, int points, bool bold, bool italic) const
{
    if (!text || !m_pBits)
        return Size();
    auto font = SelectFont(face, points, bold, italic);
    return font ? Measure(DecodeUtf16(text), *font) : Size();
}

} // namespace velk
