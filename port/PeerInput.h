// The bound of every buffer that a printer or the keypad fills with what it
// sends back: only the newest bytes are kept. The readers look at answers of
// a few hundred bytes; a device that never stops talking must not fill the
// memory.
#pragma once

#include <cstddef>
#include <string>

inline constexpr size_t kPeerInputLimit = 65536;

// Appends the bytes to the buffer and drops the oldest beyond the bound.
inline void AppendNewest(std::string& buffer, const char* data, size_t size)
{
    if (size >= kPeerInputLimit) {
        buffer.assign(data + (size - kPeerInputLimit), kPeerInputLimit);
        return;
    }
    const size_t total = buffer.size() + size;
    if (total > kPeerInputLimit)
        buffer.erase(0, total - kPeerInputLimit);
    buffer.append(data, size);
}
