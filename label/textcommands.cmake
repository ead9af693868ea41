# The printer commands of the printer-font text and its software counter.
list(APPEND VELK_CORE_SOURCES TextCommands.cpp)
list(APPEND VELK_CORE_DEPS output)
