// The line: horizontal or vertical, at most 16 dots thick. Its rectangle
// decides its direction in the printer command (wider than high:
// horizontal); its own fields keep the length and thickness the editor and
// the dialog gave it.
#pragma once

#include "label/ShapeCommon.h"

class CLine : public CVel {
public:
    // The thickest a line can be, in dots.
    static constexpr int kMaxThickness = 16;

    CLine();
    // A new line: index, vertical, length 50, handles 160.
    CLine(int index, int thickness);

    const VelClassInfo* GetRuntimeClass() const override;
    // length, thickness, horizontal, left, top, right, bottom, not-printable:
    // WORDs.
    void Serialize(velk::Archive& archive) override;
    // "6," position, "%.2f," length, "%.2f," thickness, "%i;" direction, CR LF.
    void ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int textAlignment,
                               int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow, int rotation,
                               float dotsPerMmX, float dotsPerMmY, int headOnLeft) override;
    // Rescales the rectangle and keeps the cross extent within 16 dots.
    void Scale(double fx, double fy) override;
    // The rectangle filled; widened across to zoom / 100 dots when it would
    // be thinner than a pixel.
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    void ConstrainResize(velk::Rect& proposed, const velk::Rect& previous) override;
    void EnforceMinSize(int anchorX, int anchorY, velk::Point& corner) override;
    // Stores the rectangle and decides the direction (height < width:
    // horizontal), limiting the cross extent to 16 dots.
    int SetBounds(int left, int top, int right, int bottom) override;
    bool IsSizedByDragging() override { return true; }
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    // "?15&X,Y,length,direction,thickness" or, storing a format,
    // "?34&letter,field,X,Y,length,direction,thickness".
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override;
    int GetType() override { return TYPE_LINE; }

    ShapeDialogData DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const;
    void ApplyDialogData(const ShapeDialogData& data, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY);

    int m_nLength = 50;        // extent along the line, in dots
    int m_nThickness = 1;      // 1..16 dots
    int m_bHorizontal = 0;     // 1 horizontal, 0 vertical

private:
    void SetHorizontal(bool horizontal);
};

VelClassInfo LineClassInfo();
