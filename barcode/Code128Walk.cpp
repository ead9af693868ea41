/*
 * Turns a text into Code 128 symbol values, and those values into bar and space widths.
 * WalkCode128 moves through the text with a current code set and hands each value to a Walk
 * object, which records it and keeps the weighted sum; Finish then appends the check symbol.
 * AppendCode128Runs looks the values up in the pattern table and adds the stop. A value outside
 * the table does not end the walk: it clears the result's valid flag, and such a result yields no
 * runs.
 */
#include "barcode/Code128Walk.h"

#include <vector>

namespace {

// Widths of bar, space, bar, space, bar, space in modules (ISO/IEC 15417).
constexpr const char* kPatterns[107] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232", "2331112",
};

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsLower(unsigned char c) { return c >= 'a' && c <= 'z'; }

// The byte at pos, or NUL past the end (NUL is neither a lowercase letter
// nor a character of 32 and above).
unsigned char At(const std::string& s, size_t pos) { return pos < s.size() ? static_cast<unsigned char>(s[pos]) : 0; }

enum Set { A, B, C };

class Walk {
public:
    explicit Walk(Code128Symbols& out) : m_out(out) {}
    void Add(int value)
    {
        if (value < 0 || value > 105)
            m_out.valid = false;
        // The start value counts once; a later value is multiplied by its position, which is the
        // list's length before the value is appended. The modulus is a multiple of 103, so
        // reducing the sum leaves the check symbol unchanged.
        if (m_out.values.empty())
            m_sum = value;
        else
            m_sum = (m_sum + static_cast<long long>(m_out.values.size()) * value) % (103LL << 20);
        m_out.values.push_back(value);
    }
    // Must follow the last Add, because the check value covers everything before it. For "1234"
    // the values are 105, 12 and 34, the sum is 105 + 12 + 2 x 34 = 185, and the check value is
    // 185 mod 103 = 82.
    void Finish()
    {
        m_out.sum = m_sum;
        m_out.values.push_back(static_cast<int>(((m_sum % 103) + 103) % 103));
    }

private:
    Code128Symbols& m_out;
    long long m_sum = 0;
};

} // namespace

int CountLeadingDigits(const std::string& text, size_t pos)
{
    int n = 0;
    while (pos < text.size() && IsDigit(static_cast<unsigned char>(text[pos]))) {
        ++n;
        ++pos;
    }
    return n;
}

int CountLeadingDigits(const char* text)
{
    int n = 0;
    while (text && IsDigit(static_cast<unsigned char>(text[n])))
        ++n;
    return n;
}

Code128Symbols WalkCode128(const std::string& s, bool withFnc1, Code128Mode mode)
{
    Code128Symbols out;
    Walk walk(out);
    // The length of the run of digits from each position, counted once, so
    // that the walk stays linear in the data's length.
    std::vector<int> runs(s.size() + 1, 0);
    for (size_t k = s.size(); k-- > 0;)
        runs[k] = IsDigit(static_cast<unsigned char>(s[k])) ? runs[k + 1] + 1 : 0;
    Set set = B;
    if (mode == Code128Mode::SetAFirst10) {
        set = A;
    } else {
        if (runs[0] >= 4)
            set = C;
        // One such pair anywhere in the text is enough, and it overrides code set C even when the
        // text opens with four digits.
        for (size_t i = 0; i + 1 < s.size(); ++i)
            if (At(s, i) < 32 && IsLower(At(s, i + 1)))
                set = A;
    }
    const Set fallback = set == A ? A : B;
    walk.Add(set == A ? C128_START_A : set == B ? C128_START_B : C128_START_C);
    if (withFnc1)
        walk.Add(C128_FNC1);

    size_t inSetA = 0;   // characters written in code set A (the 34-digit form)
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = At(s, i);
        const int n = runs[i];
        if (set == C) {
            if (c == 134) {
                walk.Add(C128_FNC1);
                i += 1;
            } else if (IsDigit(c) && n != 1) {
                walk.Add((c - '0') * 10 + (At(s, i + 1) - '0'));
                i += 2;
            } else {
                // Only the set changes here; the character is read again on the next pass. A lone
                // last digit has a run of 1, below the 4 that lead to code set C, so the walk
                // cannot swing between the sets.
                walk.Add(fallback == A ? C128_CODE_A : C128_CODE_B);
                set = fallback;
            }
            continue;
        }
        const bool toC = n >= 4 && (mode == Code128Mode::Auto || inSetA >= 10);
        if (toC) {
            // Code set C takes digits in pairs, so an odd run gives up its first digit: in
            // "A12345" the "1" is written in the present set, then 23 and 45 follow the change.
            if (n % 2 == 1) {
                walk.Add(c - 32);   // a digit: the same value in code sets A and B
                i += 1;
            }
            walk.Add(C128_CODE_C);
            set = C;
        } else if (set == B) {
            if (c >= 32) {
                walk.Add(c - 32);
                i += 1;
            } else if (IsLower(At(s, i + 1)) && At(s, i + 2) < 32) {
                // The shift holds for one character. At gives 0 past the end, so a control
                // character followed by one final lowercase letter also takes the shift instead of
                // a lasting change.
                walk.Add(C128_SHIFT);
                walk.Add(c + 64);
                i += 1;
            } else {
                walk.Add(C128_CODE_A);
                set = A;
            }
        } else {
            if (c < 32) {
                walk.Add(c + 64);
                i += 1;
                ++inSetA;
            } else if (c < 96 || c >= 128) {
                // Bytes 128 to 137 give 96 to 105, which are still table values; from 138 on the
                // result becomes invalid.
                walk.Add(c - 32);
                i += 1;
                ++inSetA;
            } else if (At(s, i + 1) < 32 && IsLower(At(s, i + 2))) {
                walk.Add(C128_SHIFT);
                walk.Add(c - 32);
                i += 1;
            } else {
                walk.Add(C128_CODE_B);
                set = B;
            }
        }
    }
    walk.Finish();
    return out;
}

const char* Code128Pattern(int value) { return value >= 0 && value <= C128_STOP ? kPatterns[value] : nullptr; }

void AppendCode128Runs(const Code128Symbols& symbols, std::vector<unsigned char>& runs)
{
    auto append = [&runs](const char* pattern) {
        for (const char* p = pattern; *p; ++p)
            runs.push_back(static_cast<unsigned char>(*p - '0'));
    };
    // Out-of-range values have a null pattern, which append would follow, so they must be stopped
    // here.
    if (!symbols.valid)
        return;
    runs.reserve(runs.size() + 6 * symbols.values.size() + 7);
    for (int v : symbols.values)
        append(Code128Pattern(v));
    append(kPatterns[C128_STOP]);
}
