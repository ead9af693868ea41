/*
 * Shows a label document at a chosen zoom and keeps its selection frames and drag outlines on
 * screen. A zoom change or relayout ends in OnInitialUpdate, which resizes the widget and rebuilds
 * the mapping between label dots and pixels that painting, hit testing and the rulers share.
 * Painting has three layers: the content, the selection frames and the inverted outlines. During a
 * drag they can be kept as one picture, from which paints copy and in which FlushOutlines inverts
 * just the changed outlines. Trackers point at objects of the document, so those whose object is
 * gone are dropped before painting and hit testing.
 */
#include "editor/ui/VelkView.h"

#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "editor/ui/VelkMDIChildWnd.h"
#include "label/VelkDoc.h"
#include "output/DocPrint.h"
#include "platform/MessageService.h"
#include "platform/ui/QPainterCanvas.h"

#include <QComboBox>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace {

// Printer dots per screen pixel of the fixed zoom steps 32851..32856.
const float kZoomFactor[] = {1.0f, 4.0f, 2.0f, 1.5f, 1.0f, 0.8f, 0.5f};

// Colours (0x00BBGGRR).
constexpr velk::ColorRef kBackdrop = 0xA0FFFF;
constexpr velk::ColorRef kBackdropPrinterSettings = 0xFFFBB0;   // the job sends media, contrast or speed
constexpr velk::ColorRef kGreyPen = 0xC0C0C0;
constexpr velk::ColorRef kRedPen = 0x0000FF;
constexpr velk::ColorRef kYellowPen = 0x00FFFF;
constexpr velk::ColorRef kGridPen = 0xE0E0E0;
constexpr velk::ColorRef kBlack = 0x000000;
constexpr velk::ColorRef kWhite = 0xFFFFFF;

// Dots beside an object's rectangle that its drawing may reach.
constexpr int kObjectMargin = 64;

// The code counts on these ids following one another without gaps: command minus ID_ZOOM_REAL is
// the index both in kZoomFactor and in the zoom combo.
bool IsZoomCommand(unsigned command) { return command >= ID_ZOOM_REAL && command <= ID_ZOOM_200; }

// The zoom of the real-size step: a millimetre of label on a millimetre of
// screen, from the screen size the main frame recorded, in hundredths.
float RealSizeZoom(const CVelkDoc& doc)
{
    const CMainFrame* frame = theApp.m_pMainWnd;
    if (!frame || frame->m_screenWidthPx <= 0 || frame->m_screenWidthMm <= 0)
        return 1.0f;
    // A screen of 1920 pixels over 480 mm has 4 pixels per mm; at 8 dots per mm the zoom is then
    // 2.00 dots per pixel. Hundredths are cut off, not rounded.
    const float pixelsPerMm = static_cast<float>(frame->m_screenWidthPx) / static_cast<float>(frame->m_screenWidthMm);
    const float zoom = static_cast<float>(static_cast<int>(100.0f * doc.m_fDotsPerMmX / pixelsPerMm)) * 0.01f;
    // a screen finer than the printer still shows the label
    return zoom >= 0.01f ? zoom : 0.01f;
}

QRect ToQRect(const velk::Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

} // namespace

CVelkView::CVelkView(QWidget* parent)
    : QWidget(parent), m_pTracker(std::make_unique<CSelectionTracker>()), m_pHint(std::make_unique<CViewHint>())
{
    setObjectName(QStringLiteral("LabelView"));
    setFocusPolicy(Qt::StrongFocus);
    // Each paint covers the area it is asked for, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    TakeGridSettings();
}

CVelkView::~CVelkView()
{
    // The drag ends first, since the view's tracker may hold a temporary object while one runs.
    // The trackers of a multi-selection are kept by the document and would otherwise outlast the
    // view that made the selection.
    CancelDrag();
    if (m_nMode == MODE_MULTISELECT)
        if (CVelkDoc* doc = GetLabelDocument())
            doc->ClearSelectionTrackers();
}

CVelkDoc* CVelkView::GetLabelDocument() const { return dynamic_cast<CVelkDoc*>(GetDocument()); }

int CVelkView::ZoomPercent() const
{
    // in single precision: 0.8 gives 80 as the steps expect
    const float percent = 100.0f * m_fZoom;
    // The float nearest to 0.8 is slightly above it. In double precision the product would stay
    // above 80 and ceil would give 81; in single precision it rounds to 80 exactly.
    return static_cast<int>(std::ceil(percent));
}

void CVelkView::TakeGridSettings()
{
    // the grid snaps only where a dot is a pixel
    m_grid.SetEnabled(theApp.m_general.GrigliaAttiva != 0 && m_nMapMode == 1);
    m_grid.SetStep(theApp.m_general.GrigliaPasso);
    m_grid.SetOffset(0, 0);
}

