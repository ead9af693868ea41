velk_test(editor_view_tests GUI
  SOURCES
    ViewEditingTest.cpp
  DEPS editor_ui
)
add_dependencies(editor_view_tests velk_res)
