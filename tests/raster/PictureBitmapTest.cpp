#include "raster/PictureBitmap.h"
#include <gtest/gtest.h>
