/*
 * Keeps a counter of up to 16 digits in two int halves, splitting it from text, stepping it and
 * turning it back into padded text. The functions hold no state; callers pass their own fields.
 */
#include "label/SoftwareCounter.h"

#include "platform/CFormat.h"

namespace velk {

void SplitCounterHalves(const std::string& text, int& high, int& low, CounterHalfReader read)
{
    // "123456789" gives high 1 and low 23456789.
    if (text.size() > 8) {
        low = read(text.substr(text.size() - 8), false);
        high = read(text.substr(0, text.size() - 8), true);
    } else {
        low = read(text, false);
        high = 0;
    }
}

bool CounterStepDue(int& left, int repeat)
{
    // With repeat 3, a countdown at 3 returns false, false, then true.
    if (left <= 1) {
        left = repeat;
        return true;
    }
    --left;
    return false;
}

void StepCounterValue(int& high, int& low, int incrementHigh, int incrementLow, int direction)
{
    if (direction == 0) {
        low += incrementLow;
        // The carry comes before the high half is stepped, so one check covers both: 0 and
        // 99999999 plus 1 gives 1 and 0.
        if (low > kCounterHalf - 1) {
            low -= kCounterHalf;
            ++high;
        }
        high += incrementHigh;
        if (high > kCounterHalf - 1)
            high -= kCounterHalf;
    } else if (direction == 1) {
        low -= incrementLow;
        if (low < 0) {
            low += kCounterHalf;
            --high;
        }
        high -= incrementHigh;
        if (high < 0)
            high += kCounterHalf;
    }
}

void StepCounterLetters(std::string& letters, bool up)
{
    for (size_t i = letters.size(); i-- > 0;) {
        const int c = static_cast<unsigned char>(letters[i]) + (up ? 1 : -1);
        if (c >= 'A' && c <= 'Z') {
            letters[i] = static_cast<char>(c);
            return;
        }
        // Only a turned-over letter reaches this line, and the loop then carries to its left: "AZ"
        // up becomes "BA", and "ZZ" becomes "AA".
        letters[i] = c > 'Z' ? 'A' : 'Z';
    }
}

std::string CounterValueDigits(int high, int low)
{
    // The low half is zero-filled so its place value survives: 1 and 23 print as "100000023".
    return high != 0 ? FormatC("%i%08i", high, low) : FormatC("%i", low);
}

std::string PadCounterNumber(const std::string& number, size_t width)
{
    return number.size() < width ? std::string(width - number.size(), '0') + number : number;
}

std::string FitCounterNumber(const std::string& number, size_t width)
{
    // Leading digits are dropped: "12345" at width 3 gives "345".
    return number.size() > width ? number.substr(number.size() - width) : PadCounterNumber(number, width);
}

bool IsCounterDigits(const std::string& text) { return text.find_first_not_of("0123456789") == std::string::npos; }

std::string JoinCounterParts(int combination, const std::string& number, const std::string& letters)
{
    switch (combination) {
    case 1:
        return letters;
    case 2:
        return number + letters;
    case 3:
        return letters + number;
    default:
        return number;
    }
}

} // namespace velk
