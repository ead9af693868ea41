// The frame the plain shapes (box, line, fill area, ellipse) share: the
// printer position, the x scaling of some models, the millimetres of the
// property dialogs and description lines, the records, the size rules, the
// printer commands, the line thickness of the Layout toolbar and the values
// the property dialogs exchange.
#pragma once

#include "app/PrinterModels.h"
#include "label/Units.h"
#include "label/Vel.h"

#include <string>

// ---------------------------------------------------------------- the shared frame

// The printer position of a shape's rectangle is velk::ObjectPrinterPosition
// and the x scaling of some models velk::ModelX (app/PrinterModels.h).

// Millimetres and dots: MillimetresOfDots, MmToDots and ShownMmToDots
// (label/Units.h).

// The colour a shape draws in on screen: black, or light grey when it is not
// printable.
constexpr velk::ColorRef ShapeInk(int notPrintable)
{
    return notPrintable ? velk::MakeRgb(0xC0, 0xC0, 0xC0) : velk::MakeRgb(0, 0, 0);
}

// The line thickness chosen in the Layout toolbar (1..16), which new boxes,
// lines and ellipses take. The main frame installs the function that reads
// its combo box; without one, or when it gives a value below 1 (nothing
// selected), the thickness is the combo's first choice at start, 4.
using LineThicknessSource = int (*)();
void SetLineThicknessSource(LineThicknessSource source);
int LayoutLineThickness();

// What the property dialogs of the shapes show and give back. Distances are
// millimetres (single precision); the three bounds are read-only.
struct ShapeDialogData {
    int comboIndex = -1;       // thickness - 1
    int radioIndex = -1;       // line: 0 vertical, 1 horizontal; fill area: the pattern
    int typeIndex = -1;        // ellipse: 0 ellipse, 1 rounded rectangle
    float x = 0, y = 0;        // position from the label's corner (y includes the offset)
    float width = 0, height = 0;
    float length = 0;          // line
    int notPrintable = 0;
    int filled = 0;            // ellipse
    float labelWidth = 0;      // LW
    float offset = 0;          // OF
    float labelLength = 0;     // LL
};

// The values common to every shape dialog, from the object's rectangle and
// the label rectangle (moved up by the offset, as the editor passes it).
ShapeDialogData ShapeDialogFrame(const velk::Rect& object, const velk::Rect& label, int offset, float dotsPerMmX,
                                 float dotsPerMmY);

// Runs the dialog that the user interface registered for the object's type:
// 1 after OK, 0 after Cancel or when no dialog is registered.
int RunShapeDialog(CVel& object, const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY);

// The position part of a description line: "%.2f,%.2f,%.2f,%.2f," with the
// millimetres of X, Y, X + W and Y + H, X and Y being the printer position
// without model scaling.
std::string ShapeDescriptionPosition(const velk::Rect& r, int xOffset, int yOffset, int maxPrintWidth,
                                     int lastColumn, int lastRow, int rotation, float dotsPerMmX, float dotsPerMmY,
                                     int headOnLeft);

// Rescaling about the label corner: left' = trunc((left - 41) fx + 41),
// right' = trunc((right - left) fx + left'), and the same along y.
velk::Rect ScaleShapeRect(const velk::Rect& r, double fx, double fy);

// Reads the not-printable WORD of a shape record: present only when the file
// being read has a version (m_nLoadVersion neither 0 nor 0xFFFF); else 0.
int ReadShapeNotPrintable(velk::Archive& archive);

// The rectangle and not-printable WORDs of a shape record (left, top, right,
// bottom, not-printable), which follow the fields of its own.
void WriteShapeRect(velk::Archive& archive, const velk::Rect& r, int notPrintable);
// Reads them back: the rectangle into r; returns the not-printable value
// (ReadShapeNotPrintable).
int ReadShapeRect(velk::Archive& archive, velk::Rect& r);

// A description line of a rectangular shape: code, the position, "%.2f,%.2f,"
// with the height and width, then last (the shape's own closing field with
// its ";"), CR LF.
void AppendRectShapeDescription(std::string& file, const char* code, const velk::Rect& r, int xOffset, int yOffset,
                                int maxPrintWidth, int lastColumn, int lastRow, int rotation, float dotsPerMmX,
                                float dotsPerMmY, int headOnLeft, const std::string& last);

// The size rules of the editor's tracker for a shape whose width and height
// are at least minimum: a proposed extent below it along an axis takes back
// the previous one along that axis; a dragged corner stays at least minimum
// from the anchor.
void ConstrainShapeResize(velk::Rect& proposed, const velk::Rect& previous, int minimum);
void EnforceShapeMinSize(int anchorX, int anchorY, velk::Point& corner, int minimum);

// The position of a dialog's values: top and left from Y and X, from the
// label's corner (ShownMmToDots against the previous rectangle was).
void ApplyShapeDialogPosition(velk::Rect& r, const ShapeDialogData& data, const velk::Rect& label,
                              const velk::Rect& was, float dotsPerMmX, float dotsPerMmY);
// The position, then bottom and right from the height and width.
void ApplyShapeDialogRect(velk::Rect& r, const ShapeDialogData& data, const velk::Rect& label, float dotsPerMmX,
                          float dotsPerMmY);

// A position or extent along x as the model in use takes it:
// velk::ModelX(theApp.m_printer.Model, value).
int PrinterShapeX(int value);

// Writes a shape's printer command of five numbers, ending in CR LF:
// storing a format (theApp.m_bDownloadMode) "?<storeCommand>&letter,field,"
// and the numbers, fieldNumber then incremented; else "?<printCommand>&" and
// the numbers.
void WriteShapeCommand(CPrinterPort& port, int printCommand, int storeCommand, char fieldLetter, int& fieldNumber,
                       int a, int b, int c, int d, int e);

