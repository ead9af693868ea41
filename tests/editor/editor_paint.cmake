velk_test(editor_paint_tests GUI
  SOURCES
    ViewPaintTest.cpp
  DEPS editor_ui barcode
)
add_dependencies(editor_paint_tests velk_res)
