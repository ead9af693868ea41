// A small GDI-like drawing surface. Label objects, bitmaps and previews draw
// through it, so they never reach a window or a painter directly: the program
// draws on a QPainter (QPainterCanvas, platform_ui), tests on a
// RecordingCanvas that keeps a list of the calls.
//
// Rules kept from the drawing code this program comes from: rectangles have
// exclusive right and bottom edges; colours are 0x00BBGGRR; a raster
// operation (for example XOR) applies to lines, shapes and fills drawn after
// it is set. Texts are Windows-1252 bytes.
#pragma once

#include "platform/Geometry.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velk {

using ColorRef = uint32_t;   // 0x00BBGGRR

constexpr ColorRef MakeRgb(int r, int g, int b)
{
    return static_cast<ColorRef>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int RedOf(ColorRef c) { return static_cast<int>(c & 0xFF); }
constexpr int GreenOf(ColorRef c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int BlueOf(ColorRef c) { return static_cast<int>((c >> 16) & 0xFF); }

enum PenStyle : int {
    PS_SOLID = 0,
    PS_DASH = 1,
    PS_DOT = 2,
    PS_DASHDOT = 3,
    PS_DASHDOTDOT = 4,
    PS_NULL = 5,
    PS_INSIDEFRAME = 6,
};

enum RasterOp : int {
    R2_BLACK = 1,
    R2_NOT = 6,
    R2_XORPEN = 7,
    R2_NOTXORPEN = 10,
    R2_COPYPEN = 13,
    R2_WHITE = 16,
};

enum HatchStyle : int {
    HS_HORIZONTAL = 0,
    HS_VERTICAL = 1,
    HS_FDIAGONAL = 2,
    HS_BDIAGONAL = 3,
    HS_CROSS = 4,
    HS_DIAGCROSS = 5,
};

// Operations of PatBlt: what a rectangle becomes, with or without the
// pattern brush.
enum PatBltOp : int {
    PATBLT_WHITENESS = 0,    // white
    PATBLT_BLACKNESS = 1,    // black
    PATBLT_DSTINVERT = 2,    // the inverse of what lies there
    PATBLT_PATAND = 3,       // the pattern AND what lies there
};

struct FontSpec {
    std::string face;        // face name (Windows-1252)
    int height = 0;          // cell height in logical units; negative: character height
    int width = 0;           // average character width; 0: the face's own
    int escapement = 0;      // angle of the text line in tenths of a degree, counter-clockwise
    int weight = 400;        // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 0;         // 0 ANSI, 255 OEM
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

// A view of 32-bit pixels (0x00RRGGBB, blue in the low byte) to be drawn.
struct ImageView {
    int width = 0;
    int height = 0;
    const uint32_t* pixels = nullptr;
    int stride = 0;          // pixels from one stored row to the next
    bool bottomUp = false;   // the first stored row is the bottom row of the picture
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void SetPen(ColorRef color, int width = 1, int style = PS_SOLID) = 0;
    virtual void SetBrush(ColorRef color) = 0;
    virtual void SetHatchBrush(int hatch, ColorRef color) = 0;
    virtual void SetNullBrush() = 0;
    virtual void SetRop2(int rop) = 0;
    virtual int GetRop2() const = 0;

    virtual void MoveTo(int x, int y) = 0;
    // Draws from the current position to (x, y), excluding the end point.
    virtual void LineTo(int x, int y) = 0;
    // Outline with the pen, inside with the brush.
    virtual void Rectangle(const Rect& r) = 0;
    virtual void Ellipse(const Rect& r) = 0;
    virtual void RoundRect(const Rect& r, int ellipseWidth, int ellipseHeight) = 0;
    virtual void Polygon(const std::vector<Point>& points) = 0;
    // Fills with a colour, no outline, ignoring the raster operation.
    virtual void FillRect(const Rect& r, ColorRef color) = 0;
    virtual void InvertRect(const Rect& r) = 0;
    virtual void SetPixel(int x, int y, ColorRef color) = 0;

    // An 8 x 8 one-bit pattern brush, row 0 first, the most significant bit
    // leftmost, repeated from the device's origin in device pixels. When it
    // is used, its 0 bits take the text colour and its 1 bits the
    // background colour in force at that time.
    virtual void SetPatternBrush(const uint8_t rows[8]) { (void)rows; }
    // Paints the rectangle by the operation (PatBltOp); the pattern
    // operation uses the brush of SetPatternBrush. The raster operation of
    // SetRop2 does not apply. This fallback has no pattern and leaves the
    // rectangle as it is for PATBLT_PATAND.
    virtual void PatBlt(const Rect& r, int op)
    {
        switch (op) {
        case PATBLT_WHITENESS: FillRect(r, MakeRgb(255, 255, 255)); break;
        case PATBLT_BLACKNESS: FillRect(r, MakeRgb(0, 0, 0)); break;
        case PATBLT_DSTINVERT: InvertRect(r); break;
        default: break;
        }
    }

    virtual void SetFont(const FontSpec& font) = 0;
    virtual void SetTextColor(ColorRef color) = 0;
    virtual void SetBkColor(ColorRef color) = 0;
    virtual void SetBkTransparent(bool transparent) = 0;
    // Draws the text with its cell's top-left corner at (x, y), along the
    // font's escapement.
    virtual void TextOut(int x, int y, const std::string& text) = 0;
    // Width and height of the text's cell in the current font, unrotated.
    virtual Size GetTextExtent(const std::string& text) = 0;

    // Stretches the source rectangle of the image (picture coordinates, rows
    // counted from the top) onto the destination rectangle.
    virtual void DrawImage(const Rect& dest, const ImageView& image, const Rect& source) = 0;

    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void SetClipRect(const Rect& r) = 0;
};

} // namespace velk