velk::Rect CVelkView::LabelRect() const
{
    const CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return velk::Rect();
    const int top = doc->m_bRotate180 ? doc->m_nOffset : 0;
    // The right and bottom are one past the last dot: m_nMaxX = 799 gives 41..841, a width of 800.
    // On a label turned by 180 degrees the offset moves the rectangle down.
    return velk::Rect(41, 41 + top, 42 + doc->m_nMaxX, 42 + top + doc->m_nMaxY);
}

velk::Rect CVelkView::PaperRect() const
{
    const CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return velk::Rect();
    // The whole sheet, which the offset does not move, unlike LabelRect.
    return velk::Rect(41, 41, 41 + doc->m_nWidth, 41 + doc->m_nLength);
}

QRect CVelkView::PaperPixels() const
{
    const velk::Rect paper = PaperRect();
    const velk::Point a = m_mapping.ToDevice(paper.TopLeft()), b = m_mapping.ToDevice(paper.BottomRight());
    return QRect(a.x, a.y, b.x - a.x, b.y - a.y);
}

velk::Point CVelkView::PixelToDots(const QPoint& pixel) const
{
    return m_mapping.ToLogical(velk::Point{pixel.x(), pixel.y()});
}

QPoint CVelkView::DotsToPixel(velk::Point dots) const
{
    const velk::Point p = m_mapping.ToDevice(dots);
    return QPoint(p.x, p.y);
}

velk::Point CVelkView::ScreenPixel(velk::Point dots) const
{
    const QPoint p = mapToGlobal(DotsToPixel(dots));
    return velk::Point{p.x(), p.y()};
}

void CVelkView::ShowZoomInCombo() const
{
    if (!theApp.m_pMainWnd || !theApp.m_pMainWnd->LayoutBar())
        return;
    QComboBox* combo = theApp.m_pMainWnd->LayoutBar()->m_zoomCombo;
    // the frame would hand the choice back to the active view
    const QSignalBlocker block(combo);
    // The combo lists the zoom steps in the order of their ids, and HINT_ZOOM_COMBO turns the
    // index back into a command.
    combo->setCurrentIndex(static_cast<int>(m_nZoomCmd - ID_ZOOM_REAL));
}

bool CVelkView::SetZoom(unsigned command)
{
    // An unknown or unchanged command changes nothing but still counts as handled.
    if (!IsZoomCommand(command) || command == m_nZoomCmd)
        return true;
    m_nZoomCmd = command;
    ShowZoomInCombo();
    if (command == ID_ZOOM_REAL) {
        const CVelkDoc* doc = GetLabelDocument();
        m_fZoom = doc ? RealSizeZoom(*doc) : 1.0f;
    } else {
        m_fZoom = kZoomFactor[command - ID_ZOOM_REAL];
    }
    // Only the 100 % step gets mode 1, even when the real-size zoom also comes to 1.0. The grid
    // depends on this mode, so its settings are taken again next.
    m_nMapMode = command == ID_ZOOM_100 ? 1 : 8;
    TakeGridSettings();
    OnInitialUpdate();
    return true;
}

// Brings size, mapping, trackers and rulers in line with the document and the zoom. Call it after
// either has changed.
void CVelkView::OnInitialUpdate()
{
    // A kept picture was drawn with the old size and mapping.
    DropDragPicture();
    ++m_relayouts;
    CVelkDoc* doc = GetLabelDocument();
    QSize size(0, 0);
    if (doc) {
        // The real-size factor depends on the document's dots per mm and on the screen, so it is
        // worked out again at each relayout.
        if (m_nZoomCmd == ID_ZOOM_REAL)
            m_fZoom = RealSizeZoom(*doc);
        // At 2 dots per pixel a document of 800 x 400 dots makes a view of 400 x 200 pixels; at
        // 0.5 it makes 1600 x 800.
        const velk::Size extent = doc->m_sizeDoc;
        if (m_nMapMode == 1)
            size = QSize(extent.cx, extent.cy);
        else
            size = QSize(static_cast<int>(static_cast<float>(extent.cx) / m_fZoom),
                         static_cast<int>(static_cast<float>(extent.cy) / m_fZoom));
    }
    m_mapping = velk::ZoomMapping::ForZoom(m_fZoom, m_nMapMode == 1);
    DropGoneTrackers();
    // Without a document the size is 0 x 0; the widget is then kept at one pixel.
    setFixedSize(size.expandedTo(QSize(1, 1)));
    if (m_pFrame && doc)
        m_pFrame->SetRulerScale(doc->m_fDotsPerMmX, doc->m_fDotsPerMmY);
    // Called once the size, the mapping and the ruler scale agree.
    if (m_onLayout)
        m_onLayout();
    update();
}

// ---------------------------------------------------------------- selection

void CVelkView::Select(CVel* object)
{
    CVelkDoc* doc = GetLabelDocument();
    // An object that is not in this document counts as null, so the call then clears the
    // selection.
    if (object && (!doc || !doc->FindObject(object)))
        object = nullptr;
    if (m_nMode == MODE_MULTISELECT)
        ClearMultiSelection();
    // The old object's flag is cleared only when another one, or none, takes its place.
    if (CVel* old = m_pTracker->m_pObject; old && old != object)
        old->m_bSelected = 0;
    m_bSelectionTool = true;
    m_nMode = MODE_SELECT;
    if (object)
        AttachTracker(*m_pTracker, object);
    else
        DetachTracker(*m_pTracker);
}

