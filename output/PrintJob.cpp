/*
 * Lets one print job run at a time: a process-wide flag marks the running job, and each guard
 * remembers whether it set that flag, so that only the holder clears it.
 */
#include "output/PrintJob.h"

#include "platform/MessageService.h"

namespace {
// Only the user-interface thread starts jobs; no lock is needed.
bool g_jobRunning = false;
constexpr int kProcessRunning = 123;
} // namespace

bool PrintJobGuard::Acquire(bool quiet)
{
    // A guard that already holds the job succeeds again without counting, so a single Release ends
    // it.
    if (m_held)
        return true;
    if (g_jobRunning) {
        if (!quiet)
            velk::MessageBoxId(kProcessRunning, velk::MB_OK | velk::MB_ICONWARNING);
        return false;
    }
    g_jobRunning = true;
    m_held = true;
    return true;
}

void PrintJobGuard::Release()
{
    if (m_held) {
        g_jobRunning = false;
        m_held = false;
    }
}

bool PrintJobGuard::JobRunning() { return g_jobRunning; }

bool PrintJobGuard::RefuseWhileRunning(bool quiet)
{
    if (!g_jobRunning)
        return true;
    if (!quiet)
        velk::MessageBoxId(kProcessRunning, velk::MB_OK | velk::MB_ICONWARNING);
    return false;
}
