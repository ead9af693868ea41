// CRasterImage: a device-independent bitmap of 32 bits per pixel in ordinary
// memory. The barcode objects paint their bars into one, copy it, resample
// the copy for the view's zoom and draw it.
//
// Rows are stored bottom-up: row y of the picture (y = 0 at the top) begins
// at byte (height - 1 - y) * m_nStride. SetPixel and GetPixel count rows from
// the top; resampling counts rows in buffer order, upward from the bottom.
#pragma once

#include "platform/Geometry.h"
#include "raster/RasterTypes.h"
#include "raster/RgbTable.h"

#include <cstddef>
#include <cstdint>

class QImage;

namespace velk {

class Canvas;

// The combination of BlitBitwise: S the source word, D the destination
// word, ~X the word with its low 24 bits inverted (the fourth byte is not).
enum RasterBitwiseOp : int32_t {
    RASTER_AND = 0,                    // S AND D
    RASTER_OR = 1,                     // S OR D
    RASTER_XOR = 2,                    // S XOR D
    RASTER_AND_NOT_DEST = 3,           // S AND ~D
    RASTER_OR_NOT_DEST = 4,            // S OR ~D
    RASTER_XNOR = 5,                   // ~(S XOR D)
    RASTER_DEST_AND_NOT_SOURCE = 6,    // D AND ~S
    RASTER_DEST_OR_NOT_SOURCE = 7,     // D OR ~S
    RASTER_XNOR_TOO = 8,               // the same as 5
    RASTER_NOR = 9,                    // ~S AND ~D
    RASTER_NAND = 10,                  // ~S OR ~D
    RASTER_XOR_TOO = 11,               // the same as 2
};

// The shape of a gradient blit in the low five bits; 0x20 switches a gain of
// 2.2 on. Other shapes give opacity 0.
enum RasterGradientMode : int32_t {
    RASTER_GRADIENT_HORIZONTAL = 1,
    RASTER_GRADIENT_VERTICAL = 2,
    RASTER_GRADIENT_BOTH = 3,
    RASTER_GRADIENT_DIAGONAL_LEFT = 4,
    RASTER_GRADIENT_DIAGONAL_RIGHT = 8,
    RASTER_GRADIENT_RADIAL = 16,
    RASTER_GRADIENT_GAIN = 0x20,
};

// Four corners in destination pixels (rows from the top) that receive the
// source's top-left, top-right, bottom-right and bottom-left corners.
struct RasterPoint {
    int32_t x = 0;
    int32_t y = 0;
};
struct RasterQuad {
    RasterPoint p[4];
};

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

    // ---- files, bitmap handles and depth conversions ----
    // As CopyFrom; nothing for a null or empty source.
    void CopyFromImage(const CRasterImage* source);
    // BMP files, and BMP file images in memory (the same bytes). A load
    // takes uncompressed bottom-up files of 8, 16, 24 or 32 bits per pixel
    // whose headers, colour table and pixels lie within the bytes and whose
    // size the picture limits allow; anything else leaves the image empty.
    // A path that cannot be opened changes nothing.
    void LoadBmpFile(const char* path);
    void LoadBmpMemory(const uint8_t* fileImage, size_t size);
    // Writes a 24-bit BMP file; the image is 32 bits per pixel (fourth bytes
    // 0) afterwards. SaveBmpMemory writes nothing into a buffer smaller than
    // SavedBmpSize().
    void SaveBmpFile(const char* path);
    void SaveBmpMemory(uint8_t* out, size_t size);
    size_t SavedBmpSize() const;
    // Bitmap handles are QImages with rows top-down: RGB555, BGR888 or RGB32
    // for 16, 24 or 32 bits. A handle of 8 bits or fewer leaves the image
    // empty; a null one changes nothing. CreateBitmapHandle does nothing when
    // *out already holds an image.
    void LoadFromBitmap(const QImage& bitmap);
    void CreateBitmapHandle(QImage* out) const;
    // Pixel depths: 8, 16, 24 or 32 bits to 32; 32 to 24.
    void ConvertTo32();
    void ConvertTo24();
    static float VectorAngle(float x, float y);
    static float VectorLength(float x, float y, float z);

    // ---- resize, rotate, crop and shear (rows in buffer order) ----
    // A result beyond the picture limits leaves the image unchanged.
    void Resize(int width, int height);
    void ResizeNearest(int width, int height);
    void ResizeBilinear(int width, int height);
    void ResizeBicubic(int width, int height);
    void RotateQuarter(int quarter, RasterPixel background);   // quarter mod 4
    void Rotate(int degrees, RasterPixel background);
    void RotateNearest(int degrees, RasterPixel background);
    void RotateBilinear(int degrees, RasterPixel background);
    void RotateBicubic(int degrees, RasterPixel background);
    void Crop(int x, int y, int width, int height);            // rows from the top
    // The angles are limited to -89 ... 89.
    void ShearX(int degrees, RasterPixel background);
    void ShearXNearest(int degrees, RasterPixel background);
    void ShearXBilinear(int degrees, RasterPixel background);
    void ShearXBicubic(int degrees, RasterPixel background);
    void ShearY(int degrees, RasterPixel background);
    void ShearYNearest(int degrees, RasterPixel background);
    void ShearYBilinear(int degrees, RasterPixel background);
    void ShearYBicubic(int degrees, RasterPixel background);
    void Shear(int xDegrees, int yDegrees, RasterPixel background);

