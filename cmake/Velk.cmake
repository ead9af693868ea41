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

# velk_ui_library(NAME SOURCES ... [DEPS ...])
# The "_ui" library of a folder (its windows and dialogs, built from
# <folder>/ui/); it links Qt Widgets and platform_ui. Not built for the fuzz
# targets, which take the core libraries only.
function(velk_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT VELK_FUZZ)
    velk_library(${name} SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS} platform_ui Qt6::Widgets)
  endif()
endfunction()

# velk_subsystem(NAME): gone. Each folder lists its sources in its own
# CMakeLists.txt with velk_library and velk_ui_library (see port/).
macro(velk_subsystem name)
  message(FATAL_ERROR "velk_subsystem(${name}): a folder now lists its sources in its CMakeLists.txt "
                      "with velk_library(${name} ...) and velk_ui_library(${name}_ui ...), see port/CMakeLists.txt")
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
