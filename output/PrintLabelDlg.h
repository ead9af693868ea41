// The Print dialog (template 126 "Print"): the number of copies and a tree
// of the numbered printer profiles. This is the dialog's data and
// behaviour, without widgets; the Qt dialog (output/ui/PrintDialogs.h) shows
// it, and tests drive it directly.
//
// Choosing a printer in the tree makes that profile the active one at once:
// it is written to "Config"/"PrinterAttiva", loaded into the active printer
// parameter set and saved as "Printer". The caller has saved the set before
// as "Printer_tmp" and puts it back when the dialog is cancelled.
#pragma once

#include <string>
#include <vector>

// Controls of dialog 126.
enum PrintDialogControl : int {
    IDC_PRINT_COPIES = 102,
    IDC_PRINT_PRINTER_TREE = 324,
    IDC_PRINT_OUTPUT_PRINTER = 352,
};

// One entry of a printer tree: numbered profile n ("Printer_%02i").
struct PrinterTreeItem {
    std::string text;         // "Label", default "....."
    int lParam = 0;           // "lParam", default 0
    int image = 0;            // 2 when lParam is not 0, else 0
    int selectedImage = 1;    // 3 when lParam is not 0, else 1
};

// The entries of the tree, profiles 1 to "Config"/"TreeNodes" in order.
std::vector<PrinterTreeItem> ReadPrinterTree();

// The output printer text of the active profile: "NomeStampante", CR LF, "Port".
std::string ActivePrinterText();

class CPrintLabelDlg {
public:
    static constexpr int kMinCopies = 1;
    static constexpr int kMaxCopies = 999999;

    int m_nCopies = 1;                // edit 102
    bool m_bNoQuantity = false;       // the label asks for no number of copies
    std::string m_strOutputPrinter;   // static text 352

    // The copies edit is disabled when the label asks for no quantity.
    bool CopiesEnabled() const { return !m_bNoQuantity; }

    // Taking the text of edit 102 as an integer from 1 to 999999. False,
    // leaving m_nCopies alone, after "Please enter an integer." or "Please
    // enter an integer between 1 and 999999." (the framework's texts).
    bool TakeCopies(const std::string& text);

    std::vector<PrinterTreeItem> FillPrinterTree() const { return ReadPrinterTree(); }

    // The entry at 1-based position n of the tree was selected.
    void OnPrinterSelChanged(int position);

    // Reads profile n into the active printer parameter set, with the
    // defaults of numbered profiles.
    static void LoadPrinterProfile(int n);
};
