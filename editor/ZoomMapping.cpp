#include "editor/ZoomMapping.h"

#include <climits>

namespace velk {
namespace {

int Clamp(long long v) { return static_cast<int>(v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : v); }

// floor(a / b) for b > 0.
long long FloorDiv(long long a, long long b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

} // namespace

ZoomMapping ZoomMapping::ForZoom(float dotsPerPixel, bool oneToOne)
{
    ZoomMapping m;
    if (!oneToOne) {
        const int e = TruncateToInt(static_cast<double>(dotsPerPixel * 1000.0f));
        m.m_extent = e < 1 ? 1 : e;
    }
    return m;
}

int ZoomMapping::ToDevice(int v) const
{
    if (IsIdentity())
        return v;
    // round(v x 1000 / e), halves up: the pixel whose centre the dot's
    // corner precedes, as a painter scaled by 1000 / e fills it
    return Clamp(FloorDiv(static_cast<long long>(v) * 2000 + m_extent, 2LL * m_extent));
}

int ZoomMapping::ToLogical(int d) const
{
    if (IsIdentity())
        return d;
    return Clamp(FloorDiv((2LL * d + 1) * m_extent, 2000));
}

Rect ZoomMapping::ToDeviceBounds(const Rect& r) const
{
    if (IsIdentity())
        return r;
    const Rect n = r.Normalized();
    // one pixel more on every side covers the rounding of each edge
    return Rect(ToDevice(n.left) - 1, ToDevice(n.top) - 1, ToDevice(n.right) + 1, ToDevice(n.bottom) + 1);
}

} // namespace velk
