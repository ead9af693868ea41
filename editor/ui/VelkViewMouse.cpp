// The label view's mouse editing: insertion, selection, moves, resizes,
// rubber bands and group moves, with the status bar, the rulers, the
// cursor and autoscroll while dragging.
#include "editor/ui/VelkView.h"

#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "platform/MessageService.h"

#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace {

// The box doubles as the preview shape: the selection rubber band and the group move use it, and
// so does the insertion of a type that cannot be created a second time.
constexpr unsigned kBoxTool = 32784;
constexpr unsigned kCursorArrow = 105;
constexpr unsigned kCursorMove = 8012;
constexpr unsigned kCursorGroupMove = 944;
constexpr int kAutoscrollStep = 50;

// Opposite handles share a cursor because they resize along the same line. Over empty label space
// in insert mode the tool's id is itself the cursor id, while a point outside the label falls
// through to the arrow.
unsigned CursorForHit(int hit, int mode, unsigned tool)
{
    switch (hit) {
    case HIT_NOTHING:
        return mode == MODE_INSERT ? tool : kCursorArrow;
    case HIT_TOP_LEFT:
    case HIT_BOTTOM_RIGHT:
        return 8025;
    case HIT_TOP_RIGHT:
    case HIT_BOTTOM_LEFT:
        return 8026;
    case HIT_TOP:
    case HIT_BOTTOM:
        return 8028;
    case HIT_RIGHT:
    case HIT_LEFT:
        return 8027;
    case HIT_INSIDE:
        return kCursorMove;
    default:
        return kCursorArrow;
    }
}

velk::Rect Grown(velk::Rect r, int by)
{
    r.Inflate(by, by);
    return r;
}

// The bounding box of two rectangles, empty ones (lines) counting by their
// corners.
velk::Rect Bounding(const velk::Rect& a, const velk::Rect& b)
{
    return velk::Rect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                      std::max(a.bottom, b.bottom));
}

} // namespace

// Refreshes the cached label rectangle and top offset together. Callers do this before they use
// either, since the document's rotation may have changed in the meantime; without a document the
// offset is 0.
void CVelkView::TakeLabelRect()
{
    CVelkDoc* doc = GetLabelDocument();
    m_nTopOffset = doc && doc->m_bRotate180 ? doc->m_nOffset : 0;
    m_rectLabel = LabelRect();
}

// Shows the message itself, so a caller just returns on true. Each call during a print brings up
// the box, which makes it a test for the moment of an action and not for updating menu states.
bool CVelkView::RefusedWhilePrinting() const
{
    const CVelkDoc* doc = GetLabelDocument();
    if (!doc || !IsDocumentPrinting(*doc))
        return false;
    velk::MessageBoxId(IDS_LABEL_PROCESS_RUNNING, velk::MB_OK | velk::MB_ICONWARNING);
    return true;
}

// Walks from the end of the object list, which is the top of the z-order, so the first hit is the
// object the user sees there.
CVel* CVelkView::TopmostAt(velk::Point p) const
{
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return nullptr;
    for (CVelkDoc::POSITION pos = doc->GetLastObjectPosition(); pos;) {
        CVel* object = doc->GetPrevObject(pos);
        if (object->HitTest(p))
            return object;
    }
    return nullptr;
}

// Unites the objects' real bounds, not the tracker rectangles: (10, 10, 50, 20) and (30, 5, 80,
// 40) give (10, 5, 80, 40). Without any object the default rectangle is returned.
velk::Rect CVelkView::SelectionUnion()
{
    CVelkDoc* doc = GetLabelDocument();
    velk::Rect u;
    bool first = true;
    if (!doc)
        return u;
    for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
        CSelectionTracker* t = doc->GetNextTracker(pos);
        if (!t->m_pObject)
            continue;
        const velk::Rect r = t->m_pObject->GetRect();
        // The first rectangle replaces u instead of being merged, or the default rectangle would
        // count as a member and stretch the result.
        u = first ? r : Bounding(u, r);
        first = false;
    }
    return u;
}

void CVelkView::ShowStatus(int x, int y, int w, int h)
{
    CVelkDoc* doc = GetLabelDocument();
    if (!theApp.m_pMainWnd || !doc)
        return;
    theApp.m_pMainWnd->ShowPositionInStatusBar(m_rectLabel.left, m_rectLabel.top, x, y, w, h, doc->m_fDotsPerMmX,
                                               doc->m_fDotsPerMmY, m_nTopOffset);
}

