# Printer-font metrics and preview, and the printer-font text object.
list(APPEND VELK_CORE_SOURCES
  PrinterFontMetrics.cpp
  Text.cpp
)
