# The keypad tests: the files, records and streams by hand
# (keypad_core_tests), the commands with scripted dialogs
# (keypad_command_tests), the transfers (keypad_transfer_tests) and the Qt dialogs
# offscreen (keypad_ui_tests).
velk_test(keypad_core_tests
  SOURCES
    KeypadFilesTest.cpp
    KeypadStreamsTest.cpp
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
# The transfers over a pseudo-terminal standing in for the keypad, on the
# fake clock, and the macro and ingredient list commands.
velk_test(keypad_transfer_tests
  SOURCES
    KeypadTransferTest.cpp
    PluListsTest.cpp
  DEPS keypad velk_fakeprinter
)
add_dependencies(keypad_transfer_tests velk_res)
velk_test(keypad_ui_tests GUI
  SOURCES
    KeypadUiTest.cpp
  DEPS keypad_ui
)
add_dependencies(keypad_ui_tests velk_res)
