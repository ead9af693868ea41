// What the automation commands need of the windows: the document
// framework's opening and closing, the end of the message loop and the
// label preview. The program installs the Qt host (automation/ui/); without
// one these commands say that they are not available and answer FALSE.
#pragma once

#include <string>

class CVelkDoc;

class AutomationHost {
public:
    virtual ~AutomationHost() = default;
    // Closes every open document through its own close, without offering
    // to save.
    virtual void CloseAllDocuments() = 0;
    // Opens the file through the framework's document opening (the
    // document type follows the extension); false after the framework's
    // message.
    virtual bool OpenDocument(const std::string& path) = 0;
    // Closes the label without offering to save; false when it refused.
    virtual bool CloseDocument(CVelkDoc& doc) = 0;
    // Ends the program with the exit code from whatever loop is running
    // (a dialog's, a message box's, the start-up's tip): its exit
    // processing runs, the main window's close processing does not.
    virtual void Quit(int exitCode) = 0;
    // Main window maximised, every view of the label updated, restored and
    // repainted.
    virtual void PreviewLabel(CVelkDoc& doc) = 0;
    virtual void RepaintMainWindow() = 0;
};

// The host in force (null: none); not owned.
AutomationHost* GetAutomationHost();
void SetAutomationHost(AutomationHost* host);
