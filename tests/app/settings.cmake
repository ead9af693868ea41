velk_test(app_settings_tests
  SOURCES
    SettingsTest.cpp
    PrinterModelsTest.cpp
  DEPS app Qt6::Core
)

velk_test(app_printer_pick_tests GUI
  SOURCES PrinterPickDlgTest.cpp
  DEPS app_ui
)
