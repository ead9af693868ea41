// One selection frame of the editor's multi-selection. The document's
// multi-selection list owns the trackers it constructs; drawing and dragging
// a tracker belong to the editor, which keeps what it needs here.
#pragma once

#include "platform/Geometry.h"

#include <vector>

class CVel;

// The system sizing cursors of the eight resize handles.
enum TrackerCursor : int {
    TRACKER_CURSOR_SIZE_NWSE = 1,   // north-west / south-east
    TRACKER_CURSOR_SIZE_NESW = 2,   // north-east / south-west
    TRACKER_CURSOR_SIZE_NS = 3,     // north / south
    TRACKER_CURSOR_SIZE_WE = 4,     // west / east
};

class CSelectionTracker {
public:
    // No object, hidden; handles 1 and 3 north-west/south-east, 2 and 4
    // north-east/south-west, 5 and 7 north/south, 6 and 8 west/east.
    CSelectionTracker();
    virtual ~CSelectionTracker() = default;

    // The cursor of resize handle 1..8 (0 outside).
    int HandleCursor(int handle) const;

    CVel* m_pObject = nullptr;   // the object the frame is around
    bool m_bVisible = false;
    velk::Rect m_rect;           // the frame in view coordinates
    velk::Rect m_rectHandle[8];  // hit rectangles of handles 1..8, as last drawn
    int m_nHandleMask = 0;       // handles offered (the object's mask): bit i-1 is handle i
    int m_nLastHit = 0;          // last non-zero hit-test result
    velk::Point m_ptAnchor;      // where the drag began
    velk::Size m_sizeGrab;       // the anchor less the frame's top-left at the start of the drag
    // The drag outlines now shown (inverted by every paint): showing one
    // that is shown hides it, as drawing a focus rectangle twice does.
    std::vector<velk::Rect> m_focusRects;
    int m_handleCursors[8];
};
