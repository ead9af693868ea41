/*
 * Shows an ellipse or rounded rectangle on screen with the canvas's pen and brush, and prints it
 * through an integer rasteriser. For printing, WritePrintCommands hands WriteObjectGraphic a
 * callback that fills a bitmap; the rasteriser builds an outer and an inner region and asks each
 * for its span of pixels row by row. Screen and print share the shrink by (thickness - 1) / 2 and
 * the corner sizes, so a change to either rule belongs in both places.
 */
#include "label/Ellipse.h"

#include "app/VelkApp.h"
#include "label/GraphicOutput.h"
#include "label/ObjectArchive.h"
#include "port/PrinterPort.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

constexpr velk::ColorRef kWhite = velk::MakeRgb(255, 255, 255);

// ---------------------------------------------------------------- the rasteriser
//
// Coordinates are doubled, so that pixel centres (2i + 1) and the edges of
// the regions are integers.

__extension__ using Wide = __int128;

// Plain division rounds towards zero; this rounds down for negative values too, so -3 gives -2 and
// not -1.
int64_t FloorDiv2(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// A rectangle [L, R] x [T, B] whose corners are quarter ellipses of
// semi-axes a and b (a <= (R - L) / 2, b <= (B - T) / 2); with a and b at
// those halves, an ellipse.
struct Region {
    // These are in doubled units as well, so a semi-axis of 10 spans 5 pixels.
    int64_t L, T, R, B, a, b;

    bool Contains(int64_t X, int64_t Y, bool strict) const
    {
        // The strict test leaves out points on the border, the other one takes them in.
        if (strict ? !(L < X && X < R && T < Y && Y < B) : !(L <= X && X <= R && T <= Y && Y <= B))
            return false;
        // With no corner radius along one axis the corners are square, and the rectangle test has
        // settled it.
        if (a == 0 || b == 0)
            return true;
        // Clamping finds the centre of the nearest corner ellipse. Between the corners one or both
        // differences become 0, and the point passes because the rectangle test has already held
        // the other within its semi-axis.
        const int64_t cx = std::clamp(X, L + a, R - a);
        const int64_t cy = std::clamp(Y, T + b, B - b);
        const Wide dx = X - cx, dy = Y - cy;
        if (dx == 0 && dy == 0)
            return true;
        // Each product multiplies four lengths: a = b = 60,000 gives about 1.3e19, which no longer
        // fits in int64_t.
        const Wide aa = Wide(a) * a, bb = Wide(b) * b;
        const Wide v = dx * dx * bb + dy * dy * aa;
        const Wide limit = aa * bb;
        return strict ? v < limit : v <= limit;
    }

    // The pixels of row Y (doubled centre) inside the region: first..last,
    // false when none. The region is symmetric about its centre column.
    bool Span(int64_t Y, bool strict, int64_t& first, int64_t& last) const
    {
        const int64_t centre = (L + R) / 2;   // L + R is even
        // The search starts at the pixel on the centre column, or just left of it when the width
        // is even: centre 5 gives pixel 2, centre 4 gives pixel 1.
        int64_t start = FloorDiv2(centre - 1);
        if (!Contains(2 * start + 1, Y, strict)) {
            ++start;
            if (!Contains(2 * start + 1, Y, strict))
                return false;
        }
        // Going outwards from the centre a row leaves the region once and does not re-enter it, so
        // bisection finds the last inside pixel. With R = 10, hi is 5, whose doubled centre 11
        // lies beyond R.
        int64_t lo = start, hi = FloorDiv2(R - 1) + 1;   // lo inside, hi outside
        while (hi - lo > 1) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (Contains(2 * mid + 1, Y, strict))
                lo = mid;
            else
                hi = mid;
        }
        last = lo;
        // With centre 10 and last pixel 7 the first is 2: their doubled centres 15 and 5 are both
        // 5 away from the centre.
        first = centre - 1 - lo;   // the mirror pixel
        return true;
    }
};

} // namespace

int RoundRectCornerSize(int extent)
{
    if (extent <= 40)
        return 10;
    if (extent <= 250)
        return 25;
    return 40;
}

