// A macro file of any bytes read back by the macro dialog; values that are
// written and read again come back unchanged.
#include "keypad/KeypadStreams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const PluMacroValues v = ReadPluMacroValues(std::string(reinterpret_cast<const char*>(data), size));
    const PluMacroValues back = ReadPluMacroValues(PluMacroFileBytes(v));
    if (back.idPosition != v.idPosition || back.idLength != v.idLength || back.endBy != v.endBy ||
        back.recordOrTerminator != v.recordOrTerminator)
        std::abort();
    return 0;
}
