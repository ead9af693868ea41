// Stand-ins for the label document and its view, and for the text-database
// document and its field list, kept until the label model and the label
// editor are built. The label stand-in is an empty label of the default
// size; its view draws the label and takes the view hints the application
// and the main frame send. The database stand-in reads the field names of a
// tab-separated text file and lists them.
#pragma once

#include "app/DocTemplate.h"
#include "app/LabelWindows.h"
#include "platform/DocView.h"

#include <QListWidget>
#include <QWidget>

#include <string>
#include <vector>

class QScrollArea;

// View hints of the label documents.
enum LabelViewHint : int {
    HINT_RELAYOUT = 114,
    HINT_OBJECT_DELETING = 119,
    HINT_CLEAR_MULTISELECTION = 121,
    HINT_GRID_CHANGED = 130,
};

class CStandInLabelDoc : public velk::Document {
public:
    // An empty label 816 x 525 dots, 8 x 7.52 dots per millimetre (the
    // default label of the default printer model at full resolution).
    int m_nWidth = 816;
    int m_nLength = 525;
    float m_fDotsPerMmX = 8.0f;
    float m_fDotsPerMmY = 7.52f;

    // Printer changed, undo levels changed, take the active profile: the
    // views lay out again.
    bool OnAppNotify(int code) override;
};

class CStandInLabelView : public QWidget, public velk::View, public IFieldDropTarget {
public:
    explicit CStandInLabelView(QWidget* parent = nullptr);

    bool OnDocumentHint(int code, void* object) override;
    void TrackFieldDrop(QWidget* source, int phase, int screenX, int screenY, unsigned cursorId,
                        const std::string& dataFile, int field) override;

    // Zoom command 32850 ("Real") to 32856 (200 %); 32854 is 100 %.
    int ZoomCommand() const { return m_zoomCommand; }
    bool GridSnap() const { return m_gridSnap; }
    int GridStep() const { return m_gridStep; }
    int RelayoutCount() const { return m_relayouts; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    void Relayout();
    double Scale() const;

    int m_zoomCommand = 32854;
    bool m_gridSnap = false;
    int m_gridStep = 1;
    int m_relayouts = 0;
};

// The child window of a label: rulers along the top and the left, the view
// in a scrolling area.
class CLabelChildWindow : public QWidget, public ILabelChildWindow {
public:
    explicit CLabelChildWindow(velk::Document& doc);
    velk::View* ActiveLabelView() override { return m_view; }
    CStandInLabelView* View() const { return m_view; }

private:
    CStandInLabelView* m_view;
};

class CStandInDBDoc : public velk::Document {
public:
    // The field names: the first line of the file, split at tabs.
    bool Read(const std::string& path);
    std::vector<std::string> m_fields;
};

class CStandInDBView : public QListWidget, public velk::View {
public:
    explicit CStandInDBView(velk::Document& doc);
    bool OnDocumentHint(int code, void* object) override;
    void Fill();
};

// Label documents (".vlk"): resource 3.
class CLabelDocTemplate : public CDocTemplate {
public:
    CLabelDocTemplate();
    std::unique_ptr<velk::Document> CreateDocument() override;
    bool OnNewDocument(velk::Document& doc) override;
    bool OnOpenDocument(velk::Document& doc, const std::string& path) override;
    bool OnSaveDocument(velk::Document& doc, const std::string& path) override;
    QWidget* CreateViewWindow(velk::Document& doc) override;
};

// Text databases (".txt"): resource 4, a plain child with the field list.
class CDatabaseDocTemplate : public CDocTemplate {
public:
    CDatabaseDocTemplate();
    std::unique_ptr<velk::Document> CreateDocument() override;
    bool OnNewDocument(velk::Document& doc) override;
    bool OnOpenDocument(velk::Document& doc, const std::string& path) override;
    bool OnSaveDocument(velk::Document& doc, const std::string& path) override;
    QWidget* CreateViewWindow(velk::Document& doc) override;
};
