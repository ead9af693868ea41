// The view of a label document: it shows the label as it comes out of the
// printer (backdrop, paper, offset line, grid, the objects in print order,
// the selected object's frame) at one of the zoom steps, and takes the hints
// of the document, the application and the main frame.
//
// View coordinates are printer dots: the label's first dot is (41, 41 + top
// offset) and the paper is drawn from (40, 40). At a zoom factor f (printer
// dots per screen pixel) a dot coordinate v lies at pixel v / f.
//
// This is the viewing part of the label editor; the editing tools (mouse
// editing, trackers, multi-selection, clipboard) come with the editor and
// build on this state.
#pragma once

#include "app/ui/LabelWindows.h"
#include "platform/DocView.h"
#include "platform/Geometry.h"

#include <QWidget>

#include <functional>
#include <string>

class CVel;
class CVelkDoc;
class QPainter;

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

    // 114 lays the label out again and repaints; 119 drops the selection of
    // the object about to be deleted; 127 takes the main frame's zoom
    // choice; 130 takes the grid settings. Always true.
    bool OnDocumentHint(int code, void* object) override;
    // A database field dragged over the label (phase 0) or dropped on it
    // (phase 1).
    void TrackFieldDrop(QWidget* source, int phase, int screenX, int screenY, unsigned cursorId,
                        const std::string& dataFile, int field) override;

    // Applies a zoom step (32850..32856; others are ignored) and shows it in
    // the main frame's zoom combo.
    void SetZoom(unsigned command);
    int ZoomCommand() const { return static_cast<int>(m_nZoomCmd); }
    // Printer dots per screen pixel.
    float Zoom() const { return m_fZoom; }
    // What the objects draw with: 100 x zoom, rounded up.
    int ZoomPercent() const;
    bool GridSnap() const { return m_gridSnap; }
    int GridStep() const { return m_gridStep; }
    int RelayoutCount() const { return m_relayouts; }

    // The area objects may occupy, in view dots (right and bottom exclusive).
    velk::Rect LabelRect() const;
    // The paper, (41, 41) to (41 + width, 41 + length), in view dots; and in
    // pixels of this widget as the rulers measure it.
    velk::Rect PaperRect() const;
    QRect PaperPixels() const;
    // A pixel of this widget in view dots.
    velk::Point PixelToDots(const QPoint& pixel) const;

    // The one selected object (none: nothing selected).
    void Select(CVel* object);
    CVel* Selected() const { return m_pSelected; }

    // Paints the whole view onto a painter whose origin is the view's.
    void Paint(QPainter& painter);

    // Called after every relayout (the window's rulers follow).
    std::function<void()> m_onLayout;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void OnInitialUpdate();
    void ShowZoomInCombo() const;
    CVel* FindDropTarget(const velk::Point& dots) const;

    unsigned m_nZoomCmd = ID_ZOOM_100;
    float m_fZoom = 1.0f;
    bool m_gridSnap = false;
    int m_gridStep = 1;
    int m_relayouts = 0;
    CVel* m_pSelected = nullptr;
};
