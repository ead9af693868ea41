// Pixel rules shared by the blits, the scaled blits and the quad mapping:
// the blend with a weight, the bitwise combinations and the opacity of the
// gradient shapes. Internal to raster/.
#pragma once

#include "raster/RasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velk::raster_detail {

// Each colour byte (s x X + d x (256 - X)) >> 8; the fourth byte 0.
inline uint32_t Blend(uint32_t s, uint32_t d, int weight)
{
    const uint32_t x = static_cast<uint32_t>(weight);
    const uint32_t y = 256 - x;
    const uint32_t br = (((s & 0x00FF00FF) * x + (d & 0x00FF00FF) * y) >> 8) & 0x00FF00FF;
    const uint32_t g = (((s & 0x0000FF00) * x + (d & 0x0000FF00) * y) >> 8) & 0x0000FF00;
    return br | g;
}

// The word with its low 24 bits inverted.
constexpr uint32_t Not24(uint32_t v) { return v ^ 0x00FFFFFFu; }

// S op D for the operations 0 ... 11 (callers test the range).
inline uint32_t Bitwise(int op, uint32_t s, uint32_t d)
{
    switch (op) {
    case RASTER_AND: return s & d;
    case RASTER_OR: return s | d;
    case RASTER_XOR: return s ^ d;
    case RASTER_AND_NOT_DEST: return s & Not24(d);
    case RASTER_OR_NOT_DEST: return s | Not24(d);
    case RASTER_XNOR: return Not24(s ^ d);
    case RASTER_DEST_AND_NOT_SOURCE: return d & Not24(s);
    case RASTER_DEST_OR_NOT_SOURCE: return d | Not24(s);
    case RASTER_XNOR_TOO: return Not24(s ^ d);
    case RASTER_NOR: return Not24(s) & Not24(d);
    case RASTER_NAND: return Not24(s) | Not24(d);
    default: return s ^ d;   // RASTER_XOR_TOO
    }
}

inline bool BitwiseOpKnown(int op) { return op >= 0 && op <= 11; }

// The opacity U (0 ... 1) of a gradient over a rectangle of n columns and m
// rows at column j, row i. The percentages and 0.01 (a single-precision
// value) give a1 and a2 in double precision; the ramps accumulate column by
// column and row by row as the rectangle is walked.
class GradientOpacity {
public:
    GradientOpacity(int alphaStart, int alphaEnd, int mode, int n, int m)
        : m_a1(std::clamp(alphaStart, 0, 100) * double(0.01f)),
          m_a2(std::clamp(alphaEnd, 0, 100) * double(0.01f)),
          m_shape(mode & 0x1F),
          m_gain((mode & 0x20) ? 2.2 : 1.0),
          m_n(n),
          m_m(m),
          m_hStep((m_a2 - m_a1) / n),
          m_vStep((m_a2 - m_a1) / m),
          m_v(m_a1)
    {
    }

    // Call at the start of every row but the first.
    void NextRow() { m_v += m_vStep; }

    // The weight trunc(U x 256) of column j of row i; h(j) is the value the
    // caller accumulates from a1 at the row's first column.
    int Weight(int j, int i, double h) const
    {
        const double g = m_gain;
        double u = 0;
        switch (m_shape) {
        case 1: u = std::min(1.0, g * h); break;
        case 2: u = std::min(1.0, g * m_v); break;
        case 3: u = std::min(1.0, std::sqrt((g * h) * (g * h) + (g * m_v) * (g * m_v))); break;
        case 4:
        case 8: {
            const double col = m_shape == 4 ? double(j) / m_n : double(m_n - 1 - j) / m_n;
            const double p = g * (col + double(i) / m_m) / 2;
            u = m_a1 <= m_a2 ? std::clamp(p, m_a1, m_a2) : std::clamp(1 - p, m_a2, m_a1);
            break;
        }
        case 16: {
            const double dx = j - m_n / 2;
            const double dy = i - m_m / 2;
            const double p = g * std::sqrt(dx * dx / (double(m_n) * m_n) + dy * dy / (double(m_m) * m_m));
            u = m_a1 > m_a2 ? std::min(p, m_a1) : std::max(0.0, std::min(m_a2, 1 - p));
            break;
        }
        default: u = 0; break;
        }
        return static_cast<int>(u * 256);
    }

    double Start() const { return m_a1; }
    double ColumnStep() const { return m_hStep; }

private:
    double m_a1;
    double m_a2;
    int m_shape;
    double m_gain;
    int m_n;
    int m_m;
    double m_hStep;
    double m_vStep;
    double m_v;
};

} // namespace velk::raster_detail
