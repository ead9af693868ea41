/*
 * Builds a label window from two rulers, a corner filler and a scroll area holding the label view,
 * and hands what the view reports on to the rulers. Each ruler converts between dots and its own
 * pixels with the paper's start and the zoom, so marks and guides have no place until SetLabelRect
 * has run. Guides are kept in dots and stay on their spot of the label when the zoom changes; the
 * mark is kept in pixels. UpdateHover decides which guide a click or the guide menu acts on, so
 * the mouse handlers call it first. Painting composes the bar in an image, because the mark lines
 * blend with pixels already drawn.
 */
#include "editor/ui/VelkMDIChildWnd.h"

#include "app/ui/ToolCursors.h"
#include "app/VelkApp.h"
#include "editor/RulerScale.h"
#include "editor/ui/LabelCommands.h"
#include "editor/ui/VelkView.h"
#include "label/VelkDoc.h"

#include <QAction>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The corner widget and sizeHint use the same value, so the view's edges line up with both rulers.
constexpr int kRulerThickness = 30;

// Red is the low byte of a ColorRef: 0x80FFFF becomes red 255, green 255, blue 128, a light
// yellow.
QColor FromColorRef(velk::ColorRef c) { return QColor(velk::RedOf(c), velk::GreenOf(c), velk::BlueOf(c)); }

constexpr velk::ColorRef kPaperStrip = 0x80FFFF;
constexpr velk::ColorRef kLengthText = 0x201050;
const QColor kFace(192, 192, 192);
const QColor kShadow(128, 128, 128);
const QColor kHighlight(255, 255, 255);
const QColor kGuideColour(0, 0, 160);
const QColor kMarkColour(160, 0, 0);
constexpr float kMarkOpacity = 0.7f;

// "Times New Roman" whose cell is 14 pixels high.
const QFont& RulerFont()
{
    // Built at the first use and then shared by both rulers.
    static const QFont font = [] {
        QFont f(QStringLiteral("Times New Roman"));
        f.setWeight(QFont::Normal);
        // Tries sizes from 14 down and keeps the first whose full cell fits in 14 pixels. If none
        // fits, the last one tried, 7, stays set.
        for (int size = 14; size > 6; --size) {
            f.setPixelSize(size);
            if (QFontMetrics(f).height() <= 14)
                break;
        }
        return f;
    }();
    return font;
}

// The marker images (11 pixels wide, transparent round them): 0 horizontal
// mark, 1 vertical mark, 2 horizontal guide, 3 vertical guide.
const QImage& Marker(int index)
{
    // Drawn once, at the first use; the index is not checked and must be 0..3.
    static const std::vector<QImage> images = [] {
        std::vector<QImage> v;
        for (int i = 0; i < 4; ++i) {
            QImage img(11, 11, QImage::Format_ARGB32);
            img.fill(Qt::transparent);
            QPainter p(&img);
            const QColor c = i < 2 ? kMarkColour : kGuideColour;
            p.setPen(c);
            p.setBrush(c);
            // a triangle pointing into the bar, its tip on pixel 5
            const QPolygon down({QPoint(1, 0), QPoint(9, 0), QPoint(5, 4)});
            // The transform swaps x and y: the tip (5, 4) lands on (4, 5), so the triangle points
            // right into the vertical bar.
            QTransform turn;
            if (i % 2 == 1)
                turn = QTransform(0, 1, 1, 0, 0, 0);   // the vertical bar: along is y
            p.setTransform(turn);
            p.drawPolygon(down);
            if (i >= 2)
                p.drawLine(5, 4, 5, 10);
            v.push_back(img);
        }
        return v;
    }();
    return images[static_cast<size_t>(index)];
}

// A raised (or sunken) panel: face, shadow frame, highlight edges.
void Panel(QPainter& p, const QRect& r, bool sunken, const QColor* fill)
{
    // Without a fill only the edges are drawn and what lies beneath stays, as the groove under the
    // paper strip needs.
    if (fill)
        p.fillRect(r, *fill);
    p.setPen(kShadow);
    p.setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges one pixel beyond the rectangle, so it is
    // shrunk to stay inside.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(kHighlight);
    // Sunken puts the highlight inside the bottom and right edges; raised draws it over the shadow
    // frame at the top and left.
    if (sunken) {
        p.drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        p.drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 1);
    } else {
        p.drawLine(r.left(), r.top(), r.right() - 1, r.top());
        p.drawLine(r.left(), r.top(), r.left(), r.bottom() - 1);
    }
}

} // namespace

// ---------------------------------------------------------------- CRulerBar

