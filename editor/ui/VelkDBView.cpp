/*
 * Lists the field names of a text database as numbered rows and lets one row at a time be dragged
 * out with the left button. Painting, hit testing and scroll ranges all derive from kRowHeight, so
 * they agree on where a row lies. A press stores the 1-based row in m_nDragRow, moves outside the
 * list report phase 0 to the main frame, and a release outside it reports phase 1 with the
 * database path and the row. The template at the end creates the document and this view, and
 * refuses to save.
 */
#include "editor/ui/VelkDBView.h"

#include "app/VelkApp.h"
#include "app/ui/MainFrame.h"
#include "editor/VelkDBDoc.h"
#include "platform/CFormat.h"
#include "platform/ui/QtText.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

CVelkDBView::CVelkDBView(CVelkDBDoc& doc)
{
    setObjectName(QStringLiteral("FieldList"));
    // the "System" font: the program's interface font
    viewport()->setFont(QApplication::font());
    doc.AddView(this);
    // Comes after AddView, because ScrollHeight takes the row count from the attached document.
    OnInitialUpdate();
}

// Null when no document is attached or it is of another class; callers test for that.
CVelkDBDoc* CVelkDBView::GetDBDocument() const { return dynamic_cast<CVelkDBDoc*>(GetDocument()); }

bool CVelkDBView::OnDocumentHint(int, void*)
{
    OnInitialUpdate();
    viewport()->update();
    return true;
}

// Height of all rows in pixels: 12 fields give 240, no document gives 0.
int CVelkDBView::ScrollHeight() const
{
    const CVelkDBDoc* doc = GetDBDocument();
    return doc ? static_cast<int>(doc->m_fieldNames.size()) * kRowHeight : 0;
}

void CVelkDBView::OnInitialUpdate()
{
    // scroll size 300 x 20 n
    const QSize page = viewport()->size();
    // The range is the part that does not fit: a viewport 200 wide scrolls 0..100, one of 300 or
    // more does not scroll.
    horizontalScrollBar()->setRange(0, std::max(0, kListWidth - page.width()));
    horizontalScrollBar()->setPageStep(page.width());
    verticalScrollBar()->setRange(0, std::max(0, ScrollHeight() - page.height()));
    verticalScrollBar()->setPageStep(page.height());
    verticalScrollBar()->setSingleStep(kRowHeight);
}

void CVelkDBView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    OnInitialUpdate();
}

std::vector<CVelkDBView::Item> CVelkDBView::Items() const
{
    std::vector<Item> items;
    if (const CVelkDBDoc* doc = GetDBDocument())
        for (size_t i = 0; i < doc->m_fieldNames.size(); ++i) {
            // The third field (i = 2) is written at y 43 and numbered 3.
            const int y = static_cast<int>(i) * kRowHeight + 3;
            items.push_back({QString::fromStdString(velk::FormatC("%3i - ", static_cast<int>(i) + 1)), QPoint(0, y)});
            items.push_back({velk::ToQString(doc->m_fieldNames[i]), QPoint(40, y)});
        }
    return items;
}

QRect CVelkDBView::NumberCell(int row)
{
    // QRect built from two points includes both corners, hence the -1: row 3 covers y 40..59 and x
    // 0..29.
    return QRect(QPoint(0, kRowHeight * (row - 1)), QPoint(kNumberWidth - 1, kRowHeight * row - 1));
}

