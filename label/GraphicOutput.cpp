/*
 * Sends an object's one-bit bitmap to the printer, and holds the helpers the picture objects share
 * for rendering, hatching and their dialogs. WriteObjectGraphic picks the print, store or place
 * form, works out the position, and calls the object's renderer only when a bitmap is really sent.
 * A renderer can draw through MonoCaptureCanvas, which thresholds each pixel with IsBlackPixel.
 * The stored flag in GraphicStoreState and the shared download number link a store call to the
 * later place call, so stores must come first and both passes must visit the objects in the same
 * order.
 */
#include "label/GraphicOutput.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"
#include "label/Ellipse.h"
#include "label/ShapeCommon.h"
#include "label/Units.h"
#include "platform/MessageService.h"

#include <algorithm>

int WriteObjectGraphic(CVel& object, GraphicStoreState& state, CPrinterPort& port, int& fieldNumber,
                       const GraphicJob& job, bool printable, int width, int height, const GraphicRenderer& render)
{
    // forceStore wins over everything. Otherwise download mode with m_bGraphicStored clear stores,
    // download mode with it set places, and with download mode off both flags are false and the
    // graphic is printed directly.
    const bool storing = job.forceStore || (theApp.m_bDownloadMode && !object.m_bGraphicStored);
    const bool placing = !job.forceStore && theApp.m_bDownloadMode && object.m_bGraphicStored;
    if (placing) {
        // Only what was stored is placed, so that the numbers stay paired.
        if (!state.stored || !printable)
            return -1;
    } else {
        // Cleared before anything can fail: each early return below then leaves the object marked
        // as not stored, and the later place call skips it.
        state.stored = false;
    }
    if (!printable)
        return -1;

    // Built from the bitmap's size, not from the object's own right and bottom edges, because the
    // printer position is worked out for what is really sent.
    const velk::Rect r(object.m_rect.left, object.m_rect.top, object.m_rect.left + width, object.m_rect.top + height);
    const velk::Point p = velk::ObjectPrinterPosition(r, job.horizontalBase, job.verticalBase, job.maxPrintWidth,
                                                      job.lastColumn, job.lastRow, job.rotation, job.headOnLeft);
    TtfBlock block;
    block.x = PrinterShapeX(p.x);
    block.y = p.y;
    block.width = PrinterShapeX(width);
    block.height = height;
    block.rotation = job.rotation;

    if (placing) {
        block.form = TtfForm::Place;
        block.fieldLetter = object.m_cFieldLetter;
        block.fieldNumber = fieldNumber;
        block.imageNumber = theApp.m_nDownloadNumber;
        // The image is already in printer memory, so no bitmap is made or passed.
        WriteTtfGraphicBlock(port, block, nullptr);
        ++fieldNumber;
        ++theApp.m_nDownloadNumber;
        return -1;
    }

    // A graphic whose bitmap cannot be made is not sent at all: a white
    // block would print in its place without anyone noticing.
    MonoBitmap bitmap;
    if (!bitmap.Create(width, height)) {
        velk::MessageBoxId(IDS_TTFONT_NOT_ENOUGH_MEMORY, velk::MB_OK | velk::MB_ICONERROR);
        return -1;
    }
    if (!render(bitmap))
        return -1;
    // The number is taken only after rendering has succeeded, so a failed graphic leaves no gap in
    // the sequence.
    if (storing) {
        block.form = TtfForm::Store;
        block.imageNumber = theApp.m_nDownloadNumber;
        ++theApp.m_nDownloadNumber;
        state.stored = true;
    } else {
        block.form = TtfForm::Print;
    }
    WriteTtfGraphicBlock(port, block, &bitmap);
    return -1;
}

bool IsBlackPixel(uint32_t pixel)
{
    const uint32_t r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
    // The weights add up to 255, so the result stays within 0..254. Pure red gives 76 x 255 >> 8 =
    // 75 and is black, pure green gives 149 and is white; a grey of 128 gives 127 and is still
    // black, 129 gives 128 and is white.
    return ((76 * r + 150 * g + 29 * b) >> 8) < 128;
}

// ---------------------------------------------------------------- MonoCaptureCanvas

