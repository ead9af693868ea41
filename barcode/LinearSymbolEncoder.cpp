/*
 * Turns the data of a symbology row into a list of widths in which bars and spaces alternate,
 * starting with a bar. EncodeSymbolElements picks the encoder by row, adds check characters where
 * the row asks for them and returns an empty list for data it refuses. The encoders look
 * characters up in pattern tables and append start, data and stop widths in order. Since a bar is
 * known only by its even index, each part must leave the alternation intact for the next. The
 * digit encoders for EAN and UPC do not test their input; the dispatcher does that first.
 */
#include "barcode/LinearSymbolEncoder.h"

#include "barcode/BarcodeSymbologies.h"
#include "barcode/Code128Walk.h"
#include "barcode/Gs1AiRules.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>

namespace {

using Elements = std::vector<unsigned char>;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Looks at the first count characters only: a shorter string fails, and what follows them in a
// longer one is not examined. A count of 0 is true for any string.
bool AllDigits(const std::string& s, size_t count)
{
    if (s.size() < count)
        return false;
    for (size_t i = 0; i < count; ++i)
        if (!IsDigit(s[i]))
            return false;
    return true;
}

// ---------------------------------------------------------------- 2 of 5

// Wide (1) and narrow (0) of the five elements of each digit.
constexpr const char* k2of5[10] = {"00110", "10001", "01001", "11000", "00101",
                                   "10100", "01100", "00011", "10010", "01010"};

// Widths are stored in one byte each, so they must lie between 0 and 255.
void Push(Elements& e, std::initializer_list<int> widths)
{
    for (int w : widths)
        e.push_back(static_cast<unsigned char>(w));
}

// Only the bars carry data here; every bar of a digit is followed by a narrow space. That makes 10
// elements a digit, plus 6 for the start and 5 for the stop, which is the reserved 11 + 10 * n.
Elements Industrial2of5(const std::string& data, int W, int N)
{
    if (!AllDigits(data, data.size()))
        return {};
    Elements e;
    e.reserve(11 + 10 * data.size());
    Push(e, {W, N, W, N, N, N});
    for (char c : data)
        for (const char* p = k2of5[c - '0']; *p; ++p)
            Push(e, {*p == '1' ? W : N, N});
    Push(e, {W, N, N, N, W});
    return e;
}

// Digits go in pairs, the first in the bars and the second in the spaces between them. An odd
// count gets a leading zero, so "123" is drawn as 01 and 23. data is a copy, so the caller's
// string does not receive that zero.
Elements Interleaved2of5(std::string data, int W, int N)
{
    if (!AllDigits(data, data.size()))
        return {};
    if (data.size() % 2 == 1)
        data.insert(0, 1, '0');
    Elements e;
    e.reserve(7 + 10 * (data.size() / 2));
    Push(e, {N, N, N, N});
    // For the pair 01 the bars follow "00110" and the spaces "10001", so the widths begin N W, N
    // N, W N.
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const char* bars = k2of5[data[i] - '0'];
        const char* spaces = k2of5[data[i + 1] - '0'];
        for (int k = 0; k < 5; ++k)
            Push(e, {bars[k] == '1' ? W : N, spaces[k] == '1' ? W : N});
    }
    Push(e, {W, N, N});
    return e;
}

// ---------------------------------------------------------------- EAN / UPC

