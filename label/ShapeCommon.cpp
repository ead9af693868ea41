/*
 * Converts shape rectangles between the forms a label needs: dots in the editor, millimetres in
 * dialogs and description lines, words in the archive and numbers in printer commands. Dialog
 * values leave through ShapeDialogFrame and come back through the ApplyShapeDialog functions,
 * which need the previous rectangle as well. Reading a record depends on theApp.m_nLoadVersion,
 * and writing a command on theApp.m_bDownloadMode, so both must be set beforehand.
 */
#include "label/ShapeCommon.h"

#include "app/VelkApp.h"
#include "port/PrinterPort.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"

#include <algorithm>
#include <cmath>

namespace {

LineThicknessSource g_thicknessSource = nullptr;

constexpr int kVersionNone = 0;
constexpr int kVersionOld = 0xFFFF;

} // namespace

void SetLineThicknessSource(LineThicknessSource source) { g_thicknessSource = source; }

int LayoutLineThickness()
{
    int thickness = g_thicknessSource ? g_thicknessSource() : 4;
    // A source value of 0 or -1 gives 4, and 20 is cut to 16.
    return thickness < 1 ? 4 : std::min(thickness, 16);
}

ShapeDialogData ShapeDialogFrame(const velk::Rect& object, const velk::Rect& label, int offset, float dotsPerMmX,
                                 float dotsPerMmY)
{
    ShapeDialogData d;
    d.x = static_cast<float>(MillimetresOfDots(object.left - label.left, dotsPerMmX));
    d.y = static_cast<float>(MillimetresOfDots(object.top - label.top, dotsPerMmY));
    d.width = static_cast<float>(MillimetresOfDots(object.right - object.left, dotsPerMmX));
    d.height = static_cast<float>(MillimetresOfDots(object.bottom - object.top, dotsPerMmY));
    d.labelWidth = static_cast<float>(MillimetresOfDots(label.right - label.left, dotsPerMmX));
    d.offset = static_cast<float>(MillimetresOfDots(offset, dotsPerMmY));
    // The offset is added to the rectangle's height, so a label 800 dots high with an offset of 40
    // shows the millimetres of 840 dots.
    d.labelLength = static_cast<float>(MillimetresOfDots(label.bottom + offset - label.top, dotsPerMmY));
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
        velk::ObjectPrinterPosition(r, xOffset, yOffset, maxPrintWidth, lastColumn, lastRow, rotation, headOnLeft);
    return velk::FormatC("%.2f,%.2f,%.2f,%.2f,", MillimetresOfDots(p.x, dotsPerMmX), MillimetresOfDots(p.y, dotsPerMmY),
                         MillimetresOfDots(p.x + r.Width(), dotsPerMmX),
                         MillimetresOfDots(p.y + r.Height(), dotsPerMmY));
}

velk::Rect ScaleShapeRect(const velk::Rect& r, double fx, double fy)
{
    velk::Rect s;
    s.left = CVel::ScaleCoordinate(r.left, fx);
    // The extent is scaled on its own and added to the already truncated left edge. With fx 1.5,
    // edges 51 and 152 become 56 and 207: 10 x 1.5 + 41, then 101 x 1.5 + 56, truncated.
    s.right = static_cast<int>(static_cast<double>(r.right - r.left) * fx + s.left);
    s.top = CVel::ScaleCoordinate(r.top, fy);
    s.bottom = static_cast<int>(static_cast<double>(r.bottom - r.top) * fy + s.top);
    return s;
}

int ReadShapeNotPrintable(velk::Archive& archive)
{
    const int version = theApp.m_nLoadVersion;
    // Such files have no word here, so nothing may be read; taking one would shift every later
    // field of the archive.
    if (version == kVersionNone || version == kVersionOld)
        return 0;
    return archive.ReadWordAsInt();
}

void WriteShapeRect(velk::Archive& ar, const velk::Rect& r, int notPrintable)
{
    ar.WriteWordOf(r.left);
    ar.WriteWordOf(r.top);
    ar.WriteWordOf(r.right);
    ar.WriteWordOf(r.bottom);
    // This word is always written, so the saved file needs a version other than 0 and 0xFFFF for
    // the record to read back in step.
    ar.WriteWordOf(notPrintable);
}

