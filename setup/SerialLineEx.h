// A serial line with a listener thread: the thread waits for the port's
// events and hands each to HandlePortEvent.
#pragma once

#include "setup/SerialLine.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class CSerialLineEx : public CSerialLine {
public:
    CSerialLineEx() = default;
    ~CSerialLineEx() override;

    // Opens with overlapped I/O; starts the listener when asked.
    int32_t Open(const std::string& deviceName, uint32_t inQueue = 0, uint32_t outQueue = 0,
                 bool startListener = false);
    int32_t Close() override;

    virtual int32_t StartEventThread();
    // Stops the listener, waiting at most timeoutMs for it to end. A listener
    // that has not ended in time is kept (SERIAL_TIMEOUT); a later stop or
    // the close waits for it again.
    virtual int32_t StopEventThread(uint32_t timeoutMs = SERIAL_INFINITE);
    bool HasEventThread() const { return m_hEventThread.joinable(); }
    // The result the listener ended with (meaningful once it has ended).
    int32_t EventThreadResult() const { return m_nThreadResult.load(); }

protected:
    // Called on the listener thread for every event.
    virtual void HandlePortEvent(uint32_t events, uint32_t errors) = 0;

    std::atomic<int> m_bStopRequested{0};
    std::thread m_hEventThread;
    std::unique_ptr<CSerialOverlapped> m_hEventThreadSignal;

private:
    void ThreadMain();
    int32_t Listen();

    std::mutex m_threadMutex;
    std::condition_variable m_threadEnded;
    bool m_bThreadEnded = false;
    std::atomic<int32_t> m_nThreadResult{0};
};
