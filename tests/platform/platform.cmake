velk_test(platform_tests
  SOURCES
    SettingsStoreTest.cpp
    CodePageTest.cpp
    CFormatTest.cpp
    StringTableTest.cpp
    MessageServiceTest.cpp
)
velk_test(platform_ui_tests GUI
  SOURCES
    QPainterCanvasTest.cpp
)
