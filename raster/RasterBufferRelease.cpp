// Handing large pixel buffers back to the system costs milliseconds (their
// pages are unmapped one by one), and a fresh large buffer costs as much
// again when its pages are first touched. A few large buffers given back are
// therefore kept for the next ones of about their size; the rest are freed
// on a background thread instead of waiting.
#include "raster/RasterSamplers.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace velk::raster_detail {

namespace {

constexpr size_t kBackgroundRelease = size_t(4) << 20;
constexpr size_t kKeptBytes = size_t(160) << 20;   // kept for reuse at the most
constexpr size_t kKeptBuffers = 3;

class Releaser {
public:
    // Never destroyed: images may be released during static destruction.
    static Releaser& Get()
    {
        static Releaser* releaser = new Releaser;
        return *releaser;
    }

    // Keeps a buffer for reuse when there is room; false otherwise.
    bool Keep(void* bits, size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_kept.size() >= kKeptBuffers || m_keptBytes + size > kKeptBytes)
            return false;
        m_kept.push_back({bits, size});
        m_keptBytes += size;
        return true;
    }

    // A kept buffer of at least size bytes and not more than twice that.
    void* Reuse(size_t size)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (size_t i = 0; i < m_kept.size(); ++i) {
            if (m_kept[i].size >= size && m_kept[i].size / 2 <= size) {
                void* bits = m_kept[i].bits;
                m_keptBytes -= m_kept[i].size;
                m_kept.erase(m_kept.begin() + ptrdiff_t(i));
                return bits;
            }
        }
        return nullptr;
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

private:
    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return !m_pending.empty(); });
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
    struct Kept {
        void* bits;
        size_t size;
    };
    std::vector<Kept> m_kept;
    size_t m_keptBytes = 0;
};

} // namespace

void ReleasePixels(void* bits, size_t size)
{
    if (!bits)
        return;
    if (size < kBackgroundRelease) {
        std::free(bits);
        return;
    }
    Releaser& r = Releaser::Get();
    if (!r.Keep(bits, size) && !r.Push(bits))
        std::free(bits);
}

void* AllocatePixels(size_t size)
{
    if (size >= kBackgroundRelease)
        if (void* bits = Releaser::Get().Reuse(size))
            return bits;
    return std::malloc(size);
}

} // namespace velk::raster_detail
