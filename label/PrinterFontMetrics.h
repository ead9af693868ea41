// Printer-font metrics: how large a text prints in one of the printer's own
// fonts, in printer dots, and which screen face imitates each font.
//
// Font numbers 0..10 are the printer's resident fonts; 11..122 are the
// additional fonts, font n being entry n - 11 of the application's
// additional-font table (AddonFontEntry). Every rule depends on the model
// code of the active printer profile, which falls into four groups:
//   first   1, 3
//   second  2, 4, 8, 9
//   third   19, 21
//   fourth  5, 6, 7, 10..18, 20, 22..31
// and a code outside 1..31 (no valid profile) has rules of its own.
//
// The functions here take the model code and the additional-font table as
// arguments, so that they can be used for any model; the CVel slots
// (GetFontCellWidth, CalcPrinterTextExtent...) call them with the active
// profile's model and theApp.m_addonFonts. A font number outside 0..122
// has no cell, no width table and measures 0.
//
// Texts are measured in the printer's character coding: the caller maps a
// Windows text first (euro sign, OEM conversion, special characters; see
// CText). Nothing here depends on the screen fonts.
#pragma once

#include "app/VelkApp.h"
#include "label/Vel.h"
#include "platform/Geometry.h"

#include <array>
#include <string>

enum class FontModelGroup { First, Second, Third, Fourth, None };

constexpr int kFirstAddonFont = 11;
constexpr int kLastPrinterFont = 122;
constexpr int kResidentFontCount = 11;

using AddonFontTable = std::array<AddonFontEntry, kAddonFontCount>;

// The group of a model code (None outside 1..31).
FontModelGroup FontModelGroupOf(int modelCode);

inline bool IsResidentFont(int font) { return font >= 0 && font < kResidentFontCount; }
inline bool IsAddonFont(int font) { return font >= kFirstAddonFont && font <= kLastPrinterFont; }
inline bool IsPrinterFont(int font) { return font >= 0 && font <= kLastPrinterFont; }

// The additional-font entry of a font number, nullptr for a resident font
// or a number outside 0..122.
const AddonFontEntry* AddonFontOf(const AddonFontTable& addons, int font);

// The character cell in dots: the resident fonts' cell table by group, the
// entry's cell for fonts 11..122 on every model; 0 for another number.
int PrinterFontCellWidth(int modelCode, const AddonFontTable& addons, int font);
int PrinterFontCellHeight(int modelCode, const AddonFontTable& addons, int font);

// The proportional resident fonts of the group, and fonts 11..22 on the
// third and fourth groups.
bool IsProportionalPrinterFont(int modelCode, int font);

// The width table of a proportional resident font of the group (136 widths
// of codes 32..167), or on the third and fourth groups the entry's widths of
// a font 11..122 (224 widths of codes 32..255); none otherwise.
CharWidthTable PrinterFontWidthTable(int modelCode, const AddonFontTable& addons, int font);

// The height of a resident width table (ARIAL 32, NEWCP 45, COMPACT 19,
// CENTURY 31, ARIALR 49, BOOK 63); 0 for a table that is not one of them.
int ResidentWidthTableHeight(const int32_t* table);

// Width in dots of one character (printer coding) in a resident width
// table. A code outside the table's 32..167 is counted as one cell of
// cellWidth, so that a frame never comes out narrower than the print.
int ResidentCharWidth(const int32_t* table, unsigned char code, int cellWidth);

// The extent of a text in printer coding, unmagnified and unturned:
//   proportional resident font: the table widths summed, minus 2, and the
//   table's height;
//   fonts 11..122 on the third and fourth groups: each character's entry
//   width plus the entry's spacing, summed, minus the spacing once, and the
//   cell height;
//   otherwise: cell width x length by the cell height.
// An empty text measures 0 wide. A model code outside 1..31 measures 0 x 0.
velk::Size MeasurePrinterText(int modelCode, const AddonFontTable& addons, int font, int length,
                              const std::string& mappedText);

// The width alone as the barcode objects measure their readable text: the
// same rules, except that on the third and fourth groups only fonts 11..22
// are measured with the entry's widths and fonts 23..122 by their cell.
int MeasurePrinterTextWidth(int modelCode, const AddonFontTable& addons, int font, int length,
                            const std::string& mappedText);

// The screen face that imitates a printer font: a resident font's face by
// group, with "_R" appended for orientations 1 and 3 (the quarter-turned
// face), except for fonts 9 and 10; the entry's face name for fonts
// 11..122 (never "_R"); "" for another number.
std::string PrinterFontPreviewFace(int modelCode, const AddonFontTable& addons, int font, int orientation);

// Whether the preview face of a font uses the printer's character coding:
// false for fonts 9 and above on model codes 5..7 and 10..31, else true.
bool IsOemPreviewPrinterFont(int modelCode, int font);

// The nominal cell width by which the quarter-turned preview places the
// characters of a proportional resident font (29 for fonts 2 and 6, 39 for
// 5, 17 for 7, 28 for 8); the cell width for any other font.
int NominalPreviewCellWidth(int modelCode, const AddonFontTable& addons, int font);

// The Windows character set of an additional font's preview by its code
// page: 0 EASTEUROPE, 1 RUSSIAN, 2 ANSI, 3 GREEK, 4 TURKISH, 5 HEBREW,
// 6 ARABIC, 7 BALTIC, 8 VIETNAMESE; ANSI for any other code page.
int AddonPreviewCharSet(int codePage);

// The scalable face the preview of a resident font falls back to when its
// screen face is missing (from fonts-dejavu-core).
constexpr const char* kFallbackPreviewFace = "DejaVu Sans Mono";

// A text in the printer's coding back in Windows-1252: the five moved codes
// (155 cent, 158 sharp s, 159 section sign, 166 o slash, 167 degree sign)
// and code page 850 for the rest ("?" where Windows-1252 lacks a
// character). The preview uses it to show a printer-coded text in a face of
// another coding.
std::string PrinterCodingToWindows(const std::string& printerText);

// The width of a text in a printer font as CalcPrinterTextWidth gives it,
// the text first mapped with the object's own character-mapping operations
// (MapEuroSign, ConvertToOem and, for fonts 0..10, MapSpecialChars); for the
// active profile's model. Used by the barcode objects for their readable
// texts.
int CalcPrinterTextWidth(CVel& object, int font, int length, const char* text);