void CVelkView::ShowSelectionInStatusBar()
{
    if (m_nMode == MODE_SELECT && m_pTracker->m_pObject) {
        ShowStatus(m_pTracker->m_pObject->GetRect());
    } else if (m_nMode == MODE_MULTISELECT) {
        ShowStatus(SelectionUnion());
    } else if (theApp.m_pMainWnd) {
        for (int pane = 1; pane <= 4; ++pane)
            theApp.m_pMainWnd->SetStatusText(pane, "");
    }
}

void CVelkView::RulerSpan(const velk::Rect& r)
{
    if (!m_pFrame)
        return;
    velk::Rect moved = r;
    // Must match the shift in RulerCursor, or the marked span and the pointer mark would disagree
    // on the rulers.
    moved.Offset(-40, -40);
    m_pFrame->SetRulerSelection(moved);
}

void CVelkView::RulerCursor(velk::Point p)
{
    if (m_pFrame)
        m_pFrame->SetRulerCursor(p.x - 40, p.y - 40);
}

// Sets m_nHit, on which both mouse buttons then base their decision, and picks the cursor to
// match. mouseMoveEvent skips it during a drag, so a resize keeps the handle it was started with.
void CVelkView::OnSetCursor(velk::Point p)
{
    TakeLabelRect();
    m_nHit = HIT_NOTHING;
    if (m_nMode == MODE_SELECT && m_pTracker->m_pObject) {
        m_nHit = tracker::HitTest(*m_pTracker, p);
    } else if (m_nMode == MODE_MULTISELECT) {
        if (CVelkDoc* doc = GetLabelDocument())
            for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;)
                if (tracker::HitTest(*doc->GetNextTracker(pos), p) == HIT_INSIDE) {
                    m_nHit = HIT_INSIDE;
                    break;
                }
    }
    // Tested last, so a handle or an object that sticks out over the label's edge can still be
    // gripped.
    if (m_nHit == HIT_NOTHING && !m_rectLabel.Contains(p))
        m_nHit = HIT_OUTSIDE_LABEL;
    theApp.SetToolCursor(CursorForHit(m_nHit, m_nMode, m_nTool));
}

void CVelkView::EndFeedback(CSelectionTracker& t)
{
    for (const velk::Rect& r : t.m_focusRects)
        InvalidateOutline(r);
    t.m_focusRects.clear();
}

// Ends the preview shape in a fixed order: outlines, tracker, then the shape itself. Freeing it
// first would leave the tracker pointing at a deleted object. Without a preview shape it does
// nothing.
void CVelkView::EndTemporary()
{
    if (m_pDragObject) {
        EndFeedback(*m_pTracker);
        DetachTracker(*m_pTracker);
        m_pDragObject.reset();
    }
}

// The last step of a mouse edit: it marks the document as modified, which also writes the undo
// snapshot, so the objects must already have their final bounds. The hint tells the views what to
// repaint.
void CVelkView::Commit(const CViewHint* hint)
{
    CVelkDoc* doc = GetLabelDocument();
    doc->SetModifiedFlag(true);
    UpdateAllViews(*doc, nullptr, hint);
}

// Expects m_pTracker to be attached to the object already. Raising m_bCapture is what makes
// OnMouseMove treat later moves as a drag and OnLButtonUp finish it.
void CVelkView::StartMove(velk::Point p)
{
    m_nDragOp = DRAG_MOVE;
    tracker::BeginDrag(*m_pTracker, p.x, p.y);
    ShowStatus(m_pTracker->m_rect);
    m_bCapture = true;
}

// The band is a box object that belongs to the view and never enters the document. It starts one
// dot in size and is resized through the tracker like a real object.
void CVelkView::StartRubberBand(velk::Point p)
{
    m_ptStart = m_ptCurrent = p;
    m_nDragOp = DRAG_RUBBERBAND;
    m_pDragObject.reset(CVelkDoc::CreateObjectForTool(kBoxTool));
    m_pDragObject->SetBounds(p.x, p.y, p.x + 1, p.y + 1);
    AttachTracker(*m_pTracker, m_pDragObject.get());
    DrawTrackerFocus(*m_pTracker, TRACK_NO_FRAME);
    m_bCapture = true;
}

