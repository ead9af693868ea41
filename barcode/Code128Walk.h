// The Code 128 walk shared by the barcode object's screen symbol, the widths
// of its rectangle and the UCC/EAN-128 object: the symbol values of a text
// with their code-set changes and shifts, the check symbol, and the bar and
// space runs of the 107 patterns.
#pragma once

#include <string>
#include <vector>

enum Code128Value : int {
    C128_SHIFT = 98,
    C128_CODE_C = 99,
    C128_CODE_B = 100,
    C128_CODE_A = 101,
    C128_FNC1 = 102,
    C128_START_A = 103,
    C128_START_B = 104,
    C128_START_C = 105,
    C128_STOP = 106,
};

// How the walk starts and when it changes to code set C.
enum class Code128Mode {
    Auto,         // START C before four digits, START A when a control character precedes a lowercase letter, else B
    SetAFirst10,  // always START A; code set C only after ten characters in code set A
};

struct Code128Symbols {
    // Start, FNC1 when asked, the data symbols and the check symbol (the
    // stop is not listed).
    std::vector<int> values;
    // False when a byte gives a value outside the 106 patterns: such a text
    // has no bars.
    bool valid = true;
    // The weighted sum the check symbol is taken from (start value plus
    // position x value), modulo 103 x 2^20 so that it stays small.
    long long sum = 0;

    // Modules of the whole symbol: 11 a symbol, 13 for the stop.
    long long Modules() const { return static_cast<long long>(values.size()) * 11 + 13; }
};

// The number of decimal digits at the start of the text from pos.
int CountLeadingDigits(const std::string& text, size_t pos = 0);
int CountLeadingDigits(const char* text);

Code128Symbols WalkCode128(const std::string& text, bool withFnc1, Code128Mode mode = Code128Mode::Auto);

// The six bar and space widths of a value 0..105 (the stop has seven);
// nullptr outside 0..106.
const char* Code128Pattern(int value);

// Appends the runs of the symbols and the stop (bars at even indexes of
// the whole sequence, which must end with a space or be empty).
void AppendCode128Runs(const Code128Symbols& symbols, std::vector<unsigned char>& runs);
