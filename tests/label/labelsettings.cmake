# Label Settings and Weblane parameters: the values, checks and storing back
# without windows; the two dialogs on the offscreen platform.
velk_test(label_settings_tests
  SOURCES
    LabelSettingsTest.cpp
    UnitsTest.cpp
  DEPS label
)
velk_test(label_settings_ui_tests GUI
  SOURCES
    LabelSettingsDlgTest.cpp
  DEPS label_ui
)
