// The row bands of large pictures: as many threads as the process may use.
#include "raster/RasterSamplers.h"

#include <gtest/gtest.h>

#include <sched.h>

#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace velk {
namespace {

// Runs ForEachRow with a callback that notes its thread and checks that each row was visited
// exactly once. The test below repeats this under the original affinity mask, under a mask of one
// CPU and after restoring the first, and compares the threads seen with the CPUs allowed. The lock
// is needed because callbacks may insert into the set at the same time.
std::set<std::thread::id> ThreadsOfOneRun(int rows)
{
    std::mutex mutex;
    std::set<std::thread::id> seen;
    std::vector<int> done(rows, 0);
    raster_detail::ForEachRow(rows, int64_t(rows) * 4000, [&](int j) {
        std::lock_guard<std::mutex> lock(mutex);
        seen.insert(std::this_thread::get_id());
        ++done[j];
    });
    for (int j = 0; j < rows; ++j)
        EXPECT_EQ(done[j], 1) << j;
    return seen;
}

TEST(RasterRowBands, EveryRowOnceOnNoMoreThreadsThanTheAffinityMaskAllows)
{
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    // Before the threads exist and after.
    ThreadsOfOneRun(3000);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &saved)) {
            CPU_SET(cpu, &one);
            break;
        }
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(raster_detail::UsableCpuCount(), 1u);
    // With one CPU allowed the rows must run on the caller, even if the earlier run has left
    // worker threads behind.
    EXPECT_EQ(ThreadsOfOneRun(3000), std::set<std::thread::id>{std::this_thread::get_id()});
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(raster_detail::UsableCpuCount(), unsigned(CPU_COUNT(&saved)));
    EXPECT_LE(ThreadsOfOneRun(3000).size(), size_t(CPU_COUNT(&saved)));
    // Small pictures stay on the caller's thread.
    std::set<std::thread::id> seen;
    // The work given is 10000 here against 12000000 in the runs above.
    raster_detail::ForEachRow(100, 100 * 100, [&](int) { seen.insert(std::this_thread::get_id()); });
    EXPECT_EQ(seen.size(), 1u);
}

} // namespace
} // namespace velk
