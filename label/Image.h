// CImage: the older picture object, a Windows bitmap read from a ".bmp" file
// and kept as a packed DIB, stretched on screen to the object's rectangle.
// Its size is set by expansion percentages of the bitmap's own size. It
// prints the DIB stretched as DibPaint draws it, one bit deep by threshold
// (label/GraphicOutput.h).
#pragma once

#include "label/GraphicOutput.h"
#include "label/Vel.h"
#include "raster/DibHelpers.h"

#include <string>
#include <vector>

struct ImageDialogData : PictureDialogFrame {
    int hasDib = 0;
};

// The DIB of a label-file record goes in blocks of this many bytes.
constexpr size_t kDibBlockBytes = 16384;
// The blocks a DIB of the size is written in (the last one shorter).
std::vector<size_t> DibBlockSizes(size_t bytes);

// The bytes of a packed DIB that a label file keeps: header, bit-field
// masks, colour table and image, the image size being the header's for
// run-length encoded bitmaps and else computed from width, height and depth
// (and then stored into an information header's image-size field). Only a
// header that lies within the block counts (a 12-byte core header read as
// one); the size never exceeds the block. 0 for no DIB or a header that does
// not fit. bitsOffset receives header + masks + colour table.
size_t DibRecordBytes(velk::DibBlock* dib, size_t& bitsOffset);

class CImage : public CVel {
public:
    CImage();                  // for loading
    explicit CImage(int index);

    const VelClassInfo* GetRuntimeClass() const override;
    // File name, its characters once more, the rectangle, not-printable,
    // s = 14 + DIB bytes, the bitmap file header and the DIB. A DIB read
    // from a file is kept only when it is valid (DibIsValid).
    void Serialize(velk::Archive& archive) override;
    // "8," the name in quotes, the box's position, the X and Y percentages
    // of the DIB's size (100 and 100 without a DIB).
    void ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int textAlignment,
                               int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow, int rotation,
                               float dotsPerMmX, float dotsPerMmY, int headOnLeft) override;
    void Scale(double fx, double fy) override;
    int Draw(velk::Canvas& dc, int zoomPercent) override;
    void ConstrainResize(velk::Rect& proposed, const velk::Rect& previous) override;
    bool IsSizedByDragging() override { return false; }
    int EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) override;
    int WritePrintCommands(CPrinterPort& port, int& fieldNumber, int& counterNumber, int& clockNumber,
                           int horizontalBase, int verticalBase, int textAlignment, int maxPrintWidth,
                           int maxLabelLength, int lastColumn, int lastRow, int rotation, int headOnLeft,
                           int& varIndex) override;
    int GetType() override { return TYPE_IMAGE; }
    void WriteDownloadImage(CPrinterPort& port, int maxPrintWidth, int maxLabelLength, int lastColumn, int lastRow,
                            int rotation) override;

    ImageDialogData DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const;
    // Steps after the dialog's OK; 1 when a DIB is held afterwards, else 0.
    int ApplyDialogData(const ImageDialogData& data, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY);

    velk::DibHandle m_hDib;
    std::string m_strFileName;
    int m_bDownload = 0;
    GraphicStoreState m_store;
};

VelClassInfo ImageClassInfo();
