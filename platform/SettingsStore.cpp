/*
 * Keeps settings in memory as sections of key and value pairs and mirrors them to one INI file.
 * Reload reads the file and Parse fills m_sections, the data, and m_order, the file order; both go
 * by lower-cased names and must list the same sections. A change passes through Changed to Flush,
 * which writes the whole text anew, or waits while a Batch is open. m_dirty means that memory
 * holds changes the file lacks; it stays set after a failed write.
 */
#include "platform/SettingsStore.h"

#include "platform/CodePage.h"
#include "platform/Paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>

namespace velk {
namespace {

// Only ASCII letters are folded: two names that differ in the case of an accented letter are two
// keys. No locale is consulted.
std::string Fold(const std::string& name)
{
    std::string s = name;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// Counts '\r' as a blank, so files with CRLF line ends parse like those with bare line feeds. Text
// of blanks alone gives an empty string.
std::string Trim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// A value is written bare when it reads back unchanged; otherwise it is put
// in double quotes with backslash escapes (\\ \" \n \r \t).
bool NeedsQuotes(const std::string& v)
{
    if (v.empty())
        return false;
    // Trim would strip outer blanks on reading, and a leading quote could be taken for the start
    // of an encoded value. Inner quotes and backslashes need no quoting, because DecodeValue
    // leaves bare text alone: C:\new is written and read as it stands.
    if (v.front() == ' ' || v.front() == '\t' || v.back() == ' ' || v.back() == '\t' || v.front() == '"')
        return true;
    for (char c : v)
        if (c == '\n' || c == '\r' || c == '\t' || static_cast<unsigned char>(c) < 0x20)
            return true;
    return false;
}

std::string EncodeValue(const std::string& utf8)
{
    if (!NeedsQuotes(utf8))
        return utf8;
    std::string out = "\"";
    for (char c : utf8) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // Other control bytes become \x and two hex digits: 0x1B is written as \x1b, and
            // DecodeValue turns it back into 1 * 16 + 11 = 27.
            if (static_cast<unsigned char>(c) < 0x20) {
                static const char hex[] = "0123456789abcdef";
                out += "\\x";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string DecodeValue(const std::string& raw)
{
    std::string v = Trim(raw);
    if (v.size() < 2 || v.front() != '"' || v.back() != '"')
        return v;
    const std::string inner = v.substr(1, v.size() - 2);
    std::string out;
    for (size_t i = 0; i < inner.size(); ++i) {
        char c = inner[i];
        if (c != '\\' || i + 1 >= inner.size()) {
            out += c;
            continue;
        }
        char n = inner[++i];
        switch (n) {
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x':
            // i stands on the x here, so the digits must lie at i + 1 and i + 2; otherwise the x
            // is kept as a plain letter and what follows is read normally.
            if (i + 2 < inner.size() && HexDigit(inner[i + 1]) >= 0 && HexDigit(inner[i + 2]) >= 0) {
                out += static_cast<char>(HexDigit(inner[i + 1]) * 16 + HexDigit(inner[i + 2]));
                i += 2;
            } else {
                out += 'x';
            }
            break;
        default: out += n; break;
        }
    }
    return out;
}

} // namespace

bool ParseInt32(const std::string& text, int& out)
{
    std::string s = Trim(text);
    if (s.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        i = 1;
    }
    if (i >= s.size())
        return false;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9')
            return false;
        v = v * 10 + (s[i] - '0');
        // Stopping inside the loop keeps v far from overflow however long the text is. The bound
        // is one above INT_MAX so that -2147483648 gets through; the positive 2147483648 is turned
        // away by the range test below.
        if (v > 2147483648LL)
            return false;
    }
    if (negative)
        v = -v;
    if (v < INT_MIN || v > INT_MAX)
        return false;
    out = static_cast<int>(v);
    return true;
}

SettingsStore& SettingsStore::Instance()
{
    static SettingsStore store;
    return store;
}

std::string SettingsStore::DefaultPath()
{
    return JoinPath(JoinPath(ConfigHome(), "Kestrion"), "VELK.ini");
}

SettingsStore::SettingsStore() : SettingsStore(DefaultPath()) {}

SettingsStore::SettingsStore(std::string path) : m_path(std::move(path)) { Reload(); }

void SettingsStore::SetFile(const std::string& path)
{
    // Must come before m_path changes, or the old file's pending values would go to the new one.
    if (m_dirty)
        Flush();
    m_path = path;
    Reload();
}

void SettingsStore::Reload()
{
    m_order.clear();
    m_sections.clear();
    // Unwritten changes are dropped too: clearing the mark keeps a closing Batch from writing the
    // reloaded content back.
    m_dirty = false;
    std::ifstream in(m_path, std::ios::binary);
    if (!in)
        return;
    std::ostringstream ss;
    ss << in.rdbuf();
    Parse(ss.str());
}

void SettingsStore::Parse(const std::string& utf8Text)
{
    m_order.clear();
    m_sections.clear();
    std::string current;
    SectionFor(current);   // the section "" always exists, first
    std::istringstream in(utf8Text);
    std::string line;
    while (std::getline(in, line)) {
        std::string t = Trim(line);
        if (t.empty() || t[0] == ';' || t[0] == '#')
            continue;
        if (t.front() == '[' && t.back() == ']') {
            // An empty pair of brackets leads back to the section "". A header met twice continues
            // the earlier section, since SectionFor finds it by folded name.
            current = FromUtf8(Trim(t.substr(1, t.size() - 2)));
            SectionFor(current);
            continue;
        }
        size_t eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = FromUtf8(Trim(t.substr(0, eq)));
        if (key.empty())
            continue;
        // Escapes are undone on the UTF-8 bytes and the result is converted afterwards, the
        // reverse of Serialize, which converts first and escapes last.
        std::string value = FromUtf8(DecodeValue(t.substr(eq + 1)));
        Section& sec = SectionFor(current);
        std::string folded = Fold(key);
        auto it = sec.entries.find(folded);
        if (it == sec.entries.end()) {
            sec.order.push_back(folded);
            sec.entries.emplace(folded, Entry{key, value});
        } else {
            // A repeated key takes the last value but keeps the place and spelling of its first
            // line.
            it->second.value = value;
        }
    }
}

std::string SettingsStore::Serialize() const
{
    std::string out;
    bool first = true;
    for (const std::string& folded : m_order) {
        const Section& sec = m_sections.at(folded);
        if (sec.name.empty()) {
            if (sec.entries.empty())
                continue;
        } else {
            // A blank line parts the sections. A named section without keys still gets its header,
            // so it survives a reload.
            if (!first)
                out += '\n';
            out += '[' + ToUtf8(sec.name) + "]\n";
        }
        first = false;
        for (const std::string& k : sec.order) {
            const Entry& e = sec.entries.at(k);
            out += ToUtf8(e.name);
            out += '=';
            out += EncodeValue(ToUtf8(e.value));
            out += '\n';
        }
    }
    return out;
}

SettingsStore::Section& SettingsStore::SectionFor(const std::string& section)
{
    std::string folded = Fold(section);
    auto it = m_sections.find(folded);
    if (it != m_sections.end())
        return it->second;
    m_order.push_back(folded);
    // Creating the section on a miss makes this unfit for plain lookups, which use Find. The
    // reference stays valid while other sections are added, since map nodes do not move.
    Section& s = m_sections[folded];
    s.name = section;
    return s;
}

const SettingsStore::Entry* SettingsStore::Find(const std::string& section, const std::string& key) const
{
    auto s = m_sections.find(Fold(section));
    if (s == m_sections.end())
        return nullptr;
    auto e = s->second.entries.find(Fold(key));
    return e == s->second.entries.end() ? nullptr : &e->second;
}

int SettingsStore::GetInt(const std::string& section, const std::string& key, int defaultValue) const
{
    const Entry* e = Find(section, key);
    int v = 0;
    if (e && ParseInt32(e->value, v))
        return v;
    return defaultValue;
}

std::string SettingsStore::GetString(const std::string& section, const std::string& key,
                                     const std::string& defaultValue) const
{
    const Entry* e = Find(section, key);
    return e ? e->value : defaultValue;
}

bool SettingsStore::Has(const std::string& section, const std::string& key) const
{
    return Find(section, key) != nullptr;
}

bool SettingsStore::WriteInt(const std::string& section, const std::string& key, int value)
{
    return WriteString(section, key, std::to_string(value));
}

bool SettingsStore::WriteString(const std::string& section, const std::string& key, const std::string& value)
{
    if (key.empty())
        return false;
    Section& sec = SectionFor(section);
    std::string folded = Fold(key);
    auto it = sec.entries.find(folded);
    if (it == sec.entries.end()) {
        sec.order.push_back(folded);
        sec.entries.emplace(folded, Entry{key, value});
    } else {
        // An equal value skips the write only when the file is up to date; with m_dirty set the
        // call goes on, so repeating a write that failed tries the disk again.
        if (it->second.value == value && !m_dirty)
            return true;
        it->second.value = value;
    }
    return Changed();
}

bool SettingsStore::DeleteKey(const std::string& section, const std::string& key)
{
    auto s = m_sections.find(Fold(section));
    if (s == m_sections.end())
        return true;
    std::string folded = Fold(key);
    if (!s->second.entries.erase(folded))
        return true;
    auto& order = s->second.order;
    for (auto it = order.begin(); it != order.end(); ++it)
        if (*it == folded) {
            order.erase(it);
            break;
        }
    return Changed();
}

bool SettingsStore::DeleteSection(const std::string& section)
{
    std::string folded = Fold(section);
    if (folded.empty()) {
        Section& s = m_sections[folded];
        s.entries.clear();
        s.order.clear();
        return Changed();
    }
    if (!m_sections.erase(folded))
        return true;
    for (auto it = m_order.begin(); it != m_order.end(); ++it)
        if (*it == folded) {
            m_order.erase(it);
            break;
        }
    return Changed();
}

std::vector<std::string> SettingsStore::Sections() const
{
    std::vector<std::string> names;
    for (const std::string& f : m_order) {
        const Section& s = m_sections.at(f);
        if (!s.name.empty() || !s.entries.empty())
            names.push_back(s.name);
    }
    return names;
}

std::vector<std::string> SettingsStore::Keys(const std::string& section) const
{
    std::vector<std::string> names;
    auto s = m_sections.find(Fold(section));
    if (s != m_sections.end())
        for (const std::string& k : s->second.order)
            names.push_back(s->second.entries.at(k).name);
    return names;
}

bool SettingsStore::Changed()
{
    m_dirty = true;
    if (m_batchDepth > 0)
        return true;
    return Flush();
}

bool SettingsStore::Flush()
{
    if (m_path.empty()) {
        m_lastError = "no settings file";
        return false;
    }
    std::string folder = FolderOf(m_path);
    if (!folder.empty() && !MakeFolders(folder)) {
        m_lastError = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    std::string text = Serialize();
    // The temporary file lies in the same folder because rename replaces a file in one step only
    // within one file system. The process id keeps two running programs from writing the same
    // temporary file.
    std::string tmp = m_path + ".tmp." + std::to_string(getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        m_lastError = "cannot write " + tmp + ": " + std::strerror(errno);
        return false;
    }
    const char* p = text.data();
    size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    // The data must be on the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    // Taken before close, which may change errno and would hide why write or fsync failed.
    int savedErrno = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        savedErrno = errno;
    }
    if (!ok || ::rename(tmp.c_str(), m_path.c_str()) != 0) {
        // With ok still set it was rename that failed; its errno is taken before unlink can
        // overwrite it.
        if (ok)
            savedErrno = errno;
        ::unlink(tmp.c_str());
        m_lastError = "cannot write " + m_path + ": " + std::strerror(savedErrno);
        return false;
    }
    m_dirty = false;
    m_lastError.clear();
    return true;
}

SettingsStore::Batch::Batch(SettingsStore& store) : m_store(store) { ++m_store.m_batchDepth; }

SettingsStore::Batch::~Batch()
{
    // Inner batches only count down. A destructor has no result to give, so a failure here is left
    // in LastError, with m_dirty still set.
    if (--m_store.m_batchDepth == 0 && m_store.m_dirty)
        m_store.Flush();
}

} // namespace velk
