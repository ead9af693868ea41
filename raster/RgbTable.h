// RgbTable: a table of 256 colour entries that takes memory only once an
// entry is written. Most images never hold a colour table (only 8-bit
// pictures and the fire effect do), and label objects keep several images
// each, so an empty table costs one pointer instead of 1 KB.
//
// Reading an entry of a table never written gives a zero entry; writing one
// makes the whole table, every other entry zero.
#pragma once

#include "raster/RasterTypes.h"

#include <cstddef>
#include <memory>

namespace velk {

class RgbTable {
public:
    static constexpr size_t kEntries = 256;

    RgbTable() = default;
    RgbTable(const RgbTable& other) { *this = other; }
    RgbTable& operator=(const RgbTable& other)
    {
        if (this == &other)
            return *this;
        if (other.m_entries)
            CopyFirst(other, kEntries);
        else
            m_entries.reset();
        return *this;
    }
    RgbTable(RgbTable&&) noexcept = default;
    RgbTable& operator=(RgbTable&&) noexcept = default;

    RgbQuad& operator[](size_t i)
    {
        if (!m_entries)
            m_entries = std::make_unique<RgbQuad[]>(kEntries);
        return m_entries[i];
    }
    const RgbQuad& operator[](size_t i) const
    {
        static const RgbQuad none{};
        return m_entries ? m_entries[i] : none;
    }

    // The first `count` entries (at most 256) of `other` into this table;
    // the others stay as they are.
    void CopyFirst(const RgbTable& other, size_t count)
    {
        for (size_t i = 0; i < count && i < kEntries; ++i)
            (*this)[i] = other[i];
    }

private:
    std::unique_ptr<RgbQuad[]> m_entries;
};

} // namespace velk
