// Feeds any byte stream to the automation server's frame reader in pieces
// the input chooses, decoding every frame it gives.
#include "automation/DdeFrames.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <string>

using namespace velk::dde;

// The first byte sets the piece size and the rest is the stream. A completed frame is decoded as a
// request and as an answer, then Reset precedes the next Feed; a Bad state ends the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const size_t piece = 1 + data[0] % 64;
    const char* bytes = reinterpret_cast<const char*>(data + 1);
    size_t left = size - 1;
    FrameReader reader;
    while (left > 0) {
        const size_t want = reader.Want();
        // A want of 0 would make n 0, so left would never shrink and the loop would not end.
        if (want == 0)
            std::abort();
        const size_t n = std::min({piece, want, left});
        const auto state = reader.Feed(bytes, n);
        bytes += n;
        left -= n;
        if (state == FrameReader::State::Bad)
            break;
        if (state == FrameReader::State::Frame) {
            if (reader.Payload().size() > kMaxFramePayload || reader.Payload().empty())
                std::abort();
            RequestMessage m;
            // An accepted request must encode to 4 bytes more than its payload, so 10 gives 14.
            if (DecodeRequest(reader.Payload(), m) && EncodeRequest(m).size() != reader.Payload().size() + 4)
                std::abort();
            bool result = false;
            std::string text;
            DecodeAnswer(reader.Payload(), result, text);
            reader.Reset();
        }
    }
    return 0;
}
