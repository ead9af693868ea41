/*
 * Turns a list of GS1 application identifiers (AIs) and their values into the string to encode and
 * a bracketed readable text, and decides which AIs may stand together. A list row selects an AI
 * number, and lookups on that number give its prefix length, data length, check digit and need for
 * a separator. BuildAiStrings joins values as they are, so padding and check digits have to be
 * applied first with NormalizeAiData. For serial counting, IncrementSsccSerial comes before
 * AddSsccCheckDigit, since the step leaves the old check digit in place. No state is kept between
 * calls.
 */
#include "barcode/Gs1AiRules.h"

#include "platform/CFormat.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <algorithm>

namespace {

// The position is the list row, which also selects the text in AiListText and is held in
// nListIndex, so a reordering has to be made in the string table too. The order is not numeric
// (3370 follows 3690), which rules out a binary search. AIs with a decimals digit appear once,
// with that digit 0.
constexpr int kAiNumbers[kAiRowCount] = {
    0,    1,    2,    10,   11,   12,   13,   15,   17,   20,   21,   22,   23,   240,  241,  242,  250,
    251,  253,  254,  30,   3100, 3110, 3120, 3130, 3140, 3150, 3160, 3200, 3210, 3220, 3230, 3240, 3250,
    3260, 3270, 3280, 3290, 3300, 3310, 3320, 3330, 3340, 3350, 3360, 3400, 3410, 3420, 3430, 3440, 3450,
    3460, 3470, 3480, 3490, 3500, 3510, 3520, 3530, 3540, 3550, 3560, 3570, 3600, 3610, 3620, 3630, 3640,
    3650, 3660, 3670, 3680, 3690, 3370, 37,   3900, 3910, 3920, 3930, 400,  401,  402,  403,  410,  411,
    412,  413,  414,  415,  420,  421,  422,  423,  424,  425,  426,  7001, 7002, 7030, 7031, 7032, 7033,
    7034, 7035, 7036, 7037, 7038, 7039, 7003, 8001, 8002, 8003, 8004, 8005, 8006, 8007, 8008, 8018, 8020,
    8100, 8101, 8102, 90,   91,   92,   93,   94,   95,   96,   97,   98,   99,
};

bool In(int v, int lo, int hi) { return v >= lo && v <= hi; }
bool IsMeasureAi(int ai) { return In(ai, 3100, 3699); }
bool IsDecimalsAi(int ai) { return In(ai, 3100, 3939); }

void AppendElement(const AiElement& e, const std::string& value, char fnc1, bool fnc1InReadable,
                   std::string& elementString, std::string& readable)
{
    // An AI of unknown length has an empty prefix; its value then goes out bare, without empty
    // brackets in the readable text.
    const std::string prefix = AiPrefix(e);
    elementString += prefix + value;
    readable += (prefix.empty() ? "" : "(" + prefix + ")") + value;
    if (IsVariableLengthAi(e.nAI)) {
        elementString += fnc1;
        if (fnc1InReadable)
            readable += fnc1;
    }
}

void DropFinal(std::string& s, char c)
{
    if (!s.empty() && s.back() == c)
        s.pop_back();
}

} // namespace

int AiNumberOfRow(int row) { return row >= 0 && row < kAiRowCount ? kAiNumbers[row] : -1; }

std::string AiListText(int row)
{
    return row >= 0 && row < kAiRowCount ? velk::LoadString(kAiListTextBase + row) : std::string();
}

bool IsValidAiElement(const AiElement& e)
{
    // The range test on nListIndex has to come first, because it guards the table access after it.
    // Decimals stay within 0 to 9 so that adding them in AiPrefix cannot run into the next AI:
    // 3100 plus 10 would be 3110.
    return e.nListIndex >= 0 && e.nListIndex < kAiRowCount && e.nAI == kAiNumbers[e.nListIndex] &&
           In(e.nKind, 0, 2) && In(e.nDecimals, 0, 9) && In(e.nSource, 0, 3);
}

