/*
 * Keeps a picture as one packed DIB in m_hDib and derives everything else from it and the object's
 * rectangle. The DIB arrives either from a label file through Serialize or from a bitmap file
 * through ApplyDialogData, and each route can leave the handle empty, so drawing, export, the
 * dialog and printing test it before they use it. Size is held only as m_rect; the percentages are
 * computed from it when needed and turned back into edges when the dialog is accepted. Saving goes
 * through DibRecordBytes, which may also update the header inside the held DIB.
 */
#include "label/Image.h"

#include "label/EnImage.h"
#include "label/ObjectArchive.h"
#include "label/ShapeCommon.h"
#include "label/Units.h"
#include "platform/Archive.h"
#include "platform/CFormat.h"
#include "platform/FileIo.h"
#include "platform/MessageService.h"
#include "raster/DibDecode.h"
#include "raster/RasterTypes.h"

#include <algorithm>
#include <cerrno>
#include <sstream>

namespace {

// The size field of a record counts these bytes together with the DIB's, so the writer adds them
// and the reader subtracts them.
constexpr size_t kFileHeaderBytes = velk::kBmpFileHeaderSize;

} // namespace

// Saving and loading both walk this list, so the two sides split a DIB alike. 40000 bytes give
// 16384, 16384 and 7232; 0 bytes give an empty list, and the loops that use it then do nothing.
std::vector<size_t> DibBlockSizes(size_t bytes)
{
    std::vector<size_t> blocks;
    for (size_t done = 0; done < bytes; done += kDibBlockBytes)
        blocks.push_back(std::min(kDibBlockBytes, bytes - done));
    return blocks;
}

// Measures the DIB from its own header instead of trusting the block's length, which can be
// larger. The pointer is not const because the computed image size is written back into the
// header.
size_t DibRecordBytes(velk::DibBlock* dib, size_t& bitsOffset)
{
    bitsOffset = 0;
    velk::DibLayout l;
    if (!dib || !velk::ReadDibLayout(dib->data(), dib->size(), l))
        return 0;
    bitsOffset = size_t(l.headerSize) + l.maskBytes + l.paletteBytes;
    int64_t image = 0;
    // Values 1 and 2 are the run-length encodings, whose length depends on the pixels and can't be
    // worked out from width, height and depth, so the header's figure is taken.
    if (l.compression == 1 || l.compression == 2) {
        image = l.sizeImage;
    } else {
        image = std::max<int64_t>(velk::DibImageBytes(l), 0);
        // Byte 20 is the image-size field of an information header. A core header is shorter, so
        // the same write would land in its colour table or pixels.
        if (l.infoHeader && image <= INT32_MAX)
            velk::WriteLe32(dib->data() + 20, static_cast<uint32_t>(image));
    }
    const int64_t total = int64_t(bitsOffset) + image;
    // The sum is made in 64 bits and then capped by the block: a header of 40, a colour table of
    // 1024 and an image of 10000 make 11064, but a block of 9000 gives 9000, so the writer never
    // reads past its end.
    return static_cast<size_t>(std::min<int64_t>(total, static_cast<int64_t>(dib->size())));
}

// Pairs the class name with two factories: the one without arguments makes an object for loading,
// the other a new object with an index. The name must stay equal to the string that
// GetRuntimeClass looks up.
VelClassInfo ImageClassInfo()
{
    return {"CImage", 1, TYPE_IMAGE, [] { return new CImage; }, [](int index) { return new CImage(index); }};
}

CImage::CImage() = default;

// Gives a newly inserted object its starting flags. The handle mask of 255, all eight low bits
// set, is the same one that loading assigns at its end.
CImage::CImage(int index) : CVel(index)
{
    m_bSelected = 0;
    m_bNotPrintable = 0;
    m_nHandleMask = 255;
}

const VelClassInfo* CImage::GetRuntimeClass() const { return VelClassRegistry::Instance().Find("CImage"); }

