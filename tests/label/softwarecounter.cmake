# The software counter and the date and time texts the text and the barcode
# share.
velk_test(label_counter_tests
  SOURCES
    SoftwareCounterTest.cpp
    CounterFieldsTest.cpp
  DEPS label
)
