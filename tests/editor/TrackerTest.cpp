// The selection tracker's geometry and the grid snap, without windows:
// hit tests of the handles, moves with guide snapping and clamping, resizes
// by a handle, and the snapping of points to the grid.
#include "editor/GridSnap.h"
#include "editor/TrackerOps.h"
#include "editor/ZoomMapping.h"
#include "label/Vel.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

// An object that takes every resize proposal.
class CResizable : public CVel {
public:
    // The rectangle and the mask are set straight on the base class's fields, so a test can place
    // the object and choose its handles without a window.
    CResizable(const velk::Rect& r, int mask)
    {
        m_rect = r;
        m_nHandleMask = mask;
    }
    // The empty body is what accepts a resize: both rectangles come back as they were passed in,
    // so the proposal stands. The base class's own version keeps the old rectangle, as the end of
    // the resize test shows.
    void ConstrainResize(velk::Rect&, const velk::Rect&) override {}
};

// The label is 800 by 525 dots and begins at (41, 41), the same corner that guides and grid points
// are measured from.
const velk::Rect kLabel(41, 41, 841, 566);

// A tracker on (100, 100, 200, 150), shown, grabbed at (150, 120).
struct Tracked {
    // Attach has to come before BeginDrag, because the drag is measured on the attached object's
    // rectangle. The grab at (150, 120) lies 50 right of its left edge and 20 below its top, and a
    // move keeps that distance.
    explicit Tracked(int mask = 255, velk::Rect r = velk::Rect(100, 100, 200, 150)) : object(r, mask)
    {
        tracker::Attach(t, &object);
        tracker::BeginDrag(t, 150, 120);
    }
    // Declared before the tracker, so it is built first and destroyed last; the tracker holds this
    // object's address. For the same reason a Tracked must not be copied: the copy's tracker would
    // still point at the first one's object.
    CResizable object;
    CSelectionTracker t;
};

TEST(TrackerHitTest, HandlesByMaskRightAndBottomEdgesOutside)
{
    struct Case {
        int x, y;
        int all;      // mask 255
        int none;     // mask 0
    };
    // handle hit rectangles: 1 (95,95,99,99), 2 (200,95,204,99),
    // 3 (200,150,204,154), 4 (95,150,99,154); middle ones from cx = 147,
    // cy = 122: 5 (149,95,153,99), 6 (200,124,204,128), 7 (149,150,153,154),
    // 8 (95,124,99,128)
    const Case cases[] = {
        {95, 95, 1, 0},   {98, 98, 1, 0},   {99, 98, 0, 0},   {98, 99, 0, 0},
        {200, 95, 2, 0},  {203, 98, 2, 0},  {204, 95, 0, 0},
        {203, 153, 3, 0}, {203, 154, 0, 0}, {204, 153, 0, 0},
        {95, 150, 4, 0},  {98, 153, 4, 0},
        {150, 96, 5, 0},  {153, 96, 0, 0},
        {201, 125, 6, 0}, {201, 128, 0, 0},
        {149, 153, 7, 0}, {95, 124, 8, 0},  {99, 124, 0, 0},
        {150, 120, 9, 9}, {100, 100, 9, 9}, {199, 149, 9, 9},
        {200, 120, 0, 0}, {150, 150, 7, 0}, {150, 154, 0, 0}, {20, 20, 0, 0},
    };
    for (const Case& c : cases) {
        // A new tracker for each probe, since HitTest stores its last non-zero result in the
        // tracker.
        Tracked all(255);
        EXPECT_EQ(tracker::HitTest(all.t, {c.x, c.y}), c.all) << c.x << "," << c.y;
        Tracked none(0);
        EXPECT_EQ(tracker::HitTest(none.t, {c.x, c.y}), c.none) << c.x << "," << c.y;
    }
    // a mask of some handles: only those
    Tracked corners(0x0F);
    // Mask 0x0F leaves the four corner handles; the middle handles 5 and 6 no longer answer at
    // points that hit them under mask 255.
    EXPECT_EQ(tracker::HitTest(corners.t, {96, 96}), 1);
    EXPECT_EQ(tracker::HitTest(corners.t, {150, 96}), 0);
    EXPECT_EQ(tracker::HitTest(corners.t, {201, 125}), 0);

    // the last non-zero result is kept; a hidden frame hits nothing
    Tracked hidden;
    EXPECT_EQ(tracker::HitTest(hidden.t, {203, 153}), 3);
    EXPECT_EQ(tracker::HitTest(hidden.t, {20, 20}), 0);
    EXPECT_EQ(hidden.t.m_nLastHit, 3);
    // Visibility is checked ahead of the geometry, so the inside and a handle both give 0 although
    // the rectangle has not changed.
    hidden.t.m_bVisible = false;
    EXPECT_EQ(tracker::HitTest(hidden.t, {150, 120}), 0);
    EXPECT_EQ(tracker::HitTest(hidden.t, {96, 96}), 0);
}