// The two branches mirror each other field by field, so a change in one needs the same change in
// the other or everything after it in the archive is read from the wrong place.
void CImage::Serialize(velk::Archive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(m_strFileName);
        // This second copy of the name carries no length of its own; the reader skips as many
        // bytes as the string it has just read.
        ar.WriteBytes(m_strFileName.data(), m_strFileName.size());
        WriteShapeRect(ar, m_rect, m_bNotPrintable);
        size_t bitsOffset = 0;
        // Without a DIB this is 0, so the record still holds a size and a file header, and the
        // block loop below makes no pass that would dereference the empty handle.
        const size_t dibBytes = DibRecordBytes(m_hDib.get(), bitsOffset);
        const uint32_t s = static_cast<uint32_t>(kFileHeaderBytes + dibBytes);
        ar.WriteDword(s);
        uint8_t header[kFileHeaderBytes] = {};
        velk::WriteLe16(header, velk::kBmpFileType);
        velk::WriteLe32(header + 2, s);
        // The pixel offset counts from the start of the file header: a 24-bit bitmap with a
        // 40-byte header and no colour table gets 14 + 40 = 54.
        velk::WriteLe32(header + 10, static_cast<uint32_t>(kFileHeaderBytes + bitsOffset));
        ar.WriteBytes(header, sizeof header);
        size_t at = 0;
        for (size_t block : DibBlockSizes(dibBytes)) {
            ar.WriteBytes(m_hDib->data() + at, block);
            at += block;
        }
        return;
    }
    m_strFileName = ar.ReadString();
    ar.Skip(m_strFileName.size());
    m_bNotPrintable = ReadShapeRect(ar, m_rect);
    const uint32_t s = ar.ReadDword();
    ar.Skip(kFileHeaderBytes);
    // The test must come before the subtraction, which is unsigned: a size of 10 would wrap round
    // to a huge count.
    if (s < kFileHeaderBytes)
        throw velk::ArchiveException(velk::ArchiveException::BadFormat, "bitmap size below its file header");
    const size_t dibBytes = s - kFileHeaderBytes;
    // Checked before the block is allocated, so a damaged size field ends in an exception and not
    // in a vast allocation.
    if (dibBytes > ar.Remaining())
        throw velk::ArchiveException(velk::ArchiveException::EndOfFile, "unexpected end of data");
    auto block = std::make_unique<velk::DibBlock>(size_t(s), 0);
    size_t at = 0;
    for (size_t n : DibBlockSizes(dibBytes)) {
        ar.ReadBytes(block->data() + at, n);
        at += n;
    }
    // Only a DIB this program can draw is kept; another loads without one.
    m_hDib.reset();
    if (velk::DibIsUsable(block->data(), dibBytes))
        m_hDib = std::move(block);
    m_nHandleMask = 255;
}

// The percentages compare the rectangle with the DIB's own size. They stay at 100 when there is no
// DIB or when one of its sides is not positive, which also keeps a zero out of the division.
void CImage::ExportDescriptionLine(std::string& file, int horizontalBase, int verticalBase, int, int maxPrintWidth,
                                   int, int lastColumn, int lastRow, int rotation, float dotsPerMmX,
                                   float dotsPerMmY, int headOnLeft)
{
    int xPercent = 100, yPercent = 100;
    if (m_hDib) {
        const int w = static_cast<int>(velk::DibGetWidth(*m_hDib));
        const int h = static_cast<int>(velk::DibGetHeight(*m_hDib));
        if (w > 0 && h > 0) {
            xPercent = PercentOf(m_rect.Width(), w);
            yPercent = PercentOf(m_rect.Height(), h);
        }
    }
    file += "8,";
    file += "\"" + m_strFileName + "\",";
    file += ShapeDescriptionPosition(m_rect, horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                                     rotation, dotsPerMmX, dotsPerMmY, headOnLeft);
    file += velk::FormatC("%i,%i;\r\n", xPercent, yPercent);
}

void CImage::Scale(double fx, double fy) { m_rect = ScaleShapeRect(m_rect, fx, fy); }

void CImage::ConstrainResize(velk::Rect& r, const velk::Rect& previous) { ConstrainShapeResize(r, previous, 1); }

// Stretches the whole DIB over the rectangle and ignores the zoom argument. The hatching is drawn
// afterwards so that it lies on top of the picture.
int CImage::Draw(velk::Canvas& dc, int)
{
    if (!m_hDib)
        return -1;
    const velk::Rect src(0, 0, static_cast<int>(velk::DibGetWidth(*m_hDib)),
                         static_cast<int>(velk::DibGetHeight(*m_hDib)));
    velk::DibPaint(dc, &m_rect, m_hDib.get(), &src, nullptr);
    if (m_bNotPrintable)
        HatchNotPrintable(dc, m_rect);
    return -1;
}

ImageDialogData CImage::DialogData(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY) const
{
    ImageDialogData d;
    // Assigns just the base part of the result, so hasDib keeps its 0 until a DIB is found below.
    static_cast<PictureDialogFrame&>(d) =
        MakePictureDialogFrame(m_rect, label, offset, dotsPerMmX, dotsPerMmY, m_strFileName, m_bNotPrintable);
    if (m_hDib) {
        const int w = static_cast<int>(velk::DibGetWidth(*m_hDib));
        const int h = static_cast<int>(velk::DibGetHeight(*m_hDib));
        d.hasDib = 1;
        if (w > 0 && h > 0) {
            d.xPercent = PercentOf(m_rect.Width(), w);
            d.yPercent = PercentOf(m_rect.Height(), h);
        }
        SetPictureOriginalSize(d, w, h);
    }
    return d;
}

