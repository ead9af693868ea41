/*
 * Converts 8-bit texts through lookup tables that iconv fills, one per code page, holding both
 * directions. Table() builds and caches them on first use, and the conversions to and from UTF-8
 * read them directly. Conversions between two 8-bit pages go a step further: PairMap() joins two
 * page tables into a 256-byte map, also cached, so converting a text is one lookup per byte. Both
 * caches are static, guarded by their own mutex, and their entries are not changed or removed once
 * stored, which lets callers read them without a lock.
 */
#include "platform/CodePage.h"

#include "platform/Canvas.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace velk {
namespace {

struct PageTable {
    // Stays false when the page has no iconv name or iconv cannot open it; Table() then reports
    // null.
    bool valid = false;
    std::array<int32_t, 256> toUnicode{};             // -1 when undefined
    std::unordered_map<int32_t, unsigned char> fromUnicode;
};

// Null for a number outside the enum, which makes BuildTable return an invalid table without
// asking iconv.
const char* IconvName(int codePage)
{
    switch (codePage) {
    case CP_OEM850: return "CP850";
    case CP_1250: return "WINDOWS-1250";
    case CP_1251: return "WINDOWS-1251";
    case CP_1252: return "WINDOWS-1252";
    case CP_1253: return "WINDOWS-1253";
    case CP_1254: return "WINDOWS-1254";
    case CP_1255: return "WINDOWS-1255";
    case CP_1256: return "WINDOWS-1256";
    case CP_1257: return "WINDOWS-1257";
    case CP_1258: return "WINDOWS-1258";
    default: return nullptr;
    }
}

// Builds the byte -> code point table of one page by asking iconv for every
// single byte. Pages whose bytes may combine (1255, 1258) are still mapped
// byte by byte, which is what an 8-bit printer text needs.
PageTable BuildTable(int codePage)
{
    PageTable table;
    table.toUnicode.fill(-1);
    const char* name = IconvName(codePage);
    if (!name)
        return table;
    // UCS-4LE writes four little-endian bytes per character and no byte order mark, so on a
    // little-endian host out[0] can be read directly as the code point.
    iconv_t cd = iconv_open("UCS-4LE", name);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return table;
    for (int b = 0; b < 256; ++b) {
        char in = static_cast<char>(b);
        uint32_t out[4] = {0, 0, 0, 0};
        char* inp = &in;
        size_t inLeft = 1;
        char* outp = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof out;
        // Returns the descriptor to its initial state, so that a character held back or an error
        // from the previous byte cannot affect this one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
        // Flush a character that iconv holds back for a possible combination.
        if (r != static_cast<size_t>(-1))
            iconv(cd, nullptr, nullptr, &outp, &outLeft);
        // One character takes outLeft from 16 to 12, which gives 1. A byte that iconv rejects
        // keeps the -1 set by the fill.
        size_t produced = (sizeof out - outLeft) / 4;
        if (r != static_cast<size_t>(-1) && inLeft == 0 && produced >= 1)
            table.toUnicode[b] = static_cast<int32_t>(out[0]);
    }
    iconv_close(cd);
    // Windows maps the five bytes that Windows-1252 leaves undefined to the C1
    // controls of the same value; doing the same keeps such bytes through a
    // round trip instead of losing them to "?".
    if (codePage == CP_1252)
        for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
            if (table.toUnicode[b] < 0)
                table.toUnicode[b] = b;
    // Runs after the 1252 additions so that those five bytes get a reverse entry too. Counting
    // down lets the lowest byte win if two bytes share a code point, since later assignments
    // overwrite earlier ones.
    for (int b = 255; b >= 0; --b)
        if (table.toUnicode[b] >= 0)
            table.fromUnicode[table.toUnicode[b]] = static_cast<unsigned char>(b);
    table.valid = true;
    return table;
}

// The lock is held while a table is built, so two threads cannot build the same page. Failed pages
// are cached as well and are not tried again. The returned pointer stays good after the lock is
// released, because the table lives in its own heap block.
const PageTable* Table(int codePage)
{
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<PageTable>> tables;
    std::lock_guard<std::mutex> lock(mutex);
    auto it = tables.find(codePage);
    if (it == tables.end())
        it = tables.emplace(codePage, std::make_unique<PageTable>(BuildTable(codePage))).first;
    return it->second->valid ? it->second.get() : nullptr;
}

// Expects a code point from 0 to 0x10FFFF; callers filter out -1 first. For example 0x20AC takes
// the three-byte branch: 0xE0 | 2, 0x80 | 2, 0x80 | 0x2C, giving E2 82 AC.
void AppendUtf8(std::string& out, int32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Decodes one UTF-8 sequence at text[i]; advances i. -1 for an invalid one
// (then i has moved past at least one byte).
int32_t NextCodePoint(std::string_view text, size_t& i)
{
    // The caller must ensure i < text.size(); there is no check here.
    unsigned char c = static_cast<unsigned char>(text[i++]);
    if (c < 0x80)
        return c;
    int extra;
    int32_t cp;
    if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
    else return -1;
    for (int k = 0; k < extra; ++k) {
        if (i >= text.size())
            return -1;
        unsigned char d = static_cast<unsigned char>(text[i]);
        // The offending byte is not consumed, so it starts the next sequence: C3 41 gives one "?"
        // and then "A".
        if ((d & 0xC0) != 0x80)
            return -1;
        cp = (cp << 6) | (d & 0x3F);
        ++i;
    }
    // Smallest value allowed for each count of extra bytes, which rejects overlong forms: C0 80
    // decodes to 0, below 0x80. Surrogates and values above 0x10FFFF are refused too.
    static const int32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < minimum[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return cp;
}

} // namespace

bool IsKnownCodePage(int codePage) { return Table(codePage) != nullptr; }

int CodePointOf(unsigned char byte, int codePage)
{
    const PageTable* t = Table(codePage);
    return t ? t->toUnicode[byte] : -1;
}

std::string ToUtf8(std::string_view text, int codePage)
{
    const PageTable* t = Table(codePage);
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    for (char ch : text) {
        unsigned char b = static_cast<unsigned char>(ch);
        // Without a table only ASCII survives; bytes from 0x80 up become "?".
        int32_t cp = t ? t->toUnicode[b] : (b < 0x80 ? b : -1);
        if (cp < 0)
            out += '?';
        else
            AppendUtf8(out, cp);
    }
    return out;
}

std::string FromUtf8(std::string_view utf8, int codePage)
{
    const PageTable* t = Table(codePage);
    std::string out;
    out.reserve(utf8.size());
    size_t i = 0;
    while (i < utf8.size()) {
        int32_t cp = NextCodePoint(utf8, i);
        if (cp < 0) {
            out += '?';
            continue;
        }
        if (t) {
            auto it = t->fromUnicode.find(cp);
            out += it == t->fromUnicode.end() ? '?' : static_cast<char>(it->second);
        } else {
            out += cp < 0x80 ? static_cast<char>(cp) : '?';
        }
    }
    return out;
}

namespace {

// What each byte of one code page becomes in another.
using ByteMap = std::array<char, 256>;

ByteMap BuildByteMap(int fromCodePage, int toCodePage)
{
    const PageTable* from = Table(fromCodePage);
    const PageTable* to = Table(toCodePage);
    ByteMap map;
    for (int b = 0; b < 256; ++b) {
        int32_t cp = from ? from->toUnicode[b] : (b < 0x80 ? b : -1);
        // With no target table an ASCII code point still passes through, matching what ToUtf8 and
        // FromUtf8 do for an unknown page.
        if (cp < 0 || !to) {
            map[b] = (cp >= 0 && cp < 0x80) ? static_cast<char>(cp) : '?';
            continue;
        }
        auto it = to->fromUnicode.find(cp);
        map[b] = it == to->fromUnicode.end() ? '?' : static_cast<char>(it->second);
    }
    return map;
}

// Building a map calls Table(), which takes its own mutex while this one is held. Table() never
// calls back here, so the locking order is fixed.
const ByteMap& PairMap(int fromCodePage, int toCodePage)
{
    static std::mutex mutex;
    static std::map<std::pair<int, int>, std::unique_ptr<ByteMap>> maps;
    std::lock_guard<std::mutex> lock(mutex);
    auto& map = maps[{fromCodePage, toCodePage}];
    if (!map)
        map = std::make_unique<ByteMap>(BuildByteMap(fromCodePage, toCodePage));
    return *map;
}

} // namespace

std::string ConvertCodePage(std::string_view text, int fromCodePage, int toCodePage)
{
    // Both pages are single-byte: every byte converts on its own.
    const ByteMap& map = PairMap(fromCodePage, toCodePage);
    // The output has exactly as many bytes as the input, NULs included.
    std::string out(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
        out[i] = map[static_cast<unsigned char>(text[i])];
    return out;
}

std::string AnsiToOem(std::string_view text) { return ConvertCodePage(text, CP_1252, CP_OEM850); }
std::string OemToAnsi(std::string_view text) { return ConvertCodePage(text, CP_OEM850, CP_1252); }

std::string StripLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != '\r' && c != '\n' && c != '\0')
            out += c;
    return out;
}

int CodePageOfCharSet(int charSet)
{
    switch (charSet) {
    // 0 has no table, so conversions given it treat the text as plain ASCII.
    case SYMBOL_CHARSET: return 0;
    case OEM_CHARSET: return CP_OEM850;
    case EASTEUROPE_CHARSET: return CP_1250;
    case RUSSIAN_CHARSET: return CP_1251;
    case GREEK_CHARSET: return CP_1253;
    case TURKISH_CHARSET: return CP_1254;
    case HEBREW_CHARSET: return CP_1255;
    case ARABIC_CHARSET: return CP_1256;
    case BALTIC_CHARSET: return CP_1257;
    case VIETNAMESE_CHARSET: return CP_1258;
    default: return CP_1252;
    }
}

} // namespace velk
