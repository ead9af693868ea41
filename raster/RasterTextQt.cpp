// The program's glyph source: Qt's raw fonts. A face is matched as the font
// database matches it (fontconfig), glyphs come from FreeType as coverage
// 0 ... 255 and are turned into the levels 0 ... 64 of the grey bitmaps.
#include "raster/RasterText.h"

#include "platform/CodePage.h"
#include "raster/RasterTypes.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QRawFont>
#include <QString>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velk {

namespace {

// A matched font with the glyphs made from it so far.
struct CachedFont {
    QRawFont font;
    int pitch = 0;
    int ascent = 0;
    std::unordered_map<char32_t, RasterGlyph> glyphs;
};

// The fonts of the last requests (fonts are used on the thread that made
// them, so the cache is per thread).
std::shared_ptr<CachedFont> FindFont(const std::string& face, int pixelHeight, bool bold, bool italic)
{
    struct Key {
        std::string face;
        int pixelHeight;
        bool bold, italic;
        bool operator==(const Key&) const = default;
    };
    thread_local std::vector<std::pair<Key, std::shared_ptr<CachedFont>>> cache;
    const Key key{face, pixelHeight, bold, italic};
    for (const auto& [k, f] : cache)
        if (k == key)
            return f;
    QFont font(QString::fromStdString(ToUtf8(face)));   // platform_ui is not linked here
    font.setPixelSize(pixelHeight);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    font.setItalic(italic);
    auto cached = std::make_shared<CachedFont>();
    cached->font = QRawFont::fromFont(font);
    if (!cached->font.isValid())
        return nullptr;
    cached->ascent = int(std::lround(cached->font.ascent()));
    cached->pitch = cached->ascent + int(std::lround(cached->font.descent()));
    if (cache.size() >= 8)
        cache.erase(cache.begin());
    cache.emplace_back(key, cached);
    return cached;
}

bool MakeGlyph(const QRawFont& font, char32_t ch, RasterGlyph& out)
{
    const QString text = QString::fromUcs4(&ch, 1);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    if (glyphs.isEmpty())
        return false;
    const quint32 glyph = glyphs.first();
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
    out = RasterGlyph();
    out.advance = advances.isEmpty() ? 0 : int(std::lround(advances.first().x()));
    const QImage alpha = font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
    if (alpha.isNull())
        return true;   // a blank glyph: only the advance
    const QImage coverage = alpha.convertToFormat(QImage::Format_Alpha8);
    const QRectF box = font.boundingRect(glyph);
    out.originX = int(std::floor(box.left()));
    out.originY = -int(std::floor(box.top()));
    out.width = coverage.width();
    out.height = coverage.height();
    out.levels.resize(size_t(out.width) * out.height);
    for (int y = 0; y < out.height; ++y) {
        const uchar* row = coverage.constScanLine(y);
        for (int x = 0; x < out.width; ++x)
            out.levels[size_t(y) * out.width + x] = uint8_t((row[x] * 64 + 127) / 255);
    }
    return true;
}

class QtGlyphSource : public RasterGlyphSource {
public:
    bool SelectFont(const std::string& face, int pixelHeight, bool bold, bool italic) override
    {
        if (!QGuiApplication::instance())
            return false;   // no font database without the application
        m_font = FindFont(face, pixelHeight, bold, italic);
        return m_font != nullptr;
    }

    int LinePitch() const override { return m_font ? m_font->pitch : 0; }
    int Ascent() const override { return m_font ? m_font->ascent : 0; }

    const RasterGlyph* Glyph(char32_t ch) override
    {
        if (!m_font)
            return nullptr;
        const auto known = m_font->glyphs.find(ch);
        if (known != m_font->glyphs.end())
            return &known->second;
        RasterGlyph glyph;
        if (!MakeGlyph(m_font->font, ch, glyph))
            return nullptr;
        return &m_font->glyphs.emplace(ch, std::move(glyph)).first->second;
    }

private:
    std::shared_ptr<CachedFont> m_font;
};

std::atomic<RasterGlyphFactory> g_factory{nullptr};

} // namespace

std::unique_ptr<RasterGlyphSource> MakeRasterGlyphSource()
{
    if (RasterGlyphFactory f = g_factory.load())
        return f();
    return std::make_unique<QtGlyphSource>();
}

void SetRasterGlyphFactory(RasterGlyphFactory factory)
{
    g_factory = factory;
}

int RasterTextPixelHeight(int points)
{
    // MulDiv rounds half away from zero; the sign of the size is ignored.
    const int64_t n = std::llabs(int64_t(points)) * 96;
    return int(std::clamp<int64_t>((n + 36) / 72, 1, kMaxPictureSide));
}

} // namespace velk
