/*
 * Finds the keypad files and does their plain reading and writing. The names derive from one path:
 * its base name is cut at the first full stop and each extension is added to it. Text travels as
 * whole byte strings that SplitLines and JoinLines turn into lines and back, and a write replaces
 * the file in one step, so a reader meets either the old content or the new.
 */
#include "keypad/KeypadFiles.h"

#include "app/VelkApp.h"
#include "platform/FileIo.h"
#include "platform/Paths.h"
#include "platform/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace keypad {

std::string ReadKeypadFile(const std::string& key, const std::string& defaultName)
{
    return velk::SettingsStore::Instance().GetString(kSection, key, defaultName);
}

std::string DefaultKeypadFile()
{
    const std::string& folder = theApp.m_dirs.DirKeypad;
    return folder.empty() ? std::string("default.kpd") : velk::JoinPath(folder, "default.kpd");
}

std::string KeypadBaseName(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // The search starts after the last slash, so "/a.b/shop.v2.kpd" gives "/a.b/shop".
    const size_t dot = path.find('.', nameStart);
    return dot == std::string::npos ? path : path.substr(0, dot);
}

KeypadFileSet KeypadFileSetFor(const std::string& kpdPath)
{
    const std::string b = KeypadBaseName(kpdPath);
    return {b + ".kpd", b + ".KE2", b + ".KFL", b + ".KRC", b + ".KMA", b + ".KIN", b + ".KDB", b + ".KPL"};
}

std::string IngredientFileForPlu(const std::string& pluPath)
{
    const std::string base = KeypadBaseName(pluPath);
    // All that follows the base name counts, so one capital letter anywhere in ".v2.Kpl" selects
    // ".KIN".
    const std::string extension = pluPath.substr(base.size());
    bool upper = false;
    for (char c : extension)
        if (c >= 'A' && c <= 'Z')
            upper = true;
    const std::string preferred = base + (upper ? ".KIN" : ".kin");
    const std::string other = base + (upper ? ".kin" : ".KIN");
    if (!FileIsPresent(preferred) && FileIsPresent(other))
        return other;
    return preferred;
}

std::vector<std::string> SplitLines(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty input gives no lines, and a final LF adds no empty line after it.
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        const bool last = end == std::string::npos;
        if (last)
            end = bytes.size();
        size_t stop = end;
        // Only a CR that an LF follows is dropped: "a\r\nb\r" gives "a" and "b\r".
        if (!last && stop > start && bytes[stop - 1] == '\r')
            --stop;
        lines.push_back(bytes.substr(start, stop - start));
        start = last ? bytes.size() : end + 1;
    }
    return lines;
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines) {
        out += l;
        out += "\r\n";
    }
    return out;
}

std::string OneLine(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\0')
            out += c;
    return out;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    return velk::ReadRegularFile(path, velk::kMaxCountedFileBytes, bytes);
}

bool WriteWholeFile(const std::string& path, const std::string& bytes)
{
    // The temporary lies in the same folder because a rename cannot cross file systems.
    const std::string temporary = path + ".velk-new";
    FILE* f = std::fopen(temporary.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The call stands before "&& ok" so that it runs even after a failed write; below, this is
    // what closes the file in every case. Buffered data may fail only at these two steps.
    ok = std::fflush(f) == 0 && ok;
    ok = std::fclose(f) == 0 && ok;
    if (ok)
        ok = std::rename(temporary.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

bool FileIsPresent(const std::string& path)
{
    struct stat st;
    // A folder counts as present too; OpenOrCreate then fails when it opens it for writing.
    return ::stat(path.c_str(), &st) == 0;
}

bool OpenOrCreate(const std::string& path, bool& existed)
{
    existed = FileIsPresent(path);
    // An existing file is opened without truncation, so its content stays. O_EXCL makes the call
    // fail if the file appeared after the check above, which keeps "existed" truthful.
    const int fd = existed ? ::open(path.c_str(), O_RDWR | O_CLOEXEC)
                           : ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace keypad
