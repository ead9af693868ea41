// The printer output of the objects that print as a raster graphic (the
// ellipse, the Windows-font text and the two pictures): the object's one-bit
// bitmap sent as a TtfGraphicBlock in its print, store or place form.
//
//   printing            (download mode off)  the print form at the object's
//                       printer position
//   storing             (download mode on, graphic not yet stored, or the
//                       "Text and logos only" download) the store form,
//                       numbered by theApp.m_nDownloadNumber, which is then
//                       incremented
//   placing             (download mode on, graphic stored) the place form
//                       with the object's field letter and the running field
//                       number, numbered by theApp.m_nDownloadNumber, both
//                       then incremented
//
// Store and place numbers stay paired: an object that stores nothing (not
// printable, nothing to show, a bitmap that cannot be made) places nothing
// and takes no number. The position follows the rule of
// velk::ObjectPrinterPosition for the bitmap's rectangle (its top-left
// corner at the object's), and x positions and the cleared width follow the
// model's x scaling (PrinterShapeX).
#pragma once

#include "label/TtfGraphicBlock.h"
#include "label/Vel.h"
#include "platform/Canvas.h"

#include <functional>
#include <string>
#include <vector>

// What one graphic object holds between the store and the place call of a
// stored format: whether its image went into printer memory.
struct GraphicStoreState {
    bool stored = false;
};

// Makes the object's bitmap (the MonoBitmap is already of the size given to
// WriteObjectGraphic and white); false when there is nothing to send.
using GraphicRenderer = std::function<bool(MonoBitmap& bitmap)>;

struct GraphicJob {
    int horizontalBase = 0, verticalBase = 0;
    int maxPrintWidth = 0, lastColumn = 0, lastRow = 0;
    int rotation = 0, headOnLeft = 0;
    // Store whatever the download mode and the stored flag say (the
    // "Text and logos only" download).
    bool forceStore = false;
};

// Writes the graphic of an object whose bitmap is width x height at the
// top-left corner of object.m_rect. printable false (either not-printable
// flag set, or nothing to show) writes nothing. A bitmap that cannot be made
// is told to the user (message 61) and nothing is sent. Returns -1, as the
// composers ignore the result.
int WriteObjectGraphic(CVel& object, GraphicStoreState& state, CPrinterPort& port, int& fieldNumber,
                       const GraphicJob& job, bool printable, int width, int height, const GraphicRenderer& render);

// The picture rule of the printer graphics: a pixel (0x00RRGGBB) is black
// where (76 R + 150 G + 29 B) >> 8 < 128.
bool IsBlackPixel(uint32_t pixel);

// A canvas that keeps only what DrawImage puts on the bitmap, black where
// the picture's pixel is (IsBlackPixel), by nearest-neighbour stretching (the
// source pixel of destination pixel d is source.left + d * source width /
// dest width). It renders pictures that draw themselves through DrawImage
// (DibPaint) for the printer without a colour copy of the page.
class MonoCaptureCanvas : public velk::Canvas {
public:
    explicit MonoCaptureCanvas(MonoBitmap& bitmap) : m_bitmap(bitmap) {}

    void DrawImage(const velk::Rect& dest, const velk::ImageView& image, const velk::Rect& source) override;

    void SetPen(velk::ColorRef, int, int) override {}
    void SetBrush(velk::ColorRef) override {}
    void SetHatchBrush(int, velk::ColorRef) override {}
    void SetNullBrush() override {}
    void SetRop2(int) override {}
    int GetRop2() const override { return velk::R2_COPYPEN; }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(const velk::Rect&) override {}
    void Ellipse(const velk::Rect&) override {}
    void RoundRect(const velk::Rect&, int, int) override {}
    void Polygon(const std::vector<velk::Point>&) override {}
    void FillRect(const velk::Rect&, velk::ColorRef) override {}
    void InvertRect(const velk::Rect&) override {}
    void SetPixel(int, int, velk::ColorRef) override {}
    void SetFont(const velk::FontSpec&) override {}
    void SetTextColor(velk::ColorRef) override {}
    void SetBkColor(velk::ColorRef) override {}
    void SetBkTransparent(bool) override {}
    void TextOut(int, int, const std::string&) override {}
    velk::Size GetTextExtent(const std::string&) override { return {0, 0}; }
    void Save() override {}
    void Restore() override {}
    void SetClipRect(const velk::Rect&) override {}

private:
    MonoBitmap& m_bitmap;
};

// What the dialogs of the two pictures share: the file name, the position
// and the label bounds in millimetres as for the box, "Original Width" and
// "Original Height" (the rectangle's size until the picture's is known), the
// percentages, the dots per millimetre and the not-printable flag.
struct PictureDialogFrame {
    std::string fileName;
    float x = 0, y = 0;
    float labelWidth = 0, offset = 0, labelLength = 0;   // LW, OF, LL
    int xPercent = 100, yPercent = 100;
    float originalHeight = 0, originalWidth = 0;
    float dotsPerMmX = 0, dotsPerMmY = 0;
    int notPrintable = 0;
};
PictureDialogFrame MakePictureDialogFrame(const velk::Rect& object, const velk::Rect& label, int offset,
                                          float dotsPerMmX, float dotsPerMmY, const std::string& fileName,
                                          int notPrintable);
// Sets "Original Width" and "Original Height" from a picture of the size.
void SetPictureOriginalSize(PictureDialogFrame& frame, int width, int height);

// WriteDownloadImage of the pictures: downloadFlag set while the object's
// WritePrintCommands runs with a field counter, origin offsets 0 and 0 and
// the head on the right (which stores the picture whatever was stored).
void WriteGraphicDownload(CVel& object, int& downloadFlag, CPrinterPort& port, int maxPrintWidth,
                          int maxLabelLength, int lastColumn, int lastRow, int rotation);

// The hatching of a not-printable picture on screen: the checkerboard
// pattern brush (rows 0xAA, 0x55), grey text colour, PATINVERT over the
// rectangle, then DSTINVERT.
void HatchNotPrintable(velk::Canvas& dc, const velk::Rect& r);
