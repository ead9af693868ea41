/*
 * Checks a printer counter's fields and builds the text it shows; ShownText does not call
 * FirstFault, and treats an unknown format as plain numeric.
 */
#include "label/CounterFields.h"

#include "label/SoftwareCounter.h"

#include <algorithm>

const char* PrinterCounterFields::FirstFault() const
{
    if (digits < 0 || digits > 15)
        return "digits";
    if (format < 0 || format > 2)
        return "counter format";
    for (const std::string* value : {&start, &minimum, &maximum, &increment})
        if (!velk::IsCounterDigits(*value))
            return "counter value";
    return nullptr;
}

std::string PrinterCounterFields::ShownText() const
{
    // Adding in long long keeps the largest int from overflowing before the clamp; digits 2 gives
    // width 3.
    const size_t width = static_cast<size_t>(std::clamp(digits + 1LL, 0LL, 65536LL));
    const std::string number = velk::PadCounterNumber(start, width);
    if (format == 1)
        return fixedText + number;
    if (format == 2)
        return number + fixedText;
    return number;
}
