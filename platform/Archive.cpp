/*
 * Converts values to and from a little-endian byte stream, either appending to m_buffer or
 * advancing m_pos over borrowed memory. Length and count prefixes are written in the shortest form
 * that fits, with reserved values announcing the longer forms. Loading accepts needlessly long
 * forms too but then clears m_bExact, which is never set again, so ReadExactly can tell whether
 * the same values would be written as the same bytes. The index table at the end numbers entries
 * from m_nextIndex in both directions, so a reader must add its entries in the order the writer
 * did.
 */
#include "platform/Archive.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cstring>

namespace velk {

namespace {

// cp must be at most 0x10FFFF and no surrogate, which ReadString sees to before it calls. Example:
// 0x20AC becomes E2 82 AC.
void AppendUtf8(std::string& out, uint32_t cp)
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

} // namespace

Archive::Archive() : m_storing(true) {}

// Null data counts as zero bytes, so a read that needs a byte ends in EndOfFile instead of
// touching the pointer.
Archive::Archive(const void* data, size_t size)
    : m_storing(false), m_data(static_cast<const unsigned char*>(data)), m_size(data ? size : 0)
{
}

void Archive::RequireStoring() const
{
    if (!m_storing)
        throw std::logic_error("write on a loading archive");
}

void Archive::RequireLoading() const
{
    if (m_storing)
        throw std::logic_error("read on a storing archive");
}

// ---------------------------------------------------------------- storing

void Archive::SetGrowBytes(size_t growBytes)
{
    m_growBytes = growBytes;
    if (m_growBytes && m_buffer.capacity() < m_growBytes)
        m_buffer.reserve(m_growBytes);
}

void Archive::Grow(size_t size)
{
    size_t want = m_buffer.size() + size;
    // Rounds up to whole steps: with steps of 1024, 1000 bytes held and 100 to add, 1100 becomes
    // 2048. WriteBytes calls Grow only when m_growBytes is not 0, which this division relies on.
    want = (want + m_growBytes - 1) / m_growBytes * m_growBytes;
    // Grow geometrically beyond a few steps so that a large label does
    // not cost a copy per step.
    m_buffer.reserve(std::max(want, m_buffer.capacity() * 2));
}

void Archive::WriteFloat(float value)
{
    uint32_t bits;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    WriteDword(bits);
}

void Archive::WriteString(const std::string& text)
{
    const size_t n = text.size();
    if (n < 255) {
        WriteByte(static_cast<uint8_t>(n));
    } else if (n < 0xFFFE) {
        // The WORD form stops at 0xFFFD because ReadString takes 0xFFFE as the mark of 16-bit text
        // and 0xFFFF as the sign that a DWORD follows. A length of 300 gives FF 2C 01.
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(n));
    } else {
        if (n > 0xFFFFFFFFu)
            throw std::length_error("string too long for the archive");
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<uint32_t>(n));
    }
    WriteBytes(text.data(), n);
}

void Archive::WriteCount(uint32_t count)
{
    if (count < 0xFFFF) {
        WriteWord(static_cast<uint16_t>(count));
    } else {
        WriteWord(0xFFFF);
        WriteDword(count);
    }
}

void Archive::WriteZeroWords(int n)
{
    for (int i = 0; i < n; ++i)
        WriteWord(0);
}

std::string Archive::TakeBytes()
{
    std::string out;
    out.swap(m_buffer);
    return out;
}

// ---------------------------------------------------------------- loading

void Archive::Need(size_t size) const
{
    // m_pos never passes m_size, so the difference cannot wrap, whereas m_pos + size could for a
    // huge size.
    if (size > m_size - m_pos)
        throw ArchiveException(ArchiveException::EndOfFile, "unexpected end of data");
}

void Archive::ReadBytes(void* out, size_t size)
{
    RequireLoading();
    Need(size);
    // An archive without data may hold a null m_data, which memcpy must not get even for zero
    // bytes.
    if (size)
        std::memcpy(out, m_data + m_pos, size);
    m_pos += size;
}

std::string Archive::ReadBytes(size_t size)
{
    RequireLoading();
    Need(size);
    std::string out(reinterpret_cast<const char*>(m_data + m_pos), size);
    m_pos += size;
    return out;
}