void MonoCaptureCanvas::DrawImage(const velk::Rect& dest, const velk::ImageView& image, const velk::Rect& source)
{
    const int dw = dest.Width(), dh = dest.Height();
    const int sw = source.Width(), sh = source.Height();
    // Also keeps the divisions by dh and dw below from dividing by zero.
    if (!image.pixels || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return;
    const int height = m_bitmap.Height(), width = m_bitmap.Width();
    for (int dy = 0; dy < dh; ++dy) {
        const int y = dest.top + dy;
        if (y < 0 || y >= height)
            continue;
        // The product is formed in 64 bits so that large extents cannot overflow. Stretching 2
        // rows to 4 takes source rows 0, 0, 1, 1; shrinking 5 rows to 2 takes rows 0 and 2.
        const int sy = source.top + static_cast<int>(int64_t(dy) * sh / dh);
        if (sy < 0 || sy >= image.height)
            continue;
        // In a bottom-up image the top row is stored last: with height 10, row 0 is found at
        // stored row 9. The stride counts pixels, not bytes, since it is added to a uint32_t
        // pointer.
        const int stored = image.bottomUp ? image.height - 1 - sy : sy;
        const uint32_t* row = image.pixels + static_cast<size_t>(stored) * static_cast<size_t>(image.stride);
        for (int dx = 0; dx < dw; ++dx) {
            const int x = dest.left + dx;
            if (x < 0 || x >= width)
                continue;
            const int sx = source.left + static_cast<int>(int64_t(dx) * sw / dw);
            if (sx >= 0 && sx < image.width)
                m_bitmap.SetPixel(x, y, IsBlackPixel(row[sx]));
        }
    }
}

void HatchNotPrintable(velk::Canvas& dc, const velk::Rect& r)
{
    static const uint8_t kChecker[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    dc.Save();
    dc.SetPatternBrush(kChecker);
    dc.SetTextColor(velk::MakeRgb(0xC0, 0xC0, 0xC0));
    // The two steps together give not(D xor P). Where the brush is white they cancel out and the
    // picture shows unchanged; where it is grey 0xC0, white 0xFF becomes 0xC0 and black 0x00
    // becomes 0x3F, so the hatching is visible on both.
    dc.PatBlt(r, velk::PATBLT_PATINVERT);
    dc.PatBlt(r, velk::PATBLT_DSTINVERT);
    dc.Restore();
}

PictureDialogFrame MakePictureDialogFrame(const velk::Rect& object, const velk::Rect& label, int offset,
                                          float dotsPerMmX, float dotsPerMmY, const std::string& fileName,
                                          int notPrintable)
{
    const ShapeDialogData frame = ShapeDialogFrame(object, label, offset, dotsPerMmX, dotsPerMmY);
    PictureDialogFrame d;
    d.fileName = fileName;
    d.x = frame.x;
    d.y = frame.y;
    d.labelWidth = frame.labelWidth;
    d.offset = frame.offset;
    d.labelLength = frame.labelLength;
    d.originalWidth = frame.width;
    d.originalHeight = frame.height;
    d.dotsPerMmX = dotsPerMmX;
    d.dotsPerMmY = dotsPerMmY;
    d.notPrintable = notPrintable;
    return d;
}

void SetPictureOriginalSize(PictureDialogFrame& d, int width, int height)
{
    // Uses the resolution kept in the frame, so dotsPerMmX and dotsPerMmY must be filled in before
    // this call.
    d.originalWidth = DotsToMm(width, d.dotsPerMmX);
    d.originalHeight = DotsToMm(height, d.dotsPerMmY);
}

void WriteGraphicDownload(CVel& object, int& downloadFlag, CPrinterPort& port, int maxPrintWidth,
                          int maxLabelLength, int lastColumn, int lastRow, int rotation)
{
    // downloadFlag has to be the flag that the object's own WritePrintCommands reads, as it is the
    // only sign that call gets of a forced store. The counters are throwaway locals, since the
    // store form does not advance the field number.
    downloadFlag = 1;
    int field = 0, counter = 0, clock = 0, var = 0;
    object.WritePrintCommands(port, field, counter, clock, 0, 0, 0, maxPrintWidth, maxLabelLength, lastColumn,
                              lastRow, rotation, 0, var);
    downloadFlag = 0;
}
