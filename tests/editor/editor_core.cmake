velk_test(editor_tests
  SOURCES
    TrackerTest.cpp
  DEPS editor
)
