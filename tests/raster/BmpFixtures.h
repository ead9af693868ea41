// Builders of BMP files and packed DIBs for the raster tests, written from
// the published BMP layout (file header, information or core header, colour
// table, rows padded to 4 bytes, bottom-up unless the height is negative).
#pragma once

#include "platform/Canvas.h"
#include "raster/RasterTypes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velk::test {

struct BmpLayout {
    uint32_t headerSize = 40;      // 12 core, 40 information, 108/124 later versions
    int width = 0;
    int height = 0;                // negative: top-down
    int bitCount = 24;
    uint32_t compression = 0;
    uint32_t clrUsed = 0;
    std::vector<RgbQuad> palette;  // written as RGBQUAD, or RGBTRIPLE for a core header
    uint32_t masks[3] = {0, 0, 0}; // red, green, blue for bit fields
    // The picture, top-down, width x |height| values: palette indices for
    // 8 bits and fewer, 16-bit words for 16 bits, RasterPixel words (or raw
    // 32-bit words with bit fields) otherwise. Ignored when rawBits is set.
    std::vector<uint32_t> values;
    std::vector<uint8_t> rawBits;  // stored pixel data as is (RLE)
    uint32_t sizeImage = 0;        // 0: the length of the pixel data
};

// The packed DIB (no file header).
std::vector<uint8_t> MakeDib(const BmpLayout& layout);
// A whole BMP file: the file header with the pixel data offset, then the DIB.
std::vector<uint8_t> MakeBmp(const BmpLayout& layout);

// The same text as bytes.
std::vector<uint8_t> Bytes(const std::string& s);

// A canvas that keeps a copy of the last image drawn, top-down.
class ImageCapture : public Canvas {
public:
    struct Drawn {
        Rect dest;
        Rect source;
        int width = 0;
        int height = 0;
        bool bottomUp = false;
        int stride = 0;
        std::vector<uint32_t> topDown;   // width x height, rows from the top
        const uint32_t* firstStored = nullptr;
    };
    std::vector<Drawn> images;

    void SetPen(ColorRef, int, int) override {}
    void SetBrush(ColorRef) override {}
    void SetHatchBrush(int, ColorRef) override {}
    void SetNullBrush() override {}
    void SetRop2(int) override {}
    int GetRop2() const override { return R2_COPYPEN; }
    void MoveTo(int, int) override {}
    void LineTo(int, int) override {}
    void Rectangle(const Rect&) override {}
    void Ellipse(const Rect&) override {}
    void RoundRect(const Rect&, int, int) override {}
    void Polygon(const std::vector<Point>&) override {}
    void FillRect(const Rect&, ColorRef) override {}
    void InvertRect(const Rect&) override {}
    void SetPixel(int, int, ColorRef) override {}
    void SetFont(const FontSpec&) override {}
    void SetTextColor(ColorRef) override {}
    void SetBkColor(ColorRef) override {}
    void SetBkTransparent(bool) override {}
    void TextOut(int, int, const std::string&) override {}
    Size GetTextExtent(const std::string&) override { return {}; }
    void DrawImage(const Rect& dest, const ImageView& image, const Rect& source) override;
    void Save() override {}
    void Restore() override {}
    void SetClipRect(const Rect&) override {}
};

} // namespace velk::test
