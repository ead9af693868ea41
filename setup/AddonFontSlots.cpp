/*
 * Turns fixed-width index records into catalogue entries, puts chosen entries into font slots, and
 * carries the slots between the caller's array, the settings and a configuration file. In memory
 * an empty slot holds kEmptySlot in both texts; the settings hold an empty string for it, while
 * the configuration file keeps the marker. No slots are kept here, so a caller reads them, changes
 * its own array and stores it again.
 */
#include "setup/AddonFontSlots.h"

#include "platform/CFormat.h"
#include "platform/SettingsStore.h"
#include "setup/TextLines.h"

#include <cstdio>
#include <cstring>
#include <fstream>

namespace velk::setup {

namespace {

const char kSection[] = "FontsAggiuntivi";

// strnlen stops at a NUL or at the field's end, so a field filled to its last byte needs no
// terminator.
std::string Padded(const char* field, size_t size)
{
    std::string text(field, strnlen(field, size));
    text.resize(32, ' ');
    return text;
}

std::string TrimRight(const std::string& text)
{
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

std::string OrEmpty(const std::string& value) { return value.empty() ? kEmptySlot : value; }
std::string Stored(const std::string& value) { return value == kEmptySlot ? std::string() : value; }

} // namespace

// Values up to 255 fit the four-wide columns, so with padded names the two numbers start at
// offsets 64 and 68 and the flags at 72.
std::string CatalogueEntry::Entry() const
{
    return baseName + faceName +
           FormatC("%4u%4u%i%i%i%i", values[0], values[1], values[2], values[3], values[4], values[5]);
}

std::string CatalogueEntry::BaseName() const { return TrimRight(baseName); }
std::string CatalogueEntry::FaceName() const { return TrimRight(faceName); }

std::string FontIndexFile(int codePage)
{
    static const char* const kFiles[] = {"FontExt/Index.shi",     "FontExt/Index1250.shi",
                                         "FontExt/Index1251.shi", "FontExt/Index1252.shi",
                                         "FontExt/Index1253.shi", "FontExt/IndexStandardSet.shi"};
    return codePage >= 0 && codePage < 6 ? kFiles[codePage] : std::string();
}

std::vector<CatalogueEntry> ReadFontIndex(const std::string& path)
{
    std::vector<CatalogueEntry> entries;
    std::ifstream in(path, std::ios::binary);
    char record[kFontIndexRecord];
    // A short read sets the stream's fail state, so a partial record ends the loop before an entry
    // is made from it.
    while (in && in.read(record, sizeof record) && in.gcount() == static_cast<std::streamsize>(sizeof record)) {
        CatalogueEntry e;
        e.baseName = Padded(record, 32);
        e.faceName = Padded(record + 32, 32);
        e.listText = Padded(record + 64, 32);
        // Three texts of 32 bytes fill offsets 0 to 95; the six values at 96 to 101 complete the
        // 102-byte record.
        for (size_t i = 0; i < 6; ++i)
            e.values[i] = static_cast<uint8_t>(record[96 + i]);
        entries.push_back(std::move(e));
    }
    return entries;
}

// The name must come without its padding, which is why AddFonts passes BaseName() and not the raw
// field.
std::string FontFilePath(const std::string& programFolder, const std::string& baseName)
{
    return programFolder + "/FontExt/" + baseName + ".she";
}

FontSlots ReadFontSlots()
{
    SettingsStore& s = SettingsStore::Instance();
    FontSlots slots;
    for (int n = 1; n <= kFontSlotCount; ++n) {
        // Keys count from 1 and the array from 0: "Font001" belongs to slots[0].
        slots[n - 1].path = OrEmpty(s.GetString(kSection, FormatC("Font%03i", n), ""));
        slots[n - 1].text = OrEmpty(s.GetString(kSection, FormatC("FontDialog%03i", n), ""));
    }
    return slots;
}

bool StoreFontSlots(const FontSlots& slots)
{
    SettingsStore& s = SettingsStore::Instance();
    bool ok = true;
    SettingsStore::Batch batch(s);
    for (int n = 1; n <= kFontSlotCount; ++n) {
        // A failed write is remembered but does not stop the loop; the remaining slots are still
        // written.
        ok &= s.WriteString(kSection, FormatC("Font%03i", n), Stored(slots[n - 1].path));
        ok &= s.WriteString(kSection, FormatC("FontDialog%03i", n), Stored(slots[n - 1].text));
    }
    return ok;
}

void AddFonts(FontSlots& slots, int first, const std::vector<const CatalogueEntry*>& chosen,
              const std::string& programFolder)
{
    int slot = first;
    for (const CatalogueEntry* e : chosen) {
        // A negative start changes nothing. From 110, only indexes 110 and 111 can be filled.
        if (slot < 0 || slot >= kFontSlotCount)
            break;
        slots[slot].text = e->listText;
        slots[slot].path = FontFilePath(programFolder, e->BaseName());
        ++slot;
    }
}

// Looks at the text alone and returns an array index, so 8 means the ninth slot.
int FirstSlotBeyondEight(const FontSlots& slots)
{
    for (int i = 8; i < kFontSlotCount; ++i)
        if (slots[i].text != kEmptySlot)
            return i;
    return -1;
}

void EmptySlotsBeyondEight(FontSlots& slots)
{
    for (int i = 8; i < kFontSlotCount; ++i)
        slots[i] = FontSlot{};
}

bool LoadFontConfiguration(const std::string& file, const std::string& programFolder, FontSlots& slots)
{
    std::vector<std::string> lines;
    if (!ReadTextLines(file, lines))
        return false;
    // Cleared only after the file was read, so a failed load leaves the caller's slots untouched.
    slots = FontSlots{};
    // Needs a full pair: five lines fill two slots and the fifth line is ignored.
    for (size_t k = 0; k < static_cast<size_t>(kFontSlotCount) && 2 * k + 1 < lines.size(); ++k) {
        std::string path = lines[2 * k + 1];
        const size_t cut = path.find_last_of("\\/");
        if (cut != std::string::npos)
            path = programFolder + "/FontExt/" + path.substr(cut + 1);
        slots[k].text = lines[2 * k];
        slots[k].path = path;
    }
    return true;
}

bool SaveFontConfiguration(const std::string& file, const FontSlots& slots)
{
    std::string bytes;
    for (const FontSlot& slot : slots)
        bytes += slot.text + "\r\n" + slot.path + "\r\n";
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose runs first, so the file is closed even after a short write, and an error while
    // flushing also gives false.
    return std::fclose(f) == 0 && ok;
}

} // namespace velk::setup
