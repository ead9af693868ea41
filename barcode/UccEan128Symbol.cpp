// The screen symbol of the UCC/EAN-128 object: the element string encoded
// as Code 128 with a leading FNC1, its width, the runs painted into m_image
// with the band of the readable text, and the preview with that text in the
// printer's compact screen font.
#include "barcode/Code128Walk.h"
#include "barcode/SymbolRaster.h"
#include "barcode/UccEan128.h"
#include "label/PrinterFontMetrics.h"
#include "platform/Canvas.h"

#include <algorithm>

namespace {

// Builds the screen picture in stages that are repeated only when their input changes: the element
// string becomes bar and space runs, the runs are painted into a bitmap, and drawing puts the
// bitmap and the text line on the canvas. The encoding counter links the first two stages, so a
// new encoding makes the painted bitmap outdated. Drawing neither encodes nor paints the bars, so
// RebuildSymbol has to run after a change of data, size or orientation. The text step is shared by
// the bitmap's free band and the size of the text drawn into it.
bool IsVertical(int orientation) { return orientation == 1 || orientation == 3; }

} // namespace

void CUccEan128::NoteEncoded(const std::string& data, int lastIndex)
{
    m_bEncoded = true;
    // An encoding without bars reports -1, which gives a count of 0.
    m_nEncodedCount = lastIndex + 1;
    m_encodedData = data;
    m_encodedParameters = EncodingParameters();
    ++m_nEncoding;
}

int CUccEan128::EncodeElements(const std::string& data)
{
    const Code128Symbols symbols = WalkCode128(data, true);
    m_nCode128Count = static_cast<int>(symbols.values.size()) - 1;   // without the check symbol
    m_nCode128Sum = static_cast<int>(symbols.sum);
    m_runs.clear();
    AppendCode128Runs(symbols, m_runs);
    // m_runs is public, so a copy is kept to notice when it no longer holds what was encoded here.
    m_encodedRuns = m_runs;
    m_nEncodedCode128Count = m_nCode128Count;
    m_nEncodedCode128Sum = m_nCode128Sum;
    const int last = static_cast<int>(m_runs.size()) - 1;
    NoteEncoded(data, last);
    return last;
}

int CUccEan128::CalcSymbolWidth(int exp) const
{
    const long long w = WalkCode128(m_strData, true).Modules() * exp;
    // Held at the largest int, so that the narrowing cannot turn a huge width negative.
    return w > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(w);
}

int CUccEan128::CalcSymbolWidth() const { return CalcSymbolWidth(m_nExp); }

int CUccEan128::TextStep()
{
    // Half of Exp. rounded up: 1 and 2 give 1, 3 and 4 give 2. If the text at that size is longer
    // than the side along the bars, the step drops by one. With Exp. 2, a text of 250 on a side of
    // 200 ends at step 0, which means no text line.
    int step = std::max(1, (m_nExp + 1) / 2);
    const int text = CalcPrinterTextWidth(*this, 7, static_cast<int>(std::min<size_t>(m_strReadable.size(), 1 << 20)),
                                          m_strReadable.c_str());
    const long long along = IsVertical(m_nOrientation) ? m_rect.bottom - m_rect.top : m_rect.right - m_rect.left;
    if (along < static_cast<long long>(text) * step)
        --step;
    return step;
}

void CUccEan128::RenderSymbol(int count)
{
    // Has to come before the band below, which is derived from it.
    m_nTextStep = TextStep();
    PaintInputs in;
    in.width = m_rect.right - m_rect.left;
    in.height = m_rect.bottom - m_rect.top;
    in.count = std::max(count, 0);
    in.exp = m_nExp;
    in.orientation = m_nOrientation & 3;
    in.band = m_bReadable == 1 ? 19 * m_nTextStep : 0;
    in.colour = m_bNotPrintable ? kSymbolGrey : kSymbolBlack;
    // The same runs painted the same way give the same picture.
    if (PaintedFrom(in))
        return;
    // The view's kept picture was made from the old bitmap and would otherwise be shown again.
    m_shownSymbol.Drop();
    RenderRuns(m_image, in.width, in.height, m_runs, static_cast<size_t>(in.count), in.exp, in.orientation, in.band,
               in.colour);
    m_bPainted = true;
    m_nPaintedEncoding = m_nEncoding;
    m_paintedFrom = in;
}

void CUccEan128::RebuildSymbol()
{
    // Painting is still asked for when the encoding is current, since size, orientation or colour
    // may have changed alone; RenderSymbol returns early if none has.
    if (!EncodedFor(m_strData))
        EncodeElements(m_strData);
    m_nElementCount = m_nEncodedCount;
    RenderSymbol(m_nElementCount);
}