// Set A (odd parity), space first; set C is the same widths bar first; set
// B the reverse.
constexpr const char* kEanA[10] = {"3211", "2221", "2122", "1411", "1132", "1231", "1114", "1312", "1213", "3112"};
// Indexed by the first of the 13 digits, which has no widths of its own: the sets used for the
// next six digits carry it. A first digit of 5 gives ABBAAB.
constexpr const char* kEan13Parity[10] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                                          "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
// UPC-E, number system 0, by check digit: B even, A odd.
constexpr const char* kUpcEParity[10] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                                         "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
// Indexed by the weighted sum of the five add-on digits modulo 10.
constexpr const char* kAddOn5Parity[10] = {"BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA",
                                           "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};
// Indexed by the two-digit add-on value modulo 4.
constexpr const char* kAddOn2Parity[4] = {"AA", "AB", "BA", "BB"};

// Appends the four widths of one digit, 7 modules in total. Set B reads the table backwards: 0 is
// 3, 2, 1, 1 in sets A and C but 1, 1, 2, 3 in set B. Whether the first width is a space or a bar
// depends on how many elements precede it, so A and C share one branch. digit must be '0' to '9',
// as it indexes the table unchecked.
void PushDigit(Elements& e, char digit, char set)
{
    const char* p = kEanA[digit - '0'];
    if (set == 'B') {
        for (int k = 3; k >= 0; --k)
            e.push_back(static_cast<unsigned char>(p[k] - '0'));
    } else {
        for (int k = 0; k < 4; ++k)
            e.push_back(static_cast<unsigned char>(p[k] - '0'));
    }
}

// Needs at least 13 digits. The start guard ends with a bar, so the left digits begin with a
// space; the five elements of the centre guard shift the alternation, so the right digits begin
// with a bar. The widths add up to 3 + 42 + 5 + 42 + 3 = 95 modules, the figure the add-on rows
// count with.
Elements Ean13(const std::string& d)
{
    Elements e;
    e.reserve(59 + 32);   // room for an add-on of 5
    Push(e, {1, 1, 1});
    const char* parity = kEan13Parity[d[0] - '0'];
    for (int i = 1; i <= 6; ++i)
        PushDigit(e, d[static_cast<size_t>(i)], parity[i - 1]);
    Push(e, {1, 1, 1, 1, 1});
    for (int i = 7; i <= 12; ++i)
        PushDigit(e, d[static_cast<size_t>(i)], 'C');
    Push(e, {1, 1, 1});
    return e;
}

// Guards around a left half in set A and a right half in set C.
Elements TwoHalves(const std::string& d, size_t half)
{
    Elements e;
    e.reserve(11 + 8 * half);
    Push(e, {1, 1, 1});
    for (size_t i = 0; i < half; ++i)
        PushDigit(e, d[i], 'A');
    Push(e, {1, 1, 1, 1, 1});
    for (size_t i = half; i < 2 * half; ++i)
        PushDigit(e, d[i], 'C');
    Push(e, {1, 1, 1});
    return e;
}

// Writes the six digits out as the 11 digits of the full UPC-A number, from which the check digit
// is computed. The last digit tells where the zeros were left out: "123456" becomes 01234500006
// and "123452" becomes 01220000345.
std::string UpcEExpanded(const std::string& d)
{
    const char last = d[5];
    std::string a = "0";
    if (last <= '2')
        a += d.substr(0, 2) + last + "0000" + d.substr(2, 3);
    else if (last == '3')
        a += d.substr(0, 3) + "00000" + d.substr(3, 2);
    else if (last == '4')
        a += d.substr(0, 4) + "00000" + d.substr(4, 1);
    else
        a += d.substr(0, 5) + "0000" + last;
    return a;
}

// The check digit is not drawn as a digit; it chooses the sets of the six digits. There is no
// right half, so the six closing elements start with a space and end with a bar.
Elements UpcE(const std::string& d)
{
    const int check = CalcGs1CheckDigit(UpcEExpanded(d));
    Elements e;
    e.reserve(33);
    Push(e, {1, 1, 1});
    for (int i = 0; i < 6; ++i)
        PushDigit(e, d[static_cast<size_t>(i)], kUpcEParity[check][i]);
    Push(e, {1, 1, 1, 1, 1, 1});
    return e;
}

// EAN-13 of the first 13 digits, a gap that ends the symbol at the width
// of the rectangle, and the add-on of the last 5 or 2 digits.
Elements EanWithAddOn(const std::string& d, int addOn, int gapModules)
{
    Elements e = Ean13(d);
    // The EAN-13 part has 59 elements and ends with a bar, so the gap lands on an odd index and is
    // a space.
    e.push_back(static_cast<unsigned char>(gapModules));
    Push(e, {1, 1, 2});
    const std::string digits = d.substr(13, static_cast<size_t>(addOn));
    const char* parity;
    if (addOn == 5) {
        // For 12345 the sum is 3 * (1 + 3 + 5) + 9 * (2 + 4) = 81, so entry 1, BABAA, is used.
        const int sum = 3 * (digits[0] - '0' + digits[2] - '0' + digits[4] - '0') + 9 * (digits[1] - '0' + digits[3] - '0');
        parity = kAddOn5Parity[sum % 10];
    } else {
        // For 53 the remainder is 1, which gives AB.
        parity = kAddOn2Parity[((digits[0] - '0') * 10 + digits[1] - '0') % 4];
    }
    for (int i = 0; i < addOn; ++i) {
        // A space and a bar separate the add-on digits, so the next one starts with a space again.
        if (i > 0)
            Push(e, {1, 1});
        PushDigit(e, digits[static_cast<size_t>(i)], parity[i]);
    }
    return e;
}

// ---------------------------------------------------------------- Code 39

constexpr const char kCode39Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%*";
// Nine elements a character, bar first, 1 for wide. The order is that of kCode39Chars, and the two
// must stay in step; the last entry is the asterisk.
constexpr const char* kCode39[44] = {
    "000110100", "100100001", "001100001", "101100000", "000110001", "100110000", "001110000", "000100101",
    "100100100", "001100100", "100001001", "001001001", "101001000", "000011001", "100011000", "001011000",
    "000001101", "100001100", "001001100", "000011100", "100000011", "001000011", "101000010", "000010011",
    "100010010", "001010010", "000000111", "100000110", "001000110", "000010110", "110000001", "011000001",
    "111000000", "010010001", "110010000", "011010000", "010000101", "110000100", "011000100", "010101000",
    "010100010", "010001010", "000101010", "010010100",
};

int Code39Index(char c)
{
    // strchr also finds the terminating zero, so without this test a NUL in the data would give
    // index 44, one past the patterns.
    if (c == '\0')
        return -1;
    const char* p = std::strchr(kCode39Chars, c);
    return p ? static_cast<int>(p - kCode39Chars) : -1;
}

void PushCode39(Elements& e, int index, int W, int N)
{
    for (const char* p = kCode39[index]; *p; ++p)
        e.push_back(static_cast<unsigned char>(*p == '1' ? W : N));
}

// Each character's nine elements start and end with a bar, and a narrow space follows, so the next
// character starts at an even index. One character outside the table empties the whole symbol.
Elements Code39(const std::string& text, char startStop, int W, int N)
{
    Elements e;
    e.reserve(10 * (text.size() + 2));
    PushCode39(e, Code39Index(startStop), W, N);
    e.push_back(static_cast<unsigned char>(N));
    for (char c : text) {
        const int index = Code39Index(c);
        if (index < 0)
            return {};
        PushCode39(e, index, W, N);
        e.push_back(static_cast<unsigned char>(N));
    }
    PushCode39(e, Code39Index(startStop), W, N);
    return e;
}

// The modulo-43 check character; NUL when a character has no value.
char Code39Check(const std::string& text)
{
    int sum = 0;
    for (char c : text) {
        const int index = Code39Index(c);
        // The asterisk has a pattern at index 43 but no check value, so the rows with a check
        // refuse it.
        if (index < 0 || index > 42)
            return '\0';
        sum += index;
    }
    // "A1" sums to 10 + 1 = 11, which gives B.
    return kCode39Chars[sum % 43];
}

// Takes exactly 8 digits, adds a check digit and draws the 9-digit number as six base-32
// characters in Code 39. Six are always enough, since 999999999 is less than 32 to the 6th,
// 1073741824.
Elements Code32(const std::string& d, int W, int N)
{
    if (d.size() != 8 || !AllDigits(d, 8))
        return {};
    int sum = 0;
    for (int i = 0; i < 8; ++i) {
        const int v = d[static_cast<size_t>(i)] - '0';
        if (i % 2 == 0) {
            sum += v;
        } else {
            // Every second digit is doubled and the digits of the result added: 7 gives 14, which
            // counts as 5.
            const int twice = 2 * v;
            sum += twice / 10 + twice % 10;
        }
    }
    long long number = 0;
    for (char c : d)
        number = number * 10 + (c - '0');
    number = number * 10 + sum % 10;
    static const char kAlphabet[] = "0123456789BCDFGHJKLMNPQRSTUVWXYZ";
    std::string text(6, '0');
    // Filled from the right, with leading zeros left in place. "00000001" has check digit 2, so
    // the number is 12 and the text 00000D.
    for (int i = 5; i >= 0; --i) {
        text[static_cast<size_t>(i)] = kAlphabet[number % 32];
        number /= 32;
    }
    return Code39(text, '*', W, N);
}

// Weights run from 2 to 7. For "123456" the sum is 112, the remainder modulo 11 is 2, and
// "-1234562" is drawn. A remainder of 10 does not fit one digit and gives no symbol.
Elements Pzn(const std::string& d, int W, int N)
{
    if (d.size() != 6 || !AllDigits(d, 6))
        return {};
    int sum = 0;
    for (int i = 0; i < 6; ++i)
        sum += (i + 2) * (d[static_cast<size_t>(i)] - '0');
    if (sum % 11 == 10)
        return {};
    return Code39("-" + d + static_cast<char>('0' + sum % 11), '*', W, N);
}

// ---------------------------------------------------------------- Codabar

constexpr const char kCodabarChars[] = "0123456789-$:/.+ABCD";
// Seven elements a character, bar first, 1 for wide, in the order of kCodabarChars.
constexpr const char* kCodabar[20] = {
    "0000011", "0000110", "0001001", "1100000", "0010010", "1000010", "0100001", "0100100", "0110000", "1001000",
    "0001100", "0011000", "1000101", "1010001", "1010100", "0010101", "0011010", "0101001", "0001011", "0001110",
};

// Lower-case letters, and the asterisk, are other spellings of the start and stop letters at
// indexes 16 to 19. Capital A to D are found by the search; NUL is excluded because strchr would
// match the terminator.
int CodabarIndex(char c)
{
    switch (c) {
    case 'a': case 't': return 16;
    case 'b': case 'n': return 17;
    case 'c': case '*': return 18;
    case 'd': case 'e': return 19;
    case '\0': return -1;
    default: {
        const char* p = std::strchr(kCodabarChars, c);
        return p ? static_cast<int>(p - kCodabarChars) : -1;
    }
    }
}

// Start and stop letters of the Codabar rows.
bool CodabarStartStop(int row, char& start, char& stop)
{
    static const char kPairs[12][3] = {"AB", "AC", "AD", "BA", "BC", "BD", "CA", "CB", "CD", "DA", "DB", "DC"};
    // Rows 7 to 10 and 36 to 39 have the same letter at both ends; rows 18 to 29 have two
    // different ones, so row 20 gives A and D. Any other row is not Codabar.
    if (row >= 7 && row <= 10) {
        start = stop = static_cast<char>('A' + row - 7);
    } else if (row >= 36 && row <= 39) {
        start = stop = static_cast<char>('A' + row - 36);
    } else if (row >= 18 && row <= 29) {
        start = kPairs[row - 18][0];
        stop = kPairs[row - 18][1];
    } else {
        return false;
    }
    return true;
}

// The modulo-11 check character of rows 36 to 39 (the sum kept in 8 bits).
char CodabarMod11(const std::string& data)
{
    unsigned char s = 0;
    // The weight falls from 7 for the first character to 0 for the eighth and is negative after
    // that. The cast wraps the sum modulo 256 at each step, which changes the remainder for long
    // data, so it must not be widened.
    for (size_t i = 0; i < data.size(); ++i)
        s = static_cast<unsigned char>(s + (7 - static_cast<long long>(i)) * (static_cast<unsigned char>(data[i]) - '0'));
    // "12" gives 7 + 12 = 19, remainder 8 and check character 3; "123" gives 34, remainder 1 and a
    // plus sign.
    const int r = s % 11;
    if (r == 0)
        return '0';
    if (r == 1)
        return '+';
    if (r == 10)
        return '1';
    return static_cast<char>('0' + 11 - r);
}

Elements Codabar(const std::string& data, char start, char stop, int W, int N)
{
    Elements e;
    e.reserve(8 * (data.size() + 2));
    auto push = [&](int index) {
        for (const char* p = kCodabar[index]; *p; ++p)
            e.push_back(static_cast<unsigned char>(*p == '1' ? W : N));
    };
    push(CodabarIndex(start));
    e.push_back(static_cast<unsigned char>(N));
    for (char c : data) {
        const int index = CodabarIndex(c);
        if (index < 0)
            return {};
        push(index);
        e.push_back(static_cast<unsigned char>(N));
    }
    push(CodabarIndex(stop));
    return e;
}

// ---------------------------------------------------------------- Code 93

constexpr const char kCode93Chars[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. $/+%:;<=";
// Six widths in modules a character, bar first, in the order of kCode93Chars. The last four
// entries are the shift characters.
constexpr const char* kCode93[47] = {
    "131112", "111213", "111312", "111411", "121113", "121212", "121311", "111114", "131211", "141111",
    "211113", "211212", "211311", "221112", "221211", "231111", "112113", "112212", "112311", "122112",
    "132111", "111123", "111222", "111321", "121122", "131121", "212112", "212211", "211122", "211221",
    "221121", "222111", "112122", "112221", "122121", "123111", "121131", "311112", "311211", "321111",
    "112131", "113121", "211131", "121221", "312111", "311121", "122211",
};

// The full-ASCII form of a byte (":" "$"-shift, ";" "%"-shift, "<" "/"-shift,
// "=" "+"-shift); "" for bytes of 128 and above.
std::string Code93Ascii(unsigned char c)
{
    if (c >= 128)
        return "";
    // These characters have patterns of their own. They must be taken out first, because the range
    // tests below test only an upper bound and would catch them too.
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' || c == ' ' || c == '$' ||
        c == '/' || c == '+' || c == '%')
        return std::string(1, static_cast<char>(c));
    if (c == 0)
        return ";U";
    if (c <= 26)
        return std::string(1, ':') + static_cast<char>('A' + c - 1);
    if (c <= 31)
        return std::string(1, ';') + static_cast<char>('A' + c - 27);
    // What remains here is '!' to ',' without the characters returned above, so '!' becomes "<A"
    // and ',' becomes "<L".
    if (c <= ',')
        return std::string(1, '<') + static_cast<char>('A' + c - '!');
    if (c == ':')
        return "<Z";
    if (c <= '?')
        return std::string(1, ';') + static_cast<char>('F' + c - ';');
    if (c == '@')
        return ";V";
    if (c <= '_')
        return std::string(1, ';') + static_cast<char>('K' + c - '[');
    if (c == '`')
        return ";W";
    if (c <= 'z')
        return std::string(1, '=') + static_cast<char>('A' + c - 'a');
    return std::string(1, ';') + static_cast<char>('P' + c - '{');
}

// c must be in kCode93Chars, since a failed search is not caught. This holds for text made of
// Code93Ascii parts and check characters.
int Code93Value(char c) { return static_cast<int>(std::strchr(kCode93Chars, c) - kCode93Chars); }

// Weights are counted from the right, starting at 1 and returning to 1 after maxWeight.
char Code93Check(const std::string& text, int maxWeight)
{
    int sum = 0;
    int weight = 1;
    for (size_t i = text.size(); i-- > 0;) {
        sum += Code93Value(text[i]) * weight;
        weight = weight == maxWeight ? 1 : weight + 1;
    }
    return kCode93Chars[sum % 47];
}

Elements Code93(const std::string& data)
{
    std::string text;
    for (char c : data) {
        const std::string part = Code93Ascii(static_cast<unsigned char>(c));
        if (part.empty())
            return {};
        text += part;
    }
    // The order matters, because the second check character also covers the first. For "A" the
    // first sum is 10, giving A; the second is 10 * 1 + 10 * 2 = 30, giving U.
    text += Code93Check(text, 20);
    text += Code93Check(text, 15);
    Elements e;
    e.reserve(13 + 6 * text.size());
    Push(e, {1, 1, 1, 1, 4, 1});
    for (char c : text)
        for (const char* p = kCode93[Code93Value(c)]; *p; ++p)
            e.push_back(static_cast<unsigned char>(*p - '0'));
    // The start pattern again plus one closing bar, so that the symbol ends with a bar.
    Push(e, {1, 1, 1, 1, 4, 1, 1});
    return e;
}

// ---------------------------------------------------------------- Code 128

Elements Code128(const std::string& text, bool fnc1, Code128Mode mode)
{
    // Choosing code sets and checking the bytes is left to WalkCode128; a result that is not valid
    // leaves the element list empty.
    const Code128Symbols symbols = WalkCode128(text, fnc1, mode);
    Elements e;
    if (symbols.valid)
        AppendCode128Runs(symbols, e);
    return e;
}

} // namespace