int ReadShapeRect(velk::Archive& ar, velk::Rect& r)
{
    r.left = ar.ReadWordAsInt();
    r.top = ar.ReadWordAsInt();
    r.right = ar.ReadWordAsInt();
    r.bottom = ar.ReadWordAsInt();
    return ReadShapeNotPrintable(ar);
}

void AppendRectShapeDescription(std::string& file, const char* code, const velk::Rect& r, int xOffset, int yOffset,
                                int maxPrintWidth, int lastColumn, int lastRow, int rotation, float dotsPerMmX,
                                float dotsPerMmY, int headOnLeft, const std::string& last)
{
    file += code;
    file += ShapeDescriptionPosition(r, xOffset, yOffset, maxPrintWidth, lastColumn, lastRow, rotation, dotsPerMmX,
                                     dotsPerMmY, headOnLeft);
    // Height goes before width here, the reverse of the X, Y order in the position part.
    file += velk::FormatC("%.2f,%.2f,", MillimetresOfDots(r.Height(), dotsPerMmY),
                          MillimetresOfDots(r.Width(), dotsPerMmX));
    file += last;
    file += "\r\n";
}

void ConstrainShapeResize(velk::Rect& r, const velk::Rect& previous, int minimum)
{
    // Both edges go back together, since either may have been the one dragged. With minimum 8,
    // edges 100 and 105 are refused, while 100 and 108 pass. The result is only as large as the
    // previous rectangle, which must already meet the minimum.
    if (r.right < r.left + minimum) {
        r.left = previous.left;
        r.right = previous.right;
    }
    if (r.bottom < r.top + minimum) {
        r.top = previous.top;
        r.bottom = previous.bottom;
    }
}

void EnforceShapeMinSize(int anchorX, int anchorY, velk::Point& p, int minimum)
{
    // The corner is kept right of and below the anchor: with anchor 100 and minimum 8, a corner
    // dragged to 60 lands on 108.
    p.x = std::max(p.x, anchorX + minimum);
    p.y = std::max(p.y, anchorY + minimum);
}

void ApplyShapeDialogPosition(velk::Rect& r, const ShapeDialogData& d, const velk::Rect& label,
                              const velk::Rect& was, float dotsPerMmX, float dotsPerMmY)
{
    r.top = label.top + ShownMmToDots(d.y, was.top - label.top, dotsPerMmY);
    r.left = label.left + ShownMmToDots(d.x, was.left - label.left, dotsPerMmX);
}

void ApplyShapeDialogRect(velk::Rect& r, const ShapeDialogData& d, const velk::Rect& label, float dotsPerMmX,
                          float dotsPerMmY)
{
    // The copy keeps the old size: once the position is applied, r has a new top and left, and its
    // height and width would come out wrong.
    const velk::Rect was = r;
    ApplyShapeDialogPosition(r, d, label, was, dotsPerMmX, dotsPerMmY);
    // Bottom and right are measured from the new top and left, so the position has to be applied
    // first.
    r.bottom = r.top + ShownMmToDots(d.height, was.Height(), dotsPerMmY);
    r.right = r.left + ShownMmToDots(d.width, was.Width(), dotsPerMmX);
}

int PrinterShapeX(int value)
{
    return velk::ModelX(theApp.m_printer.Model, value);
}

void WriteShapeCommand(CPrinterPort& port, int printCommand, int storeCommand, char fieldLetter, int& fieldNumber,
                       int a, int b, int c, int d, int e)
{
    std::string command;
    if (theApp.m_bDownloadMode) {
        // The command carries the field number as it was on entry; the increment afterwards leaves
        // the caller's counter ready for the next stored field.
        command = velk::FormatC("?%i&%c,%i,%i,%i,%i,%i,%i%c%c", storeCommand, fieldLetter, fieldNumber, a, b, c, d, e,
                                '\r', '\n');
        ++fieldNumber;
    } else {
        command = velk::FormatC("?%i&%i,%i,%i,%i,%i%c%c", printCommand, a, b, c, d, e, '\r', '\n');
    }
    port.WriteString(command);
}
