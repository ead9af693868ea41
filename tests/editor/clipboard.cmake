velk_test(editor_clipboard_tests GUI
  SOURCES
    ClipboardTest.cpp
  DEPS editor_ui barcode
)
add_dependencies(editor_clipboard_tests velk_res)
