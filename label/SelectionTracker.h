// One selection frame of the editor's multi-selection. The document's
// multi-selection list owns the trackers it constructs; drawing and dragging
// a tracker belong to the editor, which keeps what it needs here.
#pragma once

#include "platform/Geometry.h"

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
    int m_nHandleMask = 0;       // handles offered (the object's mask)
    int m_handleCursors[8];
};
