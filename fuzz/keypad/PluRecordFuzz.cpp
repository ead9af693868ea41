// A PLU line of any bytes read back and written again: the record keeps its
// 228 characters, and a line free of line breaks and NUL reads back as it
// was read.
#include "keypad/PluTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string line(reinterpret_cast<const char*>(data), size);
    const PluRecord record = ParsePluRecord(line);
    std::string written;
    if (!FormatPluRecord(record, written))
        return 0;
    if (written.size() != kPluRecordLength)
        std::abort();
    if (line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos && !(ParsePluRecord(written) == record))
        std::abort();
    return 0;
}