// Abandons a drag without changing the document. It may be called at any time: with no drag
// running it just lowers the capture flag and drops the drag picture.
void CVelkView::CancelDrag()
{
    m_bCapture = false;
    DropDragPicture();
    if (m_nDragOp == DRAG_NONE)
        return;
    EndFeedback(*m_pTracker);
    if (m_pDragObject)
        EndTemporary();
    if (m_pNewShape) {
        // The document may still refer to the unfinished shape, so that pointer is cleared before
        // the shape is freed, but only if it is this view's shape.
        if (CVelkDoc* doc = GetLabelDocument(); doc && doc->m_pNewObject == m_pNewShape.get())
            doc->m_pNewObject = nullptr;
        m_pNewShape.reset();
    }
    // A drag shifts only the tracker rectangles; the objects keep their bounds until the button
    // comes up. Attaching the members to their objects again therefore takes back the preview.
    if (CVelkDoc* doc = GetLabelDocument())
        for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
            CSelectionTracker* t = doc->GetNextTracker(pos);
            EndFeedback(*t);
            if (t->m_pObject)
                AttachTracker(*t, t->m_pObject);
        }
    m_nDragOp = DRAG_NONE;
    if (m_pTracker->m_pObject)
        AttachTracker(*m_pTracker, m_pTracker->m_pObject);
}

