// A serial line whose listener posts every port event to a QObject (the
// window of the user-interface thread) as a CSerialWndEvent: the first
// parameter holds the errors in its high and the events in its low 16 bits,
// the second the value given at opening.
#pragma once

#include "setup/SerialLineEx.h"

#include <QEvent>
#include <QObject>

#include <cstdint>
#include <string>

// The event type registered for a name: the same name gives the same type
// for the life of the process.
int RegisterWindowMessageName(const std::string& name);
// The type registered at start-up as "CSerialWnd_DefaultComMsg".
extern const int g_nSerialWndDefaultComMsg;

class CSerialWndEvent : public QEvent {
public:
    CSerialWndEvent(int type, uint32_t wParam, intptr_t lParam)
        : QEvent(static_cast<QEvent::Type>(type)), m_wParam(wParam), m_lParam(lParam)
    {
    }
    uint32_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }
    uint32_t Events() const { return m_wParam & 0xFFFF; }
    uint32_t Errors() const { return m_wParam >> 16; }

private:
    uint32_t m_wParam;
    intptr_t m_lParam;
};

class CSerialWnd : public CSerialLineEx {
public:
    CSerialWnd() = default;
    ~CSerialWnd() override;

    // message 0 posts g_nSerialWndDefaultComMsg; another message must be an
    // event type of the user range.
    int32_t Open(const std::string& deviceName, QObject* targetWindow, int message = 0, intptr_t param = 0,
                 uint32_t inQueue = 0, uint32_t outQueue = 0);
    int32_t Close() override;

    QObject* TargetWindow() const { return m_hTargetWnd; }
    int NotifyMessage() const { return m_nNotifyMsg; }

protected:
    void HandlePortEvent(uint32_t events, uint32_t errors) override;

    QObject* m_hTargetWnd = nullptr;
    int m_nNotifyMsg = 0;
    intptr_t m_nNotifyParam = 0;
};
