#include "platform/FileIo.h"

#include "platform/Paths.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace velk {

namespace {

int OpenChecked(const std::string& path, uint64_t maxBytes, int& error, uint64_t& size)
{
    // O_NONBLOCK: a pipe without a writer opens at once instead of waiting.
    // O_NOCTTY: a terminal named by mistake does not become ours.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        error = errno;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        return -1;
    }
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) {
        error = EFBIG;
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        (void)::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    size = static_cast<uint64_t>(st.st_size);
    return fd;
}

template <class Bytes>
bool ReadChecked(const std::string& path, uint64_t maxBytes, Bytes& bytes, int& error)
{
    bytes.clear();
    uint64_t size = 0;
    const int fd = OpenChecked(path, maxBytes, error, size);
    if (fd < 0)
        return false;
    bool ok = true;
    try {
        // The size is where reading starts; a file that changes meanwhile is
        // read to its end, never past maxBytes.
        bytes.resize(static_cast<size_t>(size));
        size_t done = 0;
        for (;;) {
            char more[65536];
            char* into = done < bytes.size() ? reinterpret_cast<char*>(bytes.data()) + done : more;
            const size_t room = done < bytes.size() ? bytes.size() - done : sizeof more;
            const ssize_t n = ::read(fd, into, room);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                error = errno;
                ok = false;
                break;
            }
            if (n == 0)
                break;
            if (into == more) {
                if (done + static_cast<uint64_t>(n) > maxBytes) {
                    error = EFBIG;
                    ok = false;
                    break;
                }
                bytes.insert(bytes.end(), more, more + n);
            }
            done += static_cast<size_t>(n);
        }
        bytes.resize(done);
    } catch (const std::exception&) {   // no room for the bytes
        error = ENOMEM;
        ok = false;
    }
    ::close(fd);
    if (!ok)
        bytes.clear();
    return ok;
}

// The host part of a temporary's name: letters, digits and '-' only, so that
// the name splits back at its dots.
std::string HostTag()
{
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        host[0] = '\0';
    std::string tag;
    for (const char* p = host; *p && tag.size() < 32; ++p) {
        const char c = *p;
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
        tag += plain ? c : '-';
    }
    return tag.empty() ? std::string("host") : tag;
}

constexpr char kTemporarySuffix[] = ".tmp";
constexpr size_t kUniqueChars = 6;   // what mkstemps fills in

// Removes the target's temporaries whose writer has ended. kill(pid, 0)
// fails with ESRCH only when no process has that id; a process of another
// user (EPERM) or one that reuses the id keeps the file.
void RemoveOrphanedTemporaries(const std::string& folder, const std::string& fileName)
{
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const std::string entry = e->d_name;
        const long pid = AtomicTemporaryWriter(fileName, entry);
        if (pid <= 0 || pid == static_cast<long>(::getpid()))
            continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            ::unlinkat(::dirfd(dir), entry.c_str(), 0);
    }
    ::closedir(dir);
}

} // namespace

bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::string& bytes, int& error)
{
    return ReadChecked(path, maxBytes, bytes, error);
}

bool ReadRegularFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes, int& error)
{
    return ReadChecked(path, maxBytes, bytes, error);
}

int OpenRegularFile(const std::string& path, uint64_t maxBytes, int& error)
{
    uint64_t size = 0;
    return OpenChecked(path, maxBytes, error, size);
}

std::FILE* OpenRegularFileStream(const std::string& path, uint64_t maxBytes)
{
    int error = 0;
    const int fd = OpenRegularFile(path, maxBytes, error);
    if (fd < 0) {
        errno = error;
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

bool IsReadableRegularFile(const std::string& path, uint64_t maxBytes)
{
    int error = 0;
    const int fd = OpenRegularFile(path, maxBytes, error);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

std::string AtomicTemporaryPrefix(const std::string& fileName)
{
    return "." + fileName + "." + HostTag() + ".";
}

long AtomicTemporaryWriter(const std::string& fileName, const std::string& entry)
{
    // ".<name>.<host>.<pid>.<unique>.tmp"
    const std::string prefix = AtomicTemporaryPrefix(fileName);
    const size_t suffix = sizeof kTemporarySuffix - 1;
    if (entry.size() <= prefix.size() + 1 + kUniqueChars + suffix || entry.compare(0, prefix.size(), prefix) != 0 ||
        entry.compare(entry.size() - suffix, suffix, kTemporarySuffix) != 0)
        return 0;
    const size_t dot = entry.size() - suffix - kUniqueChars - 1;
    if (entry[dot] != '.')
        return 0;
    const std::string digits = entry.substr(prefix.size(), dot - prefix.size());
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::strtol(digits.c_str(), nullptr, 10);
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    // The rename would replace a file that the user may not write: such a
    // file is left as it is.
    if (::faccessat(AT_FDCWD, path.c_str(), F_OK, AT_EACCESS) == 0 &&
        ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return false;
    std::string folder = FolderOf(path);
    if (path.find('/') == std::string::npos)
        folder = ".";
    else if (folder.empty())
        folder = "/";
    const std::string fileName = FileNameOf(path);
    RemoveOrphanedTemporaries(folder, fileName);

    const std::string tmpl = JoinPath(folder, AtomicTemporaryPrefix(fileName) + std::to_string(::getpid()) + "." +
                                                  std::string(kUniqueChars, 'X') + kTemporarySuffix);
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkostemps(name.data(), static_cast<int>(sizeof kTemporarySuffix - 1), O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::string tmpPath(name.data());
    bool ok = true;
    size_t done = 0;
    while (ok && done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
        } else {
            done += static_cast<size_t>(w);
        }
    }
    // The new file gets the permissions of the one it replaces, or the usual
    // ones of a new file.
    struct stat st;
    mode_t mode;
    if (::stat(path.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    if (ok && ::fchmod(fd, mode) != 0)
        ok = false;
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (::close(fd) != 0)
        ok = false;
    if (ok && ::rename(tmpPath.c_str(), path.c_str()) != 0)
        ok = false;
    if (!ok)
        ::unlink(tmpPath.c_str());
    return ok;
}

} // namespace velk
