// The threads that work the row bands of large pictures: started once, on
// first use, and kept waiting between calls, so that a call does not pay
// for starting threads. One call runs on them at a time; a call made while
// they are busy (or from one of them) runs on its caller's thread alone.
#include "raster/RasterSamplers.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velk::raster_detail {

namespace {

thread_local bool t_inBand = false;

class BandPool {
public:
    // Never destroyed (its threads wait until the process ends), so that
    // images worked during static destruction still find it.
    static BandPool& Get()
    {
        static BandPool* pool = new BandPool;
        return *pool;
    }

    void Run(int rows, unsigned threads, const std::function<void(int)>& fn)
    {
        std::unique_lock<std::mutex> submit(m_submit, std::try_to_lock);
        if (!submit.owns_lock() || t_inBand) {
            for (int j = 0; j < rows; ++j)
                fn(j);
            return;
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            while (m_threads.size() + 1 < threads) {
                try {
                    const unsigned index = unsigned(m_threads.size());
                    m_threads.emplace_back([this, index] { Work(index); });
                } catch (...) {
                    break;   // fewer helpers
                }
            }
            m_fn = &fn;
            m_rows = rows;
            m_next = 0;
            m_active = std::min<unsigned>(threads - 1, unsigned(m_threads.size()));
            m_busy = m_active;
            ++m_generation;
        }
        m_wake.notify_all();
        t_inBand = true;
        Bands(fn, rows);
        t_inBand = false;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_busy == 0; });
        m_fn = nullptr;
    }

private:
    void Bands(const std::function<void(int)>& fn, int rows)
    {
        for (;;) {
            const int first = m_next.fetch_add(kRowsPerBand);
            if (first >= rows)
                return;
            const int last = std::min(first + kRowsPerBand, rows);
            for (int j = first; j < last; ++j)
                fn(j);
        }
    }

    void Work(unsigned index)
    {
        t_inBand = true;
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_generation != seen; });
            seen = m_generation;
            if (index >= m_active)
                continue;
            const std::function<void(int)>* fn = m_fn;
            const int rows = m_rows;
            lock.unlock();
            Bands(*fn, rows);
            lock.lock();
            if (--m_busy == 0)
                m_done.notify_one();
        }
    }

    std::mutex m_submit;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(int)>* m_fn = nullptr;
    int m_rows = 0;
    std::atomic<int> m_next{0};
    unsigned m_active = 0;
    unsigned m_busy = 0;
    uint64_t m_generation = 0;
};

} // namespace

void RunRowBands(int rows, unsigned threads, const std::function<void(int)>& fn)
{
    BandPool::Get().Run(rows, threads, fn);
}

} // namespace velk::raster_detail
