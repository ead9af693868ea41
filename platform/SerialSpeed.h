// Line speeds that have no termios constant (14400, 56000, 128000, ...),
// set through the kernel's termios2 record with an explicit rate (BOTHER).
// Kept apart from SerialPort.cpp: the kernel's termios headers and the C
// library's <termios.h> cannot be included together.
#pragma once

namespace velk::serial_speed {

// Sets the input and output speed of the terminal fd to rate bits per
// second; false (errno set) when the driver refuses.
bool SetExplicitRate(int fd, int rate);
// The output speed of the terminal fd in bits per second; -1 on failure.
int ReadRate(int fd);

} // namespace velk::serial_speed
