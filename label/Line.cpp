/*
 * Implements a line as a filled rectangle no thicker than kMaxThickness, with its length,
 * thickness, direction and handle mask held beside the rectangle. Resizing limits a proposed
 * rectangle or corner and turns the line by its proportions; SetBounds then derives the other
 * members from a final rectangle, while the dialog path builds the rectangle from the entered
 * values. Drawing takes the direction from the stored flag, printing from the rectangle, so code
 * that changes one must keep the other in step.
 */
#include "label/Line.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"

#include <algorithm>

namespace {

constexpr int kHandlesHorizontal = 160;
constexpr int kHandlesVertical = 80;

} // namespace

VelClassInfo LineClassInfo()
{
    // The first factory makes an empty line for Serialize to fill; the second makes an inserted
    // one with the layout's thickness.
    return {"CLine", 1, TYPE_LINE, [] { return new CLine; },
            [](int index) { return new CLine(index, LayoutLineThickness()); }};
}

CLine::CLine() = default;

CLine::CLine(int index, int thickness) : CVel(index), m_nLength(50), m_nThickness(thickness), m_bHorizontal(0)
{
    m_bSelected = 0;
    m_nHandleMask = kHandlesHorizontal;
    m_bNotPrintable = 0;
}

// Looks the record up by name, so the text must match the one in LineClassInfo and the class must
// be registered first.
const VelClassInfo* CLine::GetRuntimeClass() const { return VelClassRegistry::Instance().Find("CLine"); }

// Direction and handle mask change together here; rectangle, length and thickness are left to the
// caller.
void CLine::SetHorizontal(bool horizontal)
{
    m_bHorizontal = horizontal ? 1 : 0;
    m_nHandleMask = horizontal ? kHandlesHorizontal : kHandlesVertical;
}

void CLine::Serialize(velk::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteWordOf(m_nLength);
        ar.WriteWordOf(m_nThickness);
        ar.WriteWordOf(m_bHorizontal);
        WriteShapeRect(ar, m_rect, m_bNotPrintable);
    } else {
        m_nLength = ar.ReadWordAsInt();
        m_nThickness = ar.ReadWordAsInt();
        m_bHorizontal = ar.ReadWordAsInt();
        m_bNotPrintable = ReadShapeRect(ar, m_rect);
        // The mask is not part of the record, so it is rebuilt from the direction just read.
        m_nHandleMask = m_bHorizontal ? kHandlesHorizontal : kHandlesVertical;
    }
}

void CLine::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int, int maxPrintWidth,
                                  int, int lastColumn, int lastRow, int rotation, float dotsPerMmX,
                                  float dotsPerMmY, int headOnLeft)
{
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    // Strictly wider than high, so a square is described as vertical and its line ends in 0.
    const bool wide = w > h;
    file += "6,";
    file += ShapeDescriptionPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow, rotation,
                                     dotsPerMmX, dotsPerMmY, headOnLeft);
    file += velk::FormatC("%.2f,", MillimetresOfDots(m_nLength, m_bHorizontal ? dotsPerMmX : dotsPerMmY));
    file += velk::FormatC("%.2f,", wide ? MillimetresOfDots(h, dotsPerMmY) : MillimetresOfDots(w, dotsPerMmX));
    file += velk::FormatC("%i;", wide ? 2 : 0);
    file += "\r\n";
}

// The direction is kept even when unequal factors change the proportions. The thickness is capped
// by moving only the bottom or right edge, so the top left corner stays, and the length is read
// back from the scaled rectangle.
void CLine::Scale(double fx, double fy)
{
    m_rect = ScaleShapeRect(m_rect, fx, fy);
    if (m_bHorizontal) {
        if (m_rect.Height() > kMaxThickness)
            m_rect.bottom = m_rect.top + kMaxThickness;
        m_nLength = m_rect.Width();
    } else {
        if (m_rect.Width() > kMaxThickness)
            m_rect.right = m_rect.left + kMaxThickness;
        m_nLength = m_rect.Height();
    }
}

int CLine::Draw(velk::Canvas& dc, int zoomPercent)
{
    velk::Rect r = m_rect;
    if (m_bHorizontal) {
        // Thickens a thin line on the local copy only, leaving m_rect alone. At 300 percent a
        // height of 2 gives 200 < 300, so it is drawn 3 high.
        if (r.Height() * 100 < zoomPercent)
            r.bottom = r.top + zoomPercent / 100;
    } else {
        if (r.Width() * 100 < zoomPercent)
            r.right = r.left + zoomPercent / 100;
    }
    dc.FillRect(r, ShapeInk(m_bNotPrintable));
    return -1;
}

void CLine::ConstrainResize(velk::Rect& r, const velk::Rect& previous)
{
    ConstrainShapeResize(r, previous, 1);
    // The minimum size comes first because it can alter the proportions that decide the direction.
    // The cap then cuts the shorter side. A square turns horizontal here, unlike in SetBounds.
    SetHorizontal(r.Width() >= r.Height());
    if (m_bHorizontal)
        r.bottom = std::min(r.bottom, r.top + kMaxThickness);
    else
        r.right = std::min(r.right, r.left + kMaxThickness);
}

