velk_test(label_open_tests
  SOURCES
    LabelOpenTest.cpp
  DEPS label
)
