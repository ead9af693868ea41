velk_test(app_shell_tests
  SOURCES
    AppShellCoreTest.cpp
  DEPS app
)
velk_test(app_shell_ui_tests GUI
  SOURCES
    AppShellUiTest.cpp
  DEPS automation_ui editor_ui
)
# the tests start the program's start-up on the runtime files beside them
add_dependencies(app_shell_ui_tests velk_res)
target_compile_definitions(app_shell_ui_tests PRIVATE VELK_TEST_DATA="${CMAKE_CURRENT_SOURCE_DIR}/data")
