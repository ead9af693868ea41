#include "editor/ui/VelkView.h"

#include "app/ui/MainFrame.h"
#include "app/VelkApp.h"
#include "label/VelkDoc.h"
#include "platform/ui/QPainterCanvas.h"

#include <QComboBox>
#include <QPainter>
#include <QSignalBlocker>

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

bool IsZoomCommand(unsigned command) { return command >= ID_ZOOM_REAL && command <= ID_ZOOM_200; }

// The zoom of the real-size step: a millimetre of label on a millimetre of
// screen, from the screen size the main frame recorded, in hundredths.
float RealSizeZoom(const CVelkDoc& doc)
{
    const CMainFrame* frame = theApp.m_pMainWnd;
    if (!frame || frame->m_screenWidthPx <= 0 || frame->m_screenWidthMm <= 0)
        return 1.0f;
    const float pixelsPerMm = static_cast<float>(frame->m_screenWidthPx) / static_cast<float>(frame->m_screenWidthMm);
    const float zoom = static_cast<float>(static_cast<int>(100.0f * doc.m_fDotsPerMmX / pixelsPerMm)) * 0.01f;
    // a screen finer than the printer still shows the label
    return zoom >= 0.01f ? zoom : 0.01f;
}

} // namespace

CVelkView::CVelkView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LabelView"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_gridSnap = theApp.m_general.GrigliaAttiva != 0;
    m_gridStep = theApp.m_general.GrigliaPasso;
}

CVelkView::~CVelkView() = default;

CVelkDoc* CVelkView::GetLabelDocument() const { return dynamic_cast<CVelkDoc*>(GetDocument()); }

int CVelkView::ZoomPercent() const
{
    // in single precision: 0.8 gives 80 as the steps expect
    const float percent = 100.0f * m_fZoom;
    return static_cast<int>(std::ceil(percent));
}

velk::Rect CVelkView::LabelRect() const
{
    const CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return velk::Rect();
    const int top = doc->m_bRotate180 ? doc->m_nOffset : 0;
    return velk::Rect(41, 41 + top, 42 + doc->m_nMaxX, 42 + top + doc->m_nMaxY);
}

velk::Rect CVelkView::PaperRect() const
{
    const CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return velk::Rect();
    return velk::Rect(41, 41, 41 + doc->m_nWidth, 41 + doc->m_nLength);
}

QRect CVelkView::PaperPixels() const
{
    const velk::Rect paper = PaperRect();
    const float f = m_fZoom;
    auto px = [f](int v) { return static_cast<int>(static_cast<float>(v) / f); };
    const int left = px(paper.left), top = px(paper.top);
    return QRect(left, top, px(paper.right) - left, px(paper.bottom) - top);
}

velk::Point CVelkView::PixelToDots(const QPoint& pixel) const
{
    if (m_nZoomCmd == ID_ZOOM_100)
        return velk::Point{pixel.x(), pixel.y()};
    // as a zoomed drawing surface maps: window extent trunc(f x 1000) over 1000
    const long long extent = static_cast<long long>(m_fZoom * 1000.0f);
    return velk::Point{static_cast<int>(pixel.x() * extent / 1000), static_cast<int>(pixel.y() * extent / 1000)};
}

void CVelkView::ShowZoomInCombo() const
{
    if (!theApp.m_pMainWnd || !theApp.m_pMainWnd->LayoutBar())
        return;
    QComboBox* combo = theApp.m_pMainWnd->LayoutBar()->m_zoomCombo;
    // the frame would hand the choice back to the active view
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(static_cast<int>(m_nZoomCmd - ID_ZOOM_REAL));
}

void CVelkView::SetZoom(unsigned command)
{
    if (!IsZoomCommand(command) || command == m_nZoomCmd)
        return;
    m_nZoomCmd = command;
    ShowZoomInCombo();
    if (command == ID_ZOOM_REAL) {
        const CVelkDoc* doc = GetLabelDocument();
        m_fZoom = doc ? RealSizeZoom(*doc) : 1.0f;
    } else {
        m_fZoom = kZoomFactor[command - ID_ZOOM_REAL];
    }
    // the grid snaps only where a dot is a pixel
    m_gridSnap = command == ID_ZOOM_100 && theApp.m_general.GrigliaAttiva != 0;
    if (m_gridSnap)
        m_gridStep = theApp.m_general.GrigliaPasso;
    OnInitialUpdate();
}

void CVelkView::OnInitialUpdate()
{
    ++m_relayouts;
    CVelkDoc* doc = GetLabelDocument();
    QSize size(0, 0);
    if (doc) {
        if (m_nZoomCmd == ID_ZOOM_REAL)
            m_fZoom = RealSizeZoom(*doc);
        const velk::Size extent = doc->m_sizeDoc;
        if (m_nZoomCmd == ID_ZOOM_100)
            size = QSize(extent.cx, extent.cy);
        else
            size = QSize(static_cast<int>(static_cast<float>(extent.cx) / m_fZoom),
                         static_cast<int>(static_cast<float>(extent.cy) / m_fZoom));
        // a selection whose object has gone (an undo step) is dropped
        if (m_pSelected && !doc->FindObject(m_pSelected))
            m_pSelected = nullptr;
    } else {
        m_pSelected = nullptr;
    }
    setFixedSize(size.expandedTo(QSize(1, 1)));
    if (m_onLayout)
        m_onLayout();
    update();
}

