/*
 * Stores and returns object pointers by place without owning them, ignoring places outside the
 * array instead of failing.
 */
#include "label/LinkedPlaces.h"

#include <cstddef>

void LinkedPlaces::Set(int place, CVel* object)
{
    if (place >= 0 && place < kCount)
        m_places[static_cast<size_t>(place)] = object;
}

CVel* LinkedPlaces::Get(int place) const
{
    return place >= 0 && place < kCount ? m_places[static_cast<size_t>(place)] : nullptr;
}

void LinkedPlaces::Clear() { m_places.fill(nullptr); }
