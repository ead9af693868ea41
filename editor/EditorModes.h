// The editor's states and codes, shared by the view, the trackers and the
// mouse handling.
#pragma once

enum ViewMode : int {
    MODE_INSERT = 107,        // selection tool off: a click inserts an object of the tool
    MODE_SELECT = 116,        // at most one object selected, held by the view's tracker
    MODE_MULTISELECT = 117,   // two or more: the document's trackers, head = dominant object
    MODE_BUSY = 120,          // several objects being cut or deleted: hints are ignored
};

enum DragOperation : int {
    DRAG_NONE = 107,
    DRAG_RESIZE = 108,
    DRAG_MOVE = 109,
    DRAG_RUBBERBAND = 110,    // rubber band, also while a new shape is dragged out
};

// 1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left, 5 top-middle,
// 6 right-middle, 7 bottom-middle, 8 left-middle.
enum HitCode : int {
    HIT_NOTHING = 0,
    HIT_TOP_LEFT = 1,
    HIT_TOP_RIGHT = 2,
    HIT_BOTTOM_RIGHT = 3,
    HIT_BOTTOM_LEFT = 4,
    HIT_TOP = 5,
    HIT_RIGHT = 6,
    HIT_BOTTOM = 7,
    HIT_LEFT = 8,
    HIT_INSIDE = 9,
    HIT_OUTSIDE_LABEL = 10,
};

enum TrackerDrawMode : int {
    TRACK_SINGLE = 0,         // single selection
    TRACK_DOMINANT = 1,       // first object of a multi-selection
    TRACK_MEMBER = 2,         // other objects of a multi-selection
    TRACK_NO_FRAME = 9,       // no frame; drag feedback is shown
    TRACK_NO_FEEDBACK = 10,   // neither frame nor drag feedback
};
