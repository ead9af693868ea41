// Dates and times as text, for the objects that show or print them.
#pragma once

#include <ctime>
#include <string>

namespace velk {

// strftime in the C locale, whatever locale the process runs in ("%p" is
// then always AM or PM); a text longer than 127 characters comes out empty.
std::string FormatTimeC(const char* format, const std::tm& tm);

// The number of special date and time formats.
constexpr int kSpecialTimeFormatCount = 28;

// The text of special date and time format 0..27 at the time "tm": 8 is the
// day's name (string table text firstDayNameId + weekday, 0 Sunday), 9 the
// month's name (firstMonthNameId + month, 0 January), every other a
// strftime pattern; a format outside 0..27 gives an empty text.
std::string SpecialTimeFormatText(int format, const std::tm& tm, int firstDayNameId, int firstMonthNameId);

// The PC clock's strftime patterns 0..3: "%H:%M", "%I:%M %p", "%H:%M:%S",
// "%I:%M:%S %p".
extern const char* const kPcClockPatterns[4];

} // namespace velk
