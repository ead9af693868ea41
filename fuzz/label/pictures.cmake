velk_fuzz(fuzz_picture_records
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/PictureRecordsFuzz.cpp
  DEPS label velk_testdoubles)
