// The canvas on a QPainter: the program's windows and the pictures that
// tests save draw through it.
#pragma once

#include "platform/Canvas.h"

#include <QBrush>
#include <QFont>
#include <QPen>
#include <QRgb>
#include <vector>

// A declaration is enough here because the header only handles QPainter by reference; code that
// calls through Painter() must include <QPainter> itself.
class QPainter;

namespace velk {

// Keeps pen, brush, font, colours, raster operation and position in members of its own, beside a
// painter it borrows and does not own.
class QPainterCanvas : public Canvas {
public:
    explicit QPainterCanvas(QPainter& painter);

    void SetPen(ColorRef color, int width, int style) override;
    void SetBrush(ColorRef color) override;
    void SetHatchBrush(int hatch, ColorRef color) override;
    void SetNullBrush() override;
    void SetRop2(int rop) override;
    // Answered from the canvas's own field, so the painter is not consulted.
    int GetRop2() const override { return m_rop; }
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(const Rect& r) override;
    void Ellipse(const Rect& r) override;
    void RoundRect(const Rect& r, int ellipseWidth, int ellipseHeight) override;
    void Polygon(const std::vector<Point>& points) override;
    void FillRect(const Rect& r, ColorRef color) override;
    void InvertRect(const Rect& r) override;
    void SetPixel(int x, int y, ColorRef color) override;
    // The parameter is really a pointer, so the compiler does not check the 8: callers must supply
    // eight readable bytes.
    void SetPatternBrush(const uint8_t rows[8]) override;
    void SetBrushOrigin(int x, int y) override;
    void PatBlt(const Rect& r, int op) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColor(ColorRef color) override;
    void SetBkColor(ColorRef color) override;
    void SetBkTransparent(bool transparent) override;
    void TextOut(int x, int y, const std::string& text) override;
    Size GetTextExtent(const std::string& text) override;
    void TextOutInBox(int x, int y, const Rect& box, bool alongY, const std::string& text) override;
    void DrawImage(const Rect& dest, const ImageView& image, const Rect& source) override;
    void DrawImageUnscaled(int x, int y, const ImageView& image) override;
    void Save() override;
    void Restore() override;
    void SetClipRect(const Rect& r) override;
    // Layers are QImage-backed canvases; fonts are looked up in Qt's font
    // database, the application fonts included.
    std::unique_ptr<Canvas> CreateMonoLayer(int width, int height) override;
    void StretchMonoLayer(Canvas& layer, const Rect& source, int destX, int destY, int destWidth, int destHeight,
                          int mode) override;
    std::shared_ptr<const LayerPicture> MakeLayerPicture(Canvas& layer, const Rect& source, bool mirrorX,
                                                         bool mirrorY, int mode) override;
    bool DrawLayerPicture(const LayerPicture& picture, int destX, int destY, int destWidth, int destHeight) override;
    bool HasFontFace(const std::string& face) override;

    // State set directly on the painter does not update m_pen, m_brush or the other members here.
    QPainter& Painter() { return m_painter; }
    static QFont ToQFont(const FontSpec& spec);

private:
    void ApplyRop();
    // The text's characters by the current font's character set.
    QString DecodeText(const std::string& text) const;

    // Must outlive the canvas. As a reference it cannot be rebound, which also rules out assigning
    // one canvas to another.
    QPainter& m_painter;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    // Describes the same font as m_font, so the two have to change together; State carries both.
    FontSpec m_fontSpec;
    ColorRef m_textColor = 0;
    ColorRef m_bkColor = 0xFFFFFF;
    bool m_bkTransparent = false;
    int m_rop = R2_COPYPEN;
    Point m_pos;
    // One byte per row, so the pattern is 8 by 8 one-bit pixels.
    uint8_t m_pattern[8] = {0, 0, 0, 0, 0, 0, 0, 0};
    Point m_brushOrigin;
    // The pattern's tiles made so far, by pattern and colours.
    struct PatternTile {
        uint8_t rows[8];
        // Part of the key along with the rows: one pattern used with two colour pairs needs two
        // tiles.
        QRgb zero, one;
        QBrush brush;
    };
    std::vector<PatternTile> m_tiles;
    // A reference into m_tiles dangles once the vector grows, so use the result before asking for
    // another tile.
    const QBrush& PatternBrush(QRgb zero, QRgb one);
    // PATINVERT of the pattern brush by hand, where it can be; false
    // otherwise.
    bool InvertPatternInImage(const QRect& area);
    // An attribute that Restore is to bring back needs a field here as well as its member above.
    struct State {
        QPen pen; QBrush brush; QFont font; FontSpec fontSpec;
        ColorRef textColor, bkColor; bool bkTransparent; int rop; Point pos;
    };
    // A vector rather than a single State, so that Save calls can nest.
    std::vector<State> m_saved;
};

} // namespace velk
