// CRasterImage: pixel filters and adjustments that keep the image's size.
// Coordinates are buffer coordinates: rows count upward from the bottom row
// of the picture.
#include "raster/RasterImage.h"

#include "raster/RasterSamplers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace velk {

using namespace raster_detail;

namespace {

// The 32-bit words of one buffer row.
uint32_t* RowWords(uint8_t* bits, int stride, int y)
{
    return reinterpret_cast<uint32_t*>(bits + size_t(y) * stride);
}

} // namespace

// Every filter needs 32-bit pixels in a buffer that holds its rows.
#define VELK_NEED_PIXELS()                                                      \
    if (!m_pBits || m_nBytesPerPixel != 4 || m_infoHeader.width <= 0 ||         \
        m_infoHeader.height <= 0)                                               \
        return

void CRasterImage::MirrorLeftRight()
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    for (int y = 0; y < m_infoHeader.height; ++y) {
        uint32_t* row = RowWords(m_pBits, m_nStride, y);
        std::reverse(row, row + w);
    }
}

void CRasterImage::FlipVertical()
{
    VELK_NEED_PIXELS();
    const int h = m_infoHeader.height;
    const size_t bytes = size_t(m_infoHeader.width) * 4;
    std::vector<uint8_t> row(bytes);
    for (int y = 0; y < h / 2; ++y) {
        uint8_t* a = m_pBits + size_t(y) * m_nStride;
        uint8_t* b = m_pBits + size_t(h - 1 - y) * m_nStride;
        std::memcpy(row.data(), a, bytes);
        std::memcpy(a, b, bytes);
        std::memcpy(b, row.data(), bytes);
    }
}

void CRasterImage::MirrorLeftToRight()
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    for (int y = 0; y < m_infoHeader.height; ++y) {
        uint32_t* row = RowWords(m_pBits, m_nStride, y);
        for (int x = 0; x < w / 2; ++x)
            row[w - 1 - x] = row[x];
    }
}

void CRasterImage::MirrorRightToLeft()
{
    VELK_NEED_PIXELS();
    const int w = m_infoHeader.width;
    for (int y = 0; y < m_infoHeader.height; ++y) {
        uint32_t* row = RowWords(m_pBits, m_nStride, y);
        for (int x = 0; x < w / 2; ++x)
            row[x] = row[w - 1 - x];
    }
}

void CRasterImage::MirrorTopToBottom()
{
    VELK_NEED_PIXELS();
    const int h = m_infoHeader.height;
    const size_t bytes = size_t(m_infoHeader.width) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::memcpy(m_pBits + size_t(y) * m_nStride, m_pBits + size_t(h - 1 - y) * m_nStride, bytes);
}

void CRasterImage::MirrorBottomToTop()
{
    VELK_NEED_PIXELS();
    const int h = m_infoHeader.height;
    const size_t bytes = size_t(m_infoHeader.width) * 4;
    for (int y = 0; y < h / 2; ++y)
        std::memcpy(m_pBits + size_t(h - 1 - y) * m_nStride, m_pBits + size_t(y) * m_nStride, bytes);
}

} // namespace velk
