/*
 * Measures text in printer dots for a printer model and font. The model code is first reduced to a
 * font group, which selects a cell size and, for proportional fonts, a width table; resident fonts
 * use the tables here, additional fonts the entries passed in by the caller. Text is measured byte
 * by byte and must already be in the printer's character set, which CalcPrinterTextWidth sees to
 * before it measures with the program's current model. Other functions choose the face, character
 * set and nominal cell width for a preview.
 */
#include "label/PrinterFontMetrics.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace {

// Width tables of the proportional resident fonts: entry i is the width in
// dots of character code 32 + i of the printer's character set (32..167).
const int32_t kARIALWidths[136] = {
    10, 6, 13, 18, 16, 25, 21, 6, 9, 9, 13, 16, 6, 11, 6, 10, 16,
    11, 16, 16, 17, 16, 16, 16, 16, 16, 6, 6, 16, 17, 16, 17, 29, 21,
    19, 21, 20, 18, 17, 22, 19, 6, 15, 20, 17, 23, 19, 22, 18, 23, 21,
    19, 18, 19, 21, 29, 19, 20, 19, 9, 10, 9, 16, 19, 8, 16, 17, 16,
    17, 16, 12, 17, 16, 6, 9, 15, 6, 24, 16, 18, 17, 17, 11, 16, 11,
    16, 17, 25, 16, 17, 15, 11, 5, 11, 17, 18, 21, 16, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 12, 11, 8, 21, 21, 18, 26, 31, 18, 18, 18, 16,
    16, 17, 22, 19, 16, 17, 22, 17, 16, 16, 8, 18, 16, 16, 19, 22, 12
};
const int32_t kNEWCPWidths[136] = {
    16, 9, 15, 20, 21, 31, 30, 7, 12, 12, 16, 20, 10, 11, 9, 14, 21,
    17, 21, 20, 21, 20, 21, 20, 22, 22, 9, 9, 21, 21, 20, 19, 28, 32,
    29, 27, 30, 28, 27, 31, 32, 17, 25, 32, 27, 37, 31, 30, 28, 31, 31,
    23, 27, 32, 32, 38, 29, 30, 25, 11, 21, 11, 21, 21, 11, 23, 24, 20,
    25, 21, 18, 24, 26, 14, 15, 25, 14, 35, 26, 22, 24, 25, 20, 18, 17,
    26, 24, 33, 24, 24, 19, 12, 6, 11, 21, 22, 28, 26, 21, 23, 23, 23,
    23, 20, 21, 21, 21, 15, 15, 14, 32, 32, 28, 32, 39, 22, 22, 22, 26,
    26, 24, 30, 32, 21, 21, 30, 24, 22, 23, 14, 22, 26, 26, 31, 16, 15
};
const int32_t kCOMPACTWidths[136] = {
    8, 4, 8, 12, 9, 17, 13, 4, 6, 6, 7, 10, 4, 7, 4, 7, 10,
    7, 10, 10, 10, 10, 10, 10, 10, 10, 4, 4, 10, 11, 10, 10, 17, 13,
    12, 12, 12, 11, 10, 13, 12, 4, 10, 12, 10, 13, 12, 12, 13, 13, 13,
    11, 12, 12, 13, 17, 11, 12, 11, 6, 7, 6, 10, 11, 5, 10, 10, 9,
    10, 9, 8, 10, 10, 4, 6, 9, 4, 14, 10, 10, 10, 10, 8, 9, 7,
    10, 9, 15, 9, 11, 9, 8, 4, 8, 11, 10, 12, 10, 9, 10, 10, 10,
    10, 9, 9, 9, 9, 8, 7, 5, 13, 13, 11, 15, 17, 10, 10, 10, 10,
    10, 11, 13, 12, 10, 11, 15, 10, 10, 10, 5, 10, 10, 10, 12, 15, 7
};
const int32_t kCENTURYWidths[136] = {
    10, 6, 9, 15, 14, 20, 18, 4, 6, 7, 10, 14, 6, 9, 5, 11, 14,
    7, 14, 14, 14, 14, 13, 14, 14, 13, 5, 6, 14, 14, 14, 12, 21, 19,
    12, 18, 17, 12, 11, 20, 15, 4, 11, 15, 11, 23, 17, 20, 13, 20, 13,
    12, 12, 14, 19, 23, 17, 16, 11, 6, 16, 6, 15, 15, 7, 16, 16, 16,
    16, 16, 9, 16, 13, 6, 7, 13, 4, 22, 13, 16, 16, 16, 9, 10, 8,
    13, 15, 23, 14, 14, 13, 8, 4, 8, 14, 16, 18, 13, 16, 16, 16, 16,
    16, 16, 16, 16, 16, 10, 11, 7, 19, 19, 12, 28, 25, 16, 16, 16, 13,
    13, 14, 20, 14, 15, 15, 20, 13, 12, 16, 7, 16, 13, 13, 17, 16, 10
};
const int32_t kARIALRWidths[136] = {
    15, 8, 18, 24, 24, 36, 31, 8, 13, 13, 20, 24, 9, 14, 8, 13, 23,
    17, 24, 23, 25, 23, 24, 23, 23, 24, 8, 9, 23, 23, 23, 23, 42, 30,
    27, 29, 28, 25, 23, 31, 28, 8, 22, 28, 23, 31, 28, 31, 25, 33, 28,
    26, 28, 28, 28, 40, 26, 26, 28, 14, 12, 14, 22, 23, 10, 24, 25, 24,
    25, 24, 19, 25, 22, 8, 14, 22, 8, 35, 22, 25, 25, 25, 18, 21, 17,
    22, 22, 34, 22, 23, 23, 16, 7, 16, 24, 25, 29, 22, 24, 24, 24, 24,
    24, 23, 24, 24, 24, 15, 16, 10, 30, 30, 25, 37, 42, 25, 25, 25, 22,
    22, 23, 31, 28, 23, 27, 31, 24, 24, 24, 10, 25, 22, 22, 28, 25, 16
};
const int32_t kBOOKWidths[136] = {
    22, 12, 18, 28, 33, 48, 42, 8, 14, 14, 25, 27, 13, 16, 12, 25, 34,
    24, 33, 33, 34, 32, 33, 34, 32, 33, 12, 13, 29, 28, 29, 32, 48, 41,
    37, 39, 40, 39, 36, 41, 41, 19, 34, 42, 34, 48, 37, 41, 35, 41, 42,
    35, 39, 39, 41, 52, 44, 39, 36, 14, 25, 14, 28, 29, 16, 30, 32, 30,
    32, 29, 26, 33, 35, 18, 23, 35, 18, 52, 35, 31, 32, 32, 25, 28, 23,
    35, 35, 44, 35, 34, 30, 17, 8, 18, 29, 31, 39, 35, 29, 30, 30, 30,
    30, 30, 29, 29, 29, 23, 22, 18, 41, 41, 39, 45, 63, 31, 31, 31, 35,
    35, 34, 41, 39, 27, 35, 41, 34, 31, 30, 18, 31, 35, 35, 37, 31, 21
};

