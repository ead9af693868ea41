// The fill area: a rectangle filled with one of five patterns, whose number
// goes unchanged into the printer command. On screen 0 is white, 1 black,
// 2 the inverse of what lies under the area, 3 a black checkerboard over it
// and 4 a white checkerboard over it.
#pragma once

#include "label/ShapeCommon.h"

class CFillArea : public CVel {
public:
    CFillArea();
    // A new area: index, pattern 2, all eight handles.
    explicit CFillArea(int index);

    const VelClassInfo* GetRuntimeClass() const override;
    // pattern, left, top, right, bottom, not-printable: WORDs.
    void Serialize(velk::Archive& archive) override;
    // "9," position, "%.2f,%.2f," height and width, "%i;" pattern, CR LF.
    void ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int textAlignment,
                               int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow, int rotation,
                               float dotsPerMmX, float dotsPerMmY, int headOnLeft) override;
    void Scale(double fx, double fy) override;
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    void ConstrainResize(velk::Rect& proposed, const velk::Rect& previous) override;
    void EnforceMinSize(int anchorX, int anchorY, velk::Point& corner) override;
    int SetBounds(int left, int top, int right, int bottom) override;
    bool IsSizedByDragging() override { return true; }
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    // "?22&X,Y,W,H,pattern" or, storing a format,
    // "?45&letter,field,X,Y,W,H,pattern".
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override;
    int GetType() override { return TYPE_FILL_AREA; }

    ShapeDialogData DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const;
    void ApplyDialogData(const ShapeDialogData& data, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY);

    int m_nPattern = 2;        // 0..4

    // The 8 x 8 checkerboard the screen patterns use: rows 0xAA and 0x55.
    static const uint8_t kCheckerboard[8];
};

VelClassInfo FillAreaClassInfo();
