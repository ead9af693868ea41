# The application object's settings, printer profiles and model tables.
list(APPEND VELK_CORE_SOURCES VelkApp.cpp PrinterModels.cpp)
list(APPEND VELK_UI_SOURCES PrinterPickDlg.cpp)