// Turns a press into an insertion, a change of selection or the start of a drag, depending on the
// mode, the hit and the modifier keys. Branches that start a drag raise m_bCapture; the others are
// complete when they return.
void CVelkView::OnLButtonDown(bool shift, bool ctrl, velk::Point p)
{
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return;
    // a drag whose button-up was lost ends here
    CancelDrag();
    // The hit test uses the point as it was clicked, since snapping it first could move it off a
    // handle. From SnapPoint on, the snapped point is used.
    OnSetCursor(p);
    // In the two selecting modes a press outside the label goes on, so a rubber band can begin
    // there.
    if (m_nHit == HIT_OUTSIDE_LABEL && m_nMode != MODE_SELECT && m_nMode != MODE_MULTISELECT)
        return;
    if (RefusedWhilePrinting())
        return;
    m_grid.SnapPoint(p);

    if (m_nMode == MODE_INSERT) {
        if (!m_rectLabel.Contains(p))
            return;
        CVel* created = doc->CreateNewObject(m_nTool);
        if (!created)
            return;
        std::unique_ptr<CVel> object(created);
        if (!object->IsSizedByDragging()) {
            // Objects that are not sized by dragging are placed at once: a 10 by 10 start at the
            // click, then the properties dialog. Cancelling frees the object through the
            // unique_ptr before it ever reaches the document.
            object->SetBounds(p.x, p.y, p.x + 10, p.y + 10);
            velk::Rect label = m_rectLabel;
            label.Offset(0, -m_nTopOffset);
            const int answer = object->EditProperties(label, m_nTopOffset, doc->m_fDotsPerMmX, doc->m_fDotsPerMmY);
            // no dialog registered for the class: the object keeps its defaults
            if (answer != velk::IDOK && answer != -1) {
                doc->m_pNewObject = nullptr;
                return;
            }
            // The document takes over the object here, so the unique_ptr has to give it up first.
            CVel* added = object.release();
            doc->AddObject(added);
            m_pHint->rect1 = added->GetRect();
            m_pHint->count = 1;
            Commit(m_pHint.get());
            return;
        }
        // Two shapes exist from here to the button-up: the real object waits in m_pNewShape, while
        // a second one of its type is stretched as the preview. OnLButtonUp gives the final
        // rectangle to the real one.
        m_pNewShape = std::move(object);
        m_ptStart = m_ptCurrent = p;
        m_nDragOp = DRAG_RUBBERBAND;
        m_pDragObject.reset(CVelkDoc::CreateObjectForTool(static_cast<unsigned>(m_pNewShape->GetType())));
        if (!m_pDragObject)
            m_pDragObject.reset(CVelkDoc::CreateObjectForTool(kBoxTool));
        m_pDragObject->SetBounds(p.x, p.y, p.x + 1, p.y + 1);
        AttachTracker(*m_pTracker, m_pDragObject.get());
        DrawTrackerFocus(*m_pTracker, TRACK_NO_FRAME);
        m_bCapture = true;
        return;
    }

    if (m_nMode == MODE_SELECT) {
        // Relies on the hit codes of the eight handles lying together from HIT_TOP_LEFT to
        // HIT_LEFT. No starting point is stored, as ResizeTracker works from the pointer and
        // m_nHit.
        if (m_nHit >= HIT_TOP_LEFT && m_nHit <= HIT_LEFT) {
            m_nDragOp = DRAG_RESIZE;
            m_bCapture = true;
            return;
        }
        if (m_nHit == HIT_INSIDE && shift) {
            DetachTracker(*m_pTracker);
            return;
        }
        if (m_nHit == HIT_INSIDE) {
            StartMove(p);
            return;
        }
        if (shift && m_pTracker->m_pObject) {
            CVel* selected = m_pTracker->m_pObject;
            CVel* other = nullptr;
            // Passes over the selected object, so that an object lying beneath it at the same
            // point can be added. If there is no other object there, the selection stays as it is.
            for (CVelkDoc::POSITION pos = doc->GetLastObjectPosition(); pos && !other;) {
                CVel* o = doc->GetPrevObject(pos);
                if (o != selected && o->HitTest(p))
                    other = o;
            }
            if (!other)
                return;
            doc->BroadcastHint(HINT_CLEAR_MULTISELECTION);
            DetachTracker(*m_pTracker);
            AttachTracker(*doc->AddSelectionTracker(), selected);
            AttachTracker(*doc->AddSelectionTracker(), other);
            m_nMode = MODE_MULTISELECT;
            return;
        }
        DetachTracker(*m_pTracker);
        // One press can select an object and begin moving it; if the button comes up without a
        // move, just the selection remains. On an empty spot the press starts a rubber band
        // instead.
        if (CVel* top = TopmostAt(p)) {
            AttachTracker(*m_pTracker, top);
            StartMove(p);
        } else {
            StartRubberBand(p);
        }
        return;
    }

    if (m_nMode != MODE_MULTISELECT)
        return;
    if (m_nHit == HIT_INSIDE && shift) {
        for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
            CSelectionTracker* t = doc->GetNextTracker(pos);
            if (t->m_pObject && t->m_pObject->GetRect().Contains(p)) {
                DetachTracker(*t);
                doc->RemoveSelectionTracker(t);
                break;
            }
        }
        // A group of one is turned back into a single selection. The object is read before the
        // list is cleared, because its tracker goes away with the list.
        if (doc->m_selection.GetCount() == 1) {
            CVel* last = doc->m_selection.GetHead()->m_pObject;
            DetachTracker(*doc->m_selection.GetHead());
            doc->ClearSelectionTrackers();
            m_nMode = MODE_SELECT;
            AttachTracker(*m_pTracker, last);
        } else {
            RefreshTrackers();
        }
        return;
    }
    if (m_nHit == HIT_INSIDE && ctrl) {
        // Ctrl makes the topmost object under the pointer the dominant one, which FollowDominant
        // takes as its model. If that object is not in the group, nothing changes.
        CVel* top = TopmostAt(p);
        for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos && top;) {
            CSelectionTracker* t = doc->GetNextTracker(pos);
            if (t->m_pObject == top) {
                doc->MakeTrackerDominant(t);
                RefreshTrackers();
                update();
                break;
            }
        }
        return;
    }
    // A group moves behind one box: m_pTracker carries the union of the members and follows the
    // pointer, and the members follow the box.
    if (m_nHit == HIT_INSIDE) {
        m_nDragOp = DRAG_MOVE;
        const velk::Rect u = SelectionUnion();
        m_pDragObject.reset(CVelkDoc::CreateObjectForTool(kBoxTool));
        m_pDragObject->SetBounds(u.left, u.top, u.right, u.bottom);
        tracker::Attach(*m_pTracker, m_pDragObject.get());
        m_pTracker->m_rect = u;
        // The old place is recorded now, while it is known. OnLButtonUp adds the new place as
        // rect2 and raises the count to 2, so the hint must keep rect1 throughout the drag.
        m_pHint->rect1 = Grown(u, 5);
        m_pHint->count = 1;
        tracker::BeginDrag(*m_pTracker, p.x, p.y);
        // The members are gripped at the union's corner, not at the pointer. When the box's corner
        // goes from (100, 50) to (130, 50), every member is shifted by the same 30 and the group
        // keeps its shape.
        for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;)
            tracker::BeginDrag(*doc->GetNextTracker(pos), u.left, u.top);
        ShowStatus(u);
        theApp.SetToolCursor(kCursorGroupMove);
        m_bCapture = true;
        return;
    }
    if (!shift)
        ClearMultiSelection();
    // Without Shift the group has been given up and the object becomes the single selection. With
    // Shift it joins the group, while Shift on an empty spot clears the group and starts a rubber
    // band.
    if (CVel* top = TopmostAt(p)) {
        if (shift) {
            AttachTracker(*doc->AddSelectionTracker(), top);
        } else {
            AttachTracker(*m_pTracker, top);
            StartMove(p);
        }
        return;
    }
    if (shift)
        ClearMultiSelection();
    StartRubberBand(p);
}

