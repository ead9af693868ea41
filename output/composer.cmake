# The full job composer: checks, settings, layout, objects, quantity.
list(APPEND VELK_CORE_SOURCES JobComposer.cpp)
list(APPEND VELK_CORE_DEPS label)
