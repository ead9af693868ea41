// The two actions of the Communication port page that reach a printer: the
// connection test of a TCP/IP printer, and telling a printer on a serial
// line the new settings of its port.
#pragma once

#include "setup/SetupRules.h"
#include "setup/SetupValues.h"

#include <cstdint>

namespace velk::setup {

// An echo request to the address (time to live 10, 5000 ms, 32 bytes). Where
// the system allows no ICMP socket, a TCP connect to the address and port
// within the same time decides. True when the printer answered.
bool TestTcpConnection(const std::string& address, int port);

// How long the printer may take no byte of the command before the action
// gives up, in ms of the program's clock.
constexpr uint32_t kSerialSetupStallLimitMs = 10000;

enum class SerialSetupResult {
    Cancelled,      // the dialog was cancelled: nothing sent, nothing changed
    NotOpened,      // the port did not open (it told the user): nothing changed
    Failed,         // the command did not reach the printer (the user was told): nothing changed
    Done,           // the printer has the command; the page holds the new values
};

// What "Set COM port" asks of the window it runs in.
class SerialSetupUi {
public:
    virtual ~SerialSetupUi() = default;
    // Runs the printer serial port dialog: the page's present indices in,
    // the chosen ones out; false for Cancel.
    virtual bool Ask(SerialChoice& choice) = 0;
    // The port is open and the command is about to go (wait cursor on),
    // and the action is over (wait cursor off).
    virtual void BeginWait() {}
    virtual void EndWait() {}
};

// Runs the dialog, opens the port with the page's present settings, sends
// the command of the model code and waits until it has left. Only then does
// the page take the chosen indices, and text 82 asks the user to wait for
// the printer's restart.
SerialSetupResult ReprogramPrinterSerial(ComPageValues& page, int modelCode, SerialSetupUi& ui);

} // namespace velk::setup
