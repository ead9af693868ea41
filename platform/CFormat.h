// Number and printf-style formatting in the C locale, whatever locale the
// process runs in (Qt sets the user's locale at start, and a plain printf of
// "%.2f" could then print a comma). Every number that goes into a printer
// command, a label file, an export or a setting is formatted through here.
#pragma once

#include <cstdarg>
#include <string>

namespace velk {

// printf-style formatting into a growing string, in the C locale.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string FormatCV(const char* format, va_list args);

// Appends to an existing string.
void AppendFormatC(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// Decimal text of an integer.
std::string IntToString(long long value);
// Fixed-point text with the given number of decimals ("%.*f" in the C locale).
std::string DoubleToString(double value, int decimals);

// Parses a decimal floating-point number in the C locale ("." as the decimal
// point); the whole text must be the number, surrounding blanks allowed.
bool ParseDoubleC(const std::string& text, double& out);
// strtod in the C locale; stops where the number ends (like atof).
double AtofC(const char* text);

} // namespace velk
