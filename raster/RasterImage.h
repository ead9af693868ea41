// CRasterImage: a device-independent bitmap of 32 bits per pixel in ordinary
// memory. The barcode objects paint their bars into one, copy it, resample
// the copy for the view's zoom and draw it.
//
// Rows are stored bottom-up: row y of the picture (y = 0 at the top) begins
// at byte (height - 1 - y) * m_nStride. SetPixel and GetPixel count rows from
// the top; resampling counts rows in buffer order, upward from the bottom.
#pragma once

#include "raster/RasterTypes.h"

#include <cstdint>

namespace velk {

class Canvas;

class CRasterImage {
public:
    CRasterImage();
    virtual ~CRasterImage();

    // Copies are deep (as CopyFrom); moves hand the buffers over.
    CRasterImage(const CRasterImage& other);
    CRasterImage& operator=(const CRasterImage& other);
    CRasterImage(CRasterImage&& other) noexcept;
    CRasterImage& operator=(CRasterImage&& other) noexcept;

    // A new 32-bit image whose pixels are not initialised; negative sizes
    // become 0. When the buffer cannot be had the image is left empty.
    void Create(int width, int height);

    // Deep copy of source; 0 (and no change) when source is empty, else the
    // number of pixel bytes copied.
    int CopyFrom(const CRasterImage& source);

    // Scales the image in place to xPercent % of its width and yPercent % of
    // its height with the variant chosen by m_interpolation.
    void Resample(int xPercent, int yPercent);
    void ResampleNearest(int xPercent, int yPercent);
    void ResampleBilinear(int xPercent, int yPercent);
    void ResampleBicubic(int xPercent, int yPercent);

    // Draws the whole image with its top-left corner at (x, y), one pixel per
    // device unit.
    void Draw(Canvas& dc, int x, int y) const;

    // One pixel; coordinates outside the image are clamped to the nearest
    // edge pixel. GetPixel gives 0 for an empty image.
    void SetPixel(int x, int y, RasterPixel color);
    RasterPixel GetPixel(int x, int y) const;

    bool IsEmpty() const { return m_pBits == nullptr; }
    int GetWidth() const { return m_infoHeader.width; }
    int GetHeight() const { return m_infoHeader.height; }

    // The image's data. Operations keep these consistent: m_pBits is null or
    // holds m_nDataSize bytes described by the headers, stride and depth.
    BitmapFileHeader m_fileHeader;
    BitmapInfoHeader m_infoHeader;
    int32_t m_nPaletteEntries = 0;
    RgbQuad m_palette[256];
    int32_t m_nStride = 0;
    int32_t m_nBytesPerPixel = 0;
    uint32_t m_nDataSize = 0;
    uint8_t* m_pBits = nullptr;            // malloc'd, owned
    int32_t m_interpolation = RASTER_NEAREST;
    int32_t m_hsiMode = 0;                 // 1 while the pixels hold hue, saturation, intensity

    // State of the animated effects, all owned.
    RgbQuad m_firePalette[256];
    uint8_t* m_pFireIntensity = nullptr;
    CRasterImage* m_pFireBackground = nullptr;
    int32_t* m_pWaterHeightA = nullptr;
    int32_t* m_pWaterHeightB = nullptr;
    int32_t m_nWaterPage = 0;
    int32_t m_nWaterDamping = 5;
    int32_t m_nWaterRefraction = 3;
    CRasterImage* m_pWaterBackground = nullptr;
    float* m_pNoiseTable = nullptr;
    CRasterImage* m_pNoiseBackground = nullptr;

private:
    struct ResampleGeometry;
    bool BeginResample(int xPercent, int yPercent, ResampleGeometry& g) const;
    void EndResample(ResampleGeometry& g);
    void FreeEffects();
    void MoveFrom(CRasterImage& other) noexcept;
};

} // namespace velk
