# The owner-drawn controls: the shaded button face (no window needed) in the
# core library, the widgets in app_ui.
list(APPEND VELK_CORE_SOURCES
  ButtonFace.cpp
)
list(APPEND VELK_UI_SOURCES
  HyperLink.cpp
  HyperLink.h
  IconButton.cpp
  IconButton.h
  LedButton.cpp
  LedButton.h
  SkinButton.cpp
  SkinButton.h
)
