// The PLU macro (template 535 "PLU - Macro") and the ingredient list
// (template 537 "PLU - Ingredients"), as data and rules without widgets.
//
// Macro file, six lines ended by CR LF: "?59&2,<ID position>,<ID length>,
// <end by>,<record length or terminator>", "$!", then the four values again
// one per line, which the dialog reads back. Ingredient list: one
// description per line; the zero-based line number is the ingredient's
// number in the PLU records.
#pragma once

#include <string>
#include <vector>

// Controls of dialog 535.
enum PluMacroControl : int {
    IDC_MACRO_ID_POSITION = 221,
    IDC_MACRO_ID_LENGTH = 222,
    IDC_MACRO_END_BY = 223,
    IDC_MACRO_RECORD = 224,
    IDC_MACRO_FILE = 203,
};

class CPluMacroDlg {
public:
    int m_nIdLength = 1;            // edit 222
    int m_nRecordLength = 1;        // edit 224: record length or terminator
    int m_nIdPosition = 0;          // edit 221
    std::string m_strFile;          // edit 203 (read-only)
    int m_nEndBy = 0;               // drop list 223: 0 "Length", 1 "Termination"

    static const std::vector<std::string>& EndByItems();
    // Creates the file when absent (string 47 "(L)" when it cannot be
    // opened: the starting values stay) and reads the values back.
    void OnInitDialog();
    // OK after the fields have been read: the file written anew. False
    // (after string 47 "(L)") when it could not be written.
    bool OnOK();
};

// Controls of dialog 537.
enum PluIngredientsControl : int {
    IDC_INGREDIENT_DESCRIPTION = 209,
    IDC_INGREDIENT_LIST = 217,
    IDC_INGREDIENT_FILE = 203,
    IDC_INGREDIENT_ADD = 192,
    IDC_INGREDIENT_DELETE = 191,
    IDC_INGREDIENT_REPLACE = 193,
};

class CPluIngredientsDlg {
public:
    std::string m_strDescription;          // edit 209
    std::string m_strFile;                 // edit 203 (read-only)
    std::vector<std::string> m_list;       // list 217
    bool m_bRead = false;                  // the file could be read

    // The list from the file (created when absent; string 47 "(N)" and an
    // empty list when it cannot be opened).
    void OnInitDialog();
    // Add (192): the entry that was appended, or -1 when nothing was.
    int OnAdd();
    // Replace (193) of the selected entry (-1: none); true when replaced.
    bool OnReplace(int selected);
    // Delete (191) of the selected entry; true when deleted.
    bool OnDelete(int selected);
    bool SaveFile();

private:
    // A list that was never read would overwrite the file: refused.
    bool RefuseUnread() const;
};
