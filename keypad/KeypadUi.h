// What the keypad commands show on the screen, behind a small interface, so
// that the commands stay free of widgets and tests answer them. The program
// installs the Qt implementation (keypad/ui/KeypadWindows.h,
// InstallQtKeypadUi). Without one every dialog is taken as cancelled.
#pragma once

#include <string>

class CKeypadSetupDlg;
class CKeypadListDlg;
class CKeypadLabelNameDlg;
class CKeypadLogoDlg;
class CKeypadDescriptionDlg;
class CPluTableDlg;
class CPluIngredientSelDlg;
class CPluMacroDlg;
class CPluIngredientsDlg;

class KeypadUi {
public:
    virtual ~KeypadUi() = default;
    // 525 "Setup", modal; true after OK (the dialog's OnOK has run).
    virtual bool RunSetup(CKeypadSetupDlg& dialog) = 0;
    // 524 "Ready labels list", modal (the dialog's initialisation has run).
    virtual void RunList(CKeypadListDlg& dialog) = 0;
    // 533 "Label name"; true for OK.
    virtual bool RunLabelName(CKeypadLabelNameDlg& dialog) = 0;
    // 527 "Logo": the button that closed it (CKeypadLogoDlg::Button).
    virtual int RunLogo(CKeypadLogoDlg& dialog) = 0;
    // 523 "Descriptions"; true for OK.
    virtual bool RunDescription(CKeypadDescriptionDlg& dialog) = 0;
    // 534 "PLU - PLU Table", modal (initialised).
    virtual void RunPluTable(CPluTableDlg& dialog) = 0;
    // 536 "PLU - Ingredients selection"; true for OK (its OnOK has run).
    virtual bool RunIngredientSelection(CPluIngredientSelDlg& dialog) = 0;
    // 535 "PLU - Macro" (initialised); true after OK (its OnOK has run).
    virtual bool RunPluMacro(CPluMacroDlg& dialog) = 0;
    // 537 "PLU - Ingredients", modal (initialised).
    virtual void RunPluIngredients(CPluIngredientsDlg& dialog) = 0;
    // The file-open dialog of Transmit > Database: "Database (*.txt)",
    // default extension "TXT", an existing file, starting in folder. False
    // when cancelled.
    virtual bool AskDatabaseFile(const std::string& folder, std::string& path) = 0;
    virtual void SetWaitCursor(bool on) = 0;
};

// The interface in force; installs another (nullptr: the default; not owned).
KeypadUi& GetKeypadUi();
void SetKeypadUi(KeypadUi* ui);
