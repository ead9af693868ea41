# The label-object base class, its class registry and object encoding, and
# the services the document reaches in the text and barcode classes.
list(APPEND VELK_CORE_SOURCES
  Vel.cpp
  VelPrinterFont.cpp
  ObjectArchive.cpp
  LabelClasses.cpp
  SelectionTracker.cpp
  Services.cpp
)
list(APPEND VELK_CORE_DEPS app)
