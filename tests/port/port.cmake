velk_test(output_port_tests
  SOURCES
    CommandCommentTest.cpp
    PingTest.cpp
    PortFileTest.cpp
    PortProfileTest.cpp
    PortSerialTest.cpp
    PortTcpTest.cpp
    PortUsbTest.cpp
    PrintJobTest.cpp
  DEPS port velk_fakeprinter
)
velk_test(output_port_ui_tests GUI
  SOURCES
    ProgressWindowsTest.cpp
  DEPS port_ui
)
