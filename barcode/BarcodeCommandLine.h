// What the barcode objects' printer commands share: the model groups of
// the command set, the x of the models addressed in other units, and
// writing one command line with its texts made safe.
#pragma once

#include "output/PrinterPort.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <string>

namespace barcode_commands {

// Models 1 and 2 know neither stored formats nor field letters.
inline bool IsFirstModels(int model) { return model == 1 || model == 2; }
// Models 11, 12, 13 and 18 take x in other units (ScaleX).
inline bool IsScaledXModel(int model) { return model == 11 || model == 12 || model == 13 || model == 18; }
inline int ScaleX(int x) { return static_cast<int>(x * 0.125 * 7.52); }

// Writes the line ended by CR LF.
inline void Send(CPrinterPort& port, std::string line)
{
    line += "\r\n";
    port.WriteString(line.c_str());
}

// A text for a command line: without CR and LF, and without NUL (which
// would end the line that the port writes).
inline std::string CommandText(const std::string& text)
{
    std::string out = velk::StripLineBreaks(text);
    out.erase(std::remove(out.begin(), out.end(), '\0'), out.end());
    return out;
}

} // namespace barcode_commands
