// An independent rendering of the shaded button face, written from the face
// formulas for the tests: a tile of (2N + 1) pixels a side per state row,
// N = ceil(R + A / 2), and for the pixel at offset (u, v) from the tile centre
//   O  = clamp(2(d - R)/A + 0.5)
//   Bw = (1 - bs q^2) clamp(0.5 - 2(d - R)/A) clamp(2(d - Rin)/A + 0.5),
//        q = (R + Rin - 2d)/(R - Rin)
//   F  = 1 - fs (d/Rin)^2 (fs > 0), else 1 + fs - fs (d/Rin)^2
//   Fw = F clamp(0.5 - 2(d - Rin)/A) (1 + hs L), L = clamp(1 - fs dh/hr, -1, 1)
//   channel = trunc(face Fw + border Bw + back O) limited to 0..255.
// Only for parameters away from the singular ones (R > Rin > 0, A > 0, hr != 0).
#pragma once

#include <cmath>
#include <cstdint>

namespace facetest {

struct Rgb {
    int r, g, b;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct FaceInput {
    double A, R, borderRatio, borderShading, faceShading, hx, hy, hr, hs;
    Rgb back[5], border[5], face[5];
};

inline double Clip(double x, double lo = 0.0, double hi = 1.0)
{
    if (x < lo) return lo;
    if (x > hi) return hi;
    return x;
}

inline int HalfSize(const FaceInput& in) { return static_cast<int>(std::ceil(in.R + in.A / 2)); }

inline Rgb Pixel(const FaceInput& in, int u, int v, int row)
{
    const double R = in.R, A = in.A;
    double Rin = (1 - in.borderRatio) * R;
    Rin = Clip(Rin, 0.0, R);
    const double d = std::sqrt(double(u) * u + double(v) * v);
    const double dh = std::sqrt((u - in.hx) * (u - in.hx) + (v - in.hy) * (v - in.hy));

    const double O = Clip(2 * (d - R) / A + 0.5);
    const double q = (R + Rin - 2 * d) / (R - Rin);
    const double Bw = (1 - in.borderShading * (q * q)) * Clip(0.5 - 2 * (d - R) / A) * Clip(2 * (d - Rin) / A + 0.5);
    const double ratio = d / Rin;
    double F;
    if (in.faceShading > 0)
        F = 1 - in.faceShading * (ratio * ratio);
    else
        F = 1 + in.faceShading - in.faceShading * (ratio * ratio);
    const double L = Clip(1 - in.faceShading * dh / in.hr, -1.0, 1.0);
    const double Fw = F * Clip(0.5 - 2 * (d - Rin) / A) * (1 + in.hs * L);

    auto channel = [&](int f, int b, int k) {
        double x = f * Fw + b * Bw + k * O;
        double t = std::trunc(x);
        return static_cast<int>(Clip(t, 0.0, 255.0));
    };
    const Rgb& f = in.face[row];
    const Rgb& b = in.border[row];
    const Rgb& k = in.back[row];
    return Rgb{channel(f.r, b.r, k.r), channel(f.g, b.g, k.g), channel(f.b, b.b, k.b)};
}

// The default parameter block, with the given colour behind the face.
inline FaceInput DefaultInput(Rgb back)
{
    return FaceInput{2.0, 10.0, 0.2, 0.5, 0.5, 0.0, -7.0, 7.0, 0.4,
                     {back, back, back, back, back},
                     {{128, 128, 128}, {164, 128, 128}, {255, 255, 0}, {164, 128, 128}, {164, 128, 128}},
                     {{128, 128, 128}, {164, 164, 164}, {164, 164, 164}, {64, 64, 64}, {192, 192, 192}}};
}

} // namespace facetest
