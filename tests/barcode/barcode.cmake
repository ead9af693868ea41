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

# The screen symbols read back by zxing-cpp, the encoders' element rows and
# the GS1 AI rules.
find_package(ZXing REQUIRED)
velk_test(barcode_symbol_tests
  SOURCES
    SymbolDecodeTest.cpp
    SymbolElementsTest.cpp
    Gs1AiRulesTest.cpp
    UccEan128Test.cpp
  DEPS barcode ZXing::ZXing
)