// True means that the pointer is outside the visible part and OnMouseMove should skip this step,
// even if nothing could scroll. The vertical direction is tested first, so beyond a corner only
// that bar moves. Each mouse move gives at most one step.
bool CVelkView::Autoscroll(const QPoint& global)
{
    QScrollArea* area = m_pFrame ? m_pFrame->ScrollArea() : nullptr;
    if (!area)
        return false;
    QWidget* port = area->viewport();
    const QRect window(port->mapToGlobal(QPoint(0, 0)), port->size());
    QScrollBar* bar = nullptr;
    int direction = 0;
    if (global.y() > window.bottom()) {
        bar = area->verticalScrollBar();
        direction = 1;
    } else if (global.y() < window.top()) {
        bar = area->verticalScrollBar();
        direction = -1;
    } else if (global.x() > window.right()) {
        bar = area->horizontalScrollBar();
        direction = 1;
    } else if (global.x() < window.left()) {
        bar = area->horizontalScrollBar();
        direction = -1;
    }
    if (!bar)
        return false;
    // outside the window the drag is not followed, scrolled or not
    if (bar->maximum() > bar->minimum()) {
        const int end = direction > 0 ? bar->maximum() : bar->minimum();
        if (bar->value() != end) {
            // The step is cut off at the end of the bar: from 480 with a maximum of 500 the value
            // becomes 500, not 530.
            bar->setValue(direction > 0 ? std::min(bar->value() + kAutoscrollStep, end)
                                        : std::max(bar->value() - kAutoscrollStep, end));
            update();
        }
    }
    return true;
}

// Follows the pointer by changing tracker rectangles, the status bar and the rulers; the
// document's objects are not touched before OnLButtonUp. Without a capture it only reports the
// position.
void CVelkView::OnMouseMove(velk::Point p, const QPoint& global)
{
    if (!GetLabelDocument())
        return;
    TakeLabelRect();
    m_grid.SnapPoint(p);
    if (!m_bCapture) {
        ShowStatus(p.x, p.y, 0, 0);
        RulerCursor(p);
        return;
    }
    if (Autoscroll(global))
        return;
    KeepDragPicture();
    // the outlines this step changes are repainted together at its end
    m_bHoldOutlines = true;
    CSelectionTracker& t = *m_pTracker;
    if (m_nMode == MODE_INSERT && m_nDragOp == DRAG_RUBBERBAND) {
        ResizeTracker(t, p.x, p.y, HIT_BOTTOM_RIGHT, TRACK_NO_FRAME, false);
        m_ptCurrent = p;
        // The dot under the pointer belongs to the shape, hence the + 1: from 100 to 149 the width
        // is 50. Dragging to the left of the start gives a negative width.
        ShowStatus(m_ptStart.x, m_ptStart.y, p.x + 1 - m_ptStart.x, p.y + 1 - m_ptStart.y);
        RulerSpan(velk::Rect(m_ptStart.x, m_ptStart.y, p.x + 1, p.y + 1));
    } else if (m_nMode == MODE_SELECT && m_nDragOp == DRAG_RESIZE) {
        ResizeTracker(t, p.x, p.y, m_nHit, TRACK_SINGLE);
        ShowStatus(t.m_rect);
        RulerSpan(t.m_rect);
    } else if (m_nMode == MODE_SELECT && m_nDragOp == DRAG_MOVE) {
        MoveTracker(t, p.x, p.y, TRACK_SINGLE);
        ShowStatus(t.m_rect);
        RulerSpan(t.m_rect);
    } else if (m_nMode == MODE_SELECT && m_nDragOp == DRAG_RUBBERBAND) {
        ResizeTracker(t, p.x, p.y, HIT_BOTTOM_RIGHT, TRACK_NO_FRAME, false);
        m_ptCurrent = p;
        ShowStatus(m_ptStart.x, m_ptStart.y, p.x + 1 - m_ptStart.x, p.y + 1 - m_ptStart.y);
        RulerCursor(m_ptStart);
    } else if (m_nMode == MODE_MULTISELECT && m_nDragOp == DRAG_MOVE) {
        // The box moves first and without an outline, since its new corner is the point the
        // members are moved to. The members then draw their own outlines.
        MoveTracker(t, p.x, p.y, TRACK_NO_FEEDBACK);
        const velk::Rect u = t.m_rect;
        if (CVelkDoc* doc = GetLabelDocument())
            for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;)
                MoveTracker(*doc->GetNextTracker(pos), u.left, u.top, TRACK_SINGLE, false);
        ShowStatus(u);
        RulerSpan(u);
    } else {
        ShowStatus(p.x, p.y, 0, 0);
        RulerCursor(p);
    }
    // Each branch above has to reach this point. Returning early with m_bHoldOutlines set would
    // keep back the repaint of the outlines.
    m_bHoldOutlines = false;
    FlushOutlines();
}

