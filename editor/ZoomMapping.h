// The view's mapping from label dots (logical units) to pixels (device
// units) at a zoom step: a window extent e = trunc(f x 1000) over a viewport
// extent of 1000, f being printer dots per pixel. At 100 % it is the
// identity. Drawing, mouse points and repainted rectangles all go through
// it, so what is drawn is where it is hit and repainted.
#pragma once

#include "platform/Geometry.h"

namespace velk {

class ZoomMapping {
public:
    ZoomMapping() = default;
    // f dots per pixel; identity when oneToOne (the 100 % step, which keeps
    // its text mapping).
    static ZoomMapping ForZoom(float dotsPerPixel, bool oneToOne);

    bool IsIdentity() const { return m_extent == 1000; }
    int WindowExtent() const { return m_extent; }
    // Pixels per dot, for a painter's scale.
    double Scale() const { return 1000.0 / m_extent; }

    // The pixel a dot's corner falls on (rounded to the nearest).
    int ToDevice(int v) const;
    Point ToDevice(Point p) const { return {ToDevice(p.x), ToDevice(p.y)}; }
    // The dot under a pixel's centre.
    int ToLogical(int d) const;
    Point ToLogical(Point p) const { return {ToLogical(p.x), ToLogical(p.y)}; }
    // The pixels that a rectangle of dots touches (right, bottom exclusive).
    Rect ToDeviceBounds(const Rect& r) const;

private:
    int m_extent = 1000;
};

} // namespace velk
