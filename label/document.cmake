# The label document: object list, undo snapshots, the label file.
list(APPEND VELK_CORE_SOURCES
  UndoStore.cpp
  VelkDoc.cpp
  VelkDocSerialize.cpp
  LegacyConversion.cpp
)
