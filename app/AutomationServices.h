// The automation pieces that the main frame and the start-up use: the
// automation server the frame owns and starts under the application title,
// and the printing console that the "-M" start runs. They live in
// automation/, above the frame's library, so the program installs them
// (InstallAutomation, automation/ui/AutomationUi.h) before InitInstance.
#pragma once

#include <functional>
#include <memory>
#include <string>

class AutomationServer {
public:
    virtual ~AutomationServer() = default;
    // Registers and starts the service; false with GetLastError's code.
    virtual bool Create(const std::string& serviceName) = 0;
    virtual int GetLastError() const = 0;
    virtual bool IsRegistered() const = 0;
    virtual const std::string& ServiceName() const = 0;
};

using AutomationServerMaker = std::function<std::unique_ptr<AutomationServer>()>;
void SetAutomationServerMaker(AutomationServerMaker maker);
const AutomationServerMaker& GetAutomationServerMaker();

// Runs the printing console modally as the main window until it closes.
using PrintConsoleRunner = std::function<void()>;
void SetPrintConsoleRunner(PrintConsoleRunner runner);
const PrintConsoleRunner& GetPrintConsoleRunner();
