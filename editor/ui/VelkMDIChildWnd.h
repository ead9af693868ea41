// The window of a label: a millimetre ruler along its top and one along its
// left side, the label view between them in a scrolling area.
#pragma once

#include "app/ui/LabelWindows.h"
#include "platform/Geometry.h"

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

class CVelkView;
class CVelkDoc;
class QMenu;
class QScrollArea;

// Command ids of the ruler's guide menu (menu 136). 32910 is also the
// ellipse tool of the view: the menu's actions are the ruler's own.
enum RulerGuideCommand : int {
    ID_GUIDE_CLEAR = 32909,       // "&Clear"
    ID_GUIDE_CLEAR_ALL = 32910,   // "Clear &all"
};

// A ruler over the paper: a scale in millimetres of the label, "0" at the
// paper's start and the paper's width (or length) at its end, a mark that
// follows the pointer or spans the rectangle being dragged, and the user's
// guide lines, which the selection trackers snap to.
class CRulerBar : public QWidget {
public:
    CRulerBar(Qt::Orientation orientation, QWidget* parent = nullptr);

    bool IsHorizontal() const { return m_orientation == Qt::Horizontal; }

    // The paper in screen pixels and the zoom (dots per pixel); repaints.
    void SetLabelRect(const velk::Rect& screenRect, float dotsPerPixel);
    // Printer dots per millimetre along the bar.
    void SetScale(float dotsPerMm) { m_fDotsPerMm = dotsPerMm; }
    // The pointer's mark at v (view dots minus 40), or a span from a to b;
    // both repaint at once. Before the first SetLabelRect they place nothing.
    void SetCursorMark(int v);
    void SetSpan(int a, int b);

    // The paper's span along the bar, in this bar's pixels.
    int PaperStart() const;
    int PaperEnd() const;
    float DotsPerMm() const { return m_fDotsPerMm; }
    float DotsPerPixel() const { return m_fDotsPerPixel; }
    // The text at the paper's end: its width or length in millimetres.
    std::string LengthText() const;
    int MarkStart() const { return m_nMarkStart; }
    int MarkEnd() const { return m_nMarkEnd; }

    // ---- guides, in dots from the paper's corner, in the order added ----
    const std::vector<int>& Guides() const { return m_guides; }
    int HoverGuide() const { return m_nHoverGuide; }
    // The guide under a pointer at pos along the bar (searched from the last
    // added), its cursor set: 8027 horizontal, 8028 vertical, else 105.
    void UpdateHover(int pos);
    // A click at pos along the bar: a guide there unless one is hovered.
    void AddGuideAt(int pos);
    // The guide menu with its items grayed as they apply; the caller owns it.
    QMenu* BuildGuideMenu();
    // "&Clear" (the hovered guide) and "Clear &all".
    void OnGuideCommand(int id);
    // The cursor id the ruler shows now.
    unsigned CursorId() const { return m_cursorId; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int Along(const QPoint& p) const { return IsHorizontal() ? p.x() : p.y(); }
    // A span along the bar (a..b) and across it (c..d), as a rectangle.
    QRect Span(int a, int b, int c, int d) const;
    QRect GuideHotRect(int guide) const;
    QRect MarkArea() const;
    int ToPixel(int v) const;
    void SetCursorId(unsigned id);
    // The blended mark lines on the ruler's picture.
    void DrawMarks(QImage& image) const;

    Qt::Orientation m_orientation;
    velk::Rect m_rectLabel;         // the paper along the bar; 13..18 across
    bool m_bHasLabelRect = false;
    int m_nMarkStart = 40;
    int m_nMarkEnd = 40;
    float m_fDotsPerMm = 0.0f;
    float m_fDotsPerPixel = 1.0f;
    std::vector<int> m_guides;
    int m_nHoverGuide = -1;
    bool m_bMenuOpen = false;
    unsigned m_cursorId = 105;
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
    // The size that shows the whole label at the view's zoom: the rulers,
    // the scroll area's frame and the view.
    QSize sizeHint() const override;

    // The paper in screen pixels (every paint of the view): passed to the
    // rulers when it differs from the last one.
    void SetRulerLabelRect(const velk::Rect& screenRect, float dotsPerPixel);
    void SetRulerScale(float dotsPerMmX, float dotsPerMmY);
    // View dots minus 40.
    void SetRulerCursor(int x, int y);
    void SetRulerSelection(const velk::Rect& r);
    const std::vector<int>& GetHorzGuides() const { return m_rulerH->Guides(); }
    const std::vector<int>& GetVertGuides() const { return m_rulerV->Guides(); }

private:
    CVelkView* m_view;
    CRulerBar* m_rulerH;
    CRulerBar* m_rulerV;
    QScrollArea* m_area;
    velk::Rect m_lastLabelRect;
    float m_lastDotsPerPixel = 0.0f;
};
