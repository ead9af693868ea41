# The software counter and the date and time texts shared by the
# printer-font text and the barcode.
list(APPEND VELK_CORE_SOURCES
  SoftwareCounter.cpp
  TimeText.cpp
)
