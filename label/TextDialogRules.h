// The rules of the printer-font text's properties dialog and its kind
// dialogs that need no window: the font list by model code, the dialog's
// preview faces and cell heights, the data field's character set, the
// values the dialog exchanges with a CText, the checks on OK, the kind
// dialogs' descriptions and checks, and the field names of a text
// database. The dialogs themselves are in label/ui/TextDlg.h and
// label/ui/TextKindDialogs.h.
#pragma once

#include "label/CounterFields.h"
#include "label/FieldChecks.h"
#include "label/PrinterFontMetrics.h"
#include "platform/Geometry.h"

#include <optional>
#include <string>
#include <vector>

class CText;

// Texts of the dialogs (string table).
enum TextDialogText : int {
    IDS_PREVIEW_SAMPLE = 27,        // "123 Sample"
    IDS_UNABLE_TO_OPEN_FILE = 32,   // "Unable to open File"
    IDS_TITLE_CHARACTERS = 56,      // "Invalid characters !\n\nCharacters allowed with TITLE font :..."
    IDS_NUMERIC_VALUE = 58,         // "Please enter a numeric value"
    IDS_FROM_KEYBOARD = 67,         // "from keyboard"
    IDS_FROM_FILE = 68,             // "from file"
    IDS_FROM_SERIAL = 69,           // "from serial port"
    IDS_FROM_COMBINATION = 70,      // "combination of other fields"
    IDS_INSERT_DATA = 71,           // "Insert data"
};

// ---------------------------------------------------------------- fonts

// The names of the font list (list index = font number) for a model code:
// "STANDARD", "MICRO", "BIG", "DRAFT", then by model fonts 4..7, on codes
// 19, 21 and the TITLE models fonts 8..10 and the 112 additional fonts'
// names in entry order ("***" for an empty slot). Nothing more for a code
// outside 1..31.
std::vector<std::string> TextDialogFontNames(int modelCode, const AddonFontTable& addons);

// The preview face and cell height (dots) of a font for the dialog's
// preview: its own tables by model group, the entry's face and cell height
// for fonts 11..122; "" and 0 for a number outside 0..122.
std::string TextDialogPreviewFace(int modelCode, const AddonFontTable& addons, int font);
int TextDialogCellHeight(int modelCode, const AddonFontTable& addons, int font);

// The Windows character set of the data field after a font was chosen: an
// additional font's codePage 0..8 selects one (EASTEUROPE, RUSSIAN, ANSI,
// GREEK, TURKISH, HEBREW, ARABIC, BALTIC, VIETNAMESE); a resident font or
// another code page keeps the current one.
int TextDialogDataCharSet(const AddonFontTable& addons, int font, int currentCharSet);

// ---------------------------------------------------------------- values

// The dialog's copies of every kind setting of the object.
struct TextKindSettings {
    PrinterCounterFields counter;
    int swCombination = 0;
    std::string swStart;
    std::string swIncrement;
    int swRepeat = 0;
    int swDirection = 0;
    int swDigits = 0;
    std::string swLetters;
    int swLetterRepeat = 0;
    int swLetterDirection = 0;
    int printerClockFormat = 0;
    int pcClockFormat = 0;
    int dataSource = 0;
    int specialFormat = 0;
    int expiryDays = 0;
    int euroDirection = 0;

    friend bool operator==(const TextKindSettings&, const TextKindSettings&) = default;
};
TextKindSettings KindSettingsOf(const CText& text);
void ApplyKindSettings(CText& text, const TextKindSettings& settings);

// What the dialog shows and takes: positions in millimetres, list indexes
// (-1: nothing chosen), the data text as bytes.
struct TextDialogValues {
    std::string data;
    int font = -1;
    int baseIndex = -1;
    int heightIndex = -1;
    float x = 0;
    float y = 0;
    std::string source;
    int fieldNumber = 0;
    int orientation = -1;
    int inverse = 0;
    int kind = 0;
    std::string name;
    int notPrintable = 0;
    float maxX = 0;
    float minY = 0;
    float maxY = 0;
    int variable = 0;
    TextKindSettings kinds;
};

// The values of a text for its dialog (label: the label rectangle moved up
// by the offset, offset in dots); on a TITLE model a font-6 text shows its
// magnifications halved.
TextDialogValues TextDialogValuesOf(const CText& text, const velk::Rect& label, int offset, float dotsPerMmX,
                                    float dotsPerMmY, int modelCode);
// Takes the confirmed values back and sizes the frame (a EURO text by its
// converted amount). A list with nothing chosen (-1) keeps the object's
// font, orientation or magnification; a magnification is held within what
// the record of the font allows (1..9, 1..18 for font 6).
void ApplyTextDialogValues(CText& text, const TextDialogValues& values, const velk::Rect& label, float dotsPerMmX,
                           float dotsPerMmY, int modelCode);

// ---------------------------------------------------------------- kinds

// What choosing a kind 0..8 does to the dialog: the data field editable,
// the variable flag.
struct TextKindRule {
    bool editable = false;
    int variable = 0;
};
TextKindRule TextKindRuleOf(int kind);

// The check of OK after the values were read: an empty data text (string
// 71), then on a TITLE model with font 6 a character the TITLE font lacks
// (string 56); 0 when the text is taken.
int TextDialogDataRefusal(const std::string& data, int modelCode, int font);

// The software counter's description (as the object shows it).
std::string SoftwareCounterDescription(const TextKindSettings& k);

// The text a variable source gives for the Text dialog's source: "from
// keyboard", "from file", "combination of other fields", "from serial
// port"; for the sources 1..3 a non-empty source data instead.
std::string VariableSourceDescription(int source, const std::string& sourceData);

// The printer counter dialog's check of one of its values (start,
// increment, maximum, minimum): at most 16 characters, not empty, digits
// 0..9 only (string 58).
std::optional<velk::Refusal> CheckPrinterCounterValue(const std::string& value);
constexpr int kCounterValueMaxChars = 16;
// Min. and Max. are editable on every model but 3, 4, 8, 9, 19 and 21,
// which leave them out of the counter command.
bool CounterRangeEditable(int modelCode);

// ---------------------------------------------------------------- text database

// The field names of a tab-separated text database: the first line (at
// most 1534 bytes are read, a CR before the LF is no part of it), cut at
// each TAB. Empty names stay entries, so that entry i is column i + 1 of
// every record. False when the file cannot be opened.
constexpr size_t kFieldNameLineMax = 1534;
bool ReadDatabaseFieldNames(const std::string& path, std::vector<std::string>& names);
