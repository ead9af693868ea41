// The command lines that the barcode objects' printer commands share: the
// line of a symbol and of a readable line in a printer font, fixed or
// variable, for immediate printing and stored formats; the far-edge anchor
// of a readable line; the stored data record. Each is one line ended by
// CR LF when sent.
#pragma once

#include "platform/Geometry.h"
#include "port/PrinterPort.h"

#include <string>

namespace barcode_commands {

// Writes the line ended by CR LF.
inline void Send(CPrinterPort& port, std::string line)
{
    line += "\r\n";
    port.WriteString(line);
}

// The head of a fixed symbol's line, up to the ";" its data follows. While
// formats are stored (download mode) on a model that stores them (not 1 and
// 2): "?78&" with the field letter, the field number (then advanced), the
// rotation code, x, y, the printer code, the height and the next stored
// object number (then advanced); otherwise "?52&" with the rotation code
// followed by 1, x, y, the printer code and the height.
std::string FixedSymbolHead(int model, char letter, int& fieldNo, int rot, int x, int y, int code, int height);

// "?79&" of a symbol in a stored format: the field letter, the field
// number, 1, the readable flag, Exp., the wide and the narrow element.
std::string StoredSymbolParameters(char letter, int fieldNo, int readable, int exp, int wide, int narrow);

// The "?53&" line of a variable symbol: the field number, the rotation code
// followed by 1, x, y, the printer code and the height, on models other
// than 1 and 2 with the field letter in front.
std::string VariableSymbolLine(int model, char letter, int fieldNo, int rot, int x, int y, int code, int height);

// The same two for a readable line in a printer font, the rotation code
// followed by 0 and the magnification written twice: "?72&" (stored,
// advancing the field number and the stored object number) or "?52&";
// "?53&".
std::string FixedTextHead(int model, char letter, int& fieldNo, int rot, int x, int y, int font, int mag);
std::string VariableTextLine(int model, char letter, int fieldNo, int rot, int x, int y, int font, int mag);

// A readable line aligned to the label's far edge ("Text Alignment:" 1):
// upright (rotation 0) orientation 0 takes x = labelRight - left + 40
// (labelRightAlt - left + 41 with the alternative origin) and orientation 1
// y = labelBottom - top + 41; turned, orientation 2 takes x = right +
// xOffset - 1 (right - 42) and orientation 3 y = bottom + yOffset - 1. The
// other orientations keep their anchor.
void AlignToFarEdge(const velk::Rect& r, int orientation, int rotation, int altOrigin, int xOffset, int yOffset,
                    int labelRight, int labelRightAlt, int labelBottom, int& x, int& y);

// "?73&" with the next stored object number (then advanced) and the data,
// its line breaks removed.
std::string StoredDataRecord(const std::string& data);

} // namespace barcode_commands
