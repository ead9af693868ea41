# The label windows: the label document template with CVelkDoc, the label
# window with its rulers, the label view and the label window commands.
list(APPEND VELK_UI_SOURCES
  LabelChildWnd.cpp
  LabelCommands.cpp
  LabelDocTemplate.cpp
  LabelView.cpp
)
list(APPEND VELK_UI_DEPS label)
