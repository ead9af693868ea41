/*
 * Draws a barcode's raster image from a kept copy, so that flipping and resampling are repeated
 * only when the image or the zoom differs. Draw asks Holds whether the copy still fits; if not, it
 * drops it, prepares the image to show and hands it to Keep, and DrawKept then paints the result.
 * The source is recognised by pixel address and size alone, so after painting into the same buffer
 * Drop must be called, or the old picture is drawn.
 */
#include "barcode/KeptSymbolPicture.h"

#include "platform/Canvas.h"

#include <cstring>

namespace {

bool Drawable(const velk::CRasterImage& image)
{
    return !image.IsEmpty() && image.m_nBytesPerPixel == 4 && image.GetWidth() > 0 && image.GetHeight() > 0;
}

} // namespace

bool KeptSymbolPicture::Holds(const velk::CRasterImage& image, int zoomPercent) const
{
    return m_source && m_source == image.m_pBits && m_sourceWidth == image.GetWidth() &&
           m_sourceHeight == image.GetHeight() && m_zoomPercent == zoomPercent;
}

void KeptSymbolPicture::Keep(const velk::CRasterImage& shown, const velk::CRasterImage& image, int zoomPercent)
{
    m_width = shown.GetWidth();
    m_height = shown.GetHeight();
    m_pixels.resize(static_cast<size_t>(m_width) * m_height);
    const size_t row = static_cast<size_t>(m_width) * sizeof(uint32_t);
    // The last row in memory is the top one: with a height of 3, kept row 0 comes from row 2.
    // Going row by row also leaves out padding in the stride.
    for (int y = 0; y < m_height; ++y)
        std::memcpy(m_pixels.data() + static_cast<size_t>(y) * m_width,
                    shown.m_pBits + static_cast<size_t>(m_height - 1 - y) * shown.m_nStride, row);
    m_source = image.m_pBits;
    m_sourceWidth = image.GetWidth();
    m_sourceHeight = image.GetHeight();
    m_zoomPercent = zoomPercent;
}

void KeptSymbolPicture::DrawKept(velk::Canvas& dc, int x, int y) const
{
    velk::ImageView view;
    view.width = m_width;
    view.height = m_height;
    view.pixels = m_pixels.data();
    view.stride = m_width;
    if (m_zoomPercent == 100)
        dc.DrawImage(velk::Rect(x, y, x + m_width, y + m_height), view, velk::Rect(0, 0, m_width, m_height));
    else
        dc.DrawImageUnscaled(x, y, view);
}

void KeptSymbolPicture::Draw(velk::Canvas& dc, const velk::CRasterImage& image, velk::CRasterImage& zoomImage, int x,
                             int y, int zoomPercent)
{
    if (zoomPercent <= 0)
        zoomPercent = 100;
    if (!Holds(image, zoomPercent)) {
        Drop();
        if (zoomPercent == 100) {
            if (!Drawable(image))
                return;
            Keep(image, image, zoomPercent);
        } else {
            // Zoom 200 gives 50 percent; a zoom above 10000 gives 0, and nothing is drawn.
            const int percent = 10000 / zoomPercent;
            if (zoomImage.CopyFrom(image) == 0 || percent < 1)
                return;
            zoomImage.Resample(percent, percent);
            if (zoomImage.IsEmpty() || zoomImage.m_nBytesPerPixel != 4)
                return;
            Keep(zoomImage, image, zoomPercent);
        }
    }
    DrawKept(dc, x, y);
}

void KeptSymbolPicture::Drop()
{
    m_source = nullptr;
    m_pixels.clear();
    m_width = m_height = 0;
}
