// The view of a label document: it shows the label as it comes out of the
// printer (backdrop, paper, offset line, grid, the objects in print order)
// at one of the zoom steps with the selection frames on top, keeps the
// editor's state (tool, mode, drag, zoom, trackers, grid snap), and takes
// the hints of the document, the application and the main frame.
//
// View coordinates are printer dots: the label's first dot is (41, 41 + top
// offset) and the paper is drawn from (40, 40). Dots map to pixels through
// one ZoomMapping, for drawing, mouse points and repainted rectangles.
//
// Selection feedback is inverted (XOR) and drawn only inside paint events:
// the view keeps every tracker's frame and drag outlines, draws them on top
// of each paint, and a change repaints only what it covers (the frame's
// area, or the bands of the old and new outlines). While a drag runs the
// frames stay where it began and only its outlines change: its paints copy
// the picture of its first step, on which the outlines are inverted.
#pragma once

#include "app/ui/LabelWindows.h"
#include "editor/EditorModes.h"
#include "editor/GridSnap.h"
#include "editor/TrackerOps.h"
#include "editor/ViewHint.h"
#include "editor/ZoomMapping.h"
#include "platform/DocView.h"
#include "platform/Geometry.h"

#include <QImage>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class CVel;
class CVelkDoc;
class CVelkMDIChildWnd;
class CSelectionTracker;
class QPainter;
class QMenu;
namespace velk {
class QPainterCanvas;
}

// Zoom steps: command 32850 + index of the main frame's zoom combo.
enum LabelZoomCommand : unsigned {
    ID_ZOOM_REAL = 32850,    // the label at its printed size
    ID_ZOOM_25 = 32851,
    ID_ZOOM_50 = 32852,
    ID_ZOOM_75 = 32853,
    ID_ZOOM_100 = 32854,
    ID_ZOOM_150 = 32855,
    ID_ZOOM_200 = 32856,
};

class CVelkView : public QWidget, public velk::View, public IFieldDropTarget {
public:
    explicit CVelkView(QWidget* parent = nullptr);
    ~CVelkView() override;

    CVelkDoc* GetLabelDocument() const;
    // The label window whose rulers show the paper and hold the guides.
    void SetFrame(CVelkMDIChildWnd* frame) { m_pFrame = frame; }

    // Does nothing in MODE_BUSY. 114 lays the label out again and
    // repaints; 119 drops the selection of the object about to be deleted
    // (in a multi-selection every selection); 121 ends a multi-selection;
    // 127 takes the main frame's zoom choice; 130 takes the grid settings.
    // Always true.
    bool OnDocumentHint(int code, void* object) override;
    // Repaints the hint's rectangles, or everything without a hint.
    void OnUpdate(velk::View* sender, const CViewHint* hint);
    // OnUpdate of every label view of the document but the sender.
    static void UpdateAllViews(CVelkDoc& doc, velk::View* sender, const CViewHint* hint);

    // A database field dragged over the label (phase 0) or dropped on it
    // (phase 1).
    void TrackFieldDrop(QWidget* source, int phase, int screenX, int screenY, unsigned cursorId,
                        const std::string& dataFile, int field) override;

    // Applies a zoom step (32850..32856; others are ignored) and shows it in
    // the main frame's zoom combo.
    bool SetZoom(unsigned command);
    // Whether a zoom command's menu item is checked (the current step).
    bool IsZoomChecked(unsigned command) const { return command == m_nZoomCmd; }
    int ZoomCommand() const { return static_cast<int>(m_nZoomCmd); }
    // Printer dots per screen pixel.
    float Zoom() const { return m_fZoom; }
    // What the objects draw with: 100 x zoom, rounded up.
    int ZoomPercent() const;
    const velk::ZoomMapping& Mapping() const { return m_mapping; }
    bool GridSnap() const { return m_grid.IsEnabled(); }
    int GridStep() const { return m_grid.Step(); }
    int RelayoutCount() const { return m_relayouts; }

    // The area objects may occupy, in view dots (right and bottom exclusive).
    velk::Rect LabelRect() const;
    // The paper, (41, 41) to (41 + width, 41 + length), in view dots; and in
    // pixels of this widget.
    velk::Rect PaperRect() const;
    QRect PaperPixels() const;
    // A pixel of this widget in view dots, and back.
    velk::Point PixelToDots(const QPoint& pixel) const;
    QPoint DotsToPixel(velk::Point dots) const;

    // One selected object with the selection tool on (none: nothing
    // selected), its frame held by the view's tracker.
    void Select(CVel* object);
    CVel* Selected() const;

