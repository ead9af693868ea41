velk_fuzz(fuzz_shape_records
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/ShapeRecordsFuzz.cpp
  DEPS label velk_testdoubles)
