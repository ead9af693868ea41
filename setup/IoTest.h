// The I/O signal test: switching the 16 digital outputs of a printer and
// reading its 16 inputs over the active printer profile's channel, and the
// channel captions of an I/O configuration file (".iod").
#pragma once

#include "setup/PrinterActions.h"

#include <array>
#include <string>
#include <vector>

struct PrinterSettings;

namespace velk::setup {

constexpr int kIoChannels = 16;

// One caption line of a ".iod" file: "IN" or "OUT", a comma, the channel 1
// to 16, a comma, the caption (the rest of the line, commas included), all
// in capitals.
struct IoCaption {
    bool input = false;
    int channel = 0;          // 1 to 16
    std::string caption;
};
// The line's caption; false for a line of another form (a kind other than
// IN and OUT, a channel out of range or not a number, no second comma).
bool ParseIoCaption(const std::string& line, IoCaption& out);
// The captions of the file, in order; false when it does not open.
bool ReadIoConfiguration(const std::string& path, std::vector<IoCaption>& captions);

// "?B1&k,v" CR LF for output channel k (0 to 15).
std::string OutputCommand(int channel, bool on);

enum class IoExchangeMode { ReadInputs = 0, WriteOutputs = 1 };

// One exchange with the printer of the profile. Writing sends the 16
// outputs; reading sets inputs from the answer (character k not "0": on).
// A silent printer leaves the inputs as they were and is told (no answer).
ActionResult IoExchange(IoExchangeMode mode, const PrinterSettings& profile, const std::array<bool, kIoChannels>& outputs,
                    std::array<bool, kIoChannels>& inputs);

} // namespace velk::setup