void CLine::EnforceMinSize(int anchorX, int anchorY, velk::Point& p)
{
    EnforceShapeMinSize(anchorX, anchorY, p, 1);
    // Same rule as ConstrainResize, measured from the anchor: only p is pulled in, and equal
    // distances give a horizontal line.
    SetHorizontal(p.x - anchorX >= p.y - anchorY);
    if (m_bHorizontal)
        p.y = std::min(p.y, anchorY + kMaxThickness);
    else
        p.x = std::min(p.x, anchorX + kMaxThickness);
}

int CLine::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    // The cap is applied before length and thickness are read, so m_nThickness cannot exceed
    // kMaxThickness. A 30 by 30 box becomes a vertical line of length 30.
    if (m_rect.Height() < m_rect.Width()) {
        m_rect.bottom = std::min(m_rect.bottom, m_rect.top + kMaxThickness);
        SetHorizontal(true);
        m_nLength = m_rect.Width();
        m_nThickness = m_rect.Height();
    } else {
        m_rect.right = std::min(m_rect.right, m_rect.left + kMaxThickness);
        SetHorizontal(false);
        m_nLength = m_rect.Height();
        m_nThickness = m_rect.Width();
    }
    return -1;
}

ShapeDialogData CLine::DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const
{
    ShapeDialogData d = ShapeDialogFrame(m_rect, label, offset, dotsPerMmX, dotsPerMmY);
    // The combo starts at one dot: thickness 1 is index 0, and ApplyDialogData adds the 1 back.
    d.comboIndex = m_nThickness - 1;
    d.radioIndex = m_bHorizontal ? 1 : 0;
    d.length = static_cast<float>(MillimetresOfDots(m_nLength, m_bHorizontal ? dotsPerMmX : dotsPerMmY));
    d.notPrintable = m_bNotPrintable;
    return d;
}

void CLine::ApplyDialogData(const ShapeDialogData& d, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY)
{
    const velk::Rect was = m_rect;
    // The length shown was along the line's axis of the time.
    const bool sameAxis = (d.radioIndex == 1) == (m_bHorizontal != 0);
    // Taken before the members are overwritten below, as is sameAxis; the length conversion needs
    // both old values.
    const int wasLength = m_nLength;
    ApplyShapeDialogPosition(m_rect, d, label, was, dotsPerMmX, dotsPerMmY);
    m_nThickness = d.comboIndex + 1;
    m_bNotPrintable = d.notPrintable ? 1 : 0;
    // On the same axis, an untouched length gets its old dots back instead of a rounded
    // conversion. After a turn the old dots no longer apply: 100 dots at 8 per mm show as 12.5 mm,
    // which becomes 150 dots on an axis with 12 per mm.
    auto length = [&](float dotsPerMm) {
        return sameAxis ? ShownMmToDots(d.length, wasLength, dotsPerMm) : MmToDots(d.length, dotsPerMm);
    };
    if (d.radioIndex == 1) {
        m_bHorizontal = 1;
        m_nLength = length(dotsPerMmX);
        // Rebuilds the far edges from the top left corner set by ApplyShapeDialogPosition, so
        // position must be applied before size.
        m_rect.bottom = m_rect.top + m_nThickness;
        m_rect.right = m_rect.left + m_nLength;
        m_nHandleMask = kHandlesHorizontal;
    } else {
        m_bHorizontal = 0;
        m_nLength = length(dotsPerMmY);
        m_rect.bottom = m_rect.top + m_nLength;
        m_rect.right = m_rect.left + m_nThickness;
        m_nHandleMask = kHandlesVertical;
    }
}

int CLine::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunShapeDialog(*this, label, offset, dotsPerMmX, dotsPerMmY);
}

int CLine::WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int horizontalBase,
                              int verticalBase, int, int maxPrintWidth, int, int lastColumn, int lastRow,
                              int rotation, int headOnLeft, int&)
{
    velk::Point p = velk::ObjectPrinterPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                                         rotation, headOnLeft);
    // Leaves before the count and the command, so m_nOutputCount counts only lines sent to the
    // port. The result is -1 either way and does not tell the caller which happened.
    if (m_bNotPrintable)
        return -1;
    ++m_nOutputCount;
    // Direction and extents come from the rectangle; a square prints as
    // vertical.
    const int w = m_rect.Width();
    const int h = m_rect.Height();
    const bool horizontal = w > h;
    const int direction = horizontal ? 2 : 0;
    int length = horizontal ? w : h;
    const int thickness = horizontal ? h : w;
    p.x = PrinterShapeX(p.x);
    // Only a horizontal length lies along x and needs the same conversion as p.x; a vertical
    // length is sent in plain dots. A 120 by 4 rectangle gives direction 2, thickness 4 and the
    // converted 120.
    if (horizontal)
        length = PrinterShapeX(length);
    WriteShapeCommand(port, 15, 34, m_cFieldLetter, fieldNumber, p.x, p.y, length, direction, thickness);
    return -1;
}
