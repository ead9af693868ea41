velk_test(app_docwin_tests GUI
  SOURCES
    DocWindowTest.cpp
  DEPS editor_ui
)
# the tests start the program on the runtime files beside them
add_dependencies(app_docwin_tests velk_res)
