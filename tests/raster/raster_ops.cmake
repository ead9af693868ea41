# The further operations of CRasterImage, one test file per family.
velk_test(raster_ops_tests
  SOURCES
    BmpFixtures.cpp
    RasterImageFilesTest.cpp
    RasterImageTransformTest.cpp
    RasterImageFiltersTest.cpp
    RasterImageBlitTest.cpp
  DEPS raster Qt6::Gui
)
