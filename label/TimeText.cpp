#include "label/TimeText.h"

#include <locale.h>

namespace velk {

std::string FormatTimeC(const char* format, const std::tm& tm)
{
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    char buffer[128];
    const size_t n = strftime_l(buffer, sizeof buffer, format, &tm, cLocale);
    return std::string(buffer, n);
}

} // namespace velk
