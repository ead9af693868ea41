// The keypad Setup dialog (template 525) and the "Ready labels list" dialog
// (template 524) that lists and erases the records of a sequence file, as
// data and rules without widgets (the Qt dialogs are in keypad/ui).
#pragma once

#include <string>
#include <vector>

// Controls of dialog 525.
enum KeypadSetupControl : int {
    IDC_KEYPAD_LX1 = 362,
    IDC_KEYPAD_LX2 = 363,
    IDC_KEYPAD_FILE = 203,
    IDC_KEYPAD_BROWSE = 204,
    IDC_KEYPAD_PORT = 150,
    IDC_KEYPAD_SPEED = 129,
    IDC_KEYPAD_PARITY = 130,
};
// Controls of dialog 524.
enum KeypadListControl : int {
    IDC_KEYPAD_LIST_FILE = 203,
    IDC_KEYPAD_LIST_NAMES = 192,
    IDC_KEYPAD_LIST_DELETE = 188,
};

class CKeypadSetupDlg {
public:
    static const std::vector<std::string>& PortItems();     // "COM1:" .. "COM8:", "USB:"
    static const std::vector<std::string>& SpeedItems();    // "1200" .. "57600"
    static const std::vector<std::string>& ParityItems();   // "N,8,1", "E,7,1", "O,7,1"

    std::string m_strPort;      // drop list 150 (the item's text)
    int m_nSpeed = 3;           // drop list 129
    int m_nParity = 0;          // drop list 130
    std::string m_strFile;      // edit 203
    int m_nModel = 0;           // radios 362 / 363

    // Reads the stored values.
    void OnInitDialog();
    // The port item whose text equals the stored port (-1 when none).
    int PortIndex() const;
    // Browse: the file the file-open dialog starts with ("FileGenerale",
    // default "default.kpd") and its folder ("DirKeypad").
    std::string BrowseInitialFile() const;
    std::string BrowseFolder() const;
    static constexpr const char* kBrowseFilter = "Output file (*.kpd) | *.kpd||";
    // OK: the values and the file set are written and the ".kpd" file is
    // created empty. portIndex is the selected port item (-1 keeps
    // m_strPort).
    void OnOK(int portIndex);
};

class CKeypadListDlg {
public:
    std::string m_strFile;                 // edit 203 (read-only)
    std::vector<std::string> m_names;      // list 192
    bool m_bOpen = false;                  // the file could be opened

    // Creates the file when absent and lists its names; string 47 "(K)"
    // and an empty list when it cannot be opened.
    void OnInitDialog();
    // Delete (188) with the selected row (-1: none).
    void OnDelete(int selected);
    // Removes the record of the index from the file: through the temporary
    // file "._du" beside it, renamed over it.
    bool DeleteRecord(int index);
};

// Lists the sequence file of "Keypad"/key (default file name).
void ShowKeypadSequenceList(const std::string& key, const std::string& defaultFile);
