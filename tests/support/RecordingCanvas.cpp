/*
 * Turns drawing into text: a drawing call formats its name and arguments into one line and appends
 * it to calls, so a test compares the order and values of drawing as strings. Only the raster mode
 * and the font are also kept as state, because GetRop2, Font and GetTextExtent read them back;
 * Save and Restore stack that pair. A layer collects its lines in its own log until
 * StretchMonoLayer copies them into the canvas it is drawn on. The text measuring and font queries
 * leave no line.
 */
#include "tests/support/RecordingCanvas.h"

#include "platform/CFormat.h"

#include <cstdlib>

namespace velk {
namespace {
std::string R(const Rect& r) { return FormatC("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom); }
} // namespace

void RecordingCanvas::SetPen(ColorRef color, int width, int style)
{
    calls.push_back(FormatC("SetPen %06X %d %d", color, width, style));
}
void RecordingCanvas::SetBrush(ColorRef color) { calls.push_back(FormatC("SetBrush %06X", color)); }
void RecordingCanvas::SetHatchBrush(int hatch, ColorRef color)
{
    calls.push_back(FormatC("SetHatchBrush %d %06X", hatch, color));
}
void RecordingCanvas::SetNullBrush() { calls.push_back("SetNullBrush"); }
void RecordingCanvas::SetRop2(int rop)
{
    m_rop = rop;
    calls.push_back(FormatC("SetRop2 %d", rop));
}
void RecordingCanvas::MoveTo(int x, int y) { calls.push_back(FormatC("MoveTo %d,%d", x, y)); }
void RecordingCanvas::LineTo(int x, int y) { calls.push_back(FormatC("LineTo %d,%d", x, y)); }
void RecordingCanvas::Rectangle(const Rect& r) { calls.push_back("Rectangle " + R(r)); }
void RecordingCanvas::Ellipse(const Rect& r) { calls.push_back("Ellipse " + R(r)); }
void RecordingCanvas::RoundRect(const Rect& r, int w, int h)
{
    calls.push_back("RoundRect " + R(r) + FormatC(" %d,%d", w, h));
}
void RecordingCanvas::Polygon(const std::vector<Point>& points)
{
    std::string s = "Polygon";
    for (const Point& p : points)
        s += FormatC(" %d,%d", p.x, p.y);
    calls.push_back(s);
}
void RecordingCanvas::FillRect(const Rect& r, ColorRef color)
{
    calls.push_back("FillRect " + R(r) + FormatC(" %06X", color));
}
void RecordingCanvas::InvertRect(const Rect& r) { calls.push_back("InvertRect " + R(r)); }
void RecordingCanvas::SetPixel(int x, int y, ColorRef color)
{
    calls.push_back(FormatC("SetPixel %d,%d %06X", x, y, color));
}
void RecordingCanvas::SetPatternBrush(const uint8_t rows[8])
{
    std::string s = "SetPatternBrush ";
    // An array parameter is only a pointer, so the caller must supply eight bytes; the comma goes
    // before each but the first.
    for (int i = 0; i < 8; ++i)
        s += FormatC(i ? ",%02X" : "%02X", rows[i]);
    calls.push_back(s);
}
void RecordingCanvas::SetBrushOrigin(int x, int y) { calls.push_back(FormatC("SetBrushOrigin %d,%d", x, y)); }
void RecordingCanvas::PatBlt(const Rect& r, int op) { calls.push_back("PatBlt " + R(r) + FormatC(" %d", op)); }
void RecordingCanvas::SetFont(const FontSpec& f)
{
    m_font = f;
    calls.push_back(FormatC("SetFont %s %d %d %d %d %d", f.face.c_str(), f.height, f.width, f.escapement,
                            f.weight, f.italic ? 1 : 0));
}
void RecordingCanvas::SetTextColor(ColorRef color) { calls.push_back(FormatC("SetTextColor %06X", color)); }
void RecordingCanvas::SetBkColor(ColorRef color) { calls.push_back(FormatC("SetBkColor %06X", color)); }
void RecordingCanvas::SetBkTransparent(bool t) { calls.push_back(FormatC("SetBkTransparent %d", t ? 1 : 0)); }
void RecordingCanvas::TextOut(int x, int y, const std::string& text)
{
    // Joined on as a string, since %s would stop at a zero byte inside the text.
    calls.push_back(FormatC("TextOut %d,%d ", x, y) + text);
}
Size RecordingCanvas::GetTextExtent(const std::string& text)
{
    // Sizes may be negative, hence abs, and text.size() counts bytes, not characters. Width 0 and
    // height -20 make "ABC" 24 wide and 20 high.
    int w = m_font.width ? std::abs(m_font.width) : 8;
    int h = m_font.height ? std::abs(m_font.height) : 16;
    return {w * static_cast<int>(text.size()), h};
}
void RecordingCanvas::DrawImage(const Rect& dest, const ImageView& image, const Rect& source)
{
    calls.push_back("DrawImage " + R(dest) + FormatC(" %dx%d ", image.width, image.height) + R(source));
}
void RecordingCanvas::Save()
{
    m_saved.emplace_back(m_rop, m_font);
    calls.push_back("Save");
}
void RecordingCanvas::Restore()
{
    // A Restore without a Save changes no state but is still logged, so the imbalance shows in
    // calls.
    if (!m_saved.empty()) {
        m_rop = m_saved.back().first;
        m_font = m_saved.back().second;
        m_saved.pop_back();
    }
    calls.push_back("Restore");
}
void RecordingCanvas::SetClipRect(const Rect& r) { calls.push_back("SetClipRect " + R(r)); }

std::unique_ptr<Canvas> RecordingCanvas::CreateMonoLayer(int width, int height)
{
    calls.push_back(FormatC("CreateMonoLayer %d,%d", width, height));
    auto layer = std::make_unique<RecordingCanvas>();
    // A copy, so the layer's HasFontFace answers alike; faces added to the parent later do not
    // reach it. Mode and font start at their defaults.
    layer->missingFaces = missingFaces;
    return layer;
}

void RecordingCanvas::DrawImageUnscaled(int x, int y, const ImageView& image)
{
    calls.push_back(FormatC("DrawImageUnscaled %d,%d %dx%d", x, y, image.width, image.height));
}

void RecordingCanvas::StretchMonoLayer(Canvas& layer, const Rect& source, int destX, int destY, int destWidth,
                                       int destHeight, int mode)
{
    // A canvas of another type adds no lines of its own, only the stretch call. A layer inside a
    // layer ends up behind "| | ", and stretching one twice repeats its lines, as its log is not
    // cleared.
    if (auto* recorded = dynamic_cast<RecordingCanvas*>(&layer))
        for (const std::string& c : recorded->calls)
            calls.push_back("| " + c);
    calls.push_back("StretchMonoLayer " + R(source) +
                    FormatC(" %d,%d %d,%d %d", destX, destY, destWidth, destHeight, mode));
}

bool RecordingCanvas::HasFontFace(const std::string& face)
{
    for (const std::string& missing : missingFaces)
        if (missing == face)
            return false;
    return true;
}

std::vector<std::string> RecordingCanvas::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    // A plain prefix test: "SetBrush" also finds SetBrushOrigin, while lines copied from a layer
    // start with "| " and are not found by the call name.
    for (const std::string& c : calls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

} // namespace velk
