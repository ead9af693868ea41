# The real program on a virtual X display, driven from outside by key
# presses and mouse clicks (skipped without Xvfb or the X test library).
velk_test(main_program_tests
  SOURCES
    ProgramTest.cpp
  DEPS velk_xdisplay
)
add_dependencies(main_program_tests velk velk_res)
target_compile_definitions(main_program_tests PRIVATE VELK_PROGRAM="$<TARGET_FILE:velk>")
