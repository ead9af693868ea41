/*
 * Converts the main window's placement to and from one line of ten numbers. Parsing splits at
 * commas, checks each field and writes to the caller's struct only after all ten have passed.
 */
#include "app/WindowPlacement.h"

#include "platform/CFormat.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

std::string FormatWindowPlacement(const WindowPlacement& wp)
{
    return velk::FormatC("%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd, wp.minX, wp.minY,
                         wp.maxX, wp.maxY, wp.left, wp.top, wp.right, wp.bottom);
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One field: optional blanks, an optional '-' (signed fields only), digits,
// optional blanks; the whole field.
bool ParseField(const std::string& field, bool isSigned, long long& value)
{
    size_t i = 0, n = field.size();
    while (i < n && IsBlank(field[i]))
        ++i;
    // A field of blanks alone ends with i equal to n and is refused below, as is a lone "-".
    while (n > i && IsBlank(field[n - 1]))
        --n;
    bool negative = false;
    // In an unsigned field the "-" is not consumed, so the digit test refuses it.
    if (i < n && field[i] == '-' && isSigned) {
        negative = true;
        ++i;
    }
    if (i == n)
        return false;
    long long v = 0;
    for (; i < n; ++i) {
        if (field[i] < '0' || field[i] > '9')
            return false;
        v = v * 10 + (field[i] - '0');
        // Checked after each digit, so v cannot overflow however long the field is.
        if (v > 0xFFFFFFFFLL)
            return false;
    }
    v = negative ? -v : v;
    // The sign is applied first, so "-2147483648" is accepted while "2147483648" is refused in a
    // signed field.
    if (isSigned ? (v < INT_MIN || v > INT_MAX) : (v > 0xFFFFFFFFLL))
        return false;
    value = v;
    return true;
}

} // namespace

bool ParseWindowPlacement(const std::string& text, WindowPlacement& wp)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (;;) {
        size_t comma = text.find(',', start);
        fields.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // A trailing comma adds an empty field, so ten numbers followed by one count as eleven.
    if (fields.size() != 10)
        return false;
    long long v[10];
    for (int i = 0; i < 10; ++i)
        if (!ParseField(fields[i], i >= 2, v[i]))
            return false;
    wp.flags = static_cast<unsigned>(v[0]);
    wp.showCmd = static_cast<unsigned>(v[1]);
    wp.minX = static_cast<int>(v[2]);
    wp.minY = static_cast<int>(v[3]);
    wp.maxX = static_cast<int>(v[4]);
    wp.maxY = static_cast<int>(v[5]);
    wp.left = static_cast<int>(v[6]);
    wp.top = static_cast<int>(v[7]);
    wp.right = static_cast<int>(v[8]);
    wp.bottom = static_cast<int>(v[9]);
    return true;
}
