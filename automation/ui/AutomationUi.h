// The Qt side of the automation: the event-loop watcher of the server's
// sockets, the windows the commands reach (document opening and closing,
// the end of the message loop, the preview), the server the main frame
// owns and the printing console of the "-M" start.
#pragma once

#include "automation/AutomationHost.h"
#include "automation/FdWatcher.h"

#include <map>
#include <memory>

class QSocketNotifier;

// Watches descriptors with QSocketNotifier on the thread's event loop.
class QtFdWatcher : public velk::FdWatcher {
public:
    ~QtFdWatcher() override;
    void Watch(int fd, bool writable, std::function<void()> onReady) override;
    void Unwatch(int fd) override;

private:
    struct Entry;
    std::map<int, std::unique_ptr<Entry>> m_entries;
};

// The windows of the program: theApp's document manager and main frame.
class QtAutomationHost : public AutomationHost {
public:
    void CloseAllDocuments() override;
    bool OpenDocument(const std::string& path) override;
    bool CloseDocument(CVelkDoc& doc) override;
    void Quit(int exitCode) override;
    void PreviewLabel(CVelkDoc& doc) override;
    void RepaintMainWindow() override;
};

// Installs, for the whole program, the watcher, the host, the server maker
// of the main frame (a CVelkDdeServer) and the console runner of "-M".
void InstallAutomation();
