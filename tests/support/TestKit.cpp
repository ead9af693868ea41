#include "tests/support/TestKit.h"

#include "platform/Paths.h"
#include "platform/SettingsStore.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace velk::test {
namespace {

struct TempRoot {
    std::string path;
    TempRoot()
    {
        std::string base = std::filesystem::temp_directory_path().string() + "/velk-test-XXXXXX";
        std::string buf = base;
        if (!::mkdtemp(buf.data()))
            throw std::runtime_error("cannot create a temporary folder");
        path = buf;
    }
    ~TempRoot()
    {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

TempRoot& Root()
{
    static TempRoot root;
    return root;
}

int g_counter = 0;

} // namespace

const std::string& TempFolder() { return Root().path; }

std::string NewTempFolder(const std::string& hint)
{
    std::string p = TempFolder() + "/" + hint + std::to_string(++g_counter);
    std::filesystem::create_directories(p);
    return p;
}

std::string OutputFolder()
{
    const char* env = std::getenv("VELK_TEST_OUTPUT");
    std::string p = env && *env ? std::string(env) : TempFolder() + "/output";
    std::filesystem::create_directories(p);
    return p;
}

std::string FreshSettings()
{
    std::string p = NewTempFolder("settings") + "/VELK.ini";
    SettingsStore::Instance().SetFile(p);
    return p;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void SetUpTestProcess()
{
    // Nothing a test does may touch the real user's settings or files.
    std::string home = NewTempFolder("home");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    // the user's own runtime folder is 0700 (the automation server checks)
    ::chmod(home.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", home.c_str(), 1);
    FreshSettings();
    // What the program writes by a relative name (file output of a label
    // without a path, the keypad capture) lands in a temporary folder, never
    // in the folder the tests were started from.
    const std::string work = NewTempFolder("cwd");
    if (::chdir(work.c_str()) != 0)
        throw std::runtime_error("cannot enter the temporary working folder");
}

std::set<std::string> FolderEntries(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.insert(e->d_name);
        ::closedir(d);
    }
    return names;
}

std::string MakeFifo(const std::string& folder, const std::string& name)
{
    const std::string path = folder + "/" + name;
    if (::mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("cannot make the pipe " + path);
    return path;
}

bool ReturnsWithin(const std::string& fifo, int seconds, const std::function<void()>& call)
{
    std::mutex mutex;
    std::condition_variable changed;
    bool finished = false, late = false;
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        if (changed.wait_for(lock, std::chrono::seconds(seconds), [&] { return finished; }))
            return;
        late = true;
        // The call waits in its open for a writer: give it one that ends at
        // once (without blocking here when nobody reads), until it returns.
        while (!finished) {
            lock.unlock();
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            lock.lock();
            changed.wait_for(lock, std::chrono::milliseconds(100), [&] { return finished; });
        }
    });
    const auto finish = [&] {
        {
            std::lock_guard<std::mutex> lock(mutex);
            finished = true;
        }
        changed.notify_all();
        watchdog.join();
    };
    try {
        call();
    } catch (...) {
        finish();
        throw;
    }
    finish();
    return !late;
}

} // namespace velk::test
