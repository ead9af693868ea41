# The print frame of a label document (begin, send, quantity, end, the text
# and logo download), its Print, Push Button Emulation and Download commands,
# the Print dialog's behaviour and the job composers' entry points; the Qt
# Print dialog and the printer chooser behind the print-command interface.
list(APPEND VELK_CORE_SOURCES
  DocPrint.cpp
  JobComposer.cpp
  PrintCommandUi.cpp
  PrintLabelDlg.cpp
)
list(APPEND VELK_CORE_DEPS label)
list(APPEND VELK_UI_SOURCES
  PrintDialogs.cpp
)
