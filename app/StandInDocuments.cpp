/*
 * Provides label and text-database documents together with the windows that show them. A template
 * creates the document and then its view window; the views fetch their data through GetDocument
 * and refresh when a hint arrives. A label hint can change the zoom and resize the view, and the
 * rulers read zoom and position back from that view when they paint. Label files are neither read
 * nor written here, and database files are only read.
 */
#include "app/StandInDocuments.h"

#include "app/MainFrame.h"
#include "app/VelkApp.h"
#include "platform/QtText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <fstream>

namespace {

// Measured in label dots and added before zooming, in the view and the rulers alike, so that the
// zero mark meets the label's edge.
constexpr int kLabelOrigin = 40;   // the label is drawn from (40,40)

// Scale of zoom commands 32851..32856.
const double kZoomScale[] = {1.0, 0.25, 0.5, 0.75, 1.0, 1.5, 2.0};

// A ruler strip with a mark every millimetre and a longer one every 5 and 10.
class CRuler : public QWidget {
public:
    CRuler(Qt::Orientation o, CStandInLabelView* view) : m_orientation(o), m_view(view)
    {
        if (o == Qt::Horizontal)
            setFixedHeight(18);
        else
            setFixedWidth(18);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(255, 255, 225));
        auto* doc = m_view ? dynamic_cast<CStandInLabelDoc*>(m_view->GetDocument()) : nullptr;
        if (!doc)
            return;
        const bool h = m_orientation == Qt::Horizontal;
        // The table index is the command less 32850, so 32854 picks entry 4, which is 1.0.
        const double zoom = kZoomScale[(m_view->ZoomCommand() - 32850) % 7];
        const double dotsPerMm = h ? doc->m_fDotsPerMmX : doc->m_fDotsPerMmY;
        // Part millimetres are dropped: 816 dots at 8 per millimetre give 102, and 525 at 7.52
        // give 69.
        const int lengthMm = static_cast<int>((h ? doc->m_nWidth : doc->m_nLength) / dotsPerMm);
        // the view scrolls inside its area: follow its position
        const QPoint viewPos = m_view->mapTo(parentWidget(), QPoint(0, 0));
        // Both positions are relative to the child window that holds ruler and view; mapTo
        // requires such a common ancestor. Scrolling right by 100 pixels lowers the offset by 100,
        // and the marks move with the label.
        const int offset = h ? viewPos.x() - x() : viewPos.y() - y();
        p.setPen(Qt::black);
        QFont f = font();
        f.setPixelSize(9);
        p.setFont(f);
        for (int mm = 0; mm <= lengthMm; ++mm) {
            // At 8 dots per millimetre and zoom 0.5, the 10 mm mark falls at (40 + 80) * 0.5 = 60
            // pixels past the offset.
            const int pos = offset + static_cast<int>((kLabelOrigin + mm * dotsPerMm) * zoom);
            const int len = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
            if (h) {
                p.drawLine(pos, height() - len, pos, height());
                if (mm % 10 == 0)
                    p.drawText(pos + 2, 9, QString::number(mm));
            } else {
                p.drawLine(width() - len, pos, width(), pos);
                if (mm % 10 == 0)
                    p.drawText(1, pos + 10, QString::number(mm));
            }
        }
    }

private:
    Qt::Orientation m_orientation;
    CStandInLabelView* m_view;
};

} // namespace

bool CStandInLabelDoc::OnAppNotify(int)
{
    return UpdateAllViews(HINT_RELAYOUT, nullptr);
}

CStandInLabelView::CStandInLabelView(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("LabelView"));
    // paintEvent covers the whole widget itself, so no background fill is needed first.
    setAutoFillBackground(false);
}

double CStandInLabelView::Scale() const
{
    const int index = m_zoomCommand - 32850;
    if (index == 0) {
        // real size: the screen's pixels per millimetre over the label's dots
        auto* doc = dynamic_cast<CStandInLabelDoc*>(GetDocument());
        QScreen* s = screen();
        // The physical width is a real number of millimetres, so the division keeps its fraction:
        // 1920 pixels over 480 mm make 4 per millimetre, and at 8 dots per millimetre the scale is
        // 0.5.
        if (doc && s && s->physicalSize().width() > 0)
            return s->size().width() / s->physicalSize().width() / doc->m_fDotsPerMmX;
        return 1.0;
    }
    // There is no bounds check here; OnDocumentHint takes only combo positions 0 to 6.
    return kZoomScale[index];
}

