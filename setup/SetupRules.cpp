/*
 * Answers questions about a model code from fixed code ranges and turns the dialog's list indices
 * into the text a printer takes. The functions keep no state: the lock and speed rules change the
 * caller's choice in place, and the command is formatted from the result. SerialSetupCommand
 * checks no range itself, so the choice must have passed IsCompleteSerialChoice.
 */
#include "setup/SetupRules.h"

#include "app/PrinterModels.h"
#include "label/LabelSettings.h"
#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/SettingsStore.h"
#include "platform/StringTable.h"

#include <cctype>
#include <climits>

namespace velk::setup {

bool CanReprogramSerial(int c) { return c == 3 || c == 4 || c == 8 || c == 9 || (c >= 12 && c <= 15) || (c >= 18 && c <= 31); }
bool HasMediaType(int c) { return UsesOldSerialCommand(c) || IsNewProtocolModel(c); }
bool HasFirmwareSetup(int c) { return c == 15 || IsNewProtocolModel(c); }
bool HasPrinterOptions(int c) { return c != 1 && c != 2; }
bool UsesOldSerialCommand(int c) { return c == 3 || c == 4 || c == 8 || c == 9; }

bool ApplySerialLocks(int modelCode, SerialChoice& choice)
{
    if (!UsesOldSerialCommand(modelCode))
        return true;
    // With parity still -1 the other lists stay as they are; parity 1 sets data bits to index 0,
    // which is "7".
    if (choice.parity >= 0 && choice.parity <= 2) {
        choice.dataBits = choice.parity == 0 ? 1 : 0;
        choice.stopBits = 0;
    }
    return false;
}

void ApplySerialSpeedRule(int modelCode, SerialChoice& choice)
{
    if (UsesOldSerialCommand(modelCode) && choice.speed <= 0)
        choice.speed = 1;
}

bool IsCompleteSerialChoice(int modelCode, const SerialChoice& c)
{
    const int speeds = IsNewProtocolModel(modelCode) ? 6 : 5;
    return c.speed >= 0 && c.speed < speeds && c.dataBits >= 0 && c.dataBits <= 1 && c.parity >= 0 &&
           c.parity <= 2 && c.stopBits >= 0 && c.stopBits <= 1;
}

std::string SerialSetupCommand(int modelCode, const SerialChoice& c)
{
    if (UsesOldSerialCommand(modelCode))
        return FormatC("?85&%i,%i%c%c", c.speed, c.parity + 1, 13, 10);
    // The command swaps the list's codes for Even and Odd: speed 2, Even, "8" and "1" give
    // "?A7&2,2,1,0".
    const int parityCode = c.parity == 1 ? 2 : c.parity == 2 ? 1 : 0;
    return FormatC("?A7&%i,%i,%i,%i%c%c", c.speed, parityCode, c.dataBits, c.stopBits, 13, 10);
}

} // namespace velk::setup
