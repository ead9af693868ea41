# The further operations of CRasterImage, one test file per family.
velk_test(raster_ops_tests
  SOURCES
    BmpFixtures.cpp
    RasterImageFilesTest.cpp
    RasterImageTransformTest.cpp
    RasterImageFiltersTest.cpp
    RasterImageBlitTest.cpp
    RasterImageEffectsTest.cpp
    RasterRowBandsTest.cpp
  DEPS raster Qt6::Gui
)

# Text through the program's glyph source needs the font database.
velk_test(raster_text_tests GUI
  SOURCES
    RasterImageTextFontTest.cpp
  DEPS raster Qt6::Gui
)
