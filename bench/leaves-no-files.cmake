# Runs a benchmark executable briefly with a temporary folder of its own and
# fails when anything of its run is left there, or a new "velk-bench-"
# folder in /tmp (where a benchmark that ignores TMPDIR would put it).
#   cmake -DCOMMAND="exe;args..." -DFOLDER=dir -P leaves-no-files.cmake
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
set(ENV{TMPDIR} "${FOLDER}")
set(ENV{QT_QPA_PLATFORM} offscreen)
# Qt's runtime folder would otherwise be made there too
set(ENV{XDG_RUNTIME_DIR} "${FOLDER}-runtime")
file(MAKE_DIRECTORY "${FOLDER}-runtime")
file(GLOB before LIST_DIRECTORIES true "/tmp/velk-bench-*")
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE result OUTPUT_QUIET)
file(GLOB after LIST_DIRECTORIES true "/tmp/velk-bench-*")
if(before)
  list(REMOVE_ITEM after ${before})
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${COMMAND} failed: ${result}")
endif()
file(GLOB left LIST_DIRECTORIES true "${FOLDER}/*")
list(APPEND left ${after})
file(REMOVE_RECURSE "${FOLDER}" "${FOLDER}-runtime")
if(left)
  message(FATAL_ERROR "left behind: ${left}")
endif()
