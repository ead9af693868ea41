/*
 * Keeps a rectangle with a pattern number and carries both through the label file, the description
 * export, the properties dialog, the screen and the printer command. The pattern number is the
 * same value in each of these places, so renumbering the patterns would change stored labels and
 * printed output alike. Geometry is left to the shared shape helpers; what belongs to this object
 * alone is mainly how each pattern is composed on screen from raster operations.
 */
#include "label/FillArea.h"

#include "label/ObjectArchive.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"

#include <algorithm>

namespace {

constexpr velk::ColorRef kWhite = velk::MakeRgb(255, 255, 255);

} // namespace

// The two alternating bytes are bitwise complements (10101010 and 01010101), which shifts every
// second row by one pixel and gives a checkerboard instead of stripes.
const uint8_t CFillArea::kCheckerboard[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

VelClassInfo FillAreaClassInfo()
{
    // The first factory makes an object with no index, the second a new one with its index and
    // starting values.
    return {"CFillArea", 1, TYPE_FILL_AREA, [] { return new CFillArea; },
            [](int index) { return new CFillArea(index); }};
}

CFillArea::CFillArea() = default;

CFillArea::CFillArea(int index) : CVel(index), m_nPattern(2)
{
    m_bSelected = 0;
    m_nHandleMask = 255;
    m_bNotPrintable = 0;
}

const VelClassInfo* CFillArea::GetRuntimeClass() const { return VelClassRegistry::Instance().Find("CFillArea"); }

void CFillArea::Serialize(velk::Archive& ar)
{
    if (ar.IsStoring()) {
        // The pattern goes before the rectangle and the flag, and the loading branch must read in
        // this same order, as the record has no field names.
        ar.WriteWordOf(m_nPattern);
        WriteShapeRect(ar, m_rect, m_bNotPrintable);
    } else {
        m_nPattern = ar.ReadWordAsInt();
        m_bNotPrintable = ReadShapeRect(ar, m_rect);
        // The handle mask is not part of the record, so loading has to set it.
        m_nHandleMask = 255;
    }
}

void CFillArea::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int,
                                      int maxPrintWidth, int, int lastColumn, int lastRow, int rotation,
                                      float dotsPerMmX, float dotsPerMmY, int headOnLeft)
{
    AppendRectShapeDescription(file, "9,", m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                               rotation, dotsPerMmX, dotsPerMmY, headOnLeft, velk::FormatC("%i;", m_nPattern));
}

void CFillArea::Scale(double fx, double fy) { m_rect = ScaleShapeRect(m_rect, fx, fy); }

int CFillArea::Draw(velk::Canvas& dc, int)
{
    // Brush and colours are changed below; Save and Restore keep them from reaching whatever is
    // drawn next.
    dc.Save();
    dc.SetPatternBrush(kCheckerboard);
    dc.SetTextColor(ShapeInk(m_bNotPrintable));
    dc.SetBkColor(kWhite);
    const velk::Rect& r = m_rect;
    // A not-printable area ignores its pattern: the checkerboard is laid over the background in
    // the colour ShapeInk gives for the flag.
    if (m_bNotPrintable) {
        dc.PatBlt(r, velk::PATBLT_PATAND);
    } else {
        switch (m_nPattern) {
        case 0: dc.PatBlt(r, velk::PATBLT_WHITENESS); break;
        case 1: dc.PatBlt(r, velk::PATBLT_BLACKNESS); break;
        case 2: dc.PatBlt(r, velk::PATBLT_DSTINVERT); break;
        case 4:
            // With D for the screen and P for the brush, the three steps give not(not D and P),
            // which is D or not P. Where the brush is black the pixel turns white, and where it is
            // white the pixel is kept: a white checkerboard over the background. All three steps
            // are needed, in this order.
            dc.PatBlt(r, velk::PATBLT_DSTINVERT);
            dc.PatBlt(r, velk::PATBLT_PATAND);
            dc.PatBlt(r, velk::PATBLT_DSTINVERT);
            break;
        default:
            // 3, and a pattern number the screen has no picture for (only a
            // label file can hold one): the black checkerboard, so that the
            // area stays visible.
            dc.PatBlt(r, velk::PATBLT_PATAND);
            break;
        }
    }
    dc.Restore();
    return -1;
}

void CFillArea::ConstrainResize(velk::Rect& r, const velk::Rect& previous)
{
    ConstrainShapeResize(r, previous, 1);
}

void CFillArea::EnforceMinSize(int anchorX, int anchorY, velk::Point& p)
{
    EnforceShapeMinSize(anchorX, anchorY, p, 1);
}

int CFillArea::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    return -1;
}

ShapeDialogData CFillArea::DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const
{
    ShapeDialogData d = ShapeDialogFrame(m_rect, label, offset, dotsPerMmX, dotsPerMmY);
    // The radio button index is the pattern number itself, so the order of the buttons must follow
    // the pattern numbers.
    d.radioIndex = m_nPattern;
    d.notPrintable = m_bNotPrintable;
    return d;
}

void CFillArea::ApplyDialogData(const ShapeDialogData& d, const velk::Rect& label, float dotsPerMmX,
                                float dotsPerMmY)
{
    ApplyShapeDialogRect(m_rect, d, label, dotsPerMmX, dotsPerMmY);
    m_nPattern = d.radioIndex;
    m_bNotPrintable = d.notPrintable ? 1 : 0;
}

int CFillArea::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunShapeDialog(*this, label, offset, dotsPerMmX, dotsPerMmY);
}

int CFillArea::WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int horizontalBase,
                                  int verticalBase, int, int maxPrintWidth, int, int lastColumn, int lastRow,
                                  int rotation, int headOnLeft, int&)
{
    velk::Point p = velk::ObjectPrinterPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                                         rotation, headOnLeft);
    // Leaving here keeps a not-printable area out of the output count as well as out of the
    // printer data.
    if (m_bNotPrintable)
        return -1;
    ++m_nOutputCount;
    int width = m_rect.Width();
    const int height = m_rect.Height();
    // Only the x position and the width go through the model's x scaling; y and height are sent in
    // plain dots.
    p.x = PrinterShapeX(p.x);
    width = PrinterShapeX(width);
    WriteShapeCommand(port, 22, 45, m_cFieldLetter, fieldNumber, p.x, p.y, width, height, m_nPattern);
    return -1;
}
