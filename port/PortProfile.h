// The channel settings of a printer port taken from the application: the
// active printer profile's port values, the label's path and title, and the
// preference and flags a channel depends on.
#pragma once

#include "port/PrinterPort.h"

#include <string>

class CVelkApp;
struct PrinterSettings;

// The profile's channel values: port number from the port name, baud index
// "PortSpeed" + 1, parity, data and stop bits, XON/XOFF and hardware flow,
// port name, IP address and port.
PortOpenParams PortParamsFromProfile(const PrinterSettings& profile);

// As the print jobs open their port: the active profile of the application,
// the label's path and title, event mask 0, buffer size 8192, owner 0,
// "OutputCommenti", the unattended-output flag and "DirOutput".
PortOpenParams PortParamsForJob(const CVelkApp& app, const std::string& documentPath,
                                const std::string& documentTitle);
