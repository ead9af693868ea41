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

class QtGlyphSource : public RasterGlyphSource {
public:
    bool SelectFont(const std::string& face, int pixelHeight, bool bold, bool italic) override
    {
        if (!QGuiApplication::instance())
            return false;   // no font database without the application
        m_font = FindFont(face, pixelHeight, bold, italic);
        if (!m_font.isValid())
            return false;
        m_ascent = int(std::lround(m_font.ascent()));
        m_pitch = m_ascent + int(std::lround(m_font.descent()));
        return true;
    }

    int LinePitch() const override { return m_pitch; }
    int Ascent() const override { return m_ascent; }

    bool Glyph(char32_t ch, RasterGlyph& out) override
    {
        const auto known = m_glyphs.find(ch);
        if (known != m_glyphs.end()) {
            out = known->second;
            return true;
        }
        if (!MakeGlyph(ch, out))
            return false;
        m_glyphs.emplace(ch, out);
        return true;
    }

private:
    // The font of the last requests, matched once (fonts are used on the
    // thread that made them).
    static QRawFont FindFont(const std::string& face, int pixelHeight, bool bold, bool italic)
    {
        struct Key {
            std::string face;
            int pixelHeight;
            bool bold, italic;
            bool operator==(const Key&) const = default;
        };
        thread_local std::vector<std::pair<Key, QRawFont>> cache;
        const Key key{face, pixelHeight, bold, italic};
        for (const auto& [k, f] : cache)
            if (k == key)
                return f;
        QFont font(QString::fromStdString(ToUtf8(face)));   // platform_ui is not linked here
        font.setPixelSize(pixelHeight);
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        font.setItalic(italic);
        QRawFont raw = QRawFont::fromFont(font);
        if (cache.size() >= 8)
            cache.erase(cache.begin());
        cache.emplace_back(key, raw);
        return raw;
    }

    bool MakeGlyph(char32_t ch, RasterGlyph& out)
    {
        const QString text = QString::fromUcs4(&ch, 1);
        const QList<quint32> glyphs = m_font.glyphIndexesForString(text);
        if (glyphs.isEmpty())
            return false;
        const quint32 glyph = glyphs.first();
        const QList<QPointF> advances = m_font.advancesForGlyphIndexes(glyphs);
        out = RasterGlyph();
        out.advance = advances.isEmpty() ? 0 : int(std::lround(advances.first().x()));
        const QImage alpha = m_font.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
        if (alpha.isNull())
            return true;   // a blank glyph: only the advance
        const QImage coverage = alpha.convertToFormat(QImage::Format_Alpha8);
        const QRectF box = m_font.boundingRect(glyph);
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

    QRawFont m_font;
    std::unordered_map<char32_t, RasterGlyph> m_glyphs;
    int m_pitch = 0;
    int m_ascent = 0;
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