float Archive::ReadFloat()
{
    uint32_t bits = ReadDword();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The length prefix after the first byte: a byte below 0xFF is the length;
// 0xFF is followed by a WORD length, or by 0xFFFF and a DWORD length.
uint32_t Archive::ReadStringLength()
{
    uint8_t b = ReadByte();
    if (b < 0xFF)
        return b;
    uint16_t w = ReadWord();
    if (w == 0xFFFE)
        throw ArchiveException(ArchiveException::BadFormat, "misplaced string marker");
    if (w < 0xFFFF)
        return w;
    return ReadDword();
}

std::string Archive::ReadString()
{
    RequireLoading();
    uint8_t b = ReadByte();
    uint32_t n;
    if (b < 0xFF) {
        n = b;
    } else {
        uint16_t w = ReadWord();
        if (w == 0xFFFE) {
            // A string of 16-bit units.
            m_bExact = false;
            uint32_t units = ReadStringLength();
            if (units > Remaining() / 2)
                throw ArchiveException(ArchiveException::EndOfFile, "string longer than the data");
            std::string utf8;
            utf8.reserve(units);
            for (uint32_t i = 0; i < units; ++i) {
                uint32_t u = ReadWord();
                if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units) {
                    // A following unit that is no low surrogate is put back, to be read as a
                    // character of its own. The pair D83D DE00 is joined to 0x1F600.
                    size_t save = m_pos;
                    uint32_t lo = ReadWord();
                    if (lo >= 0xDC00 && lo <= 0xDFFF) {
                        ++i;
                        AppendUtf8(utf8, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                        continue;
                    }
                    m_pos = save;
                }
                if (u >= 0xD800 && u <= 0xDFFF)
                    u = '?';   // an unpaired surrogate
                AppendUtf8(utf8, u);
            }
            return FromUtf8(utf8, CP_1252);
        }
        n = (w < 0xFFFF) ? w : ReadDword();
        // Below 255 one byte would have done, and below 0xFFFE a WORD: FF 05 00 still reads as
        // length 5 but is not what WriteString produces.
        if (n < (w < 0xFFFF ? 0xFFu : 0xFFFEu))
            m_bExact = false;   // a longer prefix than the length needs
    }
    if (n > Remaining())
        throw ArchiveException(ArchiveException::EndOfFile, "string longer than the data");
    return ReadBytes(n);
}

uint32_t Archive::ReadCount()
{
    uint16_t w = ReadWord();
    if (w != 0xFFFF)
        return w;
    const uint32_t count = ReadDword();
    if (count < 0xFFFF)
        m_bExact = false;
    return count;
}

void Archive::SkipWords(int n)
{
    // A negative n would turn into a huge size_t, so it skips nothing.
    if (n > 0)
        Skip(static_cast<size_t>(n) * 2);
}

void Archive::Skip(size_t size)
{
    RequireLoading();
    Need(size);
    for (size_t i = 0; i < size && m_bExact; ++i)
        if (m_data[m_pos + i] != 0)
            m_bExact = false;   // a writer puts zeros in what is skipped
    m_pos += size;
}

// ---------------------------------------------------------------- both


void Archive::Float(float& field)
{
    if (m_storing)
        WriteFloat(field);
    else
        field = ReadFloat();
}

void Archive::String(std::string& field)
{
    if (m_storing) {
        WriteString(field);
        return;
    }
    // A string of fewer than 255 bytes goes straight into the field.
    if (m_pos < m_size && m_data[m_pos] < 0xFF) {
        const size_t n = m_data[m_pos];
        // The bytes left still include the length byte, hence >=: with 5 left, n = 4 fits and n =
        // 5 throws with m_pos unmoved.
        if (n >= m_size - m_pos)
            throw ArchiveException(ArchiveException::EndOfFile, "string longer than the data");
        field.assign(reinterpret_cast<const char*>(m_data + m_pos + 1), n);
        m_pos += 1 + n;
        return;
    }
    field = ReadString();
}

void Archive::Flags(std::initializer_list<int*> bits)
{
    if (m_storing) {
        uint16_t w = 0;
        int i = 0;
        for (int* b : bits) {
            // A null entry leaves its bit clear but uses up the position: fields 5, null and 1
            // give the WORD 5 (bits 0 and 2).
            if (b && *b)
                w = static_cast<uint16_t>(w | (1u << i));
            ++i;
        }
        WriteWord(w);
    } else {
        ReadFlags(bits);
    }
}

void Archive::WriteFlags(std::initializer_list<int> bits)
{
    uint16_t w = 0;
    int i = 0;
    for (int b : bits) {
        if (b)
            w = static_cast<uint16_t>(w | (1u << i));
        ++i;
    }
    WriteWord(w);
}

void Archive::ReadFlags(std::initializer_list<int*> bits)
{
    uint16_t w = ReadWord();
    int i = 0;
    unsigned taken = 0;
    for (int* b : bits) {
        if (b) {
            *b = (w >> i) & 1;
            // Bits past the list and those of null entries stay out of taken. With two fields
            // listed, a WORD of 9 sets them to 1 and 0, and the unclaimed bit 3 clears m_bExact.
            taken |= 1u << i;
        }
        ++i;
    }
    if ((w & ~taken) != 0)
        m_bExact = false;
}

// ---------------------------------------------------------------- index table

uint32_t Archive::StoredIndex(const void* key) const
{
    auto it = m_storedMap.find(key);
    return it == m_storedMap.end() ? 0 : it->second;
}

uint32_t Archive::AddStored(const void* key)
{
    uint32_t index = m_nextIndex++;
    // Adding a key a second time replaces its earlier index, so look it up with StoredIndex first.
    m_storedMap[key] = index;
    return index;
}

uint32_t Archive::AddLoaded(const void* classKey)
{
    if (classKey && !HasLoadedClass(classKey))
        m_loadedClasses.push_back(classKey);
    // Objects are added as nullptr too, which keeps the positions in m_loaded in step with the
    // indices given out.
    m_loaded.push_back(classKey);
    return m_nextIndex++;
}

bool Archive::HasLoadedClass(const void* classKey) const
{
    return std::find(m_loadedClasses.begin(), m_loadedClasses.end(), classKey) != m_loadedClasses.end();
}

const void* Archive::LoadedClass(uint32_t index) const
{
    if (index == 0 || index > m_loaded.size())
        return nullptr;
    return m_loaded[index - 1];
}

} // namespace velk