// Ties a width table to the height of its font. The table's address is the key, so a table may
// appear only once in the list.
struct ResidentTable {
    const int32_t* widths;
    int height;
};
// These heights equal the cell heights in kCells wherever a group uses the table; change both
// together.
const ResidentTable kResidentTables[] = {
    {kARIALWidths, 32}, {kNEWCPWidths, 45}, {kCOMPACTWidths, 19},
    {kCENTURYWidths, 31}, {kARIALRWidths, 49}, {kBOOKWidths, 63},
};

// The last column serves model codes outside 1..31, so a resident font has a cell for them too.
constexpr int kGroupCount = 5;   // first, second, third, fourth, none

// Relies on the enumerators running from 0 to 4 in the column order of kCells.
int GroupIndex(FontModelGroup group) { return static_cast<int>(group); }

struct Cell {
    int width;
    int height;
};

// Character cells of the resident fonts by group (first, second, third,
// fourth, code outside 1..31).
const Cell kCells[kResidentFontCount][kGroupCount] = {
    {{6, 8}, {6, 8}, {6, 8}, {6, 8}, {6, 8}},
    {{6, 6}, {6, 6}, {6, 6}, {6, 6}, {6, 6}},
    {{16, 24}, {16, 24}, {16, 24}, {29, 32}, {16, 24}},
    {{8, 13}, {8, 13}, {8, 13}, {8, 13}, {8, 13}},
    {{16, 24}, {32, 48}, {32, 48}, {32, 48}, {32, 48}},
    {{24, 24}, {39, 45}, {39, 45}, {39, 45}, {32, 48}},
    {{29, 32}, {29, 32}, {29, 32}, {44, 44}, {44, 44}},
    {{19, 19}, {17, 19}, {17, 19}, {17, 19}, {17, 19}},
    {{28, 31}, {28, 31}, {28, 31}, {28, 31}, {28, 31}},
    {{49, 49}, {49, 49}, {49, 49}, {49, 49}, {49, 49}},
    {{63, 63}, {63, 63}, {63, 63}, {63, 63}, {63, 63}},
};