TEST(TrackerMove, SnapsToGuidesWithinFiveDotsAndStaysInTheLabel)
{
    // grabbed at (150, 120) on (100, 100, 200, 150): the left edge goes to
    // x - 50, the top to y - 20; guides measure from the paper's corner 41
    struct Case {
        const char* what;
        int x, y;
        // Offsets from the paper's corner: horz acts on x and vert on y. An entry of 100 therefore
        // stands at dot 141.
        std::vector<int> horz, vert;
        velk::Rect label;
        velk::Rect expected;
    };
    // The pointer gives the unsnapped position first: x 196 puts the left edge at 146, 5 from the
    // guide at 141, so the whole rectangle shifts left by 5 and keeps its width. With guides 100
    // and 209 the right edge at 246 is 4 from 250, which beats the left edge's 5, and the shift is
    // +4. In the last case the top goes from 58 to the guide at 56 and is then clamped to 61;
    // clamping first would let the guide pull it back out of the label.
    const Case cases[] = {
        {"no guides", 300, 220, {}, {}, kLabel, {250, 200, 350, 250}},
        {"left 5 dots from 141 snaps", 196, 220, {100}, {}, kLabel, {141, 200, 241, 250}},
        {"left 6 dots from 141 stays", 197, 220, {100}, {}, kLabel, {147, 200, 247, 250}},
        {"left 5 dots before 141 snaps", 186, 220, {100}, {}, kLabel, {141, 200, 241, 250}},
        {"right edge snaps", 240, 220, {253}, {}, kLabel, {194, 200, 294, 250}},
        {"nearer guide wins", 196, 220, {100, 103}, {}, kLabel, {144, 200, 244, 250}},
        {"nearer guide wins, listed later on the right", 196, 220, {100, 209}, {}, kLabel, {150, 200, 250, 250}},
        {"tie: left edge before right", 200, 220, {106, 212}, {}, kLabel, {147, 200, 247, 250}},
        {"tie: earlier guide", 200, 220, {106, 112}, {}, kLabel, {147, 200, 247, 250}},
        {"top 5 dots from 141 snaps", 300, 166, {}, {100}, kLabel, {250, 141, 350, 191}},
        {"top 6 dots from 141 stays", 300, 167, {}, {100}, kLabel, {250, 147, 350, 197}},
        {"bottom edge snaps", 300, 226, {}, {162}, kLabel, {250, 203, 350, 253}},
        {"both axes", 196, 166, {100}, {100}, kLabel, {141, 141, 241, 191}},
        {"past the top-left stops at the corner", -500, -500, {}, {}, kLabel, {41, 41, 141, 91}},
        {"past the bottom-right stops at the edges", 5000, 5000, {}, {}, kLabel, {741, 516, 841, 566}},
        {"wider than the label ends flush right", 300, 220, {}, {}, velk::Rect(41, 41, 91, 566),
         {-9, 200, 91, 250}},
        // the label begins 20 dots down (offset at the top): horizontal
        // guides still measure from the paper's top, where the ruler draws
        {"vertical guides from the paper's top", 300, 166, {}, {100}, velk::Rect(41, 61, 841, 566),
         {250, 141, 350, 191}},
        {"snapped, then clamped", 300, 78, {}, {15}, velk::Rect(41, 61, 841, 566), {250, 61, 350, 111}},
    };
    for (const Case& c : cases) {
        Tracked k;
        TrackerGuides guides{c.horz, c.vert};
        // DrawFocus toggles an outline. The one at the starting rectangle must be up before
        // MoveTo, which takes it down and puts up the new one, leaving exactly one in the list.
        tracker::DrawFocus(k.t, TRACK_SINGLE);   // the drag's first outline
        tracker::MoveTo(k.t, c.x, c.y, c.label, TRACK_SINGLE, &guides);
        EXPECT_EQ(k.t.m_rect, c.expected) << c.what;
        // the outline follows the rectangle
        ASSERT_EQ(k.t.m_focusRects.size(), 1u) << c.what;
        EXPECT_EQ(k.t.m_focusRects[0], c.expected) << c.what;
    }
    // without a label window no guide snaps
    Tracked k;
    tracker::DrawFocus(k.t, TRACK_SINGLE);
    tracker::MoveTo(k.t, 196, 220, kLabel, TRACK_SINGLE, nullptr);
    // 196 - 50 and 220 - 20: the pointer less the grab distance, with nothing pulling the left
    // edge to 141.
    EXPECT_EQ(k.t.m_rect, velk::Rect(146, 200, 246, 250));
    // without feedback nothing is outlined
    Tracked q;
    // No first outline is drawn here, so the list stays empty unless the move itself adds one.
    tracker::MoveTo(q.t, 196, 220, kLabel, TRACK_NO_FEEDBACK, nullptr);
    EXPECT_TRUE(q.t.m_focusRects.empty());
}

