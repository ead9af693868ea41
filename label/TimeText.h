// Dates and times as text, for the objects that show or print them.
#pragma once

#include <ctime>
#include <string>

namespace velk {

// strftime in the C locale, whatever locale the process runs in ("%p" is
// then always AM or PM); a text longer than 127 characters comes out empty.
std::string FormatTimeC(const char* format, const std::tm& tm);

} // namespace velk
