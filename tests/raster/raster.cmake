velk_test(raster_tests
  SOURCES
    BmpFixtures.cpp
    RasterImageTest.cpp
    PixelProcessorTest.cpp
    PictureBitmapTest.cpp
    DibHelpersTest.cpp
  DEPS raster Qt6::Gui
)