QPoint CVelkDBView::ToView(const QPoint& p) const
{
    // Undoes the translate of paintEvent, so a hit and a drawn row use the same coordinates.
    return p + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void CVelkDBView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Base));
    // Set after the background fill, which must cover the viewport wherever the list is scrolled.
    painter.translate(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
    painter.setPen(palette().color(QPalette::Text));
    // The 17 pixels left below the 3-pixel gap, so the text ends with its row.
    const int rowText = kRowHeight - 3;
    for (const Item& item : Items())
        painter.drawText(QRect(item.at, QSize(kListWidth, rowText)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         item.text);
    // the separators under the numbers
    painter.setPen(QPen(palette().color(QPalette::Dark), 1));
    const int rows = ScrollHeight() / kRowHeight;
    for (int i = 0; i < rows; ++i)
        painter.drawLine(0, kRowHeight * i + kRowHeight, kNumberWidth, kRowHeight * i + kRowHeight);
    // the dragged row's number cell inverted
    if (m_nDragRow > 0) {
        // XOR with white inverts what is already there, so this has to follow the text and the
        // separators.
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.fillRect(NumberCell(m_nDragRow), Qt::white);
    }
}

bool CVelkDBView::InsideListWindow(const QPoint& globalPoint) const
{
    // Tests the whole widget, scroll bars and frame included, not just the viewport.
    return rect().contains(mapFromGlobal(globalPoint));
}

// Reports a drag to the main frame: phase 0 for a move, 1 for the release. Only phase 1 carries
// the path and the row; phase 0 sends an empty string and 0.
void CVelkDBView::Drop(int phase, const QPoint& globalPoint)
{
    CMainFrame* frame = theApp.m_pMainWnd;
    const CVelkDBDoc* doc = GetDBDocument();
    if (!frame || !doc)
        return;
    frame->DropDatabaseField(this, phase, globalPoint.x(), globalPoint.y(), 111,
                             phase == 1 ? doc->GetPathName() : std::string(), phase == 1 ? m_nDragRow : 0);
}

void CVelkDBView::mousePressEvent(QMouseEvent* event)
{
    // A second press during a drag is ignored, so the dragged row cannot change midway.
    if (event->button() != Qt::LeftButton || m_nDragRow > 0)
        return;
    // With three fields the height is 60, so y 58 still picks row 3 and y 59 is refused. An empty
    // list refuses every press.
    const QPoint p = ToView(event->position().toPoint());
    // the list's last pixel row starts no drag
    if (p.x() < 0 || p.y() < 0 || p.x() > kListWidth || p.y() >= ScrollHeight() - 1)
        return;
    // the press holds the mouse for the list until the release
    m_nDragRow = p.y() / kRowHeight + 1;
    viewport()->update();
    theApp.SetToolCursor(111);
}

void CVelkDBView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_nDragRow <= 0)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (InsideListWindow(global))
        theApp.SetToolCursor(111);
    else
        Drop(0, global);
}

void CVelkDBView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_nDragRow <= 0 || event->button() != Qt::LeftButton)
        return;
    const QPoint global = event->globalPosition().toPoint();
    if (!InsideListWindow(global))
        Drop(1, global);
    // Cleared only after Drop, which still reads the row. A release over the list just ends the
    // drag.
    m_nDragRow = 0;
    viewport()->update();
}

// ---------------------------------------------------------------- template

CDatabaseDocTemplate::CDatabaseDocTemplate() : CDocTemplate(4, ".txt", "Database") {}

std::unique_ptr<velk::Document> CDatabaseDocTemplate::CreateDocument() { return std::make_unique<CVelkDBDoc>(); }

bool CDatabaseDocTemplate::OnNewDocument(velk::Document&) { return true; }

bool CDatabaseDocTemplate::OnOpenDocument(velk::Document& doc, const std::string& path)
{
    auto* db = dynamic_cast<CVelkDBDoc*>(&doc);
    return db && db->OnOpenDocument(path);
}

bool CDatabaseDocTemplate::OnSaveDocument(velk::Document&, const std::string&) { return false; }

bool CDatabaseDocTemplate::SaveDocumentFile(velk::Document&, const std::string&)
{
    // a database has nothing to save (File Save is disabled for it)
    return false;
}

void CDatabaseDocTemplate::ReportOpenFailure(const std::string&)
{
    // the document has shown "Unable to open File"
}

QWidget* CDatabaseDocTemplate::CreateViewWindow(velk::Document& doc)
{
    auto* db = dynamic_cast<CVelkDBDoc*>(&doc);
    // A document of another class gets no window.
    return db ? new CVelkDBView(*db) : nullptr;
}

void InstallDatabaseDocTemplate()
{
    // Registers a function that makes the template, so no template object exists until that
    // function is called.
    SetDatabaseDocTemplateMaker([]() -> std::unique_ptr<CDocTemplate> { return std::make_unique<CDatabaseDocTemplate>(); });
}