// The width table of a proportional resident font in a group, or nullptr.
const int32_t* ResidentTableOf(FontModelGroup group, int font)
{
    // A nullptr result means the font is measured by its fixed cell in that group. The same font
    // number can differ between groups: kARIALWidths belongs to font 6 in the first three groups
    // but to font 2 in the fourth, where font 6 has a fixed cell of 44 by 44.
    switch (group) {
    case FontModelGroup::First:
        if (font == 6) return kARIALWidths;
        if (font == 7) return kCOMPACTWidths;
        return nullptr;
    case FontModelGroup::Second:
        if (font == 5) return kNEWCPWidths;
        if (font == 6) return kARIALWidths;
        if (font == 7) return kCOMPACTWidths;
        return nullptr;
    case FontModelGroup::Third:
    case FontModelGroup::Fourth:
        switch (font) {
        case 2: return group == FontModelGroup::Fourth ? kARIALWidths : nullptr;
        case 5: return kNEWCPWidths;
        case 6: return group == FontModelGroup::Third ? kARIALWidths : nullptr;
        case 7: return kCOMPACTWidths;
        case 8: return kCENTURYWidths;
        case 9: return kARIALRWidths;
        case 10: return kBOOKWidths;
        default: return nullptr;
        }
    case FontModelGroup::None:
        return nullptr;
    }
    return nullptr;
}

// Only in these groups are additional fonts measured character by character; elsewhere their cell
// width is multiplied by the length.
bool PerCharacterAddonGroup(FontModelGroup group)
{
    return group == FontModelGroup::Third || group == FontModelGroup::Fourth;
}

// Width of one character in an additional font: its entry width plus the
// spacing. A code below 32 has no entry and is counted as one cell.
int AddonCharWidth(const AddonFontEntry& entry, unsigned char code)
{
    // Code 65 reads widths[33]. Codes run up to 255, so the entry needs 224 widths.
    const int width = code >= 32 ? entry.widths[code - 32] : entry.cellWidth;
    return width + entry.spacing;
}

int AddonTextWidth(const AddonFontEntry& entry, const std::string& text)
{
    // Without this return an empty text would come out as minus one spacing.
    if (text.empty())
        return 0;
    int width = 0;
    for (unsigned char c : text)
        width += AddonCharWidth(entry, c);
    // Spacing counts only between characters: widths 10 and 12 with spacing 2 give 12 + 14 - 2 =
    // 24.
    return width - entry.spacing;
}