void CStandInLabelView::Relayout()
{
    ++m_relayouts;
    auto* doc = dynamic_cast<CStandInLabelDoc*>(GetDocument());
    const int w = doc ? doc->m_nWidth : 0, h = doc ? doc->m_nLength : 0;
    const double s = Scale();
    // The margin counts on both sides, and one pixel is added after truncation: the default label
    // at scale 1.0 needs 897 by 606 pixels.
    setFixedSize(static_cast<int>((w + 2 * kLabelOrigin) * s) + 1, static_cast<int>((h + 2 * kLabelOrigin) * s) + 1);
    if (parentWidget())
        parentWidget()->update();
    update();
}

bool CStandInLabelView::OnDocumentHint(int code, void*)
{
    switch (code) {
    case HINT_RELAYOUT:
        Relayout();
        break;
    case HINT_OBJECT_DELETING:
    case HINT_CLEAR_MULTISELECTION:
        // an empty label has no selection frames
        break;
    case HINT_ZOOM_COMBO:
        if (theApp.m_pMainWnd && theApp.m_pMainWnd->LayoutBar()) {
            const int index = theApp.m_pMainWnd->LayoutBar()->m_zoomCombo->currentIndex();
            // A combo box without a selection reports -1, which is ignored, and an unchanged zoom
            // causes no new layout.
            if (index >= 0 && index < 7 && ID_ZOOM_FIRST + index != static_cast<unsigned>(m_zoomCommand)) {
                m_zoomCommand = static_cast<int>(ID_ZOOM_FIRST) + index;
                Relayout();
            }
        }
        break;
    case HINT_GRID_CHANGED:
        // The grid needs both the setting and zoom command 32854. The result is stored, so
        // painting follows the state at the last grid hint.
        m_gridSnap = theApp.m_general.GrigliaAttiva != 0 && m_zoomCommand == 32854;
        m_gridStep = theApp.m_general.GrigliaPasso;
        update();
        break;
    default:
        break;
    }
    return true;
}

void CStandInLabelView::TrackFieldDrop(QWidget*, int phase, int, int, unsigned, const std::string&, int)
{
    // no object lies under any point of an empty label
    if (phase == 0)
        theApp.SetToolCursor(113);
}

void CStandInLabelView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(160, 160, 160));
    auto* doc = dynamic_cast<CStandInLabelDoc*>(GetDocument());
    // Without a label document just the grey background is painted.
    if (!doc)
        return;
    const double s = Scale();
    const QRect label(static_cast<int>(kLabelOrigin * s), static_cast<int>(kLabelOrigin * s),
                      static_cast<int>(doc->m_nWidth * s), static_cast<int>(doc->m_nLength * s));
    // The shadow goes down before the label, which then covers all but a 3-pixel strip at the
    // right and bottom.
    p.fillRect(label.translated(3, 3), QColor(90, 90, 90));
    p.fillRect(label, Qt::white);
    p.setPen(Qt::black);
    // drawRect with a one-pixel pen reaches one pixel beyond the given width and height, so the
    // frame is shrunk to stay on the label.
    p.drawRect(label.adjusted(0, 0, -1, -1));
    // The step test also protects the loops, which would not end with a step of 0. Steps are in
    // label dots and scaled afterwards: a step of 20 on 816 dots gives 41 points a row, from 0 to
    // 800.
    if (m_gridSnap && m_gridStep > 1) {
        p.setPen(QColor(128, 128, 128));
        for (int y = 0; y < doc->m_nLength; y += m_gridStep)
            for (int x = 0; x < doc->m_nWidth; x += m_gridStep)
                p.drawPoint(label.left() + static_cast<int>(x * s), label.top() + static_cast<int>(y * s));
    }
}

