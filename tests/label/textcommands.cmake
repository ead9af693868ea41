velk_test(label_text_command_tests
  SOURCES
    TextCounterValueTest.cpp
  DEPS label
)