int CUccEan128::Draw(velk::Canvas& dc, int zoomPercent)
{
    const velk::ColorRef colour = m_bNotPrintable ? velk::MakeRgb(192, 192, 192) : velk::MakeRgb(0, 0, 0);
    m_nTextStep = TextStep();
    const velk::Rect& r = m_rect;
    m_shownSymbol.Draw(dc, m_image, m_zoomImage, r.left, r.top, zoomPercent);
    const int step = m_nTextStep;
    const std::string& text = m_strReadable;
    if (step <= 0 || text.empty())
        return -1;

    const int o = m_nOrientation & 3;
    const bool quarter = IsVertical(o);
    const int n = static_cast<int>(std::min<size_t>(text.size(), 1 << 16));
    const int T = CalcPrinterTextWidth(*this, 7, n, text.c_str());
    if (T <= 0)
        return -1;
    // The layer holds the text at its unscaled size, 19 dots across; the step is applied when it
    // is stretched onto the destination.
    const velk::Rect source = quarter ? velk::Rect(0, 0, 19, T) : velk::Rect(0, 0, T, 19);
    const int along = T * step;
    const int across = 19 * step;
    int destX, destY, destWidth, destHeight;
    // Negative sizes turn the layer by 180 degrees, so the start is the last pixel of the area.
    // For orientation 2 with right 300, top 10, along 200 and across 19, it starts at 299, 28 and
    // runs back to 100, 10.
    switch (o) {
    case 0: destX = r.left, destY = r.bottom - across, destWidth = along, destHeight = across; break;
    case 1: destX = r.left + across - 1, destY = r.top + along - 1, destWidth = -across, destHeight = -along; break;
    case 2: destX = r.right - 1, destY = r.top + across - 1, destWidth = -along, destHeight = -across; break;
    default: destX = r.right - across, destY = r.bottom - along, destWidth = across, destHeight = along; break;
    }
    // the line drawn last, drawn again while it stays the same
    std::string key = text.substr(0, static_cast<size_t>(n));
    // The width belongs to the key because the same text can measure differently; size and colour
    // are passed separately with each drawing.
    key += '\n' + std::to_string(o) + ',' + std::to_string(T);
    if (DrawKeptReadable(dc, key, destX, destY, destWidth, destHeight, colour))
        return -1;
    // Without a layer only the text is missing, as the bars are already on the canvas.
    std::unique_ptr<velk::Canvas> layer = quarter ? dc.CreateMonoLayer(19, T) : dc.CreateMonoLayer(T, 19);
    if (!layer)
        return -1;
    velk::FontSpec font;
    font.face = quarter ? "Velk COMPACT_R" : "Velk COMPACT";
    font.height = 19;
    font.weight = 400;
    font.charSet = velk::ANSI_CHARSET;
    layer->SetFont(font);
    if (quarter) {
        // One character below the other, each advanced by its printer
        // width in font 7.
        for (int i = 0; i < n; ++i) {
            const char one[2] = {text[static_cast<size_t>(i)], 0};
            // The width up to and including this character, less its own width, gives its start
            // with any spacing before it. If characters were 10 wide and 2 apart, the third would
            // start at 34 - 10 = 24.
            const int start = CalcPrinterTextWidth(*this, 7, i + 1, text.c_str()) - CalcPrinterTextWidth(*this, 7, 1, one);
            layer->TextOut(0, start, std::string(1, one[0]));
        }
    } else {
        layer->TextOut(0, 0, text.substr(0, static_cast<size_t>(n)));
    }
    DrawAndKeepReadable(dc, *layer, source, destX, destY, destWidth, destHeight, colour, std::move(key));
    return -1;
}

void CUccEan128::DrawAndKeepReadable(velk::Canvas& dc, velk::Canvas& layer, const velk::Rect& source, int destX,
                                     int destY, int destWidth, int destHeight, velk::ColorRef colour, std::string key)
{
    dc.Save();
    dc.SetTextColor(colour);
    dc.SetBkColor(velk::MakeRgb(255, 255, 255));
    m_shownReadable.DrawAndKeep(dc, layer, source, destX, destY, destWidth, destHeight, velk::LAYER_COPY,
                                std::move(key));
    dc.Restore();
}

bool CUccEan128::DrawKeptReadable(velk::Canvas& dc, const std::string& key, int destX, int destY, int destWidth,
                                  int destHeight, velk::ColorRef colour)
{
    // Checked first, so a miss leaves the canvas untouched.
    if (!m_shownReadable.Holds(key))
        return false;
    dc.Save();
    dc.SetTextColor(colour);
    dc.SetBkColor(velk::MakeRgb(255, 255, 255));
    // Can still fail although the key matched; the result then makes Draw build the layer anew.
    const bool drawn = m_shownReadable.DrawKept(dc, key, destX, destY, destWidth, destHeight);
    dc.Restore();
    return drawn;
}