CLabelChildWindow::CLabelChildWindow(velk::Document& doc)
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* area = new QScrollArea(this);
    area->setBackgroundRole(QPalette::Dark);
    m_view = new CStandInLabelView;
    // The view joins the document before the relayout hint below, because Relayout takes the label
    // size from GetDocument. With no document the view would shrink to its margins, 81 by 81
    // pixels at scale 1.0.
    doc.AddView(m_view);
    // The scroll area takes ownership of the view here.
    area->setWidget(m_view);
    auto* top = new CRuler(Qt::Horizontal, m_view);
    auto* left = new CRuler(Qt::Vertical, m_view);
    auto* corner = new QWidget(this);
    corner->setFixedSize(18, 18);
    layout->addWidget(corner, 0, 0);
    layout->addWidget(top, 0, 1);
    layout->addWidget(left, 1, 0);
    layout->addWidget(area, 1, 1);
    // The rulers lie outside the scroll area and do not move with it, so each repaints when its
    // own scroll bar changes. Passing the ruler as context ends the connection when the ruler is
    // destroyed.
    QObject::connect(area->horizontalScrollBar(), &QScrollBar::valueChanged, top, [top] { top->update(); });
    QObject::connect(area->verticalScrollBar(), &QScrollBar::valueChanged, left, [left] { left->update(); });
    m_view->OnDocumentHint(HINT_RELAYOUT, nullptr);
    resize(900, 620);
}

bool CStandInDBDoc::Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the earlier field names as they were.
    if (!in)
        return false;
    std::string line;
    std::getline(in, line);
    // Binary mode keeps the carriage return of a CR LF line end, which would otherwise stick to
    // the last field name.
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    m_fields.clear();
    size_t start = 0;
    // Each tab ends a name, and empty names are kept: "A", tab, "B", tab gives "A", "B" and "". An
    // empty first line gives one empty name.
    for (;;) {
        size_t tab = line.find('\t', start);
        m_fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return true;
}

CStandInDBView::CStandInDBView(velk::Document& doc)
{
    setObjectName(QStringLiteral("FieldList"));
    // Attached before Fill, which asks GetDocument for the names.
    doc.AddView(this);
    Fill();
}

void CStandInDBView::Fill()
{
    // Emptied first, since Fill runs again on each hint and would otherwise list the names twice.
    clear();
    if (auto* doc = dynamic_cast<CStandInDBDoc*>(GetDocument()))
        for (const std::string& f : doc->m_fields)
            addItem(velk::ToQString(f));
}

bool CStandInDBView::OnDocumentHint(int, void*)
{
    Fill();
    return true;
}

CLabelDocTemplate::CLabelDocTemplate() : CDocTemplate(3, ".vlk", "Velk", &theApp.m_labelDocuments) {}

std::unique_ptr<velk::Document> CLabelDocTemplate::CreateDocument() { return std::make_unique<CStandInLabelDoc>(); }

bool CLabelDocTemplate::OnNewDocument(velk::Document&) { return true; }

bool CLabelDocTemplate::OnOpenDocument(velk::Document&, const std::string&)
{
    // the stand-in reads no label files
    return false;
}

bool CLabelDocTemplate::OnSaveDocument(velk::Document&, const std::string&) { return false; }

QWidget* CLabelDocTemplate::CreateViewWindow(velk::Document& doc) { return new CLabelChildWindow(doc); }

CDatabaseDocTemplate::CDatabaseDocTemplate() : CDocTemplate(4, ".txt", "Database") {}

std::unique_ptr<velk::Document> CDatabaseDocTemplate::CreateDocument() { return std::make_unique<CStandInDBDoc>(); }

bool CDatabaseDocTemplate::OnNewDocument(velk::Document&) { return true; }

bool CDatabaseDocTemplate::OnOpenDocument(velk::Document& doc, const std::string& path)
{
    auto* db = dynamic_cast<CStandInDBDoc*>(&doc);
    // A document of another type fails the cast and is reported as not opened, without touching
    // the file.
    return db && db->Read(path);
}

bool CDatabaseDocTemplate::OnSaveDocument(velk::Document&, const std::string&) { return false; }

QWidget* CDatabaseDocTemplate::CreateViewWindow(velk::Document& doc) { return new CStandInDBView(doc); }