TEST(TrackerMove, AnOutlineShownTwiceIsHidden)
{
    Tracked k;
    EXPECT_TRUE(tracker::DrawFocus(k.t, TRACK_SINGLE));
    EXPECT_EQ(k.t.m_focusRects.size(), 1u);
    tracker::MoveTo(k.t, 300, 220, kLabel, TRACK_SINGLE, nullptr);   // hides the old, shows the new
    ASSERT_EQ(k.t.m_focusRects.size(), 1u);
    EXPECT_EQ(k.t.m_focusRects[0], velk::Rect(250, 200, 350, 250));
    // The rectangle has not changed since the move, so this second call meets the outline already
    // shown and removes it, even though the style differs from the one it was drawn with.
    EXPECT_TRUE(tracker::DrawFocus(k.t, TRACK_NO_FRAME));
    EXPECT_TRUE(k.t.m_focusRects.empty());
    // The return value tells whether the style gives feedback, not whether an outline is now
    // visible: the call before returned true while hiding one.
    EXPECT_FALSE(tracker::DrawFocus(k.t, TRACK_NO_FEEDBACK));
    // The comparison is with the grab point (150, 120), not with the rectangle, which has already
    // moved to (250, 200). A single dot on one axis counts as movement.
    EXPECT_TRUE(tracker::HasMoved(k.t, 151, 120));
    EXPECT_FALSE(tracker::HasMoved(k.t, 150, 120));
}

