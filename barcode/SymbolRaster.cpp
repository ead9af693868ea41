#include "barcode/SymbolRaster.h"


#include <algorithm>
#include <cstring>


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
    // A rectangle no label can hold (a damaged file) gets no picture rather
    // than gigabytes of one.
    constexpr long long kMaxPixels = 1LL << 24;
    if (static_cast<long long>(width) * height > kMaxPixels)
        width = height = 0;
    image.Create(width, height);
    if (image.IsEmpty() || width == 0 || height == 0)
        return;

    // One row across the runs (orientations 0 and 2) or across the bars
    // (1 and 3), copied into every row it stands for: each pixel is written
    // once.
    const size_t rowPixels = static_cast<size_t>(width);
    auto rowAt = [&image, height](int y) {
        return reinterpret_cast<uint32_t*>(image.m_pBits + static_cast<size_t>(height - 1 - y) * image.m_nStride);
    };
    std::vector<uint32_t> white(rowPixels, kSymbolWhite);
    auto copyRows = [&](int y0, int y1, const uint32_t* pattern) {
        y0 = std::max(y0, 0);
        y1 = std::min(y1, height);
        for (int y = y0; y < y1; ++y)
            std::memcpy(rowAt(y), pattern, rowPixels * sizeof(uint32_t));
    };
    if (!vertical) {
        std::vector<uint32_t> bars(rowPixels, kSymbolWhite);
        long long pos = 0;
        for (size_t k = 0; k < count && pos < width; ++k) {
            const size_t i = orientation == 2 ? count - 1 - k : k;
            const long long w = static_cast<long long>(runs[i]) * exp;
            if (i % 2 == 0)
                std::fill(bars.begin() + pos, bars.begin() + std::min<long long>(pos + w, width), bar);
            pos += w;
        }
        const int top = orientation == 0 ? 0 : band;
        const int bottom = orientation == 0 ? height - band : height;
        if (bottom > top) {
            copyRows(0, top, white.data());
            copyRows(top, bottom, bars.data());
            copyRows(bottom, height, white.data());
        } else {
            copyRows(0, height, white.data());
        }
        return;
    }
    std::vector<uint32_t> across(rowPixels, kSymbolWhite);
    const int left = orientation == 1 ? band : 0;
    const int right = orientation == 1 ? width : width - band;
    if (right > left)
        std::fill(across.begin() + left, across.begin() + right, bar);
    long long pos = 0;
    for (size_t k = 0; k < count && pos < height; ++k) {
        const size_t i = orientation == 3 ? count - 1 - k : k;
        const long long w = static_cast<long long>(runs[i]) * exp;
        const int y0 = static_cast<int>(pos);
        const int y1 = static_cast<int>(std::min<long long>(pos + w, height));
        copyRows(y0, y1, i % 2 == 0 ? across.data() : white.data());
        pos += w;
    }
    copyRows(static_cast<int>(pos), height, white.data());
}
