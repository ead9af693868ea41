#include "label/Box.h"

#include "app/VelkApp.h"
#include "label/ObjectArchive.h"
#include "output/PrinterPort.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"

#include <algorithm>
#include <cmath>

namespace {

LineThicknessSource g_thicknessSource = nullptr;

constexpr int kLabelCorner = 41;
constexpr int kVersionNone = 0;
constexpr int kVersionOld = 0xFFFF;

constexpr velk::ColorRef kBlack = velk::MakeRgb(0, 0, 0);
constexpr velk::ColorRef kGrey = velk::MakeRgb(0xC0, 0xC0, 0xC0);

} // namespace

// ---------------------------------------------------------------- the shared frame

velk::Point ShapePrinterPosition(const velk::Rect& r, int xOffset, int yOffset, int maxPrintWidth, int lastColumn,
                                 int lastRow, int rotation, int headOnLeft)
{
    velk::Point p;
    if (rotation != 0) {
        p.x = headOnLeft ? r.left - kLabelCorner : r.left + xOffset;
        p.y = r.top + yOffset;
    } else {
        p.x = headOnLeft ? lastColumn - r.right + 42 : maxPrintWidth - r.right + 41;
        p.y = lastRow - r.bottom + 42;
    }
    return p;
}

bool ModelScalesShapeX(int modelCode)
{
    return modelCode == 11 || modelCode == 12 || modelCode == 13 || modelCode == 18;
}

int ScaleShapeX(int value)
{
    double scaled = static_cast<double>(value) * 0.125;
    scaled = scaled * 7.52;
    return static_cast<int>(std::trunc(scaled));
}

double ShapeMillimetres(int v, float d)
{
    // The quotient in single precision, as the dots per millimetre are.
    float quotient = static_cast<float>(v * 100) / d;
    return std::ceil(static_cast<double>(quotient)) * 0.01;
}

int ShapeDots(float mm, float d)
{
    return static_cast<int>(std::trunc(static_cast<double>(mm) * static_cast<double>(d)));
}

int ShapeDialogDots(float mm, int shownDots, float d)
{
    if (mm == static_cast<float>(ShapeMillimetres(shownDots, d)))
        return shownDots;
    return ShapeDots(mm, d);
}

void SetLineThicknessSource(LineThicknessSource source) { g_thicknessSource = source; }

int LayoutLineThickness()
{
    int thickness = g_thicknessSource ? g_thicknessSource() : 4;
    return thickness < 1 ? 4 : std::min(thickness, 16);
}

ShapeDialogData ShapeDialogFrame(const velk::Rect& object, const velk::Rect& label, int offset, float dotsPerMmX,
                                 float dotsPerMmY)
{
    ShapeDialogData d;
    d.x = static_cast<float>(ShapeMillimetres(object.left - label.left, dotsPerMmX));
    d.y = static_cast<float>(ShapeMillimetres(object.top - label.top, dotsPerMmY));
    d.width = static_cast<float>(ShapeMillimetres(object.right - object.left, dotsPerMmX));
    d.height = static_cast<float>(ShapeMillimetres(object.bottom - object.top, dotsPerMmY));
    d.labelWidth = static_cast<float>(ShapeMillimetres(label.right - label.left, dotsPerMmX));
    d.offset = static_cast<float>(ShapeMillimetres(offset, dotsPerMmY));
    d.labelLength = static_cast<float>(ShapeMillimetres(label.bottom + offset - label.top, dotsPerMmY));
    return d;
}

int RunShapeDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunVelPropertyDialog(object, label, offset, dotsPerMmX, dotsPerMmY) == 1 ? 1 : 0;
}

std::string ShapeDescriptionPosition(const velk::Rect& r, int xOffset, int yOffset, int maxPrintWidth,
                                     int lastColumn, int lastRow, int rotation, float dotsPerMmX, float dotsPerMmY,
                                     int headOnLeft)
{
    const velk::Point p =
        ShapePrinterPosition(r, xOffset, yOffset, maxPrintWidth, lastColumn, lastRow, rotation, headOnLeft);
    return velk::FormatC("%.2f,%.2f,%.2f,%.2f,", ShapeMillimetres(p.x, dotsPerMmX), ShapeMillimetres(p.y, dotsPerMmY),
                         ShapeMillimetres(p.x + r.Width(), dotsPerMmX),
                         ShapeMillimetres(p.y + r.Height(), dotsPerMmY));
}

velk::Rect ScaleShapeRect(const velk::Rect& r, double fx, double fy)
{
    velk::Rect s;
    s.left = CVel::ScaleCoordinate(r.left, fx);
    s.right = static_cast<int>(static_cast<double>(r.right - r.left) * fx + s.left);
    s.top = CVel::ScaleCoordinate(r.top, fy);
    s.bottom = static_cast<int>(static_cast<double>(r.bottom - r.top) * fy + s.top);
    return s;
}

