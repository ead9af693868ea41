// Integer points, sizes and rectangles with the drawing rules of the label
// code: a rectangle's right and bottom edges are exclusive.
#pragma once

#include <algorithm>
#include <cmath>
#include <climits>

namespace velk {

// A size, coordinate or printer number computed in floating point, truncated
// toward zero into an int: a value beyond the int range is held at its end
// and NaN is 0 (a plain conversion would be undefined).
inline int TruncateToInt(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (v <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(v);
}

struct Point {
    int x = 0;
    int y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    Rect() = default;
    Rect(int l, int t, int r, int b) : left(l), top(t), right(r), bottom(b) {}

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
    Point TopLeft() const { return {left, top}; }
    Point BottomRight() const { return {right, bottom}; }
    Point Center() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Swaps edges so that left <= right and top <= bottom.
    Rect Normalized() const
    {
        return Rect(std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom));
    }
    bool Contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    void Offset(int dx, int dy) { left += dx; right += dx; top += dy; bottom += dy; }
    void Inflate(int dx, int dy) { left -= dx; right += dx; top -= dy; bottom += dy; }
    Rect Intersected(const Rect& o) const
    {
        Rect r(std::max(left, o.left), std::max(top, o.top), std::min(right, o.right), std::min(bottom, o.bottom));
        return r.IsEmpty() ? Rect() : r;
    }
    Rect United(const Rect& o) const
    {
        if (IsEmpty()) return o;
        if (o.IsEmpty()) return *this;
        return Rect(std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom));
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace velk
