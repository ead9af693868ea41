velk_test(label_textdlg_tests
  SOURCES
    TextDialogRulesTest.cpp
  DEPS label
)

velk_test(label_textdlg_ui_tests GUI
  SOURCES
    TextDlgGuiTest.cpp
  DEPS label_ui
)
