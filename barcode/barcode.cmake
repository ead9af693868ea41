# The linear barcode object: its symbology table, record, geometry, data
# composition, software counter, and its printer commands.
list(APPEND VELK_CORE_SOURCES
  BarcodeSymbologies.cpp
  BarCode.cpp
  BarCodeCommands.cpp
  BarcodeClasses.cpp
)
list(APPEND VELK_CORE_DEPS label output)

# Screen symbols and GS1 application identifiers: the linear encoders, the
# shared Code 128 walk, the raster painting of bar runs, and the AI rules.
list(APPEND VELK_CORE_SOURCES
  Code128Walk.cpp
  LinearSymbolEncoder.cpp
  SymbolRaster.cpp
  BarCodeSymbol.cpp
  Gs1AiRules.cpp
  BarcodeShared.cpp
  BarcodeCounterSettings.cpp
  UccEan128.cpp
  UccEan128Symbol.cpp
  UccEan128Commands.cpp
)
list(APPEND VELK_CORE_DEPS raster)

# GS1 DataBar: the screen encoder (ISO/IEC 24724 rows into a one-bit
# bitmap) and the label object.
list(APPEND VELK_CORE_SOURCES
  DatabarTables.cpp
  DatabarEncoder.cpp
  Gs1Databar.cpp
  Gs1DatabarCommands.cpp
)