TEST(TrackerResize, MovesTheHandlesEdgesSnapsAndLetsTheObjectDecide)
{
    struct Case {
        const char* what;
        int handle, x, y;
        std::vector<int> horz, vert;
        velk::Rect expected;
    };
    // Unlike a move, a resize puts the handle's edges at the pointer itself, without the grab
    // distance: handle 3 at (300, 250) gives right 300 and bottom 250. Middle handles ignore the
    // other axis. An edge may meet its opposite, giving an empty rectangle at (200, 150), but may
    // not cross it: handle 1 at x 250 would pass the right edge at 200, so left stays 100.
    const Case cases[] = {
        {"bottom-right", 3, 300, 250, {}, {}, {100, 100, 300, 250}},
        {"top-left", 1, 60, 70, {}, {}, {60, 70, 200, 150}},
        {"top-right", 2, 260, 80, {}, {}, {100, 80, 260, 150}},
        {"bottom-left", 4, 60, 180, {}, {}, {60, 100, 200, 180}},
        {"top only", 5, 10, 80, {}, {}, {100, 80, 200, 150}},
        {"right only", 6, 260, 10, {}, {}, {100, 100, 260, 150}},
        {"bottom only", 7, 10, 180, {}, {}, {100, 100, 200, 180}},
        {"left only", 8, 60, 10, {}, {}, {60, 100, 200, 150}},
        {"x 5 dots from 341 snaps", 6, 346, 10, {300}, {}, {100, 100, 341, 150}},
        {"x 6 dots from 341 stays", 6, 347, 10, {300}, {}, {100, 100, 347, 150}},
        {"y 5 dots from 241 snaps", 7, 10, 236, {}, {200}, {100, 100, 200, 241}},
        {"y 6 dots from 241 stays", 7, 10, 235, {}, {200}, {100, 100, 200, 235}},
        {"first guide within reach, not the nearest", 6, 346, 10, {304, 301}, {}, {100, 100, 345, 150}},
        {"top-left past the bottom-right keeps its edges", 1, 250, 180, {}, {}, {100, 100, 200, 150}},
        {"top-left onto the bottom-right meets it", 1, 200, 150, {}, {}, {200, 150, 200, 150}},
        {"bottom-right past the top-left keeps its edges", 3, 50, 60, {}, {}, {100, 100, 200, 150}},
        {"clamped into the label", 3, 5000, 5000, {}, {}, {100, 100, 841, 566}},
        {"clamped at the label's corner", 1, -50, -50, {}, {}, {41, 41, 200, 150}},
    };
    for (const Case& c : cases) {
        Tracked k;
        TrackerGuides guides{c.horz, c.vert};
        tracker::DrawFocus(k.t, TRACK_SINGLE);
        tracker::ResizeTo(k.t, c.x, c.y, c.handle, kLabel, TRACK_SINGLE, &guides);
        EXPECT_EQ(k.t.m_rect, c.expected) << c.what;
        ASSERT_EQ(k.t.m_focusRects.size(), 1u) << c.what;
        EXPECT_EQ(k.t.m_focusRects[0], c.expected) << c.what;
    }
    // an object of the base class refuses every resize
    CVel fixed;
    fixed.m_rect = velk::Rect(100, 100, 200, 150);
    // With the full mask handle 3 exists, so the refusal below comes from the object and not from
    // a missing handle.
    fixed.m_nHandleMask = 255;
    CSelectionTracker t;
    tracker::Attach(t, &fixed);
    tracker::ResizeTo(t, 300, 250, 3, kLabel, TRACK_SINGLE, nullptr);
    EXPECT_EQ(t.m_rect, velk::Rect(100, 100, 200, 150));
}

TEST(TrackerAttach, TakesTheObjectsRectangleAndMaskDetachEmpties)
{
    // A mask that differs from both 0 and 255 shows that Attach takes the value from the object.
    CResizable object(velk::Rect(100, 100, 200, 150), 0x30);
    CSelectionTracker t;
    EXPECT_FALSE(t.m_bVisible);
    tracker::Attach(t, &object);
    EXPECT_TRUE(t.m_bVisible);
    EXPECT_EQ(t.m_pObject, &object);
    EXPECT_EQ(t.m_nHandleMask, 0x30);
    // Changing the object is followed by Refresh, which brings the new rectangle into the tracker;
    // code that moves an attached object has to do the same.
    object.m_rect = velk::Rect(10, 20, 30, 40);
    tracker::Refresh(t);
    EXPECT_EQ(t.m_rect, velk::Rect(10, 20, 30, 40));
    tracker::Detach(t);
    EXPECT_FALSE(t.m_bVisible);
    EXPECT_EQ(t.m_pObject, nullptr);
    // The frame reaches 5 dots beyond the rectangle on every side, enough to cover the handles,
    // which begin at 95 and end at 204 and 154.
    EXPECT_EQ(tracker::FrameBounds(velk::Rect(100, 100, 200, 150)), velk::Rect(95, 95, 205, 155));
}

