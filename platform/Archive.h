// A little-endian byte archive in the encoding of the label files: WORDs,
// DWORDs, single-precision floats, counted 8-bit strings, object-list counts
// and the index table of the object encoding (classes and objects share one
// index sequence from 1 upwards).
//
// An archive either stores (appending to its own buffer) or loads (reading a
// byte range it does not own). Every read is checked against the bytes left:
// a read past the end, a count or string longer than what remains, or any
// other malformed data throws ArchiveException; nothing is allocated from a
// length before it has been checked.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace velk {

class ArchiveException : public std::runtime_error {
public:
    enum Cause {
        EndOfFile,     // the data ends inside a field
        BadFormat,     // the data is not in the expected form
        BadClass,      // an unknown class name or a class tag naming no class
        BadSchema,     // a class of an unexpected schema
        Refused,       // the reader refused the data and has told the user why
    };
    ArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause cause() const { return m_cause; }

private:
    Cause m_cause;
};

class Archive {
public:
    // A storing archive writing into its own growing buffer.
    Archive();
    // A loading archive over size bytes at data; the bytes must outlive it.
    Archive(const void* data, size_t size);
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }

    // ---- storing ----
    void WriteByte(uint8_t value) { WriteBytes(&value, 1); }
    void WriteWord(uint16_t value)
    {
        const char b[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
        WriteBytes(b, 2);
    }
    void WriteDword(uint32_t value)
    {
        const char b[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>(value >> 24)};
        WriteBytes(b, 4);
    }
    void WriteFloat(float value);
    void WriteBytes(const void* data, size_t size)
    {
        if (!m_storing)
            RequireStoring();
        if (m_growBytes && size > m_buffer.capacity() - m_buffer.size())
            Grow(size);
        m_buffer.append(static_cast<const char*>(data), size);
    }
    // A 32-bit field as a WORD: its low 16 bits.
    void WriteWordOf(int field) { WriteWord(static_cast<uint16_t>(field & 0xFFFF)); }
    // A signed 32-bit field as its bit pattern.
    void WriteInt32(int32_t value) { WriteDword(static_cast<uint32_t>(value)); }
    // Counted 8-bit string: n < 255 one byte n; n < 65534 0xFF and WORD n;
    // else 0xFF, WORD 0xFFFF and DWORD n; then the bytes.
    void WriteString(const std::string& text);
    // Count of a list: WORD n below 65535, else WORD 0xFFFF and DWORD n.
    void WriteCount(uint32_t count);
    // n zero WORDs (reserved words).
    void WriteZeroWords(int n);

    // The bytes written so far.
    const std::string& Bytes() const { return m_buffer; }
    std::string TakeBytes();
    // Reserves room in steps of growBytes (what a memory file grows by).
    void SetGrowBytes(size_t growBytes);

    // ---- loading ----
    uint8_t ReadByte()
    {
        NeedLoading(1);
        return m_data[m_pos++];
    }
    uint16_t ReadWord()
    {
        NeedLoading(2);
        const uint16_t value = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
        return value;
    }
    uint32_t ReadDword()
    {
        NeedLoading(4);
        const uint32_t value = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8) |
                               (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) |
                               (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
        m_pos += 4;
        return value;
    }
    float ReadFloat();
    void ReadBytes(void* out, size_t size);
    std::string ReadBytes(size_t size);
    // A WORD zero-extended into a 32-bit field.
    int ReadWordAsInt() { return static_cast<int>(ReadWord()); }
    int32_t ReadInt32() { return static_cast<int32_t>(ReadDword()); }
    // The counted string; the form of 16-bit characters (0xFF, WORD 0xFFFE,
    // then a second length prefix in units) is accepted as well and converted
    // to Windows-1252.
    std::string ReadString();
    uint32_t ReadCount();
    void SkipWords(int n);
    void Skip(size_t size);

    // Loading: whether everything read so far is in the form a storing
    // archive writes for the same values (shortest length prefixes, no flag
    // bits beyond those read, zero skipped words). A record that takes its
    // values in another form notes it with NoteAltered.
    bool ReadExactly() const { return m_bExact; }
    void NoteAltered() { m_bExact = false; }

    size_t Position() const { return m_pos; }
    size_t Size() const { return m_size; }
    size_t Remaining() const { return m_size - m_pos; }
    bool AtEnd() const { return m_pos == m_size; }

    // ---- both directions: a field read or written by the archive's mode ----
    void Word(int& field)
    {
        if (m_storing)
            WriteWordOf(field);
        else
            field = ReadWordAsInt();
    }
    void Dword(int& field)
    {
        if (m_storing)
            WriteInt32(field);
        else
            field = ReadInt32();
    }
    void Float(float& field);
    void String(std::string& field);
    // A FLAGS WORD: bit i carries *bits[i]; a writer sets a bit from a field
    // that is not 0, a reader takes each listed bit as 0 or 1 and ignores the
    // others.
    void Flags(std::initializer_list<int*> bits);
    void WriteFlags(std::initializer_list<int> bits);
    // Reads a FLAGS WORD into the listed fields; a null entry skips its bit.
    void ReadFlags(std::initializer_list<int*> bits);

    // ---- the index table of the object encoding ----
    // Storing: the index given to a class or object, 0 when it has none yet.
    uint32_t StoredIndex(const void* key) const;
    // Storing: gives the key the next index and returns it.
    uint32_t AddStored(const void* key);
    // Storing: gives out the next index to something written once and
    // never referred to again (no lookup finds it).
    uint32_t AddUnreferenced() { return m_nextIndex++; }
    // Loading: adds an entry (a class record, or nullptr for an object) and
    // returns its index.
    uint32_t AddLoaded(const void* classKey);
    // Loading: the class record at an index, nullptr when the index names no
    // class (an object, index 0, or an index not given out yet).
    const void* LoadedClass(uint32_t index) const;
    // Loading: whether a class record has been added already.
    bool HasLoadedClass(const void* classKey) const;
    // The number of indices given out so far (either direction).
    uint32_t IndexCount() const { return m_nextIndex - 1; }

    // What the owner of the archive wants the records to see (the document
    // being read or written); not used by the archive itself.
    void* m_pContext = nullptr;

private:
    void Need(size_t size) const;
    // A read of size bytes on a loading archive, checked against the end.
    void NeedLoading(size_t size) const
    {
        if (m_storing)
            RequireLoading();
        if (size > m_size - m_pos)
            Need(size);
    }
    void Grow(size_t size);
    void RequireStoring() const;
    void RequireLoading() const;
    uint32_t ReadStringLength();

    bool m_storing;
    std::string m_buffer;                 // storing
    size_t m_growBytes = 0;
    const unsigned char* m_data = nullptr;   // loading
    size_t m_size = 0;
    size_t m_pos = 0;
    uint32_t m_nextIndex = 1;
    bool m_bExact = true;
    std::unordered_map<const void*, uint32_t> m_storedMap;
    std::vector<const void*> m_loaded;    // entry i is index i + 1
    std::vector<const void*> m_loadedClasses;   // each class record once
};

} // namespace velk
