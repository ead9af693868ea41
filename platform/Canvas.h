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
#include <memory>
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
    PATBLT_PATINVERT = 4,    // the pattern XOR what lies there
};

enum CharSet : int {
    ANSI_CHARSET = 0,
    SYMBOL_CHARSET = 2,
    EASTEUROPE_CHARSET = 238,
    RUSSIAN_CHARSET = 204,
    GREEK_CHARSET = 161,
    TURKISH_CHARSET = 162,
    HEBREW_CHARSET = 177,
    ARABIC_CHARSET = 178,
    BALTIC_CHARSET = 186,
    VIETNAMESE_CHARSET = 163,
    OEM_CHARSET = 255,
};

// How StretchMonoLayer colours the copy of a monochrome layer.
enum LayerCopyMode : int {
    LAYER_COPY = 0,        // black layer pixels take the text colour, white ones the background colour
    LAYER_INVERT = 1,      // the other way round
    LAYER_AND_BRUSH = 2,   // as LAYER_COPY, the result ANDed with the brush colour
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
    // How the text's bytes map to characters: 0 ANSI (Windows-1252),
    // 2 SYMBOL (byte n is the character of code n, for faces that carry
    // their own coding), 255 OEM (code page 850), and the Windows character
    // sets 238, 204, 161, 162, 177, 178, 186 and 163 (code pages 1250, 1251,
    // 1253 to 1258). Any other value is taken as ANSI.
    int charSet = 0;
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

// The finished copy of a monochrome layer (see Canvas::MakeLayerPicture),
// kept by the object that drew it to be drawn again without the layer.
class LayerPicture {
public:
    virtual ~LayerPicture() = default;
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
    // Where the pattern's first row and column lie, in device pixels
    // (0..7 on each axis; the default is the device's origin).
    virtual void SetBrushOrigin(int x, int y) { (void)x, (void)y; }
    // Paints the rectangle by the operation (PatBltOp); the pattern
    // operation uses the brush of SetPatternBrush. The raster operation of
    // SetRop2 does not apply. This fallback has no pattern and leaves the
    // rectangle as it is for PATBLT_PATAND and PATBLT_PATINVERT.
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
    // Draws the text as TextOut does, its ink kept inside box (the cell that
    // the text owns). Along the line of text (x, or y when alongY) ink that
    // is no longer than the box is moved into it and longer ink is squeezed
    // to the box's length; across the line the box and the ink together are
    // squeezed into the box, so that the base line moves as little as it
    // can. Ink that lies inside the box is drawn as TextOut draws it. This
    // fallback, for canvases without pixels, is TextOut.
    virtual void TextOutInBox(int x, int y, const Rect& box, bool alongY, const std::string& text)
    {
        (void)box, (void)alongY;
        TextOut(x, y, text);
    }

    // Stretches the source rectangle of the image (picture coordinates, rows
    // counted from the top) onto the destination rectangle.
    virtual void DrawImage(const Rect& dest, const ImageView& image, const Rect& source) = 0;
    // Draws the whole image one image pixel on one device pixel, its
    // top-left corner at the device pixel that (x, y) maps to, whatever
    // scale the canvas applies; never rescaled or smoothed. This fallback,
    // for canvases without a scale, is DrawImage at the image's own size.
    virtual void DrawImageUnscaled(int x, int y, const ImageView& image)
    {
        DrawImage(Rect(x, y, x + image.width, y + image.height), image, Rect(0, 0, image.width, image.height));
    }

    virtual void Save() = 0;
    virtual void Restore() = 0;
    virtual void SetClipRect(const Rect& r) = 0;

    // ---- monochrome layers (the memory bitmap of a preview) ----
    // A white layer of width x height pixels; text and shapes drawn on the
    // canvas returned come out black on it. nullptr when this canvas has no
    // layers.
    virtual std::unique_ptr<Canvas> CreateMonoLayer(int width, int height)
    {
        (void)width;
        (void)height;
        return nullptr;
    }
    // Stretches the source rectangle of a layer made by this canvas's
    // CreateMonoLayer onto this canvas, coloured by mode (LayerCopyMode) with
    // the current text, background and brush colours. The destination
    // starts at (destX, destY) and runs destWidth and destHeight from there;
    // a negative extent runs left or up from the origin, which pixel it
    // covers included, and mirrors that axis (both negative: half a turn).
    // Layer pixels outside the layer count as white. Drawing on the layer
    // ends here.
    virtual void StretchMonoLayer(Canvas& layer, const Rect& source, int destX, int destY, int destWidth,
                                  int destHeight, int mode)
    {
        (void)layer, (void)source, (void)destX, (void)destY, (void)destWidth, (void)destHeight, (void)mode;
    }
    // StretchMonoLayer in two steps, so that the copy can be drawn again:
    // the source rectangle of the layer coloured as StretchMonoLayer colours
    // it now (mode and the current colours) and mirrored on the axes asked
    // (those of the negative extents); nullptr when this canvas keeps no
    // pictures (StretchMonoLayer then draws the layer). Drawing on the layer
    // ends here.
    virtual std::shared_ptr<const LayerPicture> MakeLayerPicture(Canvas& layer, const Rect& source, bool mirrorX,
                                                                 bool mirrorY, int mode)
    {
        (void)layer, (void)source, (void)mirrorX, (void)mirrorY, (void)mode;
        return nullptr;
    }
    // Draws a picture of MakeLayerPicture as StretchMonoLayer would draw its
    // layer on the destination. False, drawing nothing, when the picture
    // does not fit: made by another kind of canvas, with other colours than
    // this canvas has now, or mirrored otherwise than the extents' signs.
    virtual bool DrawLayerPicture(const LayerPicture& picture, int destX, int destY, int destWidth, int destHeight)
    {
        (void)picture, (void)destX, (void)destY, (void)destWidth, (void)destHeight;
        return false;
    }
    // Whether a font of the face can be drawn as it is (false: the canvas
    // would substitute another face).
    virtual bool HasFontFace(const std::string& face)
    {
        (void)face;
        return true;
    }
};

} // namespace velk
