# The linear barcode object: its symbology table, record, geometry, data
# composition, software counter, and its printer commands.
list(APPEND VELK_CORE_SOURCES
  BarcodeSymbologies.cpp
  BarCode.cpp
  BarCodeCommands.cpp
  BarcodeClasses.cpp
)
list(APPEND VELK_CORE_DEPS label output)
