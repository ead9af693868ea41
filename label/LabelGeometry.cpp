/*
 * Turns a printer model code into dot densities, label sizes and rescale factors. Everything hangs
 * on the head group that ModelHeadGroup returns for the code: it selects the densities and the
 * rescale values, and it decides whether the size table may be indexed at all. The size functions
 * combine a table row with the resolution, while the rescale functions divide one model's value by
 * another's. Apart from the two functions that read the application's current model, results
 * depend on the arguments alone.
 */
#include "label/LabelGeometry.h"

#include "app/PrinterModels.h"
#include "app/VelkApp.h"

#include <cmath>

namespace {

// One row per model, read by SizeAt: a width multiplied by the resolution, a length doubled at
// half resolution, and a number of dots taken off that length.
struct ModelSizes {
    int limitsW, limitsL, limitsD;
    int defaultW, defaultL, defaultD;
};

// Width step, length base and flag of the limits and of the default size,
// by model code 1..31.
const ModelSizes kSizes[31] = {
    {160, 3000, 0, 160, 320, 0},     // 1
    {220, 2140, 0, 220, 384, 0},     // 2
    {160, 3000, 0, 160, 320, 0},     // 3
    {220, 2140, 0, 220, 384, 0},     // 4
    {160, 4094, 0, 160, 320, 0},     // 5
    {192, 3413, 1, 192, 384, 1},     // 6
    {316, 2072, 0, 316, 640, 0},     // 7
    {320, 1500, 0, 320, 420, 0},     // 8
    {416, 2284, 0, 416, 526, 0},     // 9
    {320, 2047, 0, 320, 420, 0},     // 10
    {408, 1614, 1, 408, 526, 1},     // 11
    {408, 8980, 1, 408, 526, 1},     // 12
    {408, 8980, 1, 408, 526, 1},     // 13
    {640, 5830, 1, 640, 840, 1},     // 14
    {320, 2047, 1, 320, 384, 1},     // 15
    {224, 2000, 1, 224, 384, 1},     // 16
    {448, 2000, 1, 448, 384, 1},     // 17
    {204, 16670, 1, 204, 384, 1},    // 18
    {220, 16670, 1, 220, 440, 1},    // 19
    {316, 11674, 0, 316, 640, 0},    // 20
    {416, 8980, 1, 416, 526, 1},     // 21
    {320, 11670, 1, 320, 384, 1},    // 22
    {192, 19450, 1, 192, 384, 1},    // 23
    {224, 4388, 1, 224, 448, 1},     // 24
    {320, 3000, 1, 320, 640, 1},     // 25
    {448, 2100, 1, 448, 896, 1},     // 26
    {224, 787, 1, 224, 448, 1},      // 27
    {320, 1200, 1, 320, 640, 1},     // 28
    {448, 787, 1, 448, 896, 1},      // 29
    {672, 5550, 1, 672, 1580, 1},    // 30
    {672, 5550, 1, 672, 1580, 1},    // 31
};

// Width grows with the resolution while length shrinks. The limits of code 6, {192, 3413, 1}, give
// 192 by 6825 at resolution 1 and 384 by 3412 at resolution 2.
velk::Size SizeAt(int w, int l, int d, int resolution)
{
    const int f = resolution == 1 ? 2 : 1;
    return velk::Size{w * resolution, l * f - d};
}

} // namespace

// Guards the kSizes[code - 1] lookups below, so a code given a head group must also have a row in
// that table.
bool IsTabledModelCode(int code) { return velk::ModelHeadGroup(code) != velk::HeadGroup::None; }

// These values are not simply half of the rescale tables: for Dots12Weblane the X factor doubled
// is 11.8, whereas WidthRescaleTable holds 12.0. A change in one place does not carry over to the
// other.
bool ModelDotsPerMmFactors(int code, float& factorX, float& factorY)
{
    using velk::HeadGroup;
    switch (velk::ModelHeadGroup(code)) {
    case HeadGroup::Dots6:
        factorX = 3.0f; factorY = 3.0f; return true;
    case HeadGroup::Dots7_52:
        factorX = 3.76f; factorY = 3.76f; return true;
    case HeadGroup::Dots12:
        factorX = 5.9f; factorY = 6.0f; return true;
    case HeadGroup::Dots12Weblane:
        factorX = 5.9f; factorY = 5.825f; return true;
    case HeadGroup::Dots8Weblane:
        factorX = 4.0f; factorY = 3.94f; return true;
    case HeadGroup::Dots8:
        factorX = 4.0f; factorY = 3.76f; return true;
    case HeadGroup::None:
        break;
    }
    return false;
}