// Completes the drag that OnLButtonDown began and is where the previewed rectangle reaches the
// real objects. Presses that were finished at once, or drags already cancelled, have no capture
// and are ignored.
void CVelkView::OnLButtonUp(velk::Point p)
{
    CVelkDoc* doc = GetLabelDocument();
    if (!m_bCapture || !doc)
        return;
    m_bCapture = false;
    DropDragPicture();
    TakeLabelRect();
    CSelectionTracker& t = *m_pTracker;

    if (m_nMode == MODE_INSERT && m_nDragOp == DRAG_RUBBERBAND) {
        // The rectangle is copied before EndTemporary detaches the tracker it comes from.
        velk::Rect r = t.m_rect;
        EndTemporary();
        CVel* object = m_pNewShape.release();
        if (object) {
            doc->AddObject(object);
            velk::Point corner{r.right, r.bottom};
            // The object may push the corner out to its minimum size, so a mere click still gives
            // a usable shape. The corner is read back from the call before the bounds are set.
            object->EnforceMinSize(r.left, r.top, corner);
            r.right = corner.x;
            r.bottom = corner.y;
            object->SetBounds(r.left, r.top, r.right, r.bottom);
            m_pHint->rect1 = object->GetRect();
            m_pHint->count = 1;
            // The drag has to be over before Commit updates the views, because RefreshTrackers
            // passes over m_pTracker while a drag operation is set.
            m_nDragOp = DRAG_NONE;
            Commit(m_pHint.get());
        }
    } else if (m_nMode == MODE_SELECT && m_nDragOp == DRAG_RESIZE && t.m_pObject) {
        CVel* object = t.m_pObject;
        const velk::Rect old = object->GetRect();
        EndFeedback(t);
        object->SetBounds(t.m_rect.left, t.m_rect.top, t.m_rect.right, t.m_rect.bottom);
        // One rectangle covers the old and the new bounds, so the dots a shrinking object gives up
        // are repainted too. The new bounds are read from the object, which may not have taken the
        // tracker's rectangle exactly.
        m_pHint->rect1 = Grown(Bounding(old, object->GetRect()), 5);
        m_pHint->count = 1;
        m_nDragOp = DRAG_NONE;
        AttachTracker(t, object);
        Commit(m_pHint.get());
    } else if (m_nMode == MODE_SELECT && m_nDragOp == DRAG_MOVE && t.m_pObject) {
        CVel* object = t.m_pObject;
        EndFeedback(t);
        m_nDragOp = DRAG_NONE;
        if (tracker::HasMoved(t, p.x, p.y)) {
            // A move may carry the object far away, so the old and the new place go into the hint
            // as two rectangles rather than one large box around both.
            m_pHint->rect1 = Grown(object->GetRect(), 5);
            object->SetBounds(t.m_rect.left, t.m_rect.top, t.m_rect.right, t.m_rect.bottom);
            m_pHint->rect2 = Grown(object->GetRect(), 5);
            m_pHint->count = 2;
            AttachTracker(t, object);
            Commit(m_pHint.get());
        } else {
            // A click without a move selects the topmost object at that point. This lets the user
            // switch from a selected object to one lying above it, and the document is not marked
            // as modified.
            AttachTracker(t, TopmostAt(p) ? TopmostAt(p) : object);
        }
    } else if (m_nMode == MODE_SELECT && m_nDragOp == DRAG_RUBBERBAND) {
        velk::Rect r = t.m_rect;
        r.right += 1;
        r.bottom += 1;
        EndTemporary();
        m_nDragOp = DRAG_NONE;
        std::vector<CVel*> hit;
        for (CVelkDoc::POSITION pos = doc->GetLastObjectPosition(); pos;) {
            CVel* o = doc->GetPrevObject(pos);
            if (o->IsInRect(r, false))
                hit.push_back(o);
        }
        // One object found becomes the single selection, several become a group, and none leaves
        // nothing selected, as the press had already dropped the old selection.
        if (hit.size() == 1) {
            AttachTracker(t, hit.front());
        } else if (hit.size() > 1) {
            doc->BroadcastHint(HINT_CLEAR_MULTISELECTION);
            for (CVel* o : hit)
                AttachTracker(*doc->AddSelectionTracker(), o);
            m_nMode = MODE_MULTISELECT;
        }
    } else if (m_nMode == MODE_MULTISELECT && m_nDragOp == DRAG_MOVE) {
        m_nDragOp = DRAG_NONE;
        if (tracker::HasMoved(t, p.x, p.y)) {
            // Copied because EndTemporary detaches the box before the hint is sent.
            velk::Rect moved = t.m_rect;
            for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
                CSelectionTracker* member = doc->GetNextTracker(pos);
                EndFeedback(*member);
                if (member->m_pObject)
                    member->m_pObject->SetBounds(member->m_rect.left, member->m_rect.top, member->m_rect.right,
                                                 member->m_rect.bottom);
            }
            m_pHint->rect2 = Grown(moved, 5);
            m_pHint->count = 2;
            EndTemporary();
            RefreshTrackers();
            Commit(m_pHint.get());
        } else {
            // A click on a group without a move gives the group up and selects the topmost object
            // under the pointer by itself.
            EndTemporary();
            ClearMultiSelection();
            if (CVel* top = TopmostAt(p))
                AttachTracker(t, top);
        }
    }
    m_nDragOp = DRAG_NONE;
}

