# The printer connection: ping, TCP socket, the printer port with its five
# channel kinds, the one-job-at-a-time guard, and the progress windows.

list(APPEND VELK_CORE_SOURCES
  CommandComments.cpp
  KeypadDevice.cpp
  OutputUi.cpp
  Ping.cpp
  PortDevices.cpp
  PortProfile.cpp
  PortSocket.cpp
  PrinterPort.cpp
  PrintJob.cpp
)
list(APPEND VELK_CORE_DEPS platform_io app)

list(APPEND VELK_UI_SOURCES
  ProgressWindows.cpp
)
list(APPEND VELK_UI_DEPS app_ui)
