// The 4000 x 3000 picture every raster benchmark works on, as a raster
// image and as the same picture in a QImage.
#pragma once

#include "raster/RasterImage.h"

#include <QImage>

#include <random>

namespace velk::bench {

constexpr int kWidth = 4000;
constexpr int kHeight = 3000;

inline const CRasterImage& Source()
{
    static CRasterImage image = [] {
        CRasterImage img;
        img.Create(kWidth, kHeight);
        std::mt19937 rng(1);
        // A picture-like source: smooth gradients with some noise.
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                img.SetPixel(x, y, MakeRasterPixel((x / 16) & 255, (y / 12) & 255, (x + y + int(rng() % 32)) & 255));
        return img;
    }();
    return image;
}

inline const QImage& QtSource()
{
    static QImage image = [] {
        const CRasterImage& src = Source();
        QImage img(reinterpret_cast<const uchar*>(src.m_pBits), kWidth, kHeight, src.m_nStride, QImage::Format_RGB32);
        return img.mirrored(false, true);   // our rows are stored bottom-up
    }();
    return image;
}

} // namespace velk::bench
