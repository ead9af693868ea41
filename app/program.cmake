# The program itself.
if(NOT VELK_FUZZ)
  add_executable(velk ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  target_link_libraries(velk PRIVATE keypad_ui app_ui output_ui label_ui barcode)
  add_dependencies(velk velk_res)

  # Installed as a folder of its own (the program finds its string table,
  # screen fonts and translations beside itself), with a link in bin/, the
  # desktop entry and the ".vlk" file type.
  include(GNUInstallDirs)
  set(VELK_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/velk)
  install(TARGETS velk RUNTIME DESTINATION ${VELK_INSTALL_DIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/strings DESTINATION ${VELK_INSTALL_DIR})
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/res/runtime/ DESTINATION ${VELK_INSTALL_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/res/velk.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/res/velk-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
          RENAME velk.xml)
  install(CODE "
    set(_bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${_bin}\")
    file(CREATE_LINK \"../${VELK_INSTALL_DIR}/velk\" \"\${_bin}/velk\" SYMBOLIC)
    if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
      find_program(_update_mime update-mime-database)
      if(_update_mime)
        execute_process(COMMAND \${_update_mime} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
      endif()
      find_program(_update_desktop update-desktop-database)
      if(_update_desktop)
        execute_process(COMMAND \${_update_desktop} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
      endif()
    endif()
  ")
endif()
