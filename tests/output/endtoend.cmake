velk_test(output_end_to_end_tests
  SOURCES
    EndToEndTest.cpp
  DEPS output barcode label velk_fakeprinter
)
