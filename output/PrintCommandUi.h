// What the print commands of a label show on the screen, behind a small
// interface, so that the print frame stays free of widgets and tests answer
// it: the Print dialog, the printer chooser of a download, the wait cursor
// and the repaint of the main window. (The progress window comes from the
// output interface, port/OutputUi.h.)
//
// The program installs the Qt implementation (output/ui/PrintDialogs.h, with
// InstallQtPrintCommandUi). Without one, both dialogs are taken as confirmed
// with what they were given, and the rest does nothing.
#pragma once

#include <string>

class CPrintLabelDlg;

class PrintCommandUi {
public:
    virtual ~PrintCommandUi() = default;
    // Dialog 126 "Print", modal; true for OK (the dialog then holds the copies).
    virtual bool RunPrintDialog(CPrintLabelDlg& dialog) = 0;
    // Dialog 551 "Data transmission", modal, showing printerText under its
    // tree; true for OK.
    virtual bool RunPrinterPick(const std::string& printerText) = 0;
    virtual void SetWaitCursor(bool on) = 0;
    // The main window drawn again at once (before the port opens).
    virtual void RedrawMainWindow() = 0;
    // The main window brought up to date after the progress window closed.
    virtual void UpdateMainWindow() = 0;
};

// The interface in force; installs another (nullptr: the default; not owned).
PrintCommandUi& GetPrintCommandUi();
void SetPrintCommandUi(PrintCommandUi* ui);
