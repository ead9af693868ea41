velk_test(app_settings_tests
  SOURCES SettingsTest.cpp
  DEPS app Qt6::Core
)
