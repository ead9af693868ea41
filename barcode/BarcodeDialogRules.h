// The rules of the barcode, UCC/EAN-128 and GS1 DataBar property dialogs
// that need no window: which symbologies a model offers in the list, the
// counter dialog's enabled range, how the software counter dialog adapts to
// the symbology, the preview texts of the data-source dialogs, and the
// element list of the two GS1 dialogs (adding, selecting, updating and
// erasing elements, the type change and the checks on OK). The dialogs are
// in barcode/ui/.
#pragma once

#include "barcode/BarcodeCounterSettings.h"
#include "barcode/BarcodeSymbologies.h"
#include "barcode/Gs1AiRules.h"

#include <string>
#include <vector>

// Texts of the dialogs (string table; 57 and 100 in BarcodeSymbologies.h).
enum BarcodeDialogText : int {
    IDS_INVALID_DATA = 125,            // "Invalid data"
};

// ---------------------------------------------------------------- barcode dialog

// String 100 when the row may not be chosen on the model (rows 34..40 on
// models 1..4, 8 and 9), else 0.
int SymbologyChoiceRefusal(int row, int modelCode);

// Min. and Max. of the barcode counter dialog are editable except on models
// 1..4, 8, 9, 19 and 21.
bool BarcodeCounterRangeEditable(int modelCode);

// How the software counter dialog adapts to the symbology row: the forced
// combination and digits index (-1: left as they are) and the lists'
// enabled states; keep: the controls are left as they are.
struct SwCounterLayout {
    bool keep = false;
    int combination = -1;
    int digitsIndex = -1;
    bool combinationEnabled = false;
    bool digitsEnabled = false;
};
SwCounterLayout SwCounterLayoutOfRow(int row);

// The previews of the data-source dialogs.
std::string BarcodeCounterPreview(const PrinterCounterFields& counter);
std::string BarcodeSwCounterPreview(const BarcodeCounterDialogFields& fields);
// Printer-clock format 4 previews "%H:%M" while "RTC_Mode" is 0.
std::string BarcodePrinterClockPreview(int format, int rtcMode);

// True when a character of the text lies above code 160.
bool HasCharacterAbove160(const std::string& text);

// ---------------------------------------------------------------- GS1 element list

// The first field of a row's list text ("00", "310n", ...); "" outside.
std::string AiCodeText(int row);
// "%4s %s" of the code text and the value; "%04i %s" of the AI plus the
// decimals for AIs 3100..3939.
std::string AiElementEntryText(const AiElement& element, const std::string& value);
inline bool IsDecimalsAi(int ai) { return ai >= 3100 && ai <= 3939; }

// The settings of the selected element as the dialog's controls hold them.
struct AiElementFields {
    int kind = 0;
    int decimals = 0;
    int source = 0;
    int fieldNo = 0;
    std::string spec;
    std::string name;
    std::string value;
};

// The element list of the GS1 dialogs: records and their three texts in
// list order, and the selected entry.
class AiElementList {
public:
    std::vector<AiElement> elements;
    std::vector<std::string> values, specs, names;
    int selected = -1;

    std::vector<std::string> EntryTexts() const;
    // Adds an element of the AI list row (databarType -1 for UCC/EAN-128,
    // which has no type limit): the fields become kind 0 (2 for AI 00) with
    // an empty value and name; false, with the check's message, when the AI
    // is refused, and false without a message for no row.
    bool Add(int row, int databarType, AiElementFields& fields);
    // The fields of an element; a check-digit AI's value loses its last
    // character (none when empty).
    AiElementFields Select(int index);
    // Copies the fields into the selected element: a value that the AI
    // refuses as too long loses its last character (true: the edit takes
    // fields.value back); a value above code 160 shows string 57.
    bool Update(AiElementFields& fields);
    // Removes the selected element; the entry now at its place, or the last
    // one, is selected.
    void Erase();
    // Clears the list when a DataBar symbol leaves the free-length types
    // (5, or none of 0..4) for one of the types 0..4; true when cleared.
    bool TypeChange(int oldType, int newType);
    // The check of OK: 71 without elements or with an empty value, 125 for
    // a Limited symbol (type 4) whose value begins above "1", then 57 for a
    // character above code 160; 0 when taken.
    int OkRefusal(int databarType) const;
    // The data kind on OK: 2 when an element is variable, else 0.
    int DataKind() const;
    void Clear();
};
