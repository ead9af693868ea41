// The places 0 to 49 of the objects linked into a combined field (COMBI),
// which the text, barcode and UCC/EAN-128 objects keep for a print run. A
// place outside them is neither kept nor found.
#pragma once

#include <array>

class CVel;

class LinkedPlaces {
public:
    static constexpr int kCount = 50;

    void Set(int place, CVel* object);
    // The object at the place; nullptr for an empty place or one outside.
    CVel* Get(int place) const;
    void Clear();

private:
    std::array<CVel*, kCount> m_places{};
};