    // ---- pixel filters (rows in buffer order unless said) ----
    // Mirrors and flips move whole words.
    void MirrorLeftRight();
    void FlipVertical();
    void MirrorLeftToRight();
    void MirrorRightToLeft();
    void MirrorTopToBottom();
    void MirrorBottomToTop();
    void OffsetWrap(int dx, int dy);
    void Scatter(int rx, int ry);            // the C library's rand(), not reseeded
    // Point operations.
    void Fill(RasterPixel color);
    void Invert();
    void Grayscale();
    void WarmTint(int amount);
    void AdjustBrightness(int amount);
    void ReduceContrast(int amount);
    void TintToColor(RasterPixel color);
    void Threshold(int level);
    void ThresholdChannels(int level);
    void Posterize(int levels);
    // 3 x 3 neighbourhood filters.
    void BoxBlur();
    void WeightedBlur();
    void SharpenFilter();
    void EdgeFilter();
    void MedianFilter();
    void MinMaxFilter(bool minimum);
    void EmbossRaised();
    void EmbossSunken();
    // Composites.
    void Mosaic(int blockSize);
    void EdgeGlow(int passes, int level, int strength);
    void EqualizeIntensity(int maximum);
    void DrawAtOrigin(Canvas& dc) const;

    // ---- colour spaces: hue/saturation/intensity words ----
    static RasterPixel RgbToHsi(RasterPixel p);
    static RasterPixel HsiToRgb(RasterPixel p);
    void ConvertToHsi();
    void ConvertToRgb();
    // Blends color into the pixels like the one at (x, y) (row from the top):
    // the 4-connected region around it, or every such pixel. Nothing while
    // the image holds hue/saturation/intensity words.
    void FloodFill(int x, int y, RasterPixel color, int opacity, int tolerance, bool everywhere);

    // ---- blits: a rectangle of source combined into this image at the same
    // size; (dstX, dstY), (srcX, srcY) are the top-left corners, rows from
    // the top. Both images must hold 32-bit pixels; clipped to both. ----
    void Blit(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY);
    void BlitAlpha(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY,
                   int alpha);
    void BlitKeyed(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY,
                   RasterPixel key);
    void BlitKeyedAlpha(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY,
                        int alpha, RasterPixel key);
    void BlitGradientAlpha(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX,
                           int srcY, int alphaStart, int alphaEnd, int mode);
    void MakeKeyMask(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY,
                     RasterPixel key);
    void TintThroughMask(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY,
                         int alpha, RasterPixel color);
    // An op outside 0 ... 11 does nothing.
    void BlitBitwise(int dstX, int dstY, int width, int height, const CRasterImage& source, int srcX, int srcY,
                     int op);

    // ---- scaled blits: the source rectangle stretched over the destination
    // rectangle, sampled by m_interpolation ----
#define VELK_SCALED_BLIT(name, ...)                                                                         \
    void name(int dstX, int dstY, int dstW, int dstH, const CRasterImage& source, int srcX, int srcY, int srcW, \
              int srcH __VA_ARGS__);                                                                          \
    void name##Nearest(int dstX, int dstY, int dstW, int dstH, const CRasterImage& source, int srcX, int srcY,  \
                       int srcW, int srcH __VA_ARGS__);                                                       \
    void name##Bilinear(int dstX, int dstY, int dstW, int dstH, const CRasterImage& source, int srcX, int srcY, \
                        int srcW, int srcH __VA_ARGS__);                                                      \
    void name##Bicubic(int dstX, int dstY, int dstW, int dstH, const CRasterImage& source, int srcX, int srcY,  \
                       int srcW, int srcH __VA_ARGS__);
    VELK_SCALED_BLIT(BlitScaled)
    VELK_SCALED_BLIT(BlitScaledAlpha, , int alpha)
    VELK_SCALED_BLIT(BlitScaledKeyed, , RasterPixel key)
    VELK_SCALED_BLIT(BlitScaledKeyedAlpha, , int alpha, RasterPixel key)
    VELK_SCALED_BLIT(BlitScaledGradientAlpha, , int alphaStart, int alphaEnd, int mode)
    VELK_SCALED_BLIT(BlitScaledBitwise, , int op)
