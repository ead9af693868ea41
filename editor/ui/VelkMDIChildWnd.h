// The window of a label: a millimetre ruler along its top and one along its
// left side, the label view between them in a scrolling area.
#pragma once

#include "app/ui/LabelWindows.h"

#include <QWidget>

#include <string>

class CVelkView;
class CVelkDoc;
class QScrollArea;

// A ruler over the paper: a scale in millimetres of the label, "0" at the
// paper's start and the paper's width (or length) at its end. The guides
// and the pointer marks come with the label editor.
class CRulerBar : public QWidget {
public:
    CRulerBar(Qt::Orientation orientation, CVelkView* view, QWidget* parent = nullptr);

    bool IsHorizontal() const { return m_orientation == Qt::Horizontal; }
    // The paper's span along the bar, in this bar's pixels.
    int PaperStart() const;
    int PaperEnd() const;
    // Printer dots per millimetre along the bar (the document's).
    float DotsPerMm() const;
    // The text at the paper's end: its width or length in millimetres.
    std::string LengthText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Orientation m_orientation;
    CVelkView* m_view;
};

class CVelkMDIChildWnd : public QWidget, public ILabelChildWindow {
public:
    explicit CVelkMDIChildWnd(CVelkDoc& doc);

    velk::View* ActiveLabelView() override;
    CVelkView* View() const { return m_view; }
    CVelkDoc* Document() const;
    CRulerBar* HorizontalRuler() const { return m_rulerH; }
    CRulerBar* VerticalRuler() const { return m_rulerV; }
    QScrollArea* ScrollArea() const { return m_area; }

private:
    CVelkView* m_view;
    CRulerBar* m_rulerH;
    CRulerBar* m_rulerV;
    QScrollArea* m_area;
};
