# The serial port classes on a pseudo-terminal pair (the fake printer) and
# the communication terminal.
velk_test(setup_tests
  SOURCES
    SerialLineTest.cpp
  DEPS setup velk_fakeprinter
)
velk_test(setup_ui_tests GUI
  SOURCES
    CommTerminalDlgTest.cpp
    SerialWndTest.cpp
  DEPS setup_ui velk_fakeprinter
)
# the frame's start-up needs the runtime files beside the tests
add_dependencies(setup_ui_tests velk_res)