int GetAiCodeLength(int ai)
{
    if (In(ai, 0, 2) || ai == 10 || ai == 11 || ai == 12 || ai == 13 || ai == 15 || ai == 17 || In(ai, 20, 23) ||
        ai == 30 || ai == 37 || In(ai, 90, 99))
        return 2;
    if (In(ai, 240, 242) || ai == 250 || ai == 251 || ai == 253 || ai == 254 || In(ai, 400, 403) ||
        In(ai, 410, 415) || In(ai, 420, 426))
        return 3;
    if (IsMeasureAi(ai) || In(ai, 3900, 3939) || In(ai, 7001, 7003) || In(ai, 7030, 7039) || In(ai, 8001, 8008) ||
        ai == 8018 || ai == 8020 || In(ai, 8100, 8102))
        return 4;
    return 0;
}

bool IsVariableLengthAi(int ai)
{
    return ai == 10 || ai == 21 || ai == 22 || ai == 23 || ai == 30 || ai == 37 || In(ai, 90, 99) ||
           In(ai, 240, 242) || ai == 250 || ai == 251 || ai == 253 || ai == 254 || In(ai, 400, 403) ||
           In(ai, 420, 426) || In(ai, 3900, 3939) || ai == 7001 || ai == 7002 || In(ai, 7030, 7039) ||
           In(ai, 8001, 8008) || ai == 8018 || ai == 8020;
}

// For AIs with a check digit the length excludes it: AI 1 gives 13, and NormalizeAiData makes that
// 14. Numbers matched by no test get 30.
int GetAiMaxLength(int ai)
{
    if (ai == 20 || ai == 8102)
        return 2;
    if (ai == 422 || In(ai, 424, 426))
        return 3;
    if (In(ai, 11, 13) || ai == 15 || ai == 17 || ai == 242 || ai == 8005 || IsMeasureAi(ai))
        return 6;
    if (ai == 30 || ai == 37)
        return 8;
    if (ai == 7003 || ai == 8101)
        return 10;
    if (In(ai, 410, 415) || ai == 421 || ai == 8008)
        return 12;
    if (ai == 1 || ai == 2 || ai == 7001)
        return 13;
    if (ai == 8001)
        return 14;
    if (ai == 423 || In(ai, 3900, 3909) || In(ai, 3920, 3929))
        return 15;
    if (ai == 402)
        return 16;
    if (ai == 0 || ai == 8018)
        return 17;
    if (ai == 8006 || ai == 8100 || In(ai, 3910, 3919) || In(ai, 3930, 3939))
        return 18;
    if (ai == 23)
        return 19;
    if (ai == 10 || ai == 21 || ai == 254 || ai == 420 || ai == 8002)
        return 20;
    if (ai == 8020)
        return 25;
    if (ai == 22)
        return 29;
    return 30;
}

bool HasAiCheckDigit(int ai) { return In(ai, 0, 2) || ai == 402 || In(ai, 410, 415) || ai == 8018; }

int CalcGs1CheckDigit(const std::string& digits)
{
    long long sum = 0;
    int weight = 3;
    for (size_t i = digits.size(); i-- > 0;) {
        sum += static_cast<long long>(static_cast<unsigned char>(digits[i]) - '0') * weight;
        // Switches between 3 and 1, with 3 on the rightmost digit. "123" gives 3*3 + 2*1 + 1*3 =
        // 14, hence check digit 6.
        weight = 4 - weight;
    }
    // Adding 10 keeps the remainder positive when characters below '0' made the sum negative.
    const int m = static_cast<int>(((sum % 10) + 10) % 10);
    return (10 - m) % 10;
}

char Gs1CheckChar(const std::string& digits) { return static_cast<char>('0' + CalcGs1CheckDigit(digits)); }

bool NormalizeAiData(int row, std::string& text)
{
    const int ai = AiNumberOfRow(row);
    if (ai < 0)
        return false;
    const size_t max = static_cast<size_t>(GetAiMaxLength(ai));
    if (text.size() > max)
        return false;
    if (HasAiCheckDigit(ai)) {
        // The size test above keeps this subtraction from wrapping around. For AI 1, "123" becomes
        // "0000000000123" and then "00000000001236". A value that already carries its check digit
        // is too long and is refused, so this cannot be applied twice.
        text.insert(0, max - text.size(), '0');
        text += Gs1CheckChar(text);
    }
    return true;
}

