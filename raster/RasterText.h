// Where CRasterImage's text takes its glyphs from: a glyph source selects a
// font by face, pixel height, weight and slant and gives each character's
// grey-level bitmap and metrics. The program's source renders through Qt's
// raw fonts (fontconfig matching, FreeType glyphs); tests install their own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace velk {

struct RasterGlyph {
    int originX = 0;     // left edge of the bitmap, right of the pen
    int originY = 0;     // top edge of the bitmap, above the baseline
    int width = 0;
    int height = 0;
    std::vector<uint8_t> levels;   // width x height levels 0 ... 64, rows top-down
    int advance = 0;     // the pen's step to the next character
};

class RasterGlyphSource {
public:
    virtual ~RasterGlyphSource() = default;
    // Selects the font (face in Windows-1252); false when none can be had.
    virtual bool SelectFont(const std::string& face, int pixelHeight, bool bold, bool italic) = 0;
    // The height of a line of text in the selected font.
    virtual int LinePitch() const = 0;
    // The height of the baseline below the line's top.
    virtual int Ascent() const = 0;
    // The glyph of a character (a Unicode code point), kept by the source
    // while it lives; null when the font cannot give one (the character
    // then takes no room).
    virtual const RasterGlyph* Glyph(char32_t ch) = 0;
};

// The glyph source in force: the installed one, else a new Qt source.
std::unique_ptr<RasterGlyphSource> MakeRasterGlyphSource();
// Installs a factory of glyph sources for tests; nullptr restores Qt's.
using RasterGlyphFactory = std::unique_ptr<RasterGlyphSource> (*)();
void SetRasterGlyphFactory(RasterGlyphFactory factory);

// The text's pixel height for a size in points on a 96-dpi screen:
// MulDiv(points, 96, 72), at least 1.
int RasterTextPixelHeight(int points);

} // namespace velk
