// Painting bar and space runs into a barcode object's raster image. Shared
// by the linear barcode and the UCC/EAN-128 object.
#pragma once

#include "raster/RasterImage.h"

#include <vector>

constexpr velk::RasterPixel kSymbolBlack = velk::MakeRasterPixel(0, 0, 0);
constexpr velk::RasterPixel kSymbolGrey = velk::MakeRasterPixel(192, 192, 192);
constexpr velk::RasterPixel kSymbolWhite = velk::MakeRasterPixel(255, 255, 255);

// A white image of width x height that grows along the symbol (x for
// orientations 0 and 2, y for 1 and 3) to hold every run, and the first
// count runs painted into it: run i is exp x runs[i] pixels wide, even runs
// are bars in the bar colour; band pixels beside the bars stay white.
// Orientation 0: first to last from x = 0, rows 0..height - band - 1;
// 1: first to last from y = 0, columns band..width - 1; 2: last to first
// from x = 0, rows band..height - 1; 3: last to first from y = 0, columns
// 0..width - band - 1. A picture of more than 2^24 pixels is left empty.
void RenderRuns(velk::CRasterImage& image, int width, int height, const std::vector<unsigned char>& runs,
                size_t count, int exp, int orientation, int band, velk::RasterPixel bar);
