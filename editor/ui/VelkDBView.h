// The field list of a text database (CVelkDBDoc): one numbered row per
// field, 20 pixels high, 300 wide. A field is dragged from the list by its
// row; over a label window the label view shows whether the object under
// the pointer takes it, and the drop gives that object the database and the
// field number (CMainFrame::DropDatabaseField, CVelkView::TrackFieldDrop).
#pragma once

#include "app/ui/DocTemplate.h"
#include "platform/DocView.h"

#include <QAbstractScrollArea>
#include <QPoint>
#include <QString>

#include <vector>

class CVelkDBDoc;

class CVelkDBView : public QAbstractScrollArea, public velk::View {
public:
    explicit CVelkDBView(CVelkDBDoc& doc);
    CVelkDBDoc* GetDBDocument() const;
    bool OnDocumentHint(int code, void* object) override;

    static constexpr int kRowHeight = 20;
    static constexpr int kListWidth = 300;
    static constexpr int kNumberWidth = 30;

    // What OnDraw writes, in view coordinates: the number "%3i - " at
    // (0, 20i + 3) and the name at (40, 20i + 3) for every field i.
    struct Item {
        QString text;
        QPoint at;
    };
    std::vector<Item> Items() const;
    // The number cell of a row (1-based), in view coordinates.
    static QRect NumberCell(int row);
    // The view point of a viewport point (the scroll position added).
    QPoint ToView(const QPoint& viewportPoint) const;

    int m_nDragRow = 0;     // the row being dragged, 0 none

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnInitialUpdate();
    int ScrollHeight() const;
    bool InsideListWindow(const QPoint& globalPoint) const;
    void Drop(int phase, const QPoint& globalPoint);
};

// Text databases (".txt", resource 4): a CVelkDBDoc in a plain child window
// showing its CVelkDBView. The document shows its own open failure (message
// 32) and opens no window; it is never saved.
class CDatabaseDocTemplate : public CDocTemplate {
public:
    CDatabaseDocTemplate();
    std::unique_ptr<velk::Document> CreateDocument() override;
    bool OnNewDocument(velk::Document& doc) override;
    bool OnOpenDocument(velk::Document& doc, const std::string& path) override;
    bool OnSaveDocument(velk::Document& doc, const std::string& path) override;
    QWidget* CreateViewWindow(velk::Document& doc) override;

protected:
    bool SaveDocumentFile(velk::Document& doc, const std::string& path) override;
    void ReportOpenFailure(const std::string& path) override;
};

// Makes CDatabaseDocTemplate the start-up's text-database template
// (SetDatabaseDocTemplateMaker); InstallLabelDocTemplate calls it.
void InstallDatabaseDocTemplate();
