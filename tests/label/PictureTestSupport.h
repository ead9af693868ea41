// Helpers of the picture tests: bytes written in the little-endian forms of
// the label file, small bitmaps in the BMP layout, and archive round trips.
#pragma once

#include "label/Vel.h"
#include "platform/Archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace picturetest {

inline std::string W(int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; }
inline std::string D(uint32_t v) { return W(int(v & 0xFFFF)) + W(int(v >> 16)); }
// The framework's short string form: a length byte, then the characters.
inline std::string S(const std::string& s) { return std::string(1, char(s.size())) + s; }

// A packed DIB of one bit per pixel (colour 0 black, 1 white) with a 40-byte
// information header whose image-size field is sizeImage; rows are given
// top-down, 'X' black.
inline std::string MonoDib(const std::vector<std::string>& rows, uint32_t sizeImage = 0)
{
    const int w = int(rows[0].size()), h = int(rows.size());
    std::string dib = D(40) + D(uint32_t(w)) + D(uint32_t(h)) + W(1) + W(1) + D(0) + D(sizeImage) + D(0) + D(0) +
                      D(0) + D(0);
    dib += std::string("\0\0\0\0", 4) + std::string("\xFF\xFF\xFF\0", 4);
    const int stride = ((w + 31) / 32) * 4;
    for (int y = h - 1; y >= 0; --y) {   // bottom-up
        std::string row(size_t(stride), '\0');
        for (int x = 0; x < w; ++x)
            if (rows[size_t(y)][size_t(x)] != 'X')
                row[size_t(x / 8)] = char(uint8_t(row[size_t(x / 8)]) | (0x80 >> (x % 8)));
        dib += row;
    }
    return dib;
}

// The BMP file of a packed DIB with a 2-entry colour table.
inline std::string BmpFile(const std::string& dib)
{
    return "BM" + D(uint32_t(14 + dib.size())) + W(0) + W(0) + D(14 + 40 + 8) + dib;
}

inline std::string Store(CVel& object)
{
    velk::Archive ar;
    object.Serialize(ar);
    return ar.Bytes();
}

// Reads the record into object; the bytes left after it.
inline size_t Load(CVel& object, const std::string& bytes)
{
    velk::Archive ar(bytes.data(), bytes.size());
    object.Serialize(ar);
    return ar.Remaining();
}

} // namespace picturetest
