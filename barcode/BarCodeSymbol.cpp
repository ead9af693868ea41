// The screen symbol of the linear barcode: encoding the data into element
// widths, painting them into m_image, and drawing the image with the
// readable line in the printer's screen font.
#include "barcode/BarCode.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/Gs1AiRules.h"
#include "barcode/LinearSymbolEncoder.h"
#include "barcode/SymbolRaster.h"
#include "platform/Canvas.h"

namespace {

std::string LastOf(const std::string& text, size_t n) { return text.size() > n ? text.substr(text.size() - n) : text; }

// A line of text at cell size (6 x 8 a character, or 8 x 6 a character one
// below the other from the last to the first for the quarter-turned face)
// stretched by e onto the canvas from (x, y) with the signed extents; a
// negative pair turns it by half a turn. What it draws is kept in kept and
// drawn again while the text and its size stay the same.
void StretchCellText(velk::Canvas& dc, velk::KeptLayerPicture& kept, const std::string& text, bool quarter, int e,
                     int x, int y, int signX, int signY, velk::ColorRef colour)
{
    const int n = static_cast<int>(std::min<size_t>(text.size(), 1 << 16));
    if (n == 0)
        return;
    const int layerW = quarter ? 8 : 6 * n;
    const int layerH = quarter ? 6 * n : 8;
    const int destWidth = signX * layerW * e;
    const int destHeight = signY * layerH * e;
    std::string key = text.substr(0, static_cast<size_t>(n));
    key += quarter ? "\n1," : "\n0,";
    key += std::to_string(e);
    if (kept.Holds(key)) {
        dc.SetTextColor(colour);
        dc.SetBkColor(velk::MakeRgb(255, 255, 255));
        if (kept.DrawKept(dc, key, x, y, destWidth, destHeight))
            return;
    }
    std::unique_ptr<velk::Canvas> layer = dc.CreateMonoLayer(layerW, layerH);
    if (!layer)
        return;
    velk::FontSpec font;
    font.face = quarter ? "Velk STANDARD_R" : "Velk STANDARD";
    font.height = quarter ? 6 : 8;
    font.width = quarter ? 8 : 6;
    layer->SetFont(font);
    if (quarter) {
        for (int i = 0; i < n; ++i)
            layer->TextOut(0, 6 * i, std::string(1, text[static_cast<size_t>(n - 1 - i)]));
    } else {
        layer->TextOut(0, 0, text.substr(0, static_cast<size_t>(n)));
    }
    dc.SetTextColor(colour);
    dc.SetBkColor(velk::MakeRgb(255, 255, 255));
    kept.DrawAndKeep(dc, *layer, velk::Rect(0, 0, layerW, layerH), x, y, destWidth, destHeight, velk::LAYER_COPY,
                     std::move(key));
}

} // namespace

int CBarCode::EncodeElements(int symbology, int wide, int narrow, std::string& data)
{
    SymbolImage();   // the picture of the elements encoded before
    m_bSymbolBuilt = false;
    m_elements = EncodeSymbolElements(symbology, wide, narrow, m_nExp, data);
    return static_cast<int>(m_elements.size()) - 1;
}

void CBarCode::RenderSymbol(int count)
{
    m_bSymbolBuilt = false;
    m_bRenderPending = false;
    RenderFrom(CurrentSymbolInputs(), count);
}

void CBarCode::RenderFrom(const SymbolInputs& in, int count)
{
    const int band = in.readable || in.symbology == SYMB_SSCC ? 8 * in.exp : 0;
    m_shownSymbol.Drop();
    RenderRuns(m_image, in.width, in.height, m_elements, static_cast<size_t>(std::max(count, 0)), in.exp,
               in.orientation & 3, band, in.notPrintable ? kSymbolGrey : kSymbolBlack);
}

const velk::CRasterImage& CBarCode::SymbolImage()
{
    if (m_bRenderPending) {
        m_bRenderPending = false;
        RenderFrom(m_builtInputs, m_nElementCount);
    }
    return m_image;
}

CBarCode::SymbolInputs CBarCode::CurrentSymbolInputs() const
{
    SymbolInputs in;
    in.data = m_strData;
    in.symbology = m_nSymbology;
    in.wide = m_nWide;
    in.narrow = m_nNarrow;
    in.exp = m_nExp;
    in.orientation = m_nOrientation;
    in.readable = m_bReadable;
    in.width = m_rect.right - m_rect.left;
    in.height = m_rect.bottom - m_rect.top;
    in.notPrintable = m_bNotPrintable;
    return in;
}