int ResidentTextWidth(const int32_t* table, const std::string& text, int cellWidth)
{
    if (text.empty())
        return 0;
    int width = 0;
    // Read as unsigned char so that codes above 127 don't turn negative and miss their table
    // entries.
    for (unsigned char c : text)
        width += ResidentCharWidth(table, c, cellWidth);
    // Takes 2 dots off the end once per text, not per character. "AB" in kARIALWidths gives 21 +
    // 19 - 2 = 38.
    return width - 2;
}

} // namespace

FontModelGroup FontModelGroupOf(int modelCode)
{
    switch (modelCode) {
    case 1: case 3:
        return FontModelGroup::First;
    case 2: case 4: case 8: case 9:
        return FontModelGroup::Second;
    case 19: case 21:
        return FontModelGroup::Third;
    default:
        // The fourth group takes whatever codes in 1..31 the cases above leave, such as 5 or 20; 0
        // and 32 belong to no group.
        return modelCode >= 1 && modelCode <= 31 ? FontModelGroup::Fourth : FontModelGroup::None;
    }
}

// The pointer leads into the caller's table and is good only as long as that table is. A font that
// isn't an additional one gives nullptr.
const AddonFontEntry* AddonFontOf(const AddonFontTable& addons, int font)
{
    return IsAddonFont(font) ? &addons[static_cast<size_t>(font - kFirstAddonFont)] : nullptr;
}

// For a resident font the model decides: font 2 is 16 dots wide on model 1 and 29 on model 5. A
// number that is neither resident nor additional gives 0.
int PrinterFontCellWidth(int modelCode, const AddonFontTable& addons, int font)
{
    if (IsResidentFont(font))
        return kCells[font][GroupIndex(FontModelGroupOf(modelCode))].width;
    const AddonFontEntry* entry = AddonFontOf(addons, font);
    return entry ? entry->cellWidth : 0;
}

// Follows the same lookup as PrinterFontCellWidth. Unlike the measuring functions, it still gives
// a resident font a size when the model code has no group.
int PrinterFontCellHeight(int modelCode, const AddonFontTable& addons, int font)
{
    if (IsResidentFont(font))
        return kCells[font][GroupIndex(FontModelGroupOf(modelCode))].height;
    const AddonFontEntry* entry = AddonFontOf(addons, font);
    return entry ? entry->cellHeight : 0;
}

bool IsProportionalPrinterFont(int modelCode, int font)
{
    const FontModelGroup group = FontModelGroupOf(modelCode);
    if (IsResidentFont(font))
        return ResidentTableOf(group, font) != nullptr;
    // Additional fonts count as proportional only up to number 22, the same limit
    // MeasurePrinterTextWidth uses.
    return PerCharacterAddonGroup(group) && font >= kFirstAddonFont && font <= 22;
}

// Fills at most one of the two pointers, depending on the kind of font. The addon pointer borrows
// from the caller's table, so addons must outlive the result.
CharWidthTable PrinterFontWidthTable(int modelCode, const AddonFontTable& addons, int font)
{
    const FontModelGroup group = FontModelGroupOf(modelCode);
    CharWidthTable table;
    if (IsResidentFont(font))
        table.resident = ResidentTableOf(group, font);
    else if (PerCharacterAddonGroup(group))
        if (const AddonFontEntry* entry = AddonFontOf(addons, font))
            table.addon = entry->widths.data();
    return table;
}

// Compares addresses, not contents; nullptr or the widths of an additional font give 0.
int ResidentWidthTableHeight(const int32_t* table)
{
    for (const ResidentTable& t : kResidentTables)
        if (t.widths == table)
            return t.height;
    return 0;
}

int ResidentCharWidth(const int32_t* table, unsigned char code, int cellWidth)
{
    // The tables end at code 167, entry 135. Other codes, and fonts without a table, take a whole
    // cell: code 200 in font 6 on model 19 counts 29 dots.
    if (!table || code < 32 || code > 167)
        return cellWidth;
    return table[code - 32];
}

