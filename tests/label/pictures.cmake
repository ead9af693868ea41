velk_test(label_pictures_tests
  SOURCES
    PictureObjectTest.cpp
  DEPS label velk_fakeprinter
)