CVel* CVelkView::Selected() const { return m_pTracker->m_pObject; }

int CVelkView::TrackerMode(const CSelectionTracker& t) const
{
    // The head of the document's selection list is the dominant object; ForEachTracker applies the
    // same rule by order.
    if (m_nMode == MODE_MULTISELECT && &t != m_pTracker.get()) {
        CVelkDoc* doc = GetLabelDocument();
        const bool dominant = doc && !doc->m_selection.IsEmpty() && doc->m_selection.GetHead() == &t;
        return dominant ? TRACK_DOMINANT : TRACK_MEMBER;
    }
    return m_nDragOp == DRAG_RUBBERBAND ? TRACK_NO_FRAME : TRACK_SINGLE;
}

void CVelkView::InvalidateDots(const velk::Rect& dots)
{
    update(ToQRect(m_mapping.ToDeviceBounds(dots)));
}

namespace {

// The one-pixel outline of a rectangle of dots, in pixels.
velk::Rect OutlinePixels(const velk::ZoomMapping& mapping, const velk::Rect& dots)
{
    // A rectangle being dragged can have its sides swapped, so it is normalized before mapping.
    // The corners are mapped to whole pixels, which keeps the outline one pixel thick at each
    // zoom.
    const velk::Point a = mapping.ToDevice(dots.Normalized().TopLeft());
    const velk::Point b = mapping.ToDevice(dots.Normalized().BottomRight());
    return velk::Rect(a.x, a.y, b.x, b.y);
}

// The cells of a grid of kCell x kCell pixels that any of the rectangles
// touches, as one region made at once (rows of cells, runs of cells in a
// row): a step's many thin bands merge in one pass. A region of more than
// kMostRuns rectangles costs the window system more than repainting their
// bounding box from the drag's picture: then the box.
constexpr int kCell = 16;
constexpr size_t kMostRuns = 32;
// The bands of a few outlines (a move or resize of one object) are
// repainted exactly.
constexpr size_t kMostExactBands = 16;

QRegion CellsOf(const std::vector<QRect>& rects, const QSize& area)
{
    // Rounded up so that a partly filled last cell counts: a width of 100 gives 7 columns.
    const int columns = (area.width() + kCell - 1) / kCell, rows = (area.height() + kCell - 1) / kCell;
    if (columns <= 0 || rows <= 0)
        return QRegion();
    std::vector<uint8_t> touched(static_cast<size_t>(columns) * rows, 0);
    const QRect bounds(QPoint(0, 0), area);
    for (const QRect& r : rects) {
        // Clipping to the area keeps the cell indexes within the table.
        const QRect in = r.intersected(bounds);
        if (in.isEmpty())
            continue;
        // A band over x 10..40 at y 5 marks cells 0, 1 and 2 of the first row, which later become
        // one run 48 pixels wide.
        for (int y = in.top() / kCell; y <= in.bottom() / kCell; ++y)
            for (int x = in.left() / kCell; x <= in.right() / kCell; ++x)
                touched[static_cast<size_t>(y) * columns + x] = 1;
    }
    std::vector<QRect> runs;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = &touched[static_cast<size_t>(y) * columns];
        for (int x = 0; x < columns;) {
            if (!row[x]) {
                ++x;
                continue;
            }
            const int from = x;
            while (x < columns && row[x])
                ++x;
            runs.emplace_back(from * kCell, y * kCell, (x - from) * kCell, kCell);
        }
    }
    QRegion region;
    if (runs.size() > kMostRuns) {
        QRect box;
        for (const QRect& r : runs)
            box |= r;
        region = QRegion(box);
    } else if (!runs.empty()) {
        // setRects needs rectangles that do not overlap, sorted from top to bottom and then from
        // left to right, with no two touching side by side. The row-by-row scan yields just that.
        region.setRects(runs.data(), static_cast<int>(runs.size()));
    }
    return region;
}

} // namespace

void CVelkView::InvalidateOutline(const velk::Rect& dots)
{
    // While m_bHoldOutlines is set, changes only collect here, so a step that moves many trackers
    // can end in one FlushOutlines.
    m_changedOutlines.push_back(dots);
    if (!m_bHoldOutlines)
        FlushOutlines();
}

