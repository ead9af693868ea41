velk_test(barcode_dialog_rules_tests
  SOURCES
    BarcodeDialogRulesTest.cpp
  DEPS barcode
)
