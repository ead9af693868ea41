// Encodes and renders any bytes with the screen encoders: the first byte
// picks the symbology row, the second the magnification, orientation and
// element widths; the rest is the data, given to the linear barcode, to the
// UCC/EAN-128 object as its element string, and to the GS1 AI rules.
#include "app/VelkApp.h"
#include "barcode/BarCode.h"
#include "barcode/Code128Walk.h"
#include "barcode/Gs1AiRules.h"
#include "barcode/LinearSymbolEncoder.h"
#include "barcode/UccEan128.h"
#include "tests/support/RecordingCanvas.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 4096)
        return 0;
    const int row = data[0] % 43;
    const int exp = 1 + data[1] % 9;
    const int orientation = (data[1] >> 4) & 3;
    const int wide = 1 + (data[1] >> 6) * 5;
    const int narrow = 1 + (data[0] >> 6);
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);

    std::string copy = text;
    const std::vector<unsigned char> elements = EncodeSymbolElements(row, wide, narrow, exp, copy);
    (void)elements;
    (void)WalkCode128(text, true);
    (void)WalkCode128(text, false, Code128Mode::SetAFirst10);

    CBarCode b(1);
    b.m_nSymbology = row;
    b.m_nWide = wide;
    b.m_nNarrow = narrow;
    b.m_nExp = exp;
    b.m_nOrientation = orientation;
    b.m_nHeight = 40;
    b.m_strData = text;
    b.m_bNotPrintable = data[0] & 1;
    b.SetBounds(41, 41, 0, 0);
    b.RebuildSymbol();
    velk::RecordingCanvas canvas;
    b.Draw(canvas, 100 + data[1]);

    CUccEan128 u(1);
    u.m_nExp = exp;
    u.m_nOrientation = orientation;
    u.m_strData = text;
    u.m_strReadable = text;
    u.SetBounds(41, 41, 0, 0);
    u.RebuildSymbol();
    u.Draw(canvas, 100);

    std::string value = text;
    NormalizeAiData(data[0] % kAiRowCount, value);
    IncrementSsccSerial(value);
    (void)AddSsccCheckDigit(value);
    return 0;
}
