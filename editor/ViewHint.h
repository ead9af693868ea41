// What an editing command hands to every view of its document: the one or
// two rectangles (view dots) that changed, which the views repaint alone.
#pragma once

#include "platform/Geometry.h"

struct CViewHint {
    velk::Rect rect1;
    velk::Rect rect2;
    int count = 1;   // 1 or 2: how many of the rectangles hold
};