// Going through RunCommand applies the usual conditions: a single selected object and no print in
// progress.
void CVelkView::OnLButtonDblClk() { RunCommand(32904); }

// Brings the trackers back into line with their objects' bounds. m_pTracker is left out during a
// drag, since attaching it again would reset the rectangle being dragged.
void CVelkView::RefreshTrackers()
{
    CVelkDoc* doc = GetLabelDocument();
    if (m_pTracker->m_pObject && m_nDragOp == DRAG_NONE)
        AttachTracker(*m_pTracker, m_pTracker->m_pObject);
    if (!doc)
        return;
    for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
        CSelectionTracker* t = doc->GetNextTracker(pos);
        if (t->m_pObject)
            AttachTracker(*t, t->m_pObject);
    }
}

// ---------------------------------------------------------------- Qt events

void CVelkView::mousePressEvent(QMouseEvent* event)
{
    const velk::Point p = PixelToDots(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(event->modifiers() & Qt::ShiftModifier, event->modifiers() & Qt::ControlModifier, p);
    else if (event->button() == Qt::RightButton)
        OnRButtonDown(p, event->globalPosition().toPoint());
    event->accept();
}

void CVelkView::mouseMoveEvent(QMouseEvent* event)
{
    const velk::Point p = PixelToDots(event->position().toPoint());
    // the button came up where this view never heard of it
    if (m_bCapture && !(event->buttons() & Qt::LeftButton))
        CancelDrag();
    // Without a drag each move renews the hit code and the cursor. During a drag both stay as the
    // press left them.
    if (!m_bCapture)
        OnSetCursor(p);
    OnMouseMove(p, event->globalPosition().toPoint());
    event->accept();
}

void CVelkView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(PixelToDots(event->position().toPoint()));
    event->accept();
}

// Qt sends this event in place of the second press, so OnLButtonDown does not run and no drag
// starts. The release that follows finds no capture and is ignored.
void CVelkView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // the second press of a double click runs Properties only
    if (event->button() == Qt::LeftButton)
        OnLButtonDblClk();
    event->accept();
}

// A hidden view can miss the button-up, so a running drag is given up here and the objects keep
// their bounds.
void CVelkView::hideEvent(QHideEvent* event)
{
    CancelDrag();
    QWidget::hideEvent(event);
}
