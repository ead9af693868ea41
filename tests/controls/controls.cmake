# The owner-drawn controls: the face arithmetic without windows, the widgets
# on the offscreen platform.
velk_test(app_buttonface_tests
  SOURCES
    ButtonFaceTest.cpp
  DEPS controls
)
velk_test(app_controls_tests GUI
  SOURCES
    HyperLinkTest.cpp
    IconButtonTest.cpp
    LedButtonTest.cpp
    SkinButtonTest.cpp
  DEPS controls_ui
)
