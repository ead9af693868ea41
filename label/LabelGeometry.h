// Label geometry by printer model: dots per millimetre, the largest
// printable area, the default size of a new label and the rescale tables
// used when the printer model changes. A label is laid out in printer dots,
// so all of it depends on the model code (1..31) and on the document's
// resolution (1 half, 2 full).
#pragma once

#include "platform/Geometry.h"

// The model codes the tables cover.
bool IsTabledModelCode(int modelCode);

// Dots-per-millimetre factors of a model code (before the resolution);
// false, leaving the outputs alone, for a code outside 1..31.
bool ModelDotsPerMmFactors(int modelCode, float& factorX, float& factorY);

// Limits and default size of a model code at a resolution: width W * r and
// length L * f - d, f being 2 at half resolution and 1 at full resolution;
// (2, 1) for a code outside 1..31.
velk::Size ModelLabelLimits(int modelCode, int resolution);
velk::Size ModelDefaultSize(int modelCode, int resolution);

// The same for the application's current model code.
velk::Size GetModelLabelLimits(int resolution);
velk::Size GetModelDefaultSize(int resolution);

// Rescale factors of a model code: widths and X coordinates, lengths,
// offsets and Y coordinates. 0 for a code outside 1..31.
double WidthRescaleTable(int modelCode);
double LengthRescaleTable(int modelCode);

// The factor from one model to another (table[to] / table[from]); 1 when
// either code lies outside 1..31, since no rescale is defined there.
double WidthRescaleFactor(int fromCode, int toCode);
double LengthRescaleFactor(int fromCode, int toCode);

// value * newFactor / oldFactor truncated toward zero, in double precision
// (the label file reader) or extended precision (the model change); equal
// factors leave the value as it is.
int RescaleDouble(int value, double newFactor, double oldFactor);
int RescaleExtended(int value, double newFactor, double oldFactor);
