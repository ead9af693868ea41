velk_test(output_variable_tests
  SOURCES
    VariableDataTest.cpp
    IndexedPrintTest.cpp
  DEPS output barcode label velk_fakeprinter
)
velk_test(output_variable_ui_tests GUI
  SOURCES
    VariableDialogsTest.cpp
  DEPS output_ui
)
