velk_test(editor_clipboard_tests GUI
  SOURCES
    ClipboardTest.cpp
  DEPS editor_ui barcode velk_xdisplay
)
add_dependencies(editor_clipboard_tests velk_res)
