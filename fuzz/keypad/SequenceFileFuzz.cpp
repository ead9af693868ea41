// A sequence file of any bytes: its names, each record erased in turn, and
// the file made ready for one more record. The first byte picks the record.
#include "keypad/KeypadSequenceFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace keypad;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int index = data[0] % 8;
    const std::string file(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto names = SequenceNames(file);
    const std::string erased = RemoveSequenceRecord(file, index);
    const auto left = SequenceNames(erased);
    // Erasing never adds a record; an index past the records erases none.
    if (left.size() > names.size())
        std::abort();
    if (index >= static_cast<int>(names.size()) && left.size() != names.size())
        std::abort();
    // Written lines always end with CR LF.
    if (!erased.empty() && erased.compare(erased.size() - 2, 2, "\r\n") != 0)
        std::abort();
    const std::string ready = OpenSequenceForAppend(file);
    if (!file.empty() && ready.compare(ready.size() - 4, 4, "$$\r\n") != 0)
        std::abort();
    return 0;
}
