// Handing large pixel buffers back to the system costs milliseconds (their
// pages are unmapped one by one); an operation that replaces the image's
// buffer gives the old one to a background thread instead of waiting.
#include "raster/RasterSamplers.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace velk::raster_detail {

namespace {

constexpr size_t kBackgroundRelease = size_t(4) << 20;

class Releaser {
public:
    static Releaser& Get()
    {
        static Releaser releaser;
        return releaser;
    }

    // False when no thread could be had; the caller frees.
    bool Push(void* bits)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_started) {
            m_started = true;
            try {
                m_thread = std::thread([this] { Run(); });
                m_running = true;
            } catch (...) {
                m_running = false;
            }
        }
        if (!m_running)
            return false;
        m_pending.push_back(bits);
        m_wake.notify_one();
        return true;
    }

    ~Releaser()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
            m_wake.notify_one();
        }
        if (m_thread.joinable())
            m_thread.join();
        for (void* p : m_pending)
            std::free(p);
    }

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stop || !m_pending.empty(); });
            if (m_pending.empty())
                return;   // stopping
            std::vector<void*> batch;
            batch.swap(m_pending);
            lock.unlock();
            for (void* p : batch)
                std::free(p);
            lock.lock();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<void*> m_pending;
    std::thread m_thread;
    bool m_started = false;
    bool m_running = false;
    bool m_stop = false;
};

} // namespace

void ReleasePixels(void* bits, size_t size)
{
    if (!bits)
        return;
    if (size < kBackgroundRelease || !Releaser::Get().Push(bits))
        std::free(bits);
}

} // namespace velk::raster_detail
