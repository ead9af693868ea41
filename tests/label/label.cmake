velk_test(label_tests
  SOURCES
    VelTest.cpp
  DEPS label
)
