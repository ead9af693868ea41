/*
 * Builds printer lines as strings and leaves the sending to the caller, who adds the data after a
 * fixed head. The model and, for fixed lines, download mode choose the form. Stored heads and data
 * records draw on one object counter in theApp, so the order of calls decides their numbers.
 * Stored heads also advance the caller's fieldNo, while the variable lines leave that to the
 * caller.
 */
#include "barcode/BarcodeCommandLine.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "platform/CFormat.h"
#include "platform/CodePage.h"

namespace barcode_commands {
namespace {
bool StoresFormat(int model) { return !velk::IsOldPairModel(model) && theApp.m_bDownloadMode; }
} // namespace

std::string FixedSymbolHead(int model, char letter, int& fieldNo, int rot, int x, int y, int code, int height)
{
    // Rotation code 0 at 100, 50 with code 5 and height 80 gives "?52&01,100,50,5,80;", and
    // neither counter moves.
    if (!StoresFormat(model))
        return velk::FormatC("?52&%i1,%i,%i,%i,%i;", rot, x, y, code, height);
    const std::string head = velk::FormatC("?78&%c,%i,%i,%i,%i,%i,%i,%i;", letter, fieldNo, rot, x, y, code, height,
                                           theApp.m_nDownloadObjectCounter++);
    ++fieldNo;
    return head;
}

std::string StoredSymbolParameters(char letter, int fieldNo, int readable, int exp, int wide, int narrow)
{
    return velk::FormatC("?79&%c,%i,1,%i,%i,%i,%i", letter, fieldNo, readable, exp, wide, narrow);
}

std::string VariableSymbolLine(int model, char letter, int fieldNo, int rot, int x, int y, int code, int height)
{
    if (velk::IsOldPairModel(model))
        return velk::FormatC("?53&%i,%i1,%i,%i,%i,%i", fieldNo, rot, x, y, code, height);
    return velk::FormatC("?53&%c,%i,%i1,%i,%i,%i,%i", letter, fieldNo, rot, x, y, code, height);
}

std::string FixedTextHead(int model, char letter, int& fieldNo, int rot, int x, int y, int font, int mag)
{
    if (!StoresFormat(model))
        return velk::FormatC("?52&%i0,%i,%i,%i,%i%i;", rot, x, y, font, mag, mag);
    const std::string head = velk::FormatC("?72&%c,%i,%i,%i,%i,%i,%i%i,%i;", letter, fieldNo, rot, x, y, font, mag,
                                           mag, theApp.m_nDownloadObjectCounter++);
    ++fieldNo;
    return head;
}

std::string VariableTextLine(int model, char letter, int fieldNo, int rot, int x, int y, int font, int mag)
{
    if (velk::IsOldPairModel(model))
        return velk::FormatC("?53&%i,%i0,%i,%i,%i,%i%i", fieldNo, rot, x, y, font, mag, mag);
    return velk::FormatC("?53&%c,%i,%i0,%i,%i,%i,%i%i", letter, fieldNo, rot, x, y, font, mag, mag);
}

void AlignToFarEdge(const velk::Rect& r, int orientation, int rotation, int altOrigin, int xOffset, int yOffset,
                    int labelRight, int labelRightAlt, int labelBottom, int& x, int& y)
{
    if (rotation == 0) {
        // With labelRight 800 and left 100, x becomes 740; y keeps the caller's value. The offsets
        // count only in the turned branch.
        if (orientation == 0)
            x = altOrigin ? labelRightAlt - r.left + 41 : labelRight - r.left + 40;
        else if (orientation == 1)
            y = labelBottom - r.top + 41;
    } else {
        if (orientation == 2)
            x = altOrigin ? r.right - 42 : r.right + xOffset - 1;
        else if (orientation == 3)
            y = r.bottom + yOffset - 1;
    }
}

std::string StoredDataRecord(const std::string& data)
{
    // %02i pads but does not cut: object 7 gives "?73&07;" and object 120 gives "?73&120;".
    return velk::FormatC("?73&%02i;", theApp.m_nDownloadObjectCounter++) + velk::StripLineBreaks(data);
}

} // namespace barcode_commands
