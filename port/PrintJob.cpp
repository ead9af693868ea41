#include "port/PrintJob.h"

#include "platform/MessageService.h"

#include <algorithm>

namespace {
// Only the user-interface thread starts jobs; no lock is needed.
bool g_jobRunning = false;
// The documents of the running job (there is never more than one job).
std::vector<const void*> g_jobDocuments;
constexpr int kProcessRunning = 123;
} // namespace

bool PrintJobGuard::Acquire(bool quiet)
{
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
    if (!m_held)
        return;
    // The flag stays taken while the actions run, so that nothing they
    // trigger starts a job in between.
    std::vector<std::function<void()>> actions;
    actions.swap(m_atRelease);
    for (auto it = actions.rbegin(); it != actions.rend(); ++it)
        (*it)();
    g_jobDocuments.clear();
    g_jobRunning = false;
    m_held = false;
}

void PrintJobGuard::AddDocument(const void* document)
{
    if (m_held && document && std::find(g_jobDocuments.begin(), g_jobDocuments.end(), document) == g_jobDocuments.end())
        g_jobDocuments.push_back(document);
}

void PrintJobGuard::AtRelease(std::function<void()> action)
{
    if (m_held && action)
        m_atRelease.push_back(std::move(action));
}

bool PrintJobGuard::JobRunning() { return g_jobRunning; }

bool PrintJobGuard::IsJobDocument(const void* document)
{
    return g_jobRunning && std::find(g_jobDocuments.begin(), g_jobDocuments.end(), document) != g_jobDocuments.end();
}

bool PrintJobGuard::RefuseWhileRunning(bool quiet)
{
    if (!g_jobRunning)
        return true;
    if (!quiet)
        velk::MessageBoxId(kProcessRunning, velk::MB_OK | velk::MB_ICONWARNING);
    return false;
}
