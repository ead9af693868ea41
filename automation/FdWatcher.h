// Descriptors watched on the user-interface thread's event loop: the
// automation server's listening socket and its connections. The program
// installs the Qt watcher (automation/ui/QtFdWatcher.h); tests and tools
// run a PollFdWatcher.
#pragma once

#include <functional>
#include <map>

namespace velk {

class FdWatcher {
public:
    virtual ~FdWatcher() = default;
    // Calls onReady on the watching thread whenever the descriptor is
    // readable, or (with writable) writable; a descriptor with an error or a
    // hang-up counts as ready. Replaces an earlier watch of the descriptor.
    // A callback may watch and unwatch descriptors.
    virtual void Watch(int fd, bool writable, std::function<void()> onReady) = 0;
    virtual void Unwatch(int fd) = 0;
};

// The watcher in force (null when none is installed); not owned.
FdWatcher* GetFdWatcher();
void SetFdWatcher(FdWatcher* watcher);

// A watcher run by hand with poll(2).
class PollFdWatcher : public FdWatcher {
public:
    void Watch(int fd, bool writable, std::function<void()> onReady) override;
    void Unwatch(int fd) override;
    // Waits up to timeoutMs (-1 without limit) and runs the callbacks of
    // the ready descriptors; false when nothing was ready.
    bool RunOnce(int timeoutMs);
    bool Empty() const { return m_watches.empty(); }

private:
    struct Entry {
        bool writable = false;
        std::function<void()> onReady;
    };
    std::map<int, Entry> m_watches;
};

} // namespace velk
