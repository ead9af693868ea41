# The plain shapes: box, line, fill area and ellipse, and the raster graphic
# block the ellipse prints as; their property dialogs in label_ui.
list(APPEND VELK_CORE_SOURCES
  ShapeCommon.cpp
  Box.cpp
  Line.cpp
  FillArea.cpp
  Ellipse.cpp
  TtfGraphicBlock.cpp
)
list(APPEND VELK_CORE_DEPS output)
list(APPEND VELK_UI_SOURCES
  ShapeDialogs.cpp
  ShapeDialogs.h
)
