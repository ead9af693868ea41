velk_test(label_text_command_tests
  SOURCES
    TextCommandsTest.cpp
    TextCounterValueTest.cpp
  DEPS label
)
