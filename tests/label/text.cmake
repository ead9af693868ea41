velk_test(label_text_tests
  SOURCES
    PrinterFontMetricsTest.cpp
    TextTest.cpp
    TextRecordTest.cpp
  DEPS label
)
