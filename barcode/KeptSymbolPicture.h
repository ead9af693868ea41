// A barcode's symbol picture kept as the view draws it: top row first (the
// raster image keeps its rows bottom-up) and, at a zoom other than 100,
// resampled. It is made again when the symbol's image is painted again or
// the zoom changes.
#pragma once

#include "raster/RasterImage.h"

#include <cstdint>
#include <vector>

namespace velk {
class Canvas;
}

class KeptSymbolPicture {
public:
    // Draws image with its top-left corner at (x, y): the image itself at
    // zoom 100, otherwise zoomImage, a copy resampled to 10000 / zoom
    // percent, one of its pixels on one device pixel at the corner (x, y)
    // maps to. What it draws is kept for the next call with the same image
    // and zoom.
    void Draw(velk::Canvas& dc, const velk::CRasterImage& image, velk::CRasterImage& zoomImage, int x, int y,
              int zoomPercent);
    // Forgets the picture: the image has been painted again.
    void Drop();

private:
    bool Holds(const velk::CRasterImage& image, int zoomPercent) const;
    void Keep(const velk::CRasterImage& shown, const velk::CRasterImage& image, int zoomPercent);
    void DrawKept(velk::Canvas& dc, int x, int y) const;

    const uint8_t* m_source = nullptr;   // the image the picture was made from
    int m_sourceWidth = 0, m_sourceHeight = 0;
    int m_zoomPercent = 0;
    int m_width = 0, m_height = 0;
    std::vector<uint32_t> m_pixels;      // top row first
};
