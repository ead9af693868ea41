// Keypad bytes of any kind through the receive filter of each rule: nothing
// is written after the end mark, the file ends with "!" CR LF once the end
// mark came, and on USB every CR is followed by LF.
#include "keypad/KeypadStreams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (KeypadReceiveRule rule : {KeypadReceiveRule::Lx1, KeypadReceiveRule::Lx2, KeypadReceiveRule::Usb}) {
        KeypadReceiveFilter filter(rule);
        std::string out;
        for (size_t i = 0; i < size; ++i) {
            const bool wasEnded = filter.Ended();
            const size_t before = out.size();
            filter.Feed(static_cast<char>(data[i]), out);
            if (wasEnded && out.size() != before)
                std::abort();
        }
        if (filter.Ended() && (out.size() < 3 || out.compare(out.size() - 3, 3, "!\r\n") != 0))
            std::abort();
        if (rule == KeypadReceiveRule::Usb)
            for (size_t i = 0; i < out.size(); ++i)
                if (out[i] == '\r' && (i + 1 == out.size() || out[i + 1] != '\n'))
                    std::abort();
    }
    return 0;
}
