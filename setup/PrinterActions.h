// The maintenance actions of the printer setup sheet: the Y-offset test
// print, setting the printer's clock, the status request decoded into the
// fields of the Printer status page, reset to defaults, restart, firmware
// setup mode and a command typed by the user. Each action opens a printer
// port with the Communication page's present values (stored or not), holds
// the job flag and a stall limit while it runs, and closes the port.
#pragma once

#include "setup/SetupValues.h"

#include <cstdint>
#include <ctime>
#include <map>
#include <string>
#include <vector>

struct PortOpenParams;
class CPrinterPort;

namespace velk::setup {

// The actions, by number.
enum PrinterAction : unsigned {
    ACTION_TEST_PRINT = 1,
    ACTION_SET_CLOCK = 2,
    ACTION_STATUS = 3,
    ACTION_RESET = 4,
    ACTION_RESTART = 5,
    ACTION_FIRMWARE_SETUP = 6,
    ACTION_SEND_COMMAND = 7,
};

// Texts of the actions.
enum PrinterActionText : int {
    IDS_NOT_ON_FILE_OR_LPT = 31,       // "Not allowed on FILE or LPT device"
    IDS_STATUS_RECEIVED = 90,          // "Status data have been received"
    IDS_PRINTER_NO_ANSWER = 20514,     // the printer sent nothing within the time
};

// The fields of the Printer status page, by control id, and their texts.
using StatusFields = std::map<int, std::string>;
inline constexpr int kStatusFieldIds[] = {102, 104, 105, 106, 107, 109, 110, 111,
                                          112, 113, 114, 115, 116, 117, 118};

// What an action takes from the sheet.
struct PrinterActionInput {
    int pageModelCode = 0;     // the Model page's list choice, as a model code
    int storedModelCode = 0;   // "Model" of the active printer parameter set
    ComPageValues com;         // the Communication page's present values
    int yOffset = 0;           // the Model page's Y offset (dots)
    int clockFormat = 0;       // 0 "0-23 format", 1 "0-11 Am/Pm format"
    std::string command;       // edit 119 of the status page
};

// What the action's window does meanwhile (wait cursor).
class PrinterActionUi {
public:
    virtual ~PrinterActionUi() = default;
    virtual void BeginWait() {}
    // Puts the wait cursor back after a read that pumped the messages.
    virtual void RestoreWait() {}
    virtual void EndWait() {}
};

enum class ActionResult {
    Refused,     // not allowed on the port (string 31), or another job runs
    NotOpened,   // the port did not open (it told the user)
    NoAnswer,    // the status request got no (or too short an) answer; the user was told
    Failed,      // the port failed part-way (the user was told)
    Done,
};

// How long the printer may take no byte before an action gives up (ms).
constexpr uint32_t kActionStallLimitMs = 10000;

// Runs the action. The status request blanks the fields and fills those it
// reaches; the other actions leave fields alone.
ActionResult RunPrinterAction(unsigned action, const PrinterActionInput& in, StatusFields& fields,
                              PrinterActionUi* ui = nullptr);

// The channel of the sheet's actions: the page's values, event mask 1,
// buffer 512, no file.
PortOpenParams PortParamsFromComPage(const ComPageValues& page);

// Shared with the I/O signal test: empties a serial line's receive buffer;
// waits up to 4 s (without pumping, taking the socket's input) until at
// least `minimum` bytes have arrived on a TCP/IP channel, true when they did.
void PurgeReceived(CPrinterPort& port);
// The end of an exchange: a request without answer purges and closes the
// port and says so; otherwise the output drains and the port closes, a
// failure on the way told.
ActionResult EndExchange(CPrinterPort& port, bool answered);
bool WaitForSocketAnswer(CPrinterPort& port, int64_t minimum);

// ---- the pieces, for the tests ----

// Lines of the actions 1, 2 and 4, CR LF included.
std::vector<std::string> TestPrintCommands(int headWidth, int yOffset);
std::string ClockCommand(const std::tm& now, int clockFormat);
// The commands after the two reset waits.
std::vector<std::string> ResetTailCommands(int pageModelCode);

// The status page's blanks.
void BlankStatusFields(StatusFields& fields);
// Head temperature and contrast of their answer bytes.
std::string TemperatureText(uint8_t b);
std::string ContrastText(uint8_t b);
// The text before the first carriage return (or the whole text), at most
// maxChars characters.
std::string TextBeforeCr(const std::string& text, size_t maxChars);
// The three texts of the answer to "?54&13" into fields 113, 115 and 114.
void DecodeSensorTexts(const std::string& answer, StatusFields& fields);
// The collected TCP/IP answer of the old (5 requests) or new (13 requests)
// status request.
void DecodeTcpStatus(const std::string& received, bool newProtocol, StatusFields& fields);

} // namespace velk::setup
