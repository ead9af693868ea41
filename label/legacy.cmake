# The legacy counter and clock objects of the two oldest label-file
# generations (read only) and their conversion into texts and barcodes
# (CVelkDoc::ConvertLegacyObjects, in LegacyConversion.cpp of the document).
list(APPEND VELK_CORE_SOURCES
  LegacyObject.cpp
  TxCounter.cpp
  TxCounter16.cpp
  TxCounterSW.cpp
  Rtc.cpp
  UpdTime.cpp
  BcCounter.cpp
  BcCounter16.cpp
  BcCounterSW.cpp
)
