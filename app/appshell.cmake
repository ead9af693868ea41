# The application's start-up and shut-down, the main frame, the language
# choice, the document templates and the stand-in database document.
list(APPEND VELK_CORE_SOURCES
  CommandLine.cpp
  LanguageIds.cpp
  ScreenFonts.cpp
  VelkDdeServer.cpp
  WaitMilliseconds.cpp
  WindowPlacement.cpp
)
list(APPEND VELK_UI_SOURCES
  CommandIcons.cpp
  DocTemplate.cpp
  LanguageSupport.cpp
  MainFrame.cpp
  PrintConsoleDlg.cpp
  SplashDlg.cpp
  StandInDocuments.cpp
  ToolCursors.cpp
  VelkAppStartup.cpp
)
