// The printer commands of the UCC/EAN-128 object: the bars as a barcode of
// printer code 15 from the element string (FNC1 as the byte 134), and the
// readable text as a line of printer font 7, each for immediate printing,
// stored formats and variable data.
#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "barcode/BarcodeCommandLine.h"
#include "barcode/BarcodeShared.h"
#include "barcode/UccEan128.h"
#include "label/PrinterFontMetrics.h"
#include "platform/CFormat.h"
#include "platform/CodePage.h"

using namespace barcode_commands;

namespace {
// Printing sends the setup lines, then the bars, then the readable text, which works out its own
// place on the same rectangle. Both the bars and the text split on the data kind: fixed data
// travels inside the line, while variable data gets a field line and moves the caller's counters
// on through the reference parameters. m_nTextStep ties the two together, since it sets the strip
// that the bars leave free for the text. It is worked out by the screen code, so it must be
// current before printing starts.
constexpr int kPrinterCode = 15;   // the printer's UCC/EAN-128
constexpr int kTextFont = 7;
} // namespace

int CUccEan128::WriteSetupCommands(CPrinterPort& port)
{
    if (IsPrintable()) {
        // Exp. goes out ahead of the symbol line, because the line itself is built without it.
        Send(port, velk::FormatC("?11&%i", m_nExp));
        Send(port, velk::FormatC("?13&%i", 3));
    }
    return -1;
}

int CUccEan128::WritePrintCommands(CPrinterPort& port, int& fieldNo, int&, int&, int xOffset, int yOffset,
                                   int textAlign, int labelRight, int, int labelRightAlt, int labelBottom,
                                   int rotation, int altOrigin, int& variableNo)
{
    // Height, data and the readable flag are put back at the end, so the changes below hold for
    // this output only.
    const int model = theApp.m_printer.Model;
    const bool printable = IsPrintable();
    const int savedHeight = m_nHeight;
    const int savedReadable = m_bReadable;
    const std::string savedData = m_strData;
    m_strData = velk::StripLineBreaks(m_strData);

    // The text takes 19 dots per step from the bar height: at step 1 a height of 90 is sent as 71.
    // At step 0 the text did not fit, the band is 0 and the bars keep the full height.
    const int band = 19 * m_nTextStep;
    m_nHeight -= band;
    const velk::Point at = velk::ObjectPrinterPosition(m_rect, xOffset, yOffset, labelRight, labelRightAlt,
                                                       labelBottom, rotation, altOrigin);
    int x = at.x, y = at.y;
    const int o = m_nOrientation & 3;
    // The bars move only where the text lies on the origin side of the rectangle. In the other
    // orientations the shorter bars already leave the band free on the far side. These cases must
    // match the offset tables in WriteReadableText, or text and bars overlap.
    if (rotation != 0) {
        if (o == 1)
            x += band;
        if (o == 2)
            y += band;
    } else {
        if (o == 0)
            y += band;
        if (o == 3)
            x += band;
    }
    ++m_nOutputCount;

    const int kind = GetDataKind();
    const bool download = theApp.m_bDownloadMode != 0;
    if (printable) {
        WriteSetupCommands(port);
        if (download && kind == DATA_FIXED) {
            Send(port, StoredSymbolParameters(m_cFieldLetter, fieldNo, m_bReadable, m_nExp, 2, 1));
            ++fieldNo;
        }
    }
    const int rot = BarcodeRotationCode(m_nOrientation, rotation);
    x = velk::ModelX(model, x);
    const int h = m_nHeight;
    if (kind == DATA_FIXED) {
        const std::string line = FixedSymbolHead(model, m_cFieldLetter, fieldNo, rot, x, y, kPrinterCode, h);
        // Kept even when the object is not printable, and without line breaks, since m_strData is
        // the stripped copy here.
        m_strFieldValue = m_strData;
        if (printable)
            Send(port, line + m_strData);
    } else if (printable) {
        Send(port, VariableSymbolLine(model, m_cFieldLetter, fieldNo, rot, x, y, kPrinterCode, h));
        ++fieldNo;
        if (!velk::IsOldPairModel(model)) {
            // Takes the number before it is counted on, so it is that of the bars and not of the
            // text that follows.
            m_nVarIndex = variableNo;
            ++variableNo;
        }
    }
    // Must run before m_strData is restored, because it copies the stripped data into
    // m_strFieldValue again.
    WriteReadableText(port, fieldNo, xOffset, yOffset, textAlign, labelRight, labelRightAlt, labelBottom, rotation,
                      altOrigin, variableNo);
    m_strData = savedData;
    m_nHeight = savedHeight;
    m_bReadable = savedReadable;
    return -1;
}

