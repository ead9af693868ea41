# Label Settings and Weblane parameters: the values, checks, limits and the
# storing back in the core library, the two dialogs in label_ui.
list(APPEND VELK_CORE_SOURCES LabelSettings.cpp)
list(APPEND VELK_UI_SOURCES
  LabelSettingsDlg.cpp
  LabelSettingsDlg.h
  WeblaneParamsDlg.cpp
  WeblaneParamsDlg.h
)
