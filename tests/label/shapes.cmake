velk_test(label_shapes_tests
  SOURCES
    ShapeCommandTest.cpp
    ShapeObjectTest.cpp
    EllipseGraphicTest.cpp
  DEPS label velk_fakeprinter
)
velk_test(label_shapes_ui_tests GUI
  SOURCES
    ShapeDialogTest.cpp
  DEPS label_ui
)