void RasterizeEllipseShape(MonoBitmap& bitmap, int kind, bool filled, int thickness)
{
    if (kind != CEllipse::KIND_ELLIPSE && kind != CEllipse::KIND_ROUND_RECT)
        return;
    const int64_t width = bitmap.Width(), height = bitmap.Height();
    if (width <= 0 || height <= 0)
        return;
    const int64_t w = std::max(thickness, 1);
    // Thickness 3 on width 20 gives s = 1 and a path from 3 to 37; grown by 3 it covers 0 to 40,
    // the full width.
    const int64_t s = (w - 1) / 2;
    // The path through the centres of the edge pixels of the shrunk rectangle.
    int64_t Lp = 2 * s + 1, Rp = 2 * width - 2 * s - 1;
    int64_t Tp = 2 * s + 1, Bp = 2 * height - 2 * s - 1;
    // A pen thicker than the bitmap turns the path inside out: thickness 9 on width 4 gives 9 and
    // -1, which are swapped to keep the half-axes from going negative.
    if (Lp > Rp)
        std::swap(Lp, Rp);
    if (Tp > Bp)
        std::swap(Tp, Bp);
    const int64_t halfX = (Rp - Lp) / 2, halfY = (Bp - Tp) / 2;
    int64_t rx = halfX, ry = halfY;
    if (kind == CEllipse::KIND_ROUND_RECT) {
        // The corner size is a full diameter in dots, which equals the semi-axis in doubled units;
        // the 1 comes off because the path runs half a dot inside the edge. At width 100 that is
        // 25 - 1 = 24. The cap at halfX keeps opposite corners from overlapping on small shapes.
        rx = std::min<int64_t>(RoundRectCornerSize(static_cast<int>(width)) - 1, halfX);
        ry = std::min<int64_t>(RoundRectCornerSize(static_cast<int>(height)) - 1, halfY);
    }
    // The pen reaches half its width (w in doubled units) to either side.
    const Region outer{Lp - w, Tp - w, Rp + w, Bp + w, rx + w, ry + w};
    const Region inner{Lp + w, Tp + w, Rp - w, Bp - w, std::max<int64_t>(rx - w, 0), std::max<int64_t>(ry - w, 0)};
    // When the pen strokes meet in the middle the inner region has no extent, and the outline is
    // painted solid.
    const bool hasHole = !filled && inner.L < inner.R && inner.T < inner.B;

    for (int j = 0; j < height; ++j) {
        const int64_t Y = 2 * int64_t(j) + 1;
        int64_t o0, o1;
        // Span sets its two results only when it returns true, so they must not be read after a
        // false.
        if (!outer.Span(Y, false, o0, o1))
            continue;
        int64_t i0, i1;
        // The hole is tested strictly, so pixels on its border stay black. In row 9 of a 20 by 20
        // ellipse of thickness 3 the outer span is 0..19 and the hole 3..16, which leaves three
        // black pixels on each side.
        if (hasHole && inner.Span(Y, true, i0, i1)) {
            bitmap.FillSpan(j, static_cast<int>(std::max<int64_t>(o0, -1)), static_cast<int>(i0 - 1));
            bitmap.FillSpan(j, static_cast<int>(i1 + 1), static_cast<int>(std::min<int64_t>(o1, width)));
        } else {
            bitmap.FillSpan(j, static_cast<int>(std::max<int64_t>(o0, -1)),
                            static_cast<int>(std::min<int64_t>(o1, width)));
        }
    }
}

// ---------------------------------------------------------------- CEllipse

VelClassInfo EllipseClassInfo()
{
    return {"CEllipse", 1, TYPE_ELLIPSE, [] { return new CEllipse; },
            [](int index) { return new CEllipse(index, LayoutLineThickness()); }};
}

CEllipse::CEllipse() = default;

CEllipse::CEllipse(int index, int thickness) : CVel(index), m_nThickness(thickness), m_nKind(KIND_ELLIPSE), m_bFilled(0)
{
    m_bSelected = 0;
    m_nHandleMask = 255;
    m_bNotPrintable = 0;
}

const VelClassInfo* CEllipse::GetRuntimeClass() const { return VelClassRegistry::Instance().Find("CEllipse"); }

