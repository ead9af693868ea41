velk_test(label_text_tests
  SOURCES
    PrinterFontMetricsTest.cpp
    TextTest.cpp
    TextRecordTest.cpp
    TextPreviewTest.cpp
  DEPS label
)

velk_test(label_text_gui_tests
  SOURCES
    TextPreviewGuiTest.cpp
  DEPS label platform_ui
  GUI
)
