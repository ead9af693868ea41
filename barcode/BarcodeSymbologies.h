// The symbologies of the linear barcode object (CBarCode): one row per
// entry of the properties dialog's symbology list, with the number the
// printer's barcode command takes, the allowed data lengths and the class of
// characters the data may hold; the two checks that the properties dialog
// and the print-time prompt apply to a data text; and the width of a symbol
// in dots.
#pragma once

#include <string>

// Classes of data characters. Characters are taken as signed bytes, so the
// bytes 128 to 255 belong to no class.
enum BarcodeCharClass : int {
    CHARS_DIGITS = 0,    // "0" to "9"
    CHARS_CODE39 = 1,    // space $ % * + - . / 0-9 A-Z
    CHARS_CODABAR = 2,   // $ * + - . / 0-9 :
    CHARS_ANY = 3,       // 0 to 127
};

struct SymbologyInfo {
    const char* listText;   // the text of the dialog's list
    int printerCode;        // the symbology number of the barcode command
    int minLength;          // data length in characters
    int maxLength;
    BarcodeCharClass chars;
};

// Rows of the table that the program treats apart.
enum BarcodeSymbologyRow : int {
    SYMB_2OF5 = 0,
    SYMB_2OF5_INTERLEAVED = 1,
    SYMB_EAN13 = 2,
    SYMB_EAN13_CHECK = 3,
    SYMB_EAN8 = 4,
    SYMB_EAN8_CHECK = 5,
    SYMB_CODE39 = 6,
    SYMB_CODE39_CHECK = 11,
    SYMB_UPC_B = 12,
    SYMB_UPC_A = 13,
    SYMB_CODE128 = 14,
    SYMB_EAN128 = 15,
    SYMB_2OF5_INTERLEAVED_CHECK = 16,
    SYMB_UPC_E = 17,
    SYMB_CODE39_DOLLAR = 30,
    SYMB_CODE39_DOLLAR_CHECK = 31,
    SYMB_EAN13_ADDON5 = 32,
    SYMB_EAN13_ADDON2 = 33,
    SYMB_CODE32 = 34,
    SYMB_PZN = 35,
    SYMB_CODE128_34 = 40,
    SYMB_SSCC = 41,
    SYMB_CODE93 = 42,
};

constexpr int kSymbologyCount = 43;

// Row index of the table; nullptr outside 0..42.
const SymbologyInfo* FindSymbology(int row);
inline bool IsSymbologyRow(int row) { return row >= 0 && row < kSymbologyCount; }

// The number written into the barcode command for a row on a printer
// model: the row's printer code, except "CODE 32" (row 34), which the
// models 1 to 4, 8 and 9 know as 15. -1 outside the table.
int SymbologyPrinterCode(int row, int modelCode);

// Rows 0 to 41 are offered on every model, "CODE 93" (row 42) only on the
// models 12 to 14 and 18 to 31.
int SymbologyListCount(int modelCode);
// The models 1 to 4, 8 and 9 print none of the rows 34 to 40.
bool IsSymbologyOnModel(int row, int modelCode);

bool IsInCharClass(char c, BarcodeCharClass chars);

// Length check: the length of the text lies within the row's limits.
// Otherwise text 63 is shown with a warning icon, filled with the row's
// minimum length, and the check fails.
bool CheckSymbologyLength(int row, const std::string& text);
// Character check over the 1-based positions first to last of the text:
// every character belongs to the row's class. Otherwise text 57 is shown in
// a plain message box and the check fails.
bool CheckSymbologyCharacters(int row, const std::string& text, int first, int last);
// Both checks over the whole text, the length first.
bool CheckSymbologyData(int row, const std::string& text);

// The modules of a Code 128 symbol of the text (already in the OEM code
// page), with the leading FNC1 of "EAN 128" when withFnc1 is set: start,
// the data symbols with their code changes and shifts, check and stop.
int Code128ModuleCount(const std::string& oemText, bool withFnc1);

// The width in dots of a symbol of the row along its bars' direction, for
// the wide and narrow element widths, the magnification and the data text
// (the ANSI text; rows 14 and 15 convert it to the OEM page themselves).
// 0 for a row outside the table or a magnification below 1.
int SymbolWidth(int row, int wide, int narrow, int exp, const std::string& data);

// The EAN-13 rows (2, 3, 32, 33), whose first readable digit stands apart
// beside the bars.
bool HasReadableDigitBand(int row);

// Texts of the barcode object.
enum BarcodeText : int {
    IDS_BARCODE_BAD_CHARACTER = 57,     // "Invalid character in DATA field"
    IDS_BARCODE_BAD_LENGTH = 63,        // "Invalid characters number !\nPlease enter %i digits."
    IDS_BARCODE_NOT_ON_MODEL = 100,     // "Code not available with the selected printer model."
    IDS_WEEKDAY_SUNDAY = 200,           // 200 + weekday (0 = Sunday)
    IDS_MONTH_JANUARY = 207,            // 207 + month (0 = January)
};