    // ---- trackers: every change repaints what it covers ----
    // The draw mode of a tracker by the view's state (paint steps 4 and 9).
    int TrackerMode(const CSelectionTracker& t) const;
    void AttachTracker(CSelectionTracker& t, CVel* object);
    void DetachTracker(CSelectionTracker& t);
    void HideTracker(CSelectionTracker& t);
    // The drag outline shown or hidden; the moves and resizes of a drag,
    // with the label window's guides.
    void DrawTrackerFocus(CSelectionTracker& t, int mode);
    void MoveTracker(CSelectionTracker& t, int x, int y, int mode, bool guides = true);
    void ResizeTracker(CSelectionTracker& t, int x, int y, int handle, int mode, bool guides = true);
    // The first shown tracker whose frame p hits (the view's in a single
    // selection, the document's in a multi-selection), with the hit code;
    // trackers of deleted objects are dropped first.
    CSelectionTracker* HitTestTrackers(velk::Point p, int& hit);
    // Drops the trackers whose object the document no longer holds (undo,
    // redo and reload free objects without hint 119).
    void DropGoneTrackers();
    TrackerGuides Guides() const;

    // Paints the view onto a painter whose origin is the view's; with a
    // clip (pixels) the objects well away from it are passed over.
    void Paint(QPainter& painter, const QRect& clip = QRect());

    // What the paints painted: the region of the last one, the number of
    // paints and their pixels in all.
    const QRegion& LastPaintRegion() const { return m_lastPaint; }
    int PaintCount() const { return m_paintCount; }
    long long PaintedPixels() const { return m_paintedPixels; }

    // ---- mouse editing (view dots; the handlers snap to the grid) ----
    // The hit code of a point and the cursor it shows.
    void OnSetCursor(velk::Point p);
    void OnLButtonDown(bool shift, bool ctrl, velk::Point p);
    // global: the pointer in screen pixels (autoscroll).
    void OnMouseMove(velk::Point p, const QPoint& global);
    void OnLButtonUp(velk::Point p);
    void OnLButtonDblClk();
    // Opens context menu 134 or 135 at the screen point (MODE_SELECT only).
    void OnRButtonDown(velk::Point p, const QPoint& global);
    // A drag whose button-up never came: its temporary objects are deleted,
    // the document stays as it was.
    void CancelDrag();
    bool HasCapture() const { return m_bCapture; }
    // The context menu opened last (134, 135; 0 none) and the menu itself.
    int m_nLastContextMenu = 0;
    QMenu* m_pContextMenu = nullptr;

    // ---- editing commands ----
    // Whether a command of the view may run now, and its check mark.
    bool IsCommandEnabled(unsigned id) const;
    bool IsCommandChecked(unsigned id) const;
    // Runs a command when it is enabled; false otherwise.
    bool RunCommand(unsigned id);
    void OnSelectionTool();
    void OnShowIndexes();
    void OnObjectToFront() { MoveInZOrder(true); }
    void OnObjectToBack() { MoveInZOrder(false); }
    void OnEditDelete();
    void OnEditSelectAll();
    void OnEditUndo();
    void OnEditRedo();
    void OnAlign(unsigned id);
    void OnCentreOnDominant(unsigned id) { OnAlign(id); }
    void OnSpaceEvenly(unsigned id);
    void OnCentreInLabel(unsigned id);
    void OnSameSize(unsigned id);
    void OnNextObject() { WalkObjects(true); }
    void OnPrevObject() { WalkObjects(false); }
    void OnEditProperties();
    // Drops every selection of the view (single or multiple), back to
    // MODE_SELECT unless inserting.
    void DropSelection();

    // Called after every relayout (the window's rulers follow).
    std::function<void()> m_onLayout;

