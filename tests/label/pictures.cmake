velk_test(label_pictures_tests
  SOURCES
    PictureObjectTest.cpp
  DEPS label velk_fakeprinter
)
velk_test(label_textgr_tests GUI
  SOURCES
    TextGrMlTest.cpp
  DEPS label velk_fakeprinter
)
velk_test(label_pictures_ui_tests GUI
  SOURCES
    PictureDialogTest.cpp
  DEPS label_ui
)
