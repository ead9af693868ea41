# The keypad tests: the files and records by hand (keypad_core_tests), the
# commands with scripted dialogs (keypad_command_tests) and the Qt dialogs
# offscreen (keypad_ui_tests).
velk_test(keypad_core_tests
  SOURCES
    KeypadFilesTest.cpp
    PluRecordTest.cpp
  DEPS keypad
)
velk_test(keypad_command_tests
  SOURCES
    KeypadSequenceTest.cpp
    KeypadSetupTest.cpp
    PluTableTest.cpp
  DEPS keypad
)
add_dependencies(keypad_command_tests velk_res)
velk_test(keypad_ui_tests GUI
  SOURCES
    KeypadUiTest.cpp
  DEPS keypad_ui
)
add_dependencies(keypad_ui_tests velk_res)
