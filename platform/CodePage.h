// Code-page conversions of 8-bit texts. The program keeps every text of
// labels, settings, label files and printer commands as Windows-1252 bytes;
// these functions convert at the edges. The tables come from glibc's iconv
// (built once per code page on first use); a character that the target page
// lacks, or a byte that the source page does not define, becomes "?".
#pragma once

#include <string>
#include <string_view>

namespace velk {

// Code page numbers as Windows names them: 1250..1258 and 850 (the OEM page).
enum CodePageId : int {
    CP_OEM850 = 850,
    CP_1250 = 1250,
    CP_1251 = 1251,
    CP_1252 = 1252,
    CP_1253 = 1253,
    CP_1254 = 1254,
    CP_1255 = 1255,
    CP_1256 = 1256,
    CP_1257 = 1257,
    CP_1258 = 1258,
};

// The code page of a Windows font character set (velk::CharSet): 0 for the
// symbol set (each byte is the character of its code), 1252 for ANSI and any
// set not listed.
int CodePageOfCharSet(int charSet);

// True when the code page is one of the above and iconv knows it.
bool IsKnownCodePage(int codePage);

// 8-bit text in codePage to UTF-8, and back ("?" for what the page lacks;
// an invalid UTF-8 sequence gives one "?").
std::string ToUtf8(std::string_view text, int codePage = CP_1252);
std::string FromUtf8(std::string_view utf8, int codePage = CP_1252);

// Converts between two 8-bit code pages.
std::string ConvertCodePage(std::string_view text, int fromCodePage, int toCodePage);

// The Windows "ANSI to OEM" conversion: Windows-1252 to code page 850, and back.
std::string AnsiToOem(std::string_view text);
std::string OemToAnsi(std::string_view text);

// The Unicode code point of one byte in a code page, or -1 when undefined.
int CodePointOf(unsigned char byte, int codePage = CP_1252);

// Removes carriage returns, line feeds and NULs (text placed inside one
// printer command line must neither start a new one nor end it early).
std::string StripLineBreaks(std::string_view text);

} // namespace velk
