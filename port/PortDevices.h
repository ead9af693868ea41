// Where the channels of the printer port lead on this system. Each device can
// be pointed elsewhere in the settings, section "Devices":
//   "COM1" .. "COM16"  the serial device of "COMn:"  (default /dev/ttyS<n-1>)
//   "LPT1", "LPT2"     the parallel device of "LPTn:" (default /dev/lp<n-1>)
//   "USBKeypad"        the serial device of the keypad terminal (default: the
//                      entry of /dev/serial/by-id that carries the keypad's
//                      USB product description)
#pragma once

#include <string>

inline constexpr const char* kDevicesSection = "Devices";
inline constexpr const char* kUsbKeypadKey = "USBKeypad";
inline constexpr const char* kSerialByIdFolder = "/dev/serial/by-id";
// The USB product description of the keypad terminal.
inline constexpr const char* kKeypadDescription = "Corvane Keypad LX2";

// "" for a number below 1.
std::string ComDevicePath(int portNumber);
std::string LptDevicePath(int portNumber);

// The entry of folder whose name carries the description (its blanks written
// as underscores, as udev names the links), first in name order; "" when none.
std::string FindSerialByDescription(const std::string& folder, const std::string& description);

// The keypad's device: the "USBKeypad" setting, else the by-id lookup.
std::string KeypadDevicePath(const std::string& description);

// The port number callers take from a device name: the decimal value of its
// fourth and fifth characters ("COM12:" gives 12, "COM1:" gives 1); 0 when
// there is none.
int PortNumberFromName(const std::string& deviceName);
