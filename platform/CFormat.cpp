/*
 * Formats and parses numbers with "." as the decimal point, whatever the process locale. The
 * printf-style functions all go through FormatCV, which switches the locale of the calling thread
 * alone and puts it back on return; integers and parsing need no switch.
 */
#include "platform/CFormat.h"

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <vector>

namespace velk {
namespace {

locale_t CLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return loc;
}

// Switches this thread to the C locale for the lifetime of the object.
class CLocaleScope {
public:
    CLocaleScope() : m_old(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(m_old); }
private:
    locale_t m_old;
};

} // namespace

std::string FormatCV(const char* format, va_list args)
{
    CLocaleScope scope;
    char small[256];
    va_list copy;
    va_copy(copy, args);
    // Works on a copy because vsnprintf uses up its va_list and a longer text needs args for the
    // second pass. n leaves out the terminating zero, so 255 characters fit into small and 256 do
    // not.
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return std::string();
    if (static_cast<size_t>(n) < sizeof small)
        return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    std::vsnprintf(big.data(), big.size(), format, args);
    return std::string(big.data(), static_cast<size_t>(n));
}

std::string FormatC(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string s = FormatCV(format, args);
    va_end(args);
    return s;
}

void AppendFormatC(std::string& out, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    out += FormatCV(format, args);
    va_end(args);
}

std::string IntToString(long long value)
{
    // The longest result, the smallest long long, takes 20 characters; to_chars adds no
    // terminator.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

std::string DoubleToString(double value, int decimals)
{
    return FormatC("%.*f", decimals, value);
}

bool ParseDoubleC(const std::string& text, double& out)
{
    size_t b = 0, e = text.size();
    while (b < e && (text[b] == ' ' || text[b] == '\t'))
        ++b;
    while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t'))
        --e;
    if (b == e)
        return false;
    const char* first = text.data() + b;
    // from_chars takes no leading plus, so "+2.5" is parsed from the 2; a lone "+" is left to
    // fail.
    if (*first == '+' && e - b > 1)
        ++first;
    double v = 0;
    auto r = std::from_chars(first, text.data() + e, v);
    // Text left over, as in "2.5x", fails too, and out keeps its old value.
    if (r.ec != std::errc() || r.ptr != text.data() + e)
        return false;
    out = v;
    return true;
}

double AtofC(const char* text)
{
    return strtod_l(text, nullptr, CLocale());
}

} // namespace velk
