/*
 * Works on a CSelectionTracker passed in by the caller: copies the tracked object's rectangle,
 * draws the frame by inversion, tests hits and moves or resizes the rectangle during a drag. The
 * tracker carries the state between calls, so the order counts: Attach, Show and DrawFrame fill
 * the handle rectangles that HitTest reads, and BeginDrag stores the grab offset that MoveTo
 * needs. A drag writes its result to the tracker's m_rect. Outlines are kept as a list in
 * m_focusRects, which DrawFocus toggles.
 */
#include "editor/TrackerOps.h"

#include "label/Vel.h"

#include <algorithm>
#include <cstdlib>

namespace tracker {

const uint8_t kFramePattern[8] = {0x88, 0x44, 0x22, 0x11, 0x88, 0x44, 0x22, 0x11};

namespace {

constexpr uint8_t kSolid[8] = {0, 0, 0, 0, 0, 0, 0, 0};
constexpr uint8_t kDots[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
constexpr velk::ColorRef kBlack = 0x000000;
constexpr velk::ColorRef kWhite = 0xFFFFFF;
constexpr int kSentinel = -20000;   // far outside any label
constexpr int kSnapReach = 5;

// The pattern brush that inverts where the pattern has 1 bits.
void SelectPattern(velk::Canvas& dc, const uint8_t rows[8])
{
    dc.SetPatternBrush(rows);
    dc.SetTextColor(kBlack);
    dc.SetBkColor(kWhite);
}

// A solid brush for PATINVERT: every pixel XOR colour.
void SelectSolid(velk::Canvas& dc, velk::ColorRef colour)
{
    // Text and background get the same colour, so the pattern's bits do not matter.
    dc.SetPatternBrush(kSolid);
    dc.SetTextColor(colour);
    dc.SetBkColor(colour);
}

void PatInvert(velk::Canvas& dc, int x, int y, int w, int h)
{
    dc.PatBlt(velk::Rect(x, y, x + w, y + h), velk::PATBLT_PATINVERT);
}

// One guide search along an axis: the nearest of edge - origin - g within
// reach; ties keep the earlier. Returns true when a distance of 0 ends it.
bool SearchGuides(int edge, int origin, const std::vector<int>& guides, int& best, bool& snapped)
{
    for (int g : guides) {
        const long long d = static_cast<long long>(edge) - origin - g;
        // best carries over from the first edge's search to the second's, so the right or bottom
        // edge wins only with a strictly smaller distance.
        if (std::llabs(d) <= kSnapReach && std::llabs(d) < std::abs(best)) {
            best = static_cast<int>(d);
            snapped = true;
            if (d == 0)
                return true;
        }
    }
    return false;
}

} // namespace

void HandleRects(const velk::Rect& r, velk::Rect out[8])
{
    const int L = r.left, T = r.top, R = r.right, B = r.bottom;
    // Left 100 and right 200 give cx = 95 + 52 = 147, so the top middle handle spans 149 to 153,
    // around the middle of the edge.
    const int cx = (L - 5) + (R - L + 5) / 2;
    const int cy = (T - 5) + (B - T + 5) / 2;
    out[0] = velk::Rect(L - 5, T - 5, L - 1, T - 1);
    out[1] = velk::Rect(R, T - 5, R + 4, T - 1);
    out[2] = velk::Rect(R, B, R + 4, B + 4);
    out[3] = velk::Rect(L - 5, B, L - 1, B + 4);
    out[4] = velk::Rect(cx + 2, T - 5, cx + 6, T - 1);
    out[5] = velk::Rect(R, cy + 2, R + 4, cy + 6);
    out[6] = velk::Rect(cx + 2, B, cx + 6, B + 4);
    out[7] = velk::Rect(L - 5, cy + 2, L - 1, cy + 6);
}

velk::Rect FrameBounds(const velk::Rect& r)
{
    velk::Rect b = r.Normalized();
    b.Inflate(5, 5);
    return b;
}

void Refresh(CSelectionTracker& t)
{
    if (!t.m_pObject)
        return;
    t.m_rect = t.m_pObject->GetRect();
    t.m_nHandleMask = t.m_pObject->GetHandleMask();
}

void Attach(CSelectionTracker& t, CVel* object)
{
    if (!object) {
        Detach(t);
        return;
    }
    t.m_pObject = object;
    Refresh(t);
    // Filled in at once so that HitTest works before the first paint.
    HandleRects(t.m_rect, t.m_rectHandle);
    t.m_bVisible = true;
}

void Detach(CSelectionTracker& t)
{
    t.m_bVisible = false;
    t.m_pObject = nullptr;
    t.m_focusRects.clear();
}

void DrawFrame(velk::Canvas& dc, CSelectionTracker& t, int mode, velk::Point brushOrigin)
{
    if (mode == TRACK_NO_FRAME || mode == TRACK_NO_FEEDBACK)
        return;
    const int L = t.m_rect.left, T = t.m_rect.top, R = t.m_rect.right, B = t.m_rect.bottom;
    dc.Save();
    // the hatching lines up on screen
    dc.SetBrushOrigin(brushOrigin.x & 1, brushOrigin.y & 1);
    SelectPattern(dc, kFramePattern);
    // four bands; the corners stay free for the corner handles
    PatInvert(dc, L, T - 5, R - L, 5);
    PatInvert(dc, R, T, 5, B - T);
    PatInvert(dc, L, B, R - L, 5);
    PatInvert(dc, L - 5, T, 5, B - T);

    HandleRects(t.m_rect, t.m_rectHandle);
    // the middle handles lie on the bands: clear the hatching there
    for (int i = 4; i < 8; ++i)
        PatInvert(dc, t.m_rectHandle[i].left, t.m_rectHandle[i].top, 5, 5);

    // A local copy: clearing it makes the handles of a multi-selection solid, while HitTest goes
    // on using the tracker's own mask.
    int mask = t.m_nHandleMask;
    velk::ColorRef colour = kHandleColour;
    if (mode == TRACK_DOMINANT) {
        colour = kDominantHandleColour;
        mask = 0;
    } else if (mode == TRACK_MEMBER) {
        mask = 0;
    }
    SelectSolid(dc, colour);
    for (int i = 0; i < 8; ++i) {
        const int x = t.m_rectHandle[i].left, y = t.m_rectHandle[i].top;
        if (mask & (1 << i)) {
            // hollow: a one-dot outline of the 5 x 5 square
            PatInvert(dc, x + 1, y, 3, 1);
            // The side strips take the corners and the top and bottom strips leave them out: a dot
            // inverted twice would vanish.
            PatInvert(dc, x + 4, y, 1, 5);
            PatInvert(dc, x + 1, y + 4, 3, 1);
            PatInvert(dc, x, y, 1, 5);
        } else {
            PatInvert(dc, x, y, 5, 5);
        }
    }
    dc.SetBrushOrigin(0, 0);
    dc.Restore();
}

void Draw(velk::Canvas& dc, CSelectionTracker& t, int mode, velk::Point brushOrigin)
{
    t.m_bVisible = true;
    DrawFrame(dc, t, mode, brushOrigin);
}

void Show(CSelectionTracker& t)
{
    t.m_bVisible = true;
    HandleRects(t.m_rect, t.m_rectHandle);
}

void Hide(velk::Canvas& dc, CSelectionTracker& t, int mode, bool blank, velk::Point brushOrigin)
{
    t.m_bVisible = false;
    if (blank) {
        dc.Save();
        dc.SetPen(kWhite, 1, velk::PS_SOLID);
        dc.Rectangle(FrameBounds(t.m_rect));
        dc.Restore();
    } else {
        // Erases only when mode, mask, brush origin and rectangle match those of the drawing,
        // because the same dots must be inverted again.
        DrawFrame(dc, t, mode, brushOrigin);
    }
}

bool DrawFocus(CSelectionTracker& t, int mode)
{
    if (mode == TRACK_NO_FEEDBACK)
        return false;
    // A rectangle equal to one in the list is taken out, otherwise it is added, so two calls in a
    // row with the same rectangle cancel out.
    auto it = std::find(t.m_focusRects.begin(), t.m_focusRects.end(), t.m_rect);
    if (it != t.m_focusRects.end())
        t.m_focusRects.erase(it);
    else
        t.m_focusRects.push_back(t.m_rect);
    return true;
}

void InvertFocusRect(velk::Canvas& dc, const velk::Rect& r)
{
    const velk::Rect n = r.Normalized();
    if (n.IsEmpty())
        return;
    dc.Save();
    dc.SetBrushOrigin(0, 0);
    SelectPattern(dc, kDots);
    dc.PatBlt(velk::Rect(n.left, n.top, n.right, n.top + 1), velk::PATBLT_PATINVERT);
    // With a height of 1 the top and bottom rows coincide, and a second inversion would wipe out
    // the first.
    if (n.Height() > 1)
        dc.PatBlt(velk::Rect(n.left, n.bottom - 1, n.right, n.bottom), velk::PATBLT_PATINVERT);
    if (n.Height() > 2) {
        dc.PatBlt(velk::Rect(n.left, n.top + 1, n.left + 1, n.bottom - 1), velk::PATBLT_PATINVERT);
        if (n.Width() > 1)
            dc.PatBlt(velk::Rect(n.right - 1, n.top + 1, n.right, n.bottom - 1), velk::PATBLT_PATINVERT);
    }
    dc.Restore();
}

int HitTest(CSelectionTracker& t, velk::Point p)
{
    if (!t.m_bVisible)
        return HIT_NOTHING;
    int hit = HIT_NOTHING;
    // Handles are tried before the inside, and the lowest enabled number wins if two overlap, as
    // they can around a very small rectangle.
    for (int i = 0; i < 8 && hit == HIT_NOTHING; ++i)
        if ((t.m_nHandleMask & (1 << i)) && t.m_rectHandle[i].Contains(p))
            hit = i + 1;
    if (hit == HIT_NOTHING && t.m_rect.Contains(p))
        hit = HIT_INSIDE;
    // A miss leaves m_nLastHit at the previous hit.
    if (hit != HIT_NOTHING)
        t.m_nLastHit = hit;
    return hit;
}

void BeginDrag(CSelectionTracker& t, int x, int y)
{
    t.m_ptAnchor = velk::Point{x, y};
    // Left 100 grabbed at x 110 stores 10; MoveTo at x 130 then starts with dx = 100 + 10 - 130 =
    // -20, a move 20 to the right.
    t.m_sizeGrab = velk::Size{x - t.m_rect.left, y - t.m_rect.top};
}

bool HasMoved(const CSelectionTracker& t, int x, int y) { return x != t.m_ptAnchor.x || y != t.m_ptAnchor.y; }

void MoveTo(CSelectionTracker& t, int x, int y, const velk::Rect& label, int mode, const TrackerGuides* guides)
{
    // moving by (-dx, -dy) puts the grabbed point under (x, y)
    int dx = t.m_rect.left + t.m_sizeGrab.cx - x;
    int dy = t.m_rect.top + t.m_sizeGrab.cy - y;
    velk::Rect c = t.m_rect;
    if (guides) {
        bool snapped = false;
        int bestX = kSentinel;
        if (!SearchGuides(c.left - dx, label.left, guides->horz, bestX, snapped))
            SearchGuides(c.right - dx, label.left, guides->horz, bestX, snapped);
        int bestY = kSentinel;
        if (!SearchGuides(c.top - dy, kGuideOrigin, guides->vert, bestY, snapped))
            SearchGuides(c.bottom - dy, kGuideOrigin, guides->vert, bestY, snapped);
        if (bestX == kSentinel)
            bestX = 0;
        if (bestY == kSentinel)
            bestY = 0;
        // The snap shifts c while dx and dy stay, so the limits below test the snapped position. A
        // left edge due at 103 with label left 41 and guide 60 gives 103 - 41 - 60 = 2 and lands
        // on 101.
        if (snapped)
            c.Offset(-bestX, -bestY);
    }
    if (c.left - dx < label.left)
        dx = c.left - label.left;
    if (c.top - dy < label.top)
        dy = c.top - label.top;
    // an object larger than the label ends flush with its right and bottom
    if (c.right - dx > label.right)
        dx = c.right - label.right;
    if (c.bottom - dy > label.bottom)
        dy = c.bottom - label.bottom;
    c.Offset(-dx, -dy);
    // The first call looks up the old rectangle to remove its outline, the second adds the new
    // one, so m_rect must change between them and the outline must already be shown.
    DrawFocus(t, mode);
    t.m_rect = c;
    DrawFocus(t, mode);
}

void ResizeTo(CSelectionTracker& t, int x, int y, int handle, const velk::Rect& label, int mode,
              const TrackerGuides* guides)
{
    DrawFocus(t, mode);
    const velk::Rect old = t.m_rect;
    if (guides) {
        for (int g : guides->horz)
            if (std::llabs(static_cast<long long>(x) - label.left - g) <= kSnapReach) {
                // The first guide in reach ends the search: at 54 from the label's left, guides 50
                // and 53 in that order give 50.
                x = label.left + g;
                break;
            }
        for (int g : guides->vert)
            if (std::llabs(static_cast<long long>(y) - kGuideOrigin - g) <= kSnapReach) {
                y = kGuideOrigin + g;
                break;
            }
    }
    // Clamping after the snap keeps a guide beyond the label from carrying the edge there.
    x = std::min(std::max(x, label.left), label.right);
    y = std::min(std::max(y, label.top), label.bottom);
    velk::Rect& r = t.m_rect;
    // A corner handle sets one flag per axis; a middle handle sets a single flag, so HIT_TOP
    // ignores x.
    const bool left = handle == HIT_TOP_LEFT || handle == HIT_BOTTOM_LEFT || handle == HIT_LEFT;
    const bool right = handle == HIT_TOP_RIGHT || handle == HIT_BOTTOM_RIGHT || handle == HIT_RIGHT;
    const bool top = handle == HIT_TOP_LEFT || handle == HIT_TOP_RIGHT || handle == HIT_TOP;
    const bool bottom = handle == HIT_BOTTOM_RIGHT || handle == HIT_BOTTOM_LEFT || handle == HIT_BOTTOM;
    // an edge never passes the opposite one (it may meet it)
    if (left && x <= r.right)
        r.left = x;
    if (right && x >= r.left)
        r.right = x;
    if (top && y <= r.bottom)
        r.top = y;
    if (bottom && y >= r.top)
        r.bottom = y;
    // The object sees the proposal last, with the rectangle from before this step, and the outline
    // is added only after it.
    if (t.m_pObject)
        t.m_pObject->ConstrainResize(r, old);
    DrawFocus(t, mode);
}

} // namespace tracker
