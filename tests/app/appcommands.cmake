# The application's commands, their dialogs and windows; the Printer Setup
# command runs the setup's exchange with a scripted sheet.
velk_test(app_command_ui_tests GUI
  SOURCES
    AppCommandsTest.cpp
  DEPS editor_ui setup
)
add_dependencies(app_command_ui_tests velk_res)
