// Writing one command line of the barcode objects' printer commands.
#pragma once

#include "port/PrinterPort.h"

#include <string>

namespace barcode_commands {

// Writes the line ended by CR LF.
inline void Send(CPrinterPort& port, std::string line)
{
    line += "\r\n";
    port.WriteString(line);
}

} // namespace barcode_commands