void CVelkView::Select(CVel* object)
{
    CVelkDoc* doc = GetLabelDocument();
    if (object && (!doc || !doc->FindObject(object)))
        object = nullptr;
    if (m_pSelected && m_pSelected != object)
        m_pSelected->m_bSelected = 0;
    m_pSelected = object;
    update();
}

bool CVelkView::OnDocumentHint(int code, void* object)
{
    switch (code) {
    case HINT_RELAYOUT:
        OnInitialUpdate();
        break;
    case HINT_OBJECT_DELETING:
        if (object && m_pSelected == static_cast<CVel*>(object)) {
            m_pSelected = nullptr;
            update();
        }
        break;
    case HINT_ZOOM_COMBO:
        if (theApp.m_pMainWnd && theApp.m_pMainWnd->LayoutBar()) {
            const int index = theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->currentIndex();
            if (index >= 0)
                SetZoom(ID_ZOOM_REAL + static_cast<unsigned>(index));
        }
        break;
    case HINT_GRID_CHANGED:
        m_gridSnap = theApp.m_general.GrigliaAttiva != 0 && m_nZoomCmd == ID_ZOOM_100;
        m_gridStep = theApp.m_general.GrigliaPasso;
        repaint();
        break;
    default:
        break;
    }
    return true;
}

CVel* CVelkView::FindDropTarget(const velk::Point& dots) const
{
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

void CVelkView::TrackFieldDrop(QWidget*, int phase, int screenX, int screenY, unsigned cursorId,
                                const std::string& dataFile, int field)
{
    CVel* target = FindDropTarget(PixelToDots(mapFromGlobal(QPoint(screenX, screenY))));
    if (phase == 0) {
        if (!target)
            theApp.SetToolCursor(113);
        else if (cursorId == 944 || (cursorId == 111 && target->IsFileVariable()))
            theApp.SetToolCursor(cursorId);
        return;
    }
    if (phase != 1 || !target || !target->IsFileVariable())
        return;
    CVelkDoc* doc = GetLabelDocument();
    if (!target->IsVariable())
        ++doc->m_nVariableCount;
    target->SetVariableSpec(dataFile, field);
    doc->SetModifiedFlag(true);
    update();
}

void CVelkView::Paint(QPainter& painter)
{
    velk::QPainterCanvas dc(painter);
    dc.FillRect(velk::Rect(0, 0, width(), height()), kWhite);
    CVelkDoc* doc = GetLabelDocument();
    if (!doc)
        return;

    // The paper in pixels, grown by one on every side.
    const float f = m_fZoom;
    auto px = [f](int v) { return static_cast<int>(static_cast<float>(v) / f); };
    const velk::Rect p(px(41) - 1, px(41) - 1, px(doc->m_nWidth + 41) + 1, px(doc->m_nLength + 41) + 1);
    const int topOffset = doc->m_bRotate180 ? doc->m_nOffset : 0;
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
    velk::Rect shadow = p;
    shadow.Offset(10, 10);
    dc.SetBrush(kBlack);
    paper(shadow);
    dc.SetPen(kYellowPen, 0, velk::PS_SOLID);
    dc.SetBrush(kWhite);
    paper(p);

    if (doc->m_nOffset != 0) {
        const int y = doc->m_bRotate180 ? px(41 + topOffset) - 1 : px(doc->m_nMaxY + 42);
        dc.SetPen(kRedPen, 0, velk::PS_SOLID);
        dc.MoveTo(px(41) - 1, y);
        dc.LineTo(px(doc->m_nMaxX + 42), y);
    }

    const int step = theApp.m_general.GrigliaPasso;
    if (m_nZoomCmd == ID_ZOOM_100 && theApp.m_general.GrigliaAttiva && step > 0) {
        dc.SetPen(kGridPen, 1, velk::PS_SOLID);
        for (int x = 40 + step; x < p.right; x += step) {
            dc.MoveTo(x, 41);
            dc.LineTo(x, p.bottom - 1);
        }
        for (int y = 40 + step; y < p.bottom; y += step) {
            dc.MoveTo(41, y);
            dc.LineTo(p.right - 1, y);
        }
    }

    // The objects in view dots, bottom of the z-order first.
    painter.save();
    if (m_nZoomCmd != ID_ZOOM_100)
        painter.scale(1.0 / f, 1.0 / f);
    const int zoomPercent = ZoomPercent();
    for (CVelkDoc::POSITION pos = doc->GetFirstObjectPosition(); pos;) {
        CVel* object = doc->GetNextObject(pos);
        dc.Save();
        object->Draw(dc, zoomPercent);
        dc.Restore();
    }
    if (m_pSelected && doc->FindObject(m_pSelected))
        m_pSelected->DrawSelectionFrame(dc, true);
    painter.restore();
}

void CVelkView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter);
}

void CVelkView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // the zoom combo follows the active label window
    ShowZoomInCombo();
}
