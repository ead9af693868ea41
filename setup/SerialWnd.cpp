#include "setup/SerialWnd.h"

#include <QCoreApplication>

#include <map>
#include <mutex>

int RegisterWindowMessageName(const std::string& name)
{
    static std::mutex mutex;
    static std::map<std::string, int> types;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = types.find(name);
    if (it == types.end())
        it = types.emplace(name, QEvent::registerEventType()).first;
    return it->second;
}

const int g_nSerialWndDefaultComMsg = RegisterWindowMessageName("CSerialWnd_DefaultComMsg");

CSerialWnd::~CSerialWnd() { CSerialWnd::Close(); }

int32_t CSerialWnd::Open(const std::string& deviceName, QObject* targetWindow, int message, intptr_t param,
                         uint32_t inQueue, uint32_t outQueue)
{
    if (IsOpen())
        return m_nLastError = SERIAL_ALREADY_INITIALIZED;
    if (!targetWindow || (message != 0 && (message < QEvent::User || message > QEvent::MaxUser)))
        return m_nLastError = SERIAL_INVALID_ARG;
    const int32_t opened = CSerialLineEx::Open(deviceName, inQueue, outQueue, false);
    if (opened != SERIAL_OK)
        return opened;
    m_hTargetWnd = targetWindow;
    m_nNotifyMsg = message ? message : g_nSerialWndDefaultComMsg;
    m_nNotifyParam = param;
    const int32_t started = StartEventThread();
    if (started != SERIAL_OK) {
        Close();
        return m_nLastError = started;
    }
    return m_nLastError = SERIAL_OK;
}

int32_t CSerialWnd::Close()
{
    // The listener may be posting: it ends before the window is forgotten.
    StopEventThread(SERIAL_INFINITE);
    m_hTargetWnd = nullptr;
    m_nNotifyMsg = 0;
    return CSerialLineEx::Close();
}

void CSerialWnd::HandlePortEvent(uint32_t events, uint32_t errors)
{
    if (!m_hTargetWnd)
        return;
    const uint32_t wParam = (errors << 16) | (events & 0xFFFF);
    QCoreApplication::postEvent(m_hTargetWnd, new CSerialWndEvent(m_nNotifyMsg, wParam, m_nNotifyParam));
}
