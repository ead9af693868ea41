// What the printer port and the print commands show on the screen, behind a
// small interface, so that the core stays free of widgets and tests answer
// it: the Save dialog of a file channel and the three progress windows.
// The program installs the Qt implementation (port/ui/ProgressWindows.h);
// without one, the Save dialog accepts the proposed name and the windows are
// invisible (they keep their texts and are never stopped).
#pragma once

#include <memory>
#include <string>

// Control numbers of the progress windows.
enum ProgressControl : int {
    IDC_PROGRESS_STATUS = 138,    // printing: the count line; transfer: the status line
    IDC_PROGRESS_MESSAGE = 139,   // printing: the document name; transfer: the message
    IDC_PROGRESS_BAR = 244,
    IDC_PROGRESS_ICON = 1008,
    IDC_PROGRESS_STOP = 2,
};

// The printing window (dialog 136): no stop button.
class PrintProgressWindow {
public:
    virtual ~PrintProgressWindow() = default;
    virtual void SetItemText(int control, const std::string& text) = 0;
    virtual std::string ItemText(int control) const = 0;
    // Closes the window; the object may then be deleted.
    virtual void Destroy() = 0;
};

// The transfer window (dialog 540): message, progress bar, status line and
// a STOP button (also the Escape key) that sets the stop flag and hides it.
class TransferProgressWindow {
public:
    virtual ~TransferProgressWindow() = default;
    virtual void SetItemText(int control, const std::string& text) = 0;
    virtual std::string ItemText(int control) const = 0;
    virtual void SetRange(int low, int high) = 0;
    virtual void SetPos(int position) = 0;
    virtual bool Stopped() const = 0;
    virtual void ClearStop() = 0;
    virtual void Destroy() = 0;
};

// The data-receive window (dialog 532) of a read that waits until the data
// has arrived or STOP is pressed.
class DataReceiveWindow {
public:
    virtual ~DataReceiveWindow() = default;
    virtual bool Stopped() const = 0;
    virtual void ClearStop() = 0;
    virtual void Destroy() = 0;
};

class OutputUi {
public:
    virtual ~OutputUi() = default;
    // The Save dialog of a file channel: default extension "out", filter
    // "Output file (*.out)", overwrite prompt, existing folders only,
    // starting in folder with fileName proposed. False when cancelled.
    virtual bool AskOutputFile(const std::string& folder, const std::string& fileName, std::string& path) = 0;
    // Created, centred on the main window and shown.
    virtual std::unique_ptr<PrintProgressWindow> CreatePrintProgress() = 0;
    virtual std::unique_ptr<TransferProgressWindow> CreateTransferProgress() = 0;
    virtual std::unique_ptr<DataReceiveWindow> CreateDataReceive() = 0;
};

// The interface in force; installs another (nullptr: the invisible default;
// not owned).
OutputUi& GetOutputUi();
void SetOutputUi(OutputUi* ui);
