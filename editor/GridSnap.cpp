/*
 * Snaps a point to the editor grid in place, each axis separately.
 */
#include "editor/GridSnap.h"

#include <climits>

namespace {

int SnapAxis(int v, int step, int offset)
{
    const long long rel = static_cast<long long>(v) - 41;
    // Step 8, offset 0, v 60: rel is 19, 19 / 8 = 2, result 16 + 41 = 57.
    const long long snapped = static_cast<long long>(step) * (rel / step) + offset + 41;
    return static_cast<int>(snapped < INT_MIN ? INT_MIN : snapped > INT_MAX ? INT_MAX : snapped);
}

} // namespace

void CGridSnap::SnapPoint(velk::Point& p) const
{
    if (!m_bEnabled)
        return;
    const int step = EffectiveStep();
    p.x = SnapAxis(p.x, step, m_nOffsetX);
    p.y = SnapAxis(p.y, step, m_nOffsetY);
}
