// The printer commands, exports and screen preview of the GS1 DataBar
// object. The printer draws the symbol and its readable text itself from
// "?G2&" (fixed data) or "?G3&" (a variable field); models 1 to 11 and 15
// have no DataBar command.
#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "barcode/BarcodeCommandLine.h"
#include "barcode/BarcodeShared.h"
#include "barcode/Gs1Databar.h"
#include "barcode/SymbolRaster.h"
#include "label/PrinterFontMetrics.h"
#include "platform/Canvas.h"
#include "platform/CFormat.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <memory>

using namespace barcode_commands;

namespace {
bool IsVertical(int orientation) { return orientation == 1 || orientation == 3; }
} // namespace

int CGs1Databar::WriteSetupCommands(CPrinterPort&) { return -1; }
void CGs1Databar::WriteDownloadData(CPrinterPort&) {}
int CGs1Databar::WriteVariableData(CPrinterPort&, int) { return -1; }

// Writes the two opening commands in every case, then at most one symbol command, depending on
// data kind, printer model, download mode and whether the object is printable. The position is
// worked out for the label's rotation first and then adapted to the model in x only.
int CGs1Databar::WritePrintCommands(CPrinterPort& port, int& fieldNo, int&, int&, int xOffset, int yOffset, int,
                                    int labelRight, int, int labelRightAlt, int labelBottom, int rotation,
                                    int altOrigin, int& variableNo)
{
    const std::string savedData = m_strData;
    const int savedHeight = m_nHeight;
    const int savedReadable = m_bReadable;
    const int model = theApp.m_printer.Model;
    const bool printable = IsPrintable();

    const velk::Point p = velk::ObjectPrinterPosition(m_rect, xOffset, yOffset, labelRight, labelRightAlt,
                                                      labelBottom, rotation, altOrigin);
    int x = p.x;
    const int y = p.y;
    // Counts each call, even for an object that is not printable.
    ++m_nOutputCount;
    const int rot = BarcodeRotationCode(m_nOrientation, rotation);
    Send(port, "?F0&0,2,40,41");
    Send(port, "?F0&1,1,35");
    const std::string data = velk::StripLineBreaks(PrintedSymbolData());
    const bool takes = velk::HasDatabarCommands(model);
    x = velk::ModelX(model, x);
    if (GetDataKind() == DATA_FIXED) {
        if (theApp.m_bDownloadMode == 0 && takes) {
            // With rotation code 0, position 100,50, type 5 and magnifications 2 and 3, the
            // command reads "?G2&0,100,50,5,2,0,3;" with the data directly after the semicolon.
            if (printable)
                Send(port, velk::FormatC("?G2&%i,%i,%i,%i,%i,%i,%i;", rot, x, y, m_nType, m_nExpA, 0, m_nExpB) + data);
        } else if (printable) {
            Send(port, "?F0&1,1,35");
        }
        // Keeps the full m_strData, not the shortened digits sent to the printer, and does so
        // whether or not a symbol was written.
        m_strFieldValue = m_strData;
    } else if (printable) {
        if (takes) {
            Send(port, velk::FormatC("?G3&%c,%i,%i,%i,%i,%i,%i,%i,%i", m_cFieldLetter, fieldNo, rot, x, y, m_nType,
                                     m_nExpA, 0, m_nExpA));
            // Both numbers are shared with the caller and move on only when a field command was
            // sent. Starting from fieldNo 3 and variableNo 2, the object keeps 2 in m_nVarIndex
            // and the caller gets back 4 and 3.
            ++fieldNo;
            m_nVarIndex = variableNo;
            ++variableNo;
        } else {
            Send(port, "?F0&1,1,35");
        }
    }
    m_strData = savedData;
    m_nHeight = savedHeight;
    m_bReadable = savedReadable;
    return -1;
}

bool CGs1Databar::LacksPrintedSymbol(int model, bool download)
{
    // Repeats the conditions of WritePrintCommands and must change together with them. On a model
    // with DataBar commands, fixed data in download mode gives true, variable data false.
    return IsPrintable() && (!velk::HasDatabarCommands(model) || (GetDataKind() == DATA_FIXED && download));
}

void CGs1Databar::ExportDescriptionLine(std::string& file, int xOffset, int yOffset, int, int labelRight, int,
                                        int labelRightAlt, int labelBottom, int rotation, float dotsPerMmX,
                                        float dotsPerMmY, int altOrigin)
{
    BarcodeDescription d;
    SetDescriptionPlace(d, m_rect, m_nOrientation, xOffset, yOffset, labelRight, labelRightAlt, labelBottom, rotation,
                        altOrigin);
    d.dataKind = GetDataKind();
    d.symbology = m_nType;
    d.fieldNo = m_nFieldNo;
    d.spec = m_strSpec;
    d.data = m_strData;
    d.barHeight = m_nHeight;
    d.exp = m_nExpA;
    // Wide and narrow are constants here; the module width travels in exp.
    d.wide = 2;
    d.narrow = 1;
    d.readable = m_bReadable;
    AppendBarcodeDescriptionLine(file, d, dotsPerMmX, dotsPerMmY);
}

