# The printer maintenance actions and the status request against the fake
# printer on a pseudo-terminal and on 127.0.0.1, on a fake clock.
velk_test(setup_action_tests
  SOURCES
    PrinterActionsTest.cpp
    RawTransfersTest.cpp
  DEPS setup velk_fakeprinter
)
# The additional fonts page on the offscreen platform.
velk_test(setup_fonts_ui_tests GUI
  SOURCES
    FontsPageTest.cpp
  DEPS setup_ui
)
add_dependencies(setup_fonts_ui_tests velk_res)
# The I/O signal test dialog on the offscreen platform with the fake printer.
velk_test(setup_iotest_ui_tests GUI
  SOURCES
    IoTestDlgTest.cpp
  DEPS setup_ui velk_fakeprinter
)
add_dependencies(setup_iotest_ui_tests velk_res)
