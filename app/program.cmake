# The program itself.
if(NOT VELK_FUZZ)
  add_executable(velk ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(velk PRIVATE platform_ui)
  add_dependencies(velk velk_res)
endif()
