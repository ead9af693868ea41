# The printer profiles, checks and the Printer Setup exchange without
# windows; the sheet, its pages and the serial port dialog on the offscreen
# platform, with the fake printer on a pseudo-terminal and on 127.0.0.1.
velk_test(setup_profile_tests
  SOURCES
    PrinterProfilesTest.cpp
  DEPS setup Qt6::Core
)
velk_test(setup_sheet_ui_tests GUI
  SOURCES
    PrinterSheetTest.cpp
  DEPS setup_ui velk_fakeprinter
)
