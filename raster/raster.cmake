# Raster images and image processing: the 32-bit bitmap, the pixel processors,
# the picture bitmap with its loaders and processor chain, and the DIB helpers.
# QtGui is used inside PictureBitmap.cpp only (decoding ICO, JPEG and GIF).
list(APPEND VELK_CORE_SOURCES
  RasterImage.cpp
  PixelProcessor.cpp
  DibDecode.cpp
  PictureBitmap.cpp
  DibHelpers.cpp
)
find_package(Threads REQUIRED)
list(APPEND VELK_CORE_DEPS Qt6::Gui Threads::Threads)

# The further operations of CRasterImage: files and conversions, transforms,
# filters, blits, scaled blits, quads, text, colour spaces and effects.
list(APPEND VELK_CORE_SOURCES
  RasterImageFiles.cpp
  RasterImageTransform.cpp
  RasterImageFilters.cpp
  RasterImageColour.cpp
  RasterImageBlit.cpp
  RasterImageScaledBlit.cpp
  RasterImageQuad.cpp
  RasterImageText.cpp
  RasterTextQt.cpp
  RasterImageEffects.cpp
  RasterBufferRelease.cpp
  RasterRowBands.cpp
)
