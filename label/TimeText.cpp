/*
 * Turns a time into text by strftime patterns in a fixed C locale, or by string table entries for
 * the names of days and months.
 */
#include "label/TimeText.h"

#include "platform/StringTable.h"

#include <locale.h>

namespace velk {

namespace {

// The index is the format number, so the order is fixed. The two null entries must not reach
// strftime.
const char* const kSpecialTimePatterns[kSpecialTimeFormatCount] = {
    "%d-%m-%y", "%m-%d-%y", "%y-%m-%d", "%d-%m-%Y", "%m-%d-%Y", "%Y-%m-%d", "%W-%y", "%j",
    nullptr,   // 8: the day's name
    nullptr,   // 9: the month's name
    "%H:%M", "%I:%M %p", "%H:%M:%S", "%I:%M:%S %p", "%y", "%Y", "%m", "%W", "%w",
    "%d%m%y", "%m%d%y", "%y%m%d", "%d%m%Y", "%m%d%Y", "%Y%m%d", "%W%y", "%H%M", "%H%M%S",
};

} // namespace

const char* const kPcClockPatterns[4] = {"%H:%M", "%I:%M %p", "%H:%M:%S", "%I:%M:%S %p"};

std::string FormatTimeC(const char* format, const std::tm& tm)
{
    // The locale is created on the first call and kept for all later ones.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char buffer[128];
    const size_t n = strftime_l(buffer, sizeof buffer, format, &tm, cLocale);
    return std::string(buffer, n);
}

std::string SpecialTimeFormatText(int format, const std::tm& tm, int firstDayNameId, int firstMonthNameId)
{
    if (format < 0 || format >= kSpecialTimeFormatCount)
        return "";
    // Formats 8 and 9 are answered before the table is used; a Wednesday (tm_wday 3) loads
    // firstDayNameId + 3.
    if (format == 8)
        return LoadString(firstDayNameId + tm.tm_wday);
    if (format == 9)
        return LoadString(firstMonthNameId + tm.tm_mon);
    return FormatTimeC(kSpecialTimePatterns[format], tm);
}

} // namespace velk