TEST(GridSnap, RoundsToTheGridPointAtOrBeforeThePoint)
{
    struct Case {
        int step;
        int in, out;
    };
    // Grid points lie whole steps away from 41, and the division drops the remainder, so a point
    // moves towards 41 from either side. With step 8, 56 is 15 past and keeps one step, giving 49;
    // 30 is 11 before and also keeps one step, giving 33. INT_MIN + 50 leaves room to subtract 41
    // without overflow.
    const Case cases[] = {
        {8, 41, 41},  {8, 44, 41},   {8, 48, 41}, {8, 49, 49}, {8, 52, 49}, {8, 56, 49}, {8, 57, 57},
        {8, 35, 41},  {8, 30, 33},   {8, 40, 41}, {8, 34, 41}, {8, 33, 33}, {8, 26, 33}, {8, 25, 25},
        {1, 123, 123}, {5, 47, 46},
        // a step below 1 is taken as 1: the point stays
        {0, 47, 47},  {0, 30, 30},   {-3, 47, 47},
        // a huge step does not overflow
        {INT_MAX, 1000, 41}, {INT_MAX, INT_MAX, 41}, {INT_MAX, INT_MIN + 50, 41},
    };
    for (const Case& c : cases) {
        CGridSnap grid;
        grid.SetStep(c.step);
        velk::Point p{c.in, c.in};
        grid.SnapPoint(p);
        EXPECT_EQ(p.x, c.out) << c.step << " " << c.in;
        EXPECT_EQ(p.y, c.out) << c.step << " " << c.in;
    }
    CGridSnap grid;
    grid.SetStep(8);
    // The offset shifts the grid's origin to (43, 44). From there 52 is 9 along x, which snaps to
    // 51, and 8 along y, which is already a grid point.
    grid.SetOffset(2, 3);
    velk::Point p{52, 52};
    grid.SnapPoint(p);
    EXPECT_EQ(p, (velk::Point{51, 52}));
    grid.SetEnabled(false);
    // With snapping on, this point would go to (51, 52), so an unchanged result shows that the
    // switch works.
    velk::Point q{52, 53};
    grid.SnapPoint(q);
    EXPECT_EQ(q, (velk::Point{52, 53}));
}

TEST(ZoomMapping, OneMappingForDrawingPointsAndRectangles)
{
    // window extent trunc(f x 1000) over 1000
    EXPECT_EQ(velk::ZoomMapping::ForZoom(0.8f, false).WindowExtent(), 800);
    EXPECT_EQ(velk::ZoomMapping::ForZoom(4.0f, false).WindowExtent(), 4000);
    EXPECT_TRUE(velk::ZoomMapping::ForZoom(1.0f, true).IsIdentity());
    // A factor above 1 shrinks the drawing: four dots share one pixel, so dot 400 falls on pixel
    // 100.
    const velk::ZoomMapping quarter = velk::ZoomMapping::ForZoom(4.0f, false);
    EXPECT_EQ(quarter.ToDevice(400), 100);
    // Pixel 100 covers dots 400 to 403, and (100 + 0.5) x 4 gives 402.
    EXPECT_EQ(quarter.ToLogical(100), 402);   // the dot under the pixel's centre
    // The bounds are the scaled rectangle (100, 100, 200, 150) widened by one pixel on each side.
    EXPECT_EQ(quarter.ToDeviceBounds(velk::Rect(400, 400, 800, 600)), velk::Rect(99, 99, 201, 151));
    const velk::ZoomMapping close = velk::ZoomMapping::ForZoom(0.5f, false);
    EXPECT_EQ(close.ToDevice(41), 82);
    // At factor 0.5 a dot covers two pixels, 82 and 83 for dot 41: 83.5 x 0.5 is 41.75, cut to 41,
    // while 84.5 x 0.5 is 42.25 and gives 42.
    EXPECT_EQ(close.ToLogical(83), 41);
    EXPECT_EQ(close.ToLogical(84), 42);
}

} // namespace
