// The box: a rectangular frame of a chosen thickness. The frame it shares
// with the other plain shapes is in label/ShapeCommon.h.
#pragma once

#include "label/ShapeCommon.h"

#include <string>

// ---------------------------------------------------------------- CBox

class CBox : public CVel {
public:
    // For reading a record.
    CBox();
    // A new box: index, not selected, printable, all eight handles.
    CBox(int index, int thickness);

    const VelClassInfo* GetRuntimeClass() const override;
    // thickness, left, top, right, bottom, not-printable: WORDs.
    void Serialize(velk::Archive& archive) override;
    bool NotesAlteredValues() const override { return true; }
    // "7," position, "%.2f,%.2f," height and width, "%.2f;" thickness along
    // x, CR LF.
    void ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int textAlignment,
                               int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow, int rotation,
                               float dotsPerMmX, float dotsPerMmY, int headOnLeft) override;
    void Scale(double fx, double fy) override;
    // Frames of one dot, one inside the other, as many as the thickness (or
    // zoom / 100 when the thickness would draw thinner than a pixel).
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    void ConstrainResize(velk::Rect& proposed, const velk::Rect& previous) override;
    void EnforceMinSize(int anchorX, int anchorY, velk::Point& corner) override;
    int SetBounds(int left, int top, int right, int bottom) override;
    bool IsSizedByDragging() override { return true; }
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    // "?46&X,Y,H,W,thickness" or, storing a format, "?35&letter,field,X,Y,H,W,thickness".
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override;
    int GetType() override { return TYPE_BOX; }

    // The dialog's values, and the object from them after OK.
    ShapeDialogData DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const;
    void ApplyDialogData(const ShapeDialogData& data, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY);

    // The smallest width and height: 2 * thickness + 1.
    int MinimumSize() const { return 2 * m_nThickness + 1; }

    int m_nThickness = 1;      // width of the frame in dots, 1..16
};

// The class record of CBox (registered in RegisterLabelClasses).
VelClassInfo BoxClassInfo();
