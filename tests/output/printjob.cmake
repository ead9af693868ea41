velk_test(output_print_tests
  SOURCES
    BatchPrintTest.cpp
    DocPrintTest.cpp
    PrintLabelDlgTest.cpp
  DEPS output velk_fakeprinter
)
velk_test(output_print_ui_tests GUI
  SOURCES
    PrintDialogsTest.cpp
  DEPS output_ui
)