CRulerBar::CRulerBar(Qt::Orientation orientation, QWidget* parent) : QWidget(parent), m_orientation(orientation)
{
    setObjectName(IsHorizontal() ? QStringLiteral("RulerH") : QStringLiteral("RulerV"));
    if (IsHorizontal())
        setFixedHeight(kRulerThickness);
    else
        setFixedWidth(kRulerThickness);
    // hover and cursors follow the pointer's moves
    setMouseTracking(true);
    // paintEvent covers the whole bar from its image, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QRect CRulerBar::Span(int a, int b, int c, int d) const
{
    // b and d are excluded: (40, 60, 13, 18) is x 40..59 and y 13..17 on the horizontal bar, and
    // the reverse on the vertical one. This lets the drawing code serve both directions.
    return IsHorizontal() ? QRect(a, c, b - a, d - c) : QRect(c, a, d - c, b - a);
}

int CRulerBar::PaperStart() const { return IsHorizontal() ? m_rectLabel.left : m_rectLabel.top; }
int CRulerBar::PaperEnd() const { return IsHorizontal() ? m_rectLabel.right : m_rectLabel.bottom; }

std::string CRulerBar::LengthText() const
{
    // The text measure answers 0 because only the length text is taken from this layout, not the
    // placed numbers.
    return LayoutRulerScale(PaperStart(), PaperEnd(), m_fDotsPerMm, m_fDotsPerPixel, !IsHorizontal(),
                            [](const std::string&) { return 0; })
        .lengthText;
}

void CRulerBar::SetLabelRect(const velk::Rect& screenRect, float dotsPerPixel)
{
    const QPoint a = mapFromGlobal(QPoint(screenRect.left, screenRect.top));
    const QPoint b = mapFromGlobal(QPoint(screenRect.right, screenRect.bottom));
    // The zoom is a divisor in ToPixel and the guide code, so zero or less is replaced by 1.
    m_fDotsPerPixel = dotsPerPixel > 0.0f ? dotsPerPixel : 1.0f;
    // across the bar the paper is the strip 13..18
    if (IsHorizontal())
        m_rectLabel = velk::Rect(a.x(), 13, b.x(), 18);
    else
        m_rectLabel = velk::Rect(13, a.y(), 18, b.y());
    m_bHasLabelRect = true;
    // called from the view's paint, where no other widget can paint at once
    update();
}

// Turns a mark position in dots into a pixel of this bar. With the paper starting at 40 and 2 dots
// per pixel, v = 100 gives 40 + 50 - 1 = 89.
int CRulerBar::ToPixel(int v) const
{
    return velk::TruncateToInt(static_cast<double>(static_cast<float>(PaperStart()) +
                                                   static_cast<float>(v) / m_fDotsPerPixel - 1.0f));
}

// Must cover all that a mark draws: the lines of DrawMarks reach 5 pixels beyond either end, and
// the marker images reach down to pixel 25 across. A larger mark needs a larger area here, or
// traces of it stay behind when it moves.
QRect CRulerBar::MarkArea() const { return Span(m_nMarkStart - 5, m_nMarkEnd + 6, 1, 26); }

void CRulerBar::SetCursorMark(int v)
{
    // before the paper is known there is no place for a mark
    if (!m_bHasLabelRect)
        return;
    const int p = ToPixel(v);
    if (p == m_nMarkStart)
        return;
    // The old area is taken before the mark moves and the new one after, so one repaint erases and
    // draws.
    QRegion dirty(MarkArea());
    m_nMarkStart = m_nMarkEnd = p;
    dirty += MarkArea();
    repaint(dirty);
}

void CRulerBar::SetSpan(int a, int b)
{
    if (!m_bHasLabelRect)
        return;
    const int pa = ToPixel(a), pb = ToPixel(b);
    // A drag can run either way, so the ends are put in order; MarkArea and DrawMarks count on
    // start <= end.
    const int lo = std::min(pa, pb), hi = std::max(pa, pb);
    if (lo == m_nMarkStart && hi == m_nMarkEnd)
        return;
    QRegion dirty(MarkArea());
    m_nMarkStart = lo;
    m_nMarkEnd = hi;
    dirty += MarkArea();
    repaint(dirty);
}

// The 11 x 11 pixels of a guide's image, placed as paintEvent places it. A guide at 200 dots, with
// 2 dots per pixel and the paper at 40, is centred on pixel 140 and covers 135..145.
QRect CRulerBar::GuideHotRect(int guide) const
{
    const int p = PaperStart() + velk::TruncateToInt(static_cast<double>(static_cast<float>(guide) / m_fDotsPerPixel));
    return Span(p - 5, p + 6, 2, 13);
}

void CRulerBar::SetCursorId(unsigned id)
{
    m_cursorId = id;
    QCursor cursor;
    // If no cursor is found for the id, the widget keeps the one it had, though m_cursorId already
    // holds the new id.
    if (ToolCursorFor(id, cursor))
        setCursor(cursor);
}

void CRulerBar::UpdateHover(int pos)
{
    // With the menu open the hovered guide is left alone, so that Clear acts on the guide the menu
    // was opened for.
    if (m_bMenuOpen) {
        SetCursorId(105);
        return;
    }
    m_nHoverGuide = -1;
    if (m_bHasLabelRect) {
        const float b = static_cast<float>(pos - PaperStart()) * m_fDotsPerPixel;
        for (int i = static_cast<int>(m_guides.size()) - 1; i >= 0; --i) {
            const float g = static_cast<float>(m_guides[static_cast<size_t>(i)]);
            // The slack is in pixels, scaled to dots: with 2 dots per pixel a guide at 200 answers
            // from 190 to 212. This keeps a guide equally easy to hit at each zoom.
            if (g - 5.0f * m_fDotsPerPixel <= b && b <= g + 6.0f * m_fDotsPerPixel) {
                m_nHoverGuide = i;
                break;
            }
        }
    }
    SetCursorId(m_nHoverGuide >= 0 ? (IsHorizontal() ? 8027u : 8028u) : 105u);
}

void CRulerBar::AddGuideAt(int pos)
{
    if (!m_bHasLabelRect || m_nHoverGuide >= 0)
        return;
    // The reverse of the drawing position: a click at 140 with the paper at 40 and 2 dots per
    // pixel gives 200. The value is not limited to the paper, so a click before its start gives a
    // negative guide.
    const int g = velk::TruncateToInt(static_cast<double>(static_cast<float>(pos - PaperStart()) * m_fDotsPerPixel));
    m_guides.push_back(g);
    repaint(GuideHotRect(g));
}

QMenu* CRulerBar::BuildGuideMenu()
{
    auto* menu = new QMenu(this);
    QAction* clear = menu->addAction(QStringLiteral("&Clear"));
    clear->setData(ID_GUIDE_CLEAR);
    // The same index test as in OnGuideCommand, so Clear is enabled only when it would find a
    // guide.
    clear->setEnabled(m_nHoverGuide >= 0 && m_nHoverGuide < static_cast<int>(m_guides.size()));
    QAction* all = menu->addAction(QStringLiteral("Clear &all"));
    all->setData(ID_GUIDE_CLEAR_ALL);
    all->setEnabled(!m_guides.empty());
    return menu;
}

void CRulerBar::OnGuideCommand(int id)
{
    QRegion dirty;
    if (id == ID_GUIDE_CLEAR) {
        // the hovered guide, if it is still one of them
        if (m_nHoverGuide < 0 || m_nHoverGuide >= static_cast<int>(m_guides.size()))
            return;
        // The area has to be worked out before the erase, while the guide's position is still
        // known.
        dirty += GuideHotRect(m_guides[static_cast<size_t>(m_nHoverGuide)]);
        m_guides.erase(m_guides.begin() + m_nHoverGuide);
    } else if (id == ID_GUIDE_CLEAR_ALL) {
        for (int g : m_guides)
            dirty += GuideHotRect(g);
        m_guides.clear();
    } else {
        return;
    }
    // Erasing shifts the later indexes, so the hover is forgotten until the next mouse event finds
    // it again.
    m_nHoverGuide = -1;
    repaint(dirty);
}

void CRulerBar::mouseMoveEvent(QMouseEvent* event)
{
    UpdateHover(Along(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void CRulerBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Hover is recomputed at the press itself, so a click on an existing guide adds no second
        // one even if no move came before it.
        UpdateHover(Along(event->position().toPoint()));
        AddGuideAt(Along(event->position().toPoint()));
    }
}

void CRulerBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton)
        return;
    UpdateHover(Along(event->position().toPoint()));
    QMenu* menu = BuildGuideMenu();
    // the hovered guide stays the one under the pointer when the menu opened
    m_bMenuOpen = true;
    // exec runs its own event loop until the menu closes, so moves and leave events can arrive
    // meanwhile. It returns null when nothing was chosen.
    QAction* chosen = menu->exec(event->globalPosition().toPoint());
    m_bMenuOpen = false;
    if (chosen)
        OnGuideCommand(chosen->data().toInt());
    delete menu;
}