void CUccEan128::WriteReadableText(CPrinterPort& port, int& fieldNo, int xOffset, int yOffset, int textAlign,
                                   int labelRight, int labelRightAlt, int labelBottom, int rotation, int altOrigin,
                                   int& variableNo)
{
    if (m_nTextStep == 0)
        return;
    const int model = theApp.m_printer.Model;
    const bool printable = IsPrintable();
    const std::string text = velk::StripLineBreaks(m_strReadable);
    const int step = m_nTextStep;
    // Length of the line in dots along the bars, at the enlarged size. The character count is
    // capped so that it fits an int.
    const int L = CalcPrinterTextWidth(*this, kTextFont, static_cast<int>(std::min<size_t>(m_strReadable.size(), 1 << 20)),
                                       m_strReadable.c_str()) * step;
    const int band = 19 * step;
    const int w = m_rect.right - m_rect.left;
    const int hh = m_rect.bottom - m_rect.top;
    const int o = m_nOrientation & 3;
    // Starts again from the unshifted position, as the band offset added for the bars does not
    // apply to the text.
    const velk::Point at = velk::ObjectPrinterPosition(m_rect, xOffset, yOffset, labelRight, labelRightAlt,
                                                       labelBottom, rotation, altOrigin);
    int x = at.x, y = at.y;
    static const int kMoves = 4;
    int dx[kMoves], dy[kMoves];
    if (rotation != 0) {
        // One offset per orientation, with L along the text and band across it. Without rotation,
        // orientation 0 in a rectangle 300 wide with L = 200 moves the text by 100 in x and 0 in
        // y, while the bars went 19 further in y at step 1. The mask in o keeps the index within
        // the four entries.
        const int mx[4] = {0, 0, w - L, w - band}, my[4] = {hh - band, 0, 0, hh - L};
        std::copy(mx, mx + 4, dx);
        std::copy(my, my + 4, dy);
    } else {
        const int mx[4] = {w - L, w - band, 0, 0}, my[4] = {0, hh - L, hh - band, 0};
        std::copy(mx, mx + 4, dx);
        std::copy(my, my + 4, dy);
    }
    x += dx[o];
    y += dy[o];
    ++m_nOutputCount;
    const int rot = BarcodeRotationCode(m_nOrientation, rotation);
    if (textAlign == 1)
        AlignToFarEdge(m_rect, o, rotation, altOrigin, xOffset, yOffset, labelRight, labelRightAlt, labelBottom, x, y);
    // Comes after the offsets and the alignment, which work on the x that is not yet adapted to
    // the model.
    x = velk::ModelX(model, x);
    if (GetDataKind() == DATA_FIXED) {
        const std::string line = FixedTextHead(model, m_cFieldLetter, fieldNo, rot, x, y, kTextFont, step);
        // The field value is the element string here too, not the readable text that is sent.
        m_strFieldValue = m_strData;
        if (printable)
            Send(port, line + text);
    } else if (printable) {
        Send(port, VariableTextLine(model, m_cFieldLetter, fieldNo, rot, x, y, kTextFont, step));
        ++fieldNo;
        ++variableNo;
    }
}

void CUccEan128::WriteDownloadData(CPrinterPort& port)
{
    // Sends the element string as it stands in m_strData; the readable text has no record of its
    // own here.
    Send(port, StoredDataRecord(m_strData));
}

// Neither of these two writes anything; -1 is also what the other write methods return when they
// are done.
int CUccEan128::WriteVariableData(CPrinterPort&, int) { return -1; }
int CUccEan128::WriteStoredFieldData(CPrinterPort&, int, int) { return -1; }