// Brings the collected outline changes into the drag picture, if there is one, and asks for a
// repaint of the pixels concerned.
void CVelkView::FlushOutlines()
{
    if (m_changedOutlines.empty())
        return;
    // Inverting twice restores a pixel, so the same call removes an outline that has gone and adds
    // a new one. The picture therefore stays right only if each change is queued once and the
    // picture held the earlier outlines.
    if (HasDragPicture()) {
        QPainter painter(&m_dragPicture);
        // The picture is larger than the view by the phase, so view pixel (0, 0) lies at the
        // phase.
        painter.translate(m_dragPhase);
        velk::QPainterCanvas dc(painter);
        for (const velk::Rect& r : m_changedOutlines)
            tracker::InvertFocusRect(dc, OutlinePixels(m_mapping, r));
    }
    // the one-pixel bands that InvertFocusRect inverts
    std::vector<QRect> bands;
    bands.reserve(4 * m_changedOutlines.size());
    for (const velk::Rect& r : m_changedOutlines) {
        const velk::Rect px = OutlinePixels(m_mapping, r);
        if (px.right <= px.left || px.bottom <= px.top)
            continue;
        bands.emplace_back(px.left, px.top, px.Width(), 1);
        bands.emplace_back(px.left, px.bottom - 1, px.Width(), 1);
        bands.emplace_back(px.left, px.top, 1, px.Height());
        bands.emplace_back(px.right - 1, px.top, 1, px.Height());
    }
    m_changedOutlines.clear();
    // Each outline has four bands, so up to four outlines are repainted exactly and more of them
    // go through the cell grid.
    if (bands.size() <= kMostExactBands) {
        QRegion region;
        for (const QRect& b : bands)
            region += b;
        update(region);
    } else {
        update(CellsOf(bands, size()));
    }
}

void CVelkView::AttachTracker(CSelectionTracker& t, CVel* object)
{
    // The old frame is invalidated before Attach gives the tracker a new rectangle; afterwards its
    // place would no longer be known.
    if (t.m_bVisible)
        InvalidateDots(tracker::FrameBounds(t.m_rect));
    tracker::Attach(t, object);
    if (object)
        InvalidateDots(tracker::FrameBounds(t.m_rect));
}

void CVelkView::DetachTracker(CSelectionTracker& t)
{
    if (t.m_bVisible)
        InvalidateDots(tracker::FrameBounds(t.m_rect));
    // The outlines are queued while the tracker still lists them, so that they get inverted away.
    for (const velk::Rect& r : t.m_focusRects)
        InvalidateOutline(r);
    tracker::Detach(t);
}

void CVelkView::HideTracker(CSelectionTracker& t)
{
    if (t.m_bVisible)
        InvalidateDots(tracker::FrameBounds(t.m_rect));
    // The tracker keeps its object and rectangle; only the frame leaves the screen.
    t.m_bVisible = false;
}

namespace {

// The outlines that one of two lists has and the other not.
std::vector<velk::Rect> ChangedOutlines(const std::vector<velk::Rect>& before, const std::vector<velk::Rect>& after)
{
    // From A, B to B, C this returns A and C. B must be left out: it is already on the picture,
    // and inverting it again would erase it.
    std::vector<velk::Rect> changed;
    for (const velk::Rect& r : before)
        if (std::find(after.begin(), after.end(), r) == after.end())
            changed.push_back(r);
    for (const velk::Rect& r : after)
        if (std::find(before.begin(), before.end(), r) == before.end())
            changed.push_back(r);
    return changed;
}

} // namespace

void CVelkView::DrawTrackerFocus(CSelectionTracker& t, int mode)
{
    // DrawFocus replaces the outlines inside the tracker, so a copy is kept to find out which ones
    // changed.
    const std::vector<velk::Rect> before = t.m_focusRects;
    tracker::DrawFocus(t, mode);
    for (const velk::Rect& r : ChangedOutlines(before, t.m_focusRects))
        InvalidateOutline(r);
}

TrackerGuides CVelkView::Guides() const
{
    return m_pFrame ? TrackerGuides{m_pFrame->GetHorzGuides(), m_pFrame->GetVertGuides()} : TrackerGuides{};
}

void CVelkView::MoveTracker(CSelectionTracker& t, int x, int y, int mode, bool withGuides)
{
    const std::vector<velk::Rect> before = t.m_focusRects;
    const TrackerGuides guides = Guides();
    // m_rectLabel is the label rectangle stored by the last paint. Guides are passed only when the
    // caller wants them and there is a frame whose rulers hold them.
    tracker::MoveTo(t, x, y, m_rectLabel, mode, m_pFrame && withGuides ? &guides : nullptr);
    for (const velk::Rect& r : ChangedOutlines(before, t.m_focusRects))
        InvalidateOutline(r);
}

void CVelkView::ResizeTracker(CSelectionTracker& t, int x, int y, int handle, int mode, bool withGuides)
{
    const std::vector<velk::Rect> before = t.m_focusRects;
    const TrackerGuides guides = Guides();
    // Takes the same path as MoveTracker, with the handle telling which side or corner follows the
    // pointer.
    tracker::ResizeTo(t, x, y, handle, m_rectLabel, mode, m_pFrame && withGuides ? &guides : nullptr);
    for (const velk::Rect& r : ChangedOutlines(before, t.m_focusRects))
        InvalidateOutline(r);
}