void CRulerBar::leaveEvent(QEvent* event)
{
    // Opening the menu can make the pointer leave the bar; dropping the hover then would leave
    // Clear with no guide.
    if (!m_bMenuOpen)
        m_nHoverGuide = -1;
    QWidget::leaveEvent(event);
}

void CRulerBar::DrawMarks(QImage& image) const
{
    const bool h = IsHorizontal();
    const int J = m_nMarkStart, K = m_nMarkEnd;
    // each channel: old + 0.7 x (colour - old), truncated
    auto blend = [&image](int x, int y, int colour) {
        // Marks can lie partly or wholly off the bar, for instance when the label is scrolled, and
        // such pixels are skipped.
        if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
            return;
        const QRgb old = image.pixel(x, y);
        // On the grey face, 192 blended with 255 gives 192 + 0.7 x 63 = 236, and with 128 it gives
        // 147.
        auto mix = [colour](int o) {
            return static_cast<int>(static_cast<float>(o) + kMarkOpacity * static_cast<float>(colour - o));
        };
        image.setPixel(x, y, qRgb(mix(qRed(old)), mix(qGreen(old)), mix(qBlue(old))));
    };
    // a line across the bar at `along` from a to b (b excluded), or along it
    auto across = [&](int along, int a, int b, int colour) {
        for (int c = a; c < b; ++c)
            h ? blend(along, c, colour) : blend(c, along, colour);
    };
    auto alongLine = [&](int at, int a, int b, int colour) {
        for (int v = a; v < b; ++v)
            h ? blend(v, at, colour) : blend(at, v, colour);
    };
    // Two nested outlines, the outer lit from the start side and the inner from the end side, so
    // the mark looks bevelled. For a pointer mark J equals K and the last line, from J to K, is
    // empty.
    across(J - 5, 6, 24, 255);
    across(K + 5, 6, 24, 128);
    alongLine(5, J - 4, K + 4, 255);
    across(J - 1, 10, 20, 128);
    across(K + 1, 10, 20, 255);
    alongLine(9, J, K, 128);
}

