# Label geometry by printer model.
list(APPEND VELK_CORE_SOURCES LabelGeometry.cpp)
