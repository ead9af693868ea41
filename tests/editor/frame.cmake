# The main frame as a multiple-document frame and the shell's windows that
# must show all they hold, on the offscreen platform.
velk_test(editor_frame_tests GUI
  SOURCES
    FrameWindowsTest.cpp
  DEPS editor_ui setup_ui
)
add_dependencies(editor_frame_tests velk_res)
