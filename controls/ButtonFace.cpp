#include "controls/ButtonFace.h"

#include <cmath>

namespace velk {
namespace {

ColorRef g_buttonFaceColor = MakeRgb(192, 192, 192);

double Clamp(double x, double lo, double hi) { return x < lo ? lo : (x > hi ? hi : x); }

// clamp(2 (d - r) / a + 0.5): 0 well inside the circle of radius r, 1 well
// outside, a ramp of width a across its edge. Without an edge width (a <= 0)
// the ramp becomes the step it tends to, so nothing is divided by zero.
double Outside(double d, double r, double a)
{
    if (a > 0)
        return Clamp(2 * (d - r) / a + 0.5, 0, 1);
    return d > r ? 1.0 : (d < r ? 0.0 : 0.5);
}

// clamp(0.5 - 2 (d - r) / a): the complement of Outside().
double Inside(double d, double r, double a)
{
    if (a > 0)
        return Clamp(0.5 - 2 * (d - r) / a, 0, 1);
    return d < r ? 1.0 : (d > r ? 0.0 : 0.5);
}

// A channel sum truncated towards zero and limited to 0..255; a sum that is
// not a number (from parameters that are not) gives 0.
uint32_t ToChannel(double v)
{
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<uint32_t>(v);
}

} // namespace

ColorRef SystemButtonFaceColor() { return g_buttonFaceColor; }
void SetSystemButtonFaceColor(ColorRef color) { g_buttonFaceColor = color; }

ButtonFaceParams::ButtonFaceParams()
    : back{}, border{MakeRgb(128, 128, 128), MakeRgb(164, 128, 128), MakeRgb(255, 255, 0),
                     MakeRgb(164, 128, 128), MakeRgb(164, 128, 128)},
      face{MakeRgb(128, 128, 128), MakeRgb(164, 164, 164), MakeRgb(164, 164, 164),
           MakeRgb(64, 64, 64), MakeRgb(192, 192, 192)}
{
    for (ColorRef& c : back)
        c = SystemButtonFaceColor();
}

CButtonFace::CButtonFace() = default;

bool CButtonFace::GetParams(ButtonFaceParams* out) const
{
    if (!out)
        return false;
    *out = m_params;
    return true;
}

bool CButtonFace::SetParams(const ButtonFaceParams* params)
{
    if (!params)
        return false;
    m_params = *params;
    m_bBuilt = false;
    return true;
}

const FaceBitmap& CButtonFace::GetBitmap()
{
    if (!m_bBuilt) {
        Build();
        m_bBuilt = true;
    }
    return m_bitmap;
}

bool CButtonFace::Build()
{
    const ButtonFaceParams& p = m_params;
    const double A = p.edgeWidth;
    const double R = p.radius;

    m_bitmap = FaceBitmap();
    m_nHalf = 0;
    const double n = std::ceil(R + A / 2);
    if (!(n >= 0 && n <= kMaxHalfSize))
        return false;
    const int N = static_cast<int>(n);
    const int side = 2 * N + 1;

    double Rin = (1 - p.borderRatio) * R;
    if (!(Rin <= R))
        Rin = R;
    if (!(Rin >= 0))
        Rin = 0;

    m_nHalf = N;
    m_bitmap.width = side;
    m_bitmap.height = kStateRowCount * side;
    m_bitmap.pixels.assign(static_cast<size_t>(side) * m_bitmap.height, 0);

    for (int v = -N; v <= N; ++v) {
        for (int u = -N; u <= N; ++u) {
            const double d = std::sqrt(static_cast<double>(u * u + v * v));
            const double hx = u - p.highlightX;
            const double hy = v - p.highlightY;
            const double dh = std::sqrt(hx * hx + hy * hy);

            const double O = Outside(d, R, A);

            // A ring of no width has nothing to shade across it.
            const double q = R - Rin > 0 ? (R + Rin - 2 * d) / (R - Rin) : 0.0;
            const double Bw = (1 - p.borderShading * q * q) * Inside(d, R, A) * Outside(d, Rin, A);

            // A face of no radius lies wholly on its rim.
            const double ratio = Rin > 0 ? d / Rin : 1.0;
            const double F = p.faceShading > 0 ? 1 - p.faceShading * (ratio * ratio)
                                               : 1 + p.faceShading - p.faceShading * (ratio * ratio);
            // A highlight of no radius lights only its centre: the fall-off
            // takes the value it tends to as the radius shrinks to zero.
            double L;
            if (p.highlightRadius != 0) {
                L = Clamp(1 - p.faceShading * dh / p.highlightRadius, -1, 1);
            } else {
                const double t = p.faceShading * dh;
                L = t > 0 ? -1.0 : 1.0;
            }
            const double Fw = F * Inside(d, Rin, A) * (1 + p.highlightStrength * L);

            for (int s = 0; s < kStateRowCount; ++s) {
                const ColorRef fc = p.face[s], bc = p.border[s], kc = p.back[s];
                const uint32_t r = ToChannel(RedOf(fc) * Fw + RedOf(bc) * Bw + RedOf(kc) * O);
                const uint32_t g = ToChannel(GreenOf(fc) * Fw + GreenOf(bc) * Bw + GreenOf(kc) * O);
                const uint32_t b = ToChannel(BlueOf(fc) * Fw + BlueOf(bc) * Bw + BlueOf(kc) * O);
                const int x = u + N;
                const int y = v + N + s * side;
                m_bitmap.pixels[static_cast<size_t>(y) * side + x] = (r << 16) | (g << 8) | b;
            }
        }
    }
    return true;
}

} // namespace velk
