// The editor's grid: mouse points are rounded to the grid point at or left
// of / above them, 41 + k x step (one dot inside the lines the view draws at
// 40 + k x step).
#pragma once

#include "platform/Geometry.h"

class CGridSnap {
public:
    void SetEnabled(bool enabled) { m_bEnabled = enabled; }
    // A step below 1 (a stored setting can hold one) is taken as 1.
    void SetStep(int step) { m_nStep = step; }
    void SetOffset(int x, int y)
    {
        m_nOffsetX = x;
        m_nOffsetY = y;
    }
    // step x ((p - 41) / step) + offset + 41 on each axis, the division
    // truncated toward zero; unchanged when disabled.
    void SnapPoint(velk::Point& p) const;

    bool IsEnabled() const { return m_bEnabled; }
    int Step() const { return m_nStep; }
    // The step the snapping and the grid drawing use: at least 1.
    int EffectiveStep() const { return m_nStep < 1 ? 1 : m_nStep; }

    int m_nStep = 8;
    bool m_bEnabled = true;
    int m_nOffsetX = 0;
    int m_nOffsetY = 0;
};
