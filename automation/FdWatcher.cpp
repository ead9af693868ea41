/*
 * Holds one process-wide watcher pointer and a watcher that turns its map of descriptors into one
 * poll call per round; registration and polling take no lock, so they belong on one thread.
 */
#include "automation/FdWatcher.h"

#include <poll.h>

#include <cerrno>
#include <vector>

namespace velk {

namespace {
FdWatcher* g_watcher = nullptr;
}

FdWatcher* GetFdWatcher() { return g_watcher; }
void SetFdWatcher(FdWatcher* watcher) { g_watcher = watcher; }

void PollFdWatcher::Watch(int fd, bool writable, std::function<void()> onReady)
{
    m_watches[fd] = Entry{writable, std::move(onReady)};
}

void PollFdWatcher::Unwatch(int fd) { m_watches.erase(fd); }

bool PollFdWatcher::RunOnce(int timeoutMs)
{
    std::vector<pollfd> fds;
    for (const auto& [fd, entry] : m_watches)
        fds.push_back({fd, static_cast<short>(entry.writable ? POLLOUT : POLLIN), 0});
    // With nothing to watch, a poll with timeout -1 could never wake.
    if (fds.empty())
        return false;
    int n;
    do
        n = ::poll(fds.data(), fds.size(), timeoutMs);
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        return false;
    for (const pollfd& p : fds) {
        if (p.revents == 0)
            continue;
        // a callback run before may have dropped or replaced this watch
        auto it = m_watches.find(p.fd);
        if (it == m_watches.end())
            continue;
        // The copy keeps the function alive while it runs, as it may unwatch its own descriptor
        // and erase the entry.
        std::function<void()> onReady = it->second.onReady;
        onReady();
    }
    return true;
}

} // namespace velk
