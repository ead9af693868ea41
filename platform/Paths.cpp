/*
 * Finds the program's folders from the environment and the system, with a fallback for each, and
 * takes '/'-separated paths apart as plain text. Nothing found is cached, so a changed variable
 * takes effect at the next call. Only FileExists and MakeFolders look at the path they are given
 * on disk.
 */
#include "platform/Paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace velk {
namespace {
std::string g_programFolderOverride;

std::string Env(const char* name)
{
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}
} // namespace

std::string ProgramFolder()
{
    if (!g_programFolderOverride.empty())
        return g_programFolderOverride;
    std::vector<char> buf(PATH_MAX + 1);
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0)
        return ".";
    // readlink writes no terminating zero, so the returned length bounds the string.
    std::string exe(buf.data(), static_cast<size_t>(n));
    std::string folder = FolderOf(exe);
    // An executable directly under the root gives an empty folder, which means "/" here.
    return folder.empty() ? "/" : folder;
}

void SetProgramFolderOverride(const std::string& folder) { g_programFolderOverride = folder; }

std::string HomeFolder()
{
    std::string home = Env("HOME");
    if (home.empty()) {
        if (const passwd* pw = getpwuid(getuid()))
            if (pw->pw_dir)
                home = pw->pw_dir;
    }
    // "/home/a//" becomes "/home/a", but a lone "/" stays.
    while (home.size() > 1 && home.back() == '/')
        home.pop_back();
    return home.empty() ? "." : home;
}

std::string ConfigHome()
{
    std::string dir = Env("XDG_CONFIG_HOME");
    // A relative value is ignored, as the XDG base directory rules ask.
    if (!dir.empty() && dir[0] == '/')
        return dir;
    return JoinPath(HomeFolder(), ".config");
}

std::string RuntimeFolder()
{
    std::string dir = Env("XDG_RUNTIME_DIR");
    return (!dir.empty() && dir[0] == '/') ? dir : std::string("/tmp");
}

std::string JoinPath(const std::string& folder, const std::string& name)
{
    if (folder.empty())
        return name;
    if (folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

std::string FileNameOf(const std::string& path)
{
    size_t p = path.rfind('/');
    return p == std::string::npos ? path : path.substr(p + 1);
}

std::string FolderOf(const std::string& path)
{
    size_t p = path.rfind('/');
    return p == std::string::npos ? std::string() : path.substr(0, p);
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

bool MakeFolders(const std::string& folder)
{
    if (folder.empty())
        return true;
    struct stat st;
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    // Parents are made first: "a/b" makes "a", whose own parent is empty and ends the recursion.
    std::string parent = FolderOf(folder);
    if (!parent.empty() && parent != folder && !MakeFolders(parent))
        return false;
    // EEXIST counts as success because another process may have made the folder since the stat
    // above.
    return ::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

} // namespace velk
