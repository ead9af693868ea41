# GS1 DataBar: the encoder's rows against zint's (tests only), the screen
# symbol read back by zxing-cpp, and the object's record and commands.
find_path(ZINT_INCLUDE_DIR zint.h)
find_library(ZINT_LIBRARY zint)
if(NOT ZINT_INCLUDE_DIR OR NOT ZINT_LIBRARY)
  message(FATAL_ERROR "databar_tests need libzint-dev (scripts/setup.sh installs it)")
endif()
velk_test(databar_tests
  SOURCES
    DatabarEncoderTest.cpp
    Gs1DatabarTest.cpp
    Gs1DatabarJobTest.cpp
  DEPS barcode output label velk_fakeprinter ZXing::ZXing ${ZINT_LIBRARY}
)
target_include_directories(databar_tests PRIVATE ${ZINT_INCLUDE_DIR})
