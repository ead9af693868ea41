// What a selection tracker does: its hatched frame with eight handles
// (inverted, so drawing it twice erases it), the hit test of the handles,
// and the geometry of a drag: moving with snapping to the rulers' guide
// lines and clamping into the label, and resizing by a handle.
//
// All coordinates are view dots. Nothing here draws on its own: the view
// calls DrawFrame and DrawFocus from its paint, and repaints what changes.
#pragma once

#include "editor/EditorModes.h"
#include "label/SelectionTracker.h"
#include "platform/Canvas.h"
#include "platform/Geometry.h"

#include <vector>

class CVel;

// The guide lines of a label window's rulers, in dots from the paper's
// corner (41, 41), in the order they were added: vertical lines (horizontal
// ruler) and horizontal lines (vertical ruler).
struct TrackerGuides {
    std::vector<int> horz;
    std::vector<int> vert;
};

namespace tracker {

// The hatching of the frame (bitmap 102): 8 rows, the most significant bit
// leftmost; 1 bits invert.
extern const uint8_t kFramePattern[8];

// Brush colours of the handles (0x00BBGGRR).
constexpr velk::ColorRef kHandleColour = 0x7F00FF;
constexpr velk::ColorRef kDominantHandleColour = 0x00FF00;

// The hit rectangles of handles 1..8 around r (each 4 x 4, drawn 5 x 5).
void HandleRects(const velk::Rect& r, velk::Rect out[8]);
// What the frame of r covers: r grown by 5 on every side.
velk::Rect FrameBounds(const velk::Rect& r);

// Makes the tracker track the object: its rectangle and handle mask, and
// visible. Without an object the tracker is emptied.
void Attach(CSelectionTracker& t, CVel* object);
// Empty and invisible.
void Detach(CSelectionTracker& t);
// The object's rectangle and handle mask again.
void Refresh(CSelectionTracker& t);

// Inverts the frame in the mode (nothing in modes 9 and 10) and keeps the
// handles' hit rectangles. brushOrigin: the screen pixel of the frame's
// top-left corner (left - 5, top - 5), whose parity places the hatching.
void DrawFrame(velk::Canvas& dc, CSelectionTracker& t, int mode, velk::Point brushOrigin);
// Visible, then the frame.
void Draw(velk::Canvas& dc, CSelectionTracker& t, int mode, velk::Point brushOrigin);
// Visible with its handles' hit rectangles, as Draw leaves it, where the
// frame lies outside what is being painted.
void Show(CSelectionTracker& t);
// Invisible; with blank the frame's area is outlined in white over the
// current brush, otherwise the frame is inverted again (erased).
void Hide(velk::Canvas& dc, CSelectionTracker& t, int mode, bool blank, velk::Point brushOrigin);

// The drag outline of the tracker's rectangle: shown when it was not, hidden
// when it was (unless the mode is TRACK_NO_FEEDBACK, which shows none).
// Returns whether anything changed.
bool DrawFocus(CSelectionTracker& t, int mode);
// Inverts a dotted outline one pixel wide (the canvas in pixels).
void InvertFocusRect(velk::Canvas& dc, const velk::Rect& devicePixels);

// 0 when the frame is not shown; else the first handle the mask enables
// whose hit rectangle holds p, else 9 inside the rectangle, else 0. Right and
// bottom edges lie outside.
int HitTest(CSelectionTracker& t, velk::Point p);

void BeginDrag(CSelectionTracker& t, int x, int y);
bool HasMoved(const CSelectionTracker& t, int x, int y);

// The grabbed point to (x, y): snapped to the nearest guide within 5 dots
// (guides null: none), kept inside label; the outline follows.
void MoveTo(CSelectionTracker& t, int x, int y, const velk::Rect& label, int mode, const TrackerGuides* guides);
// The dragged handle's edges to (x, y): snapped to the first guide within 5
// dots, kept inside label, never past the opposite edge; then the object
// corrects (or refuses) the proposal. The outline follows.
void ResizeTo(CSelectionTracker& t, int x, int y, int handle, const velk::Rect& label, int mode,
              const TrackerGuides* guides);

// Where the vertical-ruler guides are measured from: the paper's top, where
// the ruler draws them, also when the label begins lower.
constexpr int kGuideOrigin = 41;

} // namespace tracker
