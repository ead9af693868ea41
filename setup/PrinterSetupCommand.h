// The Printer Setup command's exchange with the application: the active
// printer parameter set into the pages of the setup sheet, and on OK back
// into the set and section "Printer".
#pragma once

#include "setup/SetupValues.h"

#include <functional>

class CVelkApp;

namespace velk::setup {

// The pages' values from the active set; an empty assigned name shows the
// model's name from the model list.
SetupValues ValuesForSheet(const CVelkApp& app);

// OK: every value but the model code back into the active set ("Port" only
// when its text differs); a new list row also sets "ModelLISTA", "Model" and
// "RTC_Mode" and saves the active printer; then the other keys are written
// to "Printer" in one batch, the additional fonts are read again and the
// documents are told that the printer changed. False when the settings file
// could not be written (the user was told).
bool TakeSheetValues(CVelkApp& app, const SetupValues& values);

// The whole command: runSheet shows the sheet modally with the values and
// returns true for OK. True when the values were taken.
bool RunPrinterSetup(CVelkApp& app, const std::function<bool(SetupValues&)>& runSheet);

} // namespace velk::setup