int ReadShapeNotPrintable(velk::Archive& archive)
{
    const int version = theApp.m_nLoadVersion;
    if (version == kVersionNone || version == kVersionOld)
        return 0;
    return archive.ReadWordAsInt();
}

// ---------------------------------------------------------------- CBox

VelClassInfo BoxClassInfo()
{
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

const VelClassInfo* CBox::GetRuntimeClass() const { return VelClassRegistry::Instance().Find("CBox"); }

void CBox::Serialize(velk::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteWordOf(m_nThickness);
        ar.WriteWordOf(m_rect.left);
        ar.WriteWordOf(m_rect.top);
        ar.WriteWordOf(m_rect.right);
        ar.WriteWordOf(m_rect.bottom);
        ar.WriteWordOf(m_bNotPrintable);
    } else {
        m_nThickness = ar.ReadWordAsInt();
        m_rect.left = ar.ReadWordAsInt();
        m_rect.top = ar.ReadWordAsInt();
        m_rect.right = ar.ReadWordAsInt();
        m_rect.bottom = ar.ReadWordAsInt();
        m_bNotPrintable = ReadShapeNotPrintable(ar);
        m_nHandleMask = 255;
    }
}

void CBox::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int, int maxPrintWidth,
                                 int, int lastColumn, int lastRow, int rotation, float dotsPerMmX, float dotsPerMmY,
                                 int headOnLeft)
{
    file += "7,";
    file += ShapeDescriptionPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow, rotation,
                                     dotsPerMmX, dotsPerMmY, headOnLeft);
    file += velk::FormatC("%.2f,%.2f,", ShapeMillimetres(m_rect.Height(), dotsPerMmY),
                          ShapeMillimetres(m_rect.Width(), dotsPerMmX));
    file += velk::FormatC("%.2f;", ShapeMillimetres(m_nThickness, dotsPerMmX));
    file += "\r\n";
}

void CBox::Scale(double fx, double fy) { m_rect = ScaleShapeRect(m_rect, fx, fy); }

int CBox::Draw(velk::Canvas& dc, int zoomPercent)
{
    const velk::ColorRef colour = m_bNotPrintable ? kGrey : kBlack;
    int frames = m_nThickness;
    if (m_nThickness * 100 < zoomPercent)
        frames = zoomPercent / 100;
    velk::Rect r = m_rect;
    for (int i = 0; i < frames && !r.IsEmpty(); ++i) {
        // A frame of one dot: the four edges of the rectangle.
        dc.FillRect(velk::Rect(r.left, r.top, r.right, r.top + 1), colour);
        dc.FillRect(velk::Rect(r.left, r.bottom - 1, r.right, r.bottom), colour);
        dc.FillRect(velk::Rect(r.left, r.top, r.left + 1, r.bottom), colour);
        dc.FillRect(velk::Rect(r.right - 1, r.top, r.right, r.bottom), colour);
        r.Inflate(-1, -1);
    }
    return -1;
}

void CBox::ConstrainResize(velk::Rect& r, const velk::Rect& previous)
{
    const int m = MinimumSize();
    if (r.right < r.left + m) {
        r.left = previous.left;
        r.right = previous.right;
    }
    if (r.bottom < r.top + m) {
        r.top = previous.top;
        r.bottom = previous.bottom;
    }
}

void CBox::EnforceMinSize(int anchorX, int anchorY, velk::Point& p)
{
    const int m = MinimumSize();
    p.x = std::max(p.x, anchorX + m);
    p.y = std::max(p.y, anchorY + m);
}

int CBox::SetBounds(int left, int top, int right, int bottom)
{
    m_rect = velk::Rect(left, top, right, bottom);
    return -1;
}

ShapeDialogData CBox::DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const
{
    ShapeDialogData d = ShapeDialogFrame(m_rect, label, offset, dotsPerMmX, dotsPerMmY);
    d.comboIndex = m_nThickness - 1;
    d.notPrintable = m_bNotPrintable;
    return d;
}

void CBox::ApplyDialogData(const ShapeDialogData& d, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY)
{
    const velk::Rect was = m_rect;
    m_rect.top = label.top + ShapeDialogDots(d.y, was.top - label.top, dotsPerMmY);
    m_rect.left = label.left + ShapeDialogDots(d.x, was.left - label.left, dotsPerMmX);
    m_rect.bottom = m_rect.top + ShapeDialogDots(d.height, was.Height(), dotsPerMmY);
    m_rect.right = m_rect.left + ShapeDialogDots(d.width, was.Width(), dotsPerMmX);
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
        command = velk::FormatC("?35&%c,%i,%i,%i,%i,%i,%i%c%c", m_cFieldLetter, fieldNumber, p.x, p.y, height, width,
                                m_nThickness, '\r', '\n');
        ++fieldNumber;
    } else {
        command = velk::FormatC("?46&%i,%i,%i,%i,%i%c%c", p.x, p.y, height, width, m_nThickness, '\r', '\n');
    }
    port.WriteString(command.c_str());
    return -1;
}