// Proportional fonts are measured from mappedText and ignore length, while fixed fonts use length
// and ignore the text, so callers must supply both.
velk::Size MeasurePrinterText(int modelCode, const AddonFontTable& addons, int font, int length,
                              const std::string& mappedText)
{
    const FontModelGroup group = FontModelGroupOf(modelCode);
    if (group == FontModelGroup::None || !IsPrinterFont(font))
        return {0, 0};
    const int cellWidth = PrinterFontCellWidth(modelCode, addons, font);
    if (IsResidentFont(font)) {
        // "AB" in font 6 on model 1 gives 38 by 32. Without a table, control falls through to the
        // fixed cell below.
        if (const int32_t* table = ResidentTableOf(group, font))
            return {ResidentTextWidth(table, mappedText, cellWidth), ResidentWidthTableHeight(table)};
    } else if (PerCharacterAddonGroup(group)) {
        // The dereference relies on IsPrinterFont having let through only resident and additional
        // fonts.
        const AddonFontEntry& entry = *AddonFontOf(addons, font);
        return {AddonTextWidth(entry, mappedText), entry.cellHeight};
    }
    // A negative length gives width 0 but keeps the height. Four characters of font 3 on model 5
    // give 32 by 13.
    return {cellWidth * std::max(length, 0), PrinterFontCellHeight(modelCode, addons, font)};
}

// Gives the width alone, by the same rules as MeasurePrinterText except that an additional font
// above 22 is measured by cell width times length, not by its entry's widths.
int MeasurePrinterTextWidth(int modelCode, const AddonFontTable& addons, int font, int length,
                            const std::string& mappedText)
{
    const FontModelGroup group = FontModelGroupOf(modelCode);
    if (group == FontModelGroup::None || !IsPrinterFont(font))
        return 0;
    const int cellWidth = PrinterFontCellWidth(modelCode, addons, font);
    if (IsResidentFont(font)) {
        if (const int32_t* table = ResidentTableOf(group, font))
            return ResidentTextWidth(table, mappedText, cellWidth);
    } else if (PerCharacterAddonGroup(group) && font <= 22) {
        return AddonTextWidth(*AddonFontOf(addons, font), mappedText);
    }
    return cellWidth * std::max(length, 0);
}

std::string PrinterFontPreviewFace(int modelCode, const AddonFontTable& addons, int font, int orientation)
{
    // Additional fonts come first and take their own face name, without the suffix for odd
    // orientations added at the end.
    if (const AddonFontEntry* entry = AddonFontOf(addons, font))
        return entry->FaceName();
    if (!IsResidentFont(font))
        return "";
    const FontModelGroup group = FontModelGroupOf(modelCode);
    std::string face;
    switch (font) {
    case 0: face = "Velk STANDARD"; break;
    case 1: face = "Velk MICRO"; break;
    // Follows the width tables: font 2 uses kARIALWidths only in the fourth group.
    case 2: face = group == FontModelGroup::Fourth ? "Velk ARIAL" : "Velk OCR"; break;
    case 3: face = "Velk DRAFT"; break;
    case 4:
        switch (group) {
        case FontModelGroup::First: face = "Velk SWII"; break;
        case FontModelGroup::Second:
        case FontModelGroup::Third: face = "Velk MOTOR"; break;
        case FontModelGroup::Fourth:
            // The group alone isn't enough here: within the fourth group, codes 12 to 14, 18, 20
            // and 22 to 31 take the other face.
            face = (modelCode >= 5 && modelCode <= 7) || modelCode == 10 || modelCode == 11 ||
                           (modelCode >= 15 && modelCode <= 17)
                       ? "Velk OLAF"
                       : "Velk MOTOR";
            break;
        case FontModelGroup::None: face = "Velk OLAF"; break;
        }
        break;
    case 5:
        // A model without a group leaves the face empty for this font.
        if (group == FontModelGroup::First)
            face = "Velk NWT260";
        else if (group != FontModelGroup::None)
            face = "Velk NEWCP";
        break;
    case 6:
        face = group == FontModelGroup::Fourth || group == FontModelGroup::None ? "Velk TITLE" : "Velk ARIAL";
        break;
    case 7: face = "Velk COMPACT"; break;
    case 8: face = "Velk CENTURY"; break;
    // Returns at once, so fonts 9 and 10 keep the same face in every orientation.
    case 9: return "Velk ARIALR";
    case 10: return "Velk BOOK";
    }
    // The low bit picks out odd orientations such as 1 and 3. An empty face stays empty, so
    // callers never get a bare suffix.
    if (!face.empty() && (orientation & 1))
        face += "_R";
    return face;
}