void CEllipse::Serialize(velk::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteWordOf(m_nKind);
        ar.WriteWordOf(m_bFilled);
        ar.WriteWordOf(m_nThickness);
        WriteShapeRect(ar, m_rect, m_bNotPrintable);
        for (int i = 0; i < 10; ++i)
            ar.WriteWordOf(m_nKind);
    } else {
        m_nKind = ar.ReadWordAsInt();
        m_bFilled = ar.ReadWordAsInt();
        m_nThickness = ar.ReadWordAsInt();
        m_bNotPrintable = ReadShapeRect(ar, m_rect);
        // These words must be consumed, or whatever is read next from the archive would start
        // inside them.
        ar.SkipWords(10);
        m_nHandleMask = 255;
    }
}

void CEllipse::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int,
                                     int maxPrintWidth, int, int lastColumn, int lastRow, int rotation,
                                     float dotsPerMmX, float dotsPerMmY, int headOnLeft)
{
    AppendRectShapeDescription(file, "7,", m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                               rotation, dotsPerMmX, dotsPerMmY, headOnLeft,
                               velk::FormatC("%.2f;", MillimetresOfDots(m_nThickness, dotsPerMmX)));
}

void CEllipse::Scale(double fx, double fy) { m_rect = ScaleShapeRect(m_rect, fx, fy); }

int CEllipse::Draw(velk::Canvas& dc, int)
{
    const velk::ColorRef ink = ShapeInk(m_bNotPrintable);
    // Save and Restore keep the pen and brush set here from reaching the objects drawn afterwards.
    dc.Save();
    dc.SetPen(ink, m_nThickness, velk::PS_SOLID);
    velk::Rect r = m_rect;
    const int shrink = (m_nThickness - 1) / 2;
    r.Inflate(-shrink, -shrink);
    // The whole shrunk rectangle is painted white first, so the corners outside the curve also
    // cover what lies beneath.
    dc.FillRect(r, kWhite);
    // Corner sizes come from the full rectangle, not the shrunk one, as in the rasteriser, which
    // takes them from the bitmap's size.
    const int cornerW = RoundRectCornerSize(m_rect.Width());
    const int cornerH = RoundRectCornerSize(m_rect.Height());
    dc.SetBrush(m_bFilled ? ink : kWhite);
    // A kind other than these two leaves just the white rectangle.
    if (m_nKind == KIND_ELLIPSE)
        dc.Ellipse(r);
    else if (m_nKind == KIND_ROUND_RECT)
        dc.RoundRect(r, cornerW, cornerH);
    dc.Restore();
    return -1;
}

void CEllipse::ConstrainResize(velk::Rect& r, const velk::Rect& previous)
{
    ConstrainShapeResize(r, previous, MinimumSize());
}

void CEllipse::EnforceMinSize(int anchorX, int anchorY, velk::Point& p)
{
    EnforceShapeMinSize(anchorX, anchorY, p, MinimumSize());
}

int CEllipse::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    return -1;
}

ShapeDialogData CEllipse::DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const
{
    ShapeDialogData d = ShapeDialogFrame(m_rect, label, offset, dotsPerMmX, dotsPerMmY);
    d.comboIndex = m_nThickness - 1;
    d.typeIndex = m_nKind;
    d.filled = m_bFilled;
    d.notPrintable = m_bNotPrintable;
    return d;
}

void CEllipse::ApplyDialogData(const ShapeDialogData& d, const velk::Rect& label, float dotsPerMmX,
                               float dotsPerMmY)
{
    ApplyShapeDialogRect(m_rect, d, label, dotsPerMmX, dotsPerMmY);
    m_nThickness = d.comboIndex + 1;
    m_nKind = d.typeIndex;
    m_bFilled = d.filled ? 1 : 0;
    m_bNotPrintable = d.notPrintable ? 1 : 0;
}

int CEllipse::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunShapeDialog(*this, label, offset, dotsPerMmX, dotsPerMmY);
}

int CEllipse::WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int horizontalBase,
                                 int verticalBase, int, int maxPrintWidth, int, int lastColumn, int lastRow,
                                 int rotation, int headOnLeft, int&)
{
    // The last member, which CEnImage fills from its m_bDownload, is constantly false here.
    const GraphicJob job{horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                         rotation,       headOnLeft,   false};
    return WriteObjectGraphic(*this, m_store, port, fieldNumber, job, !m_bNotPrintable, m_rect.Width(),
                              m_rect.Height(), [this](MonoBitmap& bitmap) {
                                  RasterizeEllipseShape(bitmap, m_nKind, m_bFilled != 0, m_nThickness);
                                  return true;
                              });
}