void CRulerBar::paintEvent(QPaintEvent* event)
{
    QImage image(size(), QImage::Format_RGB32);
    {
        QPainter p(&image);
        // the bar, raised
        Panel(p, rect(), false, &kFace);
        const bool h = IsHorizontal();
        const int start = PaperStart(), end = PaperEnd();
        // Before the first label rectangle, or with an empty paper, only the bare face is drawn
        // here.
        if (m_bHasLabelRect && end > start) {
            // the paper strip, sunken, and a groove under it
            const QColor strip = FromColorRef(kPaperStrip);
            // One pixel larger than the paper on each side, so the frame lies around the strip and
            // not over it.
            Panel(p, Span(start - 1, end + 1, 12, 19), true, &strip);
            Panel(p, Span(start, end, 25, 27), false, nullptr);

            p.setFont(RulerFont());
            const QFontMetrics metrics(RulerFont());
            auto text = [&](int along, const std::string& s, const QColor& colour) {
                p.setPen(colour);
                const QString t = QString::fromStdString(s);
                if (h) {
                    // drawText takes the baseline, so adding the ascent puts the top of the cell
                    // at -1.
                    p.drawText(along, -1 + metrics.ascent(), t);
                } else {
                    // running upward, its cell from x = -1
                    p.save();
                    p.translate(-1, along);
                    p.rotate(-90);
                    p.drawText(0, metrics.ascent(), t);
                    p.restore();
                }
            };
            const RulerScaleLayout scale = LayoutRulerScale(
                start, end, m_fDotsPerMm, m_fDotsPerPixel, !h,
                [&metrics](const std::string& s) { return metrics.horizontalAdvance(QString::fromStdString(s)); });
            text(start, "0", Qt::black);
            text(end, scale.lengthText, FromColorRef(kLengthText));
            for (const RulerNumber& n : scale.numbers)
                text(n.pos, n.text, Qt::black);
            p.setPen(Qt::black);
            for (const RulerTick& t : scale.ticks) {
                // Long ticks start at 11 and short ones at 15; both end at 17, the last pixel row
                // of the strip.
                const int from = t.isLong ? 11 : 15;
                if (h)
                    p.drawLine(t.pos, from, t.pos, 17);
                else
                    p.drawLine(from, t.pos, 17, t.pos);
            }
            // the guides
            const QImage& guide = Marker(h ? 2 : 3);
            for (int g : m_guides) {
                // The image's tip is its pixel 5, so subtracting 5 puts the tip on the guide.
                // GuideHotRect must use the same sum.
                const int pos = start + velk::TruncateToInt(static_cast<double>(static_cast<float>(g) / m_fDotsPerPixel)) - 5;
                p.drawImage(h ? QPoint(pos, 2) : QPoint(2, pos), guide);
            }
        }
        if (m_bHasLabelRect) {
            // DrawMarks reads and writes the image's pixels directly, so the painter is closed
            // meanwhile and then reopened for the marker images.
            p.end();
            DrawMarks(image);
            p.begin(&image);
            const QImage& mark = Marker(h ? 0 : 1);
            auto at = [h](int along) { return h ? QPoint(along - 5, 15) : QPoint(15, along - 5); };
            p.drawImage(at(m_nMarkStart), mark);
            // A pointer mark has both ends on one pixel and gets a single image.
            if (m_nMarkEnd != m_nMarkStart)
                p.drawImage(at(m_nMarkEnd), mark);
        }
    }
    QPainter out(this);
    // Only the exposed part is copied to the screen, though the whole picture was composed.
    out.drawImage(event->rect(), image, event->rect());
}

