velk_test(output_picture_composer_tests GUI
  SOURCES
    ComposerPictureTest.cpp
  DEPS output label velk_fakeprinter
)
