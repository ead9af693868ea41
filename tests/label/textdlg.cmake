velk_test(label_textdlg_tests
  SOURCES
    TextDialogRulesTest.cpp
  DEPS label
)
