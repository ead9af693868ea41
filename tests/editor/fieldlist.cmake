velk_test(editor_fieldlist_tests GUI
  SOURCES
    FieldListTest.cpp
  DEPS editor_ui
)
add_dependencies(editor_fieldlist_tests velk_res)
