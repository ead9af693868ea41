// The software counter shared by the printer-font text and the barcode: a
// number of up to 16 decimal digits kept in two halves of 8 digits, with
// letters that step like an odometer, and the text it shows.
//
// The objects keep their own fields (their label records store them); these
// functions work on those fields.
#pragma once

#include <cstddef>
#include <string>

namespace velk {

// A counter half holds 8 decimal digits; the whole value wraps at 10^16.
constexpr int kCounterHalf = 100000000;

// Reads the digits of one half; "upper" is set for the digits above the
// last eight, which the reader keeps below kCounterHalf.
using CounterHalfReader = int (*)(const std::string& digits, bool upper);

// A counter text of up to 16 digits as its last eight digits (low) and the
// rest (high), each read by "read".
void SplitCounterHalves(const std::string& text, int& high, int& low, CounterHalfReader read);

// Counts one label off a repeat countdown: true when a step is due, and the
// countdown then starts again at "repeat". A repeat of 0 or less steps on
// every label.
bool CounterStepDue(int& left, int repeat);

// One step of the value by the increment: direction 0 up, 1 down, any other
// value leaves it. Each half wraps at kCounterHalf, the low half carrying
// into the high half.
void StepCounterValue(int& high, int& low, int incrementHigh, int incrementLow, int direction);

// Steps letters like an odometer from the last one, up or down, a letter
// running past Z or A turning over to A or Z; a character that is no
// letter turns to A or Z and carries.
void StepCounterLetters(std::string& letters, bool up);

// The value's decimal digits: the high half (when not 0) and the low half
// with 8 digits, or the low half alone.
std::string CounterValueDigits(int high, int low);

// The number with zeros in front up to "width" characters (a longer one
// stays as it is).
std::string PadCounterNumber(const std::string& number, size_t width);

// The number with zeros in front up to "width" characters, a longer one
// cut to its last "width" characters.
std::string FitCounterNumber(const std::string& number, size_t width);

// Only the digits 0 to 9 (an empty text too): what the start, minimum,
// maximum and increment of a printer counter may hold, since its command
// separates them by commas.
bool IsCounterDigits(const std::string& text);

// Number and letters by the combination: 1 the letters, 2 number then
// letters, 3 letters then number, any other the number.
std::string JoinCounterParts(int combination, const std::string& number, const std::string& letters);

} // namespace velk
