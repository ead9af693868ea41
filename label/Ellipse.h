// The ellipse, or rectangle with rounded corners, drawn as an outline of a
// chosen thickness or filled. It prints as a raster graphic: the shape is
// rendered into a one-bit bitmap by the rasteriser below and sent as a
// TtfGraphicBlock. Storing a format in printer memory, the graphic is stored
// once as a numbered image, and the format places it by number.
//
// It shares the frame of the plain shapes (label/ShapeCommon.h) with the
// box: constructor pattern, rescaling, size rules
// (minimum 2 * thickness + 1 both ways), SetBounds, the printer position and
// x scaling, the dialog's millimetres and the description line.
#pragma once

#include "label/GraphicOutput.h"
#include "label/ShapeCommon.h"
#include "label/TtfGraphicBlock.h"

// The corner ellipse of a rounded rectangle along one axis: 10 for an object
// at most 40 dots across, 25 up to 250, 40 above.
int RoundRectCornerSize(int extent);

// Renders the shape into the bitmap as if it were drawn in the rectangle
// (0, 0, width, height) of the bitmap with a solid pen of the thickness and a
// black (filled) or white (outline) brush, kind 0 an ellipse and kind 1 a
// rounded rectangle with the corner sizes above; other kinds leave the
// bitmap white.
//
// The geometry, in pixel units with pixel (i, j) centred on (i + 1/2, j + 1/2):
// the pen runs along the path of the shape inscribed in the object's
// rectangle shrunk by s = (thickness - 1) / 2 on every side, through the
// centres of its edge pixels; a pixel is black when its centre lies in the
// path's region grown by half the thickness (corner radii grown alike) and,
// for an outline, not strictly inside the region shrunk by half the
// thickness (corner radii shrunk alike, not below 0). With an odd thickness
// the grown region is the object's rectangle itself, so the shape touches
// all four edges. Integer arithmetic only: the same shape on every machine.
void RasterizeEllipseShape(MonoBitmap& bitmap, int kind, bool filled, int thickness);

class CEllipse : public CVel {
public:
    enum Kind : int { KIND_ELLIPSE = 0, KIND_ROUND_RECT = 1 };
    static constexpr int kMaxThickness = 40;

    CEllipse();
    // A new ellipse: index, outline, all eight handles.
    CEllipse(int index, int thickness);

    const VelClassInfo* GetRuntimeClass() const override;
    // kind, filled, thickness, left, top, right, bottom, not-printable, and
    // ten copies of kind: WORDs (the ten are read and ignored).
    void Serialize(velk::Archive& archive) override;
    // The box's line: "7," position, height, width, thickness along x.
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
    // One TtfGraphicBlock (WriteObjectGraphic): printing, storing (download
    // mode, graphic not yet stored) or placing (download mode, graphic
    // stored). The ellipse never raises its m_nOutputCount.
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override;
    int GetType() override { return TYPE_ELLIPSE; }

    ShapeDialogData DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const;
    void ApplyDialogData(const ShapeDialogData& data, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY);

    int MinimumSize() const { return 2 * m_nThickness + 1; }

    int m_nThickness = 1;      // pen width in dots, 1..40
    int m_nKind = KIND_ELLIPSE;
    int m_bFilled = 0;
    GraphicStoreState m_store;
};

VelClassInfo EllipseClassInfo();

// The message shown when the bitmap of a graphic cannot be made.
constexpr int IDS_TTFONT_NOT_ENOUGH_MEMORY = 61;