bool AreAisIncompatible(int a, int b)
{
    auto pair = [a, b](auto isX, auto isY) { return (isX(a) && isY(b)) || (isX(b) && isY(a)); };
    auto is = [](int n) { return [n](int v) { return v == n; }; };
    auto range = [](int lo, int hi) { return [lo, hi](int v) { return v >= lo && v <= hi; }; };
    // The returned lambda copies the initializer_list but not the numbers behind it, which last
    // only to the end of the full expression. It has to be used within the return statement below,
    // not stored.
    auto any = [](std::initializer_list<int> list) {
        return [list](int v) {
            for (int n : list)
                if (v == n)
                    return true;
            return false;
        };
    };
    return pair(is(1), is(2)) || pair(is(1), is(37)) || pair(is(2), is(8006)) ||
           pair(is(22), any({10, 17, 21, 30})) || pair(is(420), is(421)) ||
           pair(is(426), range(422, 425)) || pair(range(3900, 3909), range(3910, 3919)) ||
           pair(is(23), any({10, 22}));
}

bool CheckAiCompatibility(int newAi, const std::vector<AiElement>& elements)
{
    // AI 0 is accepted only into an empty list, whatever the other AIs are.
    bool refused = newAi == 0 && !elements.empty();
    for (const AiElement& e : elements) {
        if (refused)
            break;
        refused = AreAisIncompatible(newAi, e.nAI);
    }
    if (refused)
        velk::MessageBoxId(IDS_AI_INCOMPATIBLE, velk::MB_OK);
    return !refused;
}

bool CheckTypeAiLimit(int databarType, int newAi, int listCount)
{
    // Types 0 to 4 take a single AI 1 and nothing else; other types are not limited here.
    if (databarType < 0 || databarType > 4)
        return true;
    if (newAi != 1) {
        velk::MessageBoxId(IDS_AI_INCOMPATIBLE, velk::MB_OK);
        return false;
    }
    if (listCount > 0) {
        velk::MessageBoxId(IDS_AI_ALREADY_PRESENT, velk::MB_OK);
        return false;
    }
    return true;
}

std::string AiPrefix(const AiElement& e)
{
    switch (GetAiCodeLength(e.nAI)) {
    case 2:
        return velk::FormatC("%02i", e.nAI);
    case 3:
        return velk::FormatC("%03i", e.nAI);
    case 4:
        // The decimals count replaces the final 0 of the code: 3100 with 2 decimals gives "3102".
        return velk::FormatC("%04i", IsDecimalsAi(e.nAI) ? e.nAI + e.nDecimals : e.nAI);
    default:
        return "";
    }
}

void BuildAiStrings(const std::vector<AiElement>& elements, const std::vector<std::string>& values, char fnc1,
                    std::string& elementString, std::string& readable, bool fnc1InReadable)
{
    elementString.clear();
    readable.clear();
    for (size_t i = 0; i < elements.size(); ++i)
        AppendElement(elements[i], i < values.size() ? values[i] : std::string(), fnc1, fnc1InReadable,
                      elementString, readable);
    // The separator is needed only between elements, so the one after a variable-length last
    // element is removed.
    DropFinal(elementString, fnc1);
    if (fnc1InReadable)
        DropFinal(readable, fnc1);
}

// Counts like an odometer over the positions from first up to, but not including, end. A 9 becomes
// 0 and carries to the left; a carry out of the first position is lost, so "199" with first 1 and
// end 3 becomes "100".
void IncrementDigitRun(std::string& text, size_t first, size_t end)
{
    end = std::min(end, text.size());
    for (size_t i = end; i-- > first;) {
        char& c = text[i];
        ++c;
        if (c > '9')
            c = '0';
        else if (c < '0')
            c = '9';
        else
            break;
    }
}

void IncrementSsccSerial(std::string& value)
{
    if (value.size() < 18)
        value.append(18 - value.size(), '0');
    // Steps the 16 digits between the first digit and the check digit; neither of those two
    // changes, even when the run wraps to zeros.
    IncrementDigitRun(value, 1, 17);
}

std::string AddSsccCheckDigit(const std::string& value)
{
    std::string out = value;
    if (out.size() < 18)
        out.append(18 - out.size(), '0');
    // Position 17 is overwritten, so an old check digit does no harm. Short values were filled
    // with zeros on the right, unlike in NormalizeAiData, which fills on the left.
    out[17] = Gs1CheckChar(out.substr(0, 17));
    return out;
}