// Position and flag are taken first, then a new file is read, and last the right and bottom edges
// are rebuilt from the DIB's size. That last step needs a DIB, so each return of 0 leaves those
// two edges as they were.
int CImage::ApplyDialogData(const ImageDialogData& d, const velk::Rect& label, float dotsPerMmX, float dotsPerMmY)
{
    const velk::Rect was = m_rect;
    m_rect.top = label.top + ShownMmToDots(d.y, was.top - label.top, dotsPerMmY);
    m_rect.left = label.left + ShownMmToDots(d.x, was.left - label.left, dotsPerMmX);
    m_bNotPrintable = d.notPrintable ? 1 : 0;
    // An empty or unchanged name skips the file altogether, and the percentages are then applied
    // to the DIB already held.
    if (!d.fileName.empty() && d.fileName != m_strFileName) {
        m_strFileName = d.fileName;
        std::string bytes;
        int error = 0;
        if (!velk::ReadRegularFile(d.fileName, velk::kMaxPictureFileBytes, bytes, error) && error != EFBIG)
            return 0;   // it cannot be opened: the previous DIB stays
        // A file above the largest picture is no DIB this program takes.
        std::istringstream file(std::move(bytes));
        velk::DibHandle dib = velk::DibReadFile(file);
        if (!dib) {
            velk::MessageBoxId(IDS_INVALID_DIB, velk::MB_OK | velk::MB_ICONINFORMATION);
            m_hDib.reset();
            return 0;
        }
        m_hDib = std::move(dib);
    }
    if (!m_hDib)
        return 0;
    const uint32_t w = velk::DibGetWidth(*m_hDib);
    const uint32_t h = velk::DibGetHeight(*m_hDib);
    const uint32_t xp = static_cast<uint32_t>(d.xPercent), yp = static_cast<uint32_t>(d.yPercent);
    // The product is formed in 64 bits so that a large bitmap at a large percentage can't
    // overflow, and the division drops the fraction: 640 dots at 150 percent give 960, 333 at 50
    // percent give 166.
    m_rect.right = m_rect.left + static_cast<int>(uint64_t(w) * xp / 100);
    m_rect.bottom = m_rect.top + static_cast<int>(uint64_t(h) * yp / 100);
    return 1;
}

int CImage::EditProperties(const velk::Rect& label, int offset, float dotsPerMmX, float dotsPerMmY)
{
    return RunVelPropertyDialog(*this, label, offset, dotsPerMmX, dotsPerMmY) == 1 ? 1 : 0;
}

int CImage::WritePrintCommands(CPrinterPort& port, int& fieldNumber, int&, int&, int horizontalBase,
                               int verticalBase, int, int maxPrintWidth, int, int lastColumn, int lastRow,
                               int rotation, int headOnLeft, int&)
{
    // The callback below dereferences m_hDib without a test, so it relies on being run only for a
    // printable object.
    const bool printable = !m_bNotPrintable && m_hDib != nullptr;
    GraphicJob job{horizontalBase, verticalBase, maxPrintWidth, lastColumn, lastRow,
                   rotation,       headOnLeft,   m_bDownload != 0};
    return WriteObjectGraphic(*this, m_store, port, fieldNumber, job, printable, m_rect.Width(), m_rect.Height(),
                              [this](MonoBitmap& bitmap) {
                                  MonoCaptureCanvas canvas(bitmap);
                                  // The target is the whole one-bit bitmap, whatever size it was
                                  // given, so the stretching happens in this one DibPaint call. A
                                  // result of 0 or less is reported as failure.
                                  const velk::Rect dest(0, 0, bitmap.Width(), bitmap.Height());
                                  const velk::Rect src(0, 0, static_cast<int>(velk::DibGetWidth(*m_hDib)),
                                                       static_cast<int>(velk::DibGetHeight(*m_hDib)));
                                  return velk::DibPaint(canvas, &dest, m_hDib.get(), &src, nullptr) > 0;
                              });
}

void CImage::WriteDownloadImage(CPrinterPort& port, int maxPrintWidth, int maxLabelLength, int lastColumn,
                                int lastRow, int rotation)
{
    WriteGraphicDownload(*this, m_bDownload, port, maxPrintWidth, maxLabelLength, lastColumn, lastRow, rotation);
}
