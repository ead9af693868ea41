// Waiting for what the listener thread posts: the tests process the
// window thread's events in real time, bounded.
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

namespace velk::test {

// Processes events until done() holds; false after timeoutMs.
template <typename F>
bool PumpUntil(F done, int timeoutMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Processes events for ms milliseconds.
inline void Pump(int ms)
{
    PumpUntil([] { return false; }, ms);
}

} // namespace velk::test
