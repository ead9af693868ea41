velk_fuzz(fuzz_text_record
  SOURCES TextRecordFuzz.cpp
  DEPS label
)
