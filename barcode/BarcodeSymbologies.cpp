/*
 * Describes the linear symbologies by list row and answers from that table which rows a model
 * offers, what data a row accepts and how wide its symbol becomes. CheckSymbologyData runs the
 * length check and then the character check, and these show their own messages when the data
 * fails. SymbolWidth does not validate the data; it applies a formula for the row, or walks the
 * text for the Code 128 rows, and scales the result by exp.
 */
#include "barcode/BarcodeSymbologies.h"

#include "app/PrinterModels.h"
#include "barcode/Code128Walk.h"

#include "platform/CFormat.h"
#include "platform/CodePage.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

namespace {

// The position in this table is the row number, which the width formulas and the dialog rules use
// as literal numbers, so rows must not be moved. The row and the printer code part ways at the
// end: row 41 (SSCC) shares code 15 with EAN 128, and row 42 (CODE 93) has code 41.
constexpr SymbologyInfo kTable[kSymbologyCount] = {
    {"2/5", 0, 1, 99, CHARS_DIGITS},
    {"2/5 I", 1, 1, 99, CHARS_DIGITS},
    {"EAN 13", 2, 13, 13, CHARS_DIGITS},
    {"EAN 13 CheckDigit", 3, 12, 12, CHARS_DIGITS},
    {"EAN 8", 4, 8, 8, CHARS_DIGITS},
    {"EAN 8 CheckDigit", 5, 7, 7, CHARS_DIGITS},
    {"3/9", 6, 1, 99, CHARS_CODE39},
    {"CODABAR 2/7 A/A", 7, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 B/B", 8, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 C/C", 9, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 D/D", 10, 1, 99, CHARS_CODABAR},
    {"3/9 CheckDigit", 11, 1, 99, CHARS_CODE39},
    {"UPC-B", 12, 12, 12, CHARS_DIGITS},
    {"UPC-A", 13, 11, 11, CHARS_DIGITS},
    {"128", 14, 1, 99, CHARS_ANY},
    {"EAN 128", 15, 1, 99, CHARS_ANY},
    {"2/5 I CheckDigit", 16, 1, 99, CHARS_DIGITS},
    {"UPC-E", 17, 6, 6, CHARS_DIGITS},
    {"CODABAR 2/7 A/B", 18, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 A/C", 19, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 A/D", 20, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 B/A", 21, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 B/C", 22, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 B/D", 23, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 C/A", 24, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 C/B", 25, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 C/D", 26, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 D/A", 27, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 D/B", 28, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 D/C", 29, 1, 99, CHARS_CODABAR},
    {"3/9 $ sync", 30, 1, 99, CHARS_CODE39},
    {"3/9 $ sync CheckDigit", 31, 1, 99, CHARS_CODE39},
    {"EAN13 + ADDON 5", 32, 18, 18, CHARS_DIGITS},
    {"EAN13 + ADDON 2", 33, 15, 15, CHARS_DIGITS},
    {"CODE 32", 34, 8, 8, CHARS_CODE39},
    {"PZN", 35, 6, 6, CHARS_CODE39},
    {"CODABAR 2/7 A/A mod 11", 36, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 B/B mod 11", 37, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 C/C mod 11", 38, 1, 99, CHARS_CODABAR},
    {"CODABAR 2/7 D/D mod 11", 39, 1, 99, CHARS_CODABAR},
    {"128 - 34 DGT", 40, 34, 34, CHARS_ANY},
    {"SSCC", 15, 17, 17, CHARS_DIGITS},
    {"CODE 93", 41, 1, 99, CHARS_CODE39},
};

// One walk gives the bars of the screen symbol and this width.
int64_t Code128Modules(const std::string& s, bool withFnc1) { return WalkCode128(s, withFnc1).Modules(); }

// Just the upper end is bounded; a negative value is converted as it is.
int ClampToInt(int64_t v) { return v > INT_MAX ? INT_MAX : static_cast<int>(v); }

} // namespace

const SymbologyInfo* FindSymbology(int row) { return IsSymbologyRow(row) ? &kTable[row] : nullptr; }

int SymbologyPrinterCode(int row, int modelCode)
{
    if (!IsSymbologyRow(row))
        return -1;
    // This must come before the table lookup, which would give 34 for CODE 32.
    if (row == SYMB_CODE32 && velk::IsOldCommandSetModel(modelCode))
        return 15;
    return kTable[row].printerCode;
}

bool HasReadableDigitBand(int row)
{
    return row == SYMB_EAN13 || row == SYMB_EAN13_CHECK || row == SYMB_EAN13_ADDON5 || row == SYMB_EAN13_ADDON2;
}

int SymbologyListCount(int modelCode)
{
    const bool code93 = velk::IsNewProtocolModel(modelCode);
    // Dropping one from the count hides CODE 93 because it is the last row. A row added after it
    // would be hidden in its place.
    return code93 ? kSymbologyCount : kSymbologyCount - 1;
}

bool IsSymbologyOnModel(int row, int modelCode)
{
    if (!IsSymbologyRow(row) || row >= SymbologyListCount(modelCode))
        return false;
    return !(velk::IsOldCommandSetModel(modelCode) && row >= SYMB_CODE32 && row <= SYMB_CODE128_34);
}

bool IsInCharClass(char ch, BarcodeCharClass chars)
{
    // As a signed value, a byte of 128 or more is negative and is refused in every class, even
    // CHARS_ANY.
    const signed char c = static_cast<signed char>(ch);
    if (c < 0)
        return false;
    const bool digit = c >= '0' && c <= '9';
    switch (chars) {
    case CHARS_DIGITS:
        return digit;
    case CHARS_CODE39:
        return digit || (c >= 'A' && c <= 'Z') || c == ' ' || c == '$' || c == '%' || c == '*' || c == '+' ||
               c == '-' || c == '.' || c == '/';
    case CHARS_CODABAR:
        return digit || c == '$' || c == '*' || c == '+' || c == '-' || c == '.' || c == '/' || c == ':';
    case CHARS_ANY:
        return true;
    }
    return false;
}

bool CheckSymbologyLength(int row, const std::string& text)
{
    const SymbologyInfo* info = FindSymbology(row);
    // An unknown row fails without a message.
    if (!info)
        return false;
    const size_t n = text.size();
    if (n >= static_cast<size_t>(info->minLength) && n <= static_cast<size_t>(info->maxLength))
        return true;
    velk::MessageBoxText(velk::FormatC(velk::LoadString(IDS_BARCODE_BAD_LENGTH).c_str(), info->minLength),
                         velk::MB_ICONWARNING, IDS_BARCODE_BAD_LENGTH);
    return false;
}

bool CheckSymbologyCharacters(int row, const std::string& text, int first, int last)
{
    const SymbologyInfo* info = FindSymbology(row);
    if (!info)
        return false;
    // Positions count from 1 and include both ends; a first below 1 starts at 1, and a last beyond
    // the text stops at its end. The wide counter can step past a last of INT_MAX. An empty range
    // passes.
    for (long long pos = first < 1 ? 1 : first; pos <= last && pos <= static_cast<long long>(text.size()); ++pos) {
        if (!IsInCharClass(text[static_cast<size_t>(pos - 1)], info->chars)) {
            velk::MessageBoxId(IDS_BARCODE_BAD_CHARACTER, velk::MB_OK);
            return false;
        }
    }
    return true;
}

bool CheckSymbologyData(int row, const std::string& text)
{
    // The length comes first, so data that fails both checks brings up one message, not two.
    return CheckSymbologyLength(row, text) &&
           CheckSymbologyCharacters(row, text, 1, static_cast<int>(std::min<size_t>(text.size(), INT_MAX)));
}

int Code128ModuleCount(const std::string& oemText, bool withFnc1)
{
    return ClampToInt(Code128Modules(oemText, withFnc1));
}

int SymbolWidth(int row, int wide, int narrow, int exp, const std::string& data)
{
    // Refusing exp below 1 also keeps the divisions by exp below from dividing by zero.
    if (!IsSymbologyRow(row) || exp < 1)
        return 0;
    // The sums run in 64 bits so that long data or large widths do not overflow before the final
    // clamp.
    const int64_t W = wide, N = narrow;
    const int64_t n = static_cast<int64_t>(data.size());
    int64_t v = 0;
    switch (row) {
    case 0:
        v = 2 * n * (W + 4 * N) + 4 * W + 7 * N;
        break;
    case 1:
        // Digits are coded in pairs, so an odd count is charged for one more digit. With W = 3 and
        // N = 1, five digits give 45 + 9 + 9 = 63, the same as six.
        v = n * (2 * W + 3 * N) + W + 6 * N + (n % 2 == 1 ? 2 * W + 3 * N : 0);
        break;
    case 2:
    case 3:
        v = 97;
        break;
    case 4:
    case 5:
        v = 67;
        break;
    case 6:
    case 30:
        // A character takes 3W + 7N including its gap. The fixed part is the start and stop
        // characters less one gap; the check-digit rows below add one more full character.
        v = n * (3 * W + 7 * N) + 6 * W + 13 * N;
        break;
    case 11:
    case 31:
        v = n * (3 * W + 7 * N) + 9 * W + 20 * N;
        break;
    case 12:
    case 13:
        v = 95;
        break;
    case 14:
    case 15:
        // The walk expects OEM text, so the data is converted first; row 15 also counts the
        // leading FNC1.
        v = Code128Modules(velk::AnsiToOem(data), row == 15);
        break;
    case 16:
        // The check digit is in the fixed part, so here an even count needs the filler: four
        // digits plus check and filler take the width of six.
        v = n * (2 * W + 3 * N) + 3 * W + 9 * N + (n % 2 == 0 ? 2 * W + 3 * N : 0);
        break;
    case 17:
        v = 51;
        break;
    case 32:
        // The 21 is divided by exp because the total is multiplied by it at the end, which keeps
        // this part near 21 dots at any exp up to 21. The division drops remainders: exp 2 gives
        // (144 + 10) * 2 = 308.
        v = 144 + 21 / exp;
        break;
    case 33:
        v = 120 + 21 / exp;
        break;
    case 34:
        // This equals the 3/9 formula for six characters, whatever the length of the data.
        v = 24 * W + 55 * N;
        break;
    case 35:
        // This is the 3/9 formula with two characters more than the data holds.
        v = n * (3 * W + 7 * N) + 12 * W + 27 * N;
        break;
    case 40:
        v = 288;
        break;
    case 41:
        v = 156;
        break;
    case 42:
        v = 9 * n + 37;
        break;
    default: {
        // The Codabar rows: start, stop and their gap, plus each character.
        const bool mod11 = row >= 36 && row <= 39;
        // The mod 11 rows add 2W + 6N, the width of one more digit. With W = 3 and N = 1, "12:"
        // gives 39 + 12 + 12 + 14 = 77.
        v = mod11 ? 8 * W + 15 * N : 6 * W + 9 * N;
        for (char c : data) {
            if ((c >= '0' && c <= '9') || c == '-' || c == '$')
                v += 2 * W + 6 * N;
            else if (c == ':' || c == ',' || c == '/' || c == '.' || c == '+')
                v += 3 * W + 5 * N;
        }
        break;
    }
    }
    return ClampToInt(v * exp);
}
