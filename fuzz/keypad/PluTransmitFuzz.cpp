// A PLU file of any bytes as the PLU Table transmission reads it: the check
// either names a record or passes the file, and every record of a file that
// passes becomes one keypad product record ending in CR LF.
#include "keypad/KeypadFiles.h"
#include "keypad/KeypadStreams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> records =
        keypad::SplitLines(std::string(reinterpret_cast<const char*>(data), size));
    std::string why;
    const int damaged = FindDamagedPluRecord(records, why);
    if (damaged >= 0) {
        if (damaged >= static_cast<int>(records.size()) || why.empty())
            std::abort();
        return 0;
    }
    const int count = static_cast<int>(records.size());
    for (int n = 0; n < count; ++n) {
        const std::string record = KeypadProductRecord(records[static_cast<size_t>(n)], n, count);
        if (record.size() < 2 || record.compare(record.size() - 2, 2, "\r\n") != 0)
            std::abort();
        PluTransmitName(records[static_cast<size_t>(n)]);
    }
    return 0;
}