// data is changed in place on rows that compute a check character, and some of them append it.
// Such a row needs the bare data on every call, or a second check character is added to the first.
std::vector<unsigned char> EncodeSymbolElements(int row, int W, int N, int exp, std::string& data)
{
    switch (row) {
    case SYMB_2OF5:
        return Industrial2of5(data, W, N);
    case SYMB_2OF5_INTERLEAVED:
        return Interleaved2of5(data, W, N);
    case SYMB_2OF5_INTERLEAVED_CHECK:
        // Tested before the check digit is added, so refused data goes back unchanged.
        if (!AllDigits(data, data.size()))
            return {};
        data += Gs1CheckChar(data);
        return Interleaved2of5(data, W, N);
    case SYMB_EAN13:
    case SYMB_EAN13_CHECK:
        // The check digit replaces whatever stands after the 12th digit: both "590123412345" and
        // that number with a wrong 13th digit become 5901234123457. On the plain row the 13th
        // digit is drawn as given.
        if (row == SYMB_EAN13_CHECK && AllDigits(data, 12))
            data = data.substr(0, 12) + Gs1CheckChar(data.substr(0, 12));
        return AllDigits(data, 13) ? Ean13(data) : Elements{};
    case SYMB_EAN8:
    case SYMB_EAN8_CHECK:
        if (row == SYMB_EAN8_CHECK && AllDigits(data, 7))
            data = data.substr(0, 7) + Gs1CheckChar(data.substr(0, 7));
        return AllDigits(data, 8) ? TwoHalves(data, 4) : Elements{};
    case SYMB_UPC_B:
    case SYMB_UPC_A:
        if (row == SYMB_UPC_A && AllDigits(data, 11))
            data = data.substr(0, 11) + Gs1CheckChar(data.substr(0, 11));
        return AllDigits(data, 12) ? TwoHalves(data, 6) : Elements{};
    case SYMB_UPC_E:
        return AllDigits(data, 6) ? UpcE(data) : Elements{};
    case SYMB_CODE39:
    case SYMB_CODE39_CHECK:
    case SYMB_CODE39_DOLLAR:
    case SYMB_CODE39_DOLLAR_CHECK: {
        if (row == SYMB_CODE39_CHECK || row == SYMB_CODE39_DOLLAR_CHECK) {
            // Computed before the start and stop characters are added, as these do not count in
            // the sum.
            const char check = Code39Check(data);
            if (check == '\0')
                return {};
            data += check;
        }
        const bool dollar = row == SYMB_CODE39_DOLLAR || row == SYMB_CODE39_DOLLAR_CHECK;
        return Code39(data, dollar ? '$' : '*', W, N);
    }
    case SYMB_CODE32:
        return Code32(data, W, N);
    case SYMB_PZN:
        return Pzn(data, W, N);
    case SYMB_CODE128:
        // The conversion works on the argument passed on; data itself stays as it was.
        return Code128(velk::AnsiToOem(data), false, Code128Mode::Auto);
    case SYMB_EAN128:
        return Code128(velk::AnsiToOem(data), true, Code128Mode::Auto);
    case SYMB_CODE128_34:
        return Code128(velk::AnsiToOem(data), false, Code128Mode::SetAFirst10);
    case SYMB_SSCC:
        // What the printer receives: FNC1, "00", the 17 digits and their check.
        return Code128("00" + data + Gs1CheckChar(data), true, Code128Mode::Auto);
    case SYMB_EAN13_ADDON5:
    case SYMB_EAN13_ADDON2: {
        const int addOn = row == SYMB_EAN13_ADDON5 ? 5 : 2;
        if (!AllDigits(data, 13 + static_cast<size_t>(addOn)))
            return {};
        // The add-on ends where the rectangle's width (SymbolWidth) ends.
        const int modules = SymbolWidth(row, W, N, exp, data) / (exp < 1 ? 1 : exp);
        // The gap before the add-on is at most 9 modules, as readers expect;
        // what the width leaves beyond it lies white before the EAN-13 part
        // (a bar of no width and that space).
        const int room = modules - 95 - (addOn == 5 ? 47 : 20);
        // With 163 modules and an add-on of 5, room is 163 - 95 - 47 = 21, so the gap is 9 and 12
        // modules go in front. When the width leaves no room, the gap is still 1.
        const int gap = std::clamp(room, 1, 9);
        Elements e = EanWithAddOn(data, addOn, gap);
        // Two elements are inserted, not one, so that the bars after them stay at even indexes.
        if (room > gap)
            e.insert(e.begin(), {0, static_cast<unsigned char>(room - gap)});
        return e;
    }
    case SYMB_CODE93:
        return Code93(data);
    default: {
        // Rows without a case of their own arrive here; those that are not Codabar either give no
        // elements.
        char start, stop;
        if (!CodabarStartStop(row, start, stop))
            return {};
        if (row >= 36)
            data += CodabarMod11(data);
        return Codabar(data, start, stop, W, N);
    }
    }
}