void CBarCode::RebuildSymbol()
{
    // A label read, saved or checkpointed asks for every symbol again; one
    // that shows the same is not drawn again.
    SymbolInputs inputs = CurrentSymbolInputs();
    if (m_bSymbolBuilt && inputs == m_builtInputs)
        return;
    m_bRenderPending = false;   // a picture nobody looked at is not painted
    std::string copy = m_strData;
    m_nElementCount = EncodeElements(m_nSymbology, m_nWide, m_nNarrow, copy) + 1;
    // Labels are read, saved and checkpointed whole: the picture is painted
    // only once somebody looks at it.
    m_builtInputs = std::move(inputs);
    m_bSymbolBuilt = true;
    m_bRenderPending = true;
}

std::string CBarCode::ReadableText(std::string& firstDigit)
{
    firstDigit.clear();
    std::string text = m_strData;
    if (m_nSymbology == SYMB_SSCC)
        return "(00)" + LastOf(AddSsccCheckDigit(m_strData), 18);
    switch (m_nSymbology) {
    case SYMB_2OF5_INTERLEAVED:
        if (text.size() % 2 == 1)
            text.insert(0, 1, '0');
        break;
    case SYMB_EAN13_CHECK:
    case SYMB_EAN8_CHECK:
    case SYMB_UPC_A:
        text += Gs1CheckChar(text);
        break;
    case SYMB_2OF5_INTERLEAVED_CHECK:
        text += Gs1CheckChar(text);
        if (text.size() % 2 == 1)
            text.insert(0, 1, '0');
        break;
    default:
        break;
    }
    if (HasReadableDigitBand(m_nSymbology) && !text.empty()) {
        firstDigit = text.substr(0, 1);
        const size_t shown = m_nSymbology == SYMB_EAN13_ADDON5 ? 17 : m_nSymbology == SYMB_EAN13_ADDON2 ? 14 : 12;
        text = LastOf(text, shown);
    }
    return text;
}

int CBarCode::Draw(velk::Canvas& dc, int zoomPercent)
{
    const velk::Rect& r = m_rect;
    m_shownSymbol.Draw(dc, SymbolImage(), m_zoomImage, r.left, r.top, zoomPercent);

    const bool sscc = m_nSymbology == SYMB_SSCC;
    if (!m_bReadable && !sscc)
        return -1;
    const velk::ColorRef colour = m_bNotPrintable ? velk::MakeRgb(192, 192, 192) : velk::MakeRgb(0, 0, 0);
    const int E = m_nExp;
    const int o = m_nOrientation & 3;
    const bool quarter = o == 1 || o == 3;
    std::string firstDigit;
    const std::string text = ReadableText(firstDigit);
    dc.Save();
    if (sscc) {
        // From the start of the reading direction, 22 characters long.
        const int length = 132 * E;
        switch (o) {
        case 0: StretchCellText(dc, m_shownReadable, text, false, E, r.left, r.bottom - 8 * E, 1, 1, colour); break;
        case 1: StretchCellText(dc, m_shownReadable, text, true, E, r.left + 8 * E - 1, r.top + length, -1, -1, colour); break;
        case 2: StretchCellText(dc, m_shownReadable, text, false, E, r.right - 1, r.top + 8 * E - 1, -1, -1, colour); break;
        default: StretchCellText(dc, m_shownReadable, text, true, E, r.right - 8 * E, r.bottom - length, 1, 1, colour); break;
        }
        dc.Restore();
        return -1;
    }
    const long long n = static_cast<long long>(text.size());
    const int k = HasReadableDigitBand(m_nSymbology) ? 8 : 0;
    const long long along = quarter ? r.bottom - r.top : r.right - r.left;
    const int c = static_cast<int>((along - n * 6 * E) / 2);
    switch (o) {
    case 0: StretchCellText(dc, m_shownReadable, text, false, E, r.left + c + k, r.bottom - 8 * E, 1, 1, colour); break;
    case 1: StretchCellText(dc, m_shownReadable, text, true, E, r.left + 8 * E - 1, r.bottom - c + k, -1, -1, colour); break;
    case 2: StretchCellText(dc, m_shownReadable, text, false, E, r.right - c - k - 1, r.top + 8 * E - 1, -1, -1, colour); break;
    default: StretchCellText(dc, m_shownReadable, text, true, E, r.right - 8 * E, r.top + c - k, 1, 1, colour); break;
    }
    if (!firstDigit.empty()) {
        switch (o) {
        case 0: StretchCellText(dc, m_shownFirstDigit, firstDigit, false, E, r.left, r.bottom - 8 * E, 1, 1, colour); break;
        case 1: StretchCellText(dc, m_shownFirstDigit, firstDigit, true, E, r.left + 8 * E - 1, r.top + 6 * E, -1, -1, colour); break;
        case 2: StretchCellText(dc, m_shownFirstDigit, firstDigit, false, E, r.right - 1, r.top + 8 * E - 1, -1, -1, colour); break;
        default: StretchCellText(dc, m_shownFirstDigit, firstDigit, true, E, r.right - 8 * E, r.bottom - 6 * E, 1, 1, colour); break;
        }
    }
    dc.Restore();
    return -1;
}
