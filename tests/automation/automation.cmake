velk_test(automation_kit_tests
  SOURCES
    DdeKitTest.cpp
  DEPS automation
)
velk_test(automation_command_tests
  SOURCES
    DdeCommandTest.cpp
  DEPS automation velk_fakeprinter
)
velk_test(automation_ui_tests GUI
  SOURCES
    VelkDdeProgramTest.cpp
    PrintConsoleTest.cpp
  DEPS automation_ui velk_fakeprinter
)
add_dependencies(automation_ui_tests velk-dde velk_res)
