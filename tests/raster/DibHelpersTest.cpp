#include "raster/DibHelpers.h"
#include <gtest/gtest.h>
