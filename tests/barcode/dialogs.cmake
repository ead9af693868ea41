velk_test(barcode_dialog_rules_tests
  SOURCES
    BarcodeDialogRulesTest.cpp
  DEPS barcode
)
velk_test(barcode_dialog_ui_tests GUI
  SOURCES
    BarcodeDialogTest.cpp
  DEPS barcode_ui
)
