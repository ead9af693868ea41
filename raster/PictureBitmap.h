// CPictureBitmap: a bitmap that loads pictures (BMP, ICO, JPEG, GIF, from a
// file or from bytes held in memory) and runs chains of pixel processors
// over them. The processed-picture object keeps the picture file's bytes,
// decodes them here, copies the decoded bitmap and applies the user's effects
// through a processor chain.
//
// The bitmap it holds (PictureBits) takes the place of a bitmap handle: one
// held bitmap or none.
#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "raster/PixelProcessor.h"
#include "raster/RasterTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace velk {

enum PictureFileKind : int {
    PICTURE_BMP = 0,
    PICTURE_ICO = 1,
    PICTURE_JPEG = 2,
    PICTURE_GIF = 3,
    PICTURE_OTHER = 4,
};

// The kind a file name stands for: the first of ".BMP", ".ICO", ".JPG",
// ".JPEG", ".GIF" found anywhere in the upper-cased name at a position
// greater than 0, tested in that order; otherwise PICTURE_OTHER.
PictureFileKind PictureFileType(const std::string& path);

// A held bitmap: width x height pixels, rows top-down, no gaps between rows.
struct PictureBits {
    int width = 0;
    int height = 0;
    std::vector<RasterPixel> pixels;
};

// The processors of a chain in the order they run; the chain does not own
// them.
using CPixelProcessorArray = std::vector<CPixelProcessor*>;

// Raised by LoadFileBytes when the file cannot be opened or read.
class PictureFileError : public std::runtime_error {
public:
    PictureFileError(const std::string& path, int error);
    const std::string& Path() const { return m_path; }
    int Error() const { return m_error; }   // errno of the failing call

private:
    std::string m_path;
    int m_error;
};

// The "no background" colour, and the default background argument of the
// loaders (which means m_crBackground).
constexpr ColorRef kNoBackground = 0xFFFFFFFF;

class CPictureBitmap {
public:
    explicit CPictureBitmap(ColorRef background);
    virtual ~CPictureBitmap();
    CPictureBitmap(const CPictureBitmap&) = delete;
    CPictureBitmap& operator=(const CPictureBitmap&) = delete;

    // The loaders fail at once, keeping the held bitmap, when one is held.
    // A background of kNoBackground means m_crBackground; pictures other
    // than BMP files are rendered onto the background (when that too is
    // kNoBackground, onto black).

    // BMP files are read as they are, without background; ICO, JPEG and GIF
    // files are decoded and rendered onto the background; other names fail.
    bool LoadPictureFile(const std::string& path, ColorRef background = kNoBackground);
    // Also hands the file's bytes to the caller (in buffer, replaced even
    // when decoding fails). Throws PictureFileError when the file cannot be
    // opened or read; fails for a name of kind PICTURE_OTHER.
    bool LoadFileBytes(const std::string& path, std::vector<uint8_t>& buffer, ColorRef background = kNoBackground);
    // Decodes picture bytes held in memory (BMP, ICO, JPEG or GIF).
    bool LoadFromBytes(const uint8_t* data, size_t length, ColorRef background = kNoBackground);

    // Replaces the held bitmap by a copy of source (false for null).
    bool CopyFromHandle(const PictureBits* source);
    // CopyFromHandle of the source's bitmap; nothing for a null source.
    void CopyFrom(const CPictureBitmap* source);

    // Replaces the held bitmap by the result of the chain; false (bitmap
    // unchanged) without a bitmap, when a processor fails, or when a size on
    // the way is empty or too large for a buffer.
    bool ApplyProcessors(const CPixelProcessorArray& chain);
    bool ApplyProcessor(CPixelProcessor* processor);

    bool Rotate(int degrees, bool weighted);
    bool Shear(int xShift, int yShift, bool weighted);
    bool MakeGray();
    bool Blur(int level);
    bool Sharpen(int level);
    bool Scale(double factor);
    bool Resize(double xFactor, double yFactor);
    bool Flip(bool mirrorX, bool mirrorY);
    bool Negate();
    bool ReplaceColor(ColorRef from, ColorRef to);

    // The held bitmap's size, (0, 0) without one.
    Size GetProcessedSize(const CPixelProcessorArray& chain) const;
    Size GetProcessedSize(CPixelProcessor* processor) const;

    // A copy of the held bitmap's pixels (rows top-down); empty without one.
    std::vector<RasterPixel> GetPixels32() const;

    // Fills width x height pixels with a ColorRef: -1 and white set every
    // byte to 255 (the fourth included), black every byte to 0, any other
    // colour makes pixels 0x00RRGGBB. False for a null buffer.
    static bool FillPixels(RasterPixel* buffer, int width, int height, ColorRef color);

    // The held bitmap.
    const PictureBits* GetSafeHandle() const { return m_bits.get(); }
    bool IsEmpty() const { return !m_bits; }
    bool DeleteObject();                              // false when none was held
    std::unique_ptr<PictureBits> Detach();
    bool Attach(std::unique_ptr<PictureBits> bits);   // false when one is held
    // The held bitmap as an image to draw (rows top-down); empty without one.
    ImageView GetImageView() const;

    ColorRef m_crBackground;

private:
    bool Hold(std::unique_ptr<PictureBits> bits);
    ColorRef BackgroundFor(ColorRef background) const;

    std::unique_ptr<PictureBits> m_bits;
};

} // namespace velk
