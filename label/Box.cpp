/*
 * Keeps a rectangular frame as a rectangle and a thickness in dots, and carries those two through
 * storing, drawing, the dialog and printing. The geometry common to plain shapes is delegated to
 * the shared shape functions, so the code here mostly adds the thickness. DialogData and
 * ApplyDialogData are inverses of each other, and so are the two branches of Serialize; a change
 * to one side needs the same change to the other.
 */
#include "label/Box.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"

#include <algorithm>

// ---------------------------------------------------------------- CBox

VelClassInfo BoxClassInfo()
{
    // The first factory makes an empty object for a record to fill, the second a new box with the
    // current layout thickness.
    return {"CBox", 1, TYPE_BOX, [] { return new CBox; },
            [](int index) { return new CBox(index, LayoutLineThickness()); }};
}

CBox::CBox() = default;

CBox::CBox(int index, int thickness) : CVel(index), m_nThickness(thickness)
{
    m_bSelected = 0;
    m_nHandleMask = 255;
    m_bNotPrintable = 0;
}

// The name must match the one in BoxClassInfo, or the lookup finds another entry or none.
const VelClassInfo* CBox::GetRuntimeClass() const { return VelClassRegistry::Instance().Find("CBox"); }

void CBox::Serialize(velk::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteWordOf(m_nThickness);
        WriteShapeRect(ar, m_rect, m_bNotPrintable);
    } else {
        m_nThickness = ar.ReadWordAsInt();
        m_bNotPrintable = ReadShapeRect(ar, m_rect);
        // The handle mask is not in the record, so it is set again after reading.
        m_nHandleMask = 255;
    }
}

void CBox::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int, int maxPrintWidth,
                                 int, int lastColumn, int lastRow, int rotation, float dotsPerMmX, float dotsPerMmY,
                                 int headOnLeft)
{
    AppendRectShapeDescription(file, "7,", m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                               rotation, dotsPerMmX, dotsPerMmY, headOnLeft,
                               velk::FormatC("%.2f;", MillimetresOfDots(m_nThickness, dotsPerMmX)));
}

void CBox::Scale(double fx, double fy) { m_rect = ScaleShapeRect(m_rect, fx, fy); }

int CBox::Draw(velk::Canvas& dc, int zoomPercent)
{
    const velk::ColorRef colour = ShapeInk(m_bNotPrintable);
    int frames = m_nThickness;
    // Thickness 1 at zoom 300 gives 100 < 300 and so 3 frames; thickness 3 at zoom 250 keeps its
    // own 3.
    if (m_nThickness * 100 < zoomPercent)
        frames = zoomPercent / 100;
    velk::Rect r = m_rect;
    // The loop also ends when the rectangle is used up: a 5 by 5 box of thickness 4 draws frames
    // of 5, 3 and 1 dots and then stops.
    for (int i = 0; i < frames && !r.IsEmpty(); ++i) {
        // A frame of one dot: the four edges of the rectangle.
        dc.FillRect(velk::Rect(r.left, r.top, r.right, r.top + 1), colour);
        // Right and bottom are exclusive, so the last row is bottom - 1.
        dc.FillRect(velk::Rect(r.left, r.bottom - 1, r.right, r.bottom), colour);
        dc.FillRect(velk::Rect(r.left, r.top, r.left + 1, r.bottom), colour);
        dc.FillRect(velk::Rect(r.right - 1, r.top, r.right, r.bottom), colour);
        r.Inflate(-1, -1);
    }
    return -1;
}

void CBox::ConstrainResize(velk::Rect& r, const velk::Rect& previous)
{
    ConstrainShapeResize(r, previous, MinimumSize());
}

void CBox::EnforceMinSize(int anchorX, int anchorY, velk::Point& p)
{
    EnforceShapeMinSize(anchorX, anchorY, p, MinimumSize());
}

int CBox::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    return -1;
}

ShapeDialogData CBox::DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const
{
    ShapeDialogData d = ShapeDialogFrame(m_rect, label, offset, dotsPerMmX, dotsPerMmY);
    // The combo box counts from 0, so thickness 1 is entry 0; ApplyDialogData adds the 1 back.
    d.comboIndex = m_nThickness - 1;
    d.notPrintable = m_bNotPrintable;
    return d;
}

void CBox::ApplyDialogData(const ShapeDialogData& d, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY)
{
    ApplyShapeDialogRect(m_rect, d, label, dotsPerMmX, dotsPerMmY);
    m_nThickness = d.comboIndex + 1;
    m_bNotPrintable = d.notPrintable ? 1 : 0;
}

int CBox::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunShapeDialog(*this, label, offset, dotsPerMmX, dotsPerMmY);
}

int CBox::WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int horizontalBase, int verticalBase,
                             int, int maxPrintWidth, int, int lastColumn, int lastRow, int rotation, int headOnLeft,
                             int&)
{
    velk::Point p = velk::ObjectPrinterPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                                         rotation, headOnLeft);
    // Leaving here keeps a non-printing box out of the output count as well as out of the port.
    if (m_bNotPrintable)
        return -1;
    ++m_nOutputCount;
    int width = m_rect.Width();
    const int height = m_rect.Height();
    // Position and width along x both go through PrinterShapeX; y, height and thickness are sent
    // in plain dots.
    p.x = PrinterShapeX(p.x);
    width = PrinterShapeX(width);
    WriteShapeCommand(port, 46, 35, m_cFieldLetter, fieldNumber, p.x, p.y, height, width, m_nThickness);
    return -1;
}