bool IsOemPreviewPrinterFont(int modelCode, int font)
{
    // Covers codes 5 to 31 except 8 and 9. On those models fonts from 9 up, resident or
    // additional, give false; all other combinations give true.
    const bool unmappedModel = (modelCode >= 5 && modelCode <= 7) || (modelCode >= 10 && modelCode <= 31);
    return !(unmappedModel && font >= 9);
}

int NominalPreviewCellWidth(int modelCode, const AddonFontTable& addons, int font)
{
    // For fonts 2, 5, 6 and 8 these values equal the cell widths of the groups where the font is
    // proportional. Font 7 differs in the first group: 17 here against a cell of 19. Fonts 9, 10
    // and the additional ones go on to the cell width.
    if (IsProportionalPrinterFont(modelCode, font)) {
        switch (font) {
        case 2: case 6: return 29;
        case 5: return 39;
        case 7: return 17;
        case 8: return 28;
        default: break;
        }
    }
    return PrinterFontCellWidth(modelCode, addons, font);
}

std::string PrinterCodingToWindows(const std::string& printerText)
{
    std::string out = velk::OemToAnsi(printerText);
    // Overrides the general conversion for five codes; byte 158 becomes 0xDF whatever OemToAnsi
    // made of it. The original text is tested, because a converted byte could happen to equal one
    // of these codes. This needs a conversion that keeps one byte per character.
    for (size_t i = 0; i < printerText.size(); ++i) {
        switch (static_cast<unsigned char>(printerText[i])) {
        case 155: out[i] = static_cast<char>(0xA2); break;
        case 158: out[i] = static_cast<char>(0xDF); break;
        case 159: out[i] = static_cast<char>(0xA7); break;
        case 166: out[i] = static_cast<char>(0xF8); break;
        case 167: out[i] = static_cast<char>(0xB0); break;
        default: break;
        }
    }
    return out;
}

int AddonPreviewCharSet(int codePage)
{
    // The position in the array is the code page number, so the order must not change. Numbers
    // outside 0..8 get the same set as number 2.
    static const int sets[9] = {velk::EASTEUROPE_CHARSET, velk::RUSSIAN_CHARSET, velk::ANSI_CHARSET,
                                velk::GREEK_CHARSET,      velk::TURKISH_CHARSET, velk::HEBREW_CHARSET,
                                velk::ARABIC_CHARSET,     velk::BALTIC_CHARSET,  velk::VIETNAMESE_CHARSET};
    return codePage >= 0 && codePage <= 8 ? sets[codePage] : velk::ANSI_CHARSET;
}

int CalcPrinterTextWidth(CVel& object, int font, int length, const char* text)
{
    // A null text counts as empty, since a std::string can't be built from a null pointer. A fixed
    // font still gets its width from length.
    std::string mapped = text ? text : "";
    // The order matters, as each step works on the result of the one before; the special
    // characters are mapped last, and only for resident fonts.
    object.MapEuroSign(mapped);
    object.ConvertToOem(mapped);
    if (IsResidentFont(font))
        object.MapSpecialChars(mapped);
    return MeasurePrinterTextWidth(theApp.m_printer.Model, theApp.m_addonFonts, font, length, mapped);
}
