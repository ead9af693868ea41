# The printer connection: ping, TCP socket, the printer port with its five
# channel kinds, the one-job-at-a-time guard, and the progress windows.

# The POSIX serial line and socket helpers of the platform layer, kept in a
# library of their own so that other subsystems (the communication terminal)
# can link them without the printer port.
if(NOT TARGET platform_io)
  velk_library(platform_io
    SOURCES
      ${PROJECT_SOURCE_DIR}/platform/SerialPort.cpp
      ${PROJECT_SOURCE_DIR}/platform/Sockets.cpp
    DEPS platform)
endif()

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