    // ---- the editor's state, read by the mouse, the commands and the clipboard ----
    unsigned m_nTool = 32773;                   // insertion tool (printer-font text)
    velk::Rect m_rectLabel;                     // the area objects may occupy, every paint
    int m_nTopOffset = 0;                       // the label offset when it lies at the top
    int m_nHit = HIT_OUTSIDE_LABEL;             // result of the last hit test
    bool m_bSelectionTool = false;
    std::unique_ptr<CSelectionTracker> m_pTracker;   // the single selection
    int m_nDragOp = DRAG_NONE;
    int m_nMode = MODE_INSERT;
    float m_fZoom = 1.0f;                       // printer dots per pixel
    int m_nMapMode = 1;                         // 1 (text) at 100 %, 8 (anisotropic) otherwise
    unsigned m_nZoomCmd = ID_ZOOM_100;
    bool m_bShowIndexes = false;
    std::unique_ptr<CViewHint> m_pHint;
    CGridSnap m_grid;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab walk the objects instead of the focus chain.
    bool focusNextPrevChild(bool next) override;
    void hideEvent(QHideEvent* event) override;
    // Scrolling moves the view: the rulers follow at once.
    void moveEvent(QMoveEvent* event) override;

private:
    // The paper in screen pixels to the label window's rulers.
    void PushRulerRect();
    void OnInitialUpdate();
    void ShowZoomInCombo() const;
    void TakeGridSettings();
    CVel* FindDropTarget(const velk::Point& dots) const;
    // Ends a multi-selection: every frame removed, the document's trackers
    // freed, back to MODE_SELECT.
    void ClearMultiSelection();
    // Repaints dots, or the bands of an outline. Changed outlines are
    // repainted together, as one region, when FlushOutlines runs: at once,
    // or at the end of a mouse step (m_bHoldOutlines).
    void InvalidateDots(const velk::Rect& dots);
    void InvalidateOutline(const velk::Rect& dots);
    void FlushOutlines();
    // Each tracker shown by the view, with its draw mode.
    void ForEachTracker(const std::function<void(CSelectionTracker&, int)>& f);
    velk::Point ScreenPixel(velk::Point dots) const;

    // Everything but the frames and outlines (paint steps 1 to 8).
    void PaintContent(QPainter& painter, velk::QPainterCanvas& dc, const QRect& clip);
    // The frames (step 9; during a drag where it began) and the drag
    // outlines. Frames away from the clip are not drawn.
    void PaintFrames(QPainter& painter, velk::QPainterCanvas& dc, const QRect& clip);
    void PaintOutlines(velk::QPainterCanvas& dc);
    // While a drag runs the view shows the picture of its first step with
    // the drag's outlines inverted on it: a step inverts the outlines it
    // changes there and repaints them from it.
    void KeepDragPicture();
    void DropDragPicture();
    bool HasDragPicture() const;
    // Where the picture's pixel (0, 0) lies on the window's pattern grid,
    // so that patterns inverted on it line up as on the window.
    QPoint PatternPhase() const;
    QImage m_dragPicture;
    QPoint m_dragPhase;
    bool m_bHoldOutlines = false;
    std::vector<velk::Rect> m_changedOutlines;   // view dots

    void MoveInZOrder(bool toFront);
    // Every selected object but the dominant one placed by its rectangle
    // and the dominant's; then one undo step.
    void FollowDominant(const std::function<velk::Rect(const velk::Rect& dominant, CVel& object)>& place);
    // Tab (forward) and Shift+Tab.
    void WalkObjects(bool forward);

public:
    // Panes 1 to 4 of the status bar show the selection: the selected
    // object's or the group's rectangle; blank without a selection.
    void ShowSelectionInStatusBar();

private:
    // mouse editing helpers
    void TakeLabelRect();
    CVel* TopmostAt(velk::Point p) const;
    void StartMove(velk::Point p);
    void StartRubberBand(velk::Point p);
    void ShowStatus(int x, int y, int w, int h);
    void ShowStatus(const velk::Rect& r) { ShowStatus(r.left, r.top, r.Width(), r.Height()); }
    void RulerSpan(const velk::Rect& r);
    void RulerCursor(velk::Point p);
    bool Autoscroll(const QPoint& global);
    // Hides a tracker's drag outlines (the drag is over).
    void EndFeedback(CSelectionTracker& t);
    void EndTemporary();
    void Commit(const CViewHint* hint);
    void RefreshTrackers();
    // Message 123 and true while a job prints the document.
    bool RefusedWhilePrinting() const;
    velk::Rect SelectionUnion();

    bool m_bCapture = false;
    velk::Point m_ptStart;
    velk::Point m_ptCurrent;
    std::unique_ptr<CVel> m_pDragObject;   // rubber-band box, new-shape twin or group box
    std::unique_ptr<CVel> m_pNewShape;     // the shape being dragged out

    velk::ZoomMapping m_mapping;
    CVelkMDIChildWnd* m_pFrame = nullptr;
    int m_relayouts = 0;
    QRegion m_lastPaint;
    const QRegion* m_pPaintRegion = nullptr;   // the region of the paint event being painted
    int m_paintCount = 0;
    long long m_paintedPixels = 0;
};
