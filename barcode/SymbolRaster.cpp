#include "barcode/SymbolRaster.h"

#include "platform/Canvas.h"

#include <algorithm>
#include <cstring>

namespace {

// Fills the columns x0..x1 - 1 of the rows y0..y1 - 1 (rows counted from the
// top) with a colour; the rectangle is cut to the image.
void FillPixels(velk::CRasterImage& image, int x0, int y0, int x1, int y1, velk::RasterPixel colour)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, w);
    y1 = std::min(y1, h);
    if (!image.m_pBits || x0 >= x1 || y0 >= y1)
        return;
    for (int y = y0; y < y1; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.m_pBits + static_cast<size_t>(h - 1 - y) * image.m_nStride);
        std::fill(row + x0, row + x1, colour);
    }
}

} // namespace

void RenderRuns(velk::CRasterImage& image, int width, int height, const std::vector<unsigned char>& runs,
                size_t count, int exp, int orientation, int band, velk::RasterPixel bar)
{
    count = std::min(count, runs.size());
    long long along = 0;
    for (size_t i = 0; i < count; ++i)
        along += static_cast<long long>(runs[i]) * exp;
    const bool vertical = orientation == 1 || orientation == 3;
    // The picture keeps every bar, also where the data is wider than the
    // rectangle (kept to a size a bitmap can have).
    const long long limit = 1 << 15;
    along = std::min(along, limit);
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (vertical)
        height = std::max<long long>(height, along);
    else
        width = std::max<long long>(width, along);
    image.Create(width, height);
    if (image.IsEmpty())
        return;
    FillPixels(image, 0, 0, width, height, kSymbolWhite);

    long long pos = 0;
    for (size_t k = 0; k < count && pos < limit; ++k) {
        const size_t i = orientation >= 2 ? count - 1 - k : k;
        const int w = runs[i] * exp;
        if (i % 2 == 0) {
            const int p0 = static_cast<int>(pos);
            const int p1 = static_cast<int>(std::min(pos + w, limit));
            switch (orientation) {
            case 0: FillPixels(image, p0, 0, p1, height - band, bar); break;
            case 1: FillPixels(image, band, p0, width, p1, bar); break;
            case 2: FillPixels(image, p0, band, p1, height, bar); break;
            default: FillPixels(image, 0, p0, width - band, p1, bar); break;
            }
        }
        pos += w;
    }
}

void DrawSymbolImage(velk::Canvas& dc, const velk::CRasterImage& image, velk::CRasterImage& zoomImage, int x,
                     int y, int zoomPercent)
{
    if (zoomPercent == 100 || zoomPercent <= 0) {
        image.Draw(dc, x, y);
        return;
    }
    if (zoomImage.CopyFrom(image) == 0)
        return;
    const int percent = 10000 / zoomPercent;
    if (percent < 1)
        return;
    zoomImage.Resample(percent, percent);
    if (zoomImage.IsEmpty() || zoomImage.m_nBytesPerPixel != 4)
        return;
    velk::ImageView view;
    view.width = zoomImage.GetWidth();
    view.height = zoomImage.GetHeight();
    view.pixels = reinterpret_cast<const uint32_t*>(zoomImage.m_pBits);
    view.stride = zoomImage.m_nStride / 4;
    view.bottomUp = true;
    // In dots: the resampled pixels times the dots a view pixel stands for.
    const long long w = static_cast<long long>(view.width) * zoomPercent / 100;
    const long long h = static_cast<long long>(view.height) * zoomPercent / 100;
    dc.DrawImage(velk::Rect(x, y, x + static_cast<int>(w), y + static_cast<int>(h)), view,
                 velk::Rect(0, 0, view.width, view.height));
}
