velk_test(output_composer_tests
  SOURCES
    ComposerTest.cpp
    ComposerTextTest.cpp
  DEPS output label velk_fakeprinter
)
