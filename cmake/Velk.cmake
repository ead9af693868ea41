# Helpers shared by the subsystem folders.

# velk_library(NAME SOURCES ... [DEPS ...])
# A static library of one subsystem folder; the repository root is on the
# include path, so headers are included as "platform/SettingsStore.h".
function(velk_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# velk_test(NAME SOURCES ... [DEPS ...] [GUI])
# One GoogleTest executable registered as one CTest test. GUI tests run on
# Qt's offscreen platform with a QApplication; core tests get a
# QCoreApplication-free main. Both point the settings store at a fresh
# temporary folder.
function(velk_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_GUI)
    target_link_libraries(${name} PRIVATE velk_testkit_gui ${ARG_DEPS})
  else()
    target_link_libraries(${name} PRIVATE velk_testkit ${ARG_DEPS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELK_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output"
    TIMEOUT 300)
endfunction()

# velk_bench(NAME SOURCES ... [DEPS ...])
function(velk_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_DEPS})
endfunction()

# velk_fuzz(NAME SOURCES ... [DEPS ...] [CORPUS dir])
# A libFuzzer target; the test script runs each for a bounded time on its seed
# corpus in fuzz/corpus/NAME.
function(velk_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# velk_subsystem(NAME)
# Builds the libraries of one subsystem folder from the fragments *.cmake in
# that folder (one fragment per piece of work, so that pieces can be added
# without touching each other's lines). A fragment appends to
#   VELK_CORE_SOURCES  sources of the core library NAME (no Qt Widgets)
#   VELK_CORE_DEPS     what the core library links
#   VELK_UI_SOURCES    sources of the library NAME_ui (windows and dialogs)
#   VELK_UI_DEPS       what NAME_ui links (NAME and platform_ui come with it)
# A fragment may also define targets of its own (the program, tools).
macro(velk_subsystem name)
  set(VELK_CORE_SOURCES)
  set(VELK_CORE_DEPS platform)
  set(VELK_UI_SOURCES)
  set(VELK_UI_DEPS)
  file(GLOB _velk_fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _velk_fragments)
  foreach(_f ${_velk_fragments})
    include(${_f})
  endforeach()
  if(VELK_CORE_SOURCES)
    velk_library(${name} SOURCES ${VELK_CORE_SOURCES} DEPS ${VELK_CORE_DEPS})
  endif()
  if(VELK_UI_SOURCES AND NOT VELK_FUZZ)
    set(_deps platform_ui Qt6::Widgets ${VELK_UI_DEPS})
    if(VELK_CORE_SOURCES)
      list(PREPEND _deps ${name})
    endif()
    velk_library(${name}_ui SOURCES ${VELK_UI_SOURCES} DEPS ${_deps})
  endif()
endmacro()

# velk_test_folder(): includes every *.cmake fragment of a tests/ folder; each
# fragment declares its own velk_test executables.
macro(velk_test_folder)
  file(GLOB _velk_test_fragments CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cmake)
  list(SORT _velk_test_fragments)
  foreach(_f ${_velk_test_fragments})
    include(${_f})
  endforeach()
endmacro()