CSelectionTracker* CVelkView::HitTestTrackers(velk::Point p, int& hit)
{
    // Hit testing must not reach a tracker whose object has already left the document.
    DropGoneTrackers();
    hit = HIT_NOTHING;
    CSelectionTracker* found = nullptr;
    ForEachTracker([&](CSelectionTracker& t, int) {
        // ForEachTracker cannot be stopped early, so the first hit is kept and the rest are passed
        // over. In a multi-selection the dominant tracker is asked first.
        if (found)
            return;
        if (const int h = tracker::HitTest(t, p); h != HIT_NOTHING) {
            hit = h;
            found = &t;
        }
    });
    return found;
}

void CVelkView::DropGoneTrackers()
{
    CVelkDoc* doc = GetLabelDocument();
    // While a drag runs the view's tracker may hold a temporary object of
    // its own (rubber band, new shape, group move).
    if (m_pTracker->m_pObject && m_nDragOp == DRAG_NONE && (!doc || !doc->FindObject(m_pTracker->m_pObject)))
        tracker::Detach(*m_pTracker);
    if (!doc)
        return;
    for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;) {
        // GetNextTracker moves pos on before the tracker is removed, so the walk can continue
        // after the removal.
        CSelectionTracker* t = doc->GetNextTracker(pos);
        if (t->m_pObject && !doc->FindObject(t->m_pObject))
            doc->RemoveSelectionTracker(t);
    }
    // A multi-selection that has lost its last member falls back to plain selection, in which the
    // view's own tracker is used.
    if (m_nMode == MODE_MULTISELECT && doc->m_selection.IsEmpty())
        m_nMode = MODE_SELECT;
}

void CVelkView::ClearMultiSelection()
{
    CVelkDoc* doc = GetLabelDocument();
    if (doc) {
        // Each tracker is detached first, so that its frame and outlines are repainted before the
        // document drops the list.
        for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;)
            DetachTracker(*doc->GetNextTracker(pos));
        doc->ClearSelectionTrackers();
    }
    m_nMode = MODE_SELECT;
}