// ---------------------------------------------------------------- CVelkMDIChildWnd

CVelkMDIChildWnd::CVelkMDIChildWnd(CVelkDoc& doc)
{
    setObjectName(QStringLiteral("LabelWindow"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_rulerH = new CRulerBar(Qt::Horizontal, this);
    m_rulerV = new CRulerBar(Qt::Vertical, this);
    m_area = new QScrollArea(this);
    m_area->setBackgroundRole(QPalette::Dark);
    m_view = new CVelkView;
    m_view->SetFrame(this);
    doc.AddView(m_view);
    // The scroll area takes ownership of the view, which was created without a parent.
    m_area->setWidget(m_view);
    auto* corner = new QWidget(this);
    corner->setFixedSize(kRulerThickness, kRulerThickness);
    layout->addWidget(corner, 0, 0);
    layout->addWidget(m_rulerH, 0, 1);
    layout->addWidget(m_rulerV, 1, 0);
    layout->addWidget(m_area, 1, 1);
    // Needs the frame and the document set above: it sizes the view and gives the rulers their
    // scale. It also precedes the resize, because sizeHint is computed from the view's size.
    m_view->OnDocumentHint(HINT_RELAYOUT, nullptr);
    // the window's focus goes to the view (the zoom combo follows it)
    setFocusProxy(m_view);
    resize(sizeHint());
    if (theApp.m_pMainWnd)
        InstallLabelWindowCommands(*theApp.m_pMainWnd);
}

velk::View* CVelkMDIChildWnd::ActiveLabelView() { return m_view; }

QSize CVelkMDIChildWnd::sizeHint() const
{
    // The scroll area's frame takes its width on both sides; without it the label would not quite
    // fit and scroll bars would appear.
    const int frame = 2 * m_area->frameWidth();
    return QSize(kRulerThickness + frame + m_view->width(), kRulerThickness + frame + m_view->height());
}

CVelkDoc* CVelkMDIChildWnd::Document() const { return m_view->GetLabelDocument(); }

void CVelkMDIChildWnd::SetRulerLabelRect(const velk::Rect& screenRect, float dotsPerPixel)
{
    // Without this test each paint of the view would make both rulers repaint.
    if (screenRect == m_lastLabelRect && dotsPerPixel == m_lastDotsPerPixel)
        return;
    m_lastLabelRect = screenRect;
    m_lastDotsPerPixel = dotsPerPixel;
    m_rulerH->SetLabelRect(screenRect, dotsPerPixel);
    m_rulerV->SetLabelRect(screenRect, dotsPerPixel);
}

void CVelkMDIChildWnd::SetRulerScale(float dotsPerMmX, float dotsPerMmY)
{
    m_rulerH->SetScale(dotsPerMmX);
    m_rulerV->SetScale(dotsPerMmY);
    // SetScale only stores the value, so the repaint is asked for here.
    m_rulerH->update();
    m_rulerV->update();
}

void CVelkMDIChildWnd::SetRulerCursor(int x, int y)
{
    m_rulerH->SetCursorMark(x);
    m_rulerV->SetCursorMark(y);
}

void CVelkMDIChildWnd::SetRulerSelection(const velk::Rect& r)
{
    // The sides may be swapped while a rectangle is dragged; SetSpan puts them in order.
    m_rulerH->SetSpan(r.left, r.right);
    m_rulerV->SetSpan(r.top, r.bottom);
}
