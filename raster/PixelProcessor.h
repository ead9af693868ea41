// Pixel processors: small objects that turn one 32-bit pixel buffer into
// another. Each states the size it produces from an input size and fills a
// destination from a source.
//
// Buffers hold RasterPixel words (0x00RRGGBB), rows top-down, one row right
// after the other: pixel (x, y) of a buffer of width w is word y * w + x.
// Both buffers belong to the caller, who has filled the destination with the
// background colour before the call; pixels a processor does not compute keep
// the background, and several processors write only blue, green and red so
// that the fourth byte of the background stays.
#pragma once

#include "platform/Canvas.h"
#include "platform/Geometry.h"
#include "raster/RasterTypes.h"

namespace velk {

class CPixelProcessor {
public:
    virtual ~CPixelProcessor() = default;

    // The size of the image that Process produces from an input of that size.
    virtual Size GetOutputSize(Size input) const;

    // Fills dst (of the size GetOutputSize gives for the source's size) from
    // src. The base copies dstWidth x dstHeight pixels in buffer order; the
    // derived processors use it for their identity settings.
    virtual bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                         int dstHeight) const;

    // Interpolate between source pixels instead of taking the nearest one
    // (read by the rotation and shear processors only).
    bool m_bWeighted = false;
};

class CRotateProcessor : public CPixelProcessor {
public:
    // Whole degrees; a positive angle turns the picture clockwise.
    CRotateProcessor(int degrees, bool weighted);
    // An angle in radians, brought into (0, 2 pi]: 0 turns a full circle.
    CRotateProcessor(double radians, bool weighted);
    Size GetOutputSize(Size input) const override;
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
    double m_dAngle = 0;
};

class CShearProcessor : public CPixelProcessor {
public:
    CShearProcessor(int xShift, int yShift, bool weighted);
    Size GetOutputSize(Size input) const override;
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
    int m_nXShift = 0;
    int m_nYShift = 0;
};

class CGrayProcessor : public CPixelProcessor {
public:
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
};

class CBlurProcessor : public CPixelProcessor {
public:
    explicit CBlurProcessor(int level);   // 0 ... 10
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
    int m_nLevel = 0;
};

class CSharpenProcessor : public CPixelProcessor {
public:
    explicit CSharpenProcessor(int level);   // 0 ... 10
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
    int m_nLevel = 0;
};

class CScaleProcessor : public CPixelProcessor {
public:
    explicit CScaleProcessor(double factor);
    Size GetOutputSize(Size input) const override;
    // False for a factor of 0 or below.
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
    double m_dFactor = 1.0;
};

class CNegateProcessor : public CPixelProcessor {
public:
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
};

class CFlipProcessor : public CPixelProcessor {
public:
    CFlipProcessor(bool mirrorX, bool mirrorY);
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
    bool m_mirrorX = false;
    bool m_mirrorY = false;
};

class CColorReplaceProcessor : public CPixelProcessor {
public:
    // Colours as ColorRef (red in the low byte).
    CColorReplaceProcessor(ColorRef from, ColorRef to);
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
    ColorRef m_crFrom = 0;
    ColorRef m_crTo = 0;
};

class CResizeProcessor : public CPixelProcessor {
public:
    CResizeProcessor(double xFactor, double yFactor);
    Size GetOutputSize(Size input) const override;
    bool Process(const RasterPixel* src, int srcWidth, int srcHeight, RasterPixel* dst, int dstWidth,
                 int dstHeight) const override;
    double m_dXFactor = 1.0;
    double m_dYFactor = 1.0;
};

} // namespace velk