// ---------------------------------------------------------------- preview

int CGs1Databar::Draw(velk::Canvas& dc, int zoomPercent)
{
    // Colours the readable text only; the bars got their grey or black when RenderSymbol painted
    // the image.
    const velk::ColorRef colour = m_bNotPrintable ? velk::MakeRgb(192, 192, 192) : velk::MakeRgb(0, 0, 0);
    const velk::Rect& r = m_rect;
    if (!m_image.IsEmpty())
        m_shownSymbol.Draw(dc, m_image, m_zoomImage, r.left, r.top, zoomPercent);
    if (m_bReadable != 1 || m_strReadable.empty())
        return -1;
    const std::string& text = m_strReadable;
    // Caps the length at 65536 characters, which also keeps the conversion to int in range.
    const int n = static_cast<int>(std::min<size_t>(text.size(), 1 << 16));
    const int T = CalcPrinterTextWidth(*this, 0, n, text.c_str());
    if (T <= 0)
        return -1;
    const int o = m_nOrientation & 3;
    const bool quarter = IsVertical(o);
    const int e = m_nExpB;
    // T is the text's length before magnification: a text 120 long at Exp. 2 becomes 240 along the
    // symbol and 16 across it.
    const int along = T * e;
    const int across = 8 * e;
    const velk::Rect source = quarter ? velk::Rect(0, 0, 8, T) : velk::Rect(0, 0, T, 8);
    // A text longer than the symbol sticks out equally on both sides: 240 over a symbol 200 wide
    // at left 50 starts at 50 - 20 = 30.
    const int cx = r.left + (r.right - r.left - along) / 2;   // centred along the symbol
    const int cy = r.top + (r.bottom - r.top - along) / 2;
    int destX, destY, destWidth, destHeight;
    // In every case a gap as wide as the text line itself stays between symbol and text. A
    // negative size draws backwards from the last pixel, which turns the text over: with cx = 30
    // and along = 240, orientation 2 starts at 269 and runs down to 30.
    switch (o) {
    case 0: destX = cx, destY = r.bottom + across, destWidth = along, destHeight = across; break;
    case 2: destX = cx + along - 1, destY = r.top - across - 1, destWidth = -along, destHeight = -across; break;
    case 1:
        // Turned a quarter clockwise: the layer (read from the bottom up)
        // turned by 180 degrees, left of the symbol.
        destX = r.left - across - 1, destY = cy + along - 1, destWidth = -across, destHeight = -along;
        break;
    default:
        // Turned a quarter anticlockwise: the layer as drawn, right of it.
        destX = r.right + across, destY = cy, destWidth = across, destHeight = along;
        break;
    }
    // the line drawn last, drawn again while it stays the same
    std::string key = text.substr(0, static_cast<size_t>(n));
    // Orientation, length and magnification belong to the key because each changes the drawn line
    // even when the text is the same.
    key += '\n' + std::to_string(o) + ',' + std::to_string(T) + ',' + std::to_string(e);
    if (DrawKeptReadable(dc, key, destX, destY, destWidth, destHeight, colour))
        return -1;
    // The layer holds the text unmagnified, 8 pixels across; the magnification comes from
    // stretching it to the destination size.
    std::unique_ptr<velk::Canvas> layer = quarter ? dc.CreateMonoLayer(8, T) : dc.CreateMonoLayer(T, 8);
    if (!layer)
        return -1;
    velk::FontSpec font;
    font.face = quarter ? "Velk STANDARD_R" : "Velk STANDARD";
    // Height and width swap for the turned face, whose characters lie on their side.
    font.height = quarter ? 6 : 8;
    font.width = quarter ? 8 : 6;
    font.weight = 400;
    font.charSet = velk::ANSI_CHARSET;
    layer->SetFont(font);
    // With T = 120 the first character goes to y = 114 and the twentieth to y = 0.
    if (quarter) {
        // The turned face: one character every 6 pixels from the bottom up.
        for (int i = 0; i < n; ++i)
            layer->TextOut(0, T - 6 * (i + 1), std::string(1, text[static_cast<size_t>(i)]));
    } else {
        layer->TextOut(0, 0, text.substr(0, static_cast<size_t>(n)));
    }
    // Draws the layer and hands over the key, which is moved from and must not be used afterwards.
    DrawAndKeepReadable(dc, *layer, source, destX, destY, destWidth, destHeight, colour, std::move(key));
    return -1;
}
