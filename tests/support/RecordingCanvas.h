// A canvas that draws nothing and records every call as a line of text, for
// tests ("Rectangle 10,10,20,20", "TextOut 5,5 ABC"...). Text extents are
// computed from a fixed cell: each character is |font.width| wide (8 when 0)
// and the text |font.height| high (16 when 0).
//
// A layer made by CreateMonoLayer is a RecordingCanvas of its own; when it
// is stretched, its calls are recorded first, each behind "| ", then the
// "StretchMonoLayer" call itself. Faces listed in missingFaces are the ones
// HasFontFace denies.
#pragma once

#include "platform/Canvas.h"

#include <string>
#include <vector>

namespace velk {

class RecordingCanvas : public Canvas {
public:
    std::vector<std::string> calls;

    void SetPen(ColorRef color, int width, int style) override;
    void SetBrush(ColorRef color) override;
    void SetHatchBrush(int hatch, ColorRef color) override;
    void SetNullBrush() override;
    void SetRop2(int rop) override;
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
    // "SetPatternBrush AA,55,..." and "PatBlt l,t,r,b op".
    void SetPatternBrush(const uint8_t rows[8]) override;
    void PatBlt(const Rect& r, int op) override;
    // "SetBrushOrigin x,y".
    void SetBrushOrigin(int x, int y) override;
    void SetFont(const FontSpec& font) override;
    void SetTextColor(ColorRef color) override;
    void SetBkColor(ColorRef color) override;
    void SetBkTransparent(bool transparent) override;
    void TextOut(int x, int y, const std::string& text) override;
    Size GetTextExtent(const std::string& text) override;
    void DrawImage(const Rect& dest, const ImageView& image, const Rect& source) override;
    void DrawImageUnscaled(int x, int y, const ImageView& image) override;
    void Save() override;
    void Restore() override;
    void SetClipRect(const Rect& r) override;
    std::unique_ptr<Canvas> CreateMonoLayer(int width, int height) override;
    void StretchMonoLayer(Canvas& layer, const Rect& source, int destX, int destY, int destWidth, int destHeight,
                          int mode) override;
    bool HasFontFace(const std::string& face) override;

    std::vector<std::string> missingFaces;

    const FontSpec& Font() const { return m_font; }
    // The recorded calls that begin with the prefix.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

private:
    int m_rop = R2_COPYPEN;
    FontSpec m_font;
    std::vector<std::pair<int, FontSpec>> m_saved;
};

} // namespace velk
