// The data and rules of the keypad dialogs, without widgets: the Qt dialogs
// (keypad/ui) show and change these, and tests drive them directly.
//   533 "Label name"     CKeypadLabelNameDlg
//   527 "Logo"           CKeypadLogoDlg
//   523 "Descriptions"   CKeypadDescriptionDlg
// (525, 524, 534 and 536 are in KeypadSetup.h and PluTable.h.)
#pragma once

#include <string>

// Texts of the keypad commands (string table).
enum KeypadText : int {
    IDS_KEYPAD_FIELD_DESCRIPTION = 22,    // "Field description (Max.16 char.)"
    IDS_KEYPAD_OPEN_ERROR = 47,           // "Error opening output file"
    IDS_KEYPAD_PRODUCT_NAME_MISSING = 74, // "Product name missing"
    IDS_KEYPAD_EXTRACTION_MISSING = 75,   // "Data extraction is missing."
    IDS_KEYPAD_MAX_20_INGREDIENTS = 76,   // "Max. 20 allowed ingredients "
    IDS_KEYPAD_INPUT_INDEXES = 112,       // "Input fields indexes\nseparated by comma"
    IDS_KEYPAD_RECORD_INDEXES = 113,      // "Input record starting index\nand fields indexes\nseparated by comma"
    IDS_KEYPAD_NO_SOFTWARE_COUNTER = 135, // "KEYPAD - Software counter not allowed."
    IDS_KEYPAD_PLU_DOES_NOT_FIT = 31001,  // a value too long or too large for the product record
    IDS_KEYPAD_PLU_NOT_READ = 31002,      // the PLU file could not be read: no change
    IDS_KEYPAD_INGREDIENTS_NOT_READ = 31006, // the ingredient list could not be read: no change
};

// String 47 with the letter of the place: "Error opening output file(K)".
void ShowKeypadOpenError(char place);

// Template 533 "Label name".
class CKeypadLabelNameDlg {
public:
    static constexpr int kMaxName = 16;
    std::string m_strName;                 // edit 102
    bool m_bPrinterMemoryMode = false;     // check box 401
};

// Template 527 "Logo".
class CKeypadLogoDlg {
public:
    static constexpr int kMaxName = 16;
    // The buttons: 1 "Variable" (OK), 2 "Fixed" (Cancel), 3 "Fixed in memory".
    enum Button : int { VARIABLE = 1, FIXED = 2, FIXED_IN_MEMORY = 3 };
    std::string m_strName;                 // edit 102
    bool m_bInMemory = false;              // set by "Fixed in memory"
};

// `KeypadInputType`: the "Type:" list of dialog 523.
enum KeypadInputType : int {
    KEYPAD_INPUT_NONE = -1,
    KEYPAD_INPUT_NUMERIC = 0,
    KEYPAD_INPUT_ALPHANUMERIC = 1,
    KEYPAD_INPUT_NUMERIC_DEFAULT = 2,
    KEYPAD_INPUT_ALPHANUMERIC_DEFAULT = 3,
    KEYPAD_INPUT_DB_INDEX = 4,
    KEYPAD_INPUT_DB_SCROLL = 5,
};
extern const char* const kKeypadInputTypeItems[6];

// Template 523 "Descriptions".
class CKeypadDescriptionDlg {
public:
    static constexpr int kMaxDescription = 16;
    static constexpr int kMaxDefault = 40;
    static constexpr int kMinTracks = 1;
    static constexpr int kMaxTracks = 50;

    CKeypadDescriptionDlg();

    std::string m_strDescription;          // edit 102
    int m_nType = KEYPAD_INPUT_NONE;       // drop list 199
    std::string m_strCaption;              // static 201
    int m_nTracks = 1;                     // edit 104
    std::string m_strDefault;              // edit 105

    // The state of the controls that the type sets.
    std::string m_strDefaultCaption;       // static 378
    bool m_bDefaultEnabled = false;        // edit 105
    bool m_bTracksEnabled = true;          // edit 104

    // A type was chosen in list 199.
    void OnTypeChanged(int type);
    // OK closes only with a description, and for types 4 and 5 a default.
    bool CanClose() const;
};
