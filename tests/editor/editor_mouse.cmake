velk_test(editor_mouse_tests GUI
  SOURCES
    MouseEditingTest.cpp
  DEPS editor_ui
)
add_dependencies(editor_mouse_tests velk_res)
