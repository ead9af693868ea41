#include "label/FillArea.h"

#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "output/PrinterPort.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"

#include <algorithm>

namespace {

constexpr velk::ColorRef kBlack = velk::MakeRgb(0, 0, 0);
constexpr velk::ColorRef kWhite = velk::MakeRgb(255, 255, 255);
constexpr velk::ColorRef kGrey = velk::MakeRgb(0xC0, 0xC0, 0xC0);

} // namespace

const uint8_t CFillArea::kCheckerboard[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};

VelClassInfo FillAreaClassInfo()
{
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
        ar.WriteWordOf(m_nPattern);
        ar.WriteWordOf(m_rect.left);
        ar.WriteWordOf(m_rect.top);
        ar.WriteWordOf(m_rect.right);
        ar.WriteWordOf(m_rect.bottom);
        ar.WriteWordOf(m_bNotPrintable);
    } else {
        m_nPattern = ar.ReadWordAsInt();
        m_rect.left = ar.ReadWordAsInt();
        m_rect.top = ar.ReadWordAsInt();
        m_rect.right = ar.ReadWordAsInt();
        m_rect.bottom = ar.ReadWordAsInt();
        m_bNotPrintable = ReadShapeNotPrintable(ar);
        m_nHandleMask = 255;
    }
}

void CFillArea::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int,
                                      int maxPrintWidth, int, int lastColumn, int lastRow, int rotation,
                                      float dotsPerMmX, float dotsPerMmY, int headOnLeft)
{
    file += "9,";
    file += ShapeDescriptionPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow, rotation,
                                     dotsPerMmX, dotsPerMmY, headOnLeft);
    file += velk::FormatC("%.2f,%.2f,", ShapeMillimetres(m_rect.Height(), dotsPerMmY),
                          ShapeMillimetres(m_rect.Width(), dotsPerMmX));
    file += velk::FormatC("%i;", m_nPattern);
    file += "\r\n";
}

void CFillArea::Scale(double fx, double fy) { m_rect = ScaleShapeRect(m_rect, fx, fy); }

int CFillArea::Draw(velk::Canvas& dc, int)
{
    dc.Save();
    dc.SetPatternBrush(kCheckerboard);
    dc.SetTextColor(m_bNotPrintable ? kGrey : kBlack);
    dc.SetBkColor(kWhite);
    const velk::Rect& r = m_rect;
    if (m_bNotPrintable) {
        dc.PatBlt(r, velk::PATBLT_PATAND);
    } else {
        switch (m_nPattern) {
        case 0: dc.PatBlt(r, velk::PATBLT_WHITENESS); break;
        case 1: dc.PatBlt(r, velk::PATBLT_BLACKNESS); break;
        case 2: dc.PatBlt(r, velk::PATBLT_DSTINVERT); break;
        case 4:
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
    if (r.right < r.left + 1) {
        r.left = previous.left;
        r.right = previous.right;
    }
    if (r.bottom < r.top + 1) {
        r.top = previous.top;
        r.bottom = previous.bottom;
    }
}

void CFillArea::EnforceMinSize(int anchorX, int anchorY, velk::Point& p)
{
    p.x = std::max(p.x, anchorX + 1);
    p.y = std::max(p.y, anchorY + 1);
}

int CFillArea::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    return -1;
}

ShapeDialogData CFillArea::DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const
{
    ShapeDialogData d = ShapeDialogFrame(m_rect, label, offset, dotsPerMmX, dotsPerMmY);
    d.radioIndex = m_nPattern;
    d.notPrintable = m_bNotPrintable;
    return d;
}

void CFillArea::ApplyDialogData(const ShapeDialogData& d, const velk::Rect& label, float dotsPerMmX,
                                float dotsPerMmY)
{
    const velk::Rect was = m_rect;
    m_rect.top = label.top + ShapeDialogDots(d.y, was.top - label.top, dotsPerMmY);
    m_rect.left = label.left + ShapeDialogDots(d.x, was.left - label.left, dotsPerMmX);
    m_rect.bottom = m_rect.top + ShapeDialogDots(d.height, was.Height(), dotsPerMmY);
    m_rect.right = m_rect.left + ShapeDialogDots(d.width, was.Width(), dotsPerMmX);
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
    velk::Point p = ShapePrinterPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                                         rotation, headOnLeft);
    if (m_bNotPrintable)
        return -1;
    ++m_nOutputCount;
    int width = m_rect.Width();
    const int height = m_rect.Height();
    if (ModelScalesShapeX(theApp.m_printer.Model)) {
        p.x = ScaleShapeX(p.x);
        width = ScaleShapeX(width);
    }
    std::string command;
    if (theApp.m_bDownloadMode) {
        command = velk::FormatC("?45&%c,%i,%i,%i,%i,%i,%i%c%c", m_cFieldLetter, fieldNumber, p.x, p.y, width, height,
                                m_nPattern, '\r', '\n');
        ++fieldNumber;
    } else {
        command = velk::FormatC("?22&%i,%i,%i,%i,%i%c%c", p.x, p.y, width, height, m_nPattern, '\r', '\n');
    }
    port.WriteString(command.c_str());
    return -1;
}
