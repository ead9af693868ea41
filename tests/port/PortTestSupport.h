// Helpers of the printer port tests.
#pragma once

#include "port/OutputUi.h"
#include "port/PrinterPort.h"
#include "platform/Clock.h"
#include "platform/MessagePump.h"
#include "platform/SettingsStore.h"
#include "tests/support/FakeClock.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace velk::test {

// Counts the pumps and runs a hook at each (installed while it lives).
class ScopedPump : public MessagePump {
public:
    ScopedPump() { SetMessagePump(this); }
    ~ScopedPump() override { SetMessagePump(nullptr); }
    void Pump() override
    {
        ++count;
        if (hook)
            hook(count);
    }
    int count = 0;
    std::function<void(int)> hook;
};

// The Save dialog and windows, answered by the test.
class ScriptedOutputUi : public OutputUi {
public:
    ScriptedOutputUi() { SetOutputUi(this); }
    ~ScriptedOutputUi() override { SetOutputUi(nullptr); }

    bool AskOutputFile(const std::string& folder, const std::string& fileName, std::string& path) override
    {
        ++asked;
        askedFolder = folder;
        askedName = fileName;
        if (!accept)
            return false;
        path = answerPath;
        return true;
    }
    std::unique_ptr<PrintProgressWindow> CreatePrintProgress() override { return nullptr; }
    std::unique_ptr<TransferProgressWindow> CreateTransferProgress() override { return nullptr; }
    std::unique_ptr<DataReceiveWindow> CreateDataReceive() override
    {
        ++receiveWindows;
        return std::make_unique<Receive>(*this);
    }

    int asked = 0;
    std::string askedFolder, askedName;
    bool accept = true;
    std::string answerPath;
    int receiveWindows = 0;
    int receiveDestroyed = 0;
    // The data-receive window reports STOP after this many looks (-1: never).
    int stopAfterLooks = -1;
    int looks = 0;

private:
    class Receive : public DataReceiveWindow {
    public:
        explicit Receive(ScriptedOutputUi& ui) : m_ui(ui) {}
        bool Stopped() const override
        {
            ++m_ui.looks;
            return m_ui.stopAfterLooks >= 0 && m_ui.looks > m_ui.stopAfterLooks;
        }
        void ClearStop() override {}
        void Destroy() override { ++m_ui.receiveDestroyed; }
    private:
        ScriptedOutputUi& m_ui;
    };
};

// Points a device of the "Devices" section at a path.
inline void SetDevice(const std::string& key, const std::string& path)
{
    SettingsStore::Instance().WriteString("Devices", key, path);
}

// Waits (real time) until the port's line holds at least count received
// bytes, so that a read on the program's clock finds what the printer sent.
inline bool WaitForInput(const CPrinterPort& port, int count, int timeoutMs = 3000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int queued = 0;
        if (::ioctl(port.GetHandle(), FIONREAD, &queued) == 0 && queued >= count)
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::usleep(500);
    }
}

// Waits (real time) until the system has hung the port's line up.
inline bool WaitForHangUp(const CPrinterPort& port, int timeoutMs = 3000)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p{port.GetHandle(), POLLIN, 0};
        if (::poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLERR)))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ::usleep(500);
    }
}

inline PortOpenParams ComParams(int port = 3)
{
    PortOpenParams p;
    p.deviceName = "COM" + std::to_string(port) + ":";
    p.portNumber = port;
    p.baudIndex = 3;
    return p;
}

} // namespace velk::test