#undef VELK_SCALED_BLIT

    // ---- quadrilateral mapping: the source (or a rectangle of it) drawn
    // onto quad, sampled by m_interpolation ----
    void MapToQuad(RasterQuad quad, const CRasterImage& source);
    void MapToQuadAlpha(RasterQuad quad, const CRasterImage& source, int alpha);
    void MapToQuadKeyed(RasterQuad quad, const CRasterImage& source, RasterPixel key);
    void MapToQuadKeyedAlpha(RasterQuad quad, const CRasterImage& source, int alpha, RasterPixel key);
    void MapRectToQuad(RasterQuad quad, const CRasterImage& source, int srcX, int srcY, int srcW, int srcH);
    void MapRectToQuadAlpha(RasterQuad quad, const CRasterImage& source, int srcX, int srcY, int srcW, int srcH,
                            int alpha);
    void MapRectToQuadKeyed(RasterQuad quad, const CRasterImage& source, int srcX, int srcY, int srcW, int srcH,
                            RasterPixel key);
    void MapRectToQuadKeyedAlpha(RasterQuad quad, const CRasterImage& source, int srcX, int srcY, int srcW,
                                 int srcH, int alpha, RasterPixel key);

    // ---- text, effects and export ----
    // Anti-aliased text with its top-left corner at (x, y), rows from the
    // top; the 8-bit text is Windows-1252, the wide one UTF-16. Glyph pixels
    // outside the image are skipped. The size is in points on a 96-dpi screen.
    void RenderText(int x, int y, const char* text, RasterPixel color, int opacity, const char* face, int points,
                    bool bold, bool italic);
    void RenderTextW(int x, int y, const char16_t* text, RasterPixel color, int opacity, const char* face,
                     int points, bool bold, bool italic);
    // The size RenderText covers: the widest line by the line pitch times
    // the number of lines; 0 x 0 for no text or an empty image.
    Size MeasureText(const char* text, const char* face, int points, bool bold, bool italic) const;
    Size MeasureTextW(const char16_t* text, const char* face, int points, bool bold, bool italic) const;

    // Effects painting over a copy taken at their start; the random
    // generator is the C library's, seeded from the tick count.
    void FireStart();
    void FireStep(bool wide, int steps, int weight);
    void WaterStart();
    void WaterDrop(int x, int y, int radius, int depth);   // map rows from the top
    void WaterStep(int steps);
    void NoiseStart();
    void NoiseStep(unsigned periodX, unsigned periodY, unsigned periodZ);   // 0 counts as 1
    // One channel, one byte per pixel in storage order (bottom row first);
    // nothing into a buffer of fewer than width x height bytes.
    void ExtractRed(uint8_t* out, size_t size) const;
    void ExtractGreen(uint8_t* out, size_t size) const;
    void ExtractBlue(uint8_t* out, size_t size) const;
    // counts[0 ... 255]; normalised: hundredths of a percent.
    void HistogramRed(int* counts, bool normalise) const;
    void HistogramGreen(int* counts, bool normalise) const;
    void HistogramBlue(int* counts, bool normalise) const;

    bool IsEmpty() const { return m_pBits == nullptr; }
    int GetWidth() const { return m_infoHeader.width; }
    int GetHeight() const { return m_infoHeader.height; }

    // The image's data. Operations keep these consistent: m_pBits is null or
    // holds m_nDataSize bytes described by the headers, stride and depth.
    BitmapFileHeader m_fileHeader;
    BitmapInfoHeader m_infoHeader;
    int32_t m_nPaletteEntries = 0;
    RgbTable m_palette;
    int32_t m_nStride = 0;
    int32_t m_nBytesPerPixel = 0;
    uint32_t m_nDataSize = 0;
    uint8_t* m_pBits = nullptr;            // malloc'd, owned
    int32_t m_interpolation = RASTER_NEAREST;
    int32_t m_hsiMode = 0;                 // 1 while the pixels hold hue, saturation, intensity

    // State of the animated effects, all owned.
    RgbTable m_firePalette;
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
    bool BeginResize(int width, int height, ResampleGeometry& g) const;
    bool PrepareResample(int newWidth, int newHeight, double sx, float sy, ResampleGeometry& g) const;
    void RunNearest(ResampleGeometry& g);
    void RunBilinear(ResampleGeometry& g);
    void RunBicubic(ResampleGeometry& g);
    void RotateCommon(int degrees, RasterPixel background, int sampler);
    void RotateBy(int64_t newWidth, int64_t newHeight, int64_t c, int64_t s, RasterPixel background, int sampler);
    void ShearCommon(bool horizontal, int degrees, RasterPixel background, int sampler);
    void EndResample(ResampleGeometry& g);
    void FreeEffects();
    void MoveFrom(CRasterImage& other) noexcept;
};

} // namespace velk
