velk_test(barcode_tests
  SOURCES
    SymbologyTest.cpp
    SymbolWidthTest.cpp
    BarCodeDataTest.cpp
    BarCodeGeometryTest.cpp
    BarCodeRecordTest.cpp
    BarCodeCommandTest.cpp
  DEPS barcode
)
