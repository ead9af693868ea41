# The legacy counter and clock objects of old label files and their
# conversion, with the real text and barcode classes.
velk_test(label_legacy_tests
  SOURCES
    LegacyFixtures.cpp
    LegacyObjectsTest.cpp
    LegacyPrintTest.cpp
  DEPS output barcode label velk_fakeprinter
)
