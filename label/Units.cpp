/*
 * Converts between printer dots and millimetres, rounding up to hundredths on the way out and
 * truncating on the way back.
 */
#include "label/Units.h"

#include "label/LabelGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

double MillimetresOfDots(int dots, float dotsPerMm)
{
    // For example, 10 dots at 7.52 dots/mm give 132.98, rounded up to 133 and shown as 1.33 mm;
    // 1.33 * 7.52 is just above 10, which truncates to 10 again.
    const float quotient = static_cast<float>(dots * 100) / dotsPerMm;
    return std::ceil(static_cast<double>(quotient)) * 0.01;
}

float DotsToMm(int dots, float dotsPerMm) { return static_cast<float>(MillimetresOfDots(dots, dotsPerMm)); }

int MmToDots(float mm, float dotsPerMm)
{
    const double product = static_cast<double>(mm) * static_cast<double>(dotsPerMm);
    // Tested before the clamp, which would let a NaN through to an undefined int conversion.
    if (!std::isfinite(product))
        return 0;
    const double limit = static_cast<double>(std::numeric_limits<int>::max());
    return static_cast<int>(std::trunc(std::clamp(product, -limit, limit)));
}

int MmToDotsSingle(float mm, float dotsPerMm)
{
    const float product = mm * dotsPerMm;
    if (!std::isfinite(product))
        return 0;
    const float limit = 2147483520.0f;   // the largest float below 2^31
    return static_cast<int>(std::trunc(std::clamp(product, -limit, limit)));
}

int ShownMmToDots(float mm, int shownDots, float dotsPerMm)
{
    // Exact comparison works because the shown value came from this same calculation.
    if (mm == DotsToMm(shownDots, dotsPerMm))
        return shownDots;
    return MmToDots(mm, dotsPerMm);
}

bool ModelDotsPerMm(int modelCode, int resolution, float& dotsPerMmX, float& dotsPerMmY)
{
    float fx, fy;
    if (!ModelDotsPerMmFactors(modelCode, fx, fy))
        return false;
    dotsPerMmX = fx * static_cast<float>(resolution);
    dotsPerMmY = fy * static_cast<float>(resolution);
    return true;
}
