// The program's settings: what the Windows build kept in the registry under
// the maker's key lives here in one INI file,
// $XDG_CONFIG_HOME/Kestrion/VELK.ini (default ~/.config/Kestrion/VELK.ini).
//
// Sections and keys are compared without regard to case, as registry names
// are; the first spelling written is the one kept in the file. Values are
// 8-bit Windows-1252 strings inside the program; the file itself is UTF-8 so
// that a person (or any INI reader) can read it. Every write reaches the disk
// at once, atomically (temporary file, then rename), unless a Batch is open,
// in which case the file is written once when the outermost Batch closes.
// Values written at the top of the file, before any section header, belong to
// the section "" (values kept directly under the application's key).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velk {

class SettingsStore {
public:
    // The store the whole program uses. Until SetFile is called it is bound
    // to the default path (see DefaultPath).
    static SettingsStore& Instance();

    // $XDG_CONFIG_HOME/Kestrion/VELK.ini, or ~/.config/Kestrion/VELK.ini.
    static std::string DefaultPath();

    SettingsStore();
    explicit SettingsStore(std::string path);

    // Binds the store to another file and reads it; a missing or unreadable
    // file gives an empty store. Pending batched writes of the old file are
    // written first.
    void SetFile(const std::string& path);
    const std::string& File() const { return m_path; }

    // Reads the file again (what another process may have written).
    void Reload();

    // A present value that is not a whole decimal number (optionally signed,
    // surrounding blanks allowed, within 32 bits) reads as the default.
    int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& defaultValue) const;
    bool Has(const std::string& section, const std::string& key) const;

    // Return false when the file could not be written (the value is still
    // held in memory for this run).
    bool WriteInt(const std::string& section, const std::string& key, int value);
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    bool DeleteKey(const std::string& section, const std::string& key);
    bool DeleteSection(const std::string& section);

    std::vector<std::string> Sections() const;
    std::vector<std::string> Keys(const std::string& section) const;

    // Writes the file now; false when that failed.
    bool Flush();
    // The last write failure, as text ("" when none).
    const std::string& LastError() const { return m_lastError; }

    // Defers writing to the file until the outermost Batch ends.
    class Batch {
    public:
        explicit Batch(SettingsStore& store = SettingsStore::Instance());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    private:
        SettingsStore& m_store;
    };

    // The INI text of the store as it would be written.
    std::string Serialize() const;
    // Replaces the content with parsed INI text (no file access).
    void Parse(const std::string& utf8Text);

private:
    struct Entry {
        std::string name;   // spelling as first written
        std::string value;  // Windows-1252
    };
    struct Section {
        std::string name;
        std::vector<std::string> order;         // folded key names in file order
        std::map<std::string, Entry> entries;   // by folded key name
    };

    const Entry* Find(const std::string& section, const std::string& key) const;
    Section& SectionFor(const std::string& section);
    bool Changed();

    std::string m_path;
    std::vector<std::string> m_order;            // folded section names in file order
    std::map<std::string, Section> m_sections;   // by folded section name
    int m_batchDepth = 0;
    bool m_dirty = false;
    std::string m_lastError;
};

// Parses a whole signed 32-bit decimal number; false for anything else.
bool ParseInt32(const std::string& text, int& out);

} // namespace velk
