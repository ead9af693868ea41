/*
 * Fills each tracker's cursor table and looks up a cursor by handle number.
 */
#include "label/SelectionTracker.h"

CSelectionTracker::CSelectionTracker()
    : m_handleCursors{TRACKER_CURSOR_SIZE_NWSE, TRACKER_CURSOR_SIZE_NESW, TRACKER_CURSOR_SIZE_NWSE,
                      TRACKER_CURSOR_SIZE_NESW, TRACKER_CURSOR_SIZE_NS,   TRACKER_CURSOR_SIZE_WE,
                      TRACKER_CURSOR_SIZE_NS,   TRACKER_CURSOR_SIZE_WE}
{
}

int CSelectionTracker::HandleCursor(int handle) const
{
    // Handle 1 reads entry 0, handle 8 entry 7.
    return handle >= 1 && handle <= 8 ? m_handleCursors[handle - 1] : 0;
}
