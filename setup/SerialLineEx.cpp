#include "setup/SerialLineEx.h"

#include <cerrno>
#include <chrono>
#include <system_error>

CSerialLineEx::~CSerialLineEx() { CSerialLineEx::Close(); }

int32_t CSerialLineEx::Open(const std::string& deviceName, uint32_t inQueue, uint32_t outQueue, bool startListener)
{
    const int32_t opened = CSerialLine::Open(deviceName, inQueue, outQueue, true);
    if (opened != SERIAL_OK)
        return opened;
    m_hEventThreadSignal = std::make_unique<CSerialOverlapped>();
    if (!m_hEventThreadSignal->IsValid()) {
        const int err = errno ? errno : EMFILE;
        m_hEventThreadSignal.reset();
        CSerialLine::Close();
        return m_nLastError = err;
    }
    if (startListener)
        return StartEventThread();
    return m_nLastError = SERIAL_OK;
}

int32_t CSerialLineEx::Close()
{
    StopEventThread(SERIAL_INFINITE);
    // the listener's record goes only once no listener can use it
    if (!HasEventThread())
        m_hEventThreadSignal.reset();
    return CSerialLine::Close();
}

int32_t CSerialLineEx::StartEventThread()
{
    if (!IsOpen() || !m_hEventThreadSignal)
        return m_nLastError = SERIAL_INVALID_HANDLE;
    if (HasEventThread())
        return m_nLastError = SERIAL_OK;
    {
        std::lock_guard<std::mutex> lock(m_threadMutex);
        m_bThreadEnded = false;
    }
    m_bStopRequested = 0;
    InterruptEventWaits(false);
    try {
        m_hEventThread = std::thread(&CSerialLineEx::ThreadMain, this);
    } catch (const std::system_error& e) {
        return m_nLastError = e.code().value() ? e.code().value() : EAGAIN;
    }
    return m_nLastError = SERIAL_OK;
}

int32_t CSerialLineEx::StopEventThread(uint32_t timeoutMs)
{
    if (!HasEventThread())
        return m_nLastError = SERIAL_OK;
    m_bStopRequested = 1;
    // Ends the wait in progress and every wait the listener starts until it
    // has seen the flag.
    InterruptEventWaits(true);
    if (IsOpen())
        ChangeEventMask(m_dwActiveMask);
    std::unique_lock<std::mutex> lock(m_threadMutex);
    const auto ended = [this] { return m_bThreadEnded; };
    if (timeoutMs == SERIAL_INFINITE)
        m_threadEnded.wait(lock, ended);
    else
        m_threadEnded.wait_for(lock, std::chrono::milliseconds(timeoutMs), ended);
    if (!m_bThreadEnded)
        return m_nLastError = SERIAL_TIMEOUT;   // still running: kept, still stopping
    lock.unlock();
    m_hEventThread.join();
    m_bStopRequested = 0;
    InterruptEventWaits(false);
    return m_nLastError = SERIAL_OK;
}

void CSerialLineEx::ThreadMain()
{
    m_nThreadResult = Listen();
    std::lock_guard<std::mutex> lock(m_threadMutex);
    m_bThreadEnded = true;
    m_threadEnded.notify_all();
}

int32_t CSerialLineEx::Listen()
{
    CSerialOverlapped& signal = *m_hEventThreadSignal;
    for (;;) {
        signal.Reset();
        const int32_t started = AwaitPortEvent(&signal, SERIAL_INFINITE);
        if (started != SERIAL_OK)
            return started;
        if (!signal.Wait(SERIAL_INFINITE))
            return errno ? errno : EIO;
        if (m_bStopRequested)
            return SERIAL_OK;
        if (signal.Result() != SERIAL_OK)
            return signal.Result();   // the port went (closed under the wait)
        const uint32_t events = TakeEvents();
        const uint32_t errors = ClearErrors();
        if (events)
            HandlePortEvent(events, errors);
        if (m_bStopRequested)
            return SERIAL_OK;
    }
}