velk::Size ModelLabelLimits(int code, int resolution)
{
    if (!IsTabledModelCode(code))
        return velk::Size{2, 1};
    const ModelSizes& s = kSizes[code - 1];
    return SizeAt(s.limitsW, s.limitsL, s.limitsD, resolution);
}

velk::Size ModelDefaultSize(int code, int resolution)
{
    if (!IsTabledModelCode(code))
        return velk::Size{2, 1};
    const ModelSizes& s = kSizes[code - 1];
    return SizeAt(s.defaultW, s.defaultL, s.defaultD, resolution);
}

// The model is read from theApp at each call, so the same resolution can give another size once
// the current printer has changed.
velk::Size GetModelLabelLimits(int resolution) { return ModelLabelLimits(theApp.m_printer.Model, resolution); }
velk::Size GetModelDefaultSize(int resolution) { return ModelDefaultSize(theApp.m_printer.Model, resolution); }

// The 0.0 for an unknown code must not be used as a divisor; WidthRescaleFactor tests both codes
// first, and RescaleDouble and RescaleExtended return the value unchanged for an old factor of 0.
double WidthRescaleTable(int code)
{
    using velk::HeadGroup;
    switch (velk::ModelHeadGroup(code)) {
    case HeadGroup::Dots6: return 6.0;
    case HeadGroup::Dots7_52: return 7.52;
    case HeadGroup::Dots12: return 11.8;
    case HeadGroup::Dots12Weblane: return 12.0;
    case HeadGroup::Dots8Weblane:
    case HeadGroup::Dots8: return 8.0;
    case HeadGroup::None: break;
    }
    return 0.0;
}

// Differs from the width table for the 8-dot groups, which use 7.52 here. Going from Dots7_52 to
// Dots8 thus widens by 8.0 / 7.52, about 1.064, but leaves lengths alone.
double LengthRescaleTable(int code)
{
    using velk::HeadGroup;
    switch (velk::ModelHeadGroup(code)) {
    case HeadGroup::Dots6: return 6.0;
    case HeadGroup::Dots12:
    case HeadGroup::Dots12Weblane: return 12.0;
    case HeadGroup::Dots7_52:
    case HeadGroup::Dots8Weblane:
    case HeadGroup::Dots8: return 7.52;
    case HeadGroup::None: break;
    }
    return 0.0;
}

double WidthRescaleFactor(int fromCode, int toCode)
{
    if (!IsTabledModelCode(fromCode) || !IsTabledModelCode(toCode))
        return 1.0;
    return WidthRescaleTable(toCode) / WidthRescaleTable(fromCode);
}

double LengthRescaleFactor(int fromCode, int toCode)
{
    if (!IsTabledModelCode(fromCode) || !IsTabledModelCode(toCode))
        return 1.0;
    return LengthRescaleTable(toCode) / LengthRescaleTable(fromCode);
}

// Multiplies before dividing and cuts the fraction toward zero: 100 from 6.0 to 8.0 gives 133, and
// -100 gives -133.
int RescaleDouble(int value, double newFactor, double oldFactor)
{
    if (newFactor == oldFactor || oldFactor == 0.0)
        return value;
    return static_cast<int>(std::trunc(static_cast<double>(value) * newFactor / oldFactor));
}

// Same rule with long double intermediates. Where that type is wider than double, a quotient next
// to a whole number can truncate differently, so swapping the two functions may move a coordinate
// by one dot.
int RescaleExtended(int value, double newFactor, double oldFactor)
{
    if (newFactor == oldFactor || oldFactor == 0.0)
        return value;
    long double v = static_cast<long double>(value) * static_cast<long double>(newFactor) /
                    static_cast<long double>(oldFactor);
    return static_cast<int>(std::trunc(v));
}