// Visits the trackers that count in the present mode and gives each its drawing mode. Painting and
// hit testing both go through it, so they agree on which trackers exist.
void CVelkView::ForEachTracker(const std::function<void(CSelectionTracker&, int)>& f)
{
    switch (m_nMode) {
    // While inserting, the view's tracker counts only during the rubber band.
    case MODE_INSERT:
        if (m_pTracker->m_pObject && m_nDragOp == DRAG_RUBBERBAND)
            f(*m_pTracker, TRACK_NO_FRAME);
        break;
    case MODE_SELECT:
        if (m_pTracker->m_pObject)
            f(*m_pTracker, m_nDragOp == DRAG_RUBBERBAND ? TRACK_NO_FRAME : TRACK_SINGLE);
        break;
    case MODE_MULTISELECT:
        if (CVelkDoc* doc = GetLabelDocument()) {
            // True for the list's first tracker alone, which makes that one the dominant.
            bool first = true;
            for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos; first = false)
                f(*doc->GetNextTracker(pos), first ? TRACK_DOMINANT : TRACK_MEMBER);
        }
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- hints

bool CVelkView::OnDocumentHint(int code, void* object)
{
    // A busy view ignores hints altogether, yet reports them as handled.
    if (m_nMode == MODE_BUSY)
        return true;
    // A hint can mean changed content, which a kept picture would not show.
    DropDragPicture();
    switch (code) {
    case HINT_RELAYOUT:
        OnInitialUpdate();
        break;
    // Sent while the object still exists: the tracker must let go of its pointer now. A
    // multi-selection is cleared as a whole, whichever object goes.
    case HINT_OBJECT_DELETING:
        if (m_nMode == MODE_MULTISELECT)
            ClearMultiSelection();
        else if (m_nMode == MODE_SELECT && object && m_pTracker->m_pObject == static_cast<CVel*>(object))
            DetachTracker(*m_pTracker);
        break;
    case HINT_CLEAR_MULTISELECTION:
        if (m_nMode == MODE_MULTISELECT)
            ClearMultiSelection();
        break;
    case HINT_ZOOM_COMBO:
        if (theApp.m_pMainWnd && theApp.m_pMainWnd->LayoutBar()) {
            // The index is -1 when the combo has no choice, and the zoom then stays.
            const int index = theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->currentIndex();
            if (index >= 0)
                SetZoom(ID_ZOOM_REAL + static_cast<unsigned>(index));
        }
        break;
    case HINT_GRID_CHANGED:
        TakeGridSettings();
        update();
        repaint();
        break;
    default:
        break;
    }
    return true;
}

void CVelkView::OnUpdate(velk::View*, const CViewHint* hint)
{
    DropDragPicture();
    // No hint means that anything may have changed; otherwise only the one or two given rectangles
    // are repainted.
    if (!hint) {
        update();
        return;
    }
    InvalidateDots(hint->rect1);
    if (hint->count == 2)
        InvalidateDots(hint->rect2);
}

void CVelkView::UpdateAllViews(CVelkDoc& doc, velk::View* sender, const CViewHint* hint)
{
    for (velk::View* v : doc.Views())
        if (v != sender)
            if (auto* view = dynamic_cast<CVelkView*>(v))
                view->OnUpdate(sender, hint);
}

// ---------------------------------------------------------------- field drop

CVel* CVelkView::FindDropTarget(const velk::Point& dots) const
{
    // Outside the label rectangle nothing is a target, even if an object reaches beyond it.
    CVelkDoc* doc = GetLabelDocument();
    if (!doc || !LabelRect().Contains(dots))
        return nullptr;
    // from the top of the z-order down, over the objects that carry data
    for (CVelkDoc::POSITION pos = doc->GetLastObjectPosition(); pos;) {
        CVel* object = doc->GetPrevObject(pos);
        if (IsDataObjectType(object->GetType()) && object->HitTest(dots))
            return object;
    }
    return nullptr;
}

// Follows a field dragged over the view. Phase 0 only sets the cursor; phase 1 writes the file
// name and field number into the object under the pointer.
void CVelkView::TrackFieldDrop(QWidget*, int phase, int screenX, int screenY, unsigned cursorId,
                                const std::string& dataFile, int field)
{
    CVel* target = FindDropTarget(PixelToDots(mapFromGlobal(QPoint(screenX, screenY))));
    if (phase == 0) {
        // With no target the cursor becomes 113. Cursor 944 is accepted over any data object, 111
        // only over one that IsFileVariable; over others the cursor stays as it was.
        if (!target)
            theApp.SetToolCursor(113);
        else if (cursorId == 944 || (cursorId == 111 && target->IsFileVariable()))
            theApp.SetToolCursor(cursorId);
        return;
    }
    if (phase != 1 || !target || !target->IsFileVariable())
        return;
    CVelkDoc* doc = GetLabelDocument();
    // the job composer walks the objects while the port pumps messages
    if (IsDocumentPrinting(*doc)) {
        velk::MessageBoxId(IDS_LABEL_PROCESS_RUNNING, velk::MB_ICONWARNING);
        return;
    }
    // Tested before SetVariableSpec, so that an object which already was variable is not counted
    // twice.
    if (!target->IsVariable())
        ++doc->m_nVariableCount;
    target->SetVariableSpec(dataFile, field);
    doc->SetModifiedFlag(true);
    update();
}

// ---------------------------------------------------------------- painting

void CVelkView::PaintContent(QPainter& painter, velk::QPainterCanvas& dc, const QRect& clip)
{
    dc.FillRect(velk::Rect(0, 0, width(), height()), kWhite);
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return;

    // 1. The paper in unzoomed pixels, grown by one on every side; the label
    // rectangle; the offset line.
    const float f = m_fZoom;
    auto px = [f](int v) { return static_cast<int>(static_cast<float>(v) / f); };
    // At 2 dots per pixel a paper 800 dots wide runs from 20 - 1 = 19 to 420 + 1 = 421.
    const velk::Rect p(px(41) - 1, px(41) - 1, px(doc->m_nWidth + 41) + 1, px(doc->m_nLength + 41) + 1);
    // Stored for the tracker moves, which take their limits from the last paint.
    m_nTopOffset = doc->m_bRotate180 ? doc->m_nOffset : 0;
    m_rectLabel = LabelRect();
    // On a turned label the line lies above the printable part, otherwise below it.
    const int offsetY = doc->m_bRotate180 ? px(41 + m_nTopOffset) - 1 : px(doc->m_nMaxY + 42);

    // 3. The paper to the rulers, in screen pixels.
    PushRulerRect();

    // 4. The frames of the last paint are gone with it.
    ForEachTracker([&](CSelectionTracker& t, int mode) {
        // Only the painter is scaled, so the tracker functions can work in dots while the backdrop
        // is drawn in pixels.
        painter.save();
        if (!m_mapping.IsIdentity())
            painter.scale(m_mapping.Scale(), m_mapping.Scale());
        tracker::Hide(dc, t, mode, true, velk::Point{});
        painter.restore();
    });

    // 5, 6. Backdrop, shadow, face, offset line, grid, in pixels.
    const PrinterSettings& printer = theApp.m_printer;
    dc.SetPen(kGreyPen, 0, velk::PS_SOLID);
    const bool jobSettings = printer.CfgAbicarta || printer.CfgAbicontrasto || printer.CfgAbivelocita;
    dc.SetBrush(jobSettings ? kBackdropPrinterSettings : kBackdrop);
    dc.Rectangle(velk::Rect(p.left - 30, p.top - 40, p.right + 40, p.bottom + 400));

    // continuous paper has square corners, labels round ones
    const bool continuous = printer.CfgAbicarta ? printer.CfgTipocarta == 1 : doc->m_nMediaType == 1;
    auto paper = [&](const velk::Rect& r) {
        if (continuous)
            dc.Rectangle(r);
        else
            dc.RoundRect(r, 20, 20);
    };
    // Drawn before the paper, which then covers all but a strip at the right and bottom.
    velk::Rect shadow = p;
    shadow.Offset(10, 10);
    dc.SetBrush(kBlack);
    paper(shadow);
    dc.SetPen(kYellowPen, 0, velk::PS_SOLID);
    dc.SetBrush(kWhite);
    paper(p);

    if (doc->m_nOffset != 0) {
        dc.SetPen(kRedPen, 0, velk::PS_SOLID);
        dc.MoveTo(px(41) - 1, offsetY);
        dc.LineTo(px(doc->m_nMaxX + 42), offsetY);
    }

    if (m_nMapMode == 1 && theApp.m_general.GrigliaAttiva) {
        // a step below 1 is taken as 1; a huge one ends the loops at once
        const long long step = std::max(theApp.m_general.GrigliaPasso, 1);
        dc.SetPen(kGridPen, 1, velk::PS_SOLID);
        for (long long x = 40 + step; x < p.right; x += step) {
            dc.MoveTo(static_cast<int>(x), 41);
            dc.LineTo(static_cast<int>(x), p.bottom - 1);
        }
        for (long long y = 40 + step; y < p.bottom; y += step) {
            dc.MoveTo(41, static_cast<int>(y));
            dc.LineTo(p.right - 1, static_cast<int>(y));
        }
    }

    // 8, 9. The objects in view dots, bottom of the z-order first, then the
    // frames on top.
    painter.save();
    if (!m_mapping.IsIdentity())
        painter.scale(m_mapping.Scale(), m_mapping.Scale());
    const int zoomPercent = ZoomPercent();
    // what a partial repaint covers, in dots, with room for what objects
    // draw beside their rectangles (readable lines, thick pens)
    velk::Rect wanted;
    if (!clip.isNull()) {
        // The right and bottom of a QRect are its last pixels, not one past them; the extra dots
        // make up for that and for rounding.
        wanted = velk::Rect(m_mapping.ToLogical(clip.left()) - 1, m_mapping.ToLogical(clip.top()) - 1,
                            m_mapping.ToLogical(clip.right()) + 2, m_mapping.ToLogical(clip.bottom()) + 2);
        wanted.Inflate(kObjectMargin, kObjectMargin);
    }
    for (CVelkDoc::POSITION pos = doc->GetFirstObjectPosition(); pos;) {
        CVel* object = doc->GetNextObject(pos);
        if (!clip.isNull()) {
            // an empty rectangle (a line) counts by its edges
            const velk::Rect r = object->GetRect().Normalized();
            if (r.right < wanted.left || r.left > wanted.right || r.bottom < wanted.top || r.top > wanted.bottom)
                continue;
            // a region of scattered bands (a group drag): only what meets one of them
            if (m_pPaintRegion && m_pPaintRegion->rectCount() > 1) {
                // The bounding box of scattered bands can cover most of the label, so the object,
                // grown by the margin, is also tested against the bands themselves.
                velk::Rect grown = r;
                grown.Inflate(kObjectMargin, kObjectMargin);
                if (!m_pPaintRegion->intersects(ToQRect(m_mapping.ToDeviceBounds(grown))))
                    continue;
            }
        }
        // Saved around each object, so that a pen, brush or transform it sets does not carry over
        // to the next.
        dc.Save();
        object->Draw(dc, zoomPercent);
        if (m_bShowIndexes)
            object->DrawIndexTag(dc, object->GetRect());
        dc.Restore();
    }
    painter.restore();
}

void CVelkView::PaintFrames(QPainter& painter, velk::QPainterCanvas& dc, const QRect& clip)
{
    painter.save();
    if (!m_mapping.IsIdentity())
        painter.scale(m_mapping.Scale(), m_mapping.Scale());
    // True when a frame lies outside the area being painted and need not be drawn again. A null
    // clip means a full paint, where nothing is away.
    auto away = [&](const velk::Rect& r) {
        if (clip.isNull())
            return false;
        const QRect frame = ToQRect(m_mapping.ToDeviceBounds(tracker::FrameBounds(r)));
        return !frame.intersects(clip) || (m_pPaintRegion && !m_pPaintRegion->intersects(frame));
    };
    ForEachTracker([&](CSelectionTracker& t, int mode) {
        if (m_nDragOp == DRAG_NONE) {
            // a tracker being dragged keeps the rectangle of its outline
            if (t.m_focusRects.empty())
                tracker::Refresh(t);
            if (away(t.m_rect))
                tracker::Show(t);
            else
                tracker::Draw(dc, t, mode, ScreenPixel(velk::Point{t.m_rect.left - 5, t.m_rect.top - 5}));
            return;
        }
        // A drag moves its outlines only: the frames stay where the drag
        // began, around the objects.
        CSelectionTracker shown = t;
        tracker::Refresh(shown);
        // Set on the real tracker, not the copy: the functions that detach or hide it invalidate
        // the frame only if it is marked visible.
        t.m_bVisible = true;
        if (!away(shown.m_rect))
            tracker::Draw(dc, shown, mode, ScreenPixel(velk::Point{shown.m_rect.left - 5, shown.m_rect.top - 5}));
    });
    painter.restore();
}

void CVelkView::PaintOutlines(velk::QPainterCanvas& dc)
{
    // Drawn with an unscaled painter, so outlines stay one pixel thick. They come last, because
    // inverting needs the finished pixels below.
    auto outlines = [&](const CSelectionTracker& t) {
        for (const velk::Rect& r : t.m_focusRects)
            tracker::InvertFocusRect(dc, OutlinePixels(m_mapping, r));
    };
    outlines(*m_pTracker);
    if (CVelkDoc* doc = GetLabelDocument())
        for (CVelkDoc::TRACKER_POSITION pos = doc->GetFirstTrackerPosition(); pos;)
            outlines(*doc->GetNextTracker(pos));
}

QPoint CVelkView::PatternPhase() const
{
    // patterns repeat every 8 pixels from the window's corner
    const QPoint corner = mapTo(window(), QPoint(0, 0));
    // The remainder by 8: a corner at (45, 70) gives (5, 6).
    return QPoint(corner.x() & 7, corner.y() & 7);
}

bool CVelkView::HasDragPicture() const
{
    // A picture counts only during a drag and while size and phase still match. Scrolling can
    // change the phase, after which the dashes of the picture would no longer meet those on
    // screen.
    return !m_dragPicture.isNull() && m_nDragOp != DRAG_NONE &&
           m_dragPicture.size() == size() + QSize(m_dragPhase.x(), m_dragPhase.y()) && m_dragPhase == PatternPhase();
}

void CVelkView::KeepDragPicture()
{
    // A picture that still fits is kept, so this can be called repeatedly during a drag without
    // drawing everything again.
    if (HasDragPicture() || !GetLabelDocument() || m_nDragOp == DRAG_NONE)
        return;
    m_dragPhase = PatternPhase();
    // Made larger by the phase and painted shifted by it, so that patterns counted from the
    // image's corner fall as they do in the window.
    m_dragPicture = QImage(size() + QSize(m_dragPhase.x(), m_dragPhase.y()), QImage::Format_RGB32);
    QPainter painter(&m_dragPicture);
    painter.translate(m_dragPhase);
    velk::QPainterCanvas dc(painter);
    // The null clip draws everything: later paints may copy any part of the picture.
    PaintContent(painter, dc, QRect());
    PaintFrames(painter, dc, QRect());
    PaintOutlines(dc);
}

void CVelkView::DropDragPicture() { m_dragPicture = QImage(); }

void CVelkView::Paint(QPainter& painter, const QRect& clip)
{
    velk::QPainterCanvas dc(painter);
    CVelkDoc* doc = GetLabelDocument();
    if (!doc) {
        dc.FillRect(velk::Rect(0, 0, width(), height()), kWhite);
        return;
    }
    DropGoneTrackers();
    if (HasDragPicture()) {
        // These are normally set by PaintContent, which this path skips; the tracker moves and the
        // rulers still need them.
        m_nTopOffset = doc->m_bRotate180 ? doc->m_nOffset : 0;
        m_rectLabel = LabelRect();
        PushRulerRect();
        const QRect area = clip.isNull() ? rect() : clip.intersected(rect());
        // View pixel (100, 50) with phase (5, 6) is copied from picture pixel (105, 56).
        painter.drawImage(area.topLeft(), m_dragPicture, area.translated(m_dragPhase));
        return;
    }
    PaintContent(painter, dc, clip);
    PaintFrames(painter, dc, clip);
    PaintOutlines(dc);
}

void CVelkView::paintEvent(QPaintEvent* event)
{
    m_lastPaint = event->region();
    ++m_paintCount;
    for (const QRect& r : event->region())
        m_paintedPixels += static_cast<long long>(r.width()) * r.height();
    QPainter painter(this);
    // Lets the painting functions test the exact region, where the clip is only its bounding box.
    // The pointer belongs to the event, so it is cleared as soon as the paint is done.
    m_pPaintRegion = &event->region();
    Paint(painter, event->region().boundingRect());
    m_pPaintRegion = nullptr;
}

void CVelkView::PushRulerRect()
{
    if (!m_pFrame || !GetLabelDocument())
        return;
    const velk::Rect paper = PaperRect();
    // In screen pixels, because view and rulers are different widgets; each ruler maps the values
    // into its own coordinates.
    const velk::Point a = ScreenPixel(paper.TopLeft()), b = ScreenPixel(paper.BottomRight());
    m_pFrame->SetRulerLabelRect(velk::Rect(a.x, a.y, b.x, b.y), m_fZoom);
}

void CVelkView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // The scroll area scrolls by moving the view, which may not repaint the part already visible,
    // so the rulers are told here as well.
    PushRulerRect();
}

void CVelkView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // the zoom combo follows the active label window
    ShowZoomInCombo();
}
