// The rules of the printer setup pages that need no window: which model
// codes offer which controls, the checks of the values typed into the pages,
// the printer serial port dialog's locks, and the command that tells a
// printer its new serial settings.
#pragma once

#include "label/FieldChecks.h"

#include <optional>
#include <string>

namespace velk::setup {

// Texts of the pages (string table).
enum SetupText : int {
    IDS_WAIT_AUTORESTART = 82,          // "Wait printer autorestart.\n..."
    IDS_SHEET_CANCEL = 98,              // "Cancel"
    IDS_SHEET_OK = 99,                  // "OK"
    IDS_ACTION_NOT_AVAILABLE = 20511,   // a maintenance action not built yet
    IDS_FONTS_PAGE_NOT_AVAILABLE = 20512,
    IDS_SERIAL_CHOICE_INCOMPLETE = 20513,
    IDS_PARSE_MAX_CHARS = 61716,        // "Please enter no more than %1 characters."
    IDS_PARSE_UINT = 61719,             // "Please enter a positive integer."
};

// "Set COM port" offered: codes 3, 4, 8, 9, 12 to 15 and 18 to 31.
bool CanReprogramSerial(int modelCode);
// The media type of the basic settings page: codes 3, 4, 8, 9, 12 to 14 and
// 18 to 31.
bool HasMediaType(int modelCode);
// "Firm setup" of the status page: codes 12 to 15 and 18 to 31.
bool HasFirmwareSetup(int modelCode);
// The clock and layout options of the Model page: every code but 1 and 2.
bool HasPrinterOptions(int modelCode);
// The printers whose serial port takes "?85&" (3, 4, 8 and 9).
bool UsesOldSerialCommand(int modelCode);

// The checks of the values typed into the pages (label/FieldChecks.h).
using velk::CheckInt;
using velk::CheckMaxChars;
using velk::CheckUnsigned;
using velk::CheckUnsignedRange;
using velk::Refusal;
using velk::ShowRefusal;

// The four list indices of the printer serial port dialog.
struct SerialChoice {
    int speed = -1;     // 0 "2400" .. 5 "57600"
    int dataBits = -1;  // 0 "7", 1 "8"
    int parity = -1;    // 0 None, 1 Even, 2 Odd
    int stopBits = -1;  // 0 "1", 1 "2"
};

// The dialog's locks for codes 3, 4, 8 and 9: 8 data bits without parity,
// 7 with, one stop bit. True when the data and stop bits lists are open.
bool ApplySerialLocks(int modelCode, SerialChoice& choice);
// The speed rule for codes 3, 4, 8 and 9: nothing chosen or 2400 becomes 4800.
void ApplySerialSpeedRule(int modelCode, SerialChoice& choice);

// True when every index names an item of its list (speed 5 only for
// new-protocol codes).
bool IsCompleteSerialChoice(int modelCode, const SerialChoice& choice);

// The command that sets the printer's serial port, CR LF included:
// "?85&speed,parity+1" for codes 3, 4, 8 and 9, else
// "?A7&speed,parity code,data bits,stop bits".
std::string SerialSetupCommand(int modelCode, const SerialChoice& choice);

} // namespace velk::setup
